/*
 * Builds the window that replaces the cloud database's grades with this year's and runs that push.
 * The constructor lays out a "Gerar"/"Sair" row with a hidden "Parar" button, three labels for the
 * last row sent, a progress bar, a read-only log and a checkbox that quits the application at the
 * end. btnGerarClick asks for confirmation, starts a CloudGradeSource on the main database, opens
 * a CloudThread and runs PushCloudGrades on it. The push's per-row callback stores the latest row
 * under a mutex; the show lambda, handed to the cloud as its waiting hook, takes that row out and
 * paints the bar and the labels. An opening failure, a stop, a refusal or a database error each
 * reset the bar and enable "Gerar" again; a finished run lists the refused statements and reports
 * the counts.
 */
#include "communication/TfrmAtualizaNotas.h"

#include "communication/CloudConnection.h"
#include "communication/GradesPush.h"
#include "core/Clock.h"
#include "ui/Dialogs.h"
#include "ui/LongWork.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>
#include <optional>

namespace tessaly::communication {

TfrmAtualizaNotas::TfrmAtualizaNotas(QWidget* parent) : BaseWindow(parent) {
    const QString caption = QStringLiteral("ATUALIZAÇÃO DE NOTAS NA NÚVEM (ANDROID)");
    setWindowTitle(caption);
    addTitle(caption);
    auto* layout = new QVBoxLayout(workArea());
    auto* top = new QHBoxLayout;
    const QList<QPushButton*> b =
        addButtonRow(top, {{QStringLiteral("Gerar"), QStringLiteral("btnGerar")},
                           {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}},
                     1);
    btnGerar_ = b[0];
    connect(btnGerar_, &QPushButton::clicked, this, [this] { btnGerarClick(); });
    connect(b[1], &QPushButton::clicked, this, &QDialog::reject);
    btnParar_ = new QPushButton(QStringLiteral("Parar [Esc]"));
    btnParar_->setObjectName(QStringLiteral("btnParar"));
    btnParar_->setFocusPolicy(Qt::NoFocus);
    btnParar_->hide();
    top->addWidget(btnParar_);
    layout->addLayout(top);
    for (QLabel** l : {&lblAluno_, &lblDisciplina_, &lblTurma_}) {
        *l = new QLabel;
        layout->addWidget(*l);
    }
    lblAluno_->setObjectName(QStringLiteral("lblAluno"));
    lblDisciplina_->setObjectName(QStringLiteral("lblDisciplina"));
    lblTurma_->setObjectName(QStringLiteral("lblTurma"));
    gauge_ = new QProgressBar;
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    layout->addWidget(gauge_);
    memo_ = new QPlainTextEdit;
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    layout->addWidget(memo_, 1);
    chkEncerrar_ = new QCheckBox(QStringLiteral("Encerrar o sistema ao terminar"));
    chkEncerrar_->setObjectName(QStringLiteral("chkEncerrar"));
    layout->addWidget(chkEncerrar_);
    resize(760, 480);
}

bool TfrmAtualizaNotas::btnGerarClick() {
    // When the guard reports that it could not start, the click does nothing and returns false.
    ui::LongWork work(this);
    if (!work.started()) return false;
    memo_->clear();
    // The log is cleared before the question, so a declined question still leaves it empty.
    if (!ui::Dialogs::ask(QStringLiteral("Deseja gerar agora as notas?"), ui::Dialogs::attention(), this)) return false;
    // Disabled for the whole run; every later exit from this method enables it again.
    btnGerar_->setEnabled(false);
    // The bar from the first moment: the connection's opening and the count say what goes on, and while
    // the cloud works the bar moves by the time (WorkBar). The push runs on the cloud's own thread; this
    // one shows the bar and the last row sent about ten times a second.
    WorkBar bar;
    // rowMutex guards lastRow, which the push's callback writes on the cloud's thread and show
    // reads on this one.
    std::mutex rowMutex;
    std::optional<CloudGradeRow> lastRow;
    const auto show = [&] {
        const WorkBar::Shown shown = bar.shown();
        gauge_->setFormat(shown.format);
        gauge_->setRange(0, shown.maximum);
        gauge_->setValue(shown.value);
        std::optional<CloudGradeRow> row;
        {
            const std::lock_guard<std::mutex> lock(rowMutex);
            // The swap empties lastRow while the lock is held, so each row is painted at most once
            // and the labels are set outside the lock, never holding up the callback.
            row.swap(lastRow);
        }
        // A row with an empty student and an empty class name leaves the labels showing the
        // previous row.
        if (row && (!row->student.isEmpty() || !row->className.isEmpty())) {
            lblAluno_->setText(QStringLiteral("ALUNO.....: ") + row->student);
            lblDisciplina_->setText(QStringLiteral("DISCIPLINA: ") + row->discipline);
            lblTurma_->setText(QStringLiteral("TURMA.....: ") + row->className);
        }
        work.step();
    };
    bar.stage(QStringLiteral("Conectando à nuvem…"));
    // Painted before open is called, so "Conectando à nuvem…" is already visible while the
    // connection is made.
    show();
    GradesPushResult result;
    bool finished = false;
    bool stopRefused = false;
    try {
        // The school's count goes on while the cloud's connection is made.
        CloudGradeSource source(db::Database::main(), Clock::today().year());
        source.start();
        CloudThread cloud(QStringLiteral("cloud"));
        cloud.setWaiting(show);
        // The stop action stops the cloud and switches the bar to the undoing text.
        work.offerStop(btnParar_, [&] {
            cloud.stop();
            bar.stopping(QStringLiteral("Parando: desfazendo o que foi enviado à nuvem…"));
        });
        QString error;
        QString details;
        // On failure the bar goes back to an empty 0-of-1 gauge, "Gerar" is enabled and the error
        // is shown with its details; the summary and the quit checkbox are skipped.
        if (!cloud.open(QStringLiteral("cloud"), &error, &details)) {
            gauge_->setFormat(QStringLiteral("%p%"));
            gauge_->setRange(0, 1);
            gauge_->setValue(0);
            btnGerar_->setEnabled(true);
            ui::Dialogs::error(error, ui::Dialogs::attention(), this, details);
            return false;
        }
        bar.stage(QStringLiteral("Contando as notas da escola…"));
        show();
        // The labels name the last row of each statement sent.
        result = cloud.run([&](db::Database& connection) {
            return PushCloudGrades(
                connection, source,
                [&](int, int, const CloudGradeRow& row) {
                    const std::lock_guard<std::mutex> lock(rowMutex);
                    lastRow = row;
                },
                &bar);
        });
        // One last paint shows the bar's final state and whatever row the callback left last.
        show();
        // Each refused row with why, in Portuguese, then its statement.
        for (qsizetype i = 0; i < result.failedStatements.size(); ++i)
            memo_->appendPlainText(result.failedReasons.value(i) + QLatin1Char('\n') + result.failedStatements.at(i) +
                                   "\n \n ");
        finished = true;
        stopRefused = cloud.stopRefused();
    } catch (const CloudWorkStopped&) {
        gauge_->setFormat(QStringLiteral("%p%"));
        gauge_->setRange(0, 1);
        gauge_->setValue(0);
        btnGerar_->setEnabled(true);
        ui::Dialogs::warn(QStringLiteral("Envio interrompido: nada foi alterado na nuvem, que continua com as notas "
                                         "que tinha antes."),
                          ui::Dialogs::attention(), this);
        return false;
    } catch (const GradesPushRefused& e) {
        ui::Dialogs::warn(e.message, ui::Dialogs::attention(), this);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    if (!finished) {
        gauge_->setFormat(QStringLiteral("%p%"));
        gauge_->setRange(0, 1);
        gauge_->setValue(0);
    }
    btnGerar_->setEnabled(true);
    if (!finished) return false;
    // The quit is asked for before the summary dialog below is shown.
    if (chkEncerrar_->isChecked()) QCoreApplication::quit();
    // The same refusal of many rows is told once.
    QStringList words = result.failedWords;
    words.removeDuplicates();
    // A stop asked where the cloud could not undo what it had: the push went on to its end, and says why.
    const QString notStopped = stopRefused ? QStringLiteral("\r\rO envio não pôde ser parado: a tabela de notas da "
                                                            "nuvem não tem transações e não desfaz o que já foi "
                                                            "gravado nela, então ele foi até o fim.")
                                           : QString();
    // Three endings: no failures and no refused stop gives an info box; no failures with a refused
    // stop gives a warning with that text; failures give, for rows 120 and failed 3, "120 nota(s)
    // enviada(s), 3 não enviada(s)", with the de-duplicated words as the details.
    if (result.failed == 0 && notStopped.isEmpty())
        ui::Dialogs::info(QStringLiteral("Processo concluído com sucesso"), ui::Dialogs::attention(), this);
    else if (result.failed == 0)
        ui::Dialogs::warn(QStringLiteral("Processo concluído com sucesso.") + notStopped, ui::Dialogs::attention(), this);
    else
        ui::Dialogs::warn(QStringLiteral("Processo concluído: %1 nota(s) enviada(s), %2 não enviada(s) (veja a lista).")
                                  .arg(result.rows)
                                  .arg(result.failed) +
                              notStopped,
                          ui::Dialogs::attention(), this, words.join(QLatin1Char('\n')));
    return true;
}

}  // namespace tessaly::communication

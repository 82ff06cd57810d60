/*
 * Runs the check-in terminal. A code typed or scanned into the code box is checked in through
 * CheckIn as the logged user when the box is left. The outcome fills the student labels, the
 * message list and the result line. A one-second timer keeps the clock label current, and after
 * each attempt the box is emptied and takes the focus back for the next student.
 */
#include "grades/TfrmFrequencia.h"

#include "core/Clock.h"
#include "grades/Attendance.h"
#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"
#include "ui/Session.h"
#include "ui/Helpers.h"

#include <QBoxLayout>
#include <QFont>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace tessaly::grades {

TfrmFrequencia::TfrmFrequencia(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmFrequencia"));
    setWindowTitle(QStringLiteral("Freqüencia de Alunos"));
    resize(900, 600);

    addTitle(QStringLiteral("Freqüencia de Alunos"));
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    bar->addStretch(1);
    clock_ = new QLabel(topBar());
    clock_->setObjectName(QStringLiteral("pnlHora"));
    QFont big = clock_->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 6);
    clock_->setFont(big);
    bar->addWidget(clock_);
    // The label is filled at once and then on every timer tick, so it is never empty during the
    // first second.
    auto showTime = [this] { clock_->setText(Clock::now().time().toString(QStringLiteral("HH:mm:ss"))); };
    auto* tick = new QTimer(this);
    connect(tick, &QTimer::timeout, this, showTime);
    tick->start(1000);
    showTime();

    auto* main = new QVBoxLayout(workArea());
    auto* form = new QFormLayout;
    main->addLayout(form);
    code_ = new QLineEdit(workArea());
    code_->setObjectName(QStringLiteral("edtCodigo"));
    code_->setFont(big);
    ui::LimitCharacters(code_, 20);
    // Typed text is turned to upper case; the cursor position is restored because setText moves it
    // to the end.
    connect(code_, &QLineEdit::textEdited, code_, [this](const QString& text) {
        const int at = code_->cursorPosition();
        code_->setText(text.toUpper());
        code_->setCursorPosition(at);
    });
    // Leaving an untouched empty box does not check in; a modified box does, even when emptied,
    // and is then checked in as code "0".
    ui::OnEditingFinished(code_, this, [this] {
        if (code_->isModified() || !code_->text().isEmpty()) checkIn();
    });
    form->addRow(QStringLiteral("Código do Aluno:"), code_);
    search_ = new QPushButton(QStringLiteral("Pesquisa"), workArea());
    search_->setObjectName(QStringLiteral("btnPesquisa"));
    search_->setVisible(false);
    connect(search_, &QPushButton::clicked, this, &TfrmFrequencia::checkIn);
    codcli_ = ui::NewBoldLabel(workArea(), QStringLiteral("lblCodigo"), 4);
    name_ = ui::NewBoldLabel(workArea(), QStringLiteral("lblAluno"), 4);
    uf_ = ui::NewBoldLabel(workArea(), QStringLiteral("lblUF"), 4);
    form->addRow(QStringLiteral("Código:"), codcli_);
    form->addRow(QStringLiteral("Aluno(a):"), name_);
    form->addRow(QStringLiteral("UF:"), uf_);

    main->addWidget(new QLabel(QStringLiteral("Mensagens:"), workArea()));
    messages_ = new QListWidget(workArea());
    messages_->setObjectName(QStringLiteral("lstMensagens"));
    messages_->setFocusPolicy(Qt::NoFocus);
    messages_->setStyleSheet(QStringLiteral("QListWidget { background: #FFFFE1; }"));
    messages_->setWordWrap(true);
    main->addWidget(messages_, 1);

    auto* bottom = new QHBoxLayout;
    main->addLayout(bottom);
    result_ = ui::NewBoldLabel(workArea(), QStringLiteral("pnlResultado"), 4);
    result_->setWordWrap(true);
    bottom->addWidget(result_, 1);
    auto* exit = new QPushButton(QStringLiteral("Sair"), workArea());
    exit->setObjectName(QStringLiteral("btnSair"));
    exit->setAutoDefault(false);
    // Click focus only, so Tab from the code box never lands on Sair.
    exit->setFocusPolicy(Qt::ClickFocus);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    bottom->addWidget(exit);
    code_->setFocus();
}

void TfrmFrequencia::checkIn() {
    // An empty or blank box is sent as code "0" rather than as an empty string.
    const QString code = code_->text().trimmed().isEmpty() ? QStringLiteral("0") : code_->text().trimmed();
    try {
        const CheckInResult r =
            CheckIn(db::Database::main(), code, ui::Session::CurrentUserCode(), ui::Session::CurrentLogin());
        // Messages and labels are replaced only after CheckIn returns; on a database error the
        // previous student's details stay shown.
        messages_->clear();
        // A codcli of 0 shows as an empty label.
        codcli_->setText(r.codcli ? QString::number(r.codcli) : QString());
        name_->setText(r.name);
        uf_->setText(r.uf);
        switch (r.outcome) {
            case CheckInResult::Outcome::UnknownStudent:
                ui::Dialogs::info(QStringLiteral("Não foi encontrado(a) este(a) aluno(a) nos nossos registros"),
                                  ui::Dialogs::attention(), this);
                result_->setText(QStringLiteral("Aluno não encontrado..."));
                break;
            case CheckInResult::Outcome::NotEnrolled:
                ui::Dialogs::info(QStringLiteral("Não foi encontrado esse aluno nas matrículas existentes. Por "
                                                 "favor, dirija-se à secretaria."),
                                  ui::Dialogs::attention(), this);
                // A student who exists but has no enrolment leaves the result line empty, whereas
                // UnknownStudent writes a not-found text there.
                result_->clear();
                break;
            case CheckInResult::Outcome::Present:
                messages_->addItems(r.messages);
                result_->setText(QStringLiteral("Aluno(a): ") + r.name +
                                 QStringLiteral(", presença confirmada com sucesso!!!"));
                break;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Resetting the modified flag as well means that leaving the now-empty box does not trigger
    // another check-in of code "0".
    code_->clear();
    code_->setModified(false);
    // The next student's code goes in the same box, also when this one was left by Tab.
    ui::TakeFocusBack(code_);
}

}  // namespace tessaly::grades

/*
 * Shows a school-year box and one button per exported site file, each of which calls exportFile
 * with its kind. exportFile asks for confirmation, then writes the file into SiteExportFolder for
 * the typed year and today's date, with a progress callback driving a gauge that is visible only
 * during the write. Database and export errors are shown and return false; any other exception
 * hides the gauge and propagates.
 */
#include "communication/TfrmGerarArqSite.h"

#include "core/Clock.h"
#include "db/Database.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"
#include "ui/LongWork.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::communication {

TfrmGerarArqSite::TfrmGerarArqSite(QWidget* parent) : BaseWindow(parent) {
    setWindowTitle(QStringLiteral("Exportação de Arquivo do Site"));
    addTitle(QStringLiteral("Exportação de Arquivo do Site"));
    auto* layout = new QVBoxLayout(workArea());

    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(new QLabel(QStringLiteral("Ano Letivo:")));
    edtAnoLetivo_ = new QLineEdit;
    edtAnoLetivo_->setObjectName(QStringLiteral("edtAnoLetivo"));
    // A four-digit mask, filled with the current year.
    edtAnoLetivo_->setInputMask(ui::EditMask(QStringLiteral("0000;1;_")).inputMask());
    edtAnoLetivo_->setText(QString::number(Clock::today().year()));
    edtAnoLetivo_->setMaximumWidth(70);
    yearRow->addWidget(edtAnoLetivo_);
    yearRow->addStretch();
    layout->addLayout(yearRow);

    auto* buttons = new QHBoxLayout;
    const QList<QPushButton*> b = addButtonRow(buttons,
                                               {{QStringLiteral("Gerar Notas"), QStringLiteral("btnNotas")},
                                                {QStringLiteral("Acessos"), QStringLiteral("btnAcessos")},
                                                {QStringLiteral("Alunos"), QStringLiteral("btnAlunos")},
                                                {QStringLiteral("Financeiro"), QStringLiteral("btnFinanceiro")},
                                                {QStringLiteral("Disciplinas"), QStringLiteral("btnDisciplinas")},
                                                {QStringLiteral("Sair"), QStringLiteral("btnSair")}},
                                               5);
    layout->addLayout(buttons);
    // Same order as the first five buttons: b[i] exports files[i], and b[5] is Sair.
    const SiteFile files[] = {SiteFile::Notas, SiteFile::Acessos, SiteFile::Alunos, SiteFile::Financeiro,
                              SiteFile::Disciplinas};
    for (int i = 0; i < 5; ++i) {
        const SiteFile f = files[i];
        // f is captured by value, so each button keeps its own kind after the loop ends.
        connect(b[i], &QPushButton::clicked, this, [this, f] { exportFile(f); });
    }
    connect(b[5], &QPushButton::clicked, this, &QDialog::reject);

    // The folder is read once, when the window is built.
    auto* where = new QLabel(QStringLiteral("Pasta: %1").arg(QDir::toNativeSeparators(SiteExportFolder())));
    where->setObjectName(QStringLiteral("lblPasta"));
    where->setWordWrap(true);
    layout->addWidget(where);
    gauge_ = new QProgressBar;
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    gauge_->hide();
    layout->addWidget(gauge_);
    layout->addStretch();
    resize(620, 200);
}

bool TfrmGerarArqSite::exportFile(SiteFile file) {
    ui::LongWork work(this);
    // No confirmation is asked if LongWork does not start.
    if (!work.started()) return false;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja gerar o arquivo agora?"), ui::Dialogs::attention(), this)) return false;
    const QString year = edtAnoLetivo_->text().trimmed();
    gauge_->setValue(0);
    gauge_->show();
    QString path;
    try {
        path = WriteSiteFile(db::Database::main(), file, SiteExportFolder(), year, Clock::today(),
                             [this, &work](int done, int total) {
                                 gauge_->setMaximum(total);
                                 gauge_->setValue(done);
                                 // The event loop gets a turn only on every 200th record (done =
                                 // 200, 400, ...), which keeps the write fast and the window
                                 // responsive.
                                 if (done % 200 == 0) work.step();
                             });
    } catch (const db::DbError& e) {
        gauge_->hide();
        ui::Dialogs::dbError(e, this);
        return false;
    } catch (const SiteExportError& e) {
        gauge_->hide();
        ui::Dialogs::error(e.message(), ui::Dialogs::attention(), this);
        return false;
    } catch (...) {
        // Anything else is the program's own fault: the application's guard tells the user.
        gauge_->hide();
        // The gauge is hidden before the exception leaves, so it is not left on screen.
        throw;
    }
    gauge_->hide();
    ui::Dialogs::info(QStringLiteral("Arquivo %1 gravado com sucesso.").arg(QDir::toNativeSeparators(path)),
                      QStringLiteral("Inforamção"), this);
    return true;
}

}  // namespace tessaly::communication

/*
 * Lists students whose name starts with the text typed in a box, and prints a collection letter
 * for the student under the grid's cursor. Each change of the box reruns searchNames, which
 * reloads the model and reapplies the columns. The grid's right-click menu has one action,
 * emitirCartaClick. It reads the company record and logo and previews the letter addressed to that
 * row's guardian.
 */
#include "receivables/reports/TfrmCartaCobranca.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "print/PrintSink.h"
#include "receivables/reports/OpenTitles.h"
#include "receivables/reports/ReceivableReportParts.h"
#include "shell/ProgramStart.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables {

TfrmCartaCobranca::TfrmCartaCobranca(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmCartaCobranca"));
    setWindowTitle(QStringLiteral("Carta de Cobrança"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    layout->addWidget(new QLabel(QStringLiteral("Digite o nome do cliente desejado:"), this));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("edtNome"));
    layout->addWidget(name_);
    view_ = ReportGrid(this, this, &model_);
    // With ActionsContextMenu, the actions added to the view form its right-click menu.
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* letter = new QAction(QStringLiteral("Emitir Carta de Cobrança"), view_);
    letter->setObjectName(QStringLiteral("EmitirCartadeCobrana1"));
    view_->addAction(letter);
    connect(letter, &QAction::triggered, this, &TfrmCartaCobranca::emitirCartaClick);
    layout->addWidget(view_, 1);
    layout->addWidget(new QLabel(
        QStringLiteral("Para imprimir a carta de cobrança clique com o botão direito sobre o cliente desejado"), this));
    resize(820, 540);
    // The box's callback reruns the search. The call below fills the grid once when the window
    // opens.
    UpperCaseNameBox(name_, [this] { searchNames(); });
    searchNames();
}

void TfrmCartaCobranca::searchNames() {
    try {
        model_->load(QStringLiteral("select codcli, cliente, reponsavel from cadcliente where cliente like :nome"
                                    " order by cliente"),
                     {{QStringLiteral("nome"), LikeLiteral(name_->text()) + QLatin1Char('%')}});
        // The columns are set again after each load.
        ui::ApplyColumns(view_, model_,
                         {{"codcli", QStringLiteral("Código")},
                          ui::NameColumn("cliente", QStringLiteral("Cliente")),
                          {"reponsavel", QStringLiteral("Responsável")}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmCartaCobranca::emitirCartaClick() {
    const QModelIndex current = view_->currentIndex();
    // Without a current row no letter is printed.
    if (!current.isValid()) return;
    try {
        db::Database& db = db::Database::main();
        const db::Row company = CollectionLetterCompany(db);
        // The logo file name from the company row is joined to the photo folder.
        const QString logoFile =
            shell::PhotoFilePath(shell::PhotoFolder(db), company.value(QStringLiteral("logotipo")).toString());
        // The logo is loaded only when the path is not empty and names an existing file. Otherwise
        // the letter gets an empty image.
        const QImage logo = !logoFile.isEmpty() && QFileInfo(logoFile).isFile() ? print::PageReport::loadPicture(logoFile)
                                                                               : QImage();
        print::Preview(CollectionLetter(company, logo, model_->value(current.row(), QStringLiteral("reponsavel")).toString(),
                                        model_->value(current.row(), QStringLiteral("cliente")).toString(),
                                        Clock::today()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

}  // namespace tessaly::receivables

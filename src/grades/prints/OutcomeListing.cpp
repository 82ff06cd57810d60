#include "grades/prints/OutcomeListing.h"

#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QTableView>

namespace tessaly::grades::prints {

QTableView* NewOutcomeGrid(QWidget* parent, ui::QueryModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(grid);
    grid->setModel(model);
    grid->setItemDelegateForColumn(3, new ui::MoneyDelegate(grid));  // "##,##0.00"
    return grid;
}

void ShowOutcomeListing(ui::QueryModel* model, QTableView* grid, const RecoveryFilter& f, QWidget* parent) {
    const ListStatement listing = RecoveryListing(f);
    try {
        model->setHeaders({QStringLiteral("Aluno(a)"), QStringLiteral("Turma"), QStringLiteral("Turno"),
                           QStringLiteral("Média"), QStringLiteral("Nº Chamada")});
        model->load(listing.sql, listing.params);
    } catch (const db::DbError& e) {
        model->close();
        ui::Dialogs::dbError(e, parent);
    }
    for (int c = 5; c < model->columnCount(); ++c) grid->setColumnHidden(c, true);
    grid->setColumnWidth(0, 320);
}

}  // namespace tessaly::grades::prints

/*
 * Links auxiliary disciplines to one main discipline within one class. The left grid lists every
 * discipline and the right grid the current links for the class and main discipline. A double
 * click on the left adds a link and one on the right asks and removes it. Each action reloads the
 * links whether or not it succeeded. The constructor loads the main discipline's name and the full
 * list, then the links, each with its own error dialog.
 */
#include "students/TfrmLancDisciplinaAux.h"

#include "students/Classes.h"
#include "students/ListWindowParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QGridLayout>
#include <QLabel>
#include <QTableView>

namespace tessaly::students {

TfrmLancDisciplinaAux::TfrmLancDisciplinaAux(int codturma, int mainDiscipline, QWidget* parent)
    : ui::BaseWindow(parent), turma_(codturma), main_(mainDiscipline) {
    setObjectName(QStringLiteral("frmLancDisciplinaAux"));
    setWindowTitle(QStringLiteral("Lançar Disciplina Auxiliar"));
    resize(700, 460);
    exit_ = AddExitButton(this, QStringLiteral("Sair [ESC]"));

    auto* grid = new QGridLayout(workArea());
    grid->addWidget(new QLabel(QStringLiteral("DISCIPLINA PRINCIPAL"), workArea()), 0, 0, 1, 2);
    mainName_ = new QLabel(workArea());
    mainName_->setObjectName(QStringLiteral("lblDisciplinaPrincipal"));
    QFont bold = mainName_->font();
    bold.setBold(true);
    mainName_->setFont(bold);
    grid->addWidget(mainName_, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("LISTA DE DISCIPLINAS"), workArea()), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("DISCIPLINAS AUXILIARES"), workArea()), 2, 1);
    disciplines_ = new ui::QueryModel(this);
    links_ = new ui::QueryModel(this);
    disciplinesView_ = NewListGrid(workArea(), disciplines_, {QStringLiteral("CÓDIGO"), QStringLiteral("DISCIPLINA")});
    linksView_ =
        NewListGrid(workArea(), links_, {QStringLiteral("CÓDIGO"), QStringLiteral("DISCIPLINA"), QStringLiteral("ID")},
                    {}, QStringLiteral("DBGrid2"));
    grid->addWidget(disciplinesView_, 3, 0);
    grid->addWidget(linksView_, 3, 1);
    grid->setRowStretch(3, 1);
    connect(disciplinesView_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { addAuxiliary(i.row()); });
    connect(linksView_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { removeLink(i.row()); });

    try {
        db::Database& db = db::Database::main();
        mainName_->setText(
            db.scalar("select disciplina from caddisciplina where coddisciplina = :d", {{"d", main_}}).toString());
        disciplines_->load(
            QStringLiteral("select coddisciplina, disciplina from caddisciplina "
                           "order by disciplina, coddisciplina"));
        // The code column is hidden but stays in the model, where addAuxiliary reads it.
        disciplinesView_->setColumnHidden(0, true);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Runs even when the loads above failed, since it has its own error handling.
    reloadLinks();
}

void TfrmLancDisciplinaAux::reloadLinks() {
    try {
        links_->load(AuxiliaryLinksSql(), AuxiliaryLinksParams(turma_, main_));
        // The code and id columns are hidden; removeLink reads the id from the model.
        linksView_->setColumnHidden(0, true);
        linksView_->setColumnHidden(2, true);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmLancDisciplinaAux::addAuxiliary(int row) {
    if (row < 0 || row >= disciplines_->rowCount()) return;
    const int auxiliary = disciplines_->value(row, QStringLiteral("coddisciplina")).toInt();
    try {
        // A false return means the link was refused, and the user is told no more can be added.
        if (!AddAuxiliaryLink(db::Database::main(), turma_, main_, auxiliary))
            ui::Dialogs::warn(QStringLiteral("Não é possível incluir mais uma disciplina"), ui::Dialogs::attention(),
                              this);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // The links are reloaded after success, refusal or error.
    reloadLinks();
}

void TfrmLancDisciplinaAux::removeLink(int row) {
    if (row < 0 || row >= links_->rowCount()) return;
    // The id is read before the question, from the row that was double-clicked.
    const int id = links_->value(row, QStringLiteral("id")).toInt();
    if (!ui::Dialogs::ask(QStringLiteral("Deseja exclui esta disciplina?"), ui::Dialogs::attention(), this)) return;
    try {
        RemoveAuxiliaryLink(db::Database::main(), id);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Reloaded after a declined question too? No: declining returns above; this runs after a
    // removal or its error.
    reloadLinks();
}

}  // namespace tessaly::students

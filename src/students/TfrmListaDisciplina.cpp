/*
 * Lists teachers in a grid filtered by the typed name and opens the chosen teacher's classes as a
 * modal dialog. The constructor builds the search box and grid, reruns search() on each edit of
 * the box, and runs one search with empty text so the grid is filled before any typing. search()
 * reloads the query model and puts the cursor on the first row. openTeacher() reads the code and
 * name of the current row and runs a TfrmListaTurmas dialog until it closes.
 */
#include "students/TfrmListaDisciplina.h"

#include "students/ListWindowParts.h"
#include "students/TeacherAssignment.h"
#include "students/TfrmListaTurmas.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::students {

TfrmListaDisciplina::TfrmListaDisciplina(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmListaDisciplina"));
    setWindowTitle(QStringLiteral("Lista de Displinas"));
    exit_ = AddExitButton(this, QStringLiteral("Sair [ESC]"));

    auto* layout = new QVBoxLayout(workArea());
    layout->addWidget(new QLabel(QStringLiteral("DIGITE O NOME DO PROFESSOR"), workArea()));
    search_ = new QLineEdit(workArea());
    search_->setObjectName(QStringLiteral("edtLocalizar"));
    layout->addWidget(search_);
    model_ = new ui::QueryModel(this);
    view_ = NewListGrid(workArea(), model_, {QStringLiteral("CÓDIGO"), QStringLiteral("NOME")}, {70});
    view_->setToolTip(
        QStringLiteral("Dê um duplo clique sobre o professor desejado para informar e consultar disciplinas"));
    layout->addWidget(view_, 1);

    TypeInUpperCase(search_);
    ui::FollowText(search_, [this] { search(search_->text()); });
    connect(view_, &QTableView::doubleClicked, this, &TfrmListaDisciplina::openTeacher);
    search(QString());
}

void TfrmListaDisciplina::search(const QString& text) {
    try {
        model_->load(TeacherListSql(), TeacherListParams(text));
        // The first row is selected only when the query returned rows, so Enter or a double click
        // acts on it at once.
        if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(0, 0));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmListaDisciplina::openTeacher() {
    const QModelIndex index = view_->currentIndex();
    // With no current row, as on an empty list, nothing opens.
    if (!index.isValid()) return;
    // codfunc and nome must be columns of the teacher query's result, or the dialog gets 0 and an
    // empty name.
    TfrmListaTurmas classes(model_->value(index.row(), QStringLiteral("codfunc")).toInt(),
                            model_->value(index.row(), QStringLiteral("nome")).toString(), this);
    classes.exec();
}

bool TfrmListaDisciplina::handleKey(QKeyEvent* event) {
    return HandleListKey(
        event, view_, [this] { openTeacher(); }, search_);
}

}  // namespace tessaly::students

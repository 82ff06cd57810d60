/*
 * Lists the other classes by name so that one can be chosen as the source of disciplines to copy
 * into the target class. The grid loads on the first show and then again on each edit of the
 * search box. A double click or the list key action calls chooseRow(), which runs
 * ImportDisciplines. The window closes with accept() only when the import succeeds, and the added
 * count is kept for imported().
 */
#include "students/TfrmProcTumasDisciplinas.h"

#include "students/Classes.h"
#include "students/ListWindowParts.h"
#include "students/SchoolYears.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::students {

TfrmProcTumasDisciplinas::TfrmProcTumasDisciplinas(int targetClass, const QVariant& turno, QWidget* parent)
    : ui::BaseWindow(parent), target_(targetClass), turno_(turno) {
    setObjectName(QStringLiteral("frmProcTumasDisciplinas"));
    setWindowTitle(QStringLiteral("Relação de Turmas"));
    exit_ = AddExitButton(this, QStringLiteral("Sair"));

    auto* layout = new QVBoxLayout(workArea());
    layout->addWidget(new QLabel(QStringLiteral("Digite o nome da turma desejada:"), workArea()));
    search_ = new QLineEdit(workArea());
    search_->setObjectName(QStringLiteral("edtLocalizar"));
    layout->addWidget(search_);
    model_ = new ui::QueryModel(this);
    view_ = NewListGrid(workArea(), model_,
                        {QStringLiteral("Código"), QStringLiteral("Turma"), QStringLiteral("Turno")}, {70, 260});
    layout->addWidget(view_, 1);

    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { chooseRow(i.row()); });
    TypeInUpperCase(search_);
    ui::FollowText(search_, [this] { search(search_->text()); });
}

void TfrmProcTumasDisciplinas::showEvent(QShowEvent* event) {
    // loaded_ prevents another load when the window is shown again after a search has already run.
    if (!loaded_) search(search_->text());
    ui::BaseWindow::showEvent(event);
    // Focus goes to the search box after the base show handling, so typing starts the filter at
    // once.
    search_->setFocus(Qt::OtherFocusReason);
}

void TfrmProcTumasDisciplinas::search(const QString& text) {
    loaded_ = true;
    try {
        model_->load(QStringLiteral("select codturmas, turma, turno from cadturmas "
                                    "where turma like concat(:nome, '%') and codturmas <> :turma "
                                    "order by turma, codturmas desc"),
                     {{"nome", LikeLiteral(text)}, {"turma", target_}});
        if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(0, 0));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

bool TfrmProcTumasDisciplinas::chooseRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return false;
    const int source = model_->value(row, QStringLiteral("codturmas")).toInt();
    try {
        const int added = ImportDisciplines(db::Database::main(), target_, source, turno_);
        // A negative count is treated as a source class with no disciplines, and the window stays
        // open for another choice.
        if (added < 0) {
            ui::Dialogs::warn(QStringLiteral("Não há disciplinas cadastradas nesta turma."), ui::Dialogs::attention(),
                              this);
            return false;
        }
        imported_ = added;
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    accept();
    return true;
}

bool TfrmProcTumasDisciplinas::handleKey(QKeyEvent* event) {
    return HandleListKey(
        event, view_,
        [this] {
            const QModelIndex i = view_->currentIndex();
            // Passes -1 when no row is current, and chooseRow rejects it.
            chooseRow(i.isValid() ? i.row() : -1);
        },
        search_);
}

}  // namespace tessaly::students

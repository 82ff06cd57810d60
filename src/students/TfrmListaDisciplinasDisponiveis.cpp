/*
 * Shows, for one teacher and one class, each discipline with a check box telling whether it is
 * assigned to that teacher, and switches the assignment of the row under the cursor. The query
 * model holds the rows, and AssignedCheckProxy sits between it and the view, turning column 2's
 * "T"/"F" text into a check state. toggleCurrent() writes the change through
 * ToggleTeacherDiscipline, reloads the whole list and moves the cursor back to the same discipline
 * by its code.
 */
#include "students/TfrmListaDisciplinasDisponiveis.h"

#include "students/ListWindowParts.h"
#include "students/TeacherAssignment.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QFormLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::students {

namespace {
// Shows the "sim" column ("T"/"F") as a check box.
class AssignedCheckProxy : public QIdentityProxyModel {
public:
    // column is the zero-based source column drawn as a check box; the constructor passes 2, the
    // SIM column.
    AssignedCheckProxy(int column, QObject* parent) : QIdentityProxyModel(parent), column_(column) {}
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.column() == column_) {
            // Only the exact text "T" is checked; "F", an empty or a null value all show
            // unchecked.
            if (role == Qt::CheckStateRole)
                return QIdentityProxyModel::data(index, Qt::DisplayRole).toString() == QLatin1String("T")
                           ? Qt::Checked
                           : Qt::Unchecked;
            // The text is hidden so that the cell shows only the box.
            if (role == Qt::DisplayRole) return QVariant();
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    int column_;
};
}  // namespace

TfrmListaDisciplinasDisponiveis::TfrmListaDisciplinasDisponiveis(int teacher, const QString& teacherName, int codturma,
                                                                 const QString& classCaption, QWidget* parent)
    : ui::BaseWindow(parent), teacher_(teacher), turma_(codturma) {
    setObjectName(QStringLiteral("frmListaDisciplinasDisponiveis"));
    setWindowTitle(QStringLiteral("Lista de Disciplinas"));
    exit_ = AddExitButton(this, QStringLiteral("Sair [ESC]"));

    auto* layout = new QVBoxLayout(workArea());
    auto* form = new QFormLayout;
    teacherLabel_ = new QLabel(teacherName, workArea());
    classLabel_ = new QLabel(classCaption, workArea());
    QFont bold = teacherLabel_->font();
    bold.setBold(true);
    teacherLabel_->setFont(bold);
    classLabel_->setFont(bold);
    form->addRow(QStringLiteral("PROFESSOR"), teacherLabel_);
    form->addRow(QStringLiteral("TURMA"), classLabel_);
    layout->addLayout(form);

    model_ = new ui::QueryModel(this);
    model_->setHeaders({QStringLiteral("CÓDIGO"), QStringLiteral("DISCIPLINA"), QStringLiteral("SIM")});
    // An identity proxy keeps rows and columns one to one with the model, so a row number taken
    // from the view indexes model_ directly.
    auto* checks = new AssignedCheckProxy(2, this);
    checks->setSourceModel(model_);
    view_ = new QTableView(workArea());
    view_->setObjectName(QStringLiteral("DBGrid1"));
    view_->setToolTip(QStringLiteral("Clique para selecionar a disciplina desejada"));
    ui::SetupGrid(view_);
    view_->setModel(checks);
    KeepColumnWidths(view_, {70, 300});
    layout->addWidget(view_, 1);
    connect(view_, &QTableView::doubleClicked, this, &TfrmListaDisciplinasDisponiveis::toggleCurrent);
    reload();
}

void TfrmListaDisciplinasDisponiveis::reload() {
    try {
        model_->load(TeacherDisciplinesSql(), TeacherDisciplinesParams(teacher_, turma_));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

int TfrmListaDisciplinasDisponiveis::currentDiscipline() const {
    const QModelIndex index = view_->currentIndex();
    // Returns 0 when no row is current.
    return index.isValid() ? model_->value(index.row(), QStringLiteral("coddisciplina")).toInt() : 0;
}

bool TfrmListaDisciplinasDisponiveis::isAssigned(int row) const {
    return model_->value(row, QStringLiteral("sim")).toString() == QLatin1String("T");
}

void TfrmListaDisciplinasDisponiveis::toggleCurrent() {
    const QModelIndex index = view_->currentIndex();
    if (model_->rowCount() == 0 || !index.isValid()) return;
    const int discipline = model_->value(index.row(), QStringLiteral("coddisciplina")).toInt();
    try {
        // The row's present state is passed so the call knows which way to switch. The reload
        // below runs even when this throws, so the grid shows what the database holds after the
        // attempt.
        ToggleTeacherDiscipline(db::Database::main(), teacher_, turma_, discipline, isAssigned(index.row()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // The reload rebuilds the rows, so the loop looks the discipline up again by its code rather
    // than reusing the old row number. If the discipline is not found, the cursor is not moved.
    reload();
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->value(r, QStringLiteral("coddisciplina")).toInt() == discipline) {
            // view_->model() is the proxy, and the view's current index must come from the model
            // the view shows.
            view_->setCurrentIndex(view_->model()->index(r, 0));
            return;
        }
}

bool TfrmListaDisciplinasDisponiveis::handleKey(QKeyEvent* event) {
    return HandleListKey(event, view_, [this] { toggleCurrent(); });
}

}  // namespace tessaly::students

#include "students/TfrmListaDisciplinasDisponiveis.h"

#include "students/TeacherAssignment.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::students {

namespace {
// Shows the "sim" column ("T"/"F") as a check box.
class AssignedCheckProxy : public QIdentityProxyModel {
public:
    AssignedCheckProxy(int column, QObject* parent) : QIdentityProxyModel(parent), column_(column) {}
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.column() == column_) {
            if (role == Qt::CheckStateRole)
                return QIdentityProxyModel::data(index, Qt::DisplayRole).toString() == QLatin1String("T")
                           ? Qt::Checked
                           : Qt::Unchecked;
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
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(4, 4, 4, 4);
    bar->addStretch(1);
    exit_ = new QPushButton(QStringLiteral("Sair [ESC]"), topBar());
    exit_->setObjectName(QStringLiteral("btnSair"));
    exit_->setAutoDefault(false);
    exit_->setFocusPolicy(Qt::ClickFocus);
    bar->addWidget(exit_);
    connect(exit_, &QPushButton::clicked, this, &TfrmListaDisciplinasDisponiveis::close);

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

    view_ = new QTableView(workArea());
    view_->setObjectName(QStringLiteral("DBGrid1"));
    view_->setToolTip(QStringLiteral("Clique para selecionar a disciplina desejada"));
    ui::SetupGrid(view_);
    model_ = new ui::QueryModel(this);
    model_->setHeaders({QStringLiteral("CÓDIGO"), QStringLiteral("DISCIPLINA"), QStringLiteral("SIM")});
    view_->setModel(new AssignedCheckProxy(2, this));
    static_cast<QIdentityProxyModel*>(view_->model())->setSourceModel(model_);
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
        ToggleTeacherDiscipline(db::Database::main(), teacher_, turma_, discipline, isAssigned(index.row()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    reload();
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->value(r, QStringLiteral("coddisciplina")).toInt() == discipline) {
            view_->setCurrentIndex(view_->model()->index(r, 0));
            return;
        }
}

bool TfrmListaDisciplinasDisponiveis::handleKey(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && QApplication::focusWidget() == view_) {
        toggleCurrent();
        return true;
    }
    return false;
}

}  // namespace tessaly::students

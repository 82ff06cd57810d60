#include "students/TfrmProcTumasDisciplinas.h"

#include "students/Classes.h"
#include "students/SchoolYears.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::students {

TfrmProcTumasDisciplinas::TfrmProcTumasDisciplinas(int targetClass, const QVariant& turno, QWidget* parent)
    : ui::BaseWindow(parent), target_(targetClass), turno_(turno) {
    setObjectName(QStringLiteral("frmProcTumasDisciplinas"));
    setWindowTitle(QStringLiteral("Relação de Turmas"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(4, 4, 4, 4);
    bar->addStretch(1);
    exit_ = new QPushButton(QStringLiteral("Sair"), topBar());
    exit_->setObjectName(QStringLiteral("btnSair"));
    exit_->setAutoDefault(false);
    exit_->setFocusPolicy(Qt::ClickFocus);
    bar->addWidget(exit_);

    auto* layout = new QVBoxLayout(workArea());
    layout->addWidget(new QLabel(QStringLiteral("Digite o nome da turma desejada:"), workArea()));
    search_ = new QLineEdit(workArea());
    search_->setObjectName(QStringLiteral("edtLocalizar"));
    layout->addWidget(search_);
    view_ = new QTableView(workArea());
    view_->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(view_);
    model_ = new ui::QueryModel(this);
    model_->setHeaders({QStringLiteral("Código"), QStringLiteral("Turma"), QStringLiteral("Turno")});
    view_->setModel(model_);
    layout->addWidget(view_, 1);

    connect(exit_, &QPushButton::clicked, this, &TfrmProcTumasDisciplinas::close);
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { chooseRow(i.row()); });
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toUpper()) {
            const int pos = search_->cursorPosition();
            search_->setText(text.toUpper());
            search_->setCursorPosition(pos);
        }
    });
    connect(search_, &QLineEdit::textChanged, this, &TfrmProcTumasDisciplinas::search);
}

void TfrmProcTumasDisciplinas::showEvent(QShowEvent* event) {
    if (!loaded_) search(search_->text());
    ui::BaseWindow::showEvent(event);
    search_->setFocus(Qt::OtherFocusReason);
}

void TfrmProcTumasDisciplinas::search(const QString& text) {
    loaded_ = true;
    try {
        model_->load(QStringLiteral("select codturmas, turma, turno from cadturmas "
                                    "where turma like concat(:nome, '%') and codturmas <> :turma "
                                    "order by turma, codturmas desc limit 300"),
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
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && QApplication::focusWidget() == view_) {
        const QModelIndex i = view_->currentIndex();
        chooseRow(i.isValid() ? i.row() : -1);
        return true;
    }
    if (key == Qt::Key_Down && QApplication::focusWidget() == search_) {
        view_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

}  // namespace tessaly::students

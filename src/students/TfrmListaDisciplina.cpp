#include "students/TfrmListaDisciplina.h"

#include "students/TeacherAssignment.h"
#include "students/TfrmListaTurmas.h"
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

TfrmListaDisciplina::TfrmListaDisciplina(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmListaDisciplina"));
    setWindowTitle(QStringLiteral("Lista de Displinas"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(4, 4, 4, 4);
    bar->addStretch(1);
    exit_ = new QPushButton(QStringLiteral("Sair [ESC]"), topBar());
    exit_->setObjectName(QStringLiteral("btnSair"));
    exit_->setAutoDefault(false);
    exit_->setFocusPolicy(Qt::ClickFocus);
    bar->addWidget(exit_);
    connect(exit_, &QPushButton::clicked, this, &TfrmListaDisciplina::close);

    auto* layout = new QVBoxLayout(workArea());
    layout->addWidget(new QLabel(QStringLiteral("DIGITE O NOME DO PROFESSOR"), workArea()));
    search_ = new QLineEdit(workArea());
    search_->setObjectName(QStringLiteral("edtLocalizar"));
    layout->addWidget(search_);
    view_ = new QTableView(workArea());
    view_->setObjectName(QStringLiteral("DBGrid1"));
    view_->setToolTip(
        QStringLiteral("Dê um duplo clique sobre o professor desejado para informar e consultar disciplinas"));
    ui::SetupGrid(view_);
    model_ = new ui::QueryModel(this);
    model_->setHeaders({QStringLiteral("CÓDIGO"), QStringLiteral("NOME")});
    view_->setModel(model_);
    layout->addWidget(view_, 1);

    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toUpper()) {
            const int pos = search_->cursorPosition();
            search_->setText(text.toUpper());
            search_->setCursorPosition(pos);
        }
    });
    connect(search_, &QLineEdit::textChanged, this, &TfrmListaDisciplina::search);
    connect(view_, &QTableView::doubleClicked, this, &TfrmListaDisciplina::openTeacher);
    search(QString());
}

void TfrmListaDisciplina::search(const QString& text) {
    try {
        model_->load(TeacherListSql(), TeacherListParams(text));
        if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(0, 0));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmListaDisciplina::openTeacher() {
    const QModelIndex index = view_->currentIndex();
    if (!index.isValid()) return;
    TfrmListaTurmas classes(model_->value(index.row(), QStringLiteral("codfunc")).toInt(),
                            model_->value(index.row(), QStringLiteral("nome")).toString(), this);
    classes.exec();
}

bool TfrmListaDisciplina::handleKey(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && QApplication::focusWidget() == view_) {
        openTeacher();
        return true;
    }
    if (key == Qt::Key_Down && QApplication::focusWidget() == search_) {
        view_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

}  // namespace tessaly::students

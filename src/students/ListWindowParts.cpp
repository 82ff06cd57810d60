/*
 * Builds the parts the small list windows share, mostly on top of the ui helpers. These are an
 * exit button in the top bar, a grid over a query model whose column widths survive reloads, and
 * search boxes that force case. They also cover Enter and Down handling between the search box and
 * the grid, and record-button captions without their key hints.
 */
#include "students/ListWindowParts.h"

#include "ui/BaseWindow.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/RegistryWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace tessaly::students {

QPushButton* AddExitButton(ui::BaseWindow* window, const QString& caption) {
    auto* bar = new QHBoxLayout(window->topBar());
    bar->setContentsMargins(4, 4, 4, 4);
    // The stretch comes before the button, so the button sits at the right end.
    bar->addStretch(1);
    auto* exit = new QPushButton(caption, window->topBar());
    exit->setObjectName(QStringLiteral("btnSair"));
    // Without autoDefault the button does not become the dialog's default when focused, so Enter
    // does not close the window.
    exit->setAutoDefault(false);
    ui::CommandButton(exit);
    bar->addWidget(exit);
    QObject::connect(exit, &QPushButton::clicked, window, &QDialog::close);
    return exit;
}

QTableView* NewListGrid(QWidget* parent, ui::QueryModel* model, const QStringList& headers, const QList<int>& widths,
                        const QString& objectName) {
    auto* view = new QTableView(parent);
    view->setObjectName(objectName);
    ui::SetupGrid(view);
    model->setHeaders(headers);
    view->setModel(model);
    KeepColumnWidths(view, widths);
    return view;
}

void KeepColumnWidths(QTableView* view, const QList<int>& widths) {
    // With no widths or no model, nothing is applied and no reset connection is made, so later
    // reloads keep default widths.
    if (widths.isEmpty() || !view->model()) return;
    auto apply = [view, widths] {
        const int columns = view->model()->columnCount();
        // Widths past the model's column count are ignored, and a width of 0 or less leaves that
        // column as it is.
        for (int c = 0; c < columns && c < widths.size(); ++c)
            if (widths.at(c) > 0) view->setColumnWidth(c, widths.at(c));
    };
    // A model loaded again may come with its columns anew: the widths go back on them.
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, view, apply);
    apply();
}

void TypeInUpperCase(QLineEdit* edit) { ui::TypeInUpperCase(edit); }

void TypeInLowerCase(QLineEdit* edit) { ui::TypeInLowerCase(edit); }

bool HandleListKey(QKeyEvent* event, QTableView* view, const std::function<void()>& activate, QLineEdit* search) {
    const int key = event->key();
    QWidget* focus = QApplication::focusWidget();
    // Enter counts only while the grid has focus. Elsewhere the key is left to the window (false).
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focus == view) {
        if (activate) activate();
        return true;
    }
    if (search && key == Qt::Key_Down && focus == search) {
        view->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void CaptionsWithoutKeys(ui::RegistryWindow* window) {
    using Button = ui::RegistryWindow::Button;
    for (Button b : {Button::New, Button::Edit, Button::Save, Button::Cancel, Button::Delete}) {
        QPushButton* button = window->button(b);
        // Keeps the caption up to the first " [". A caption without it stays whole.
        button->setText(button->text().section(QStringLiteral(" ["), 0, 0));
    }
}

}  // namespace tessaly::students

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace tessaly::ui {
class BaseWindow;
class QueryModel;
class RegistryWindow;
}  // namespace tessaly::ui

namespace tessaly::students {

// The parts the small list windows of the classes share (teacher assignment, the class picker of the
// discipline import, the auxiliary disciplines):
//
//   exit_ = AddExitButton(this, QStringLiteral("Sair [ESC]"));
//   view_ = NewListGrid(workArea(), model_, {QStringLiteral("CÓDIGO"), QStringLiteral("NOME")}, {60});
//   TypeInUpperCase(search_);
//   bool handleKey(QKeyEvent* e) override { return HandleListKey(e, view_, [this] { open(); }, search_); }

// "Sair" at the right end of the window's top bar; it closes the window.
QPushButton* AddExitButton(ui::BaseWindow* window, const QString& caption);

// A read-only grid ("DBGrid1") over `model` with its column titles. `widths` are pixels in the
// statement's column order (0 keeps the default width; the last column takes the rest of the room).
QTableView* NewListGrid(QWidget* parent, ui::QueryModel* model, const QStringList& headers,
                        const QList<int>& widths = {}, const QString& objectName = QStringLiteral("DBGrid1"));

// Column widths (as above) that stay when the grid's model is loaded again.
void KeepColumnWidths(QTableView* view, const QList<int>& widths);

// What is typed into the box turns into upper (lower) case; the cursor stays where it was.
void TypeInUpperCase(QLineEdit* edit);
void TypeInLowerCase(QLineEdit* edit);

// Enter on the grid runs `activate`; Down in the search box (when given) moves to the grid. True
// when the key was used.
bool HandleListKey(QKeyEvent* event, QTableView* view, const std::function<void()>& activate,
                   QLineEdit* search = nullptr);

// The record buttons of a registry window captioned without their keys ("Novo", "Editar", "Salvar",
// "Cancelar", "Excluir"); the keys keep working.
void CaptionsWithoutKeys(ui::RegistryWindow* window);

}  // namespace tessaly::students

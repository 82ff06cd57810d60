#pragma once

#include "ui/DeleteGuard.h"
#include "ui/LeaveCheck.h"

#include <QString>

#include <functional>

class QEvent;
class QFormLayout;
class QLineEdit;
class QTableView;
class QWidget;

namespace tessaly::payables {

// The characters of a masked box that the user typed (punctuation and blanks left out).
QString TypedCharacters(const QLineEdit* edit);

// A focus-out that the user made (Tab, Enter, a click in the window); see ui::LeftByUser.
using ui::LeftByUser;

// Moves the rows of a form into `columns` label/field column pairs (top to bottom, then the next pair), so
// a long detail form fits a 768-line screen. Tab goes as the form is then drawn: down each column, then
// through the choices below them (radio groups, check boxes), whatever order the boxes were made in.
void SpreadFormRows(QFormLayout* form, int columns);

// Every time the view's model is (re)loaded, its columns take the width of what they show, so names are
// not cut to a few letters while the last column stretches. Call it once the model is set.
void FitColumnsOnLoad(QTableView* view);

// Why a supplier cannot be deleted (payables name it), or empty.
QString SupplierDeleteRefusal(qint64 payables);
// Why an account cannot be deleted, given where it is used, or empty.
QString AccountDeleteRefusal(const QString& usedIn);

// The two steps of a delete guard (before the question, and inside the delete's transaction).
using ui::CheckDeletion;
using ui::MayDelete;

}  // namespace tessaly::payables

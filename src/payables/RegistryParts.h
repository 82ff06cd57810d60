#pragma once

#include <QString>

#include <functional>

class QEvent;
class QLineEdit;
class QWidget;

namespace tessaly::payables {

// The characters of a masked box that the user typed (punctuation and blanks left out).
QString TypedCharacters(const QLineEdit* edit);

// A focus-out that the user made (Tab, Enter, a click in the window), not one caused by a message box
// or a popup taking the focus while the box is still being typed in.
bool LeftByUser(const QEvent* event);

// Why a supplier cannot be deleted (payables name it), or empty.
QString SupplierDeleteRefusal(qint64 payables);
// Why an account cannot be deleted, given where it is used, or empty.
QString AccountDeleteRefusal(const QString& usedIn);

// Before the question: shows the reason `refusal` gives (or the server's error) and returns false; true
// when there is none.
bool MayDelete(QWidget* window, const std::function<QString()>& refusal);
// Inside the delete's transaction: a reason found now (a row written meanwhile) stops the delete.
void CheckDeletion(const QString& refusal);

}  // namespace tessaly::payables

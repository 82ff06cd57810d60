#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tessaly::ui {

// A registry's delete guard, in two steps.
// Before deleting: shows the reason `refusal` gives (or the server's error) and returns false; true
// when there is none.
bool MayDelete(QWidget* window, const std::function<QString()>& refusal);
// Inside the delete's transaction: a reason found now (a row written meanwhile) stops the delete.
void CheckDeletion(const QString& refusal);

}  // namespace tessaly::ui

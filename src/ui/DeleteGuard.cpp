/*
 * MayDelete shows a refusal reason or database error and returns whether the delete may go ahead.
 * Inside the transaction, CheckDeletion throws any reason found then, which stops the delete.
 */
#include "ui/DeleteGuard.h"

#include "db/Database.h"
#include "ui/Dialogs.h"

namespace tessaly::ui {

bool MayDelete(QWidget* window, const std::function<QString()>& refusal) {
    try {
        const QString reason = refusal();
        if (reason.isEmpty()) return true;
        Dialogs::warn(reason, Dialogs::attention(), window);
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, window);
    }
    return false;
}

void CheckDeletion(const QString& refusal) {
    if (!refusal.isEmpty()) throw db::DbError(refusal, {}, {});
}

}  // namespace tessaly::ui

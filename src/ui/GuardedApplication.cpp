/*
 * Wraps each event delivery in guarded(): an exception a handler throws is shown over the active
 * window, a database error by its own dialog, and the event counts as not handled.
 */
#include "ui/GuardedApplication.h"

#include "db/Database.h"
#include "ui/BaseWindow.h"
#include "ui/Dialogs.h"

#include <exception>

namespace tessaly::ui {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) { ApplyApplicationLook(); }

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    return guarded([&] { return QApplication::notify(receiver, event); });
}

// DbError is caught before std::exception, so it gets its own dialog; throw types not derived from
// std::exception pass through.
bool GuardedApplication::guarded(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, QApplication::activeWindow());
    } catch (const std::exception&) {
        // Its text is the library's, in English: the user is told what it means for him.
        Dialogs::error(QStringLiteral("Ocorreu um erro inesperado e esta operação não foi concluída. Tente novamente; "
                                      "se o erro continuar, informe o suporte."),
                       Dialogs::attention(), QApplication::activeWindow());
    }
    return false;
}

}  // namespace tessaly::ui

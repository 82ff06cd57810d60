#include "shell/ScreenSaverBlock.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace tessaly::shell {

void BlockScreenSaver() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusInterface saver("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                         bus);
    if (!saver.isValid()) return;
    // The inhibition lasts as long as this connection, that is, until the program ends.
    saver.call("Inhibit", QStringLiteral("Lumora - Tessaly"), QStringLiteral("Programa em uso"));
}

}  // namespace tessaly::shell

#include "communication/CloudConnection.h"

#include "core/Paths.h"

namespace tessaly::communication {

std::optional<db::ConnectionSettings> NamedConnectionSettings(const QString& section, QString* missing) {
    const QString p = section + QLatin1Char('/');
    db::ConnectionSettings s;
    s.host = Settings::text(p + QStringLiteral("host")).trimmed();
    s.database = Settings::text(p + QStringLiteral("database")).trimmed();
    s.user = Settings::text(p + QStringLiteral("user")).trimmed();
    s.password = Settings::text(p + QStringLiteral("password"));
    s.socket = Settings::text(p + QStringLiteral("socket")).trimmed();
    bool ok = false;
    s.port = Settings::value(p + QStringLiteral("port"), 3306).toInt(&ok);
    if (!ok || s.port < 1 || s.port > 65535) s.port = 3306;
    s.connectTimeoutSeconds = 5;
    s.readTimeoutSeconds = 30;
    // These databases sit across the internet: what goes there and back travels compressed.
    s.compress = true;
    if (s.host.isEmpty() || s.database.isEmpty() || s.user.isEmpty()) {
        if (missing)
            *missing = QStringLiteral("A conexão \"%1\" não está configurada: informe host, database e user na seção "
                                      "[%1] do tessaly.ini.")
                           .arg(section);
        return std::nullopt;
    }
    return s;
}

bool OpenNamedConnection(db::Database& db, const QString& section, QString* error, QString* details) {
    QString message;
    const auto settings = NamedConnectionSettings(section, &message);
    if (!settings) {
        if (error) *error = message;
        return false;
    }
    QString reason;
    if (!db.open(*settings, &reason, details)) {
        if (error)
            *error = QStringLiteral("Não foi possível conectar ao banco \"%1\" (%2).\r%3")
                         .arg(section, settings->host, reason);
        return false;
    }
    return true;
}

}  // namespace tessaly::communication

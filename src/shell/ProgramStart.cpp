#include "shell/ProgramStart.h"

#include "core/Paths.h"
#include "db/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstdio>

namespace tessaly::shell {

QString MissingConfigMessage() {
    return QStringLiteral("Está faltando o arquivo de configuração do sistema procure o responsável pelo sistema");
}

QString ConnectFailedMessage() { return QStringLiteral("Não foi possível conectar ao banco de dados."); }

void InstallConnectSteps(db::Database& db) {
    db.setAfterConnect([](db::Database& d) {
        const db::UpkeepReport report = db::RunSchemaUpkeep(d);
        // What the upkeep could not do is reported, never silently dropped.
        for (const QString& failure : report.failures)
            std::fprintf(stderr, "tessaly: upkeep: %s\n", qPrintable(failure));
        for (const QString& notice : report.notices)
            std::fprintf(stderr, "tessaly: upkeep: %s\n", qPrintable(notice));
        CacheCompanyLogo(d);
    });
}

StartOutcome ConnectAtStart(db::Database& db, QString* serverText) {
    if (!ConfigFileExists("sys.txt")) return StartOutcome::MissingConfig;
    QString error;
    bool ok = false;
    try {
        ok = db.open(db::ConnectionSettings::fromFiles(), &error);
    } catch (const db::DbError& e) {
        error = e.message();
        ok = false;
    }
    if (!ok) {
        if (serverText) *serverText = error;
        return StartOutcome::ConnectFailed;
    }
    return StartOutcome::Connected;
}

QString PhotoFolderFrom(const QString& parameter) {
    QString folder = parameter.trimmed();
    // A folder of another system ("C:\bkp\") or none at all: the work folder keeps the photos.
    if (folder.isEmpty() || folder.contains('\\') || folder.contains(':') || !QDir::isAbsolutePath(folder))
        folder = WorkFolder() + "/fotos";
    folder = QDir::cleanPath(folder);
    return folder + "/";
}

QString PhotoFolder(db::Database& db) {
    return PhotoFolderFrom(db.scalar("select fotos from cadparametos limit 1").toString());
}

QString PhotoFilePath(const QString& folder, const QString& fileName) {
    const QString name = fileName.trimmed();
    if (name.isEmpty()) return {};
    const QString base = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(base + "/" + name);
    if (!path.startsWith(base + "/")) return {};
    return path;
}

void CacheCompanyLogo(db::Database& db) {
    try {
        const auto row = db.first(
            "select cadempresa.logotipo, cadempresa.FotoEmpresa, cadparametos.fotos "
            "from cadempresa, cadparametos limit 1");
        if (!row) return;
        const QString folder = PhotoFolderFrom(row->value("fotos").toString());
        const QString path = PhotoFilePath(folder, row->value("logotipo").toString());
        if (path.isEmpty() || QFileInfo::exists(path)) return;
        const QByteArray blob = row->value("FotoEmpresa").toByteArray();
        if (blob.isEmpty()) return;
        QImage image;
        if (!image.loadFromData(blob)) return;
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The file keeps the name the company record gives it; the picture is written as a bitmap.
        image.save(path, "BMP");
    } catch (const db::DbError&) {
        // No company or parameters table yet: the next connect tries again.
    }
}

}  // namespace tessaly::shell

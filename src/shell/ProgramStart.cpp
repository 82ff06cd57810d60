#include "shell/ProgramStart.h"

#include "core/Paths.h"
#include "db/Schema.h"
#include "shell/UpkeepProgressWindow.h"

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QThread>

#include <cstdio>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace tessaly::shell {

QString MissingConfigMessage() {
    return QStringLiteral("Está faltando o arquivo de configuração do sistema procure o responsável pelo sistema");
}

QString ConnectFailedMessage() { return QStringLiteral("Não foi possível conectar ao banco de dados."); }

namespace {
QString& lastUpkeepNotice() {
    static QString text;
    return text;
}
QString& lastUpkeepDetails() {
    static QString text;
    return text;
}
// The start's user stopped its wait and chose to close the program.
bool& closeChosen() {
    static bool chosen = false;
    return chosen;
}

// Where this run of the program stands with the tables of a database (server, port or socket, name).
enum class Upkept {
    Not,         // no upkeep ran to its end yet: the next connect runs it, with the whole wait for held tables
    LeftTables,  // one ran but left program tables without transactions: the next connect tries them again
    Done,
};
std::mutex g_upkeptMutex;
QHash<QString, Upkept> g_upkept;

QString databaseKey(const db::ConnectionSettings& s) {
    return s.host + '\x1f' + QString::number(s.port) + '\x1f' + s.socket + '\x1f' + s.database;
}

Upkept upkeptThisRun(const db::ConnectionSettings& s) {
    const std::lock_guard<std::mutex> hold(g_upkeptMutex);
    return g_upkept.value(databaseKey(s), Upkept::Not);
}

void markUpkept(const db::ConnectionSettings& s, Upkept state) {
    const std::lock_guard<std::mutex> hold(g_upkeptMutex);
    g_upkept.insert(databaseKey(s), state);
}

// The upkeep of a connect, with its window where the program has windows (on a connection and a thread of
// its own, so that the window keeps moving); elsewhere on the connection itself.
db::UpkeepReport bringTablesUp(db::Database& d, int tableWaitSeconds, WaitStop* stop) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
        QThread::currentThread() == QCoreApplication::instance()->thread())
        return RunUpkeepWithWindow(d, tableWaitSeconds, stop);
    db::UpkeepOptions options;
    options.tableWaitSeconds = tableWaitSeconds;
    return db::RunSchemaUpkeep(d, db::ProgramSchema(), options);
}
}  // namespace

QString UpkeepLostConnectionMessage() {
    return QStringLiteral(
        "A conexão com o servidor caiu durante a atualização do banco de dados; nada se perdeu, e a atualização "
        "será concluída na próxima vez que o programa se conectar ao banco.");
}

QString UpkeepNotice(const db::UpkeepReport& report) {
    // The rest of the work, refusals and tables in use included, is met again by the next upkeep.
    if (report.connectionLost) return UpkeepLostConnectionMessage();
    QStringList parts;
    // The start's user stopped its wait: what that leaves, and that it is not left for good.
    if (report.waitStopped && report.withoutTransactions.size() == 1)
        parts << QStringLiteral(
                     "A espera pelas outras estações foi interrompida: a tabela %1 continua sem transações, e o "
                     "programa tentará convertê-la para InnoDB a cada nova conexão ao banco de dados.")
                     .arg(report.withoutTransactions.front());
    else if (report.waitStopped && !report.withoutTransactions.isEmpty())
        parts << QStringLiteral(
                     "A espera pelas outras estações foi interrompida: as tabelas %1 continuam sem transações, e o "
                     "programa tentará convertê-las para InnoDB a cada nova conexão ao banco de dados.")
                     .arg(report.withoutTransactions.join(QStringLiteral(", ")));
    if (report.postponed.size() == 1)
        parts << QStringLiteral(
                     "Outra estação estava usando a tabela %1; as alterações dela ficaram para a "
                     "próxima vez que o programa for aberto.")
                     .arg(report.postponed.front());
    else if (!report.postponed.isEmpty())
        parts << QStringLiteral(
                     "Outra estação estava usando as tabelas %1; as alterações delas ficaram para a "
                     "próxima vez que o programa for aberto.")
                     .arg(report.postponed.join(QStringLiteral(", ")));
    // Money is not written on a table left without transactions: said, with what to do.
    if (report.moneyWithoutTransactions.size() == 1)
        parts << QStringLiteral(
                     "A tabela %1 continua sem transações, e nenhum valor financeiro será gravado nela enquanto "
                     "isso: feche o programa nas outras estações de trabalho e abra-o novamente.")
                     .arg(report.moneyWithoutTransactions.front());
    else if (!report.moneyWithoutTransactions.isEmpty())
        parts << QStringLiteral(
                     "As tabelas %1 continuam sem transações, e nenhum valor financeiro será gravado nelas enquanto "
                     "isso: feche o programa nas outras estações de trabalho e abra-o novamente.")
                     .arg(report.moneyWithoutTransactions.join(QStringLiteral(", ")));
    // A right the account lacks: one sentence, the refused statements stay in the details for support.
    if (report.denied.size() == 1)
        parts << QStringLiteral(
                     "A conta com que o programa se conecta ao banco de dados não tem a permissão que as alterações "
                     "da tabela %1 pedem; elas ficaram para quando o administrador do banco der essa permissão.")
                     .arg(report.denied.front());
    else if (!report.denied.isEmpty())
        parts << QStringLiteral(
                     "A conta com que o programa se conecta ao banco de dados não tem a permissão que as alterações "
                     "das tabelas %1 pedem; elas ficaram para quando o administrador do banco der essa permissão.")
                     .arg(report.denied.join(QStringLiteral(", ")));
    // Each refusal in one sentence of its own, naming the table and what was being done to it with the
    // server's number; the statements and the server's words stay in the details for support.
    if (!report.failures.isEmpty()) {
        QStringList sentences;
        for (const QString& f : report.failures) {
            const QString sentence = report.sentences.value(f);
            sentences << (sentence.isEmpty() ? QStringLiteral("Uma alteração do banco de dados não foi feita.")
                                             : sentence);
        }
        sentences.removeDuplicates();
        parts << sentences.join('\n');
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString UpkeepNoticeDetails(const db::UpkeepReport& report) {
    if (report.connectionLost) return report.connectionLostWords;
    QStringList blocks;
    for (const QString& f : report.deniedChanges + report.failures) {
        const QString words = report.serverWords.value(f);
        if (!words.isEmpty())
            blocks << f + '\n' + words;
        else if (report.failures.contains(f))
            blocks << f;
    }
    return blocks.join(QStringLiteral("\n\n"));
}

QString LastUpkeepNotice() { return lastUpkeepNotice(); }

QString LastUpkeepDetails() { return lastUpkeepDetails(); }

void KeepFilesPrivate() {
    ::umask(S_IRWXG | S_IRWXO);
    // A work folder made by an older version or by hand under a wider mask holds the connection
    // files, the backups and the site logins: it is closed, with what it holds behind it.
    const QFileInfo work(WorkFolder());
    constexpr QFile::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (work.isDir() && work.ownerId() == ::getuid() && (work.permissions() & kOthers))
        QFile::setPermissions(work.absoluteFilePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void InstallConnectSteps(db::Database& db) {
    db.setAfterConnect([](db::Database& d) {
        // The server's clock first: the roll-forward of the upkeep already goes by it.
        db::FollowServerClock(d);
        const Upkept upkept = upkeptThisRun(d.settings());
        if (upkept == Upkept::Done) {
            // The login's connect and a reconnect after a dropped connection: the tables were brought up
            // at the start (what was left waits for the next start), and nobody's work is waited for.
            try {
                db::RollSchoolYearForward(d);
            } catch (const db::DbError& e) {
                std::fprintf(stderr, "tessaly: upkeep: roll-forward: %s\n",
                             qPrintable(db::ServerWords(e).isEmpty() ? e.message() : db::ServerWords(e)));
            }
            CacheCompanyLogo(d);
            return;
        }
        // A table the start could not convert is tried again at every later connect (the login's, a
        // reconnect) until it is: there the tries wait only briefly for a table another workstation holds.
        // Only the start's wait may be stopped: a later connect's is too short to want it.
        WaitStop stop = WaitStop::NotStopped;
        const db::UpkeepReport report =
            upkept == Upkept::Not ? bringTablesUp(d, db::kUpkeepWaitForOtherStartSeconds, &stop)
                                  : bringTablesUp(d, db::kUpkeepLockWaitSeconds, nullptr);
        if (stop == WaitStop::Close) closeChosen() = true;
        // Cut short by a dropped connection, the upkeep runs again at the next connect (the login's).
        if (report.connectionLost)
            std::fprintf(stderr, "tessaly: upkeep: the connection dropped: %s\n",
                         qPrintable(report.connectionLostWords));
        else
            markUpkept(d.settings(), report.withoutTransactions.isEmpty() ? Upkept::Done : Upkept::LeftTables);
        for (const QString& table : report.withoutTransactions)
            std::fprintf(stderr, "tessaly: upkeep: %s still has no transactions; the next connect tries again\n",
                         qPrintable(table));
        // What the upkeep could not do is reported, never silently dropped.
        for (const QString& table : report.postponed)
            std::fprintf(stderr, "tessaly: upkeep: %s was in use; its changes wait for the next start\n",
                         qPrintable(table));
        for (const QString& failure : report.deniedChanges + report.failures)
            std::fprintf(stderr, "tessaly: upkeep: %s %s\n", qPrintable(failure),
                         qPrintable(report.serverWords.value(failure)));
        // The start's report is the one the person starting the program reads.
        if (upkept == Upkept::Not) {
            lastUpkeepNotice() = UpkeepNotice(report);
            lastUpkeepDetails() = UpkeepNoticeDetails(report);
        }
        for (const QString& notice : report.notices) std::fprintf(stderr, "tessaly: upkeep: %s\n", qPrintable(notice));
        CacheCompanyLogo(d);
    });
}

StartOutcome ConnectAtStart(db::Database& db, QString* reason, QStringList* warnings, QString* details) {
    if (!ConfigFileExists("sys.txt")) return StartOutcome::MissingConfig;
    QList<db::SettingsProblem> problems;
    const db::ConnectionSettings settings = db::ConnectionSettings::fromFiles(db::ConnectionSettings{}, &problems);
    QStringList fatal;
    for (const db::SettingsProblem& p : problems) {
        if (p.fatal)
            fatal << p.message;
        else if (warnings)
            *warnings << p.message;
    }
    if (!fatal.isEmpty()) {
        if (reason) *reason = fatal.join(QStringLiteral("\n\n"));
        return StartOutcome::BadSettings;
    }
    QString error;
    QString words;
    bool ok = false;
    closeChosen() = false;
    try {
        ok = db.open(settings, &error, &words);
    } catch (const db::DbError& e) {
        error = db::UserText(e);
        words = db::ServerWords(e);
        ok = false;
    }
    if (!ok) {
        if (reason) *reason = error;
        if (details) *details = words;
        return StartOutcome::ConnectFailed;
    }
    if (closeChosen()) {
        db.close();
        return StartOutcome::ClosedByUser;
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

#include "shell/UtilitiesBackup.h"

#include "core/Paths.h"
#include "core/SystemErrors.h"
#include "shell/DumpRelay.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tessaly::shell {

namespace {

// A value of an option file: double-quoted, with the characters the client unescapes escaped.
QString optionValue(const QString& value) {
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (const QChar ch : value) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('"'))
            out += QLatin1Char('\\') + QString(ch);
        else if (ch == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (ch == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (ch == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else
            out += ch;
    }
    out += QLatin1Char('"');
    return out;
}

// What the user reads of the dump program's complaint: a failed connection by its number, as every
// connection says it, or the server's number alone. Its words (English), which relay the server's or
// the driver's, stay for support in `details`, never with the password.
QString dumpFailureText(const QString& said, const db::ConnectionSettings& c, QString* details) {
    static const QRegularExpression gotError(QStringLiteral("Got error: ([0-9]+)"));
    static const QRegularExpression trailing(QStringLiteral("\\(([0-9]+)\\)\\s*$"));
    QString code = gotError.match(said).captured(1);
    if (code.isEmpty()) code = trailing.match(said).captured(1);
    const db::DbError refused = db::DbError::fromServer(said, {}, code).withoutSecret(c.password);
    *details = db::ServerWords(refused);
    if (said.contains(QLatin1String("when trying to connect")) ||
        said.contains(QLatin1String("when selecting the database")))
        return db::ConnectFailureText(code, c);
    if (code.isEmpty())
        return QStringLiteral(
            "O programa de cópia do banco de dados informou um erro. Se o erro continuar, informe o "
            "suporte.");
    return db::NumberedSentence(
        QStringLiteral("O servidor do banco de dados recusou a cópia%1. Se o erro continuar, informe o suporte."),
        refused);
}

// The table a statement of the dump program reads or asks about ("... FROM `t`", "SHOW CREATE TABLE `t`",
// "show table status like 't'"); empty when it names none.
QString dumpStatementTable(const QString& statement) {
    static const QRegularExpression quoted(QStringLiteral("\\b(?:from|table)\\s+`((?:[^`]|``)+)`"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression liked(QStringLiteral("\\blike\\s+'((?:[^'\\\\]|\\\\.|'')+)'"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = quoted.match(statement); m.hasMatch())
        return m.captured(1).replace(QStringLiteral("``"), QStringLiteral("`"));
    if (const QRegularExpressionMatch m = liked.match(statement); m.hasMatch()) {
        static const QRegularExpression escaped(QStringLiteral("\\\\(.)"));
        return m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")).replace(escaped, QStringLiteral("\\1"));
    }
    return {};
}

QAtomicInt g_dumpWatches;

// The program's connection that watches the dump's session, known by its number (DumpRelay): the server shows
// an account its own sessions without any privilege. Once a statement of that session has waited for a table
// past the program's wait, the session is ended; it is ended too when the user stops the dump. No other
// session is ever looked at.
class DumpWatch {
public:
    explicit DumpWatch(const db::ConnectionSettings& c)
        : db_(QStringLiteral("tessaly_dump_watch_%1").arg(g_dumpWatches.fetchAndAddRelaxed(1))),
          waitMs_(qint64(c.lockWaitSeconds()) * 1000),
          waitSeconds_(c.lockWaitSeconds()) {}
    ~DumpWatch() { db_.close(); }
    DumpWatch(const DumpWatch&) = delete;
    DumpWatch& operator=(const DumpWatch&) = delete;

    bool open(const db::ConnectionSettings& c, QString* error, QString* details) { return db_.open(c, error, details); }
    // The server's own socket file, where the program reached it through the client's default one.
    QString serverSocket() {
        try {
            return db_.scalar(QStringLiteral("select @@socket")).toString();
        } catch (const db::DbError&) {
            return {};
        }
    }

    // Looks at the dump's session `session` (0: not greeted yet), a few times a second: what it is doing
    // into `state`; true once it has ended the session for a table held past the program's wait, whose
    // statement it puts into `statement`.
    bool ended(qint64 session, DumpState* state, QString* statement) {
        state->waitLimitSeconds = waitSeconds_;
        if (session == 0 || (looked_.isValid() && looked_.elapsed() < kLookMs)) return false;
        looked_.start();
        try {
            const QString waited = db_.isMariaDb() ? QStringLiteral("TIME_MS") : QStringLiteral("TIME * 1000");
            const auto row = db_.first(
                QStringLiteral("select STATE, INFO, cast(%1 as signed) as waited from information_schema.PROCESSLIST "
                               "where ID = :sessao")
                    .arg(waited),
                {{"sessao", session}});
            state->waiting =
                row && row->value(QStringLiteral("STATE")).toString().startsWith(QLatin1String("Waiting for"));
            if (!state->waiting) return false;
            const qint64 ms = row->value(QStringLiteral("waited")).toLongLong();
            *statement = row->value(QStringLiteral("INFO")).toString();
            state->table = dumpStatementTable(*statement);
            state->waitedSeconds = int(ms / 1000);
            if (ms < waitMs_) return false;
            end(session);
            return true;
        } catch (const db::DbError&) {
            // The watch's connection failed this time: the next look tries again.
            return false;
        }
    }

    // Ends the dump's session on the server, waiting or not; nothing when it is over already.
    void end(qint64 session) {
        if (session == 0) return;
        try {
            db_.exec(QStringLiteral("kill connection ") + QString::number(session));
        } catch (const db::DbError&) {
            // The session had ended (1094).
        }
    }

private:
    static constexpr int kLookMs = 250;
    db::Database db_;
    const qint64 waitMs_;
    const int waitSeconds_;
    QElapsedTimer looked_;
};

// True when the dump file ends with the line the dump program writes after the last table.
bool dumpCompleted(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const qint64 size = f.size();
    f.seek(qMax<qint64>(0, size - 512));
    return f.readAll().contains("-- Dump completed");
}

}  // namespace

bool MakePrivateFolder(const QString& path) {
    const QString target = QDir::cleanPath(QDir(path).absolutePath());
    constexpr QFile::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // The missing folders, from the top down, each created closed (never a moment of wider rights).
    QStringList missing;
    for (QString p = target; !QFileInfo::exists(p); p = QFileInfo(p).absolutePath()) {
        missing.prepend(p);
        if (QFileInfo(p).absolutePath() == p) break;
    }
    for (const QString& folder : missing)
        if (!QDir().mkdir(folder, kOwnerOnly)) return false;
    const QFileInfo info(target);
    return info.isDir() && QFile::setPermissions(target, kOwnerOnly);
}

QStringList NonTransactionalTables(db::Database& db) {
    QStringList tables;
    for (const db::Row& r : db.rows(QStringLiteral(
             "select t.TABLE_NAME from information_schema.TABLES t "
             "left join information_schema.ENGINES e on e.ENGINE = t.ENGINE "
             "where t.TABLE_SCHEMA = database() and t.TABLE_TYPE = 'BASE TABLE' "
             "and coalesce(e.TRANSACTIONS, 'NO') <> 'YES' order by t.TABLE_NAME")))
        tables << r.value(QStringLiteral("TABLE_NAME")).toString();
    return tables;
}

QString BackupFolderName(const QDateTime& moment) {
    return moment.toString(QStringLiteral("dd_MM_yyyy")) + QLatin1Char('_') + moment.toString(QStringLiteral("hhmmss"));
}

QString BackupFolderFor(const QDateTime& moment) { return WorkFolder() + QLatin1Char('/') + BackupFolderName(moment); }

QString BackupPhotoSubfolder() { return QStringLiteral("FotosDocumentos"); }

QString DumpProgram() {
    const QString configured = Settings::text(QStringLiteral("programas/mariadb_dump")).trimmed();
    if (!configured.isEmpty()) return configured;
    for (const QString& name : {QStringLiteral("mariadb-dump"), QStringLiteral("mysqldump")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty()) return found;
    }
    return {};
}

QString ClientOptionFile(const db::ConnectionSettings& c) {
    QString text = QStringLiteral("[client]\n");
    text += QStringLiteral("user=") + optionValue(c.user) + QLatin1Char('\n');
    text += QStringLiteral("password=") + optionValue(c.password) + QLatin1Char('\n');
    text += QStringLiteral("host=") + optionValue(c.host) + QLatin1Char('\n');
    text += QStringLiteral("port=") + QString::number(c.port) + QLatin1Char('\n');
    if (c.host == QLatin1String("localhost") && !c.socket.isEmpty())
        text += QStringLiteral("socket=") + optionValue(c.socket) + QLatin1Char('\n');
    return text;
}

DumpResult DumpDatabase(const db::ConnectionSettings& c, const QString& targetFile, const DumpIdle& idle) {
    DumpResult result;
    const QString program = DumpProgram();
    if (program.isEmpty()) {
        result.error = QStringLiteral(
            "O programa de cópia do banco de dados (mariadb-dump) não foi encontrado. "
            "Informe-o nas configurações (programas/mariadb_dump).");
        return result;
    }
    if (c.database.trimmed().isEmpty()) {
        result.error = QStringLiteral("O nome do banco de dados não está configurado.");
        return result;
    }

    // The credentials go through a file only this user can read, never through the command line. It
    // lives in the work folder, which is this user's alone (the system's temporary folder may be
    // shared, or named by a TMPDIR that does not exist, which would put it in "/").
    if (!MakePrivateFolder(WorkFolder())) {
        result.error = QStringLiteral("Não foi possível criar a pasta ") + QDir::toNativeSeparators(WorkFolder());
        return result;
    }
    // The watch first: without it the dump could wait for a held table as long as the server lets it.
    DumpWatch watch(c);
    QString watchError, watchDetails;
    if (!watch.open(c, &watchError, &watchDetails)) {
        result.error = watchError;
        result.details = watchDetails;
        return result;
    }
    // The dump reaches the server through the relay, which learns its session before it can send anything.
    QString upstream;
    if (c.host == QLatin1String("localhost")) upstream = c.socket.isEmpty() ? watch.serverSocket() : c.socket;
    if (c.host == QLatin1String("localhost") && upstream.isEmpty()) {
        result.error = QStringLiteral("O servidor do banco de dados não informou o arquivo de conexão local (socket).");
        return result;
    }
    DumpRelay relay;
    if (!relay.listen(WorkFolder(), upstream, c.host, c.port, &result.error)) return result;
    db::ConnectionSettings relayed = c;
    relayed.host = QStringLiteral("localhost");
    relayed.socket = relay.socketPath();

    QTemporaryFile options(QDir(WorkFolder()).filePath(QStringLiteral("tessaly-backup-XXXXXX.cnf")));
    if (!options.open()) {
        result.error = QStringLiteral("Não foi possível criar o arquivo temporário da cópia: ") +
                       FileErrorReason(options.fileTemplate(), FileUse::Write, options.error(), options.errorString()) +
                       QLatin1Char('.');
        return result;
    }
    options.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    options.write(ClientOptionFile(relayed).toUtf8());
    options.close();

    const QString partial = targetFile + QStringLiteral(".part");
    QFile::remove(partial);
    // The dump holds every student's data and the users' password hashes.
    if (!MakePrivateFolder(QFileInfo(targetFile).absolutePath())) {
        result.error = QStringLiteral("Não foi possível criar a pasta ") +
                       QDir::toNativeSeparators(QFileInfo(targetFile).absolutePath());
        return result;
    }

    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("--defaults-file=") + options.fileName(), QStringLiteral("--protocol=socket"),
                          QStringLiteral("--single-transaction"), QStringLiteral("--triggers"),
                          QStringLiteral("--hex-blob"), QStringLiteral("--default-character-set=utf8mb4"),
                          QStringLiteral("--result-file=") + partial, c.database});
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(15000)) {
        result.error = QStringLiteral("Não foi possível iniciar o programa de cópia (") + program +
                       QStringLiteral("): ") + ProcessErrorReason(process) + QLatin1Char('.');
        QFile::remove(partial);
        return result;
    }
    bool held = false, stopped = false;
    QString heldStatement;
    DumpState state;
    while (!process.waitForFinished(50)) {
        if (process.state() == QProcess::NotRunning) break;
        if (held || stopped) continue;
        held = watch.ended(relay.session(), &state, &heldStatement);
        if (!held && idle && idle(state)) {
            stopped = true;
            watch.end(relay.session());
        }
        if (held || stopped) {
            relay.cut();
            process.kill();
        }
    }
    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    const bool finished = !held && !stopped && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!finished || !dumpCompleted(partial)) {
        QFile::remove(partial);
        // Whatever ended the dump, its session does not stay behind on the server, waiting for a table.
        relay.cut();
        watch.end(relay.session());
        if (stopped) {
            result.stopped = true;
            result.error = QStringLiteral("A cópia do banco de dados foi interrompida, e nada dela foi gravado.");
        } else if (held) {
            const int seconds = c.lockWaitSeconds();
            const QString waited = seconds == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(seconds);
            result.error =
                (state.table.isEmpty()
                     ? QStringLiteral("Uma tabela do banco de dados está em uso em outra estação de trabalho")
                     : QStringLiteral("A tabela %1 está em uso em outra estação de trabalho").arg(state.table)) +
                QStringLiteral(
                    ", e a cópia não espera por ela mais que %1. Tente novamente quando a outra estação "
                    "terminar o que está fazendo.")
                    .arg(waited);
            result.details = heldStatement + (said.isEmpty() ? QString() : QStringLiteral("\n") + said);
        } else if (!said.isEmpty())
            result.error = dumpFailureText(said, c, &result.details);
        else if (process.exitStatus() != QProcess::NormalExit)
            result.error = QStringLiteral("O programa de cópia foi interrompido.");
        else if (process.exitCode() != 0)
            result.error = QStringLiteral("O programa de cópia terminou com o código %1.").arg(process.exitCode());
        else
            result.error = QStringLiteral("A cópia do banco de dados ficou incompleta.");
        return result;
    }
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(targetFile);
    if (!QFile::rename(partial, targetFile)) {
        QFile::remove(partial);
        result.error = QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(targetFile);
        return result;
    }
    result.ok = true;
    return result;
}

CopyResult CopyPhotoDocuments(const QString& photoFolder, const QString& target) {
    CopyResult result;
    const QDir source(photoFolder);
    if (photoFolder.trimmed().isEmpty() || !source.exists()) return result;
    MakePrivateFolder(target);
    const QFileInfoList files = source.entryInfoList(
        {QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        const QString destination = target + QLatin1Char('/') + file.fileName();
        if (QFileInfo::exists(destination)) QFile::remove(destination);
        // QFile::copy keeps the source's rights; the copy is the owner's alone.
        if (QFile::copy(file.absoluteFilePath(), destination) &&
            QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            ++result.copied;
        else
            result.failed << file.fileName();
    }
    return result;
}

}  // namespace tessaly::shell

#include "shell/UtilitiesUpdate.h"

#include "core/Paths.h"
#include "db/TypedSession.h"
#include "shell/Utilities.h"
#include "ui/Dialogs.h"
#include "ui/Helpers.h"
#include "ui/LongWork.h"

#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QUrl>

namespace tessaly::shell {

namespace {

const char* const kScriptUrlKey = "atualizacao/url_script";
const char* const kScriptSha256Key = "atualizacao/sha256_script";

QString restartAdvice() { return QStringLiteral("Preferivelmente saia do sistema e o acesse logo em seguida."); }

// One refused statement in a list the user reads: the program's own words, or the server's error
// number (its words go to the list's details, `words`, under `what`).
QString refusal(const QString& what, const db::DbError& e, QStringList* words) {
    if (const QString said = db::ServerWords(e); !said.isEmpty()) *words << what + QStringLiteral(": ") + said;
    if (!e.serverText()) return what + QStringLiteral(": ") + e.message();
    if (e.lockConflict() || e.connectionLost()) return what + QStringLiteral(": ") + db::UserText(e);
    return what + db::NumberedSentence(QStringLiteral(": o servidor recusou o comando%1"), e);
}

}  // namespace

EngineConversion ConvertTablesToInnoDB(db::Database& db, const std::function<void(int, int)>& progress) {
    EngineConversion result;
    // A big table's conversion keeps the server busy past the read timeout: it is waited for, not given up
    // while the server goes on with it.
    db::LongStatements longer(db);
    const QList<db::Row> tables =
        db.rows(QStringLiteral("select table_name as nome from information_schema.tables "
                               "where table_schema = database() and table_type = 'BASE TABLE' "
                               "and (engine is null or engine <> 'InnoDB') order by table_name"));
    int done = 0;
    for (const db::Row& row : tables) {
        const QString table = row.value(QStringLiteral("nome")).toString();
        try {
            db.exec(QStringLiteral("ALTER TABLE ") + db::Identifier(table) + QStringLiteral(" ENGINE = InnoDB"));
            ++result.converted;
        } catch (const db::DbError& e) {
            result.failed << refusal(table, e, &result.details);
        }
        if (progress) progress(++done, int(tables.size()));
    }
    return result;
}

QString UpdateScriptPath() { return WorkFolder() + QStringLiteral("/at2.txt"); }

QString UpdateScriptUrl() {
    const QString configured = Settings::text(QString::fromLatin1(kScriptUrlKey)).trimmed();
    if (!configured.isEmpty()) return configured;
    const QString server = DownloadServer();
    return server.isEmpty() ? QString() : server + QStringLiteral("/sistema/at2.txt");
}

ScriptRun RunScriptLines(db::Database& db, const QString& path, const std::function<bool()>& recordOpenTransaction) {
    ScriptRun run;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        run.outcome = ScriptRun::Outcome::Unreadable;
        return run;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    file.close();
    // The script's own session, beside the program's: what a line sets holds for its next lines, and
    // ends with the script. A session that ends before the script does (the connection lost, or never
    // made) takes what the earlier lines set with it: the lines after it are not run in another one.
    db::TypedSession session(db);
    bool ended = false;
    int skipped = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QString statement = lines.at(i).trimmed();
        // Blank and comment lines are no statements.
        if (statement.isEmpty() || statement.startsWith(QLatin1String("--")) || statement.startsWith(QLatin1Char('#')))
            continue;
        while (statement.endsWith(QLatin1Char(';'))) statement = statement.chopped(1).trimmed();
        if (statement.isEmpty()) continue;
        ++run.statements;
        if (ended) {
            if (!skipped++)
                run.errors << QStringLiteral(
                                  "linha %1 em diante: não executadas, pois a conexão do script com o "
                                  "banco de dados terminou")
                                  .arg(i + 1);
            ++run.failed;
            continue;
        }
        try {
            // As the script has it, under what its earlier lines set on its session.
            session.exec(statement);
        } catch (const db::DbError& e) {
            ++run.failed;
            run.errors << refusal(QStringLiteral("linha %1").arg(i + 1), e, &run.details);
            // Its session ended under this line (whatever ended it, a KILL CONNECTION_ID() of the line
            // itself included), or never opened: the lines after it are not sent.
            ended = session.ended() || !session.isOpen();
        }
    }
    // A transaction the script leaves open would go, undone, with its session: recorded or undone as asked.
    if (!ended) {
        try {
            if (session.inTransaction()) {
                const bool record = recordOpenTransaction && recordOpenTransaction();
                session.exec(record ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
                run.transactionUndone = !record;
            }
        } catch (const db::DbError& e) {
            // The COMMIT refused, or the session gone with the transaction: nothing of it was recorded.
            run.transactionUndone = true;
            run.errors << refusal(QStringLiteral("fim do script"), e, &run.details);
        }
    }
    return run;
}

ScriptRun RunUpdateScript(db::Database& db, QWidget* parent) {
    using ui::Dialogs;
    ScriptRun run;
    // Nothing runs: the reason is said.
    const auto refuse = [&run, parent](ScriptRun::Outcome outcome, const QString& text) {
        run.outcome = outcome;
        Dialogs::warn(text, Dialogs::attention(), parent);
        return run;
    };
    const QString url = UpdateScriptUrl();
    if (url.isEmpty())
        return refuse(ScriptRun::Outcome::NoAddress,
                      QStringLiteral("O endereço do script de atualização não está configurado (%1).")
                          .arg(QString::fromLatin1(kScriptUrlKey)));
    const QString scheme = QUrl(url).scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("file"))
        return refuse(ScriptRun::Outcome::InsecureAddress,
                      QStringLiteral("O script de atualização só pode ser baixado por HTTPS. Verifique o endereço "
                                     "configurado (%1).")
                          .arg(QString::fromLatin1(kScriptUrlKey)));
    const QString checksum = Settings::text(QString::fromLatin1(kScriptSha256Key)).trimmed();
    if (checksum.isEmpty())
        return refuse(ScriptRun::Outcome::NoChecksum,
                      QStringLiteral("O script de atualização não pode ser executado: falta a soma de verificação "
                                     "(SHA-256) dele nas configurações (%1).")
                          .arg(QString::fromLatin1(kScriptSha256Key)));

    // The download lands beside the kept copy and replaces it only once it is the expected file.
    const QString path = UpdateScriptPath();
    const QString download = path + QStringLiteral(".download");
    QFile::remove(download);
    if (!ui::DownloadFile(url, download) || !QFileInfo::exists(download)) {
        QFile::remove(download);
        return refuse(ScriptRun::Outcome::DownloadFailed, QStringLiteral("Problemas com a Internet!"));
    }
    if (!ui::FileMatchesSha256(download, checksum)) {
        QFile::remove(download);
        return refuse(ScriptRun::Outcome::ChecksumMismatch,
                      QStringLiteral("O script de atualização baixado não confere com a soma de verificação "
                                     "configurada. Nenhum comando foi executado."));
    }
    QString script = path;
    QFile::remove(path);
    if (!QFile::rename(download, path)) script = download;

    run = RunScriptLines(db, script, [parent] {
        return Dialogs::ask(QStringLiteral("O script de atualização terminou com uma transação aberta, com alterações "
                                           "ainda não gravadas.\rDeseja gravá-la (COMMIT)? Respondendo Não, ela será "
                                           "desfeita (ROLLBACK)."),
                            Dialogs::question(), parent);
    });
    if (script == download) QFile::remove(download);
    if (run.outcome == ScriptRun::Outcome::Unreadable) {
        Dialogs::error(QStringLiteral("Não foi possível ler o script de atualização."), Dialogs::attention(), parent);
        return run;
    }
    if (run.failed == 0 && !run.transactionUndone) {
        Dialogs::warn(QStringLiteral("Banco atualizado com sucesso!!!\r") + restartAdvice(), Dialogs::attention(),
                      parent);
        return run;
    }
    if (run.failed == 0) {
        QString text = QStringLiteral(
            "O script terminou com uma transação aberta, que foi desfeita (ROLLBACK): as alterações feitas nela "
            "não foram gravadas.");
        if (!run.errors.isEmpty()) text += QLatin1Char('\r') + run.errors.join(QLatin1Char('\r'));
        Dialogs::warn(text, Dialogs::attention(), parent, run.details.join(QLatin1Char('\n')));
        return run;
    }
    QString text = QStringLiteral(
                       "A atualização do banco de dados terminou com falhas: %1 de %2 comando(s) do script "
                       "não puderam ser executados.\r")
                       .arg(run.failed)
                       .arg(run.statements);
    text += run.errors.mid(0, 5).join(QLatin1Char('\r'));
    if (run.errors.size() > 5) text += QStringLiteral("\r...");
    if (run.transactionUndone)
        text += QStringLiteral("\rA transação que o script deixou aberta foi desfeita (ROLLBACK).");
    text += QStringLiteral("\r\r") + restartAdvice();
    Dialogs::warn(text, Dialogs::attention(), parent, run.details.join(QLatin1Char('\n')));
    return run;
}

void AtualizaBancodeDados1Click(QWidget* owner) {
    using ui::Dialogs;
    // The progress box lets every pending event run as it advances, and Esc takes the box away: the
    // window under it takes nothing until the update is over.
    ui::LongWork work(owner);
    if (!work.started()) return;
    if (!Dialogs::ask(QStringLiteral("Deseja atualizar o banco de dados?"), Dialogs::attention(), owner)) return;
    db::Database& db = db::Database::main();
    EngineConversion conversion;
    {
        QProgressDialog progress(QStringLiteral("Convertendo as tabelas para InnoDB..."), QString(), 0, 0, owner);
        progress.setWindowTitle(QStringLiteral("Atualiza Banco de Dados"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        try {
            conversion = ConvertTablesToInnoDB(db, [&progress](int done, int total) {
                progress.setMaximum(total);
                progress.setValue(done);
            });
        } catch (const db::DbError& e) {
            progress.close();
            Dialogs::dbError(e, owner);
            return;
        }
    }
    if (!conversion.failed.isEmpty())
        Dialogs::warn(
            QStringLiteral("Não foi possível converter %1 tabela(s) para InnoDB:\r").arg(conversion.failed.size()) +
                conversion.failed.join(QLatin1Char('\r')),
            Dialogs::attention(), owner, conversion.details.join(QLatin1Char('\n')));
    RunUpdateScript(db, owner);
}

}  // namespace tessaly::shell

#include "shell/UtilitiesUpdate.h"

#include "core/BusyEvents.h"
#include "core/Paths.h"
#include "db/StatementKind.h"
#include "db/TypedSession.h"
#include "shell/Utilities.h"
#include "ui/Dialogs.h"
#include "ui/Helpers.h"
#include "ui/LongWork.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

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

namespace {

// "linha 3", "linhas 3 e 4", "linhas 3 a 7" (each line of a script is one statement; `lines` ascending).
QString LinesText(const QList<int>& lines) {
    if (lines.size() == 1) return QStringLiteral("linha %1").arg(lines.front());
    if (lines.size() == 2) return QStringLiteral("linhas %1 e %2").arg(lines.front()).arg(lines.back());
    return QStringLiteral("linhas %1 a %2").arg(lines.front()).arg(lines.back());
}

// What the report says of a line refused on a row or a table another workstation holds, once the script's
// session has waited as long as it may.
QString HeldByAnotherText(const QString& what, const db::DbError& e, const db::ConnectionSettings& settings,
                          QStringList* words) {
    if (const QString said = db::ServerWords(e); !said.isEmpty()) *words << what + QStringLiteral(": ") + said;
    const int minutes = std::max(1, db::TypedSession::LockWaitSeconds(settings) / 60);
    return what + QStringLiteral(": outra estação de trabalho está usando a tabela ou os registros deste comando (um "
                                 "relatório, uma transação ainda aberta, um backup), e ele não pôde esperar mais por "
                                 "eles (esta sessão espera até %1 minuto(s)); nada dele foi feito")
                      .arg(minutes);
}

}  // namespace

namespace {

// One statement of a script: the line it is on (from 1) and its text, without the ";" at its end.
struct ScriptLine {
    int line;
    QString statement;
};

// The statements of a script's lines: blank and comment lines are no statements.
QList<ScriptLine> ScriptStatements(const QStringList& lines) {
    QList<ScriptLine> statements;
    for (int i = 0; i < lines.size(); ++i) {
        QString statement = lines.at(i).trimmed();
        if (statement.isEmpty() || statement.startsWith(QLatin1String("--")) || statement.startsWith(QLatin1Char('#')))
            continue;
        while (statement.endsWith(QLatin1Char(';'))) statement = statement.chopped(1).trimmed();
        if (statement.isEmpty()) continue;
        statements.append({i + 1, statement});
    }
    return statements;
}

std::optional<QStringList> ReadScriptLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// A statement as a list names it: on one line, cut where long.
QString Shortened(const QString& statement) {
    QString line = statement.simplified();
    if (line.size() > 100) line = line.left(97) + QStringLiteral("...");
    return line;
}

}  // namespace

QStringList LinesThatRecordTheScriptsTransaction(const QString& path) {
    const std::optional<QStringList> lines = ReadScriptLines(path);
    if (!lines) return {};
    QStringList found;
    // Read as the server will run it: a transaction is open after BEGIN until its COMMIT or ROLLBACK, and
    // with autocommit off from the first statement after the last end.
    bool open = false, autocommitOff = false;
    for (const ScriptLine& l : ScriptStatements(*lines)) {
        const db::StatementKind kind = db::KindOfStatement(l.statement);
        switch (kind) {
            case db::StatementKind::Commit:
            case db::StatementKind::Rollback:
                open = false;
                break;
            case db::StatementKind::AutocommitOn:
                // The script's own way to record what it did with autocommit off (with it on already, a BEGIN's
                // transaction goes on).
                if (autocommitOff) open = false;
                autocommitOff = false;
                break;
            case db::StatementKind::AutocommitOff:
                autocommitOff = true;
                break;
            case db::StatementKind::Begin:
            case db::StatementKind::RecordsFirst:
                if (open) found << QStringLiteral("linha %1: %2").arg(l.line).arg(Shortened(l.statement));
                open = kind == db::StatementKind::Begin;
                break;
            case db::StatementKind::Other:
            case db::StatementKind::Unseen:
                open = open || autocommitOff;
                break;
        }
    }
    return found;
}

void ScriptStop::request(db::Database& other) {
    requested_ = true;
    const std::lock_guard<std::mutex> hold(mutex_);
    if (session_) session_->stop(other);
}

void ScriptStop::attach(db::TypedSession* session) {
    const std::lock_guard<std::mutex> hold(mutex_);
    session_ = session;
    if (session_ && requested_) session_->holdStatements();
}

ScriptRun RunScriptLines(db::Database& db, const QString& path, const std::function<bool()>& recordOpenTransaction,
                         const std::function<void(int line, int lines)>& progress, ScriptStop* stop) {
    using End = db::TypedSession::TransactionEnd;
    ScriptRun run;
    const std::optional<QStringList> read = ReadScriptLines(path);
    if (!read) {
        run.outcome = ScriptRun::Outcome::Unreadable;
        return run;
    }
    const QStringList& lines = *read;
    int lastLine = int(lines.size());  // the blank lines at the end are no lines of the script
    while (lastLine > 0 && lines.at(lastLine - 1).trimmed().isEmpty()) --lastLine;
    // The script's own session, beside the program's: what a line sets holds for its next lines, and
    // ends with the script. A session that ends before the script does (the connection lost, or never
    // made) takes what the earlier lines set with it: the lines after it are not run in another one.
    db::TypedSession session(db);
    // A stop asked from elsewhere reaches this session while it runs the lines.
    struct Attached {
        ScriptStop* stop;
        Attached(ScriptStop* s, db::TypedSession* session) : stop(s) {
            if (stop) stop->attach(session);
        }
        ~Attached() {
            if (stop) stop->attach(nullptr);
        }
    } attached(stop, &session);
    const auto stopAsked = [stop] { return stop && stop->requested(); };
    // Why the lines after a stop are not run (empty: the script goes on).
    QString stopped;
    int skipped = 0;
    // The lines run inside the transaction open now, as the server said after each: they go as it goes.
    QList<int> inTransaction;
    const auto went = [&run, &inTransaction](const QString& how) {
        if (inTransaction.isEmpty()) return;
        run.errors << LinesText(inTransaction) + QStringLiteral(": ") + how;
        inTransaction.clear();
    };
    const auto undone = [&went](const QString& how) { went(QStringLiteral("desfeitas, ") + how); };
    // What the server did to the script's transaction at `line`, when it recorded it or may have: said, and
    // the script stops there, since the lines after it would run outside it.
    const auto recordedAt = [&](End end, const QString& line) {
        if (end == End::Recorded) {
            went(QStringLiteral("gravadas, pois o servidor gravou a transação em que estavam antes de executar a %1")
                     .arg(line));
            stopped = QStringLiteral("pois a transação do script terminou na %1, gravada pelo servidor, e elas "
                                     "ficariam fora dela")
                          .arg(line);
        } else {
            went(QStringLiteral("podem ter sido gravadas ou não: confira o que foi gravado antes de repeti-las"));
            stopped = QStringLiteral("pois a transação do script terminou na %1").arg(line);
        }
    };
    for (const ScriptLine& l : ScriptStatements(lines)) {
        ++run.statements;
        if (!stopped.isEmpty()) {
            if (!skipped++) run.errors << QStringLiteral("linha %1 em diante: não executadas, ").arg(l.line) + stopped;
            ++run.failed;
            continue;
        }
        const QString line = QStringLiteral("linha %1").arg(l.line);
        if (stopAsked()) {
            stopped = QStringLiteral("pois o script foi interrompido antes dela");
            run.errors << QStringLiteral("%1 em diante: não executadas, ").arg(line) + stopped;
            ++skipped;
            ++run.failed;
            continue;
        }
        if (progress) progress(l.line, lastLine);
        try {
            // As the script has it, under what its earlier lines set on its session.
            session.exec(l.statement);
            const End end = session.transactionEnd();
            if (end == End::Recorded || end == End::Unknown) {
                if (end == End::Unknown)
                    run.errors << line + QStringLiteral(": ") + db::TypedSession::EndedUnseenText(nullptr);
                recordedAt(end, line);
            } else if (session.transactionOpen()) {
                inTransaction << l.line;
            } else {
                inTransaction.clear();
            }
        } catch (const db::DbError& e) {
            ++run.failed;
            const End end = session.transactionEnd();
            // Stopped: what the script itself still sends to end its transaction goes.
            if (stopAsked()) session.allowStatements();
            // The line as the report tells it: ended on the server as he asked, or the server's refusal.
            const auto refusedLine = [&]() {
                if (!stopAsked() || e.nativeCode().trimmed() != QLatin1String("1317"))
                    return refusal(line, e, &run.details);
                run.details << line + QStringLiteral(": ") + db::ServerWords(e);
                return line + QStringLiteral(": interrompida no servidor, como pedido (erro 1317)");
            };
            if (session.ended() || !session.isOpen()) {
                // Its session ended under this line (whatever ended it, a KILL CONNECTION_ID() of the line
                // itself included), or never opened: the lines after it are not sent.
                run.errors << refusal(line, e, &run.details);
                if (end == End::Unknown)
                    went(QStringLiteral("podem ter sido gravadas ou não, pois a sessão terminou antes que a resposta "
                                        "da %1 chegasse: confira o que foi gravado antes de repeti-las")
                             .arg(line));
                else
                    undone(QStringLiteral("com a transação que estava aberta quando a sessão terminou"));
                stopped = QStringLiteral("pois a conexão do script com o banco de dados terminou");
            } else if (end == End::Recorded || end == End::Unknown) {
                // The server recorded the script's transaction before the line, or may have, and refused the line.
                run.errors << refusal(line, e, &run.details);
                recordedAt(end, line);
            } else if (end == End::Undone) {
                // The refusal ended the script's transaction: what follows would run outside it.
                run.errors << refusal(line, e, &run.details);
                undone(QStringLiteral("pois o servidor desfez a transação em que estavam"));
                stopped = QStringLiteral("pois a transação do script foi desfeita na %1").arg(line);
            } else if (!inTransaction.isEmpty()) {
                // A line of the script's transaction failed: the transaction is undone whole rather than
                // recorded without it.
                run.errors << (e.lockConflict() ? HeldByAnotherText(line, e, db.settings(), &run.details)
                                                : refusedLine());
                try {
                    session.exec(QStringLiteral("ROLLBACK"));
                    undone(QStringLiteral("pois a %1 falhou dentro da transação em que estavam (ROLLBACK)").arg(line));
                } catch (const db::DbError& end) {
                    run.errors << refusal(QStringLiteral("ROLLBACK"), end, &run.details);
                    undone(QStringLiteral("com a transação, que o servidor desfaz ao terminar a sessão"));
                    session.close();
                }
                stopped = QStringLiteral("pois o script parou na %1").arg(line);
            } else if (e.lockConflict()) {
                // A table another workstation uses: the lines after it may need what this one does.
                run.errors << HeldByAnotherText(line, e, db.settings(), &run.details);
                stopped = QStringLiteral("pois o script parou na %1").arg(line);
            } else {
                run.errors << refusedLine();
            }
            if (stopAsked() && stopped.isEmpty())
                stopped = QStringLiteral("pois o script foi interrompido na %1").arg(line);
        }
    }
    // A transaction the script leaves open would go, undone, with its session: recorded or undone as asked.
    // The server said with its last answer whether one is open; nothing is asked of it again, so a connection
    // lost after that answer changes nothing of what is said. A script that stopped leaves none of its lines
    // in one (at most the transaction a BEGIN that stopped it opened, empty): it goes with the session.
    if (stopped.isEmpty() && session.isOpen() && session.transactionOpen()) {
        const bool record = recordOpenTransaction && recordOpenTransaction();
        try {
            session.exec(record ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
            run.transactionUndone = !record;
        } catch (const db::DbError& e) {
            // The COMMIT refused, or the session gone with the transaction: nothing of it was recorded; or the
            // COMMIT's answer never came, and it may have been.
            if (session.transactionEnd() == End::Unknown)
                run.transactionUnknown = true;
            else
                run.transactionUndone = true;
            run.errors << refusal(QStringLiteral("fim do script"), e, &run.details);
        }
    }
    return run;
}

namespace {

// What the script's thread tells the interface thread, and the question it has it ask.
struct ScriptCourier {
    std::mutex mutex;
    std::condition_variable changed;
    int line = 0, lines = 0;
    QElapsedTimer lineStarted;
    bool finished = false;
    bool asking = false, answered = false, answer = false;
};

// RunScriptLines on a thread of its own: a line may keep the server busy, or wait for a table another
// workstation uses, for as long as the script's session allows, and meanwhile this thread keeps a progress
// box painted with the line and how long it has waited, dropping the user's input but the box's stop (its
// button, Esc), which stops the script. The question at the end is asked here, through the one dialog road.
ScriptRun RunScriptWithProgress(db::Database& db, const QString& path, const std::function<bool()>& recordOpen,
                                QWidget* parent) {
    ScriptCourier courier;
    ScriptStop stop;
    ScriptRun run;
    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            run = RunScriptLines(
                db, path,
                [&courier] {
                    std::unique_lock<std::mutex> hold(courier.mutex);
                    courier.asking = true;
                    courier.changed.wait(hold, [&courier] { return courier.answered; });
                    return courier.answer;
                },
                [&courier](int line, int lines) {
                    const std::lock_guard<std::mutex> hold(courier.mutex);
                    courier.line = line;
                    courier.lines = lines;
                    courier.lineStarted.start();
                },
                &stop);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> hold(courier.mutex);
        courier.finished = true;
        courier.changed.notify_all();
    }));
    QProgressDialog box(QStringLiteral("Executando o script de atualização..."), QString(), 0, 0, parent);
    box.setWindowTitle(QStringLiteral("Atualiza Banco de Dados"));
    box.setWindowModality(Qt::WindowModal);
    box.setMinimumDuration(500);
    box.setAutoClose(false);
    box.setAutoReset(false);
    auto* stopButton = new QPushButton(QStringLiteral("Interromper [Esc]"));
    stopButton->setObjectName(QStringLiteral("btnInterromper"));
    box.setCancelButton(stopButton);
    bool stopAsked = false;
    QObject::connect(&box, &QProgressDialog::canceled, [&stopAsked] { stopAsked = true; });
    // Of what the user does meanwhile, only the box's stop reaches it.
    const auto takes = [&box, stopButton, &stopAsked](QObject* receiver, QEvent* event) {
        const auto* widget = qobject_cast<QWidget*>(receiver);
        if (!(widget ? widget->window() == &box : receiver == box.windowHandle())) return false;
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
            event->type() == QEvent::ShortcutOverride) {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                stopAsked = true;
            return false;
        }
        return IsUserInput(event->type()) && (receiver == box.windowHandle() || receiver == stopButton);
    };
    QElapsedTimer stopSent;
    worker->start();
    for (;;) {
        // Asked again while the line has not ended.
        if (stopAsked && (!stopSent.isValid() || stopSent.elapsed() >= 500)) {
            stop.request(db);
            stopSent.start();
        }
        int line = 0, lines = 0;
        qint64 waited = 0;
        {
            std::unique_lock<std::mutex> hold(courier.mutex);
            if (courier.asking && !courier.answered) {
                hold.unlock();
                box.hide();
                const bool answer = recordOpen && recordOpen();
                hold.lock();
                courier.answer = answer;
                courier.answered = true;
                courier.changed.notify_all();
            }
            if (courier.finished) break;
            courier.changed.wait_for(hold, std::chrono::milliseconds(20));
            line = courier.line;
            lines = courier.lines;
            waited = courier.lineStarted.isValid() ? courier.lineStarted.elapsed() / 1000 : 0;
        }
        if (lines > 0) {
            box.setMaximum(lines);
            box.setValue(std::max(0, line - 1));
            box.setLabelText(waited >= 2 ? QStringLiteral("Executando o script de atualização: linha %1 de %2 (há %3 s)")
                                               .arg(line)
                                               .arg(lines)
                                               .arg(waited)
                                         : QStringLiteral("Executando o script de atualização: linha %1 de %2")
                                               .arg(line)
                                               .arg(lines));
        }
        RunEventsDroppingInput(takes);
    }
    worker->wait();
    if (failure) std::rethrow_exception(failure);
    return run;
}

}  // namespace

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

    // A script whose transaction the server would record in its middle: he reads which lines before the
    // first one runs, and chooses.
    if (const QStringList recording = LinesThatRecordTheScriptsTransaction(script); !recording.isEmpty()) {
        const QString question =
            QStringLiteral("O script de atualização abre uma transação e, dentro dela, tem comando(s) que fazem o "
                           "servidor gravá-la antes de executá-los, mesmo que falhem:\r") +
            recording.join(QLatin1Char('\r')) +
            QStringLiteral("\rAo chegar a um deles, o que o script fez antes na transação fica gravado, e o script "
                           "para ali: as linhas seguintes não são executadas, pois ficariam fora da transação.\r"
                           "Deseja executar o script assim mesmo?");
        if (!Dialogs::ask(question, Dialogs::question(), parent, false)) {
            if (script == download) QFile::remove(download);
            run.outcome = ScriptRun::Outcome::Declined;
            return run;
        }
    }
    run = RunScriptWithProgress(db, script, [parent] {
        return Dialogs::ask(QStringLiteral("O script de atualização terminou com uma transação aberta, com alterações "
                                           "ainda não gravadas.\rDeseja gravá-la (COMMIT)? Respondendo Não, ela será "
                                           "desfeita (ROLLBACK)."),
                            Dialogs::question(), parent);
    }, parent);
    if (script == download) QFile::remove(download);
    if (run.outcome == ScriptRun::Outcome::Unreadable) {
        Dialogs::error(QStringLiteral("Não foi possível ler o script de atualização."), Dialogs::attention(), parent);
        return run;
    }
    const QString notes = run.errors.isEmpty() ? QString() : QLatin1Char('\r') + run.errors.join(QLatin1Char('\r'));
    if (run.failed == 0 && !run.transactionUndone && !run.transactionUnknown) {
        // Every line ran; what the server recorded on its own road is said beside it.
        Dialogs::warn(QStringLiteral("Banco atualizado com sucesso!!!") + notes + QLatin1Char('\r') + restartAdvice(),
                      Dialogs::attention(), parent, run.details.join(QLatin1Char('\n')));
        return run;
    }
    const QString leftOpen =
        run.transactionUnknown
            ? QStringLiteral("O script terminou com uma transação aberta, e a resposta ao COMMIT que a gravaria não "
                             "chegou: ela pode ter sido gravada, ou não. Confira o que foi gravado antes de executar o "
                             "script de novo.")
            : QStringLiteral("O script terminou com uma transação aberta, que foi desfeita (ROLLBACK): as alterações "
                             "feitas nela não foram gravadas.");
    if (run.failed == 0) {
        Dialogs::warn(leftOpen + notes, Dialogs::attention(), parent, run.details.join(QLatin1Char('\n')));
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
    if (run.transactionUnknown)
        text += QStringLiteral("\rA transação que o script deixou aberta pode ter sido gravada, ou não: confira o que "
                               "foi gravado antes de repetir.");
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

#pragma once

#include "db/Database.h"
#include "db/TypedSession.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>

class QWidget;

namespace tessaly::shell {

// "Atualiza Banco de Dados": every table of the school database that is not InnoDB yet is converted
// to InnoDB (transactions and the guarded updates of the program depend on it), then the update
// script is downloaded and run.

struct EngineConversion {
    int converted = 0;
    QStringList failed;   // "table: o servidor recusou o comando (erro N)", or the program's own text
    QStringList details;  // "table: Erro N: the server's words", for support
};
// Converts the base tables of the connected database whose engine is not InnoDB, one statement per
// table, under the long read timeout (a big table takes long); a table that cannot be converted is listed
// and the next one is tried.
EngineConversion ConvertTablesToInnoDB(db::Database& db, const std::function<void(int done, int total)>& progress = {});

struct ScriptRun {
    enum class Outcome {
        Ran,               // every statement was tried; see failed
        NoAddress,         // "atualizacao/url_script" (or the download server) is not configured
        InsecureAddress,   // the address is neither https nor a local file
        NoChecksum,        // "atualizacao/sha256_script" is empty
        DownloadFailed,    // "Problemas com a Internet!"
        ChecksumMismatch,  // the downloaded file is not the expected one: nothing ran
        Unreadable,        // the verified file could not be read
        Declined,          // the script opens a transaction the server would record in its middle: he chose not to run it
    };
    Outcome outcome = Outcome::Ran;
    int statements = 0;  // statements tried (blank and comment lines are not statements)
    int failed = 0;
    QStringList errors;   // "linha N: o servidor recusou o comando (erro N)", or the program's own text
    QStringList details;  // "linha N: Erro N: the server's words", for support
    // The script ended with a transaction open, and it was undone (as asked, or by a COMMIT that failed).
    bool transactionUndone = false;
    // The script ended with a transaction open, and the answer to the COMMIT that was to record it never came:
    // it may have been recorded.
    bool transactionUnknown = false;
};

// Where the script is kept after use: work folder + "/at2.txt".
QString UpdateScriptPath();
// The address of the script: the setting "atualizacao/url_script", by default the download server +
// "/sistema/at2.txt".
QString UpdateScriptUrl();

// The stop of a script RunScriptLines runs on another thread, asked from the thread that shows its
// progress: the line the server runs is ended there (db::TypedSession::stop, on `other`, a connection of the
// asking thread), no line after it is sent, and the script stops there.
class ScriptStop {
public:
    // Asked again while the line has not ended: a stop that came between two lines ends none.
    void request(db::Database& other);
    bool requested() const { return requested_; }
    // RunScriptLines tells it the session that runs the lines, while it runs them.
    void attach(db::TypedSession* session);

private:
    std::mutex mutex_;
    db::TypedSession* session_ = nullptr;
    std::atomic<bool> requested_{false};
};

// Runs a script file: one statement per line, first to last, each on its own, in a session of the
// script's own beside the program's connection `db` (db::TypedSession, under the long read timeout, and
// waiting as long for a table or a row another workstation holds): what a line sets holds for the lines
// after it and never reaches the program's statements. A failing line is counted and the next one runs,
// except where the lines after it would no longer run as the script means them; then the script stops
// there, and the lines after it are counted as failed, not run, and named:
// - the session itself ends under a line (its connection lost or ended by the server, a KILL
//   CONNECTION_ID() included, or never made);
// - the line's refusal ended the transaction the script had open (a deadlock, any other), as the server
//   says: the lines after it would run outside it;
// - the server recorded the script's open transaction before it ran the line (data definition, LOCK TABLES,
//   a BEGIN inside it: db::StatementKind), whether the line then ran or was refused: the lines after it
//   would run outside it;
// - a line fails inside the script's open transaction: the transaction is undone (ROLLBACK) rather than
//   recorded without that line;
// - another workstation uses the table or the rows of the line past the session's wait: said so;
// - he stopped the script (`stop`): the line the server ran is ended there.
// Each time the lines of the transaction that went are named as the server left them: undone, recorded,
// or, where the answer that would tell never came, as lines that may have been recorded. A script that
// ends with a transaction open asks `recordOpenTransaction` whether to record it (COMMIT); otherwise it is
// undone (ROLLBACK), and said. `progress` hears each statement's line before it runs, with the file's lines.
ScriptRun RunScriptLines(db::Database& db, const QString& path,
                         const std::function<bool()>& recordOpenTransaction = {},
                         const std::function<void(int line, int lines)>& progress = {}, ScriptStop* stop = nullptr);

// The lines of the script file at `path` before which the server would record a transaction the script
// has open (a statement of data definition, LOCK TABLES, a BEGIN inside it, ...: db::StatementKind), each as
// "linha N: statement" (cut where long); empty when there are none, or when the file cannot be read.
QStringList LinesThatRecordTheScriptsTransaction(const QString& path);

// Downloads the script (over https, or from a local file) beside UpdateScriptPath(), checks it
// against the SHA-256 of "atualizacao/sha256_script" and only then keeps it and runs it, on a thread of
// its own, while a progress box shows the line running and how long it has waited; its "Interromper [Esc]"
// (the button, or Esc) stops the script (ScriptStop), and the rest of the user's input is dropped meanwhile. A script with lines before which the server would record its transaction is said so
// before its first line (LinesThatRecordTheScriptsTransaction), and runs only when he answers Sim. Shows
// the outcome: "Banco atualizado com sucesso!!!..." only when every statement ran.
ScriptRun RunUpdateScript(db::Database& db, QWidget* parent = nullptr);

// The menu item: asks, converts the tables, runs the update script.
void AtualizaBancodeDados1Click(QWidget* owner);

}  // namespace tessaly::shell

// The upkeep's run: its look at the database, the lock of one upkeep at a time, the walk over the tables
// and what it reports. What it changes in one table: SchemaBringUp.cpp and SchemaRowSteps.cpp.
#include "db/Schema.h"

#include "db/SchemaNames.h"
#include "db/SchemaUpkeep.h"
#include "db/Seed.h"
#include "db/TablesWithoutTransactions.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <utility>

namespace tessaly::db {

using detail::lower;
using detail::quoteName;

namespace {

// The account may not do what the statement asks: on the database (1044), the table (1142), a column
// (1143), or an operation (1227).
bool isDenied(const DbError& e) {
    const QString code = e.nativeCode().trimmed();
    return code == QLatin1String("1044") || code == QLatin1String("1142") || code == QLatin1String("1143") ||
           code == QLatin1String("1227");
}

// A failure as the report lists it: what was being done, then the program's own text or, for the
// server's words, only their number (the list reaches the person starting the program).
QString failureLine(const QString& what, const DbError& e) {
    if (!e.serverText()) return what + QStringLiteral(": ") + e.message();
    if (e.nativeCode().trimmed().isEmpty()) return what + QStringLiteral(" (recusado pelo servidor)");
    return NumberedSentence(what + QStringLiteral("%1"), e);
}

QString presentIndexKind(const QString& indexType) {
    const QString type = indexType.trimmed().toUpper();
    return type == QLatin1String("FULLTEXT") || type == QLatin1String("SPATIAL") ? type : QString();
}

// The server's named lock of the connected database's upkeep: one upkeep at a time on a database.
const char* const kUpkeepLock = "concat('tessaly_upkeep_', md5(coalesce(database(), '')))";

// Between two tries at a table another workstation holds. A try costs the others nothing (it asks for the
// table without waiting for it); the pause keeps the tries few.
constexpr int kHeldTablePauseMs = 1000;
// How often a pause looks whether the person starting the program stopped the wait.
constexpr int kStopLookMs = 20;

}  // namespace

namespace detail {

Upkeep::Upkeep(Database& db, const QList<TableDef>& schema, const UpkeepOptions& options)
    : db_(db), schema_(schema), options_(options) {}

// A refusal goes on the list by its line; the server's words are kept beside it for support. One for
// want of a right is kept apart at the end, by the table it concerns.
QString Upkeep::failure(const QString& what, const DbError& e, const QString& label) {
    const QString line = failureLine(onFreeTable(what), e);
    if (const QString words = ServerWords(e); !words.isEmpty()) report_.serverWords.insert(line, words);
    report_.sentences.insert(line, refusalSentence(label, e));
    if (isDenied(e) && !currentTable_.isEmpty()) deniedLines_.insert(line, currentTable_);
    return line;
}

QString Upkeep::stepFailure(const QString& step, const DbError& e) { return failure(step, e, step); }

// One Portuguese sentence: the table and what was being done to it (or the step `label`), and why it was
// not done: the server's refusal by its number, or the program's own reason. Never the statement, never
// the server's words.
QString Upkeep::refusalSentence(const QString& label, const DbError& e) const {
    QString why = e.serverText() || e.message().trimmed().isEmpty()
                      ? NumberedSentence(QStringLiteral("o servidor a recusou%1"), e)
                      : e.message().trimmed();
    while (why.endsWith(QLatin1Char('.'))) why.chop(1);
    if (!label.isEmpty())
        return QStringLiteral("A etapa \"%1\" da atualização do banco de dados não foi feita: %2.").arg(label, why);
    if (currentTable_.isEmpty()) return QStringLiteral("Uma alteração do banco de dados não foi feita: %1.").arg(why);
    if (currentStep_ == QLatin1String(kConvertingStep))
        return QStringLiteral("A tabela %1 não pôde ser convertida para InnoDB e continua sem transações: %2.")
            .arg(currentTable_, why);
    if (currentStep_.isEmpty())
        return QStringLiteral("Uma alteração da tabela %1 não foi feita: %2.").arg(currentTable_, why);
    return QStringLiteral("A alteração da tabela %1 (%2) não foi feita: %3.").arg(currentTable_, currentStep_, why);
}

void Upkeep::leaveIfLost(const DbError& e) {
    if (e.connectionLost()) throw ConnectionGone{e};
}

// Table changes run with the long read timeout and a short wait for locks: a table that another
// workstation holds is left for the next start instead of blocking this one (and everybody queued
// behind the pending change). The statements name no ALGORITHM or LOCK: the server then takes the
// cheapest it offers for each change (instant, then in place, a copy only when nothing else serves)
// with the least locking.
void Upkeep::useShortWaits() {
    if (shortWaits_) return;
    ++report_.statements;
    db_.setLockWait(options_.lockWaitSeconds);
    shortWaits_ = true;
}

void Upkeep::working(const QString& table, const QString& step) {
    currentTable_ = table;
    currentStep_ = step;
}

UpkeepProgress Upkeep::where() const {
    UpkeepProgress p;
    p.table = currentTable_;
    p.step = currentStep_;
    p.tableNumber = int(reached_.indexOf(currentTable_)) + 1;
    p.tables = int(std::max(tablesToChange_.size(), reached_.size()));
    return p;
}

void Upkeep::tell() {
    if (currentTable_.isEmpty()) return;
    if (!reached_.contains(currentTable_)) reached_ << currentTable_;
    const bool again = std::exchange(triesAgain_, false);
    if (!options_.progress || (!again && currentTable_ == toldTable_ && currentStep_ == toldStep_)) return;
    toldTable_ = currentTable_;
    toldStep_ = currentStep_;
    UpkeepProgress p = where();
    p.again = again;
    options_.progress(p);
}

// A table without transactions is not left so while another workstation's work holds it: every write of
// money there would be final at once. Its change waits, as a start waits for another start's upkeep, within
// the start's one deadline for all of them. The tries ask for the table without waiting for it: between
// them, the other workstations' work goes on as if nothing were pending.
bool Upkeep::waitForHeldTable(qint64 triedMs) {
    if (looking_ || currentTable_.isEmpty() || !lacksTransactions(lower(currentTable_))) return false;
    waitedMs_ += triedMs;
    const qint64 limit = qint64(std::max(0, options_.tableWaitSeconds)) * 1000;
    if (waitedMs_ >= limit || waitStopped()) return false;
    if (options_.progress) {
        UpkeepProgress p = where();
        p.tableHeld = true;
        p.waitedSeconds = int(waitedMs_ / 1000);
        p.waitLimitSeconds = options_.tableWaitSeconds;
        options_.progress(p);
    }
    QElapsedTimer paused;
    paused.start();
    const qint64 pause = std::min<qint64>(kHeldTablePauseMs, limit - waitedMs_);
    while (paused.elapsed() < pause && !waitStopped()) QThread::msleep(kStopLookMs);
    waitedMs_ += paused.elapsed();
    return !waitStopped();
}

bool Upkeep::waitStopped() {
    if (!report_.waitStopped && options_.stopWaiting && options_.stopWaiting()) report_.waitStopped = true;
    return report_.waitStopped;
}

// The change asks for the whole table first (LOCK=EXCLUSIVE) and copies nothing until it has it: refused, it
// leaves no copy thrown away. On MariaDB it does not wait for it either (NOWAIT): a change waiting for the
// table would queue every other workstation's read of it behind it. Once it has the table, the change runs
// to its end, whatever it takes (under the long read timeout).
QString Upkeep::onFreeTable(const QString& sql) {
    if (currentTable_.isEmpty() || !lacksTransactions(lower(currentTable_))) return sql;
    const QString head = QStringLiteral("ALTER TABLE ") + quoteName(currentTable_);
    if (!sql.startsWith(head + ' ') || sql.endsWith(QLatin1String(", LOCK=EXCLUSIVE"))) return sql;
    return head + (db_.isMariaDb() ? QStringLiteral(" NOWAIT") : QString()) + sql.mid(head.size()) +
           QStringLiteral(", LOCK=EXCLUSIVE");
}

void Upkeep::becameTransactional(const QString& key) {
    engines_[key] = QStringLiteral("InnoDB");
    transactions_[key] = QStringLiteral("YES");
    ForgetTablesWithoutTransactions(db_.settings(), {key});
}

void Upkeep::noteTablesWithoutTransactions() {
    for (const TableDef& t : schema_) {
        const QString key = lower(t.name);
        if (!lacksTransactions(key)) continue;
        const QString name = realNames_.value(key, t.name);
        if (!report_.withoutTransactions.contains(name, Qt::CaseInsensitive)) report_.withoutTransactions << name;
        if (t.holdsMoney && !report_.moneyWithoutTransactions.contains(name, Qt::CaseInsensitive))
            report_.moneyWithoutTransactions << name;
    }
    report_.withoutTransactions.sort(Qt::CaseInsensitive);
    report_.moneyWithoutTransactions.sort(Qt::CaseInsensitive);
    // Told only from what the catalogue said: a run that could not read it changes nothing of what is known.
    if (catalogueRead_)
        KeepTablesWithoutTransactions(db_.settings(), report_.withoutTransactions, report_.moneyWithoutTransactions);
}

// The upkeep first looks (`looking_`): it reads the catalogue and walks the tables as for the changes,
// but the first change a table needs ends that table's walk (ChangeAhead), which then goes on the list
// of tables to change. Only when there is one does it take the upkeep's lock and walk them again,
// changing them.
void Upkeep::prepareForChanges() {
    if (looking_) throw ChangeAhead{};
    tell();
    useShortWaits();
}

Upkeep::Outcome Upkeep::send(const QString& sql, const Params& params, std::optional<DbError>& refused) {
    for (;;) {
        QElapsedTimer tried;
        tried.start();
        try {
            prepareForChanges();
            const QString statement = onFreeTable(sql);
            ++report_.statements;
            if (options_.runner)
                options_.runner(db_, statement, params);
            else
                db_.exec(statement, params);
            report_.changes << statement;
            return Outcome::Done;
        } catch (const DbError& e) {
            leaveIfLost(e);
            if (!IsLockTimeout(e)) {
                refused = e;
                return Outcome::Failed;
            }
            if (!waitForHeldTable(tried.elapsed())) return Outcome::Postponed;
            triesAgain_ = true;  // the step is told again: the try may be the change, which takes a while
        }
    }
}

Upkeep::Outcome Upkeep::attempt(const QString& sql, const Params& params) {
    std::optional<DbError> refused;
    const Outcome outcome = send(sql, params, refused);
    if (outcome == Outcome::Failed) report_.failures << failure(sql, *refused);
    return outcome;
}

// What the database has: three reads, whatever its size. `only` names one table to read again (another
// workstation's upkeep may have changed it a moment ago); empty reads them all.
void Upkeep::readCatalogue(const QString& only) {
    QString which = QStringLiteral("TABLE_SCHEMA = database()");
    Params params;
    if (only.isEmpty()) {
        engines_.clear();
        transactions_.clear();
        realNames_.clear();
        columns_.clear();
        presentColumns_.clear();
        indexes_.clear();
    } else {
        which += QStringLiteral(" and TABLE_NAME = :tabela");
        params.insert(QStringLiteral("tabela"), only);
        const QString key = lower(only);
        engines_.remove(key);
        transactions_.remove(key);
        realNames_.remove(key);
        columns_[key].clear();
        presentColumns_[key].clear();
        indexes_[key].clear();
    }
    ++report_.statements;
    QStringList withTransactions;
    for (const Row& r : db_.rows("select TABLE_NAME, t.ENGINE, e.TRANSACTIONS from information_schema.TABLES t "
                                 "left join information_schema.ENGINES e on e.ENGINE = t.ENGINE where " +
                                     which + " and TABLE_TYPE = 'BASE TABLE'",
                                 params)) {
        const QString name = r.value("TABLE_NAME").toString();
        engines_.insert(lower(name), r.value("ENGINE").toString());
        transactions_.insert(lower(name), r.value("TRANSACTIONS").toString().trimmed().toUpper());
        realNames_.insert(lower(name), name);
        if (hasTransactions(lower(name))) withTransactions << name;
    }
    // A table converted meanwhile (by another workstation's upkeep) is written freely again.
    ForgetTablesWithoutTransactions(db_.settings(), withTransactions);
    catalogueRead_ = true;
    ++report_.statements;
    for (const Row& r : db_.rows("select TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, CHARACTER_SET_NAME, "
                                 "COLLATION_NAME, COLUMN_COMMENT from information_schema.COLUMNS where " +
                                     which + " order by TABLE_NAME, ORDINAL_POSITION",
                                 params)) {
        const QString table = lower(r.value("TABLE_NAME").toString());
        const QString name = r.value("COLUMN_NAME").toString();
        columns_[table] << name;
        presentColumns_[table].insert(
            lower(name), {name, ColumnType::parse(r.value("COLUMN_TYPE").toString()),
                          r.value("IS_NULLABLE").toString() == QLatin1String("YES"),
                          r.value("CHARACTER_SET_NAME").toString(), r.value("COLLATION_NAME").toString(),
                          r.value("COLUMN_COMMENT").toString()});
    }
    ++report_.statements;
    QHash<QString, PresentIndex> byIndex;
    QStringList order;
    for (const Row& r : db_.rows("select TABLE_NAME, INDEX_NAME, NON_UNIQUE, COLUMN_NAME, SUB_PART, INDEX_TYPE from "
                                 "information_schema.STATISTICS where " +
                                     which + " order by TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX",
                                 params)) {
        const QString name = r.value("INDEX_NAME").toString();
        const QString key = lower(r.value("TABLE_NAME").toString()) + '\x1f' + name;
        if (!byIndex.contains(key)) {
            order << key;
            byIndex[key].name = name;
            byIndex[key].unique = r.value("NON_UNIQUE").toInt() == 0;
            byIndex[key].kind = presentIndexKind(r.value("INDEX_TYPE").toString());
        }
        byIndex[key].columns << lower(r.value("COLUMN_NAME").toString());
        byIndex[key].parts << qMakePair(r.value("COLUMN_NAME").toString(), r.value("SUB_PART").toInt());
    }
    for (const QString& key : order) indexes_[key.section('\x1f', 0, 0)] << byIndex.value(key);
}

// A change that another workstation's upkeep, started at the same moment, may have made first: the
// server then refuses this one (the table, the column or the index is there already, an index's old
// name is gone). Refused, the table is read again, and the change counts as made when `made` holds.
Upkeep::Outcome Upkeep::attemptOrFind(const QString& sql, const QString& table, const std::function<bool()>& made) {
    std::optional<DbError> refused;
    const Outcome outcome = send(sql, {}, refused);
    if (outcome != Outcome::Failed) return outcome;
    readCatalogue(table);
    if (made()) return Outcome::Found;
    report_.failures << failure(sql, *refused);
    return Outcome::Failed;
}

void Upkeep::postpone(const QString& name) {
    if (!report_.postponed.contains(name, Qt::CaseInsensitive)) report_.postponed << name;
}

bool Upkeep::hasTransactions(const QString& key) const { return transactions_.value(key) == QLatin1String("YES"); }

bool Upkeep::lacksTransactions(const QString& key) const { return transactions_.value(key) == QLatin1String("NO"); }

// One walk over the program's tables: their changes, then each one whose engine is still without
// transactions becomes InnoDB. Looking, it lists the tables to change; otherwise it changes them.
void Upkeep::walk() {
    auto toChange = [&](const QString& name) {
        if (!tablesToChange_.contains(name, Qt::CaseInsensitive)) tablesToChange_ << name;
    };
    for (const TableDef& t : schema_) {
        const QString key = lower(t.name);
        try {
            if (!engines_.contains(key)) {
                if (t.extendOnly) continue;
                working(t.name, QStringLiteral("criando a tabela"));
                // Created a moment ago by another workstation's upkeep, it is brought up as any table.
                const Outcome made = attemptOrFind(t.createStatement, t.name, [&] { return engines_.contains(key); });
                if (made == Outcome::Done) {
                    created_ << t.name;
                    report_.createdTables << t.name;
                }
                if (made != Outcome::Found) continue;
            }
            if (!bringUp(t, key)) postpone(realNames_.value(key));
        } catch (const ChangeAhead&) {
            toChange(realNames_.value(key, t.name));
        } catch (const DbError& e) {
            leaveIfLost(e);
            // A name that cannot be quoted: the other tables still go on.
            report_.failures << failure(t.name, e);
        }
    }
    // Every statement on a table without transactions is final at once: a money operation refused halfway
    // keeps what it wrote. The program's tables of such an engine (an older school's MyISAM or Aria, by
    // what the server's engines table says, whatever the engine is called) become InnoDB before the
    // program writes a row of them. A table of the school's own is left as it is: its engine may be what
    // it is for (a MEMORY or CSV table, a MERGE of others, a remote one).
    QStringList without;
    for (const TableDef& t : schema_)
        if (lacksTransactions(lower(t.name))) without << realNames_.value(lower(t.name));
    without.removeDuplicates();
    without.sort(Qt::CaseInsensitive);
    for (const QString& name : without) {
        if (report_.postponed.contains(name, Qt::CaseInsensitive)) continue;
        if (looking_) {
            toChange(name);
            continue;
        }
        try {
            working(name, QLatin1String(kConvertingStep));
            if (makeTransactional(lower(name)) == Outcome::Postponed) postpone(name);
        } catch (const DbError& e) {
            leaveIfLost(e);
            report_.failures << failure(name, e);
        }
    }
}

QVariant Upkeep::lockStatement(const QString& call, const Params& params) {
    ++report_.statements;
    QSqlQuery q = db_.exec("select " + call, params);  // a lock belongs to the connection: never sent again
    return q.next() ? q.value(0) : QVariant();
}

// The upkeep's lock, taken for the changes and given back at the end, however the upkeep ends. Held by
// another workstation's start, it is waited for, telling `options.progress` every second. The wait counts
// in the start's waits (UpkeepOptions::tableWaitSeconds), and ends when the person starting the program
// stops it: the upkeep then goes on beside the other one, as at the end of the wait.
bool Upkeep::takeLock() {
    const QString get = QStringLiteral("GET_LOCK(%1, :espera)").arg(QLatin1String(kUpkeepLock));
    if (lockStatement(get, {{"espera", 0}}).toInt() == 1) return true;
    QElapsedTimer waited;
    waited.start();
    const qint64 before = waitedMs_;
    struct Count {
        qint64& total;
        qint64 before;
        QElapsedTimer& waited;
        ~Count() { total = before + waited.elapsed(); }
    } count{waitedMs_, before, waited};
    while (waited.elapsed() < qint64(options_.otherStartWaitSeconds) * 1000 && !waitStopped()) {
        if (options_.progress) {
            UpkeepProgress p;
            p.waiting = true;
            p.waitedSeconds = int((before + waited.elapsed()) / 1000);
            p.waitLimitSeconds = options_.otherStartWaitSeconds;
            options_.progress(p);
        }
        if (lockStatement(get, {{"espera", 1}}).toInt() == 1) return true;
    }
    return false;
}

void Upkeep::releaseLock() {
    if (!locked_ || !db_.isOpen()) return;
    locked_ = false;
    try {
        lockStatement(QStringLiteral("RELEASE_LOCK(%1)").arg(QLatin1String(kUpkeepLock)), {});
    } catch (const DbError&) {
        // The lock goes with the connection.
    }
}

UpkeepReport Upkeep::run() {
    struct LockRelease {
        Upkeep& upkeep;
        ~LockRelease() { upkeep.releaseLock(); }
    } lockRelease{*this};

    try {
        readCatalogue({});
        walk();
        looking_ = false;
        // A database with nothing to change is left at that when no upkeep is running on it (the read may
        // have seen one in its middle: its end, the seed rows of a new database say, is then waited for).
        ++report_.statements;
        const bool running =
            !tablesToChange_.isEmpty() ||
            db_.scalar(QStringLiteral("select IS_FREE_LOCK(%1)").arg(QLatin1String(kUpkeepLock))).toInt() != 1;
        if (running) {
            longScope_.emplace(db_);
            shortWaits_ = false;  // the connection may have been opened again
            locked_ = takeLock();
            // What another workstation's upkeep has done meanwhile is found done.
            readCatalogue({});
            walk();
            if (!created_.isEmpty()) {
                working(QString(), QString());
                try {
                    ApplySeed(db_, created_);
                } catch (const DbError& e) {
                    leaveIfLost(e);
                    report_.failures << stepFailure(QStringLiteral("registros iniciais do banco novo"), e);
                }
            }
        }
        working(QStringLiteral("cadparametos"), QString());
        try {
            // The parameters row is written once a year: a plain read first, which waits for nobody. It may be
            // held by a workstation that is saving it: the update waits briefly too.
            ++report_.statements;
            if (SchoolYearBehind(db_)) {
                useShortWaits();
                ++report_.statements;
                if (RollForward(db_) > 0) report_.changes << RollForwardStatement();
            }
        } catch (const DbError& e) {
            leaveIfLost(e);
            if (IsLockTimeout(e))
                postpone(QStringLiteral("cadparametos"));
            else
                report_.failures << stepFailure(QStringLiteral("avanço das datas do ano letivo"), e);
        }
        if (shortWaits_) {
            try {
                // The connection's own waits again (shorter than its read timeout), as every connection has them.
                ++report_.statements;
                db_.setLockWait();
            } catch (const DbError& e) {
                leaveIfLost(e);
                report_.failures << stepFailure(QStringLiteral("volta da espera padrão por tabelas ocupadas"), e);
            }
        }
    } catch (const ConnectionGone& gone) {
        report_.connectionLost = true;
        report_.connectionLostWords = ServerWords(gone.error);
    } catch (const DbError& e) {
        // A read of the catalogue or of the lock, sent outside every step.
        if (!e.connectionLost()) throw;
        report_.connectionLost = true;
        report_.connectionLostWords = ServerWords(e);
    }
    QStringList failures;
    for (const QString& line : std::as_const(report_.failures)) {
        const QString table = deniedLines_.value(line);
        if (table.isEmpty()) {
            failures << line;
            continue;
        }
        report_.deniedChanges << line;
        if (!report_.denied.contains(table, Qt::CaseInsensitive)) report_.denied << table;
    }
    report_.failures = failures;
    noteTablesWithoutTransactions();
    releaseLock();
    longScope_.reset();
    return report_;
}

}  // namespace detail

UpkeepReport RunSchemaUpkeep(Database& db, const QList<TableDef>& schema, int lockWaitSeconds,
                             const UpkeepStatementRunner& runner) {
    UpkeepOptions options;
    options.lockWaitSeconds = lockWaitSeconds;
    options.runner = runner;
    return RunSchemaUpkeep(db, schema, options);
}

UpkeepReport RunSchemaUpkeep(Database& db, const QList<TableDef>& schema, const UpkeepOptions& options) {
    return detail::Upkeep(db, schema, options).run();
}

}  // namespace tessaly::db

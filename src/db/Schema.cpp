#include "db/Schema.h"

#include "core/Clock.h"
#include "db/SchemaNames.h"
#include "db/Seed.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace tessaly::db {

using detail::IsDateType;
using detail::lower;
using detail::lowered;
using detail::quoteName;
using detail::TextCapacity;

namespace {

bool isLockTimeout(const DbError& e) { return e.nativeCode() == QLatin1String("1205"); }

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

// The definition a widened or converted column is given: the program's, except that a column
// whose rows may hold NULL keeps accepting it (nothing stored is replaced by a default).
QString modifiedDefinition(const ColumnDef& c, bool presentNullable) {
    QString def = c.definition;
    if (presentNullable && !def.contains(QLatin1String("AUTO_INCREMENT"), Qt::CaseInsensitive)) {
        static const QRegularExpression notNull(QStringLiteral("\\bNOT\\s+NULL\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        def.replace(notNull, QStringLiteral("NULL"));
    }
    return def;
}

struct PresentColumn {
    QString name;
    ColumnType type;
    bool nullable = true;
    QString charset, collation;  // of a text column; empty for others
};

// A text column as it stands, of the same type, character set and collation, only made to hold `length`
// characters (a char or varchar, never fewer than it holds) and to accept NULL when `acceptsNull`.
QString sameText(const PresentColumn& c, qint64 length, bool acceptsNull) {
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
    QString def = c.type.base;
    if (c.type.base == QLatin1String("char") || c.type.base == QLatin1String("varchar"))
        def += QStringLiteral("(%1)").arg(std::max(TextCapacity(c.type), length));
    else if (c.type.length >= 0)
        def += QStringLiteral("(%1)").arg(c.type.length);
    if (word.match(c.charset).hasMatch() && word.match(c.collation).hasMatch())
        def += QStringLiteral(" CHARACTER SET %1 COLLATE %2").arg(c.charset, c.collation);
    return def + (acceptsNull ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL"));
}

// What an index is for, beside its columns: "FULLTEXT", "SPATIAL", or empty for an ordinary (B-tree
// or hash) one, plain or unique. One kind never stands for another.
QString programIndexKind(const IndexDef& ix) {
    for (const char* kind : {"FULLTEXT", "SPATIAL"})
        if (ix.definition.startsWith(QLatin1String(kind), Qt::CaseInsensitive)) return QLatin1String(kind);
    return {};
}
QString presentIndexKind(const QString& indexType) {
    const QString type = indexType.trimmed().toUpper();
    return type == QLatin1String("FULLTEXT") || type == QLatin1String("SPATIAL") ? type : QString();
}

struct PresentIndex {
    QString name;
    QStringList columns;  // lower case, in the index's order
    bool unique = false;
    QList<QPair<QString, int>> parts;  // each column as the catalogue names it, with its prefix length (0: none)
    QString kind;                      // presentIndexKind
};

// The server's named lock of the connected database's upkeep: one upkeep at a time on a database.
const char* const kUpkeepLock = "concat('tessaly_upkeep_', md5(coalesce(database(), '')))";

// Stored texts found by one statement that rewrites them as dates (each a bound value).
constexpr qsizetype kTextDatesPerStatement = 10000;

// Rows written back by one statement when repeated rows are merged.
constexpr qsizetype kRowsPerInsert = 500;

// A look at the database met a change to make (see RunSchemaUpkeep).
struct ChangeAhead {};

// The connection dropped in the middle of the upkeep: nothing more is sent (see RunSchemaUpkeep).
struct ConnectionGone {
    DbError error;
};

}  // namespace

UpkeepReport RunSchemaUpkeep(Database& db, const QList<TableDef>& schema, int lockWaitSeconds,
                             const UpkeepStatementRunner& runner) {
    UpkeepOptions options;
    options.lockWaitSeconds = lockWaitSeconds;
    options.runner = runner;
    return RunSchemaUpkeep(db, schema, options);
}

UpkeepReport RunSchemaUpkeep(Database& db, const QList<TableDef>& schema, const UpkeepOptions& options) {
    const int lockWaitSeconds = options.lockWaitSeconds;
    const UpkeepStatementRunner& runner = options.runner;
    UpkeepReport report;
    // Where the changes stand, for `options.progress`: the table and what is being done to it, and the
    // tables the changes have reached so far, in order.
    QString currentTable, currentStep, toldTable, toldStep;
    QStringList reached;
    // A refusal goes on the list by its line; the server's words are kept beside it for support. One for
    // want of a right is kept apart at the end, by the table it concerns.
    QHash<QString, QString> deniedLines;
    auto failure = [&](const QString& what, const DbError& e) {
        const QString line = failureLine(what, e);
        if (const QString words = ServerWords(e); !words.isEmpty()) report.serverWords.insert(line, words);
        if (isDenied(e) && !currentTable.isEmpty()) deniedLines.insert(line, currentTable);
        return line;
    };
    // A statement that met a dropped connection ends the upkeep: none is sent on another connection
    // (the named lock and the session's short waits went with this one).
    auto leaveIfLost = [](const DbError& e) {
        if (e.connectionLost()) throw ConnectionGone{e};
    };

    // Table changes run with the long read timeout and a short wait for locks: a table that
    // another workstation holds is left for the next start instead of blocking this one (and
    // everybody queued behind the pending change). The statements name no ALGORITHM or LOCK: the
    // server then takes the cheapest it offers for each change (instant, then in place, a copy
    // only when nothing else serves) with the least locking.
    std::optional<LongStatements> longScope;
    bool shortWaits = false;
    auto useShortWaits = [&]() {
        if (shortWaits) return;
        ++report.statements;
        db.exec(QStringLiteral("SET SESSION lock_wait_timeout = :espera, innodb_lock_wait_timeout = :espera"),
                {{"espera", lockWaitSeconds}});
        shortWaits = true;
    };

    // The upkeep first looks (`looking`): it reads the catalogue and walks the tables as for the
    // changes, but the first change a table needs ends that table's walk (ChangeAhead), which then goes
    // on the list of tables to change. Only when there is one does it take the upkeep's lock and walk
    // them again, changing them.
    bool looking = true;
    QStringList tablesToChange;
    auto working = [&](const QString& table, const QString& step) {
        currentTable = table;
        currentStep = step;
    };
    auto tell = [&]() {
        if (currentTable.isEmpty()) return;
        if (!reached.contains(currentTable)) reached << currentTable;
        if (!options.progress || (currentTable == toldTable && currentStep == toldStep)) return;
        toldTable = currentTable;
        toldStep = currentStep;
        UpkeepProgress p;
        p.table = currentTable;
        p.step = currentStep;
        p.tableNumber = int(reached.indexOf(currentTable)) + 1;
        p.tables = int(std::max(tablesToChange.size(), reached.size()));
        options.progress(p);
    };
    auto prepareForChanges = [&]() {
        if (looking) throw ChangeAhead{};
        tell();
        useShortWaits();
    };

    // Found: refused, but another workstation's upkeep had made the change (see attemptOrFind).
    enum class Outcome { Done, Found, Failed, Postponed };
    // One change, sent once; a refusal of the server is left in `refused` for the caller to judge.
    auto send = [&](const QString& sql, const Params& params, std::optional<DbError>& refused) {
        try {
            prepareForChanges();
            ++report.statements;
            if (runner)
                runner(db, sql, params);
            else
                db.exec(sql, params);
            report.changes << sql;
            return Outcome::Done;
        } catch (const DbError& e) {
            leaveIfLost(e);
            if (isLockTimeout(e)) return Outcome::Postponed;
            refused = e;
            return Outcome::Failed;
        }
    };
    auto attempt = [&](const QString& sql, const Params& params = {}) {
        std::optional<DbError> refused;
        const Outcome outcome = send(sql, params, refused);
        if (outcome == Outcome::Failed) report.failures << failure(sql, *refused);
        return outcome;
    };

    // What the database has: three reads, whatever its size. `only` names one table to read again
    // (another workstation's upkeep may have changed it a moment ago); empty reads them all.
    QHash<QString, QString> engines;  // lower table name -> engine
    QHash<QString, QString> realNames;
    QHash<QString, QStringList> columns;                           // lower table -> column names in order
    QHash<QString, QHash<QString, PresentColumn>> presentColumns;  // lower table -> lower column -> column
    QHash<QString, QList<PresentIndex>> indexes;                   // lower table -> its indexes
    auto readCatalogue = [&](const QString& only) {
        QString which = QStringLiteral("TABLE_SCHEMA = database()");
        Params params;
        if (only.isEmpty()) {
            engines.clear();
            realNames.clear();
            columns.clear();
            presentColumns.clear();
            indexes.clear();
        } else {
            which += QStringLiteral(" and TABLE_NAME = :tabela");
            params.insert(QStringLiteral("tabela"), only);
            const QString key = lower(only);
            engines.remove(key);
            realNames.remove(key);
            columns[key].clear();
            presentColumns[key].clear();
            indexes[key].clear();
        }
        ++report.statements;
        for (const Row& r : db.rows("select TABLE_NAME, ENGINE from information_schema.TABLES where " + which +
                                        " and TABLE_TYPE = 'BASE TABLE'",
                                    params)) {
            const QString name = r.value("TABLE_NAME").toString();
            engines.insert(lower(name), r.value("ENGINE").toString());
            realNames.insert(lower(name), name);
        }
        ++report.statements;
        for (const Row& r : db.rows("select TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, CHARACTER_SET_NAME, "
                                    "COLLATION_NAME from information_schema.COLUMNS where " +
                                        which + " order by TABLE_NAME, ORDINAL_POSITION",
                                    params)) {
            const QString table = lower(r.value("TABLE_NAME").toString());
            const QString name = r.value("COLUMN_NAME").toString();
            columns[table] << name;
            presentColumns[table].insert(
                lower(name), {name, ColumnType::parse(r.value("COLUMN_TYPE").toString()),
                              r.value("IS_NULLABLE").toString() == QLatin1String("YES"),
                              r.value("CHARACTER_SET_NAME").toString(), r.value("COLLATION_NAME").toString()});
        }
        ++report.statements;
        QHash<QString, PresentIndex> byIndex;
        QStringList order;
        for (const Row& r : db.rows("select TABLE_NAME, INDEX_NAME, NON_UNIQUE, COLUMN_NAME, SUB_PART, INDEX_TYPE from "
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
        for (const QString& key : order) indexes[key.section('\x1f', 0, 0)] << byIndex.value(key);
    };

    // A change that another workstation's upkeep, started at the same moment, may have made first: the
    // server then refuses this one (the table, the column or the index is there already, an index's old
    // name is gone). Refused, the table is read again, and the change counts as made when `made` holds.
    auto attemptOrFind = [&](const QString& sql, const QString& table, const std::function<bool()>& made) {
        std::optional<DbError> refused;
        const Outcome outcome = send(sql, {}, refused);
        if (outcome != Outcome::Failed) return outcome;
        readCatalogue(table);
        if (made()) return Outcome::Found;
        report.failures << failure(sql, *refused);
        return Outcome::Failed;
    };

    // Texts of a column about to become a date, rewritten as the program reads them, in the form the
    // server reads exactly ("yyyy-MM-dd HH:mm:ss"); what the program reads nothing from becomes NULL.
    // Nothing is left for the server to read its own way (to the program "05/03/12" is no date).
    // Every spelling stored is read, and rewritten, by its bytes: spellings that the column's collation
    // holds equal ('abc' beside 'ABC', a trailing blank), accents of a column in another character set
    // than the connection's and the texts of a binary collation (which the driver would give as bytes)
    // each get their value, the server decoding each from the column's character set. A column that
    // refuses NULL where a text is unreadable, or is narrower than the written form, is first made to
    // accept it, keeping its character set, collation, default and comment (`nullable` then says so);
    // when the server refuses the rewrite before any row took it, the column is put back as it was.
    // The rewrite is a few updates, each for a batch of byte strings with bound values: it needs no
    // right beyond updating the table. A value the read did not see (written meanwhile) is left as it is.
    auto convertTexts = [&](const QString& realName, const ColumnDef& c, const PresentColumn& present, bool* nullable) {
        working(realName, QStringLiteral("convertendo as datas da coluna %1").arg(present.name));
        prepareForChanges();
        const QString table = quoteName(realName);
        const QString column = quoteName(present.name);
        const QString read = detail::TextDatesRead(table, column, present.charset);
        ++report.statements;
        QList<Row> values;
        try {
            values = db.rows(read);
        } catch (const DbError& e) {
            leaveIfLost(e);
            // A MyISAM table that a user's work is writing: left for the next start as for a change.
            if (isLockTimeout(e)) return Outcome::Postponed;
            throw;
        }
        const bool withTime = ColumnType::parse(c.definition).base == QLatin1String("datetime");
        const detail::TextDateRewrites texts = detail::ReadTextDates(values, withTime);
        if (texts.rewrites.isEmpty()) return Outcome::Done;
        const bool opens = texts.emptiesSome && !present.nullable;
        const bool widens = opens || TextCapacity(present.type) < texts.longest;
        // The column as the server keeps it, to widen it keeping the rest, or to put it back.
        QString found;
        ++report.statements;
        try {
            if (const auto shown = db.first("SHOW CREATE TABLE " + table))
                found = detail::ColumnClause(shown->value(QStringLiteral("Create Table")).toString(), present.name);
        } catch (const DbError& e) {
            leaveIfLost(e);
            if (isLockTimeout(e)) return Outcome::Postponed;
            report.failures << failure("SHOW CREATE TABLE " + table, e);
            return Outcome::Failed;
        }
        // The column is changed before any text is (widened, or given its own clause again, which the server
        // does without touching a row): a server that refuses the account the change, or a table in use,
        // leaves every text as it was.
        if (widens || !found.isEmpty()) {
            const QString widened = sameText(present, texts.longest, present.nullable || texts.emptiesSome);
            const QString clause = found.isEmpty() ? widened
                                   : widens ? detail::WidenedClause(found, widened.section(QLatin1Char(' '), 0, 0),
                                                                    present.nullable || texts.emptiesSome)
                                            : found;
            // Refused, it may be that another workstation's upkeep has converted the column meanwhile.
            const Outcome made =
                attemptOrFind("ALTER TABLE " + table + " MODIFY COLUMN " + column + ' ' + clause, realName, [&] {
                    const PresentColumn now = presentColumns.value(lower(realName)).value(lower(c.name));
                    return TextCapacity(now.type) < 0 ||
                           (widens && (now.nullable || !opens) && TextCapacity(now.type) >= texts.longest);
                });
            if (made == Outcome::Postponed || made == Outcome::Failed) return made;
            // Found converted by the other upkeep, or never widened: nothing to put back.
            if (made == Outcome::Found || !widens) found.clear();
            if (opens) *nullable = true;
        }
        Outcome step = Outcome::Done;
        bool rewritten = false;
        for (const auto& [sql, params] : detail::TextDateUpdates(table, column, texts, kTextDatesPerStatement)) {
            step = attempt(sql, params);
            if (step != Outcome::Done) break;
            rewritten = true;
        }
        // Refused (or left for the next start) before any row took its date: the column goes back to what
        // it was, its length, NULL-ness, default and comment.
        if (step != Outcome::Done && !rewritten && !found.isEmpty()) {
            working(realName, QStringLiteral("desfazendo o ajuste da coluna %1").arg(present.name));
            if (attempt("ALTER TABLE " + table + " MODIFY COLUMN " + column + ' ' + found) == Outcome::Done)
                *nullable = present.nullable;
        }
        return step;
    };

    // Rows that repeat the columns of a unique key about to be added: the lowest primary key stays,
    // the others go (only tables marked "keep lowest", whose readers always took the lowest).
    auto removeRepeatedRows = [&](const TableDef& t, const QString& table, const IndexDef& ix) {
        QStringList pk;
        for (const IndexDef& p : t.indexes)
            if (p.primary) pk = p.columns;
        if (pk.size() != 1) return;
        QStringList same;
        for (const QString& c : ix.columns) same << QStringLiteral("a.%1 = b.%1").arg(quoteName(c));
        const QString sql = QStringLiteral("DELETE a FROM %1 a JOIN %1 b ON %2 AND b.%3 < a.%3")
                                .arg(table, same.join(" AND "), quoteName(pk.first()));
        working(realNames.value(lower(t.name), t.name), QStringLiteral("removendo linhas repetidas"));
        prepareForChanges();
        ++report.statements;
        try {
            const int removed = db.execAffected(sql);
            report.changes << sql;
            if (removed > 0)
                report.notices << QStringLiteral("%1: %2 linha(s) repetida(s) removida(s) antes da chave %3")
                                      .arg(t.name)
                                      .arg(removed)
                                      .arg(ix.name);
        } catch (const DbError& e) {
            leaveIfLost(e);
            report.failures << failure(sql, e);
        }
    };

    // Rows that repeat the columns of a key about to be added (tables marked "merge repeats by"):
    // the first row of each group in the marked order is read, the group's rows are replaced by it in
    // one transaction, then the key is added. Returns the outcome of adding the key.
    auto mergeRepeatedRows = [&](const TableDef& t, const QString& table, const QString& key, const IndexDef& ix,
                                 const std::function<bool()>& covered) {
        working(realNames.value(key), QStringLiteral("reunindo linhas repetidas"));
        prepareForChanges();
        QStringList keyColumns, all;
        for (const QString& c : ix.columns) keyColumns << quoteName(c);
        for (const QString& c : columns.value(key)) all << quoteName(c);
        ++report.statements;
        int repeated = 0;
        try {
            repeated =
                db.scalar(
                      QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT %1) FROM %2").arg(keyColumns.join(", "), table))
                    .toInt();
        } catch (const DbError& e) {
            leaveIfLost(e);
            if (isLockTimeout(e)) return Outcome::Postponed;
            throw;
        }
        if (repeated > 0) {
            // The firsts are held here, not in a table of the server's: the merge needs no right beyond
            // changing the table.
            const QString read = detail::FirstOfRepeatsRead(table, all, keyColumns, t.mergeRepeatsBy);
            ++report.statements;
            QList<Row> firsts;
            try {
                firsts = db.rows(read);
            } catch (const DbError& e) {
                leaveIfLost(e);
                if (isLockTimeout(e)) return Outcome::Postponed;
                report.failures << failure(read, e);
                return Outcome::Failed;
            }
            Outcome step = Outcome::Done;
            {
                Transaction transaction(db);
                step = attempt(detail::RepeatedRowsDelete(table, keyColumns));
                for (const auto& [sql, params] :
                     detail::RowInserts(table, all, columns.value(key), firsts, kRowsPerInsert)) {
                    if (step != Outcome::Done) break;
                    step = attempt(sql, params);
                }
                if (step == Outcome::Done) transaction.commit();
            }
            if (step != Outcome::Done) return step;
        }
        const Outcome added =
            attemptOrFind("ALTER TABLE " + table + " ADD " + ix.definition, realNames.value(key), covered);
        if ((added == Outcome::Done || added == Outcome::Found) && repeated > 0)
            report.notices << QStringLiteral("%1: %2 linha(s) repetida(s) reunida(s) antes da chave %3")
                                  .arg(t.name)
                                  .arg(repeated)
                                  .arg(ix.primary ? QStringLiteral("primária") : ix.name);
        return added;
    };

    // Adds what one existing table lacks: its missing columns in one statement, each after its
    // neighbour; then widens and converts the columns narrower than their definition; then gives the
    // program's names to its indexes and adds the missing ones. Stops at the first change that cannot
    // get the table's lock.
    bool renameUnknown = false;  // the server refused RENAME INDEX as unknown syntax
    auto isMyIsam = [&](const QString& key) { return engines.value(key).compare("MyISAM", Qt::CaseInsensitive) == 0; };
    auto bringUp = [&](const TableDef& t, const QString& key) {
        const QString realName = realNames.value(key);
        const QString table = quoteName(realName);
        // A MyISAM table becomes InnoDB in the first of its changes that copies it anyway (columns added or
        // changed), rather than in a copy of its own at the end.
        bool engineDue = isMyIsam(key);
        auto withEngine = [&](const QStringList& items) {
            return (engineDue ? items + QStringList{QStringLiteral("ENGINE=InnoDB")} : items).join(", ");
        };
        auto engineStep = [&](const QString& step) {
            return engineDue ? step + QStringLiteral(" e convertendo a tabela para InnoDB") : step;
        };
        auto engineChanged = [&]() {
            if (engineDue) engines[key] = QStringLiteral("InnoDB");
            engineDue = false;
        };
        auto hasColumn = [&](const QString& name) { return presentColumns.value(key).contains(lower(name)); };
        auto addColumn = [&](const ColumnDef& c, const QString& after) {
            QString add = "ADD COLUMN " + quoteName(c.name) + ' ' + c.definition;
            if (!after.isEmpty()) add += " AFTER " + quoteName(after);
            return add;
        };
        QStringList adds;
        QString previous;
        for (const ColumnDef& c : t.columns) {
            if (!hasColumn(c.name)) adds << addColumn(c, previous);
            previous = c.name;
        }
        if (!adds.isEmpty()) {
            working(realName, engineStep(QStringLiteral("acrescentando colunas")));
            std::optional<DbError> refused;
            const Outcome all = send("ALTER TABLE " + table + ' ' + withEngine(adds), {}, refused);
            if (all == Outcome::Postponed) return false;
            if (all == Outcome::Done) engineChanged();
            if (all == Outcome::Failed) {
                // One column at a time shows which one the server refuses (none, when another
                // workstation added them meanwhile); the others still go in, each after the nearest
                // neighbour that the table really has.
                readCatalogue(realName);
                QString anchor;
                for (const ColumnDef& c : t.columns) {
                    if (hasColumn(c.name)) {
                        anchor = c.name;
                        continue;
                    }
                    const Outcome one = attemptOrFind("ALTER TABLE " + table + ' ' + addColumn(c, anchor), realName,
                                                      [&] { return hasColumn(c.name); });
                    if (one == Outcome::Postponed) return false;
                    if (one != Outcome::Failed) anchor = c.name;
                }
            }
        }

        // Columns narrower than their definition, never made narrower; texts that should be dates.
        QStringList modifies;
        for (const ColumnDef& c : t.columns) {
            if (!hasColumn(c.name)) continue;
            // A copy: the table may be read again meanwhile.
            const PresentColumn present = presentColumns.value(key).value(lower(c.name));
            const ColumnType wanted = ColumnType::parse(c.definition);
            const bool textToDate = IsDateType(wanted) && TextCapacity(present.type) >= 0;
            if (!textToDate && !IsWider(wanted, present.type)) continue;
            bool nullable = present.nullable;
            if (textToDate) {
                const Outcome converted = convertTexts(realName, c, present, &nullable);
                if (converted == Outcome::Postponed) return false;
                if (converted == Outcome::Failed) continue;
            }
            modifies << "MODIFY COLUMN " + quoteName(present.name) + ' ' + modifiedDefinition(c, nullable);
        }
        if (!modifies.isEmpty()) {
            working(realName, engineStep(QStringLiteral("ajustando os tipos das colunas")));
            const bool folded = engineDue;
            const Outcome all = attempt("ALTER TABLE " + table + ' ' + withEngine(modifies));
            if (all == Outcome::Postponed) return false;
            if (all == Outcome::Done) engineChanged();
            if (all == Outcome::Failed && (modifies.size() > 1 || folded)) {
                report.serverWords.remove(report.failures.takeLast());
                for (const QString& m : modifies)
                    if (attempt("ALTER TABLE " + table + ' ' + m) == Outcome::Postponed) return false;
            }
        }

        // Indexes the program names that the table has under another name (an older upkeep added its
        // indexes unnamed, and they took their first column's name; a technician may have added
        // others): renamed to the program's names in one statement, so that a statement naming one
        // finds it. A name another index of the table already has is left alone. Each pair: the
        // present index (its place in the table's list) and the program's name for it.
        QSet<QString> programNames;
        for (const IndexDef& ix : t.indexes)
            if (!ix.name.isEmpty()) programNames.insert(lower(ix.name));
        auto misnamed = [&]() {
            const QList<PresentIndex>& present = indexes[key];
            QList<QPair<int, QString>> pairs;
            for (const IndexDef& ix : t.indexes) {
                if (ix.primary || ix.name.isEmpty()) continue;
                if (std::any_of(present.cbegin(), present.cend(),
                                [&](const PresentIndex& p) { return lower(p.name) == lower(ix.name); }))
                    continue;
                if (!programIndexKind(ix).isEmpty()) continue;
                const bool wantsUnique = ix.definition.startsWith("UNIQUE", Qt::CaseInsensitive);
                for (int i = 0; i < present.size(); ++i) {
                    const PresentIndex& p = present.at(i);
                    // Only an ordinary index stands for the program's (a full-text one on the same column
                    // keeps its name and kind). A unique index serves where a plain one is named; a plain
                    // one is no unique key.
                    if (p.columns != lowered(ix.columns) || !p.kind.isEmpty() || (wantsUnique && !p.unique)) continue;
                    if (p.name.compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) == 0) continue;
                    if (programNames.contains(lower(p.name))) continue;
                    if (std::any_of(pairs.cbegin(), pairs.cend(), [i](const auto& r) { return r.first == i; }))
                        continue;
                    pairs << qMakePair(i, ix.name);
                    break;
                }
            }
            return pairs;
        };
        for (auto pairs = misnamed(); !pairs.isEmpty();) {
            working(realName, QStringLiteral("dando aos índices os nomes do programa"));
            QStringList renames, rebuilds;
            for (const auto& [i, name] : pairs) {
                const PresentIndex& p = indexes[key].at(i);
                renames << "RENAME INDEX " + quoteName(p.name) + " TO " + quoteName(name);
                QStringList parts;
                for (const auto& [column, length] : p.parts)
                    parts << quoteName(column) + (length > 0 ? QStringLiteral("(%1)").arg(length) : QString());
                rebuilds << "DROP INDEX " + quoteName(p.name)
                         << (p.unique ? "ADD UNIQUE INDEX " : "ADD INDEX ") + quoteName(name) + " (" +
                                parts.join(", ") + ')';
            }
            // A server older than RENAME INDEX (MariaDB 10.5.2, MySQL 5.7) refuses it as unknown syntax:
            // there each index is dropped and added again, under the program's name, of its kind and on
            // its columns, in one statement.
            const QString sql = "ALTER TABLE " + table + ' ' + (renameUnknown ? rebuilds : renames).join(", ");
            std::optional<DbError> refused;
            const Outcome outcome = send(sql, {}, refused);
            if (outcome == Outcome::Postponed) return false;
            if (outcome == Outcome::Done) {
                for (const auto& [i, name] : pairs) indexes[key][i].name = name;
                db.forgetMissingIndexes();
                break;
            }
            if (!renameUnknown && refused->nativeCode() == QLatin1String("1064")) {
                renameUnknown = true;
                continue;
            }
            // Another workstation's upkeep may have given them their names a moment ago (the old name
            // is gone): read the table again and go on with what is left, if less is left.
            readCatalogue(realName);
            const auto left = misnamed();
            if (left.size() < pairs.size()) db.forgetMissingIndexes();
            if (left.isEmpty()) break;
            if (left.size() >= pairs.size()) {
                report.failures << failure(sql, *refused);
                break;
            }
            pairs = left;
        }

        // Missing indexes: an index counts as present when one of its kind with the same columns exists.
        // Those that need no rows merged first go in together, in one statement (a MyISAM table is copied
        // once for all of them); refused, one at a time.
        auto coveredBy = [&](const QStringList& want, const QString& kind) {
            return [all = &indexes, key, want, kind]() {
                const QList<PresentIndex>& present = (*all)[key];
                return std::any_of(present.cbegin(), present.cend(),
                                   [&](const PresentIndex& p) { return p.columns == want && p.kind == kind; });
            };
        };
        struct Pending {
            QString definition;
            QString name;
            QStringList want;
            QString kind;
        };
        QList<Pending> pending;
        QSet<QString> chosen;  // names given to indexes of this statement
        for (const IndexDef& ix : t.indexes) {
            const QStringList want = lowered(ix.columns);
            const QString kind = programIndexKind(ix);
            const std::function<bool()> covered = coveredBy(want, kind);
            if (covered()) continue;
            if (!t.mergeRepeatsBy.isEmpty() &&
                (ix.primary || ix.definition.startsWith("UNIQUE", Qt::CaseInsensitive))) {
                const Outcome added = mergeRepeatedRows(t, table, key, ix, covered);
                if (added == Outcome::Postponed) return false;
                if (added == Outcome::Done) indexes[key] << PresentIndex{ix.name, want, true, {}, {}};
                continue;
            }
            if (ix.primary) continue;  // a primary key is never added to a table that has rows of its own shape
            working(realName, QStringLiteral("criando índices"));
            if (t.uniqueKeepsLowest && ix.definition.startsWith("UNIQUE", Qt::CaseInsensitive))
                removeRepeatedRows(t, table, ix);
            // Its name held by an index of another kind on the same columns (a full-text one): that one
            // keeps it, and this one goes in under the name the server would give it unnamed (its first
            // column's, or that followed by _2, _3, ... when taken), always the same: a start that adds it
            // beside another one is refused the name and finds the other's.
            QString definition = ix.definition;
            const QList<PresentIndex>& present = indexes[key];
            auto taken = [&](const QString& name) {
                return chosen.contains(lower(name)) ||
                       std::any_of(present.cbegin(), present.cend(),
                                   [&](const PresentIndex& p) { return lower(p.name) == lower(name); });
            };
            QString name = ix.name;
            if (!ix.name.isEmpty() && !ix.columns.isEmpty() &&
                std::any_of(present.cbegin(), present.cend(), [&](const PresentIndex& p) {
                    return lower(p.name) == lower(ix.name) && p.columns == want && p.kind != kind;
                })) {
                name = ix.columns.first();
                for (int n = 2; taken(name); ++n) name = ix.columns.first() + QStringLiteral("_%1").arg(n);
                static const QRegularExpression named(R"(^((?:UNIQUE\s+)?(?:KEY|INDEX))\s+(`[^`]+`|\w+)\s*\()",
                                                      QRegularExpression::CaseInsensitiveOption);
                const QRegularExpressionMatch m = named.match(definition);
                if (m.hasMatch())
                    definition.replace(m.capturedStart(), m.capturedLength(),
                                       m.captured(1) + ' ' + quoteName(name) + QStringLiteral(" ("));
            }
            chosen.insert(lower(name));
            pending << Pending{definition, name, want, kind};
        }
        Outcome together = Outcome::Failed;
        if (pending.size() > 1) {
            QStringList adds;
            for (const Pending& p : pending) adds << "ADD " + p.definition;
            std::optional<DbError> refused;
            together = send("ALTER TABLE " + table + ' ' + adds.join(", "), {}, refused);
            if (together == Outcome::Postponed) return false;
            if (together == Outcome::Failed) readCatalogue(realName);
        }
        for (const Pending& p : pending) {
            if (together == Outcome::Failed) {
                const std::function<bool()> covered = coveredBy(p.want, p.kind);
                if (covered()) continue;
                const Outcome added = attemptOrFind("ALTER TABLE " + table + " ADD " + p.definition, realName, covered);
                if (added == Outcome::Postponed) return false;
                if (added != Outcome::Done) continue;
            }
            indexes[key] << PresentIndex{p.name, p.want, false, {}, p.kind};
        }
        return true;
    };

    auto postpone = [&](const QString& name) {
        if (!report.postponed.contains(name, Qt::CaseInsensitive)) report.postponed << name;
    };

    // One walk over the tables: the program's, then the MyISAM ones left. Looking, it lists the tables to
    // change; otherwise it changes them.
    QStringList created;
    auto walk = [&]() {
        auto toChange = [&](const QString& name) {
            if (!tablesToChange.contains(name, Qt::CaseInsensitive)) tablesToChange << name;
        };
        for (const TableDef& t : schema) {
            const QString key = lower(t.name);
            try {
                if (!engines.contains(key)) {
                    if (t.extendOnly) continue;
                    working(t.name, QStringLiteral("criando a tabela"));
                    // Created a moment ago by another workstation's upkeep, it is brought up as any table.
                    const Outcome made =
                        attemptOrFind(t.createStatement, t.name, [&] { return engines.contains(key); });
                    if (made == Outcome::Done) {
                        created << t.name;
                        report.createdTables << t.name;
                    }
                    if (made != Outcome::Found) continue;
                }
                if (!bringUp(t, key)) postpone(realNames.value(key));
            } catch (const ChangeAhead&) {
                toChange(realNames.value(key, t.name));
            } catch (const DbError& e) {
                leaveIfLost(e);
                // A name that cannot be quoted: the other tables still go on.
                report.failures << failure(t.name, e);
            }
        }
        // Legacy MyISAM tables become transactional, once.
        QStringList myIsam;
        for (auto it = engines.cbegin(); it != engines.cend(); ++it)
            if (isMyIsam(it.key())) myIsam << realNames.value(it.key());
        myIsam.sort(Qt::CaseInsensitive);
        for (const QString& name : myIsam) {
            if (report.postponed.contains(name, Qt::CaseInsensitive)) continue;
            if (looking) {
                toChange(name);
                continue;
            }
            try {
                working(name, QStringLiteral("convertendo a tabela para InnoDB"));
                if (attempt("ALTER TABLE " + quoteName(name) + " ENGINE=InnoDB") == Outcome::Postponed) postpone(name);
            } catch (const DbError& e) {
                leaveIfLost(e);
                report.failures << failure(name, e);
            }
        }
    };

    // The upkeep's lock, taken for the changes and given back at the end, however the upkeep ends. Held
    // by another workstation's start, it is waited for, telling `options.progress` every second.
    bool locked = false;
    auto lockStatement = [&](const QString& call, const Params& params) {
        ++report.statements;
        QSqlQuery q = db.exec("select " + call, params);  // a lock belongs to the connection: never sent again
        return q.next() ? q.value(0) : QVariant();
    };
    auto takeLock = [&]() {
        const QString get = QStringLiteral("GET_LOCK(%1, :espera)").arg(QLatin1String(kUpkeepLock));
        if (lockStatement(get, {{"espera", 0}}).toInt() == 1) return true;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < qint64(options.otherStartWaitSeconds) * 1000) {
            if (options.progress) {
                UpkeepProgress p;
                p.waiting = true;
                p.waitedSeconds = int(waited.elapsed() / 1000);
                options.progress(p);
            }
            if (lockStatement(get, {{"espera", 1}}).toInt() == 1) return true;
        }
        return false;
    };
    struct LockRelease {
        std::function<void()> release;
        ~LockRelease() { release(); }
    } lockRelease{[&] {
        if (!locked || !db.isOpen()) return;
        locked = false;
        try {
            lockStatement(QStringLiteral("RELEASE_LOCK(%1)").arg(QLatin1String(kUpkeepLock)), {});
        } catch (const DbError&) {
            // The lock goes with the connection.
        }
    }};

    try {
        readCatalogue({});
        walk();
        looking = false;
        // A database with nothing to change is left at that when no upkeep is running on it (the read may
        // have seen one in its middle: its end, the seed rows of a new database say, is then waited for).
        ++report.statements;
        const bool running =
            !tablesToChange.isEmpty() ||
            db.scalar(QStringLiteral("select IS_FREE_LOCK(%1)").arg(QLatin1String(kUpkeepLock))).toInt() != 1;
        if (running) {
            longScope.emplace(db);
            shortWaits = false;  // the connection may have been opened again
            locked = takeLock();
            // What another workstation's upkeep has done meanwhile is found done.
            readCatalogue({});
            walk();
            if (!created.isEmpty()) {
                working(QString(), QString());
                try {
                    ApplySeed(db, created);
                } catch (const DbError& e) {
                    leaveIfLost(e);
                    report.failures << failure(QStringLiteral("registros iniciais do banco novo"), e);
                }
            }
        }
        working(QStringLiteral("cadparametos"), QString());
        try {
            // The parameters row is written once a year: a plain read first, which waits for nobody. It may be
            // held by a workstation that is saving it: the update waits briefly too.
            ++report.statements;
            if (detail::SchoolYearBehind(db)) {
                useShortWaits();
                ++report.statements;
                if (detail::RollForward(db) > 0) report.changes << detail::RollForwardStatement();
            }
        } catch (const DbError& e) {
            leaveIfLost(e);
            if (isLockTimeout(e))
                postpone(QStringLiteral("cadparametos"));
            else
                report.failures << failure(QStringLiteral("avanço das datas do ano letivo"), e);
        }
        if (shortWaits) {
            try {
                ++report.statements;
                db.exec(QStringLiteral("SET SESSION lock_wait_timeout = DEFAULT, innodb_lock_wait_timeout = DEFAULT"));
            } catch (const DbError& e) {
                leaveIfLost(e);
                report.failures << failure(QStringLiteral("volta da espera padrão por tabelas ocupadas"), e);
            }
        }
    } catch (const ConnectionGone& gone) {
        report.connectionLost = true;
        report.connectionLostWords = ServerWords(gone.error);
    } catch (const DbError& e) {
        // A read of the catalogue or of the lock, sent outside every step.
        if (!e.connectionLost()) throw;
        report.connectionLost = true;
        report.connectionLostWords = ServerWords(e);
    }
    QStringList failures;
    for (const QString& line : std::as_const(report.failures)) {
        const QString table = deniedLines.value(line);
        if (table.isEmpty()) {
            failures << line;
            continue;
        }
        report.deniedChanges << line;
        if (!report.denied.contains(table, Qt::CaseInsensitive)) report.denied << table;
    }
    report.failures = failures;
    lockRelease.release();
    longScope.reset();
    return report;
}

}  // namespace tessaly::db

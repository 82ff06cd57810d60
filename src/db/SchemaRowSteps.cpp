// The upkeep's steps that rewrite or remove stored rows: texts that become dates, and rows that repeat a
// key about to be added. Each runs on a table with transactions, inside one: stopped at any point (a
// refusal, a lock held, a dropped connection), it leaves every row as it was, and the next start does it.
#include "db/SchemaNames.h"
#include "db/SchemaUpkeep.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace tessaly::db::detail {

namespace {

// Stored texts found by one statement that rewrites them as dates (each a bound value).
constexpr qsizetype kTextDatesPerStatement = 10000;

// Rows written back by one statement when repeated rows are merged.
constexpr qsizetype kRowsPerInsert = 500;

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

}  // namespace

// A table whose engine keeps no transactions (MyISAM, Aria, ...) makes every statement final at once: a
// delete followed by the inserts that were to replace its rows, cut in between, loses those rows. Such a
// table becomes InnoDB (one statement, whole or not made) before a step touches its rows; one that cannot
// is left as it is, its step undone, and the refusal reported.
Upkeep::Outcome Upkeep::makeTransactional(const QString& key) {
    if (hasTransactions(key)) return Outcome::Done;
    const QString realName = realNames_.value(key);
    const QString step = currentStep_;
    working(realName, QLatin1String(kConvertingStep));
    const Outcome converted = attempt("ALTER TABLE " + quoteName(realName) + " ENGINE=InnoDB");
    working(realName, step);
    if (converted == Outcome::Done) becameTransactional(key);
    return converted;
}

// `work` inside one transaction, committed when it is Done and rolled back otherwise. A commit the server
// gives up on a lock leaves the work for the next start; a dropped connection ends the upkeep.
Upkeep::Outcome Upkeep::inTransaction(const std::function<Outcome()>& work) {
    ++report_.statements;
    Transaction transaction(db_);
    const Outcome outcome = work();
    if (outcome != Outcome::Done) return outcome;
    ++report_.statements;
    try {
        transaction.commit();
    } catch (const DbError& e) {
        leaveIfLost(e);
        if (e.lockConflict()) return Outcome::Postponed;
        report_.failures << failure(QStringLiteral("COMMIT"), e);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Texts of a column about to become a date, rewritten as the program reads them, in the form the server
// reads exactly ("yyyy-MM-dd HH:mm:ss"); what the program reads nothing from becomes NULL. Nothing is left
// for the server to read its own way (to the program "05/03/12" is no date). Every spelling stored is
// read, and rewritten, by its bytes: spellings that the column's collation holds equal ('abc' beside
// 'ABC', a trailing blank), accents of a column in another character set than the connection's and the
// texts of a binary collation (which the driver would give as bytes) each get their value, the server
// decoding each from the column's character set. A column that refuses NULL where a text is unreadable,
// or is narrower than the written form, is first made to accept it, keeping its character set,
// collation, default and comment (`nullable` then says so); when the rewrite does not go through, the
// column is put back as it was. The rewrite is a few updates in one transaction, each for a batch of byte
// strings with bound values: it needs no right beyond updating the table. A value the read did not see
// (written meanwhile) is left as it is.
Upkeep::Outcome Upkeep::convertTexts(const QString& realName, const ColumnDef& c, const PresentColumn& present,
                                     bool* nullable) {
    const QString key = lower(realName);
    const QString step = QStringLiteral("convertendo as datas da coluna %1").arg(present.name);
    working(realName, step);
    prepareForChanges();
    const QString table = quoteName(realName);
    const QString column = quoteName(present.name);
    const QString read = TextDatesRead(table, column, present.charset);
    ++report_.statements;
    QList<Row> values;
    try {
        values = db_.rows(read);
    } catch (const DbError& e) {
        leaveIfLost(e);
        // A MyISAM table that a user's work is writing: left for the next start as for a change.
        if (IsLockTimeout(e)) return Outcome::Postponed;
        throw;
    }
    const bool withTime = ColumnType::parse(c.definition).base == QLatin1String("datetime");
    const TextDateRewrites texts = ReadTextDates(values, withTime);
    if (texts.rewrites.isEmpty()) return Outcome::Done;
    if (const Outcome ready = makeTransactional(key); ready != Outcome::Done) return ready;
    const bool opens = texts.emptiesSome && !present.nullable;
    const bool widens = opens || TextCapacity(present.type) < texts.longest;
    // The column as the server keeps it, to widen it keeping the rest, or to put it back.
    QString found;
    ++report_.statements;
    try {
        if (const auto shown = db_.first("SHOW CREATE TABLE " + table))
            found = ColumnClause(shown->value(QStringLiteral("Create Table")).toString(), present.name);
    } catch (const DbError& e) {
        leaveIfLost(e);
        if (IsLockTimeout(e)) return Outcome::Postponed;
        report_.failures << failure("SHOW CREATE TABLE " + table, e);
        return Outcome::Failed;
    }
    // The column is changed before any text is (widened, or given its own clause again, which the server
    // does without touching a row): a server that refuses the account the change, or a table in use,
    // leaves every text as it was.
    if (widens || !found.isEmpty()) {
        const QString widened = sameText(present, texts.longest, present.nullable || texts.emptiesSome);
        const QString clause = found.isEmpty() ? widened
                               : widens        ? WidenedClause(found, widened.section(QLatin1Char(' '), 0, 0),
                                                               present.nullable || texts.emptiesSome)
                                               : found;
        // Refused, it may be that another workstation's upkeep has converted the column meanwhile.
        const Outcome made =
            attemptOrFind("ALTER TABLE " + table + " MODIFY COLUMN " + column + ' ' + clause, realName, [&] {
                const PresentColumn now = presentColumns_.value(key).value(lower(c.name));
                return TextCapacity(now.type) < 0 ||
                       (widens && (now.nullable || !opens) && TextCapacity(now.type) >= texts.longest);
            });
        if (made == Outcome::Postponed || made == Outcome::Failed) return made;
        // Found converted by the other upkeep, or never widened: nothing to put back.
        if (made == Outcome::Found || !widens) found.clear();
        if (opens) *nullable = true;
    }
    const Outcome rewritten = inTransaction([&] {
        for (const auto& [sql, params] : TextDateUpdates(table, column, texts, kTextDatesPerStatement))
            if (const Outcome one = attempt(sql, params); one != Outcome::Done) return one;
        return Outcome::Done;
    });
    // Not rewritten: no row took its date, and the column goes back to what it was, its length,
    // NULL-ness, default and comment.
    if (rewritten != Outcome::Done && !found.isEmpty()) {
        working(realName, QStringLiteral("desfazendo o ajuste da coluna %1").arg(present.name));
        if (attempt("ALTER TABLE " + table + " MODIFY COLUMN " + column + ' ' + found) == Outcome::Done)
            *nullable = present.nullable;
    }
    return rewritten;
}

// Rows that repeat the columns of a unique key about to be added: the lowest primary key stays, the
// others go (only tables marked "keep lowest", whose readers always took the lowest), in one statement
// that never touches the row kept.
Upkeep::Outcome Upkeep::removeRepeatedRows(const TableDef& t, const QString& table, const IndexDef& ix) {
    QStringList pk;
    for (const IndexDef& p : t.indexes)
        if (p.primary) pk = p.columns;
    if (pk.size() != 1) return Outcome::Done;
    QStringList same;
    for (const QString& c : ix.columns) same << QStringLiteral("a.%1 = b.%1").arg(quoteName(c));
    const QString sql = QStringLiteral("DELETE a FROM %1 a JOIN %1 b ON %2 AND b.%3 < a.%3")
                            .arg(table, same.join(" AND "), quoteName(pk.first()));
    const QString key = lower(t.name);
    working(realNames_.value(key, t.name), QStringLiteral("removendo linhas repetidas"));
    prepareForChanges();
    if (const Outcome ready = makeTransactional(key); ready != Outcome::Done) return ready;
    ++report_.statements;
    try {
        const int removed = db_.execAffected(sql);
        report_.changes << sql;
        if (removed > 0)
            report_.notices << QStringLiteral("%1: %2 linha(s) repetida(s) removida(s) antes da chave %3")
                                   .arg(t.name)
                                   .arg(removed)
                                   .arg(ix.name);
    } catch (const DbError& e) {
        leaveIfLost(e);
        if (IsLockTimeout(e)) return Outcome::Postponed;
        report_.failures << failure(sql, e);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Rows that repeat the columns of a key about to be added (tables marked "merge repeats by"): the rows of
// each group are replaced by the group's first row in the marked order, then the key is added. The table
// is made transactional first, and the merge is one transaction that locks the table's rows before it
// reads the firsts: a workstation's row written meanwhile waits for it, and a merge stopped at any of its
// statements leaves every row there. Returns the outcome of adding the key.
Upkeep::Outcome Upkeep::mergeRepeatedRows(const TableDef& t, const QString& table, const QString& key,
                                          const IndexDef& ix, const std::function<bool()>& covered) {
    working(realNames_.value(key), QStringLiteral("reunindo linhas repetidas"));
    prepareForChanges();
    QStringList keyColumns, all;
    for (const QString& c : ix.columns) keyColumns << quoteName(c);
    for (const QString& c : columns_.value(key)) all << quoteName(c);
    ++report_.statements;
    int repeated = 0;
    try {
        repeated =
            db_.scalar(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT %1) FROM %2").arg(keyColumns.join(", "), table))
                .toInt();
    } catch (const DbError& e) {
        leaveIfLost(e);
        if (IsLockTimeout(e)) return Outcome::Postponed;
        throw;
    }
    if (repeated > 0) {
        if (const Outcome ready = makeTransactional(key); ready != Outcome::Done) return ready;
        // Whatever the server's default, the lock below holds the gaps too: no row goes in meanwhile that
        // the delete would take and the read did not see.
        ++report_.statements;
        db_.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        qint64 merged = 0;
        // Every row locked, and the gaps between them, along the table's rows themselves (its clustered
        // index, where an insert begins), not along an index that holds their columns: a workstation's
        // insert then waits before it writes anything the merge's delete would meet.
        QStringList others;
        for (const PresentIndex& p : indexes_.value(key))
            if (p.name.compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) != 0) others << quoteName(p.name);
        const QString lock =
            QStringLiteral("SELECT COUNT(*) FROM %1%2 FOR UPDATE")
                .arg(table, others.isEmpty() ? QString() : QStringLiteral(" IGNORE INDEX (%1)").arg(others.join(", ")));
        const Outcome step = inTransaction([&] {
            // The firsts are held here, not in a table of the server's: the merge needs no right beyond
            // changing the table.
            const QString read = FirstOfRepeatsRead(table, all, keyColumns, t.mergeRepeatsBy);
            QList<Row> firsts;
            for (const QString& sql : {lock, read}) {
                ++report_.statements;
                try {
                    // Both belong to the transaction: never sent again on another connection.
                    QSqlQuery q = db_.exec(sql);
                    if (sql != read) continue;
                    const QSqlRecord record = q.record();
                    while (q.next()) {
                        Row row;
                        for (int i = 0; i < record.count(); ++i) row.insert(record.fieldName(i), q.value(i));
                        firsts << row;
                    }
                } catch (const DbError& e) {
                    leaveIfLost(e);
                    if (e.lockConflict()) return Outcome::Postponed;
                    report_.failures << failure(sql, e);
                    return Outcome::Failed;
                }
            }
            if (firsts.isEmpty()) return Outcome::Done;
            if (const Outcome deleted = attempt(RepeatedRowsDelete(table, keyColumns)); deleted != Outcome::Done)
                return deleted;
            for (const auto& [sql, params] : RowInserts(table, all, columns_.value(key), firsts, kRowsPerInsert))
                if (const Outcome inserted = attempt(sql, params); inserted != Outcome::Done) return inserted;
            for (const Row& first : firsts) merged += first.value(QStringLiteral("tessaly_rows")).toLongLong() - 1;
            return Outcome::Done;
        });
        if (step != Outcome::Done) return step;
        if (merged > 0)
            report_.notices << QStringLiteral("%1: %2 linha(s) repetida(s) reunida(s) antes da chave %3")
                                   .arg(t.name)
                                   .arg(merged)
                                   .arg(ix.primary ? QStringLiteral("primária") : ix.name);
    }
    working(realNames_.value(key), QStringLiteral("criando índices"));
    return attemptOrFind("ALTER TABLE " + table + " ADD " + ix.definition, realNames_.value(key), covered);
}

}  // namespace tessaly::db::detail

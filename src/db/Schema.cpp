#include "db/Schema.h"

#include "core/Clock.h"
#include "db/SchemaNames.h"
#include "db/Seed.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <optional>

namespace tessaly::db {

using detail::lower;
using detail::lowered;
using detail::quoteName;

namespace {

// The yearly roll-forward: one calendar year, not 365 days, so that a 29 February in between
// does not pull the dates back a day. It moves the row while the end of the fourth bimester
// lies in an earlier year than today.
QString rollForwardStatement() {
    static const char* columns[] = {
        "DtDigBimestre1", "DtDigBimestre2",   "DtDigBimestre3", "DtDigBimestre4", "DtDigResultadoFinal",
        "DtLimDigPremio", "dataultmatricula", "b1_inicio",      "b1_fim",         "b2_inicio",
        "b2_fim",         "b3_inicio",        "b3_fim",         "b4_inicio",      "b4_fim"};
    QStringList sets;
    for (const char* c : columns) sets << QStringLiteral("%1 = adddate(%1, interval 1 year)").arg(QLatin1String(c));
    return "update cadparametos set " + sets.join(", ") + " where YEAR(b4_fim) < :year";
}

int rollForward(Database& db) { return db.execAffected(rollForwardStatement(), {{"year", Clock::today().year()}}); }

}  // namespace

void RollSchoolYearForward(Database& db) { rollForward(db); }

// ---------------------------------------------------------------- column types

ColumnType ColumnType::parse(const QString& definition) {
    static const QRegularExpression re(
        R"(^\s*([A-Za-z]+)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?((?:\s+(?:unsigned|signed|zerofill)\b)*))",
        QRegularExpression::CaseInsensitiveOption);
    ColumnType t;
    const auto m = re.match(definition);
    if (!m.hasMatch()) return t;
    t.base = m.captured(1).toLower();
    if (t.base == QLatin1String("integer")) t.base = QStringLiteral("int");
    if (t.base == QLatin1String("numeric") || t.base == QLatin1String("dec")) t.base = QStringLiteral("decimal");
    if (!m.captured(2).isEmpty()) t.length = m.captured(2).toInt();
    if (!m.captured(3).isEmpty()) t.scale = m.captured(3).toInt();
    t.isUnsigned = m.captured(4).contains(QLatin1String("unsigned"), Qt::CaseInsensitive);
    return t;
}

namespace {

// Characters a text column holds; -1 when the type is no text.
qint64 textCapacity(const ColumnType& t) {
    if (t.base == QLatin1String("char") || t.base == QLatin1String("varchar")) return t.length < 0 ? 1 : t.length;
    if (t.base == QLatin1String("tinytext")) return 255;
    if (t.base == QLatin1String("text")) return 65535;
    if (t.base == QLatin1String("mediumtext")) return 16777215;
    if (t.base == QLatin1String("longtext")) return 4294967295LL;
    return -1;
}

int integerRank(const QString& base) {
    static const char* const ranks[] = {"tinyint", "smallint", "mediumint", "int", "bigint"};
    for (int i = 0; i < 5; ++i)
        if (base == QLatin1String(ranks[i])) return i + 1;
    return 0;
}

bool isDateType(const ColumnType& t) { return t.base == QLatin1String("date") || t.base == QLatin1String("datetime"); }

}  // namespace

bool IsWider(const ColumnType& wanted, const ColumnType& present) {
    const qint64 wantText = textCapacity(wanted), haveText = textCapacity(present);
    if (wantText >= 0 && haveText >= 0) return wantText > haveText;
    const int wantInt = integerRank(wanted.base), haveInt = integerRank(present.base);
    // A signed type of a larger size holds every unsigned value of a smaller one; an unsigned
    // one would refuse the negative values.
    if (wantInt > 0 && haveInt > 0) return wantInt > haveInt && (!wanted.isUnsigned || present.isUnsigned);
    if (wanted.base == QLatin1String("decimal") && present.base == QLatin1String("decimal")) {
        const int wantScale = std::max(wanted.scale, 0), haveScale = std::max(present.scale, 0);
        const int wantDigits = (wanted.length < 0 ? 10 : wanted.length) - wantScale;
        const int haveDigits = (present.length < 0 ? 10 : present.length) - haveScale;
        return wantDigits >= haveDigits && wantScale >= haveScale && (wantDigits > haveDigits || wantScale > haveScale);
    }
    return wanted.base == QLatin1String("datetime") && present.base == QLatin1String("date");
}

QDateTime ParseStoredDateTime(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    static const char* const formats[] = {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm",    "d/M/yyyy H:mm:ss",
                                          "d/M/yyyy H:mm",       "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                                          "yyyy-MM-ddTHH:mm:ss"};
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid()) return dt;
    }
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
    }
    return {};
}

namespace {

bool isLockTimeout(const DbError& e) { return e.nativeCode() == QLatin1String("1205"); }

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

// A text column as it stands, only made to accept NULL: same type, character set and collation.
QString nullableText(const PresentColumn& c) {
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
    QString def = c.type.base + (c.type.length >= 0 ? QStringLiteral("(%1)").arg(c.type.length) : QString());
    if (word.match(c.charset).hasMatch() && word.match(c.collation).hasMatch())
        def += QStringLiteral(" CHARACTER SET %1 COLLATE %2").arg(c.charset, c.collation);
    return def + QStringLiteral(" NULL");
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

}  // namespace

UpkeepReport RunSchemaUpkeep(Database& db, const QList<TableDef>& schema, int lockWaitSeconds,
                             const UpkeepStatementRunner& runner) {
    UpkeepReport report;
    // A refusal goes on the list by its line; the server's words are kept beside it for support.
    auto failure = [&report](const QString& what, const DbError& e) {
        const QString line = failureLine(what, e);
        if (const QString words = ServerWords(e); !words.isEmpty()) report.serverWords.insert(line, words);
        return line;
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
    auto prepareForChanges = [&]() {
        if (!longScope) {
            longScope.emplace(db);
            shortWaits = false;  // the connection may have been opened again
        }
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
        if (!only.isEmpty()) {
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
    readCatalogue({});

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

    // Texts of a column about to become a date, rewritten as the server reads dates; what no
    // format reads becomes NULL. Every spelling stored is read, and rewritten, by its bytes: spellings
    // that the column's collation holds equal ('abc' beside 'ABC', a trailing blank) and accents of a
    // column in another character set than the connection's each get their value. A column that
    // refuses NULL is first made to accept it (nothing else of it changes) when a text is unreadable,
    // so that it is emptied as in a nullable column; `nullable` then says so. One read and one update,
    // whatever the number of rows. A value the read did not see (another workstation's upkeep
    // converted it meanwhile) is left as it is.
    auto convertTexts = [&](const QString& realName, const ColumnDef& c, const PresentColumn& present, bool* nullable) {
        const QString table = quoteName(realName);
        const QString column = quoteName(present.name);
        ++report.statements;
        const QList<Row> values = db.rows(QStringLiteral("select hex(%1) h, min(%1) v from %2 where %1 is not null "
                                                         "group by hex(%1)")
                                              .arg(column, table));
        const bool withTime = ColumnType::parse(c.definition).base == QLatin1String("datetime");
        QStringList whens;
        Params params;
        bool emptiesSome = false;
        for (int i = 0; i < values.size(); ++i) {
            // Read as a date, the column is one already (another workstation's upkeep converted it).
            const QVariant text = values[i].value("v");
            if (text.typeId() != QMetaType::QString) continue;
            const QDateTime when = ParseStoredDateTime(text.toString());
            emptiesSome = emptiesSome || !when.isValid();
            const QString n = QString::number(i);
            whens << QStringLiteral("when :o%1 then :n%1").arg(n);
            params.insert("o" + n, values[i].value("h").toString());
            params.insert("n" + n, when.isValid()
                                       ? QVariant(when.toString(withTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                                         : QStringLiteral("yyyy-MM-dd")))
                                       : QVariant(QMetaType(QMetaType::QString)));
        }
        if (whens.isEmpty()) return Outcome::Done;
        if (emptiesSome && !present.nullable) {
            // Refused, it may be that another workstation's upkeep has converted the column meanwhile.
            const Outcome opened = attemptOrFind(
                "ALTER TABLE " + table + " MODIFY COLUMN " + column + ' ' + nullableText(present), realName, [&] {
                    const PresentColumn now = presentColumns.value(lower(realName)).value(lower(c.name));
                    return now.nullable || textCapacity(now.type) < 0;
                });
            if (opened == Outcome::Postponed || opened == Outcome::Failed) return opened;
            *nullable = true;
        }
        return attempt("update " + table + " set " + column + " = case hex(" + column + ") " + whens.join(' ') +
                           " else " + column + " end",
                       params);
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
            report.failures << failure(sql, e);
        }
    };

    // Rows that repeat the columns of a key about to be added (tables marked "merge repeats by"):
    // the first row of each group in the marked order is set aside, the group's rows are replaced by
    // it in one transaction, then the key is added. Returns the outcome of adding the key.
    auto mergeRepeatedRows = [&](const TableDef& t, const QString& table, const QString& key, const IndexDef& ix,
                                 const std::function<bool()>& covered) {
        QStringList keyColumns, same, all;
        for (const QString& c : ix.columns) {
            keyColumns << quoteName(c);
            same << QStringLiteral("a.%1 = b.%1").arg(quoteName(c));
        }
        for (const QString& c : columns.value(key)) all << quoteName(c);
        ++report.statements;
        const int repeated =
            db.scalar(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT %1) FROM %2").arg(keyColumns.join(", "), table))
                .toInt();
        if (repeated > 0) {
            const QString kept = QStringLiteral("`tessaly_kept_rows`");
            Outcome step =
                attempt(QStringLiteral("CREATE TEMPORARY TABLE %1 AS SELECT %2 FROM (SELECT f.*, ROW_NUMBER() OVER "
                                       "(PARTITION BY %3 ORDER BY %4) tessaly_rank, COUNT(*) OVER (PARTITION BY %3) "
                                       "tessaly_rows FROM %5 f) r WHERE tessaly_rank = 1 AND tessaly_rows > 1")
                            .arg(kept, all.join(", "), keyColumns.join(", "), t.mergeRepeatsBy, table));
            if (step != Outcome::Done) return step;
            {
                Transaction transaction(db);
                step =
                    attempt(QStringLiteral("DELETE a FROM %1 a JOIN %2 b ON %3").arg(table, kept, same.join(" AND ")));
                if (step == Outcome::Done)
                    step = attempt(
                        QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(table, all.join(", "), kept));
                if (step == Outcome::Done) transaction.commit();
            }
            attempt(QStringLiteral("DROP TEMPORARY TABLE %1").arg(kept));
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
    auto bringUp = [&](const TableDef& t, const QString& key) {
        const QString realName = realNames.value(key);
        const QString table = quoteName(realName);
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
            std::optional<DbError> refused;
            const Outcome all = send("ALTER TABLE " + table + ' ' + adds.join(", "), {}, refused);
            if (all == Outcome::Postponed) return false;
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
            const bool textToDate = isDateType(wanted) && textCapacity(present.type) >= 0;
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
            const Outcome all = attempt("ALTER TABLE " + table + ' ' + modifies.join(", "));
            if (all == Outcome::Postponed) return false;
            if (all == Outcome::Failed && modifies.size() > 1) {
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
        for (const IndexDef& ix : t.indexes) {
            const QStringList want = lowered(ix.columns);
            const QString kind = programIndexKind(ix);
            auto covered = [&]() {
                const QList<PresentIndex>& present = indexes[key];
                return std::any_of(present.cbegin(), present.cend(),
                                   [&](const PresentIndex& p) { return p.columns == want && p.kind == kind; });
            };
            if (covered()) continue;
            if (!t.mergeRepeatsBy.isEmpty() &&
                (ix.primary || ix.definition.startsWith("UNIQUE", Qt::CaseInsensitive))) {
                const Outcome added = mergeRepeatedRows(t, table, key, ix, covered);
                if (added == Outcome::Postponed) return false;
                if (added == Outcome::Done) indexes[key] << PresentIndex{ix.name, want, true, {}, {}};
                continue;
            }
            if (ix.primary) continue;  // a primary key is never added to a table that has rows of its own shape
            if (t.uniqueKeepsLowest && ix.definition.startsWith("UNIQUE", Qt::CaseInsensitive))
                removeRepeatedRows(t, table, ix);
            // Its name held by an index of another kind on the same columns (a full-text one): that one
            // keeps it, and this one goes in under the name the server gives an unnamed index.
            QString definition = ix.definition;
            const QList<PresentIndex>& present = indexes[key];
            if (!ix.name.isEmpty() && std::any_of(present.cbegin(), present.cend(), [&](const PresentIndex& p) {
                    return lower(p.name) == lower(ix.name) && p.columns == want && p.kind != kind;
                })) {
                static const QRegularExpression named(R"(^((?:UNIQUE\s+)?(?:KEY|INDEX))\s+(`[^`]+`|\w+)\s*\()",
                                                      QRegularExpression::CaseInsensitiveOption);
                definition.replace(named, QStringLiteral("\\1 ("));
            }
            const Outcome added = attemptOrFind("ALTER TABLE " + table + " ADD " + definition, realName, covered);
            if (added == Outcome::Postponed) return false;
            if (added == Outcome::Done) indexes[key] << PresentIndex{ix.name, want, false, {}, kind};
        }
        return true;
    };

    // What the upkeep knows of a table (its engine, columns and indexes), to tell whether it changed.
    auto tableState = [&](const QString& key) {
        QStringList lines{engines.value(key)};
        for (const QString& name : columns.value(key)) {
            const PresentColumn c = presentColumns.value(key).value(lower(name));
            lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                         .arg(c.name, c.type.base)
                         .arg(c.type.length)
                         .arg(c.type.scale)
                         .arg(c.type.isUnsigned)
                         .arg(c.nullable)
                         .arg(c.charset, c.collation);
        }
        for (const PresentIndex& ix : indexes.value(key))
            lines << QStringLiteral("%1: %2 %3 %4").arg(ix.name, ix.columns.join(',')).arg(ix.unique).arg(ix.kind);
        return lines.join('\n');
    };
    QHash<QString, QString> stateWhenLeft;  // lower table -> tableState when it was postponed
    auto postpone = [&](const QString& name) {
        if (!report.postponed.contains(name, Qt::CaseInsensitive)) report.postponed << name;
        stateWhenLeft.insert(lower(name), tableState(lower(name)));
    };

    QStringList created;
    for (const TableDef& t : schema) {
        const QString key = lower(t.name);
        try {
            if (!engines.contains(key)) {
                if (t.extendOnly) continue;
                // Created a moment ago by another workstation's upkeep, it is brought up as any table.
                const Outcome made = attemptOrFind(t.createStatement, t.name, [&] { return engines.contains(key); });
                if (made == Outcome::Done) {
                    created << t.name;
                    report.createdTables << t.name;
                }
                if (made != Outcome::Found) continue;
            }
            if (!bringUp(t, key)) postpone(realNames.value(key));
        } catch (const DbError& e) {
            // A name that cannot be quoted: the other tables still go on.
            report.failures << failure(t.name, e);
        }
    }
    // Legacy MyISAM tables become transactional, once.
    auto isMyIsam = [&](const QString& key) { return engines.value(key).compare("MyISAM", Qt::CaseInsensitive) == 0; };
    auto makeTransactional = [&](const QString& key) {
        return attempt("ALTER TABLE " + quoteName(realNames.value(key)) + " ENGINE=InnoDB") != Outcome::Postponed;
    };
    for (auto it = engines.cbegin(); it != engines.cend(); ++it) {
        if (!isMyIsam(it.key())) continue;
        if (report.postponed.contains(realNames.value(it.key()), Qt::CaseInsensitive)) continue;
        try {
            if (!makeTransactional(it.key())) postpone(realNames.value(it.key()));
        } catch (const DbError& e) {
            report.failures << failure(realNames.value(it.key()), e);
        }
    }

    // A table left because it was held is looked at again before the start says so. Another
    // workstation's start may hold it, changing it (a large MyISAM table takes seconds to become
    // InnoDB): while a statement of another connection runs on the table, this one waits for it, queued
    // for no lock; then the table is read again, and when it changed (or a statement was waited for),
    // what is still to do is tried again. A transaction left open that holds the table (a window in the
    // middle of a save) runs no statement: its table stays left for the next start, with no second wait.
    QElapsedTimer waiting;
    waiting.start();
    auto runningOn = [&](const QString& name) {
        const QRegularExpression word("(?<![A-Za-z0-9_$])" + QRegularExpression::escape(name) + "(?![A-Za-z0-9_$])",
                                      QRegularExpression::CaseInsensitiveOption);
        ++report.statements;
        const QList<Row> running = db.rows(QStringLiteral(
            "select INFO from information_schema.PROCESSLIST where DB = database() and ID <> connection_id() "
            "and COMMAND in ('Query', 'Execute') and INFO is not null"));
        return std::any_of(running.cbegin(), running.cend(),
                           [&](const Row& r) { return word.match(r.value("INFO").toString()).hasMatch(); });
    };
    const qint64 waitLimitMs = qint64(kUpkeepWaitForOthersSeconds) * 1000;
    for (const QString& name : QStringList(report.postponed)) {
        const QString key = lower(name);
        const auto def =
            std::find_if(schema.cbegin(), schema.cend(), [&](const TableDef& t) { return lower(t.name) == key; });
        try {
            // Waiting for a statement that ended allows one more try; after it, only a change does.
            bool firstLook = true;
            for (;;) {
                bool waited = false, running = false;
                while ((running = runningOn(name)) && waiting.elapsed() < waitLimitMs) {
                    waited = true;
                    QThread::msleep(100);
                }
                if (running) break;
                readCatalogue(name);
                const bool changed = tableState(key) != stateWhenLeft.value(key);
                if (!engines.contains(key) || !(changed || (waited && firstLook))) break;
                firstLook = false;
                stateWhenLeft.insert(key, tableState(key));
                if ((def == schema.cend() || bringUp(*def, key)) && (!isMyIsam(key) || makeTransactional(key))) {
                    report.postponed.removeAll(name);
                    break;
                }
            }
        } catch (const DbError& e) {
            report.failures << failure(name, e);
        }
    }

    if (!created.isEmpty()) {
        try {
            ApplySeed(db, created);
        } catch (const DbError& e) {
            report.failures << failure(QStringLiteral("seed"), e);
        }
    }
    try {
        // The parameters row may be held by a workstation that is saving it: wait briefly too.
        useShortWaits();
        ++report.statements;
        if (rollForward(db) > 0) report.changes << rollForwardStatement();
    } catch (const DbError& e) {
        if (isLockTimeout(e))
            postpone(QStringLiteral("cadparametos"));
        else
            report.failures << failure(QStringLiteral("roll-forward"), e);
    }
    if (shortWaits) {
        try {
            ++report.statements;
            db.exec(QStringLiteral("SET SESSION lock_wait_timeout = DEFAULT, innodb_lock_wait_timeout = DEFAULT"));
        } catch (const DbError& e) {
            report.failures << failure(QStringLiteral("lock wait"), e);
        }
    }
    longScope.reset();
    return report;
}

}  // namespace tessaly::db

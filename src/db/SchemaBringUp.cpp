// What the upkeep changes in one existing table: its missing columns, the columns narrower than their
// definition, the names of its indexes and the missing ones.
#include "db/SchemaNames.h"
#include "db/SchemaUpkeep.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace tessaly::db::detail {

namespace {

bool isUnique(const IndexDef& ix) { return ix.definition.startsWith("UNIQUE", Qt::CaseInsensitive); }

// The definition a widened or converted column is given: the program's, except that a column whose rows
// may hold NULL keeps accepting it (nothing stored is replaced by a default), a text keeps the character
// set and collation it has (another set could not hold every character stored), and the school's own
// comment on the column stays (bound as `:<mark>` in `params`), where the program's definition says
// none of these.
QString modifiedDefinition(const ColumnDef& c, const PresentColumn& present, bool presentNullable,
                           const QString& mark, Params& params) {
    QString def = c.definition;
    if (presentNullable && !def.contains(QLatin1String("AUTO_INCREMENT"), Qt::CaseInsensitive)) {
        static const QRegularExpression notNull(QStringLiteral("\\bNOT\\s+NULL\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        def.replace(notNull, QStringLiteral("NULL"));
    }
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
    static const QRegularExpression charset(QStringLiteral("\\b(CHARACTER\\s+SET|CHARSET|COLLATE)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (TextCapacity(ColumnType::parse(def)) >= 0 && TextCapacity(present.type) >= 0 &&
        word.match(present.charset).hasMatch() && word.match(present.collation).hasMatch() &&
        !charset.match(def).hasMatch()) {
        // The character set belongs right after the type.
        static const QRegularExpression type(QStringLiteral("^\\s*[A-Za-z]+\\s*(\\([^)]*\\))?"));
        const qsizetype end = type.match(def).capturedEnd();
        def.insert(end, QStringLiteral(" CHARACTER SET %1 COLLATE %2").arg(present.charset, present.collation));
    }
    static const QRegularExpression comment(QStringLiteral("\\bCOMMENT\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!present.comment.isEmpty() && !comment.match(def).hasMatch()) {
        def += QStringLiteral(" COMMENT :") + mark;
        params.insert(mark, present.comment);
    }
    return def;
}

}  // namespace

QString ProgramIndexKind(const IndexDef& ix) {
    for (const char* kind : {"FULLTEXT", "SPATIAL"})
        if (ix.definition.startsWith(QLatin1String(kind), Qt::CaseInsensitive)) return QLatin1String(kind);
    return {};
}

// A table without transactions becomes InnoDB in the first of its changes that copies it anyway
// (columns added or changed), rather than in a copy of its own at the end.
QString Upkeep::withEngine(const QString& key, const QStringList& items) const {
    return (lacksTransactions(key) ? items + QStringList{QStringLiteral("ENGINE=InnoDB")} : items).join(", ");
}

QString Upkeep::engineStep(const QString& key, const QString& step) const {
    return lacksTransactions(key) ? step + QStringLiteral(" e convertendo a tabela para InnoDB") : step;
}

void Upkeep::engineChanged(const QString& key) {
    if (lacksTransactions(key)) becameTransactional(key);
}

// Adds what one existing table lacks: its missing columns in one statement, each after its neighbour;
// then widens and converts the columns narrower than their definition; then gives the program's names to
// its indexes and adds the missing ones. Stops at the first change that cannot get the table's lock.
bool Upkeep::bringUp(const TableDef& t, const QString& key) {
    return addColumns(t, key) && changeColumns(t, key) && nameIndexes(t, key) && addIndexes(t, key);
}

bool Upkeep::addColumns(const TableDef& t, const QString& key) {
    const QString realName = realNames_.value(key);
    const QString table = quoteName(realName);
    auto hasColumn = [&](const QString& name) { return presentColumns_.value(key).contains(lower(name)); };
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
    if (adds.isEmpty()) return true;
    working(realName, engineStep(key, QStringLiteral("acrescentando colunas")));
    std::optional<DbError> refused;
    const Outcome all = send("ALTER TABLE " + table + ' ' + withEngine(key, adds), {}, refused);
    if (all == Outcome::Postponed) return false;
    if (all == Outcome::Done) engineChanged(key);
    if (all != Outcome::Failed) return true;
    // One column at a time shows which one the server refuses (none, when another workstation added them
    // meanwhile); the others still go in, each after the nearest neighbour that the table really has.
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
    return true;
}

// Columns narrower than their definition, never made narrower; texts that should be dates.
bool Upkeep::changeColumns(const TableDef& t, const QString& key) {
    const QString realName = realNames_.value(key);
    const QString table = quoteName(realName);
    QStringList modifies;
    Params comments;
    for (const ColumnDef& c : t.columns) {
        if (!presentColumns_.value(key).contains(lower(c.name))) continue;
        // A copy: the table may be read again meanwhile.
        const PresentColumn present = presentColumns_.value(key).value(lower(c.name));
        const ColumnType wanted = ColumnType::parse(c.definition);
        const bool textToDate = IsDateType(wanted) && TextCapacity(present.type) >= 0;
        if (!textToDate && !IsWider(wanted, present.type)) continue;
        bool nullable = present.nullable;
        if (textToDate) {
            const Outcome converted = convertTexts(realName, c, present, &nullable);
            if (converted == Outcome::Postponed) return false;
            if (converted == Outcome::Failed) continue;
        }
        const QString mark = QStringLiteral("comentario%1").arg(modifies.size());
        modifies << "MODIFY COLUMN " + quoteName(present.name) + ' ' +
                        modifiedDefinition(c, present, nullable, mark, comments);
    }
    if (modifies.isEmpty()) return true;
    working(realName, engineStep(key, QStringLiteral("ajustando os tipos das colunas")));
    const bool folded = lacksTransactions(key);
    const Outcome all = attempt("ALTER TABLE " + table + ' ' + withEngine(key, modifies), comments);
    if (all == Outcome::Postponed) return false;
    if (all == Outcome::Done) engineChanged(key);
    if (all == Outcome::Failed && (modifies.size() > 1 || folded)) {
        const QString folding = report_.failures.takeLast();
        report_.serverWords.remove(folding);
        report_.sentences.remove(folding);
        for (const QString& m : modifies)
            if (attempt("ALTER TABLE " + table + ' ' + m, comments) == Outcome::Postponed) return false;
    }
    return true;
}

// Indexes the program names that the table has under another name (an older upkeep added its indexes
// unnamed, and they took their first column's name; a technician may have added others): renamed to the
// program's names in one statement, so that a statement naming one finds it. A name another index of the
// table already has is left alone.
bool Upkeep::nameIndexes(const TableDef& t, const QString& key) {
    const QString realName = realNames_.value(key);
    const QString table = quoteName(realName);
    QSet<QString> programNames;
    for (const IndexDef& ix : t.indexes)
        if (!ix.name.isEmpty()) programNames.insert(lower(ix.name));
    // Each pair: the present index (its place in the table's list) and the program's name for it.
    auto misnamed = [&]() {
        const QList<PresentIndex>& present = indexes_[key];
        QList<QPair<int, QString>> pairs;
        for (const IndexDef& ix : t.indexes) {
            if (ix.primary || ix.name.isEmpty()) continue;
            if (std::any_of(present.cbegin(), present.cend(),
                            [&](const PresentIndex& p) { return lower(p.name) == lower(ix.name); }))
                continue;
            if (!ProgramIndexKind(ix).isEmpty()) continue;
            const bool wantsUnique = isUnique(ix);
            for (int i = 0; i < present.size(); ++i) {
                const PresentIndex& p = present.at(i);
                // Only an ordinary index stands for the program's (a full-text one on the same column keeps
                // its name and kind). A unique index serves where a plain one is named; a plain one is no
                // unique key.
                if (p.columns != lowered(ix.columns) || !p.kind.isEmpty() || (wantsUnique && !p.unique)) continue;
                if (p.name.compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) == 0) continue;
                if (programNames.contains(lower(p.name))) continue;
                if (std::any_of(pairs.cbegin(), pairs.cend(), [i](const auto& r) { return r.first == i; })) continue;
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
            const PresentIndex& p = indexes_[key].at(i);
            renames << "RENAME INDEX " + quoteName(p.name) + " TO " + quoteName(name);
            QStringList parts;
            for (const auto& [column, length] : p.parts)
                parts << quoteName(column) + (length > 0 ? QStringLiteral("(%1)").arg(length) : QString());
            rebuilds << "DROP INDEX " + quoteName(p.name)
                     << (p.unique ? "ADD UNIQUE INDEX " : "ADD INDEX ") + quoteName(name) + " (" + parts.join(", ") +
                            ')';
        }
        // A server older than RENAME INDEX (MariaDB 10.5.2, MySQL 5.7) refuses it as unknown syntax: there
        // each index is dropped and added again, under the program's name, of its kind and on its columns,
        // in one statement.
        const QString sql = "ALTER TABLE " + table + ' ' + (renameUnknown_ ? rebuilds : renames).join(", ");
        std::optional<DbError> refused;
        const Outcome outcome = send(sql, {}, refused);
        if (outcome == Outcome::Postponed) return false;
        if (outcome == Outcome::Done) {
            for (const auto& [i, name] : pairs) indexes_[key][i].name = name;
            db_.forgetMissingIndexes();
            break;
        }
        if (!renameUnknown_ && refused->nativeCode() == QLatin1String("1064")) {
            renameUnknown_ = true;
            continue;
        }
        // Another workstation's upkeep may have given them their names a moment ago (the old name is gone):
        // read the table again and go on with what is left, if less is left.
        readCatalogue(realName);
        const auto left = misnamed();
        if (left.size() < pairs.size()) db_.forgetMissingIndexes();
        if (left.isEmpty()) break;
        if (left.size() >= pairs.size()) {
            report_.failures << failure(sql, *refused);
            break;
        }
        pairs = left;
    }
    return true;
}

// Missing indexes: an index counts as present when one of its kind with the same columns exists. Those
// that need no rows merged first go in together, in one statement (a MyISAM table is copied once for all
// of them); refused, one at a time.
bool Upkeep::addIndexes(const TableDef& t, const QString& key) {
    const QString realName = realNames_.value(key);
    const QString table = quoteName(realName);
    auto coveredBy = [&](const QStringList& want, const QString& kind) {
        return [all = &indexes_, key, want, kind]() {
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
        const QString kind = ProgramIndexKind(ix);
        const std::function<bool()> covered = coveredBy(want, kind);
        if (covered()) continue;
        if (!t.mergeRepeatsBy.isEmpty() && (ix.primary || isUnique(ix))) {
            const Outcome added = mergeRepeatedRows(t, table, key, ix, covered);
            if (added == Outcome::Postponed) return false;
            if (added == Outcome::Done) indexes_[key] << PresentIndex{ix.name, want, true, {}, {}};
            continue;
        }
        if (ix.primary) continue;  // a primary key is never added to a table that has rows of its own shape
        working(realName, QStringLiteral("criando índices"));
        if (t.uniqueKeepsLowest && isUnique(ix)) {
            const Outcome removed = removeRepeatedRows(t, table, ix);
            if (removed == Outcome::Postponed) return false;
            // Left with its repeated rows, the table would refuse the key.
            if (removed == Outcome::Failed) continue;
            working(realName, QStringLiteral("criando índices"));
        }
        // Its name held by an index of another kind on the same columns (a full-text one): that one keeps
        // it, and this one goes in under the name the server would give it unnamed (its first column's, or
        // that followed by _2, _3, ... when taken), always the same: a start that adds it beside another
        // one is refused the name and finds the other's.
        QString definition = ix.definition;
        const QList<PresentIndex>& present = indexes_[key];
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
        indexes_[key] << PresentIndex{p.name, p.want, false, {}, p.kind};
    }
    return true;
}

}  // namespace tessaly::db::detail

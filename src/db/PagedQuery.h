#pragma once

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace tessaly::db {

// The statement of a list read a page at a time:
//
//   select <select> from <from> where (<w1>) and (<w2>) ... [and <after the last row read>]
//   order by <k1> [desc], <k2> [desc] ... limit <rows>
//
// The order keys are in the select list, are never null and, together, name one row (the last one
// a key of the table): each page goes on after the last row of the one before by its keys, so a
// page costs the same wherever it starts, and a row another workstation adds or removes meanwhile
// neither repeats nor hides another row.
struct PagedQuery {
    struct Key {
        QString expression;  // "contasreceber.dtvencimento"
        bool descending = false;
    };
    QString options;  // what goes before "select" ("set statement join_cache_level = 0 for ")
    QString select;
    QString from;
    QStringList where;
    Params params;
    QList<Key> order;
    // Conditions that split the list into parts, each of which an index gives in the list's order (the
    // titles of one payment means, say): a page reads the next rows of every part, each along its
    // index, and keeps the first of them in the list's order, instead of sorting the whole list. The
    // order keys are then named in the page by the column names of their expressions ("codrec" for
    // "contasreceber.codrec"). None or one: the list is read whole, as one part.
    QStringList parts;

    // The whole list in its order (printouts): no keys, no limit.
    std::pair<QString, Params> wholeStatement() const;
    // At most `rows` rows after `last` (the order keys' values of the last row read; empty for the
    // first page). A list without order keys has no pages: it throws DbError.
    std::pair<QString, Params> pageStatement(const QVariantList& last, int rows) const;
    // The same list in the opposite order: its first page is the list's last one, and its page after a
    // row is the page before that row.
    PagedQuery reversed() const;
};

}  // namespace tessaly::db

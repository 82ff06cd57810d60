#pragma once

#include <QString>
#include <QStringList>

namespace tessaly::db {

class Database;

// The rows of some tables are written only inside a piece of work that took their locks in one order
// (the students' grade rows and transcript lines: students/LockOrder.h). A connection told which tables
// those are (Database::guardOrderedWrites) refuses a statement that writes one of them while no such work
// is open on it: a program error (std::logic_error), thrown before the statement is sent, so that a writer
// that bypasses the order fails at once, in a test as at the school, instead of meeting another
// workstation crosswise one day.

// The work is open on `db` while this lives (works nest): statements may write the guarded tables.
class OrderedWork {
public:
    explicit OrderedWork(Database& db);
    ~OrderedWork();
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

private:
    Database& db_;
};

// The tables whose rows the statement `sql` writes, in lower case, without quotes or database name: the
// table of an insert or a replace; every table an update names before its `set`, or a delete before its
// `where` (a table joined there has its rows locked by the statement too). Nothing for any other
// statement (a select, a `select ... for update`, DDL). Text inside quotes, comments and parentheses (a
// subquery, whose rows the statement only reads) is not looked at. A statement that begins with
// "set statement ... for" is read from after its `for`.
//
//   WrittenTables("update notas n join cadmatricula m on ... set n.codmatricula = ...") == {"notas", "cadmatricula"}
//   WrittenTables("insert into cadhistorico (...) select ... from notas n ...") == {"cadhistorico"}
QStringList WrittenTables(const QString& sql);

}  // namespace tessaly::db

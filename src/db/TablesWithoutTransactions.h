#pragma once

#include "db/Database.h"

#include <QString>
#include <QStringList>

namespace tessaly::db {

// On a table whose engine keeps no transactions (MyISAM, Aria, ...) every statement is final at once: a
// payment refused halfway, or two desks on the same titles, leave rows that nobody recorded, and a piece
// of work of several statements that is rolled back keeps what it wrote there. The upkeep makes the
// program's tables InnoDB at the start; a table it could not convert (another workstation held it past the
// wait, the server refused it, the connection dropped) is kept here, for its database, until an upkeep
// converts it.
//
// The upkeep tells, each time it runs (RunSchemaUpkeep), every table of the program it left without
// transactions, and which of them hold money (marked "-- money" in the program's definitions), by what
// the server's engines table says of their engines. Every statement of the program (Database::exec, read,
// ...) passes one guard before it is sent:
// - one that writes a money table kept here is refused, with MoneyWithoutTransactionsText(), inside a
//   transaction or not;
// - inside a transaction (a piece of work of several statements), one that writes any table kept here is
//   refused, with WithoutTransactionsText(): whatever the piece wrote before it went to tables with
//   transactions and rolls back with it, so that nothing of the piece stays, whichever table it writes
//   first. That transaction can then only be rolled back: its commit refuses.
// Outside a transaction a statement writes the other tables as it would anywhere: that one statement is
// all it writes.
//
// `database` names the server and the database (host, port, socket, database name), whatever connection
// reaches it.
void KeepTablesWithoutTransactions(const ConnectionSettings& database, const QStringList& tables,
                                   const QStringList& moneyTables);
// `tables` have transactions now (the upkeep converted them, or found them converted): no longer kept.
void ForgetTablesWithoutTransactions(const ConnectionSettings& database, const QStringList& tables);
// The program's tables an upkeep left without transactions on `database` (lower case); empty when none (or
// no upkeep ran).
QStringList TablesWithoutTransactions(const ConnectionSettings& database);
// Those of them that hold money.
QStringList MoneyTablesWithoutTransactions(const ConnectionSettings& database);

// "Nada foi gravado: a tabela contasreceber, que guarda valores financeiros, ..., feche o programa nas outras
// estações ... e abra-o novamente."
QString MoneyWithoutTransactionsText(const QString& table);
// "Nada foi gravado: a tabela cadmatricula ficou sem transações ..., esta operação, que grava em várias
// etapas, ... feche o programa nas outras estações ... e abra-o novamente."
QString WithoutTransactionsText(const QString& table);

namespace detail {
// Throws the refusal (a DbError whose message is MoneyWithoutTransactionsText() or WithoutTransactionsText())
// when `sql` writes a table kept for `database` as above (as WrittenTables, db/OrderedWrites.h, reads the
// statement); `inTransaction`: the statement would run inside an open transaction.
void RefuseWithoutTransactions(const ConnectionSettings& database, const QString& sql, bool inTransaction);
}  // namespace detail

}  // namespace tessaly::db

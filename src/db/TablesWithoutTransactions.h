#pragma once

#include "db/Database.h"

#include <QString>
#include <QStringList>

namespace tessaly::db {

// The school's money is written only on tables with transactions: on a table whose engine keeps none
// (MyISAM, Aria, ...) every statement is final at once, so a payment refused halfway, or two desks on the
// same titles, leave rows that nobody recorded. The upkeep makes the program's tables InnoDB at the start;
// a table it could not convert (another workstation held it past the wait, the server refused it, the
// connection dropped) is kept here, for its database, until an upkeep converts it.
//
// The upkeep tells, each time it runs (RunSchemaUpkeep), which of the tables that hold money (marked
// "-- money" in the program's definitions) it left without transactions, by what the server's engines
// table says of their engines. Every statement of the program (Database::exec, read, ...) that writes one
// of them is then refused before it is sent, with MoneyWithoutTransactionsText(): the operation that sent
// it writes nothing there, and its transaction, rolled back, nothing anywhere else.
//
// `database` names the server and the database (host, port, socket, database name), whatever connection
// reaches it.
void KeepMoneyTablesWithoutTransactions(const ConnectionSettings& database, const QStringList& tables);
// The money tables an upkeep left without transactions on `database`; empty when none (or no upkeep ran).
QStringList MoneyTablesWithoutTransactions(const ConnectionSettings& database);

// "Nada foi gravado: a tabela contasreceber ..., feche o programa nas outras estações ... e abra-o novamente."
QString MoneyWithoutTransactionsText(const QString& table);

namespace detail {
// Throws the refusal (a DbError whose message is MoneyWithoutTransactionsText()) when `sql` writes one of
// the money tables kept for `database` (as WrittenTables, db/OrderedWrites.h, reads the statement).
void RefuseMoneyWithoutTransactions(const ConnectionSettings& database, const QString& sql);
}  // namespace detail

}  // namespace tessaly::db

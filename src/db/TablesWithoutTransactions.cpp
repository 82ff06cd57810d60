/*
 * Keeps, per database and under one mutex, the lower-case tables an upkeep left without
 * transactions and the money tables among them. Keeping replaces a database's entry whole, and
 * forgetting removes names from it, dropping the entry once no table is left. An atomic count of
 * entries lets every read return at once, without the lock, when no database has one. The guard
 * reads the entry and throws for a statement that writes a kept money table, or any kept table
 * inside a transaction.
 */
#include "db/TablesWithoutTransactions.h"

#include "db/OrderedWrites.h"

#include <QHash>

#include <atomic>
#include <mutex>

namespace tessaly::db {

namespace {

// The tables of one database left without transactions, lower case.
struct Kept {
    // Holds the money tables too, so `money` is always a subset of `tables`.
    QStringList tables;
    QStringList money;
};

std::mutex g_mutex;
QHash<QString, Kept> g_kept;  // by database
// How many databases have one: every statement asks, and on a sound database the answer costs nothing.
std::atomic<int> g_databases{0};

// The fields are joined by '\x1f', so that different fields cannot run together into the same key.
QString databaseKey(const ConnectionSettings& s) {
    return s.host + QLatin1Char('\x1f') + QString::number(s.port) + QLatin1Char('\x1f') + s.socket +
           QLatin1Char('\x1f') + s.database;
}

QStringList lowered(const QStringList& names) {
    QStringList out;
    for (const QString& t : names) out << t.toLower();
    out.removeDuplicates();
    return out;
}

// Under g_mutex.
void store(const QString& key, const Kept& kept) {
    // An empty `tables` also means an empty `money`, since money is a subset, so the whole entry
    // goes.
    if (kept.tables.isEmpty())
        g_kept.remove(key);
    else
        g_kept.insert(key, kept);
    // Recounted on every change, under the lock, so that it always matches the hash.
    g_databases = int(g_kept.size());
}

Kept keptFor(const ConnectionSettings& database) {
    if (g_databases.load() == 0) return {};
    const std::lock_guard<std::mutex> hold(g_mutex);
    // An unknown database gives a default Kept, with both lists empty.
    return g_kept.value(databaseKey(database));
}

}  // namespace

void KeepTablesWithoutTransactions(const ConnectionSettings& database, const QStringList& tables,
                                   const QStringList& moneyTables) {
    // Money tables are merged into `tables`, so the transaction guard refuses them as well. Names
    // are lower-cased and de-duplicated, so "Caixa" and "caixa" count once.
    const Kept kept{lowered(tables + moneyTables), lowered(moneyTables)};
    const std::lock_guard<std::mutex> hold(g_mutex);
    store(databaseKey(database), kept);
}

void ForgetTablesWithoutTransactions(const ConnectionSettings& database, const QStringList& tables) {
    if (g_databases.load() == 0 || tables.isEmpty()) return;
    const std::lock_guard<std::mutex> hold(g_mutex);
    const QString key = databaseKey(database);
    if (!g_kept.contains(key)) return;
    Kept kept = g_kept.value(key);
    for (const QString& table : lowered(tables)) {
        kept.tables.removeAll(table);
        kept.money.removeAll(table);
    }
    store(key, kept);
}

QStringList TablesWithoutTransactions(const ConnectionSettings& database) { return keptFor(database).tables; }

QStringList MoneyTablesWithoutTransactions(const ConnectionSettings& database) { return keptFor(database).money; }

QString MoneyWithoutTransactionsText(const QString& table) {
    return QStringLiteral(
               "Nada foi gravado: a tabela %1, que guarda valores financeiros, ficou sem transações na abertura do "
               "programa (outra estação a estava usando, ou o servidor recusou a conversão), por isso feche o "
               "programa nas outras estações de trabalho e abra-o novamente.")
        .arg(table);
}

QString WithoutTransactionsText(const QString& table) {
    return QStringLiteral(
               "Nada foi gravado: a tabela %1 ficou sem transações na abertura do programa (outra estação a estava "
               "usando, ou o servidor recusou a conversão), e esta operação, que grava em várias etapas, poderia "
               "ficar gravada só em parte nela; por isso feche o programa nas outras estações de trabalho e abra-o "
               "novamente.")
        .arg(table);
}

namespace detail {

void RefuseWithoutTransactions(const ConnectionSettings& database, const QString& sql, bool inTransaction) {
    if (g_databases.load() == 0) return;
    const Kept kept = keptFor(database);
    // Outside a transaction only money tables are refused, so a database with none has nothing to
    // check.
    if (kept.tables.isEmpty() || (!inTransaction && kept.money.isEmpty())) return;
    const QStringList written = WrittenTables(sql);
    // A money table is named first: its sentence says what matters most to the clerk.
    for (const QString& table : written)
        if (kept.money.contains(table)) throw DbError(MoneyWithoutTransactionsText(table), sql, {});
    // Only now do the other kept tables count, once no written money table was found.
    if (!inTransaction) return;
    for (const QString& table : written)
        if (kept.tables.contains(table)) throw DbError(WithoutTransactionsText(table), sql, {});
}

}  // namespace detail

}  // namespace tessaly::db

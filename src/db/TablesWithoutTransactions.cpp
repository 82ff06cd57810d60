#include "db/TablesWithoutTransactions.h"

#include "db/OrderedWrites.h"

#include <QHash>

#include <atomic>
#include <mutex>

namespace tessaly::db {

namespace {

std::mutex g_mutex;
QHash<QString, QStringList> g_kept;  // by database: its money tables left without transactions, lower case
// How many databases have one: every statement asks, and on a sound database the answer costs nothing.
std::atomic<int> g_databases{0};

QString databaseKey(const ConnectionSettings& s) {
    return s.host + QLatin1Char('\x1f') + QString::number(s.port) + QLatin1Char('\x1f') + s.socket +
           QLatin1Char('\x1f') + s.database;
}

}  // namespace

void KeepMoneyTablesWithoutTransactions(const ConnectionSettings& database, const QStringList& tables) {
    QStringList kept;
    for (const QString& t : tables) kept << t.toLower();
    kept.removeDuplicates();
    const std::lock_guard<std::mutex> hold(g_mutex);
    const QString key = databaseKey(database);
    if (kept.isEmpty())
        g_kept.remove(key);
    else
        g_kept.insert(key, kept);
    g_databases = int(g_kept.size());
}

QStringList MoneyTablesWithoutTransactions(const ConnectionSettings& database) {
    if (g_databases.load() == 0) return {};
    const std::lock_guard<std::mutex> hold(g_mutex);
    return g_kept.value(databaseKey(database));
}

QString MoneyWithoutTransactionsText(const QString& table) {
    return QStringLiteral(
               "Nada foi gravado: a tabela %1, que guarda valores financeiros, ficou sem transações na abertura do "
               "programa (outra estação a estava usando, ou o servidor recusou a conversão), por isso feche o "
               "programa nas outras estações de trabalho e abra-o novamente.")
        .arg(table);
}

namespace detail {

void RefuseMoneyWithoutTransactions(const ConnectionSettings& database, const QString& sql) {
    if (g_databases.load() == 0) return;
    const QStringList kept = MoneyTablesWithoutTransactions(database);
    if (kept.isEmpty()) return;
    for (const QString& table : WrittenTables(sql))
        if (kept.contains(table)) throw DbError(MoneyWithoutTransactionsText(table), sql, {});
}

}  // namespace detail

}  // namespace tessaly::db

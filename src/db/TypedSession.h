#pragma once

#include "db/Database.h"

#include <QSqlQuery>
#include <QString>

#include <memory>

namespace tessaly::db {

// The session of the statements an administrator types (the SQL command window, the lines of an update
// script): a connection of its own, with the settings of the program's connection it is made beside and
// a name of its own, opened at its first statement and closed with the object (or by close()). What he
// sets there (SET NAMES, a collation, sql_mode, the time zone, his variables, a transaction he leaves
// open) lasts for his next statements, as he expects, and never reaches the program's connection: the
// program's statements run in a session nothing typed has touched.
class TypedSession {
public:
    explicit TypedSession(const Database& program);
    ~TypedSession();
    TypedSession(const TypedSession&) = delete;
    TypedSession& operator=(const TypedSession&) = delete;

    // Runs `sql` as he typed it: no value is written into it, no index hint is taken out, and it is sent
    // once. A statement larger than the server's packet is refused before it is sent (the sentence of
    // detail::TooLargeText), and the session stays as it was. Throws DbError: the server's refusal in its
    // own words, or, when the session cannot be opened, ConnectFailureText(). A lost connection ends the
    // session (what he set went with it); the next statement opens a new one.
    QSqlQuery exec(const QString& sql);
    // Ends the session: his open transaction, if any, is rolled back by the server.
    void close();
    bool isOpen() const;

private:
    ConnectionSettings settings_;
    std::unique_ptr<Database> connection_;
};

}  // namespace tessaly::db

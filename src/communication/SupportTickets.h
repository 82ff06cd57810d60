#pragma once

#include "db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tessaly::communication {

// The vendor's support database (the ticket assignees): section [vendor] of tessaly.ini with host,
// port (3306), database, user, password and socket. Nothing is built in: without host and database
// the connection counts as not configured.
struct VendorConnection {
    static bool configured();
    static db::ConnectionSettings settings();
};

// Opens a new ticket dated `now`, of type 1. A non-empty company tax id is written into `CNPJ` and
// the customer with that tax id sets `codcli` (0 when none). Returns the ticket number.
qint64 OpenSupportTicket(db::Database& db, const QString& companyTaxId, const QDateTime& now);

// The customer of a tax id (codcli, cliente, fantasia, tel1, tel2, tel3), if any.
std::optional<db::Row> TicketCustomer(db::Database& db, const QString& taxId);

// The expected date of a ticket of type `codtipo` chosen on `day`: the day plus the type's days.
QDate TicketExpectedDate(db::Database& db, int codtipo, const QDate& day);

struct TicketFields {
    QString subject;      // Assunto, stored upper case without accents
    int type = 1;
    QDate expected;
    QString description;  // Complemento, stored without accents
    QString solution;
};
// Stores the ticket's fields; false when the ticket is no longer there.
bool SaveSupportTicket(db::Database& db, qint64 ticket, const TicketFields& fields);
bool AssignSupportTicket(db::Database& db, qint64 ticket, int codusur);
bool DeleteSupportTicket(db::Database& db, qint64 ticket);

}  // namespace tessaly::communication

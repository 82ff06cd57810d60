/*
 * Reads the vendor connection settings and runs the ticket queries on cadchamados and cadcliente.
 * The window opens a ticket first, then saves its fields and assigns it by CodChamado.
 */
#include "communication/SupportTickets.h"

#include "core/Paths.h"
#include "core/Text.h"

namespace tessaly::communication {

// Both host and database must be non-blank after trimming; user and password may be empty.
bool VendorConnection::configured() {
    return !Settings::text(QStringLiteral("vendor/host")).trimmed().isEmpty() &&
           !Settings::text(QStringLiteral("vendor/database")).trimmed().isEmpty();
}

db::ConnectionSettings VendorConnection::settings() {
    db::ConnectionSettings s;
    s.host = Settings::text(QStringLiteral("vendor/host")).trimmed();
    s.port = Settings::value(QStringLiteral("vendor/port"), 3306).toInt();
    // A port outside 1..65535, including a non-numeric value that toInt reads as 0, falls back to
    // 3306; a timeout of 0 or less falls back to 5 seconds.
    if (s.port <= 0 || s.port > 65535) s.port = 3306;
    s.database = Settings::text(QStringLiteral("vendor/database")).trimmed();
    s.user = Settings::text(QStringLiteral("vendor/user"));
    s.password = Settings::text(QStringLiteral("vendor/password"));
    s.socket = Settings::text(QStringLiteral("vendor/socket"));
    s.connectTimeoutSeconds = Settings::value(QStringLiteral("vendor/connect_timeout"), 5).toInt();
    if (s.connectTimeoutSeconds <= 0) s.connectTimeoutSeconds = 5;
    return s;
}

std::optional<db::Row> TicketCustomer(db::Database& db, const QString& taxId) {
    // Several customers may share a tax id; the lowest codcli wins.
    return db.first(QStringLiteral("select codcli, cliente, fantasia, tel1, tel2, tel3 from cadcliente "
                                   "where cnpj = :cnpj order by codcli limit 1"),
                    {{"cnpj", taxId}});
}

qint64 OpenSupportTicket(db::Database& db, const QString& companyTaxId, const QDateTime& now) {
    // Typed null values, so a blank tax id stores NULL in both CNPJ and codcli rather than an
    // empty text and 0.
    QVariant cnpj(QMetaType(QMetaType::QString));
    QVariant codcli(QMetaType(QMetaType::Int));
    if (!companyTaxId.trimmed().isEmpty()) {
        // The tax id is stored as given, untrimmed; only the emptiness test trims it.
        cnpj = companyTaxId;
        const auto customer = TicketCustomer(db, companyTaxId);
        codcli = customer ? customer->value(QStringLiteral("codcli")).toInt() : 0;
    }
    db.exec(QStringLiteral("insert into cadchamados (DtChamado, HrChamado, Tipo, CNPJ, codcli) "
                           "values (:dia, :hora, 1, :cnpj, :codcli)"),
            {{"dia", now.date()}, {"hora", now.time()}, {"cnpj", cnpj}, {"codcli", codcli}});
    return db.lastInsertId();
}

QDate TicketExpectedDate(db::Database& db, int codtipo, const QDate& day) {
    // An unknown type gives a null Dias, read as 0, so the expected date is the day itself; with
    // Dias 3 it is the day plus three.
    const QVariant days = db.scalar(QStringLiteral("select Dias from tipochamados where CodTipo = :t"), {{"t", codtipo}});
    return day.addDays(days.toInt());
}

bool SaveSupportTicket(db::Database& db, qint64 ticket, const TicketFields& f) {
    // Assunto is upper-cased, stripped of accents, then cut to 80 characters; an invalid expected
    // date stores NULL; the solution is stored unchanged.
    return db.execAffected(QStringLiteral("update cadchamados set Assunto = :assunto, Tipo = :tipo, DtPrevisao = :previsao, "
                                          "Complemento = :complemento, solucao = :solucao where CodChamado = :chamado"),
                           {{"assunto", StripAccents(f.subject.toUpper()).left(80)},
                            {"tipo", f.type},
                            {"previsao", f.expected.isValid() ? QVariant(f.expected) : QVariant(QMetaType(QMetaType::QDate))},
                            {"complemento", StripAccents(f.description)},
                            {"solucao", f.solution},
                            {"chamado", ticket}}) > 0;
}

bool AssignSupportTicket(db::Database& db, qint64 ticket, int codusur) {
    // Assignment and deletion also report true only when the statement changed at least one row.
    return db.execAffected(QStringLiteral("update cadchamados set codresponsavel = :usuario where CodChamado = :chamado"),
                           {{"usuario", codusur}, {"chamado", ticket}}) > 0;
}

bool DeleteSupportTicket(db::Database& db, qint64 ticket) {
    return db.execAffected(QStringLiteral("delete from cadchamados where CodChamado = :chamado"), {{"chamado", ticket}}) > 0;
}

}  // namespace tessaly::communication

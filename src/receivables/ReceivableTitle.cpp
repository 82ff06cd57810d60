/*
 * Reads and writes receivable titles (contasreceber) and guards their changes. One column list,
 * writtenColumns, drives the INSERT, the value list of each title and the SELECT. Because of this,
 * valuesOf, fromRow and selectTitles must follow the same order. Callers that change several
 * titles first lock them in key order with LockTitles. They then pass the locked keys to
 * FirstTitleNotMeeting or DeleteTitlesWhile, which refuse the whole set when any key is missing,
 * unlocked, duplicated or fails the condition. Booklet instalments and enrolment fees are built
 * from the two ReceivableTitle factories. The enrolment fee also writes its order, inside a
 * transaction that is retried on lock conflicts.
 */
#include "receivables/ReceivableTitle.h"

#include "core/Text.h"
#include "db/ManyRows.h"
#include "receivables/Binding.h"
#include "receivables/Orders.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace tessaly::receivables {

namespace {

// The columns the program's writers fill, in the order of the INSERT and of the reads.
const QStringList& writtenColumns() {
    // There are 29 columns. valuesOf must return a value for each one at the same index, since
    // InsertTitles pairs them by position.
    static const QStringList columns{
        "codmatricula",  "numped",       "codcli",     "codfunc", "codpagador",      "codfilial",
        "codconta",      "parcela",      "vltotal",    "vlliq",   "VlDescontado",    "txadministrativa",
        "dtfaturamento", "dtvencimento", "dtquitacao", "moeda",   "moedaorig",       "acertado",
        "codusur",       "nomeusur",     "historico",  "lote",    "numerodocumento", "NossoNumero",
        "colegio",       "codbanco",     "codcaixa",   "codusurbaixa",   "cxencerrado"};
    return columns;
}

// Optional fields and empty texts go through the binding helpers. vlliq is always a plain Money
// and is bound directly with toSql.
QVariantList valuesOf(const ReceivableTitle& t) {
    return {t.codmatricula,
            t.numped,
            t.codcli,
            binding::optional(t.codfunc),
            t.codpagador,
            binding::optional(t.codfilial),
            binding::optional(t.codconta),
            binding::text(t.parcela),
            binding::money(t.vltotal),
            t.vlliq.toSql(),
            binding::money(t.VlDescontado),
            binding::money(t.txadministrativa),
            binding::date(t.dtfaturamento),
            binding::date(t.dtvencimento),
            binding::date(t.dtquitacao),
            binding::optional(t.moeda),
            binding::text(t.moedaorig),
            binding::text(t.acertado),
            binding::optional(t.codusur),
            binding::text(t.nomeusur),
            binding::text(t.historico),
            binding::text(t.lote),
            binding::text(t.numerodocumento),
            binding::text(t.NossoNumero),
            binding::text(t.colegio),
            binding::optional(t.codbanco),
            binding::optional(t.codcaixa),
            binding::optional(t.codusurbaixa),
            binding::date(t.cxencerrado)};
}

// Keeps a NULL column distinct from 0, which toInt alone would not do.
std::optional<int> optInt(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<int>(v.toInt()); }

// Reads codrec and CodUni besides the written columns; these are exactly the extra columns that
// selectTitles adds.
ReceivableTitle fromRow(const db::Row& r) {
    ReceivableTitle t;
    t.codrec = r.value("codrec").toLongLong();
    t.codmatricula = r.value("codmatricula").toInt();
    t.numped = r.value("numped").toLongLong();
    t.codcli = r.value("codcli").toLongLong();
    t.codfunc = optInt(r.value("codfunc"));
    t.codpagador = r.value("codpagador").toInt();
    t.codfilial = optInt(r.value("codfilial"));
    t.codconta = optInt(r.value("codconta"));
    t.parcela = r.value("parcela").toString();
    t.vltotal = binding::storedMoney(r.value("vltotal"));
    t.vlliq = Money::fromVariant(r.value("vlliq"));
    t.VlDescontado = binding::storedMoney(r.value("VlDescontado"));
    t.txadministrativa = binding::storedMoney(r.value("txadministrativa"));
    t.dtfaturamento = r.value("dtfaturamento").toDate();
    t.dtvencimento = r.value("dtvencimento").toDate();
    t.dtquitacao = r.value("dtquitacao").toDate();
    t.cxencerrado = r.value("cxencerrado").toDate();
    t.moeda = optInt(r.value("moeda"));
    t.moedaorig = r.value("moedaorig").toString();
    t.acertado = r.value("acertado").toString();
    t.codusur = optInt(r.value("codusur"));
    t.nomeusur = r.value("nomeusur").toString();
    t.historico = r.value("historico").toString();
    t.lote = r.value("lote").toString();
    t.numerodocumento = r.value("numerodocumento").toString();
    t.NossoNumero = r.value("NossoNumero").toString();
    t.colegio = r.value("colegio").toString();
    t.codbanco = optInt(r.value("codbanco"));
    t.codcaixa = optInt(r.value("codcaixa"));
    t.codusurbaixa = optInt(r.value("codusurbaixa"));
    t.CodUni = r.value("CodUni").toInt();
    return t;
}

QString selectTitles() {
    return QStringLiteral("select codrec, %1, CodUni from contasreceber ")
        .arg(writtenColumns().join(", "));
}

}  // namespace

ReceivableTitle ReceivableTitle::bookletInstalment(int k, int count, int bookletCurrency, const QDate& billedOn) {
    ReceivableTitle t;
    // parcela is "k/count", for example "3/10". Only the first instalment is written with acertado
    // "N"; every later one gets "S".
    t.parcela = QStringLiteral("%1/%2").arg(k).arg(count);
    t.acertado = k == 1 ? QStringLiteral("N") : QStringLiteral("S");
    t.moeda = bookletCurrency;
    // The currency code is stored twice: as a number in moeda and as text in moedaorig.
    t.moedaorig = QString::number(bookletCurrency);
    t.dtfaturamento = billedOn;
    t.txadministrativa = Money();
    t.lote = QStringLiteral("0");
    t.numerodocumento = QStringLiteral("0");
    return t;
}

ReceivableTitle ReceivableTitle::enrolmentFee(const Money& fee, const QDate& billedOn, const QDate& due) {
    ReceivableTitle t;
    // The enrolment fee is instalment "0" with equal total and net values. No currency is set
    // here, so moeda is bound from an empty optional.
    t.parcela = QStringLiteral("0");
    t.acertado = QStringLiteral("N");
    t.vltotal = fee;
    t.vlliq = fee;
    t.dtfaturamento = billedOn;
    t.dtvencimento = due;
    return t;
}

void InsertTitles(db::Database& db, const QList<ReceivableTitle>& titles) {
    // An empty list runs no statement, because an INSERT with no value rows would not be valid
    // SQL.
    if (titles.isEmpty()) return;
    const QStringList& columns = writtenColumns();
    QStringList rows;
    db::Params params;
    for (int i = 0; i < titles.size(); ++i) {
        const QVariantList values = valuesOf(titles.at(i));
        QStringList holders;
        for (int c = 0; c < columns.size(); ++c) {
            // Placeholder names combine column and row (c3_1 is column 3 of the second title), so
            // every value in the single statement has its own name. Ten titles bind 290
            // parameters.
            const QString name = QStringLiteral("c%1_%2").arg(c).arg(i);
            holders << QLatin1Char(':') + name;
            params.insert(name, values.at(c));
        }
        rows << QLatin1Char('(') + holders.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    db.exec(QStringLiteral("insert into contasreceber (%1) values %2")
                .arg(columns.join(QStringLiteral(", ")), rows.join(QStringLiteral(", "))),
            params);
}

QList<ReceivableTitle> TitlesOfOrder(db::Database& db, qint64 numped) {
    QList<ReceivableTitle> out;
    for (const db::Row& r :
         db.rows(selectTitles() + QStringLiteral("where numped = :numped order by codrec"), {{"numped", numped}}))
        out << fromRow(r);
    return out;
}

std::optional<ReceivableTitle> FindTitle(db::Database& db, qint64 codrec) {
    if (const auto r = db.first(selectTitles() + QStringLiteral("where codrec = :codrec"), {{"codrec", codrec}}))
        return fromRow(*r);
    return std::nullopt;
}

QList<qint64> LockTitles(db::Database& db, QList<qint64> codrecs) {
    // Sorting and removing duplicates makes every caller lock rows in ascending key order, so two
    // transactions locking overlapping sets take the locks in the same order.
    std::sort(codrecs.begin(), codrecs.end());
    codrecs.erase(std::unique(codrecs.begin(), codrecs.end()), codrecs.end());
    QList<qint64> found;
    if (codrecs.isEmpty()) return found;
    QStringList holders;
    db::Params params;
    for (int i = 0; i < codrecs.size(); ++i) {
        holders << QStringLiteral(":k%1").arg(i);
        params.insert(QStringLiteral("k%1").arg(i), codrecs.at(i));
    }
    // Returns only the keys that exist; a caller can compare the result with its request to find
    // titles that are gone.
    for (const db::Row& r : db.rows(QStringLiteral("select codrec from contasreceber force index (primary) where codrec in "
                                                   "(%1) order by codrec for update")
                                        .arg(holders.join(QStringLiteral(", "))),
                                    params))
        found << r.value(QStringLiteral("codrec")).toLongLong();
    return found;
}

namespace {

// The first of `codrecs` (bound as `in` with `params`) gone, no longer meeting `condition`, or listed twice.
qint64 firstNotMeeting(db::Database& db, const QList<qint64>& codrecs, const QList<qint64>& locked,
                       const QString& condition, const QString& in, const db::Params& params) {
    // The rows are held (locked): read as they are now, by key.
    QSet<qint64> meeting;
    // Collects the keys that pass the caller's SQL condition. The condition text is appended as it
    // stands after "and".
    for (const db::Row& r : db.rows(QStringLiteral("select codrec from contasreceber force index (primary) "
                                                   "where codrec in (%1) and ")
                                            .arg(in) +
                                        condition,
                                    params))
        meeting.insert(r.value(QStringLiteral("codrec")).toLongLong());
    const QSet<qint64> held(locked.cbegin(), locked.cend());
    QSet<qint64> seen;
    for (const qint64 codrec : codrecs) {
        // The result follows the caller's order, so the first offender is reported. Example: [5,
        // 7, 5] with both keys locked and meeting the condition returns 5 at its second
        // occurrence. The function returns 0 when every key passes.
        if (!held.contains(codrec) || !meeting.contains(codrec) || seen.contains(codrec)) return codrec;
        seen.insert(codrec);
    }
    return 0;
}

QString bindKeys(const QList<qint64>& codrecs, db::Params& params) {
    QVariantList keys;
    for (const qint64 c : codrecs) keys << c;
    return db::BindList(keys, QStringLiteral("k"), params);
}

}  // namespace

qint64 FirstTitleNotMeeting(db::Database& db, const QList<qint64>& codrecs, const QList<qint64>& locked,
                            const QString& condition) {
    // An empty list runs no query and reports no offender.
    if (codrecs.isEmpty()) return 0;
    db::Params params;
    const QString in = bindKeys(codrecs, params);
    return firstNotMeeting(db, codrecs, locked, condition, in, params);
}

qint64 DeleteTitlesWhile(db::Database& db, const QList<qint64>& codrecs, const QList<qint64>& locked,
                         const QString& condition) {
    if (codrecs.isEmpty()) return 0;
    db::Params params;
    const QString in = bindKeys(codrecs, params);
    // Every one is checked before any goes: a refusal deletes nothing.
    if (const qint64 refused = firstNotMeeting(db, codrecs, locked, condition, in, params)) return refused;
    if (db.execAffected(QStringLiteral("delete contasreceber from contasreceber force index (primary) "
                                       "where codrec in (%1) and ")
                                .arg(in) +
                            condition,
                        params) != codrecs.size())
        // Held and checked above: only a row changed by no lock (a table without transactions) gets here.
        throw db::DbError(QStringLiteral("Os títulos mudaram durante a gravação. Nada foi gravado."), {}, {});
    return 0;
}

bool ChangeOpenTitle(db::Database& db, qint64 codrec, const QList<QPair<QString, QVariant>>& values) {
    static const QStringList changeable =
        writtenColumns() + QStringList{"txjuros",    "vldesc",    "dtagendamento", "codsangria",
                                       "CodUni",     "vltotal",   "vlsubtotal",  "VlComissao",    "PERCCOMISS",
                                       "StatusCH"};
    // An empty change list runs no statement and reports false.
    if (values.isEmpty()) return false;
    QStringList sets;
    db::Params params{{"codrec", codrec}};
    for (int i = 0; i < values.size(); ++i) {
        const QString& column = values.at(i).first;
        // Column names are matched case-insensitively against the allowed list, and an unknown
        // name throws before anything runs. Names that pass are quoted with db::Identifier; the
        // values are always bound.
        if (!changeable.contains(column, Qt::CaseInsensitive))
            throw db::DbError(QStringLiteral("Coluna de título desconhecida: %1").arg(column), {}, {});
        sets << QStringLiteral("%1 = :v%2").arg(db::Identifier(column)).arg(i);
        params.insert(QStringLiteral("v%1").arg(i), values.at(i).second);
    }
    // The `dtquitacao is null` condition limits changes to open titles. The result is true only
    // when exactly one row was updated, so a settled or missing title gives false.
    return db.execAffected(QStringLiteral("update contasreceber force index (primary) set %1 "
                                          "where codrec = :codrec and dtquitacao is null")
                               .arg(sets.join(QStringLiteral(", "))),
                           params) == 1;
}

std::optional<QString> CollectionReference(const QString& typed) {
    QString digits;
    // Every non-digit is dropped, so "12.345-6" becomes "123456".
    for (const QChar c : typed)
        if (c.isDigit()) digits += c;
    // Leading zeros carry no value: "000123" is the number 123.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0')) digits.remove(0, 1);
    if (digits.size() > 15) return std::nullopt;
    // Pads to exactly 15 digits: "123456" becomes "000000000123456".
    return digits.rightJustified(15, QLatin1Char('0'));
}

static qint64 insertEnrolmentFeeOnce(db::Database& db, const EnrolmentFee& fee) {
    db::Transaction tx(db);
    // The order and its title are committed together. A throw before commit leaves the commit
    // undone.
    const qint64 numped = WriteEnrolmentFee(db, fee);
    tx.commit();
    return numped;
}

qint64 InsertEnrolmentFee(db::Database& db, const EnrolmentFee& fee) {
    // A lock conflict restarts the whole transaction from the beginning. The result is the new
    // order's number.
    return db::RetryOnLockConflict(db, [&] { return insertEnrolmentFeeOnce(db, fee); });
}

// Opens no transaction of its own, so a caller can include the fee in a larger one. The order is
// inserted first because the title needs its numped.
qint64 WriteEnrolmentFee(db::Database& db, const EnrolmentFee& fee) {
    Order order;
    order.codcli = fee.codcli;
    order.dtpedido = fee.billedOn;
    order.dtfatura = fee.billedOn;
    order.vltotal = fee.fee;
    order.vlliquido = fee.fee;
    order.codusur = QString::number(fee.codusur);
    const qint64 numped = InsertOrder(db, order);
    ReceivableTitle t = ReceivableTitle::enrolmentFee(fee.fee, fee.billedOn, fee.due);
    t.numped = numped;
    t.codcli = fee.codcli;
    t.codmatricula = fee.codmatricula;
    t.codconta = fee.codconta;
    t.colegio = fee.colegio;
    t.codusur = fee.codusur;
    t.nomeusur = fee.login;
    InsertTitles(db, {t});
    return numped;
}

}  // namespace tessaly::receivables

/*
 * Builds the payables report queries and totals. Every period query binds d1 and d2 through
 * period(). Open supplier titles are filtered by due date and paid titles by payment date. The
 * paid queries share the join from titles to accounts, plus optional left joins to supplier and
 * employee. Query builders return SQL and parameters for the caller to run, while the total
 * functions run a scalar or single-row query themselves. The paid lists and totals all sum vlpago,
 * which RepairPaidAmounts fills for paid titles that lack it.
 */
#include "payables/staff/PayablesReports.h"

#include <QDateTime>

namespace tessaly::payables {

namespace {
// Both ends are inclusive, because the conditions use between.
db::Params period(const QDate& from, const QDate& to) { return {{QStringLiteral("d1"), from}, {QStringLiteral("d2"), to}}; }
Money scalarMoney(db::Database& db, const std::pair<QString, db::Params>& q) {
    return Money::fromVariant(db.scalar(q.first, q.second));
}
QString openSupplierFrom() {
    // The inner join to cadfornec keeps only titles that have a supplier, so employee titles are
    // left out of the open list.
    return QStringLiteral("from contaspagar join cadfornec on contaspagar.codfornec = cadfornec.codfornec ") +
           db::Where({QStringLiteral("contaspagar.dtpagamento is null"),
                  QStringLiteral("contaspagar.dtvencimento between :d1 and :d2")});
}
// The period's titles are read first, by their payment date, and then their accounts: read the other
// way round, a list would go through every title each account ever had, the open ones too.
const char* const kPaidTitles =
    "from contaspagar straight_join cadcontagerencial on contaspagar.codconta = cadcontagerencial.codconta ";
// The paid titles with their creditor, a supplier or an employee, where they have one.
const char* const kCreditorJoins =
    "left join cadfornec on cadfornec.codfornec = contaspagar.codfornec "
    "left join cadfunc on cadfunc.codfunc = contaspagar.codfunc ";
// The payment-date condition shared by every paid-title query.
QStringList paidInPeriod() { return {QStringLiteral("contaspagar.dtpagamento between :d1 and :d2")}; }
QString paidFrom() { return QString::fromLatin1(kPaidTitles) + db::Where(paidInPeriod()); }
}  // namespace

// Returns the number of titles changed. It returns 0 without writing when the check finds none.
int RepairPaidAmounts(db::Database& db) {
    // A plain read first: the update would lock every paid title it looks at, on every search.
    if (!db.scalar(QStringLiteral("select exists(select 1 from contaspagar where dtpagamento is not null "
                                  "and (vlpago is null or vlpago = 0))"))
             .toBool())
        return 0;
    // Example: valor 100, vljuros 5 and vldesconto 10 give vlpago 95. A null part counts as 0.
    return db.execAffected(QStringLiteral(
        "update contaspagar set vlpago = coalesce(valor, 0) + coalesce(vljuros, 0) - coalesce(vldesconto, 0) "
        "where dtpagamento is not null and (vlpago is null or vlpago = 0)"));
}

std::pair<QString, db::Params> OpenSupplierTitlesQuery(const QDate& from, const QDate& to) {
    return {QStringLiteral("select contaspagar.coddebito, contaspagar.codfornec, cadfornec.fornecedor, "
                           "contaspagar.dtvencimento, contaspagar.valor, contaspagar.historico ") +
                openSupplierFrom() +
                QStringLiteral("order by contaspagar.dtvencimento, contaspagar.coddebito"),
            period(from, to)};
}

// Sums valor over the same rows as OpenSupplierTitlesQuery, because both use openSupplierFrom.
Money OpenSupplierTitlesTotal(db::Database& db, const QDate& from, const QDate& to) {
    return scalarMoney(db, {QStringLiteral("select sum(contaspagar.valor) ") + openSupplierFrom(),
                            period(from, to)});
}

std::pair<QString, db::Params> PaidByAccountQuery(const QDate& from, const QDate& to) {
    // The creditors column sums only titles with a supplier or an employee. The case has no else,
    // so other titles yield NULL, which sum skips. Example: 100 from a supplier and 40 with
    // neither give vlpago 140 and creditors 100.
    return {QStringLiteral("select contaspagar.codconta, cadcontagerencial.descricao, sum(contaspagar.vlpago) vlpago, "
                           "sum(case when cadfornec.codfornec is not null or cadfunc.codfunc is not null "
                           "then contaspagar.vlpago end) creditors ") +
                QString::fromLatin1(kPaidTitles) + QString::fromLatin1(kCreditorJoins) + db::Where(paidInPeriod()) +
                QStringLiteral("group by contaspagar.codconta, cadcontagerencial.descricao "
                               "order by cadcontagerencial.descricao, contaspagar.codconta"),
            period(from, to)};
}

std::pair<QString, db::Params> PaidTitlesQuery(const QDate& from, const QDate& to) {
    return {QStringLiteral("select contaspagar.coddebito, contaspagar.dtvencimento, contaspagar.dtpagamento, "
                           "contaspagar.codconta, cadcontagerencial.descricao, contaspagar.vlpago, contaspagar.historico ") +
                paidFrom() +
                QStringLiteral("order by contaspagar.dtpagamento, contaspagar.coddebito"),
            period(from, to)};
}

namespace {
// Supplier titles and employee titles: each title once, named by its creditor.
QString creditorRows(const QString& columns) {
    // The derived table gives each title one row with a single name column. coalesce takes the
    // supplier name first, then the employee's, and the extra condition drops titles that have
    // neither.
    return QStringLiteral("select %1 from (select contaspagar.coddebito, contaspagar.dtvencimento, "
                          "coalesce(cadfornec.fornecedor, cadfunc.nome) nome, contaspagar.vlpago, contaspagar.dtpagamento, "
                          "contaspagar.codconta, cadcontagerencial.descricao, contaspagar.historico ")
               .arg(columns) +
           QString::fromLatin1(kPaidTitles) + QString::fromLatin1(kCreditorJoins) +
           db::Where(paidInPeriod() << QStringLiteral("(cadfornec.codfornec is not null or cadfunc.codfunc is not null)")) +
           QStringLiteral(") creditor ");
}
}  // namespace

std::pair<QString, db::Params> PaidByCreditorQuery(const QDate& from, const QDate& to) {
    return {creditorRows(QStringLiteral("*")) + QStringLiteral("order by dtpagamento, coddebito"), period(from, to)};
}

PaidTotals PaidPeriodTotals(db::Database& db, const QDate& from, const QDate& to) {
    // One pass: every paid title with an account, and those of a supplier or an employee.
    const auto row = db.first(
        QStringLiteral("select sum(contaspagar.vlpago) total, sum(case when cadfornec.codfornec is not null or "
                       "cadfunc.codfunc is not null then contaspagar.vlpago end) creditors ") +
            QString::fromLatin1(kPaidTitles) + QString::fromLatin1(kCreditorJoins) + db::Where(paidInPeriod()),
        period(from, to));
    PaidTotals t;
    // If no row comes back, both totals keep their defaults.
    if (row) {
        t.all = Money::fromVariant(row->value(QStringLiteral("total")));
        // Computed over the same joins and conditions as PaidByAccountQuery, so it adds up to that
        // query's per-account creditors column.
        t.byCreditor = Money::fromVariant(row->value(QStringLiteral("creditors")));
    }
    return t;
}

// Sums the rows of PaidByAccountQuery in memory instead of running another query. Each row must
// carry the vlpago and creditors columns.
PaidTotals PaidTotalsOfAccounts(const QList<db::Row>& accounts) {
    PaidTotals t;
    for (const db::Row& r : accounts) {
        t.all += Money::fromVariant(r.value(QStringLiteral("vlpago")));
        t.byCreditor += Money::fromVariant(r.value(QStringLiteral("creditors")));
    }
    return t;
}

Money PaidTotal(db::Database& db, const QDate& from, const QDate& to) {
    // Uses only the account join, so titles without a matching account row are not counted, the
    // same as in PaidTitlesQuery.
    return scalarMoney(db, {QStringLiteral("select sum(contaspagar.vlpago) ") + paidFrom(),
                            period(from, to)});
}

Money PaidByCreditorTotal(db::Database& db, const QDate& from, const QDate& to) {
    // Sums the derived-table rows, so it covers exactly the titles that PaidByCreditorQuery lists.
    return scalarMoney(db, {creditorRows(QStringLiteral("sum(vlpago)")), period(from, to)});
}

namespace {
std::pair<QString, db::Params> analysis(const QString& select, const QDate& from, const QDate& to, int codconta,
                                        const QString& tail) {
    db::Params p = period(from, to);
    QStringList conditions = paidInPeriod();
    // A codconta of 0 or below keeps every account; a positive value adds the :conta filter.
    if (codconta > 0) {
        conditions << QStringLiteral("contaspagar.codconta = :conta");
        p.insert(QStringLiteral("conta"), codconta);
    }
    return {select +
                QStringLiteral(" from contaspagar join cadfornec on cadfornec.codfornec = contaspagar.codfornec "
                               "join cadcontagerencial on cadcontagerencial.codconta = contaspagar.codconta ") +
                db::Where(conditions) + tail,
            p};
}
}  // namespace

std::pair<QString, db::Params> PaidSupplierAnalysisQuery(const QDate& from, const QDate& to, int codconta) {
    return analysis(QStringLiteral("select contaspagar.coddebito, contaspagar.dtpagamento, contaspagar.vlpago, "
                                   "contaspagar.dtvencimento, contaspagar.dtlancamento, contaspagar.historico, "
                                   "contaspagar.vldesconto, contaspagar.vljuros, cadfornec.fornecedor, contaspagar.valor, "
                                   "cadcontagerencial.descricao"),
                    from, to, codconta, QStringLiteral("order by contaspagar.dtpagamento, contaspagar.coddebito"));
}

AnalysisTotals PaidSupplierAnalysisTotals(db::Database& db, const QDate& from, const QDate& to, int codconta) {
    // coalesce gives 0 instead of NULL when no title matches, and count(*) gives 0 too.
    const auto q = analysis(QStringLiteral("select coalesce(sum(contaspagar.vlpago), 0) total, count(*) n"), from, to,
                            codconta, QString());
    AnalysisTotals t;
    if (auto row = db.first(q.first, q.second)) {
        t.count = row->value(QStringLiteral("n")).toInt();
        t.total = Money::fromVariant(row->value(QStringLiteral("total")));
    }
    return t;
}

QList<QPointF> PaidSupplierSeries(db::Database& db, const QDate& from, const QDate& to, int codconta) {
    const auto q = analysis(QStringLiteral("select contaspagar.dtpagamento, contaspagar.vlpago"), from, to, codconta,
                            QStringLiteral("order by contaspagar.dtpagamento, contaspagar.coddebito"));
    QList<QPointF> points;
    for (const auto& r : db.rows(q.first, q.second)) {
        const QDate day = r.value(QStringLiteral("dtpagamento")).toDate();
        // Each payment date becomes noon UTC, in milliseconds since the epoch, as the x value; y
        // is vlpago as a double. There is one point per title, so two payments on the same day
        // give two points with the same x.
        points.append({double(QDateTime(day, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()),
                       Money::fromVariant(r.value(QStringLiteral("vlpago"))).toDouble()});
    }
    return points;
}

}  // namespace tessaly::payables

/*
 * Lists receivable titles by payment or due period, moves them into another management account one
 * at a time or all at once, and prints the list. One private helper turns a ReclassificationSearch
 * into the where clause and fills its bound parameters; another writes the three joins. Both the
 * list query and the bulk update use these helpers, so the update touches the rows the list would
 * show at that moment. A single title is matched instead through ShownReceivableCondition, so it
 * changes only while it still looks as shown. The bulk update runs in its own transaction and is
 * rerun on a lock conflict.
 */
#include "receivables/Reclassification.h"

#include "core/Dates.h"
#include "core/Money.h"
#include "core/Text.h"

namespace tessaly::receivables {

namespace {

// The conditions the list and "Reclassificar Todas" share.
QString ReclassificationConditions(const ReclassificationSearch& s, db::Params& params) {
    // The typed name becomes a prefix pattern, the LikeLiteral text followed by %, so "Ana" finds
    // "Ana Clara" and "Anabela".
    QString where = QStringLiteral(" where cadcliente.cliente like :nome");
    params.insert(QStringLiteral("nome"), LikeLiteral(s.name) + QLatin1Char('%'));
    // Without an account, titles of every account are listed; with one, only titles already in
    // that account.
    if (s.codconta) {
        where += QStringLiteral(" and contasreceber.codconta = :conta");
        params.insert(QStringLiteral("conta"), *s.codconta);
    }
    where += s.byDueDate ? QStringLiteral(" and contasreceber.dtvencimento between :d1 and :d2")
                         : QStringLiteral(" and contasreceber.dtquitacao between :d1 and :d2");
    // The period is inclusive at both ends. By payment date, an open title (null dtquitacao) never
    // falls between the dates, so only settled titles are listed.
    params.insert(QStringLiteral("d1"), s.from);
    params.insert(QStringLiteral("d2"), s.to);
    return where;
}

// The titles with their student, currency and account; `join` is "join", or "straight_join" to keep
// the titles first in the plan.
QString ReclassificationJoins(const QString& join) {
    // These are inner joins, so a title with a missing student, currency or account row is left
    // out. A title with a null moeda is left out too, because null equals nothing.
    return QStringLiteral(" contasreceber %1 cadcliente on cadcliente.codcli = contasreceber.codcli"
                          " %1 cadmoeda on cadmoeda.codmoeda = contasreceber.moeda"
                          " %1 cadcontagerencial on cadcontagerencial.codconta = contasreceber.codconta")
        .arg(join);
}

}  // namespace

// Sorting by codrec after the date keeps titles of the same date in one fixed order across runs
// and pages. atraso is the days from the due date to the payment: negative when paid early, null
// while open.
std::pair<QString, db::Params> ReclassificationStatement(const ReclassificationSearch& search) {
    db::Params params;
    const QString where = ReclassificationConditions(search, params);
    return {QStringLiteral("select contasreceber.codcli, cadcliente.cliente, contasreceber.codrec, contasreceber.numped, "
                           "contasreceber.parcela, contasreceber.dtfaturamento, contasreceber.dtvencimento, "
                           "contasreceber.vlliq, cadcontagerencial.descricao, contasreceber.dtquitacao, "
                           "datediff(contasreceber.dtquitacao, contasreceber.dtvencimento) atraso from") +
                ReclassificationJoins(QStringLiteral("join")) + where +
                (search.byDueDate ? QStringLiteral(" order by contasreceber.dtvencimento, contasreceber.codrec")
                                  : QStringLiteral(" order by contasreceber.dtquitacao, contasreceber.codrec")),
            params};
}

// One affected row means the title still matched its shown values and was moved. Otherwise a
// second read by key tells a title that is gone from one that was changed or received meanwhile.
QString ReclassifyTitle(db::Database& db, const ShownReceivable& shown, int codconta) {
    db::Params params{{"c", codconta}};
    const QString where = ShownReceivableCondition(shown, params);
    if (db.execAffected(QStringLiteral("update contasreceber set codconta = :c where ") + where, params) == 1) return {};
    return db.first(QStringLiteral("select codrec from contasreceber where codrec = :k"), {{"k", shown.codrec}})
               ? ChangedMeanwhileText()
               : QStringLiteral("Este título não existe mais.");
}

static int reclassifyAllOnce(db::Database& db, const ReclassificationSearch& search, int codconta) {
    // The list's own joins and conditions in one multi-table update. The titles of the period lead
    // (straight_join) and each is checked against its student, currency and account by primary key:
    // no title is met twice, and one whose student, currency or account is missing is left alone as
    // the list leaves it out. Led by the students instead, the server walks every title of every
    // student the name matches, whatever its date.
    db::Params params{{"nova", codconta}};
    // The new account is bound as :nova so it cannot clash with :conta, which the conditions use
    // for the account filter.
    const QString where = ReclassificationConditions(search, params);
    // The commit is reached only after the update has returned, so the count is handed back only
    // for a committed change.
    db::Transaction transaction(db);
    const int n = db.execAffected(QStringLiteral("update") + ReclassificationJoins(QStringLiteral("straight_join")) +
                                      QStringLiteral(" set contasreceber.codconta = :nova") + where,
                                  params);
    transaction.commit();
    return n;
}

// The whole attempt, its own transaction included, is what gets rerun, so each run starts from
// fresh parameters and a fresh transaction.
int ReclassifyAll(db::Database& db, const ReclassificationSearch& search, int codconta) {
    return db::RetryOnLockConflict(db, [&] { return reclassifyAllOnce(db, search, codconta); });
}

std::unique_ptr<print::TextPage> ReclassificationListing(const QList<db::Row>& rows, const ReclassificationSearch& search,
                                                         const QString& login, const QDateTime& printedAt) {
    auto page = std::make_unique<print::TextPage>(66, 96);
    page->setTitle(QStringLiteral("Reclassificar Contas Receber"));
    page->setAccentRemoval(true);
    const QString period = (search.byDueDate ? QStringLiteral("Dt. Vencimento") : QStringLiteral("Dt. Quitação")) +
                           QStringLiteral(": ") + BrDate(search.from) + QStringLiteral(" a ") + BrDate(search.to);
    const QString stamp = printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // The header lambda captures period, login and stamp by value, because it runs for every page
    // after this function has returned the page.
    page->setPageHeader([period, login, stamp](print::TextPage& p) {
        p.centre(1, 48, QStringLiteral("Reclassificar Contas Receber"), {12, print::Expanded});
        p.centre(2, 48, period, {12});
        p.right(1, 96, QStringLiteral("Página %1 de &page&").arg(p.pageNumber()), {20});
        p.right(2, 96, QStringLiteral("Impresso por: ") + login, {20});
        p.right(3, 96, QStringLiteral("Impresso em: ") + stamp, {20});
        p.text(4, 1, QStringLiteral("Vencimento"), {17});
        p.text(4, 10, QStringLiteral("Quitação"), {17});
        p.text(4, 20, QStringLiteral("ATR"), {17});
        p.text(4, 30, QStringLiteral("Aluno(a)"), {17});
        p.text(4, 60, QStringLiteral("Lanc."), {17});
        p.text(4, 70, QStringLiteral("Parc."), {17});
        p.text(4, 75, QStringLiteral("Valor"), {17});
        p.text(4, 85, QStringLiteral("Histórico"), {17});
        p.text(5, 1, ReportSeparator());
    });
    page->newPage();
    int line = 6;
    const QString mask = QStringLiteral("##,##0.00");
    for (const db::Row& r : rows) {
        page->text(line, 1, BrDate(r.value(QStringLiteral("dtvencimento")).toDate()), {17});
        page->text(line, 10, BrDate(r.value(QStringLiteral("dtquitacao")).toDate()), {17});
        page->text(line, 20, r.value(QStringLiteral("atraso")).toString(), {17});
        // The student name is cut to 30 characters so it fills columns 30 to 59 and stops before
        // the code column at 60.
        page->text(line, 30, r.value(QStringLiteral("cliente")).toString().left(30), {17});
        page->text(line, 60, r.value(QStringLiteral("codrec")).toString(), {17});
        page->text(line, 70, r.value(QStringLiteral("parcela")).toString(), {17});
        // The value is right-aligned to column 75 + 9 − 1 = 83, the width of "##,##0.00" starting
        // at the Valor heading, so it ends before the history column at 85.
        page->right(line, 75 + int(mask.size()) - 1, Money::fromVariant(r.value(QStringLiteral("vlliq"))).format(), {17});
        page->text(line, 85, r.value(QStringLiteral("descricao")).toString().left(20), {17});
        if (++line == 64) {
            page->newPage();
            line = 6;
        }
    }
    return page;
}

}  // namespace tessaly::receivables

/*
 * Turns a PayablesFilter into one SQL statement with its named parameters for the payment browser
 * lists, and lays out formatted rows as a fixed-column printed listing. BuildPayablesQuery appends
 * clauses to a list in a set order: the tab's select head and joins, the unpaid condition, the
 * overdue cut, the date range, one search condition and the ordering, then joins them with
 * newlines. The statement and the Params it returns belong together, since each :name written into
 * the text is inserted into the map on the same path. PayablesListing takes strings already
 * formatted and does no querying.
 */
#include "payables/PayablesQuery.h"

#include "core/Text.h"

#include <QStringList>

namespace tessaly::payables {

std::pair<QString, db::Params> BuildPayablesQuery(const PayablesFilter& f) {
    QStringList sql;
    db::Params params;
    // The shared column tail ends in "from contaspagar", so each tab's head must end in a comma
    // and its joins must come after the tail.
    const QString common = QStringLiteral(
        "contaspagar.dtvencimento, contaspagar.valor, contaspagar.historico, contaspagar.codfornec, "
        "contaspagar.codconta, cadcontagerencial.descricao from contaspagar");
    const QString accountJoin =
        QStringLiteral("inner join cadcontagerencial on contaspagar.codconta = cadcontagerencial.codconta");
    switch (f.tab) {
        case PayablesTab::Suppliers:
            // The inner join keeps only titles that have a supplier (the next tab, only those with
            // an employee); the cod and nome aliases give all three tabs the same column names.
            sql << QStringLiteral("select contaspagar.coddebito, contaspagar.codfornec as cod, cadfornec.fornecedor as "
                                  "nome, contaspagar.dtlancamento, contaspagar.codfunc,")
                << common
                << QStringLiteral("inner join cadfornec on contaspagar.codfornec = cadfornec.codfornec")
                << accountJoin;
            break;
        case PayablesTab::Employees:
            sql << QStringLiteral("select contaspagar.coddebito, contaspagar.codfunc as cod, cadfunc.nome as nome, "
                                  "contaspagar.dtlancamento, contaspagar.codfunc,")
                << common << QStringLiteral("inner join cadfunc on contaspagar.codfunc = cadfunc.codfunc")
                << accountJoin;
            break;
        case PayablesTab::Overdue:
            // Left joins and ifnull keep a title of either kind; where both codes are set the
            // supplier's wins, e.g. codfornec 12 and codfunc 3 give cod 12.
            sql << QStringLiteral("select contaspagar.coddebito, ifnull(contaspagar.codfornec, contaspagar.codfunc) as "
                                  "cod, ifnull(cadfornec.fornecedor, cadfunc.nome) as nome, contaspagar.dtlancamento, "
                                  "contaspagar.codfunc,")
                << common << QStringLiteral("left join cadfunc on contaspagar.codfunc = cadfunc.codfunc")
                << QStringLiteral("left join cadfornec on contaspagar.codfornec = cadfornec.codfornec") << accountJoin;
            break;
    }
    sql << QStringLiteral("where contaspagar.dtpagamento is null");
    if (f.tab == PayablesTab::Overdue) {
        // Strictly before today: a title due on the day given in f.today is not overdue.
        sql << QStringLiteral("and contaspagar.dtvencimento < :hoje");
        params.insert(QStringLiteral("hoje"), f.today);
    }
    const QString dateColumn =
        f.dateKind == DateKind::Due ? QStringLiteral("contaspagar.dtvencimento") : QStringLiteral("contaspagar.dtlancamento");
    // between includes both ends, and the same column orders the result below.
    sql << QStringLiteral("and %1 between :dt1 and :dt2").arg(dateColumn);
    params.insert(QStringLiteral("dt1"), f.from);
    params.insert(QStringLiteral("dt2"), f.to);

    switch (f.search) {
        case SearchKind::Name:
            // Wrapped in % on both sides, so "sil" becomes "%sil%" and matches anywhere in the
            // name.
            params.insert(QStringLiteral("padrao"), '%' + LikeLiteral(f.text) + '%');
            if (f.tab == PayablesTab::Suppliers) sql << QStringLiteral("and cadfornec.fornecedor like :padrao");
            else if (f.tab == PayablesTab::Employees) sql << QStringLiteral("and cadfunc.nome like :padrao");
            else sql << QStringLiteral("and (cadfunc.nome like :padrao or cadfornec.fornecedor like :padrao2)");
            // The overdue condition names the pattern twice under two names, so padrao2 is bound
            // to a copy of padrao's value.
            if (f.tab == PayablesTab::Overdue) params.insert(QStringLiteral("padrao2"), params.value(QStringLiteral("padrao")));
            break;
        case SearchKind::Code:
            params.insert(QStringLiteral("codigo"), DigitsOnly(f.text));
            if (f.tab == PayablesTab::Suppliers) sql << QStringLiteral("and contaspagar.codfornec = :codigo");
            else if (f.tab == PayablesTab::Employees) sql << QStringLiteral("and contaspagar.codfunc = :codigo");
            else {
                sql << QStringLiteral("and (contaspagar.codfunc = :codigo or contaspagar.codfornec = :codigo2)");
                params.insert(QStringLiteral("codigo2"), DigitsOnly(f.text));
            }
            break;
        case SearchKind::Title:
            params.insert(QStringLiteral("codigo"), DigitsOnly(f.text));
            // A title search filters on coddebito whatever the tab.
            sql << QStringLiteral("and contaspagar.coddebito = :codigo");
            break;
        case SearchKind::Account:
            params.insert(QStringLiteral("padrao"), '%' + LikeLiteral(f.text) + '%');
            // Matches the account description from the join every tab has.
            sql << QStringLiteral("and cadcontagerencial.descricao like :padrao");
            break;
    }
    // coddebito breaks ties between titles on the same date, so the order is fixed.
    sql << QStringLiteral("order by %1, contaspagar.coddebito").arg(dateColumn);
    return {sql.join('\n'), params};
}

print::TextPage PayablesListing(const QString& caption, const QList<ListingRow>& rows, const QString& from,
                                const QString& to, const QDateTime& printedAt) {
    print::TextPage page(88, 96, 8, 12);
    page.setTitle(QStringLiteral("Relação de Contas a Pagar"));
    page.setMargins(5);
    page.setAccentRemoval(true);
    const QString printed = printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // Captured by value, so caption, dates and the printed time stay valid inside the callback
    // after the function returns.
    page.setPageHeader([=](print::TextPage& p) {
        p.centre(1, 48, caption, {12, print::Bold});
        // Inside the 96 columns, as the date under it: past them the page number falls off the sheet.
        p.right(1, 96, QStringLiteral("Página: %1 de &page&").arg(p.pageNumber()), {17});
        p.right(2, 96, QStringLiteral("Impresso em: ") + printed, {17});
        p.text(2, 1, QStringLiteral("Dt. Filtro: %1 a %2").arg(from, to), {17});
        p.text(3, 1, ReportSeparator());
        const print::TextStyle s{17};
        p.text(4, 1, QStringLiteral("LANÇ. "), s);
        p.text(4, 7, QStringLiteral("CÓDIGO"), s);
        p.text(4, 13, QStringLiteral("NOME"), s);
        p.text(4, 35, QStringLiteral("DT. LANC."), s);
        p.text(4, 43, QStringLiteral("DT. VENC."), s);
        p.text(4, 52, QStringLiteral("VALOR"), s);
        p.text(4, 60, QStringLiteral("HISTÓRICO"), s);
        p.text(4, 85, QStringLiteral("CONT. GERÊNCIAL"), s);
        p.text(5, 1, ReportSeparator());
    });
    page.setBody(6, 87);
    // The first page is opened before the rows, so the first row lands on the body lines below the
    // header.
    page.newPage();
    for (const ListingRow& r : rows) {
        const int line = page.nextLine();
        const print::TextStyle s{17};
        page.text(line, 1, r.coddebito, s);
        // Every field as its plain text, whole: only the account's description is cut, to 16.
        page.text(line, 7, r.cod, s);
        page.text(line, 13, r.nome, s);
        page.text(line, 35, r.dtlancamento, s);
        page.text(line, 43, r.dtvencimento, s);
        page.text(line, 52, r.valor, s);
        page.text(line, 60, r.historico, s);
        page.text(line, 85, r.descricao.left(16), s);
    }
    return page;
}

}  // namespace tessaly::payables

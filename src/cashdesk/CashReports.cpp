/*
 * Builds the SQL text and the named values for the cash book, the cash flow and a day's receipt
 * lists, sums a loaded list's money columns in one pass, and lays out the printed cash list. The
 * period statements are unions in which every part filters on its own pair of date placeholders,
 * so they must be run with CashPeriodParams. A window runs a statement into a ui::QueryModel and
 * then hands that model to SumCashBook or SumCashFlow. CompanyHeading supplies the heading lines
 * that a CashListLayout carries into CashListReport.
 */
#include "cashdesk/CashReports.h"

#include "ui/Grid.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tessaly::cashdesk {

namespace {

// Each part of a union binds its own copy of the period (%1 and %2 are the placeholders' names).
QString periodOf(const char* column, int part) {
    // For "contaspagar.dtpagamento" and part 3 this gives " and contaspagar.dtpagamento between
    // :d1_3 and :d2_3"; the leading " and " needs the caller's text to hold a where clause
    // already.
    return QStringLiteral(" and %1 between :d1_%2 and :d2_%2").arg(QLatin1String(column)).arg(part);
}

// The most parts any statement here has: the cash book uses all five pairs, the cash flow the
// first four.
constexpr int kCashReportParts = 5;

}  // namespace

// Binds d1_1 to d1_5 to `from` and d2_1 to d2_5 to `to`, ten values in all, both ends included
// because the parts use between.
db::Params CashPeriodParams(const QDate& from, const QDate& to) {
    db::Params p;
    for (int part = 1; part <= kCashReportParts; ++part) {
        p.insert(QStringLiteral("d1_%1").arg(part), from);
        p.insert(QStringLiteral("d2_%1").arg(part), to);
    }
    return p;
}

// Five union all parts: supplier, staff and student payables as money out (entrada 0), then staff
// and student receivables as money in (saida 0). The union takes its column names from the first
// part, which is why the final order by can use data and lanc.
QString CashBookSql(bool onlyTypeA) {
    const QString typeA = onlyTypeA ? QStringLiteral(" and contaspagar.tipo = 'A'") : QString();
    // Every payable part keeps only settled titles ('S'); with onlyTypeA each part also requires
    // tipo 'A'.
    const QString paid = QStringLiteral(" where contaspagar.quitado = 'S'") + typeA;
    // A student payable whose account is gone is still listed (its history then stays empty), as
    // the total out counts it. The cash means is the parameters' one value, read once by the statement
    // (joined to the parameters row, it was looked for again beside every receivable).
    return QStringLiteral(
               "select contaspagar.coddebito as lanc, contaspagar.dtpagamento as data, contaspagar.codfornec as codigo, "
               "cadfornec.fornecedor as origem_destino, contaspagar.historico as historico, 0 as entrada, "
               "ifnull(contaspagar.vlpago, 0) as saida from contaspagar "
               "join cadfornec on cadfornec.codfornec = contaspagar.codfornec") +
           paid + periodOf("contaspagar.dtpagamento", 1) +
           QStringLiteral(
               " union all select contaspagar.coddebito, contaspagar.dtpagamento, contaspagar.codfunc, cadfunc.nome, "
               "contaspagar.historico, 0, ifnull(contaspagar.vlpago, 0) from contaspagar "
               "join cadfunc on cadfunc.codfunc = contaspagar.codfunc") +
           paid + periodOf("contaspagar.dtpagamento", 2) +
           QStringLiteral(
               " union all select contaspagar.coddebito, contaspagar.dtpagamento, contaspagar.codcli, "
               "cadcliente.cliente, ifnull(contaspagar.historico, cadcontagerencial.descricao), 0, "
               "ifnull(contaspagar.vlpago, 0) from contaspagar "
               "join cadcliente on cadcliente.codcli = contaspagar.codcli "
               "left join cadcontagerencial on cadcontagerencial.codconta = contaspagar.codconta") +
           paid + periodOf("contaspagar.dtpagamento", 3) +
           QStringLiteral(
               " union all select contasreceber.codrec, contasreceber.dtquitacao, contasreceber.codfunc, cadfunc.nome, "
               "cadcontagerencial.descricao, ifnull(contasreceber.vlliq, 0), 0 from contasreceber "
               "join cadfunc on cadfunc.codfunc = contasreceber.codfunc "
               "join cadcontagerencial on cadcontagerencial.codconta = contasreceber.codconta "
               "where contasreceber.moeda = (select moedadinheiro from cadparametos limit 1)") +
           periodOf("contasreceber.dtquitacao", 4) +
           QStringLiteral(
               " union all select contasreceber.codrec, contasreceber.dtquitacao, contasreceber.codcli, "
               "cadcliente.cliente, cadcontagerencial.descricao, ifnull(contasreceber.vlliq, 0), 0 from contasreceber "
               "join cadcliente on cadcliente.codcli = contasreceber.codcli "
               "join cadcontagerencial on cadcontagerencial.codconta = contasreceber.codconta "
               "where contasreceber.moeda = (select moedadinheiro from cadparametos limit 1)") +
           periodOf("contasreceber.dtquitacao", 5) + QStringLiteral(" order by data, lanc");
}

// Four parts, with ifnull holding a null amount at 0. Payables are negated and tagged 'D' and
// receivables tagged 'C', so adding valor over all the rows gives the net flow, as SumCashFlow's
// result does.
QString CashFlowSql() {
    return QStringLiteral(
               "select contasreceber.dtvencimento as dtmovimento, contasreceber.codrec as lancamento, "
               "cadcliente.cliente as historico, ifnull(contasreceber.vlliq, 0) as valor, 'C' as tipo, "
               "contasreceber.codcaixa as codcaixa from contasreceber "
               "join cadcliente on cadcliente.codcli = contasreceber.codcli "
               "where contasreceber.dtquitacao is null and contasreceber.parcela > 0 "
               "and contasreceber.cxencerrado is not null") +
           periodOf("contasreceber.dtvencimento", 1) +
           QStringLiteral(
               " union all select contasreceber.dtvencimento, contasreceber.codrec, contasreceber.historico, "
               "ifnull(contasreceber.vlliq, 0), 'C', contasreceber.codcaixa from contasreceber "
               "join cadfunc on cadfunc.codfunc = contasreceber.codfunc where contasreceber.dtquitacao is null") +
           periodOf("contasreceber.dtvencimento", 2) +
           QStringLiteral(
               " union all select contaspagar.dtvencimento, contaspagar.coddebito, contaspagar.historico, "
               "-ifnull(contaspagar.valor, 0), 'D', contaspagar.codcaixa from contaspagar "
               "join cadcontagerencial on cadcontagerencial.codconta = contaspagar.codconta "
               "join cadfornec on cadfornec.codfornec = contaspagar.codfornec where contaspagar.dtpagamento is null") +
           periodOf("contaspagar.dtvencimento", 3) +
           QStringLiteral(
               " union all select contaspagar.dtvencimento, contaspagar.coddebito, contaspagar.historico, "
               "-ifnull(contaspagar.valor, 0), 'D', contaspagar.codcaixa from contaspagar "
               "join cadcontagerencial on cadcontagerencial.codconta = contaspagar.codconta "
               "join cadfunc on cadfunc.codfunc = contaspagar.codfunc where contaspagar.dtpagamento is null") +
           periodOf("contaspagar.dtvencimento", 4) + QStringLiteral(" order by dtmovimento, lancamento");
}

namespace {

// Walks every line of a loaded list once, in order, on the list's own result (a copy of the
// model's query shares it; the model seeks its row again before each read), calling `add` with the
// line's values of `columns`. Reading cells through the model would fetch the row anew per cell.
template <class Add>
void EachLine(ui::QueryModel& lines, const QStringList& columns, Add add) {
    QSqlQuery q = lines.query();
    QList<int> at;
    // Each column is looked up by name once; a name absent from the result gives index -1.
    for (const QString& c : columns) at.append(q.record().indexOf(c));
    q.seek(-1);  // before the first line
    // One buffer is reused for every line, so `add` must copy whatever it keeps, because the next
    // line overwrites it.
    QVariantList values(columns.size());
    while (q.next()) {
        for (int i = 0; i < at.size(); ++i) values[i] = q.value(at.at(i));
        add(values);
    }
}

}  // namespace

CashBookTotals SumCashBook(ui::QueryModel& lines) {
    CashBookTotals t;
    // Entrada is value 0 and saida value 1 of each call, in the order the names are listed here.
    EachLine(lines, {QStringLiteral("entrada"), QStringLiteral("saida")}, [&t](const QVariantList& v) {
        t.in += Money::fromVariant(v.at(0));
        t.out += Money::fromVariant(v.at(1));
    });
    return t;
}

CashFlowTotals SumCashFlow(ui::QueryModel& lines) {
    CashFlowTotals t;
    // Any tipo other than 'C' counts as an expense. Because CashFlowSql already negates payables,
    // expenses sum to a negative amount: 500,00 in and -200,00 out give a result of 300,00.
    EachLine(lines, {QStringLiteral("valor"), QStringLiteral("tipo")}, [&t](const QVariantList& v) {
        (v.at(1).toString() == QLatin1String("C") ? t.receipts : t.expenses) += Money::fromVariant(v.at(0));
    });
    return t;
}

namespace {
// The day's receipts of closed sessions, by means.
QString dayReceiptsWhere() {
    // Only instalments (parcela above zero) billed on :dia whose session was closed; both day
    // statements share this filter, so their totals cover the same titles.
    return db::Where({QStringLiteral("contasreceber.parcela > 0"), QStringLiteral("contasreceber.dtfaturamento = :dia"),
                      QStringLiteral("contasreceber.cxencerrado is not null")});
}
const char* const kReceiptsByMeans = " from contasreceber join cadmoeda on contasreceber.moeda = cadmoeda.codmoeda";
}  // namespace

QString DayReceiptsByMeansSql() {
    // Sums vlliq for each means name; a title whose vlliq is null adds nothing to the SQL sum.
    return QStringLiteral("select cadmoeda.moeda, sum(contasreceber.vlliq) as total") + kReceiptsByMeans +
           dayReceiptsWhere() + QStringLiteral("group by cadmoeda.moeda order by cadmoeda.moeda");
}

QString DayReceiptsSql() {
    // One line per title, sorted by means and then by client name, so the lines group in the same
    // way as the per-means totals.
    return QStringLiteral("select contasreceber.dtfaturamento, cadmoeda.moeda, cadcliente.codcli, cadcliente.cliente, "
                          "contasreceber.vlliq") +
           kReceiptsByMeans + QStringLiteral(" join cadcliente on cadcliente.codcli = contasreceber.codcli") +
           dayReceiptsWhere() + QStringLiteral("order by cadmoeda.moeda, cadcliente.cliente");
}

QStringList CompanyHeading(db::Database& db) {
    const auto row = db.first(QStringLiteral("select fantasia, endereco, bairro, cidade, uf from cadempresa limit 1"));
    // With no company row the heading is empty, and CashListReport then prints no company lines.
    if (!row) return {};
    // Three lines: the trade name, then address and district, then city and state, each pair
    // joined by " - ".
    return {row->value("fantasia").toString(),
            row->value("endereco").toString() + QStringLiteral(" - ") + row->value("bairro").toString(),
            row->value("cidade").toString() + QStringLiteral(" - ") + row->value("uf").toString()};
}

print::PageReport CashListReport(const CashListLayout& layout) {
    print::PageReport report;
    report.setTitle(layout.title);
    // Copied by value into the header lambda, which draws every page after this function has
    // returned.
    const CashListLayout head = layout;
    // Header height is 8 for the title, 5 per company line and 7 below the title for the subtitle
    // and page counter; three company lines give 30, and the band reserves 32 so that the rule
    // drawn at 30 fits.
    const double height = 8.0 + 5.0 * head.company.size() + 7.0;
    report.setPageHeader(height + 2, [head, height](print::Band& b) {
        double y = 0;
        // The first company line is the bold 11-point trade name and the rest are 8-point; every
        // one stops 50 short of the right edge.
        for (int i = 0; i < head.company.size(); ++i, y += 5)
            b.text(0, y, b.width() - 50, 5, head.company.at(i), i == 0 ? print::ReportFont(11, print::Bold) : print::ReportFont(8));
        b.text(0, y, b.width(), 8, head.title, {14, print::Bold}, Qt::AlignCenter);
        b.text(0, y + 8, b.width() - 50, 6, head.subtitle, {9});
        // Shares the subtitle's row, in the 50 units that the subtitle leaves free at the right.
        b.pageCounter(b.width() - 50, y + 8, 50, 5, {8});
        b.line(0, height, b.width(), height);
    });
    print::ReportTable table(report, layout.columns);
    table.setFont({8});
    table.header();
    for (const QStringList& row : layout.rows) table.row(row);
    // Footer height is 2 for the rule, 6 per total and 6 more for the printed-at line; three
    // totals with that line give 26.
    print::Band footer = report.band(2 + 6.0 * layout.totals.size() + (layout.printedAt.isEmpty() ? 0 : 6));
    footer.line(0, 1, footer.width(), 1);
    double y = 2;
    for (const auto& [caption, value] : layout.totals) {
        // The caption takes the first 80 units and the value is right-aligned in the next 50; the
        // lines start at 2 and sit 6 apart.
        footer.text(0, y, 80, 6, caption, {10, print::Bold});
        footer.text(80, y, 50, 6, value, {10, print::Bold}, Qt::AlignRight);
        y += 6;
    }
    if (!layout.printedAt.isEmpty()) footer.text(0, y, 120, 5, layout.printedAt, {8});
    return report;
}

}  // namespace tessaly::cashdesk

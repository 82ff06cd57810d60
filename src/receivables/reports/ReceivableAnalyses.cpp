/*
 * Builds the queries and printouts of several receivable analyses: the monthly forecast by class,
 * the receipts of one class in a period, the result of classes (receipts against payments) with a
 * pie chart, and a plain list of titles received. Each analysis pairs a query builder or reader
 * with a printing function: the caller runs the returned SQL and hands the rows and totals to the
 * matching listing. The where-clause helpers insert their parameters into the caller's db::Params,
 * so a list query and its totals filter the same rows.
 */
#include "receivables/reports/ReceivableAnalyses.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "receivables/reports/ReceivableReportParts.h"

#include <QPieSeries>
#include <QPieSlice>

namespace tessaly::receivables {

namespace {

// Needs cadturmas in the outer query, since the subquery refers to cadturmas.codturmas; a title
// counts only when its client is enrolled in that class for the school year :ano.
const QString kForecastWhere = QStringLiteral(
    " where contasreceber.dtvencimento between :inicio and :fim"
    " and exists (select 1 from cadmatricula where cadmatricula.codcli = contasreceber.codcli"
    " and cadmatricula.periodoletivo = :ano and cadmatricula.codturma = cadturmas.codturmas)");

// The month runs from its first day to LastDayOfMonth, and the school year is the same calendar
// year. Example: 2024, 2 binds 01/02/2024, the last day of that February, and ano 2024.
db::Params forecastParams(int year, int month) {
    const QDate first(year, month, 1);
    return {{QStringLiteral("inicio"), first}, {QStringLiteral("fim"), LastDayOfMonth(first)},
            {QStringLiteral("ano"), year}};
}

// Reads a column by name as text; an invalid or null value gives an empty string.
QString analysisCell(const db::Row& r, const char* column) { return r.value(QString::fromLatin1(column)).toString(); }

// Ends inside the exists subquery: classReceiptsWhere adds the optional class filter and the
// closing parenthesis, so this string is never complete on its own.
const QString kClassReceiptsFrom = QStringLiteral(
    " from contasreceber join cadcliente on cadcliente.codcli = contasreceber.codcli"
    " join cadmoeda on cadmoeda.codmoeda = contasreceber.moeda"
    " join cadcontagerencial on cadcontagerencial.codconta = contasreceber.codconta"
    " where contasreceber.dtquitacao between :d1 and :d2"
    " and exists (select 1 from cadmatricula join cadturmas on cadturmas.codturmas = cadmatricula.codturma"
    " where cadmatricula.codcli = contasreceber.codcli and cadmatricula.periodoletivo = :ano");

// Binds the period and, as text, the school year of `today`, not of the period. The class filter
// goes inside the subquery before ')' and so restricts the enrolment, while the account filter
// applies to the title. Example: codturma 7, no account: the subquery gains " and
// cadturmas.codturmas = :turma" and then ')'.
QString classReceiptsWhere(const ClassReceiptsSearch& s, db::Params& params) {
    params.insert(QStringLiteral("d1"), s.from);
    params.insert(QStringLiteral("d2"), s.to);
    params.insert(QStringLiteral("ano"), QString::number(s.today.year()));
    QString where = kClassReceiptsFrom;
    if (s.codturma) {
        where += QStringLiteral(" and cadturmas.codturmas = :turma");
        params.insert(QStringLiteral("turma"), *s.codturma);
    }
    where += QLatin1Char(')');
    if (s.codconta) {
        where += QStringLiteral(" and contasreceber.codconta = :conta");
        params.insert(QStringLiteral("conta"), *s.codconta);
    }
    return where;
}

// A prefix match: LikeLiteral's result plus '%' finds every client whose name starts with the
// text; an empty name adds neither the filter nor :nome.
QString settledWhere(const QDate& from, const QDate& to, const QString& name, db::Params& params) {
    params.insert(QStringLiteral("d1"), from);
    params.insert(QStringLiteral("d2"), to);
    QString where = QStringLiteral(
        " from contasreceber join cadcliente on cadcliente.codcli = contasreceber.codcli"
        " where contasreceber.dtquitacao between :d1 and :d2");
    if (!name.isEmpty()) {
        where += QStringLiteral(" and cadcliente.cliente like :nome");
        params.insert(QStringLiteral("nome"), LikeLiteral(name) + QLatin1Char('%'));
    }
    return where;
}

// Maps each row by position: class code, class name, total.
QList<ClassResultRow> classRows(db::Database& db, const QString& sql, const db::Params& params) {
    QList<ClassResultRow> rows;
    QSqlQuery q = db.read(sql, params);
    while (q.next()) rows.append({q.value(0).toInt(), q.value(1).toString(), Money::fromVariant(q.value(2))});
    return rows;
}

}  // namespace

// Every distinct school year that has enrolments, in ascending order.
QList<int> ForecastYears(db::Database& db) {
    QList<int> years;
    for (const db::Row& r : db.rows(QStringLiteral(
             "select distinct periodoletivo from cadmatricula where periodoletivo is not null order by periodoletivo")))
        years << r.value(QStringLiteral("periodoletivo")).toInt();
    return years;
}

// Sums, per class, the titles due in the month whose account is the class's account and whose
// client is enrolled in that class for the year. Grouping also takes grade and series so they can
// order the rows; the label shown is the account's descricao.
QList<ForecastRow> ForecastRows(db::Database& db, int year, int month) {
    // Each title once per class: the enrolment is a condition, not a join.
    const QString sql = QStringLiteral(
                            "select cadcontagerencial.descricao turma, sum(contasreceber.vlliq) total"
                            " from cadturmas join cadcontagerencial on cadcontagerencial.codconta = cadturmas.codconta"
                            " join contasreceber on contasreceber.codconta = cadturmas.codconta") +
                        kForecastWhere +
                        QStringLiteral(" group by cadturmas.codturmas, cadcontagerencial.descricao,"
                                       " cadturmas.grauhistorico, cadturmas.seriehistorico"
                                       " order by cadturmas.grauhistorico, cadturmas.seriehistorico, cadturmas.codturmas");
    QList<ForecastRow> rows;
    // forecastParams binds inicio, fim and ano for kForecastWhere.
    QSqlQuery q = db.read(sql, forecastParams(year, month));
    while (q.next()) rows.append({q.value(0).toString(), Money::fromVariant(q.value(1))});
    return rows;
}

// The class match sits inside exists, so a title of a client enrolled in two classes sharing its
// account appears under both rows of ForecastRows but only once here.
Money ForecastTotal(db::Database& db, int year, int month) {
    const QString sql = QStringLiteral(
        "select sum(contasreceber.vlliq) from contasreceber"
        " where contasreceber.dtvencimento between :inicio and :fim"
        " and exists (select 1 from cadmatricula join cadturmas on cadturmas.codturmas = cadmatricula.codturma"
        " join cadcontagerencial on cadcontagerencial.codconta = cadturmas.codconta"
        " where cadmatricula.codcli = contasreceber.codcli and cadmatricula.periodoletivo = :ano"
        " and cadturmas.codconta = contasreceber.codconta)");
    return Money::fromVariant(db.scalar(sql, forecastParams(year, month)));
}

std::unique_ptr<print::TextPage> ForecastListing(const QList<ForecastRow>& rows, const Money& total,
                                                 const QString& monthLabel, const QString& login,
                                                 const QDateTime& printedAt) {
    auto page = std::make_unique<print::TextPage>(66, 96);
    page->setTitle(QStringLiteral("Relação de Previsão Mês"));
    page->setAccentRemoval(true);
    // Built once, so every page shows the same print time.
    const QString stamp = QStringLiteral("Impresso por: ") + login + QStringLiteral(" em ") +
                          printedAt.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às ") +
                          printedAt.toString(QStringLiteral("hh:mm:ss"));
    page->setPageHeader([stamp, monthLabel](print::TextPage& p) {
        p.centre(1, 45, QStringLiteral("Relação de Previsão Mês"), {12, print::Expanded});
        // arg pads the current page number to width 2.
        p.right(1, 96, QStringLiteral("Página: %1 de &page&").arg(p.pageNumber(), 2), {17});
        p.right(2, 96, stamp, {17});
        p.centre(2, 45, QStringLiteral("Mês: ") + monthLabel, {12, print::Bold});
        p.text(4, 1, QStringLiteral("Turma"), {12, print::Bold});
        p.text(4, 80, QStringLiteral("Valor"), {12, print::Bold});
        p.text(5, 1, ReportSeparator());
    });
    page->setBody(6, 63);
    page->newPage();
    for (const ForecastRow& r : rows) {
        const int line = page->nextLine();
        page->text(line, 1, r.turma, {12});
        page->right(line, 80 + kAmountWidth - 1, ListingAmount(r.total), {12});
    }
    // The total goes one line below the line nextLine(2) returns, leaving a gap after the rows.
    const int line = page->nextLine(2) + 1;
    page->text(line, 50, QStringLiteral("Total Geral:"), {12});
    page->right(line, 80 + kAmountWidth - 1, ListingAmount(total), {12, print::Bold});
    return page;
}

// ClassReceiptsListing reads these columns by name, so their order here is free; rows come by
// settlement date, then code.
std::pair<QString, db::Params> ClassReceiptsQuery(const ClassReceiptsSearch& search) {
    db::Params params;
    const QString sql = QStringLiteral(
                            "select contasreceber.dtvencimento, contasreceber.dtquitacao,"
                            " datediff(contasreceber.dtquitacao, contasreceber.dtvencimento) atraso, cadcliente.cliente,"
                            " contasreceber.codrec, contasreceber.parcela, contasreceber.vlliq, cadcontagerencial.descricao,"
                            " contasreceber.codcli, contasreceber.numped, contasreceber.dtfaturamento") +
                        classReceiptsWhere(search, params) +
                        QStringLiteral(" order by contasreceber.dtquitacao, contasreceber.codrec");
    return {sql, params};
}

// Uses the same where-clause as the list, so count and sum cover the listed rows; with no row both
// keep their defaults.
CountAndSum ClassReceiptsTotals(db::Database& db, const ClassReceiptsSearch& search) {
    db::Params params;
    const auto row = db.first(QStringLiteral("select sum(contasreceber.vlliq) valor, count(*) n") +
                                  classReceiptsWhere(search, params),
                              params);
    CountAndSum totals;
    if (row) {
        totals.count = row->value(QStringLiteral("n")).toInt();
        totals.total = Money::fromVariant(row->value(QStringLiteral("valor")));
    }
    return totals;
}

std::unique_ptr<print::TextPage> ClassReceiptsListing(const QList<db::Row>& rows, const CountAndSum& totals,
                                                      const QString& classLabel, const QString& accountLabel,
                                                      const QString& period) {
    auto page = std::make_unique<print::TextPage>(66, 96);
    page->setTitle(QStringLiteral("Recebimentos por Turma"));
    page->setAccentRemoval(true);
    const auto sectionHead = [](print::TextPage& p) {
        p.text(6, 1, ReportSeparator());
        p.text(7, 1, QStringLiteral("Títulos Quitados"), {12, print::Bold});
        p.text(8, 1, ReportSeparator());
        const print::TextStyle title{17, print::Bold};
        p.text(9, 1, QStringLiteral("Vencimento"), title);
        p.text(9, 10, QStringLiteral("Quitação"), title);
        p.text(9, 19, QStringLiteral("Atraso"), title);
        p.text(9, 25, QStringLiteral("Aluno(a)"), title);
        p.text(9, 50, QStringLiteral("Lançamento"), title);
        p.text(9, 62, QStringLiteral("Valor"), title);
        p.text(9, 72, QStringLiteral("Histórico"), title);
        p.text(10, 1, ReportSeparator());
    };
    page->setPageHeader([=](print::TextPage& p) {
        p.centre(2, 45, QStringLiteral("Recebimentos por Turma"), {12, print::Expanded});
        p.centre(3, 45, QStringLiteral("Turma: ") + classLabel, {12});
        p.centre(4, 45, QStringLiteral("Conta Gerencial: ") + accountLabel, {12});
        p.centre(5, 45, QStringLiteral("Período: ") + period, {12});
        sectionHead(p);
    });
    // Rows on lines 11 to 63; the closing's four lines may need a page of their own.
    page->setBody(11, 63);
    page->newPage();
    for (const db::Row& r : rows) {
        const int line = page->nextLine();
        page->text(line, 1, BrDate(r.value(QStringLiteral("dtvencimento")).toDate()), {17});
        page->text(line, 10, BrDate(r.value(QStringLiteral("dtquitacao")).toDate()), {17});
        page->text(line, 19, analysisCell(r, "atraso"), {17});
        page->text(line, 25, analysisCell(r, "cliente").left(24), {17});
        page->text(line, 50, analysisCell(r, "codrec"), {17});
        page->right(line, 60 + kAmountWidth - 1, ListingAmount(Money::fromVariant(r.value(QStringLiteral("vlliq")))),
                    {17});
        page->text(line, 72, analysisCell(r, "descricao").left(25), {17});
    }
    // The closing starts one line below what nextLine(5) returns.
    const int line = page->nextLine(5) + 1;
    page->text(line, 1, ReportSeparator());
    page->text(line + 1, 1, QStringLiteral("Quantidade:"), {12, print::Bold});
    // The count has at least two digits, zero-padded: 7 prints as 07.
    page->right(line + 1, 16, QStringLiteral("%1").arg(totals.count, 2, 10, QLatin1Char('0')), {12, print::Bold});
    page->text(line + 2, 1, QStringLiteral("Total.....:"), {12, print::Bold});
    page->right(line + 2, 15 + kAmountWidth - 1, ListingAmount(totals.total), {12, print::Bold});
    page->text(line + 3, 1, ReportSeparator());
    return page;
}

// Per-class sums join cadturmas directly, so a title or payable whose account several classes
// share is counted under each of them, and the rows can add up to more than the totals below.
// Receipts use vlliq by settlement date, payments vlpago by payment date, with no enrolment
// condition.
ClassResult ClassResults(db::Database& db, const QDate& from, const QDate& to) {
    const db::Params params{{QStringLiteral("d1"), from}, {QStringLiteral("d2"), to}};
    ClassResult result;
    result.receipts = classRows(
        db,
        QStringLiteral("select cadturmas.codturmas codigo, cadturmas.turma, sum(contasreceber.vlliq) total"
                       " from cadturmas join contasreceber on contasreceber.codconta = cadturmas.codconta"
                       " where contasreceber.dtquitacao between :d1 and :d2"
                       " group by cadturmas.codturmas, cadturmas.turma order by cadturmas.codturmas"),
        params);
    result.payments = classRows(
        db,
        QStringLiteral("select cadturmas.codturmas codigo, cadturmas.turma, sum(contaspagar.vlpago) total"
                       " from cadturmas join contaspagar on contaspagar.codconta = cadturmas.codconta"
                       " where contaspagar.dtpagamento between :d1 and :d2"
                       " group by cadturmas.codturmas, cadturmas.turma order by cadturmas.codturmas"),
        params);
    // Both totals in one statement, each title and payable once even when classes share an account.
    const auto totals = db.first(
        QStringLiteral("select (select sum(vlliq) from contasreceber where dtquitacao between :d1 and :d2"
                       " and codconta in (select codconta from cadturmas)) receitas,"
                       " (select sum(vlpago) from contaspagar where dtpagamento between :d1 and :d2"
                       " and codconta in (select codconta from cadturmas)) despesas"),
        params);
    // With no row both totals keep Money's default.
    if (totals) {
        result.receiptsTotal = Money::fromVariant(totals->value(QStringLiteral("receitas")));
        result.paymentsTotal = Money::fromVariant(totals->value(QStringLiteral("despesas")));
    }
    return result;
}

// Each slice holds the class total as a double and is labelled with the class name and its share
// of the sum of all rows. The series has no parent, so the caller must delete it or give it to a
// QChart, which then owns it.
QPieSeries* ClassResultPie(const QList<ClassResultRow>& rows) {
    auto* series = new QPieSeries;
    Money whole;
    for (const ClassResultRow& r : rows) whole += r.total;
    for (const ClassResultRow& r : rows) {
        QPieSlice* slice = series->append(r.turma, r.total.toDouble());
        slice->setLabel(r.turma + QStringLiteral(" ") + PercentText(r.total, whole));
        slice->setLabelVisible(true);
    }
    return series;
}

// Rows go by settlement date, then code; SettledTitlesReport reads the columns by name.
std::pair<QString, db::Params> SettledTitlesQuery(const QDate& from, const QDate& to, const QString& name) {
    db::Params params;
    const QString sql = QStringLiteral("select contasreceber.dtquitacao, contasreceber.vlliq, contasreceber.codcli,"
                                       " cadcliente.cliente") +
                        settledWhere(from, to, name, params) +
                        QStringLiteral(" order by contasreceber.dtquitacao, contasreceber.codrec");
    return {sql, params};
}

// Shares settledWhere with the list, so the total covers the same rows.
Money SettledTitlesTotal(db::Database& db, const QDate& from, const QDate& to, const QString& name) {
    db::Params params;
    return Money::fromVariant(
        db.scalar(QStringLiteral("select sum(contasreceber.vlliq)") + settledWhere(from, to, name, params), params));
}

// Lays out an A4 report in millimetres, with inch = 25.4 converting inch positions; 7.9 inches is
// the width used by the rules and the title. Each title takes a 5-high band, and a 12-high closing
// band holds a rule and the total aligned under the value column.
print::PageReport SettledTitlesReport(const QList<db::Row>& rows, const Money& total) {
    using print::Band;
    constexpr double inch = 25.4;
    print::PageReport report(QPageSize::A4);
    report.setMargins(0.2 * inch);
    report.setTitle(QStringLiteral("Relação de Títulos Recebidos"));
    report.setPageHeader(22, [](Band& b) {
        b.text(0, 0, 7.9 * inch, 8, QStringLiteral("Relação de Títulos Recebidos"), {12, print::Bold}, Qt::AlignCenter);
        b.pageCounter(7.9 * inch - 45, 0, 45, 6, {8}, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Pagina %1 de %2"));
        b.text(0, 12, 22, 6, QStringLiteral("Pagamento"), {8, print::Bold});
        b.text(0.92 * inch, 12, 18, 6, QStringLiteral("Codigo"), {8, print::Bold});
        b.text(1.65 * inch, 12, 100, 6, QStringLiteral("Aluno"), {8, print::Bold});
        b.text(7.85 * inch - 30, 12, 30, 6, QStringLiteral("Valor"), {8, print::Bold}, Qt::AlignRight | Qt::AlignVCenter);
        b.line(0, 19, 7.9 * inch, 19);
    });
    for (const db::Row& r : rows) {
        Band b = report.band(5);
        b.text(0, 0, 22, 5, BrDate(r.value(QStringLiteral("dtquitacao")).toDate()), {8});
        b.text(0.92 * inch, 0, 18, 5, analysisCell(r, "codcli"), {8});
        // The name is clipped to its 110-wide cell so long names stop before the value column.
        b.text(1.65 * inch, 0, 110, 5, analysisCell(r, "cliente"), {8}).clip = true;
        // Values are right-aligned with the "R$" prefix and Money::format.
        b.text(7.85 * inch - 35, 0, 35, 5,
               QStringLiteral("R$  ") + Money::fromVariant(r.value(QStringLiteral("vlliq"))).format(), {8},
               Qt::AlignRight | Qt::AlignVCenter);
    }
    Band closing = report.band(12);
    closing.line(0, 1, 7.9 * inch, 1);
    closing.text(7.85 * inch - 80, 3, 40, 7, QStringLiteral("Total:"), {10, print::Bold}, Qt::AlignRight | Qt::AlignVCenter);
    closing.text(7.85 * inch - 40, 3, 40, 7, QStringLiteral("R$  ") + total.format(), {10, print::Bold},
                 Qt::AlignRight | Qt::AlignVCenter);
    return report;
}

}  // namespace tessaly::receivables

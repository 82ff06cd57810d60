/*
 * Builds the statements of the pending and open-titles screens and lays out their printed reports.
 * pendingFrom picks payables or receivables for each pending tab, with a due-date test on the
 * server's date. The open-titles search uses one where clause, openTitlesWhere, for both its row
 * query and its summary, so the count and total cover exactly the listed rows. OpenTitlesReport
 * prints rows already read through OpenTitlesQuery together with OpenTitlesSummary's totals.
 * CollectionLetter prints one letter from the row of CollectionLetterCompany.
 */
#include "receivables/reports/OpenTitles.h"

#include "core/Dates.h"

namespace tessaly::receivables {

namespace {

// The two Today tabs keep only titles due on the server's current date; the two Overdue tabs keep
// titles due before it.
const char* pendingDateCondition(PendingTab tab) {
    return tab == PendingTab::SuppliersToday || tab == PendingTab::StudentsToday ? "= current_date" : "< current_date";
}

QString pendingFrom(PendingTab tab) {
    const bool suppliers = tab == PendingTab::SuppliersToday || tab == PendingTab::SuppliersOverdue;
    // Payables are pending while dtpagamento is null and receivables while dtquitacao is null; the
    // date test replaces %1.
    return suppliers ? QStringLiteral(" from contaspagar join cadfornec on cadfornec.codfornec = contaspagar.codfornec"
                                      " where contaspagar.dtpagamento is null and contaspagar.dtvencimento %1")
                           .arg(QLatin1String(pendingDateCondition(tab)))
                     : QStringLiteral(" from contasreceber join cadcliente on cadcliente.codcli = contasreceber.codcli"
                                      " where contasreceber.dtquitacao is null and contasreceber.dtvencimento %1")
                           .arg(QLatin1String(pendingDateCondition(tab)));
}

bool suppliersTab(PendingTab tab) { return tab == PendingTab::SuppliersToday || tab == PendingTab::SuppliersOverdue; }

// Open receivables of every currency except type CC; ifnull keeps titles whose currency has no
// type.
const QString kOpenTitlesFrom = QStringLiteral(
    " from contasreceber join cadcliente on cadcliente.codcli = contasreceber.codcli"
    " join cadmoeda on cadmoeda.codmoeda = contasreceber.moeda"
    " where contasreceber.dtquitacao is null and ifnull(cadmoeda.tipo, '') <> 'CC'");

QString openTitlesWhere(const OpenTitlesSearch& s, db::Params& params) {
    // between includes both dates, and the state filter is added only when a state was chosen. The
    // result already holds the from clause, so callers append it straight after their select list.
    QString where = kOpenTitlesFrom + QStringLiteral(" and contasreceber.dtvencimento between :d1 and :d2");
    params.insert(QStringLiteral("d1"), s.from);
    params.insert(QStringLiteral("d2"), s.to);
    if (!s.uf.isEmpty()) {
        where += QStringLiteral(" and cadcliente.uf = :uf");
        params.insert(QStringLiteral("uf"), s.uf);
    }
    return where;
}

QString rowText(const db::Row& r, const char* column) { return r.value(QString::fromLatin1(column)).toString(); }

}  // namespace

QString PendingTitlesQuery(PendingTab tab) {
    // The aliases codigo, nome and valor give both kinds of tab the same column names.
    const QString select = suppliersTab(tab)
                               ? QStringLiteral("select contaspagar.dtvencimento, contaspagar.codfornec codigo,"
                                                " cadfornec.fornecedor nome, contaspagar.valor")
                               : QStringLiteral("select contasreceber.dtvencimento, contasreceber.codcli codigo,"
                                                " cadcliente.cliente nome, contasreceber.vlliq valor");
    return select + pendingFrom(tab) + QStringLiteral(" order by dtvencimento");
}

Money PendingTitlesTotal(db::Database& db, PendingTab tab) {
    const QString sum = suppliersTab(tab) ? QStringLiteral("select sum(contaspagar.valor)")
                                          : QStringLiteral("select sum(contasreceber.vlliq)");
    // No parameters are bound, because the date condition is written into the text.
    return Money::fromVariant(db.scalar(sum + pendingFrom(tab)));
}

std::pair<QString, db::Params> OpenTitlesQuery(const OpenTitlesSearch& search) {
    db::Params params;
    const QString sql = QStringLiteral(
                            "select contasreceber.dtvencimento, contasreceber.dtfaturamento,"
                            " datediff(current_date, contasreceber.dtvencimento) dias, contasreceber.codcli,"
                            " cadcliente.cliente, contasreceber.vlliq, cadmoeda.moeda, contasreceber.numped,"
                            " contasreceber.parcela") +
                        openTitlesWhere(search, params) +
                        QStringLiteral(" order by contasreceber.dtvencimento, contasreceber.codrec");
    return {sql, params};
}

OpenTitlesTotals OpenTitlesSummary(db::Database& db, const OpenTitlesSearch& search) {
    db::Params params;
    // An aggregate always returns one row, so `row` is empty only if first yields nothing, and
    // then the totals keep their defaults.
    const auto row = db.first(QStringLiteral("select sum(contasreceber.vlliq) total, count(*) n") +
                                  openTitlesWhere(search, params),
                              params);
    OpenTitlesTotals totals;
    if (row) {
        totals.total = Money::fromVariant(row->value(QStringLiteral("total")));
        totals.count = row->value(QStringLiteral("n")).toInt();
    }
    return totals;
}

QStringList OpenTitleStates(db::Database& db) {
    QStringList states;
    // The states offered in the search: distinct, non-empty and sorted, taken from open titles due
    // up to today whatever the chosen period.
    for (const db::Row& r : db.rows(QStringLiteral("select distinct cadcliente.uf") + kOpenTitlesFrom +
                                    QStringLiteral(" and contasreceber.dtvencimento <= current_date"
                                                   " and ifnull(cadcliente.uf, '') <> '' order by cadcliente.uf")))
        states << r.value(QStringLiteral("uf")).toString();
    return states;
}

print::PageReport OpenTitlesReport(const QList<db::Row>& rows, const OpenTitlesTotals& totals) {
    using print::Band;
    using print::ReportFont;
    // A4 with 8 mm margins; every x and width below is in millimetres from the left margin.
    print::PageReport report(QPageSize::A4);
    report.setMargins(8);
    report.setTitle(QStringLiteral("Relação de Títulos em Aberto"));
    // Columns (mm from the left margin): code, name, order, due date, delay, currency, value.
    struct Col {
        const char* title;
        double x, w;
        Qt::Alignment align;
    };
    // Static, so the header lambda can use it without a capture. The seven entries must stay in
    // the same order as the cells array below.
    static const Col cols[] = {{"Código", 0, 14, Qt::AlignLeft},     {"Cliente", 15, 66, Qt::AlignLeft},
                               {"Pedido", 82, 16, Qt::AlignRight},   {"Vencimento", 100, 22, Qt::AlignRight},
                               {"Atraso", 124, 14, Qt::AlignRight},  {"Moeda", 141, 30, Qt::AlignLeft},
                               {"Valor", 172, 22, Qt::AlignRight}};
    // A 22 mm header band holds the title, a page counter in the top-right 45 mm, the column
    // titles at 12 mm and a rule at 19 mm.
    report.setPageHeader(22, [](Band& b) {
        b.text(0, 0, b.width(), 8, QStringLiteral("Relação de Títulos em Aberto"), {12, print::Bold}, Qt::AlignCenter);
        b.pageCounter(b.width() - 45, 0, 45, 6, {8});
        for (const Col& c : cols)
            b.text(c.x, 12, c.w, 6, QString::fromUtf8(c.title), {8, print::Bold}, c.align | Qt::AlignVCenter);
        b.line(0, 19, b.width(), 19);
    });
    for (const db::Row& r : rows) {
        Band b = report.band(5);
        const QString cells[] = {rowText(r, "codcli"),
                                 rowText(r, "cliente"),
                                 rowText(r, "numped"),
                                 BrDate(r.value(QStringLiteral("dtvencimento")).toDate()),
                                 rowText(r, "dias"),
                                 rowText(r, "moeda"),
                                 Money::fromVariant(r.value(QStringLiteral("vlliq"))).format()};
        // Each row is a 5 mm band, and clip cuts text wider than its column instead of letting it
        // run into the next one.
        for (int i = 0; i < 7; ++i)
            b.text(cols[i].x, 0, cols[i].w, 5, cells[i], {8}, cols[i].align | Qt::AlignVCenter).clip = true;
    }
    // The closing band shows the count and the currency-formatted total from the summary, not sums
    // of the rows passed in.
    Band closing = report.band(14);
    closing.text(0, 2, 60, 6, QStringLiteral("Quantidade de Títulos: ") + QString::number(totals.count), {9, print::Bold});
    closing.text(110, 2, 84, 6, QStringLiteral("Total Geral: ") + totals.total.formatCurrency(), {9, print::Bold},
                 Qt::AlignRight | Qt::AlignVCenter);
    closing.line(0, 10, closing.width(), 10);
    return report;
}

QString CollectionLetterDate(const QString& city, const QDate& date) {
    // Month names are indexed by month() - 1. For day 6 of month 3 the result is the city, then ",
    // 06 DE MARÇO DE " and the four-digit year.
    static const char* const months[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                         "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    return city + QStringLiteral(", ") + date.toString(QStringLiteral("dd")) + QStringLiteral(" DE ") +
           QString::fromUtf8(months[date.month() - 1]) + QStringLiteral(" DE ") + QString::number(date.year());
}

db::Row CollectionLetterCompany(db::Database& db) {
    // The company with the lowest codempresa. With no company row an empty Row is returned, and
    // every company field of the letter prints empty.
    return db
        .first(QStringLiteral("select cnpj, fantasia, endereco, numero, bairro, cidade, uf, cep, email, logotipo"
                              " from cadempresa order by codempresa limit 1"))
        .value_or(db::Row());
}

print::PageReport CollectionLetter(const db::Row& company, const QImage& logo, const QString& guardian,
                                   const QString& student, const QDate& date) {
    print::PageReport report(QPageSize::A4);
    report.setMargins(0);
    report.setTitle(QStringLiteral("Carta de Cobrança"));
    const auto text = [&](const char* column) { return company.value(QString::fromLatin1(column)).toString(); };
    report.setParameter(QStringLiteral("RESPONSAVEL"), guardian);
    report.setParameter(QStringLiteral("CLIENTE"), student);
    report.setParameter(QStringLiteral("DATA"), CollectionLetterDate(text("cidade"), date));
    report.setParameter(QStringLiteral("EMPRESA"), text("fantasia"));
    report.setParameter(QStringLiteral("ENDERECO"), text("endereco") + QStringLiteral(", ") + text("numero"));
    // Each of these parameters reads the company column of the same name in lower case, for
    // example CEP from cep.
    for (const char* p : {"EMAIL", "CNPJ", "BAIRRO", "CIDADE", "CEP"})
        report.setParameter(QString::fromLatin1(p), text(QByteArray(p).toLower().constData()));
    // Distances from the top of the sheet, in inches as the layout gives them.
    constexpr double inch = 25.4;
    // A4 is 210 mm wide, so the text runs 170 mm between 20 mm side margins.
    const double left = 20, width = 210 - 2 * left;
    const auto at = [&report](double top) {
        // Moves down to an absolute distance from the top of the sheet and never up. A paragraph
        // taller than its gap therefore pushes the following ones down.
        if (report.cursor() < top) report.skip(top - report.cursor());
    };
    // Fifteen spaces indent the first line of the indented paragraphs.
    const QString blanks(15, QLatin1Char(' '));
    // Heights in inches are multiplied by inch (25.4) to give millimetres. The head band is
    // reserved even without a logo, so the date line keeps its place.
    print::Band head = report.band(2.63 * inch);
    if (!logo.isNull()) head.picture(left, 8, 2.4 * inch, 1.8 * inch, logo);
    at(2.63 * inch);
    report.band(6).text(left, 0, width, 6, report.parameter("DATA"), {11}, Qt::AlignRight | Qt::AlignVCenter);
    at(3.51 * inch);
    report.memo(blanks + QStringLiteral("Senhor(a) ") + report.parameter("RESPONSAVEL") + QLatin1Char(','), {11},
                Qt::AlignJustify, left, width);
    at(3.70 * inch);
    report.memo(blanks + QStringLiteral("Aluno(a) ") + report.parameter("CLIENTE") + QLatin1Char(','), {11},
                Qt::AlignJustify, left, width);
    at(4.42 * inch);
    report.memo(QStringLiteral("Nosso controle de pagamentos acusa débito(s) vencido(s), motivo pelo qual "
                               "solicitamos o comparecimento de V.Sa. para sua imediata regularização."),
                {11}, Qt::AlignJustify, left, width);
    at(5.53 * inch);
    report.memo(blanks + QStringLiteral("Caso V.Sa. já tenha efetuado o pagamento até a data da entrega da presente "
                                        "carta, favor desconsiderar esta correspondência."),
                {11}, Qt::AlignJustify, left, width);
    // The footer starts 10.12 inches from the top, and its lines sit 0, 0.23, 0.45 and 0.68 inches
    // below the footer's top.
    at(10.12 * inch);
    print::Band foot = report.band(0.95 * inch);
    foot.text(left, 0, width, 5, report.parameter("EMPRESA"), {10, print::Bold}, Qt::AlignCenter);
    foot.text(left, 0.23 * inch, width, 5, QStringLiteral("CNPJ: ") + report.parameter("CNPJ"), {9}, Qt::AlignCenter);
    foot.text(left, 0.45 * inch, width, 5,
              report.parameter("ENDERECO") + QStringLiteral(" - ") + report.parameter("BAIRRO") + QStringLiteral(" - ") +
                  report.parameter("CIDADE") + QStringLiteral(" - CEP: ") + report.parameter("CEP"),
              {9}, Qt::AlignCenter);
    foot.text(left, 0.68 * inch, width, 5, report.parameter("EMAIL"), {9}, Qt::AlignCenter);
    return report;
}

}  // namespace tessaly::receivables

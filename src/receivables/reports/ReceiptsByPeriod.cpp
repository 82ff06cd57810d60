/*
 * Builds the SQL and the printed pages for titles settled in a period. Every statement shares one
 * from-clause: titles joined to client, currency and management account, with the settlement date
 * between :d1 and :d2. They also share the month rule kSettledLate and, where asked, the branch
 * filter. The window's lists come from ReceiptsListQuery, while ReadSettledTitles fetches both
 * lists in one statement that ReceiptsListing prints through ReceiptsPrinter's shared line
 * counter. ReadSummaryAccounts supplies the two accounts that ReceiptsSummary needs,
 * ReceiptsSummaryPage prints its blocks, and MoveReceiptToBranch changes one title's branch inside
 * a transaction run through db::RetryOnLockConflict.
 */
#include "receivables/reports/ReceiptsByPeriod.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "receivables/reports/ReceivableReportParts.h"

namespace tessaly::receivables {

namespace {

// Months counted from year 0, so the rule compares numbers (no date with day 0).
const QString kSettledLate = QStringLiteral(
    "(year(contasreceber.dtquitacao) * 12 + month(contasreceber.dtquitacao)"
    " > year(contasreceber.dtvencimento) * 12 + month(contasreceber.dtvencimento))");

// The inner joins drop any title without a matching client, currency or management account, which
// is how lists and totals keep only titles with both; every query built on it must bind d1 and d2.
const QString kReceiptsFrom = QStringLiteral(
    " from contasreceber join cadcliente on cadcliente.codcli = contasreceber.codcli"
    " join cadmoeda on cadmoeda.codmoeda = contasreceber.moeda"
    " join cadcontagerencial on cadcontagerencial.codconta = contasreceber.codconta"
    " where contasreceber.dtquitacao between :d1 and :d2");

// For Branch::All it returns an empty condition and binds nothing, so callers can append the
// result unconditionally; otherwise it inserts :colegio ('S' for Colegio, 'N' for Escola) into the
// caller's params.
QString branchCondition(Branch branch, db::Params& params) {
    if (branch == Branch::All) return {};
    params.insert(QStringLiteral("colegio"), branch == Branch::Colegio ? QStringLiteral("S") : QStringLiteral("N"));
    return QStringLiteral(" and contasreceber.colegio = :colegio");
}

// Both bounds are bound as dates and used with between, so titles settled on the first or the last
// day of the period are included.
db::Params periodParams(const QDate& from, const QDate& to) {
    return {{QStringLiteral("d1"), from}, {QStringLiteral("d2"), to}};
}

// The columns of both lists; ReadSettledTitles reads them by position.
const QString kReceiptsColumns = QStringLiteral(
    "select contasreceber.dtvencimento, contasreceber.dtquitacao,"
    " datediff(contasreceber.dtquitacao, contasreceber.dtvencimento) atraso, cadcliente.cliente,"
    " contasreceber.codrec, contasreceber.vlliq, cadcontagerencial.descricao,"
    " contasreceber.parcela, contasreceber.codcli, contasreceber.numped, contasreceber.dtfaturamento");

// The line counter of the printed lists.
class ReceiptsPrinter {
public:
    // Keeps a reference, so the page must outlive the printer.
    explicit ReceiptsPrinter(print::TextPage& page) : page_(page) {}

    // Draws five lines from `at`: separator, caption, separator, column titles, separator; callers
    // advance by 5, and the column offsets 1, 10, 19, 25, 50, 62, 72 match those of the rows in
    // section().
    void sectionHead(int at, const QString& caption) {
        page_.text(at, 1, ReportSeparator());
        page_.text(at + 1, 1, caption, {12, print::Bold});
        page_.text(at + 2, 1, ReportSeparator());
        const TextStyle title{17, print::Bold};
        page_.text(at + 3, 1, QStringLiteral("Vencimento"), title);
        page_.text(at + 3, 10, QStringLiteral("Quitação"), title);
        page_.text(at + 3, 19, QStringLiteral("Atraso"), title);
        page_.text(at + 3, 25, QStringLiteral("Aluno(a)"), title);
        page_.text(at + 3, 50, QStringLiteral("Lançamento"), title);
        page_.text(at + 3, 62, QStringLiteral("Valor"), title);
        page_.text(at + 3, 72, QStringLiteral("Histórico"), title);
        page_.text(at + 4, 1, ReportSeparator());
    }
    void section(const QString& caption, const QList<SettledTitle>& rows, const Money& total) {
        // The head and a first row must fit above line 64.
        if (line + 5 > 63) {
            page_.newPage();
            line = 5;
        }
        sectionHead(line, caption);
        line += 5;
        for (const SettledTitle& r : rows) {
            page_.text(line, 1, BrDate(r.due), {17});
            page_.text(line, 10, BrDate(r.settled), {17});
            page_.text(line, 19, QString::number(r.days), {17});
            // Names are cut to 24 characters so they end at column 48, before the code at column
            // 50.
            page_.text(line, 25, r.student.left(24), {17});
            page_.text(line, 50, QString::number(r.codrec), {17});
            // The amount is right-aligned in a field of kAmountWidth starting at column 60.
            page_.right(line, 60 + kAmountWidth - 1, ListingAmount(r.value), {17});
            page_.text(line, 72, r.account.left(25), {17});
            if (++line > 63) {
                page_.newPage();
                sectionHead(5, caption);
                line = 10;
            }
        }
        // One blank line separates the last row from the closing.
        ++line;
        page_.text(line, 1, ReportSeparator());
        ++line;
        page_.text(line, 1, QStringLiteral("Total:"), {12, print::Bold});
        // The total's field starts at column 13, just after the "Total:" label.
        page_.right(line, 13 + kAmountWidth - 1, ListingAmount(total), {12, print::Bold});
        ++line;
        page_.text(line, 1, ReportSeparator());
    }

    // Public so ReceiptsListing can add the gap between sections and read where the last one
    // ended; 5 is the first line below the page header.
    int line = 5;

private:
    using TextStyle = print::TextStyle;
    print::TextPage& page_;
};

// Label at column 1, amount in a field starting at column 30, and an optional percent at column
// 45; an empty percent prints nothing, as for "Total Geral:".
void amountLine(print::TextPage& page, int line, const QString& label, const Money& value, print::TextStyle style,
                const QString& percent = {}) {
    page.text(line, 1, label, style);
    page.right(line, 30 + kAmountWidth - 1, ListingAmount(value), style);
    if (!percent.isEmpty()) page.text(line, 45, percent, style);
}

std::unique_ptr<print::TextPage> receiptsPage(const QString& title, const QString& period) {
    auto page = std::make_unique<print::TextPage>(66, 96);
    // A fixed document title; ReceiptsSummaryPage sets its own after this call.
    page->setTitle(QStringLiteral("Relação de Recebimento do Período"));
    page->setAccentRemoval(true);
    page->setPageHeader([title, period](print::TextPage& p) {
        p.centre(2, 45, title, {12, print::Bold | print::Expanded});
        p.centre(3, 45, QStringLiteral("Período: ") + period, {12});
    });
    page->newPage();
    return page;
}

}  // namespace

// One list of the window: `late` keeps titles whose settlement month comes after the due month,
// otherwise the negated rule keeps the rest. Example: due 10/03/2024, settled 28/03/2024 gives
// 24291 on both sides, so on time; settled 01/04/2024 gives 24292 against 24291, so late.
std::pair<QString, db::Params> ReceiptsListQuery(const ReceiptsSearch& search, bool late) {
    db::Params params = periodParams(search.from, search.to);
    QString sql = kReceiptsColumns + kReceiptsFrom + branchCondition(search.branch, params) + QStringLiteral(" and ") +
                  (late ? QString() : QStringLiteral("not ")) + kSettledLate +
                  QStringLiteral(" order by contasreceber.dtvencimento, contasreceber.codrec");
    return {sql, params};
}

// Sums each list in memory, so the printed totals are exactly those of the printed rows.
ReceiptsTotals SettledTitles::totals() const {
    ReceiptsTotals t;
    for (const SettledTitle& s : onTime) t.onTime += s.value;
    for (const SettledTitle& s : late) t.late += s.value;
    return t;
}

// Adds the month rule as a last column, atrasado, and orders on it first, so on-time rows (0)
// precede late ones (1), each by due date and code.
SettledTitles ReadSettledTitles(db::Database& db, const ReceiptsSearch& search) {
    db::Params params = periodParams(search.from, search.to);
    const QString sql = kReceiptsColumns + QStringLiteral(", ") + kSettledLate + QStringLiteral(" atrasado") +
                        kReceiptsFrom + branchCondition(search.branch, params) +
                        QStringLiteral(" order by atrasado, contasreceber.dtvencimento, contasreceber.codrec");
    SettledTitles titles;
    QSqlQuery q = db.read(sql, params);
    // The flag column is found from the record's column count, since the first columns are read by
    // index in the order of kReceiptsColumns.
    const int lateColumn = q.record().count() - 1;
    while (q.next()) {
        // Only the first seven columns feed a SettledTitle; parcela, codcli, numped and
        // dtfaturamento are not read here.
        SettledTitle t{q.value(0).toDate(), q.value(1).toDate(), q.value(2).toInt(), q.value(3).toString(),
                       q.value(4).toLongLong(), Money::fromVariant(q.value(5)), q.value(6).toString()};
        (q.value(lateColumn).toInt() ? titles.late : titles.onTime).append(std::move(t));
    }
    return titles;
}

// One pass splits vlliq with case expressions over the same rows as the lists; ifnull turns an
// empty period into 0, and with no row both totals keep Money's default.
ReceiptsTotals ReceiptsPeriodTotals(db::Database& db, const ReceiptsSearch& search) {
    db::Params params = periodParams(search.from, search.to);
    const QString sql = QStringLiteral("select ifnull(sum(case when %1 then 0 else contasreceber.vlliq end), 0) quitacao,"
                                       " ifnull(sum(case when %1 then contasreceber.vlliq else 0 end), 0) inadimplencia")
                            .arg(kSettledLate) +
                        kReceiptsFrom + branchCondition(search.branch, params);
    const auto row = db.first(sql, params);
    ReceiptsTotals totals;
    if (row) {
        totals.onTime = Money::fromVariant(row->value(QStringLiteral("quitacao")));
        totals.late = Money::fromVariant(row->value(QStringLiteral("inadimplencia")));
    }
    return totals;
}

// One attempt in a transaction. The guard uses the null-safe <=>, so a title whose colegio is null
// counts as outside the branch and is moved, while one already in it matches no row. :colegio and
// :ramo carry the same value.
static BranchMove moveReceiptToBranchOnce(db::Database& db, qint64 codrec, bool colegio) {
    const QString branch = colegio ? QStringLiteral("S") : QStringLiteral("N");
    const db::Params params{{QStringLiteral("colegio"), branch}, {QStringLiteral("ramo"), branch},
                            {QStringLiteral("codrec"), codrec}};
    db::Transaction transaction(db);
    // The title's row stays locked from here to the commit: a second workstation making the same
    // move waits, then finds the title already in the branch and changes nothing.
    const int moved = db.execAffected(QStringLiteral("update contasreceber set colegio = :colegio"
                                                     " where codrec = :codrec and not (colegio <=> :ramo)"),
                                      params);
    BranchMove result = BranchMove::Moved;
    // Zero affected rows means the title is either already in the branch or no longer exists; a
    // count within the same transaction tells the two apart.
    if (moved != 1)
        result = db.scalar(QStringLiteral("select count(*) from contasreceber where codrec = :codrec"),
                           {{QStringLiteral("codrec"), codrec}})
                             .toInt() > 0
                     ? BranchMove::AlreadyThere
                     : BranchMove::Gone;
    transaction.commit();
    return result;
}

// Each attempt decides from the row as found inside its own transaction, so running it again after
// another workstation's move yields AlreadyThere rather than a second change.
BranchMove MoveReceiptToBranch(db::Database& db, qint64 codrec, bool colegio) {
    return db::RetryOnLockConflict(db, [&] { return moveReceiptToBranchOnce(db, codrec, colegio); });
}

// Reads the first parameters row; with no row both values are null, so codcontataxa is reported.
// The fee account is checked first, and a null or blank value stops the read. toInt turns
// non-numeric text into 0.
std::optional<SummaryAccounts> ReadSummaryAccounts(db::Database& db, QString* missing) {
    const auto row = db.first(QStringLiteral("select codcontataxa, CodContaRecebimentoAvulso from cadparametos limit 1"));
    SummaryAccounts accounts;
    const QVariant fees = row ? row->value(QStringLiteral("codcontataxa")) : QVariant();
    const QVariant enrolments = row ? row->value(QStringLiteral("CodContaRecebimentoAvulso")) : QVariant();
    if (fees.isNull() || fees.toString().trimmed().isEmpty()) {
        if (missing) *missing = QStringLiteral("codcontataxa");
        return std::nullopt;
    }
    if (enrolments.isNull() || enrolments.toString().trimmed().isEmpty()) {
        if (missing) *missing = QStringLiteral("CodContaRecebimentoAvulso");
        return std::nullopt;
    }
    accounts.fees = fees.toInt();
    accounts.enrolments = enrolments.toInt();
    return accounts;
}

// Groups the period's titles by upper-cased colegio, null folded to '', and sums the enrolment and
// fee accounts apart; titles of every other account are split into on time and late by the month
// rule, which fills %1 while the account exclusion fills %2. The exclusion binds the same two
// accounts again as avulso2 and taxa2.
QList<ReceiptsSummaryBlock> ReceiptsSummary(db::Database& db, const QDate& from, const QDate& to, int feeAccount,
                                            int enrolmentAccount) {
    db::Params params = periodParams(from, to);
    params.insert(QStringLiteral("taxa"), feeAccount);
    params.insert(QStringLiteral("avulso"), enrolmentAccount);
    const QString other = QStringLiteral("contasreceber.codconta not in (:avulso2, :taxa2)");
    params.insert(QStringLiteral("taxa2"), feeAccount);
    params.insert(QStringLiteral("avulso2"), enrolmentAccount);
    const QString sql =
        QStringLiteral(
            "select upper(ifnull(contasreceber.colegio, '')) colegio,"
            " ifnull(sum(case when contasreceber.codconta = :avulso then contasreceber.vlliq end), 0) matriculas,"
            " ifnull(sum(case when contasreceber.codconta = :taxa then contasreceber.vlliq end), 0) taxas,"
            " ifnull(sum(case when %2 and not %1 then contasreceber.vlliq end), 0) quitacao,"
            " ifnull(sum(case when %2 and %1 then contasreceber.vlliq end), 0) inadimplencia")
            .arg(kSettledLate, other) +
        kReceiptsFrom + QStringLiteral(" group by upper(ifnull(contasreceber.colegio, ''))");
    // Index 0 is the Colégio ('S'), 1 the Escola ('N'), 2 all titles; a branch absent from the
    // result keeps its default-constructed block.
    QList<ReceiptsSummaryBlock> blocks(3);
    QSqlQuery q = db.read(sql, params);
    while (q.next()) {
        const ReceiptsSummaryBlock b{Money::fromVariant(q.value(1)), Money::fromVariant(q.value(2)),
                                     Money::fromVariant(q.value(3)), Money::fromVariant(q.value(4))};
        const QString branch = q.value(0).toString();
        // Any other group, such as the '' of a null colegio, gets -1 and is added only to the
        // overall block. Example: S with 100 and '' with 20 give Colégio 100, Escola nothing and
        // the overall block 120.
        const int at = branch == QLatin1String("S") ? 0 : branch == QLatin1String("N") ? 1 : -1;
        for (int i : {at, 2}) {
            if (i < 0) continue;
            blocks[i].enrolments += b.enrolments;
            blocks[i].fees += b.fees;
            blocks[i].onTime += b.onTime;
            blocks[i].late += b.late;
        }
    }
    return blocks;
}

// Prints the on-time section, skips three lines, then prints the late section; an empty list
// leaves its section out but the gap is still added.
std::unique_ptr<print::TextPage> ReceiptsListing(const QString& title, const QString& period,
                                                 const SettledTitles& titles) {
    auto page = receiptsPage(title, period);
    ReceiptsPrinter out(*page);
    const ReceiptsTotals totals = titles.totals();
    if (!titles.onTime.isEmpty()) out.section(QStringLiteral("Títulos Quitados"), titles.onTime, totals.onTime);
    out.line += 3;
    if (!titles.late.isEmpty()) out.section(QStringLiteral("Títulos Inadimplentes"), titles.late, totals.late);
    // The five lines of "Resumo:" go to a new page when they do not fit on this one.
    int line = out.line + 1;
    if (line + 4 > page->pageLength()) {
        page->newPage();
        line = 5;
    }
    const Money total = totals.total();
    page->text(line, 1, QStringLiteral("Resumo:"), {12, print::Bold});
    // Both percentages are of the grand total of the two lists.
    amountLine(*page, line + 2, QStringLiteral("Total Quitação:"), totals.onTime, {12}, PercentText(totals.onTime, total));
    amountLine(*page, line + 3, QStringLiteral("Total Inadimplência:"), totals.late, {12}, PercentText(totals.late, total));
    amountLine(*page, line + 4, QStringLiteral("Total Geral:"), total, {12, print::Bold});
    return page;
}

std::unique_ptr<print::TextPage> ReceiptsSummaryPage(const QString& period, const QList<ReceiptsSummaryBlock>& blocks) {
    auto page = receiptsPage(QStringLiteral("Resumo dos Recebimentos"), period);
    // Replaces the title that receiptsPage set.
    page->setTitle(QStringLiteral("Resumo dos Recebimentos"));
    const QString headings[] = {QStringLiteral("Resumo do Colégio:"), QStringLiteral("Resumo da Escola:"),
                                QStringLiteral("Resumo Geral da Escola:")};
    for (int i = 0; i < 3 && i < blocks.size(); ++i) {
        const int s = 5 + 8 * i;
        const ReceiptsSummaryBlock& b = blocks[i];
        page->text(s, 1, headings[i], {12, print::Bold});
        amountLine(*page, s + 2, QStringLiteral("Total das Matrículas:"), b.enrolments, {12});
        amountLine(*page, s + 3, QStringLiteral("Total das Taxas:"), b.fees, {12});
        amountLine(*page, s + 4, QStringLiteral("Total Quitação:"), b.onTime, {12}, PercentText(b.onTime, b.total()));
        amountLine(*page, s + 5, QStringLiteral("Total Inadimplência:"), b.late, {12}, PercentText(b.late, b.total()));
        amountLine(*page, s + 6, QStringLiteral("Total Geral:"), b.total(), {12, print::Bold});
        page->text(s + 7, 1, ReportSeparator());
    }
    return page;
}

}  // namespace tessaly::receivables

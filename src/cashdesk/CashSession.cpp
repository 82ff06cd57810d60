/*
 * Gathers a cashier's open session, or a closed day's journal, into a CashStatement, prints it as
 * a fixed-pitch text page, saves a PDF copy and closes the open session. Each movement is tied to
 * a user through SessionOwnerCondition, where user 0 takes the rows of all users. The open
 * statement reads receivables, withdrawals, supplies and paid payables that carry no closing
 * stamp. CloseCashSession copies those same kinds into the extratocaixa journal and stamps them,
 * and LoadClosedCashStatement reads that journal back by closing date. The closing locks the
 * parameters row, gathers each kind's keys in a table of the connection's own, and writes all four
 * kinds in one transaction.
 */
#include "cashdesk/CashSession.h"

#include "core/AmountInWords.h"
#include "core/Clock.h"
#include "core/Paths.h"
#include "core/Text.h"

#include <QDir>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tessaly::cashdesk {

namespace {

using print::TextPage;
using print::TextStyle;

// "3/12" → 312, "" → 0: the journal keeps the instalment's digits.
QString digitsNumberSql(const QString& column) {
    // Keeps only the digits and casts them; when none remain, nullif turns the empty text into
    // null so the coalesce gives 0 rather than casting an empty string.
    return QStringLiteral("coalesce(cast(nullif(regexp_replace(%1, '[^0-9]', ''), '') as unsigned), 0)").arg(column);
}

// An instalment ("3/12", "1") rather than the billing row of an order ("0"): its leading number is
// above zero. A pattern, so that no text is read as a number (which a strict server refuses in a write).
const char* const kInstalment = "contasreceber.parcela regexp '^[0-9]*[1-9]'";

// Every open receipt, a student's or not (an employee's voucher repayment has no student).
const QString kOpenReceipts = QStringLiteral(
    "from contasreceber join cadmoeda on cadmoeda.codmoeda = contasreceber.moeda "
    "left join cadcliente on cadcliente.codcli = contasreceber.codcli "
    "left join cadfunc on cadfunc.codfunc = contasreceber.codfunc "
    "where %1 and cadmoeda.tipo <> 'CN' and contasreceber.cxencerrado is null and ").arg(QLatin1String(kInstalment));

Money sumOf(const QList<StatementMovement>& rows) {
    Money m;
    for (const auto& r : rows) m += r.value;
    return m;
}

// Reads the aliases dt, hr, caixa, historico and valor, which both loaders give their withdrawal
// and supply queries.
QList<StatementMovement> movementsOf(const QList<db::Row>& rows) {
    QList<StatementMovement> out;
    for (const db::Row& r : rows)
        out.append({r.value("dt").toDate(), r.value("hr").toTime(), r.value("caixa").toString(),
                    r.value("historico").toString(), Money::fromVariant(r.value("valor"))});
    return out;
}

// Adds each value to *total without resetting it, so the caller passes a total that starts at
// zero.
QList<StatementPayable> payablesOf(const QList<db::Row>& rows, Money* total) {
    QList<StatementPayable> out;
    for (const db::Row& r : rows) {
        out.append({r.value("coddebito").toLongLong(), r.value("dtvencimento").toDate(), r.value("moeda").toString(),
                    r.value("historico").toString(), Money::fromVariant(r.value("valor"))});
        *total += out.last().value;
    }
    return out;
}

// The receipt lines and their total; "*" marks a row whose two dates differ.
void receiptsOf(const QList<db::Row>& rows, const char* value, const char* dateA, const char* dateB, CashStatement& s) {
    for (const db::Row& r : rows) {
        StatementReceipt x;
        x.numped = r.value("numped").toLongLong();
        // A row is marked when its second date differs from the first or is null while the first
        // is set: in the open statement an unpaid title (null dtquitacao) or one paid on a day
        // other than its billing day, in the closed one a movement dated apart from its closing
        // day.
        x.marked = r.value(dateA).toDate() != r.value(dateB).toDate();
        x.cliente = r.value("cliente").toString();
        x.parcela = r.value("parcela").toString();
        x.moeda = r.value("moeda").toString();
        x.due = r.value("dtvencimento").toDate();
        x.value = Money::fromVariant(r.value(value));
        s.receiptsTotal += x.value;
        s.receipts.append(x);
    }
}

void currenciesOf(const QList<db::Row>& rows, int cashMeans, CashStatement& s) {
    for (const db::Row& r : rows) {
        s.perCurrency.append(
            {r.value("codmoeda").toInt(), r.value("moeda").toString(), Money::fromVariant(r.value("total"))});
        // When no row has the cash means, cashReceipts keeps its initial value.
        if (s.perCurrency.last().codmoeda == cashMeans) s.cashReceipts = s.perCurrency.last().total;
    }
}

QString statementDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Columns of the payables list.
constexpr int kPayableDue = 8;
// Start columns of the payables list, shared by its headings and its rows so the two stay aligned.
constexpr int kPayableCurrency = 23;
constexpr int kPayableHistory = 34;

// A money value right-aligned in a 9-character field that starts at `column`, the field measured
// in the value's own pitch: a 17 cpi value at column 90 ends inside the 96 columns of the page. A
// longer value grows to the left by whole columns, so that it still ends inside the field.
void moneyAt(TextPage& page, int line, int column, const Money& value, TextStyle style) {
    // Padded to 9 characters; a value of up to 9 characters starts at `column`, and a longer one
    // moves left.
    const QString text = value.format().rightJustified(9);
    // The page columns that one character of this style takes: with a default pitch of 12 and a 17
    // cpi style that is 12/17, about 0.71; a style without cpi counts 1.
    const double advance = double(page.defaultPitch()) / (style.cpi > 0 ? style.cpi : page.defaultPitch());
    // Columns to move left for the extra characters: 11 characters at 0.71 overflow by 2 × 0.71 =
    // 1.41, which rounds up to 2. The small epsilon keeps a product that is exactly whole, such as
    // 2.0, from rounding up to 3 through float error.
    const int over = int(std::ceil((text.size() - 9) * advance - 1e-9));
    page.text(line, column - over, text, style);
}

// `text` broken at its blanks into lines of at most `width` characters (a longer word is cut).
QStringList wrapped(const QString& text, int width) {
    QStringList lines;
    QString line;
    for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word wider than `width` first flushes the current line and is then cut into pieces of
        // `width`: with width 4, "abcdefghij" gives "abcd" and "efgh" and leaves "ij" to be placed
        // like any other word.
        while (word.size() > width) {
            if (!line.isEmpty()) lines.append(std::exchange(line, QString()));
            lines.append(word.left(width));
            word.remove(0, width);
        }
        if (word.isEmpty()) continue;
        // A word that no longer fits ends the line and starts the next: with width 5, "ab cd ef"
        // gives "ab cd" and "ef".
        if (line.isEmpty())
            line = word;
        else if (line.size() + 1 + word.size() <= width)
            line += QLatin1Char(' ') + word;
        else
            lines.append(std::exchange(line, word));
    }
    // An empty or blank text still gives one empty line, so callers may take first() without a
    // check.
    if (!line.isEmpty() || lines.isEmpty()) lines.append(line);
    return lines;
}

}  // namespace

// Builds "(:tag_all = 1 or coalesce(owner, :tag_u) = :tag_u2)" and binds its three values into
// params. User 0 sets tag_all to 1 and takes every row; any other user takes the rows whose owner
// is that user or null. The user is bound under two names, one per placeholder, and the tag keeps
// several conditions in one statement apart, such as "w" and "a".
QString SessionOwnerCondition(const QString& ownerExpr, int user, const QString& tag, db::Params& params) {
    params.insert(tag + QStringLiteral("_all"), user == 0 ? 1 : 0);
    params.insert(tag + QStringLiteral("_u"), user);
    params.insert(tag + QStringLiteral("_u2"), user);
    return QStringLiteral("(:%1_all = 1 or coalesce(%2, :%1_u) = :%1_u2)").arg(tag, ownerExpr);
}

// The user who settled the title, or its creator when nobody has settled it.
QString ReceiptOwnerExpr() { return QStringLiteral("coalesce(contasreceber.codusurbaixa, contasreceber.codusur)"); }
QString PayableOwnerExpr() { return QStringLiteral("coalesce(contaspagar.codusurbaixa, contaspagar.codusur)"); }

// Totals of the open receipts per payment means, under the owner condition tagged "r", returned
// together with its values.
std::pair<QString, db::Params> ReceivedPerCurrencySql(int user) {
    db::Params p;
    const QString owner = SessionOwnerCondition(ReceiptOwnerExpr(), user, QStringLiteral("r"), p);
    return {QStringLiteral("select cadmoeda.codmoeda, cadmoeda.moeda, sum(contasreceber.vlliq) as total ") +
                kOpenReceipts + owner + QStringLiteral(" group by cadmoeda.codmoeda, cadmoeda.moeda order by cadmoeda.moeda"),
            p};
}

// The same open receipts one per row, ordered by means, due date and code, named by the client or,
// for an employee's title, by the employee.
std::pair<QString, db::Params> ReceivedRowsSql(int user) {
    db::Params p;
    const QString owner = SessionOwnerCondition(ReceiptOwnerExpr(), user, QStringLiteral("r"), p);
    return {QStringLiteral("select contasreceber.codrec, coalesce(cadcliente.cliente, cadfunc.nome) as cliente, "
                           "cadmoeda.moeda, contasreceber.vlliq, "
                           "contasreceber.parcela, contasreceber.dtvencimento, contasreceber.numped, "
                           "contasreceber.dtfaturamento, contasreceber.dtquitacao, contasreceber.historico, "
                           "contasreceber.codusur, contasreceber.codusurbaixa, contasreceber.codcli ") +
                kOpenReceipts + owner + QStringLiteral(" order by cadmoeda.moeda, contasreceber.dtvencimento, contasreceber.codrec"),
            p};
}

// Fills the statement from the live tables: open receipts and their per-means totals, withdrawals
// and supplies without a DtEncerramentoCaixa, and payables paid but not yet closed, each query
// with its own params and tag.
CashStatement LoadOpenCashStatement(db::Database& db, int user, int cashMeans) {
    CashStatement s;
    const auto [rowsSql, rowsParams] = ReceivedRowsSql(user);
    receiptsOf(db.rows(rowsSql, rowsParams), "vlliq", "dtfaturamento", "dtquitacao", s);
    const auto [curSql, curParams] = ReceivedPerCurrencySql(user);
    currenciesOf(db.rows(curSql, curParams), cashMeans, s);

    db::Params wp;
    s.withdrawals = movementsOf(db.rows(
        QStringLiteral("select s.DtSangria as dt, s.HrSangria as hr, cadfunc.nome as caixa, s.Historico as historico, "
                       "s.Valor as valor from cadsangria s left join cadfunc on cadfunc.codfunc = s.CodFuncCaixa "
                       "where s.DtEncerramentoCaixa is null and ") +
            SessionOwnerCondition(QStringLiteral("s.CodUsuario"), user, QStringLiteral("w"), wp) +
            QStringLiteral(" order by s.CodSangria"),
        wp));
    db::Params sp;
    s.supplies = movementsOf(db.rows(
        QStringLiteral("select a.DtAbastecimento as dt, a.HrAbastecimento as hr, cadfunc.nome as caixa, "
                       "a.Historico as historico, a.Valor as valor from cadabastecimento a "
                       "left join cadfunc on cadfunc.codfunc = a.CodFuncCaixa where a.DtEncerramentoCaixa is null and ") +
            SessionOwnerCondition(QStringLiteral("a.CodUsuario"), user, QStringLiteral("a"), sp) +
            QStringLiteral(" order by a.CodAbastecimento"),
        sp));
    // The totals are summed from the very rows listed, so the printed totals match their lines.
    s.withdrawalsTotal = sumOf(s.withdrawals);
    s.suppliesTotal = sumOf(s.supplies);
    // Only paid payables (dtpagamento set) that no closing has stamped belong to the open session.
    db::Params pp;
    s.payables = payablesOf(
        db.rows(QStringLiteral("select contaspagar.coddebito, contaspagar.dtvencimento, cadmoeda.moeda, "
                               "contaspagar.historico, contaspagar.valor from contaspagar "
                               "left join cadmoeda on cadmoeda.codmoeda = contaspagar.moeda "
                               "where contaspagar.dtpagamento is not null and contaspagar.cxencerrado is null and ") +
                    SessionOwnerCondition(PayableOwnerExpr(), user, QStringLiteral("p"), pp) +
                    QStringLiteral(" order by contaspagar.coddebito"),
                pp),
        &s.payablesTotal);
    return s;
}

// Rebuilds a closed day's statement from the extratocaixa journal alone, by closing date
// (dtlancamento = day). Each section takes the rows whose own key column (codrec, codsangria,
// CodAbastecimento or coddebito) is non-zero.
CashStatement LoadClosedCashStatement(db::Database& db, const QDate& day, int user, int cashMeans) {
    CashStatement s;
    // Receipt lines are marked by comparing the journal's dtmov with its closing date; nullif
    // turns a codfunc of 0 into null so that it joins no employee.
    receiptsOf(db.rows("select e.numped, e.parcela, coalesce(cadcliente.cliente, cadfunc.nome) as cliente, cadmoeda.moeda, "
                       "e.dtvencimento, e.valor, e.dtmov, e.dtlancamento from extratocaixa e "
                       "join cadmoeda on cadmoeda.codmoeda = e.codmoeda left join cadcliente on cadcliente.codcli = e.codcli "
                       "left join cadfunc on cadfunc.codfunc = nullif(e.codfunc, 0) where e.dtlancamento = :d and e.codrec <> 0 "
                       "and cadmoeda.tipo <> 'CN' order by cadmoeda.moeda, e.idextrato",
                       {{"d", day}}),
               "valor", "dtmov", "dtlancamento", s);
    currenciesOf(db.rows("select cadmoeda.codmoeda, cadmoeda.moeda, sum(e.valor) as total from extratocaixa e "
                         "join cadmoeda on cadmoeda.codmoeda = e.codmoeda where e.dtlancamento = :d and e.codrec <> 0 "
                         "and cadmoeda.tipo <> 'CN' group by cadmoeda.codmoeda, cadmoeda.moeda order by cadmoeda.moeda",
                         {{"d", day}}),
                 cashMeans, s);
    // The journal keeps 0 for a movement without a user: it goes with every user.
    const QString journalOwner = QStringLiteral("nullif(e.codusuario, 0)");
    // One statement serves both movement kinds: %1 is the time column, %2 the key column that
    // selects the kind and orders it, %3 the owner condition. Here the caixa column shows the
    // bank's name.
    const QString movementSql = QStringLiteral(
        "select e.dtmov as dt, %1 as hr, cadbanco.banco as caixa, e.historico, e.valor from extratocaixa e "
        "left join cadbanco on cadbanco.codbanco = e.codbanco where e.dtlancamento = :d and e.%2 <> 0 and %3 "
        "order by e.%2, e.idextrato");
    // Each section binds :d anew beside its own owner values.
    db::Params wp{{"d", day}};
    s.withdrawals = movementsOf(db.rows(
        movementSql.arg(QStringLiteral("e.hrsangria"), QStringLiteral("codsangria"),
                        SessionOwnerCondition(journalOwner, user, QStringLiteral("w"), wp)),
        wp));
    db::Params sp{{"d", day}};
    s.supplies = movementsOf(db.rows(
        movementSql.arg(QStringLiteral("e.hrabastecimento"), QStringLiteral("CodAbastecimento"),
                        SessionOwnerCondition(journalOwner, user, QStringLiteral("a"), sp)),
        sp));
    s.withdrawalsTotal = sumOf(s.withdrawals);
    s.suppliesTotal = sumOf(s.supplies);
    db::Params pp{{"d", day}};
    s.payables = payablesOf(
        db.rows(QStringLiteral("select e.coddebito, e.dtvencimento, cadmoeda.moeda, e.historico, e.valor from extratocaixa e "
                               "left join cadmoeda on cadmoeda.codmoeda = e.codmoeda where e.dtlancamento = :d "
                               "and e.coddebito <> 0 and ") +
                    SessionOwnerCondition(journalOwner, user, QStringLiteral("p"), pp) +
                    QStringLiteral(" order by e.coddebito, e.idextrato"),
                pp),
        &s.payablesTotal);
    return s;
}

std::unique_ptr<print::TextPage> CashStatementPage(const CashStatement& s, const QString& login,
                                                   const QDateTime& printedAt, const QDate& closedDay) {
    const bool reprint = closedDay.isValid();
    auto page = reprint ? std::make_unique<TextPage>(66, 96, 6, 12) : std::make_unique<TextPage>(88, 96, 8, 12);
    page->setTitle(QStringLiteral("Relatório para Conferência do Caixa"));
    page->setFontFamily(QStringLiteral("Courier New"));
    page->setAccentRemoval(true);
    const QString separator(96, QLatin1Char('-'));
    // The printing moment as dd/MM/yyyy hh:mm:ss, used by the reprint header.
    const QString stamp = statementDate(printedAt.date()) + QStringLiteral(" ") + printedAt.time().toString(QStringLiteral("hh:mm:ss"));
    if (reprint) {
        // Captures by value, so the header lambda keeps its own copies of the login, the stamp and
        // the day for every page.
        page->setPageHeader([=](TextPage& p) {
            p.centre(1, 46, QStringLiteral("CONFERÊNCIA DO CAIXA"), {12, print::Bold});
            p.centre(2, 46, QStringLiteral("DATA DO MOVIMENTO: ") + statementDate(closedDay), {12, print::Italic});
            // Kept inside the 96 columns of the page, where it is printed in full.
            p.right(1, 96, QStringLiteral("   Página: %1 de &page&").arg(p.pageNumber()), {12});
            p.right(2, 96, QStringLiteral("   Impresso por: ") + login, {20});
            p.right(3, 96, QStringLiteral("   Impresso em: ") + stamp, {20});
            p.text(4, 1, separator);
        });
        page->setBody(5, 63);
    } else {
        page->setPageHeader([=](TextPage& p) {
            p.centre(2, 46, QStringLiteral("Relação de Simples Conferência do Caixa"), {12, print::Expanded});
            p.centre(3, 46,
                     QStringLiteral("Emitido em: ") + statementDate(printedAt.date()) + QStringLiteral(" às ") +
                         printedAt.time().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" por: ") + login,
                     {12, print::Bold});
            p.text(4, 1, separator);
        });
        page->setBody(5, 88);
    }
    const TextStyle heading{17, print::Bold};
    const TextStyle rowStyle{17};
    const TextStyle strong{12, print::Bold};
    page->newPage();

    // A list line; a new page repeats the list's headings first.
    auto listLine = [&](const std::function<void()>& headings) {
        // Room is checked before the line is taken: on a full page a new page starts and the
        // list's headings are written again, so every page of a list opens with them.
        if (!page->fits()) {
            page->newPage();
            headings();
        }
        return page->nextLine();
    };

    // Receipts.
    auto receiptHeadings = [&] {
        const int l = page->nextLine();
        page->text(l, 1, QStringLiteral("Pedido"), heading);
        page->text(l, 14, QStringLiteral("Cliente"), heading);
        page->text(l, 50, QStringLiteral("Parc"), heading);
        page->text(l, 55, QStringLiteral("Moeda"), heading);
        page->text(l, 80, QStringLiteral("Vencimento"), heading);
        page->text(l, 93, QStringLiteral("Valor"), heading);
        page->text(page->nextLine(), 1, separator);
    };
    // The receipt headings are written once even when there are no receipts.
    receiptHeadings();
    for (const StatementReceipt& r : s.receipts) {
        const int l = listLine(receiptHeadings);
        page->text(l, 1, (r.marked ? QStringLiteral("*") : QString()) + QString::number(r.numped), rowStyle);
        page->text(l, 14, r.cliente.left(50), rowStyle);
        page->text(l, 50, r.parcela, rowStyle);
        page->text(l, 55, r.moeda, rowStyle);
        page->text(l, 80, statementDate(r.due), rowStyle);
        // Values end in the 9-character field that starts at column 90, under the "Valor" heading
        // at 93.
        moneyAt(*page, l, 90, r.value, rowStyle);
    }

    // Summary per currency.
    page->text(page->nextLine(), 1, separator);
    page->text(page->nextLine(), 1, QStringLiteral("Resumo"), strong);
    // Summary lines go through nextLine directly, as do the section titles and totals below; only
    // list lines go through the room check.
    for (const CurrencyTotal& c : s.perCurrency) {
        const int l = page->nextLine();
        page->text(l, 1, c.moeda, {12});
        moneyAt(*page, l, 40, c.total, strong);
    }

    auto movementSection = [&](const QString& title, const QList<StatementMovement>& rows, const Money& total) {
        // A section with no rows prints nothing, not even its title or its total.
        if (rows.isEmpty()) return;
        auto headings = [&] {
            const int l = page->nextLine();
            page->text(l, 1, QStringLiteral("Data"), heading);
            page->text(l, 10, QStringLiteral("Hora"), heading);
            page->text(l, 14, QStringLiteral("Caixa"), heading);
            page->text(l, 30, QStringLiteral("Histórico"), heading);
            page->text(l, 93, QStringLiteral("Valor"), heading);
            page->text(page->nextLine(), 1, separator);
        };
        page->text(page->nextLine(), 1, separator);
        page->text(page->nextLine(), 1, title, strong);
        headings();
        for (const StatementMovement& m : rows) {
            const int l = listLine(headings);
            page->text(l, 1, statementDate(m.date), rowStyle);
            page->text(l, 10, m.time.toString(QStringLiteral("hh:mm")), rowStyle);
            page->text(l, 14, m.caixa.left(14), rowStyle);
            page->text(l, 30, m.history, rowStyle);
            moneyAt(*page, l, 90, m.value, rowStyle);
        }
        const int l = page->nextLine();
        page->text(l, 1, QStringLiteral("Total:"), strong);
        moneyAt(*page, l, 30, total, strong);
        page->text(page->nextLine(), 1, separator);
    };
    movementSection(QStringLiteral("Sangrias:"), s.withdrawals, s.withdrawalsTotal);
    movementSection(QStringLiteral("Abastecimentos:"), s.supplies, s.suppliesTotal);

    // Payables likewise appear only when there are some; their total is the one payablesOf summed.
    if (!s.payables.isEmpty()) {
        auto headings = [&] {
            const int l = page->nextLine();
            // Each heading over its own column: "Dt. Vencimento" is as wide as a currency name.
            page->text(l, 1, QStringLiteral("Código"), heading);
            page->text(l, kPayableDue, QStringLiteral("Dt. Vencimento"), heading);
            page->text(l, kPayableCurrency, QStringLiteral("Moeda"), heading);
            page->text(l, kPayableHistory, QStringLiteral("Histórico"), heading);
            page->text(l, 93, QStringLiteral("Valor"), heading);
            page->text(page->nextLine(), 1, separator);
        };
        page->text(page->nextLine(), 1, separator);
        page->text(page->nextLine(), 1, QStringLiteral("Pagamentos:"), strong);
        headings();
        for (const StatementPayable& p : s.payables) {
            const int l = listLine(headings);
            page->text(l, 1, QString::number(p.coddebito), rowStyle);
            page->text(l, kPayableDue, statementDate(p.due), rowStyle);
            page->text(l, kPayableCurrency, p.moeda.left(14), rowStyle);
            page->text(l, kPayableHistory, p.history.left(60), rowStyle);
            moneyAt(*page, l, 90, p.value, rowStyle);
        }
        const int l = page->nextLine();
        page->text(l, 1, QStringLiteral("Total:"), strong);
        moneyAt(*page, l, 30, s.payablesTotal, strong);
    }

    // The closing block: two lines after the last section, one blank line between its lines.
    page->nextLine();
    // The four section totals and general(), printed in this order even when the sections above
    // were empty.
    const QList<std::pair<QString, Money>> totals = {
        {QStringLiteral("Total Sangria......:(-)"), s.withdrawalsTotal},
        {QStringLiteral("Total Pagamentos...:(-)"), s.payablesTotal},
        {QStringLiteral("Total Recebimentos.:(+)"), s.receiptsTotal},
        {QStringLiteral("Total Abastecimento:(+)"), s.suppliesTotal},
        {QStringLiteral("Total Geral........:(=)"), s.general()}};
    for (const auto& [label, amount] : totals) {
        const int l = page->nextLine(2) + 1;
        page->text(l, 1, label, strong);
        moneyAt(*page, l, 30, amount, strong);
    }
    // The cash figure in words and its formula take as many lines as they need inside the 96
    // columns: the words go on under the words, the formula under its opening bracket.
    const QString label = QStringLiteral("Dinheiro...........: ");
    // Wrapped to what the label leaves of the 96 columns, with continuation lines starting just
    // past the label so that they line up under the first words.
    const QStringList words = wrapped(AmountInWords(s.cash()), 96 - int(label.size()));
    int line = page->nextLine(2) + 1;
    // `words` is never empty, because wrapped always returns at least one line.
    page->text(line, 1, label + words.first(), strong);
    for (qsizetype i = 1; i < words.size(); ++i) page->text(page->nextLine(), int(label.size()) + 1, words.at(i), strong);
    const QStringList formula =
        wrapped(QStringLiteral("* (Dinheiro=") + s.cashReceipts.format() + QStringLiteral(" + Abastecimento=") +
                    s.suppliesTotal.format() + QStringLiteral(") - Sangria=") + s.withdrawalsTotal.format() +
                    QStringLiteral(" - Pagamentos = ") + s.payablesTotal.format() + QStringLiteral(": ") +
                    s.cash().format(),
                94);
    // Wrapped at 94 so that its continuation lines, starting at column 3, still end by column 96.
    for (qsizetype i = 0; i < formula.size(); ++i) page->text(page->nextLine(), i == 0 ? 1 : 3, formula.at(i), strong);
    return page;
}

// Writes the page as a PDF in the CAIXA folder under the work folder, named after the title and
// the date and time passed through DigitsOnly. Returns the path, or an empty string when the
// folder cannot be made or the write fails.
QString SaveStatementCopy(const print::TextPage& page, const QDateTime& at) {
    const QString folder = WorkFolder() + QStringLiteral("/CAIXA");
    if (!QDir().mkpath(folder)) return {};
    const QString path = folder + QStringLiteral("/Relatório para Conferência do Caixa_") +
                         DigitsOnly(statementDate(at.date())) + QStringLiteral("_") +
                         DigitsOnly(at.time().toString(QStringLiteral("hh:mm:ss"))) + QStringLiteral(".pdf");
    return page.writePdf(path) ? path : QString();
}

namespace {

// One kind of open movement as the closing takes it: the rows of `table` (`alias`, keyed by `key`)
// that `where` finds, journalled by `journal` (an insert of the journal's columns followed by its
// select list, without from) and stamped by `stamp` (the set clause).
struct MovementKind {
    // Marks this kind's keys in closing_keys, which holds every kind of one closing at once, so
    // each kind needs its own number.
    int kind;
    QString table;
    QString alias;
    QString key;
    // The condition on the alias that finds the open rows; it is applied again in every statement,
    // so a row that was closed meanwhile drops out.
    QString where;
    db::Params whereParams;
    // An insert with its select list but no from; closeMovements appends the from through
    // closing_keys.
    QString journal;
    // The set clause of the final update, for instance "s.DtEncerramentoCaixa = :sd".
    QString stamp;
    db::Params journalParams;
    db::Params stampParams;
};

// The closing's keys live in a table of the connection's own, filled anew by every closing.
void prepareClosingKeys(db::Database& db) {
    // A temporary table is seen only by this connection and lasts as long as the connection, hence
    // if not exists.
    db.exec(QStringLiteral("create temporary table if not exists closing_keys (kind tinyint not null, "
                           "k bigint not null, primary key (kind, k)) engine = memory"));
    // Emptied at every closing, because a table left by an earlier closing on the same connection
    // would still hold that closing's keys.
    db.exec(QStringLiteral("delete from closing_keys"));
}

// Closes the open movements of one kind in four statements, whatever their number: their keys go into
// closing_keys through an insert ... select, which is no plain read: under REPEATABLE READ it takes
// shared locks on the rows it reads (and the gaps between them on its index), in the order of that
// index, held to the end of the transaction; the rows are then locked exclusively through
// closing_keys by key in ascending order and checked again under the lock, then journalled and
// stamped through the same keys, each of these statements reaching only rows still open. Every
// writer of these rows locks them by key too, so a desk paying a title while the closing runs waits
// for it (or the closing for the desk) instead of deadlocking; a movement that enters the session
// meanwhile waits for the next closing. Returns the journal rows written.
int closeMovements(db::Database& db, const MovementKind& m) {
    // The from and where shared by the lock, journal and stamp statements: closing_keys is read
    // first (straight_join), joined to the table by key, and the open condition is applied again.
    const QString through = QStringLiteral(" from closing_keys straight_join %1 %2 on %2.%3 = closing_keys.k "
                                           "where closing_keys.kind = :kind and %4 ")
                                .arg(m.table, m.alias, m.key, m.where);
    // The where's own values plus :kind, passed to all four statements.
    db::Params kind = m.whereParams;
    kind.insert(QStringLiteral("kind"), m.kind);
    db.exec(QStringLiteral("insert into closing_keys (kind, k) select :kind, %1.%2 from %3 %1 where %4")
                .arg(m.alias, m.key, m.table, m.where),
            kind);
    db.exec(QStringLiteral("select %1.%2").arg(m.alias, m.key) + through +
                QStringLiteral("order by closing_keys.k for update"),
            kind);
    db::Params jp = kind;
    jp.insert(m.journalParams);
    // The number of rows inserted into the journal is what the closing reports for this kind.
    const int rows = db.execAffected(m.journal + through + QStringLiteral("order by closing_keys.k"), jp);
    db::Params sp = kind;
    sp.insert(m.stampParams);
    // Stamped last, after the journal insert has read the rows that are still open; stamping first
    // would leave the journal's where with nothing to find.
    db.exec(QStringLiteral("update closing_keys straight_join %1 %2 on %2.%3 = closing_keys.k set %4 "
                           "where closing_keys.kind = :kind and %5")
                .arg(m.table, m.alias, m.key, m.stamp, m.where),
            sp);
    return rows;
}

}  // namespace

// Closes the chosen user's open session (every user's when chosenUser is 0) in one transaction:
// receipts, then withdrawals, supplies and payables, each journalled into extratocaixa and stamped
// with today's date. Returns the journal rows written for each kind.
ClosingOutcome CloseCashSession(db::Database& db, const Closer& closer) {
    // The whole body, transaction included, is the callable handed to db::RetryOnLockConflict.
    return db::RetryOnLockConflict(db, [&] {
        ClosingOutcome out;
        db::Transaction tx(db);
        // One closing at a time for the whole database: the second waits on this row and then finds
        // only what is still open.
        const auto parameters = db.first("select contavendamerc, moedadinheiro from cadparametos for update");
        // With no parameters row, the sales account and the cash means are both 0; the account's
        // stored text is reduced to its digits before it is converted.
        const qint64 salesAccount =
            parameters ? DigitsOnly(parameters->value("contavendamerc").toString()).toLongLong() : 0;
        const int cashMeans = parameters ? parameters->value("moedadinheiro").toInt() : 0;
        const QDateTime now = Clock::now();
        const int user = closer.chosenUser;
        // The closing's date and time, written to every journal row as dtlancamento and
        // hrlancamento.
        const db::Params stamped{{"d", now.date()}, {"h", now.time()}};
        // The key table must exist and be empty before the first kind fills it.
        prepareClosingKeys(db);

        // Receivable titles, booklet or not, paid or not; ad-hoc ones stay out.
        MovementKind receipts{1, QStringLiteral("contasreceber"), QStringLiteral("contasreceber"), QStringLiteral("codrec")};
        // Only instalments that are not closed and not ad hoc (avulso other than 'S', with null
        // counted as 'N'), of the chosen user.
        receipts.where =
            QStringLiteral("contasreceber.cxencerrado is null and coalesce(contasreceber.avulso, 'N') <> 'S' and %1 and %2")
                .arg(QLatin1String(kInstalment),
                     SessionOwnerCondition(ReceiptOwnerExpr(), user, QStringLiteral("r"), receipts.whereParams));
        receipts.journal =
            QStringLiteral(
                "insert into extratocaixa (dtmov, historico, valor, codusuario, usuario, dtlancamento, hrlancamento, "
                "codbanco, tipo, codmoeda, codrec, dtvencimento, parcela, numped, codfunc, codcli, codconta, codfilial) "
                "select contasreceber.dtfaturamento, contasreceber.historico, coalesce(contasreceber.vlliq, 0), :cu, :cl, "
                ":d, :h, coalesce(contasreceber.codbanco, 0), 'C', coalesce(contasreceber.moeda, 0), contasreceber.codrec, "
                "contasreceber.dtvencimento, ") +
            digitsNumberSql(QStringLiteral("contasreceber.parcela")) +
            QStringLiteral(
                ", coalesce(contasreceber.numped, 0), coalesce(contasreceber.codfunc, 0), "
                "coalesce(contasreceber.codcli, 0), coalesce(contasreceber.codconta, 0), "
                "coalesce(contasreceber.codfilial, 0)");
        // The closer's user and login go into each receipt's journal row, while withdrawals,
        // supplies and payables keep the user recorded on their own rows.
        receipts.journalParams = stamped;
        receipts.journalParams.insert(QStringLiteral("cu"), closer.user);
        receipts.journalParams.insert(QStringLiteral("cl"), closer.login);
        // The sales account where none is set, unpaid ones in the cash means count as paid today,
        // and the closing stamp.
        receipts.stamp = QStringLiteral(
            "contasreceber.codconta = coalesce(contasreceber.codconta, :conta), "
            "contasreceber.dtquitacao = if(contasreceber.moeda = :cash and contasreceber.dtquitacao is null and "
            "contasreceber.dtfaturamento is not null, :sd, contasreceber.dtquitacao), contasreceber.cxencerrado = :sd2");
        // The date is bound twice, as sd and sd2, one per placeholder. An unpaid title in the cash
        // means that has a billing date becomes paid on the closing date; every other title keeps
        // its dtquitacao.
        receipts.stampParams = {{"conta", salesAccount}, {"cash", cashMeans}, {"sd", now.date()}, {"sd2", now.date()}};
        out.receipts = closeMovements(db, receipts);

        // Withdrawals (money out) and supplies (money in) of the cash desk: one shape, two tables.
        auto cashMovement = [&](int kind, const QString& table, const QString& alias, const QString& key,
                                const QString& what, const QString& tipo, const QString& tag) {
            // `what` names the Dt and Hr columns (DtSangria, HrSangria) and the journal's hr
            // column, `key` is copied into the journal column of the same name, and `tipo` marks
            // the direction.
            MovementKind m{kind, table, alias, key};
            m.where = QStringLiteral("%1.DtEncerramentoCaixa is null and %2")
                          .arg(alias, SessionOwnerCondition(alias + QStringLiteral(".CodUsuario"), user, tag, m.whereParams));
            // The row's CodCaixa goes into the journal's codbanco, which LoadClosedCashStatement
            // joins to cadbanco for its caixa column.
            m.journal = QStringLiteral(
                            "insert into extratocaixa (dtmov, historico, valor, codusuario, usuario, dtlancamento, "
                            "hrlancamento, codbanco, tipo, codfunc, codconta, codfilial, hr%2, %3) "
                            "select %1.Dt%2, %1.Historico, coalesce(%1.Valor, 0), coalesce(%1.CodUsuario, 0), %1.Usuario, "
                            ":d, :h, coalesce(%1.CodCaixa, 0), '%4', coalesce(%1.CodFuncCaixa, 0), "
                            "coalesce(%1.CodConta, 0), coalesce(%1.codfilial, 0), %1.Hr%2, %1.%3")
                            .arg(alias, what, key, tipo);
            m.journalParams = stamped;
            m.stamp = alias + QStringLiteral(".DtEncerramentoCaixa = :sd");
            m.stampParams = {{"sd", now.date()}};
            return closeMovements(db, m);
        };
        // Withdrawals are journalled as 'D' and supplies as 'C', each under its own kind number
        // and owner tag.
        out.withdrawals = cashMovement(2, QStringLiteral("cadsangria"), QStringLiteral("s"), QStringLiteral("CodSangria"),
                                       QStringLiteral("Sangria"), QStringLiteral("D"), QStringLiteral("w"));
        out.supplies = cashMovement(3, QStringLiteral("cadabastecimento"), QStringLiteral("a"),
                                    QStringLiteral("CodAbastecimento"), QStringLiteral("Abastecimento"),
                                    QStringLiteral("C"), QStringLiteral("a"));

        MovementKind payables{4, QStringLiteral("contaspagar"), QStringLiteral("contaspagar"), QStringLiteral("coddebito")};
        // Only payables already paid and not yet closed, the same ones that LoadOpenCashStatement
        // lists.
        payables.where = QStringLiteral("contaspagar.cxencerrado is null and contaspagar.dtpagamento is not null and %1")
                             .arg(SessionOwnerCondition(PayableOwnerExpr(), user, QStringLiteral("p"),
                                                        payables.whereParams));
        // The payable's moeda text is reduced to its digits for the journal's codmoeda, and an
        // empty value gives 0.
        payables.journal =
            QStringLiteral(
                "insert into extratocaixa (dtmov, historico, valor, codusuario, usuario, dtlancamento, hrlancamento, "
                "codbanco, tipo, codmoeda, dtvencimento, codfunc, codconta, codfilial, coddebito, codfornec) "
                "select contaspagar.dtpagamento, contaspagar.historico, coalesce(contaspagar.valor, 0), "
                "coalesce(contaspagar.codusuario, 0), contaspagar.Usuario, :d, :h, coalesce(contaspagar.codbanco, 0), 'D', ") +
            digitsNumberSql(QStringLiteral("contaspagar.moeda")) +
            QStringLiteral(
                ", contaspagar.dtvencimento, coalesce(contaspagar.codfunc, 0), coalesce(contaspagar.codconta, 0), "
                "coalesce(contaspagar.CodFilial, 0), contaspagar.coddebito, coalesce(contaspagar.codfornec, 0)");
        payables.journalParams = stamped;
        payables.stamp = QStringLiteral("contaspagar.cxencerrado = :sd");
        payables.stampParams = {{"sd", now.date()}};
        out.payables = closeMovements(db, payables);
        // Committed once all four kinds are journalled and stamped.
        tx.commit();
        return out;
    });
}

}  // namespace tessaly::cashdesk

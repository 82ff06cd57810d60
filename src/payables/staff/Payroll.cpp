/*
 * Computes, stores and prints payslips kept as payroll rows of `contaspagar`. The ordered table in
 * PayslipItems drives all of it: the net adds its earnings and subtracts its deductions, the
 * amount columns written and read follow it, and the printout lists its lines in its order.
 * Overtime and absences are the only items whose counted and printed value is a unit amount times
 * a quantity in hundredths. Insert and update put the same ComputeNetPay result into both `valor`
 * and `vlpago`, and update and delete touch a row only while it is still an open payslip.
 */
#include "payables/staff/Payroll.h"

#include "core/Clock.h"
#include "core/Decimal.h"
#include "core/Text.h"
#include "db/RowStatements.h"

#include <QLocale>

#include <optional>

namespace tessaly::payables {

// Empty or blank text is zero with `ok` true; anything else is read at scale 2, so "12,5" gives
// 1250 hundredths and "1.000" gives 100000.
PayQuantity PayQuantity::parse(const QString& text, bool* ok) {
    PayQuantity q;
    const QString t = text.trimmed();
    bool good = true;
    if (!t.isEmpty()) {
        detail::DecimalSyntax syntax;
        syntax.decimalSep = QLatin1Char(',');
        syntax.groupSep = QLatin1Char('.');
        syntax.maxDecimals = 2;
        good = detail::ParseScaled(t, syntax, 2, Rounding::HalfAwayFromZero, &q.hundredths);
        // A failed parse never leaves a partial value behind, so a caller that ignores `ok` still
        // sees zero.
        if (!good) q.hundredths = 0;
    }
    if (ok) *ok = good;
    return q;
}

PayQuantity PayQuantity::fromVariant(const QVariant& value) {
    PayQuantity q;
    // A stored value that cannot be read at scale 2 also comes out as zero rather than failing.
    if (!detail::VariantToScaled(value, 2, &q.hundredths)) q.hundredths = 0;
    return q;
}

// The same hundredths, 150 for example, give "1.50" for SQL here and "1,50" for the screen in
// format().
QString PayQuantity::toSql() const { return detail::FormatScaled(hundredths, 2, 2, QLatin1Char('.'), QChar()); }

QString PayQuantity::format() const { return detail::FormatScaled(hundredths, 2, 2, QLatin1Char(','), QChar()); }

// Built once on first call and shared. A column added here enters PayslipMoneyColumns, the net,
// EntersNetPay and the printout lines with no other change.
const QList<PayslipItem>& PayslipItems() {
    static const QList<PayslipItem> items = {
        {"SalBase", "01", "Salário", true},
        {"SalFamilia", "02", "Salário Família", true},
        {"VlHrExtra", "03", "Hora Extra", true},
        {"VlComissao", "04", "Comissão", true},
        {"VlInsalubridade", "05", "Insalubridade", true},
        {"VlAdNoturno", "06", "Adic. Noturno", true},
        {"Premio", "07", "Prêmio", true},
        {"feriasfunc", "08", "Ferias", true},
        {"valerefeicao", "09", "Vale Refeição", true},
        {"VlFaltas", "10", "Faltas", false},
        {"INSS", "11", "INSS", false},
        {"Confederativa", "12", "Confederativa", false},
        {"Vales", "13", "Vale", false},
        {"Sindicato", "14", "Sindicato", false},
        {"adiantsalario", "15", "Adiant. Salario", false},
        {"gas", "16", "Gás", false},
        {"carvelon", "17", "Carvelon", false},
        {"valecombustivel", "18", "Vale Combustivel", false},
        {"valesandalia", "18", "Vale Sandalia", false},
    };
    return items;
}

QStringList PayslipMoneyColumns() {
    QStringList columns;
    for (const auto& item : PayslipItems()) columns << QString::fromLatin1(item.column);
    // FGTS is stored and printed but is not an item, so ComputeNetPay and PayslipLines never count
    // it.
    columns << QStringLiteral("FGTS");
    return columns;
}

PayslipAmounts PayslipAmounts::fromRow(const db::Row& row) {
    PayslipAmounts a;
    // The keys are the exact spellings from PayslipMoneyColumns, so lookups through amount() must
    // use those spellings too.
    for (const QString& column : PayslipMoneyColumns()) a.amounts.insert(column, Money::fromVariant(row.value(column)));
    a.faltas = PayQuantity::fromVariant(row.value(QStringLiteral("Faltas")));
    a.qtHrExtra = PayQuantity::fromVariant(row.value(QStringLiteral("QtHrExtra")));
    return a;
}

namespace {
// Amount × quantity, rounded to the cent half away from zero.
Money payslipProduct(const Money& unit, const PayQuantity& quantity) {
    // The __int128 product keeps cents × hundredths from overflowing before the division. Example:
    // VlHrExtra 12,35 (1235 cents) × QtHrExtra 1,50 (150) = 185250; divided by 100 that is 1852.5,
    // rounded to 1853 cents, i.e. 18,53.
    return Money::fromCents(
        detail::DivideRounded(__int128(unit.cents()) * quantity.hundredths, 100, Rounding::HalfAwayFromZero));
}
}  // namespace

Money OvertimePay(const PayslipAmounts& a) { return payslipProduct(a.amount(QStringLiteral("VlHrExtra")), a.qtHrExtra); }

Money AbsenceDeduction(const PayslipAmounts& a) { return payslipProduct(a.amount(QStringLiteral("VlFaltas")), a.faltas); }

// Walks the items in table order, adding earnings and subtracting deductions. Example: SalBase
// 1000,00, VlHrExtra 10,00 with QtHrExtra 2,00, and INSS 80,00 give 1000 + 20 − 80 = 940,00.
Money ComputeNetPay(const PayslipAmounts& a) {
    Money net;
    for (const auto& item : PayslipItems()) {
        const QString column = QString::fromLatin1(item.column);
        Money value = a.amount(column);
        // The stored unit values of these two columns are replaced by their products, so the
        // quantities change the net.
        if (column == QLatin1String("VlHrExtra")) value = OvertimePay(a);
        else if (column == QLatin1String("VlFaltas")) value = AbsenceDeduction(a);
        net = item.earning ? net + value : net - value;
    }
    return net;
}

bool EntersNetPay(const QString& column) {
    // Names are compared without letter case because a row's keys may be spelled in any case. The
    // quantities count as well, since changing them changes the overtime and absence products.
    if (column.compare(QLatin1String("Faltas"), Qt::CaseInsensitive) == 0 ||
        column.compare(QLatin1String("QtHrExtra"), Qt::CaseInsensitive) == 0)
        return true;
    for (const auto& item : PayslipItems())
        if (column.compare(QLatin1String(item.column), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QList<PayslipLine> PayslipLines(const PayslipAmounts& a, const QString& tipo) {
    QList<PayslipLine> lines;
    for (const auto& item : PayslipItems()) {
        const QString column = QString::fromLatin1(item.column);
        // Overtime and absences print what they add or take (quantity × value of one), so the printed
        // sums give the net.
        Money value = a.amount(column);
        if (column == QLatin1String("VlHrExtra")) value = OvertimePay(a);
        else if (column == QLatin1String("VlFaltas")) value = AbsenceDeduction(a);
        // Zero and negative amounts give no line, so a payslip with nothing above zero yields an
        // empty list.
        if (value <= Money()) continue;
        QString text = QString::fromUtf8(item.text);
        // Only the label changes for `tipo` "D": the base salary line prints as an advance with
        // the same amount.
        if (QLatin1String(item.code) == QLatin1String("01") && tipo == QLatin1String("D"))
            text = QStringLiteral("Adiantamento");
        lines.append({QString::fromLatin1(item.code), text, value, item.earning});
    }
    return lines;
}

QString PayslipZeroNetText() {
    return QStringLiteral("O valor líquido do holerite está zerado. Informe os valores antes de gravar.");
}

QString PayslipPaidDeleteText() {
    return QStringLiteral("Não posso excluir esse pagamento pelo fato de já estar baixado");
}

namespace {

// The amounts and the header as bound values, with the net in `valor` and `vlpago`.
db::Params payslipValues(const PayslipHeader& header, const PayslipAmounts& amounts) {
    db::Params p;
    for (const QString& column : PayslipMoneyColumns()) p.insert(column, amounts.amount(column).toSql());
    p.insert(QStringLiteral("Faltas"), amounts.faltas.toSql());
    p.insert(QStringLiteral("QtHrExtra"), amounts.qtHrExtra.toSql());
    const Money net = ComputeNetPay(amounts);
    p.insert(QStringLiteral("valor"), net.toSql());
    p.insert(QStringLiteral("vlpago"), net.toSql());
    p.insert(QStringLiteral("codfunc"), header.codfunc);
    p.insert(QStringLiteral("tipo"), header.tipo);
    // An invalid date is bound as a null date-typed value, so the column is written NULL rather
    // than an invalid date.
    p.insert(QStringLiteral("dtvencimento"), header.dtvencimento.isValid() ? QVariant(header.dtvencimento)
                                                                           : QVariant(QMetaType(QMetaType::QDate)));
    p.insert(QStringLiteral("historico"), header.historico);
    return p;
}

}  // namespace

qint64 InsertPayslip(db::Database& db, const PayslipHeader& header, const PayslipAmounts& amounts, int codconta,
                     const QString& login, const QString& userCode, const QString& branchCode) {
    db::Params p = payslipValues(header, amounts);
    QStringList columns = p.keys();
    // `olerite` 'S' is what marks the row as a payslip; the update, delete and list statements all
    // filter on it.
    p.insert(QStringLiteral("olerite"), QStringLiteral("S"));
    p.insert(QStringLiteral("codconta"), codconta);
    p.insert(QStringLiteral("dtlancamento"), Clock::today());
    p.insert(QStringLiteral("Usuario"), login);
    p.insert(QStringLiteral("codusuario"), userCode.toInt());
    p.insert(QStringLiteral("CodFilial"), DigitsOnly(branchCode).toInt());
    columns = p.keys();  // every name comes from this function, never from outside
    QStringList marks;
    // The placeholders come from the same list, in the same order, as the column names, so each
    // column lines up with its own value.
    for (const QString& c : columns) marks << QLatin1Char(':') + c;
    db.exec(QStringLiteral("insert into contaspagar (%1) values (%2)").arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            p);
    return db.lastInsertId();
}

namespace {

// The value of `column` in `row`, the name compared without letter case; nothing when absent.
std::optional<QVariant> columnValue(const db::Row& row, const QString& column) {
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) return it.value();
    return std::nullopt;
}

// Puts `value` under the row's own spelling of `column` (or `column` when the row has none).
void setColumn(db::Row& row, const QString& column, const QVariant& value) {
    for (auto it = row.begin(); it != row.end(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    row.insert(column, value);
}

}  // namespace

bool UpdateOpenPayslip(db::Database& db, qint64 coddebito, const db::Row& changes) {
    db::Transaction transaction(db);  // joins the caller's
    // `for update` holds the row until the transaction ends. A payslip that has been paid, deleted
    // or is not payroll matches nothing and gets the false result.
    const std::optional<db::Row> stored =
        db.first(QStringLiteral("select * from contaspagar where coddebito = :id and olerite = 'S' "
                                "and dtpagamento is null for update"),
                 {{QStringLiteral("id"), coddebito}});
    if (!stored) {
        transaction.commit();  // nothing was written
        return false;
    }
    // Every name written comes from this list, never from outside.
    QStringList columns = {QStringLiteral("codfunc"), QStringLiteral("tipo"), QStringLiteral("dtvencimento"),
                           QStringLiteral("historico"), QStringLiteral("Faltas"), QStringLiteral("QtHrExtra")};
    columns << PayslipMoneyColumns();
    db::Row p;
    // `after` is the stored row with the edits applied, so the net comes from the whole payslip.
    // Editing only INSS to 90,00 still recomputes the net from the stored SalBase and the other
    // items.
    db::Row after = *stored;
    bool netChanges = false;
    for (const QString& column : columns) {
        // Columns absent from `changes` are skipped, so their stored values stay untouched.
        std::optional<QVariant> value = columnValue(changes, column);
        if (!value) continue;
        // An amount box emptied counts, and is written, as 0.
        if (EntersNetPay(column) || column == QLatin1String("FGTS"))
            if (!value->isValid() || value->isNull()) value = QStringLiteral("0.00");
        p.insert(column, *value);
        setColumn(after, column, *value);
        // FGTS is written but never sets `netChanges`, so an FGTS-only edit keeps the stored net.
        netChanges = netChanges || EntersNetPay(column);
    }
    if (netChanges) {
        const Money net = ComputeNetPay(PayslipAmounts::fromRow(after));
        p.insert(QStringLiteral("valor"), net.toSql());
        p.insert(QStringLiteral("vlpago"), net.toSql());
    }
    // The row is locked above as an open payslip: its key alone finds it.
    db::UpdateRow(db, QStringLiteral("contaspagar"), QStringLiteral("coddebito"), coddebito, p);
    transaction.commit();
    return true;
}

bool DeleteOpenPayslip(db::Database& db, qint64 coddebito) {
    // The check is for exactly one affected row. It gets zero when the payslip was paid, removed
    // or is not a payroll row, and nothing is deleted then.
    return db.execAffected(QStringLiteral("delete from contaspagar where coddebito = :id and olerite = 'S' "
                                          "and dtpagamento is null"),
                           {{QStringLiteral("id"), coddebito}}) == 1;
}

std::pair<QString, db::Params> PayslipListQuery(const QDate& from, const QDate& to, bool openOnly, bool wholeRows) {
    const QString columns = wholeRows ? QStringLiteral("contaspagar.*, cadfunc.nome")
                                      : QStringLiteral("contaspagar.dtvencimento, contaspagar.dtlancamento, "
                                                       "contaspagar.coddebito, contaspagar.codfunc, cadfunc.nome, "
                                                       "contaspagar.vlpago");
    // %1 is the optional open-only filter, which carries its own trailing space so that "and"
    // follows it correctly; %2 is the column list. Ties in date and name are broken by
    // `coddebito`, which keeps the order stable.
    return {QStringLiteral("select %2 from contaspagar join cadfunc "
                           "on contaspagar.codfunc = cadfunc.codfunc where contaspagar.olerite = 'S' %1"
                           "and contaspagar.dtvencimento between :d1 and :d2 "
                           "order by contaspagar.dtvencimento, cadfunc.nome, contaspagar.coddebito")
                .arg(openOnly ? QStringLiteral("and contaspagar.dtpagamento is null ") : QString(), columns),
            {{QStringLiteral("d1"), from}, {QStringLiteral("d2"), to}}};
}

QList<db::Row> OpenVouchers(db::Database& db, qint64 codfunc) {
    // Only unpaid vouchers are listed, with `codvale` breaking ties between equal due dates.
    return db.rows(QStringLiteral("select codvale, dtvenc, valor from vale where codfunc = :f and dtpagamento is null "
                                  "order by dtvenc, codvale"),
                   {{QStringLiteral("f"), codfunc}});
}

Money VoucherSum(const QList<db::Row>& vouchers) {
    Money sum;
    for (const auto& v : vouchers) sum += Money::fromVariant(v.value(QStringLiteral("valor")));
    return sum;
}

CompanyLines ReadCompany(db::Database& db) {
    CompanyLines c;
    // Only the first company row is used. With no row, all three fields stay empty.
    if (auto row = db.first(QStringLiteral("select razaosocial, endereco, numero, cnpj from cadempresa limit 1"))) {
        c.razaosocial = row->value(QStringLiteral("razaosocial")).toString();
        c.endereco = row->value(QStringLiteral("endereco")).toString() + QStringLiteral(", ") +
                     row->value(QStringLiteral("numero")).toString();
        c.cnpj = row->value(QStringLiteral("cnpj")).toString();
    }
    return c;
}

namespace {

constexpr int kFirstAmountLine = 9;
constexpr int kAmountLinesPerPage = 16;

QString payslipMonth(const QDate& due) {
    QString month = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(due, QStringLiteral("MMMM/yyyy"));
    // The locale gives the month name in lower case, so only its first letter is raised.
    if (!month.isEmpty()) month[0] = month[0].toUpper();
    return month;
}

// "##,##0.00" right-aligned in nine characters from `column`.
void payslipAmount(print::TextPage& page, int line, int column, const Money& value, print::TextStyle style = {}) {
    // The right edge is at `column` + 8, so the value ends nine columns from `column`.
    page.right(line, column + 8, value.format(), style);
}

}  // namespace

print::TextPage PayslipPrintout(const QList<db::Row>& rows, const CompanyLines& company, const QString& observation) {
    print::TextPage page(33, 96, 6, 12);
    page.setTitle(QStringLiteral("Holerite"));
    page.setAccentRemoval(true);
    const auto col = [](const db::Row& r, const char* c) { return r.value(QString::fromLatin1(c)); };
    for (const db::Row& row : rows) {
        const PayslipAmounts amounts = PayslipAmounts::fromRow(row);
        const QList<PayslipLine> lines = PayslipLines(amounts, col(row, "tipo").toString());
        const QDate due = col(row, "dtvencimento").toDate();
        Money earnings, deductions;
        for (const auto& l : lines) (l.earning ? earnings : deductions) += l.amount;
        const int pages = qMax<int>(1, (int(lines.size()) + kAmountLinesPerPage - 1) / kAmountLinesPerPage);
        for (int p = 0; p < pages; ++p) {
            page.newPage();
            page.text(1, 3, company.razaosocial, print::Bold);
            page.text(2, 3, company.endereco);
            page.text(3, 3, company.cnpj);
            page.text(3, 60, payslipMonth(due), print::Bold);
            page.text(5, 5, col(row, "codfunc").toString());
            page.text(5, 12, col(row, "nome").toString());
            for (int i = 0; i < kAmountLinesPerPage; ++i) {
                const int index = p * kAmountLinesPerPage + i;
                if (index >= lines.size()) break;
                const PayslipLine& l = lines.at(index);
                const int line = kFirstAmountLine + i;
                page.text(line, 3, l.code);
                page.text(line, 9, l.text);
                // Earnings right-align from column 57 and deductions from column 73.
                payslipAmount(page, line, l.earning ? 57 : 73, l.amount);
            }
            if (p + 1 < pages) {
                page.text(25, 3, QStringLiteral("Continua na próxima página"));
                continue;
            }
            // The totals are summed from the printed lines, so earnings − deductions equals
            // ComputeNetPay of the same amounts.
            payslipAmount(page, 25, 57, earnings, print::Bold);
            payslipAmount(page, 25, 74, deductions, print::Bold);
            if (!observation.trimmed().isEmpty()) {
                page.text(25, 3, QStringLiteral("Observação"), {17, print::Bold});
                page.text(26, 3, observation, {17});
            }
            // The net printed is the stored `vlpago`, not a fresh computation.
            payslipAmount(page, 27, 74, Money::fromVariant(col(row, "vlpago")), print::Bold);
            const Money fgts = amounts.amount(QStringLiteral("FGTS"));
            // The FGTS block prints only for a positive FGTS; the base salary is repeated at
            // columns 7, 17 and 33 beside it.
            if (fgts > Money()) {
                const Money base = amounts.amount(QStringLiteral("SalBase"));
                for (int c : {7, 17, 33}) payslipAmount(page, 29, c, base);
                payslipAmount(page, 29, 47, fgts);
            }
        }
    }
    return page;
}

}  // namespace tessaly::payables

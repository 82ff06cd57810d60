#pragma once

#include "core/Money.h"
#include "db/Database.h"
#include "print/TextPage.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly::payables {

// A payslip is one `contaspagar` row with `olerite` 'S' and the employee in `codfunc`; its net pay is
// both `valor` and `vlpago`. It is open while `dtpagamento` is empty; the payment of payables pays it.

// A quantity of the payslip (absences, overtime hours) in hundredths, as `Faltas` and `QtHrExtra` hold it.
struct PayQuantity {
    qint64 hundredths = 0;
    // As the box shows and takes it: decimal comma, thousands grouped by a dot ("2", "12,5",
    // "1.000,00", "1.000" is a thousand); empty is zero. Anything else (or more than two decimals)
    // gives zero with `ok` false, which the caller must refuse rather than count as nothing.
    static PayQuantity parse(const QString& text, bool* ok = nullptr);
    static PayQuantity fromVariant(const QVariant& value);
    QString toSql() const;
    QString format() const;  // "1,50"
};

// One amount of the payslip, in the order the printout lists them.
struct PayslipItem {
    const char* column;  // `contaspagar` column
    const char* code;    // printout code ("01".."18")
    const char* text;    // printout text
    bool earning;        // earning adds to the net, a deduction subtracts
};
const QList<PayslipItem>& PayslipItems();
// The amount columns of the payslip (the items, `SalBase` among them, and `FGTS`).
QStringList PayslipMoneyColumns();

struct PayslipAmounts {
    QHash<QString, Money> amounts;  // by column; a missing one counts as zero
    PayQuantity faltas;
    PayQuantity qtHrExtra;

    Money amount(const QString& column) const { return amounts.value(column); }
    static PayslipAmounts fromRow(const db::Row& row);
};

// Overtime pay (`VlHrExtra` × `QtHrExtra`) and absence deduction (`VlFaltas` × `Faltas`): each product
// is rounded to the cent half away from zero, once, here.
Money OvertimePay(const PayslipAmounts& a);
Money AbsenceDeduction(const PayslipAmounts& a);
// Net pay: `SalBase` − deductions + earnings. `FGTS` takes no part.
Money ComputeNetPay(const PayslipAmounts& a);
// Whether a column of the payslip enters the net: every amount but `FGTS`, and the two quantities.
bool EntersNetPay(const QString& column);

// A line of the printout: the amounts above zero, in code order; lines 03 and 10 carry overtime pay
// and the absence deduction (quantity × value of one), so earnings − deductions is the net.
struct PayslipLine {
    QString code;
    QString text;
    Money amount;
    bool earning = true;
};
QList<PayslipLine> PayslipLines(const PayslipAmounts& a, const QString& tipo);

// ---- storage

QString PayslipZeroNetText();  // a net of zero is refused: the main window drops payables of value 0
QString PayslipPaidDeleteText();  // "Não posso excluir esse pagamento pelo fato de já estar baixado"

struct PayslipHeader {
    qint64 codfunc = 0;
    QString tipo = QStringLiteral("A");
    QDate dtvencimento;
    QString historico;
};
// A new payslip (open): the header, every amount, `valor` = `vlpago` = the net, the payroll account,
// today's entry date, the user and the branch. Returns its `coddebito`.
qint64 InsertPayslip(db::Database& db, const PayslipHeader& header, const PayslipAmounts& amounts, int codconta,
                     const QString& login, const QString& userCode, const QString& branchCode);
// Writes to an open payslip the columns among `changes` that the payroll edits (`codfunc`, `tipo`,
// `dtvencimento`, `historico`, the amounts and the quantities; any other is left out) and nothing
// else, so a value nobody edited stays as stored; an amount given empty is written as 0. When a
// column that enters the net is among them, `valor` and `vlpago` get the net of the payslip as it
// then stands; otherwise the stored net stays. The row is locked by its key first, in a transaction
// that joins the caller's. False (nothing written) when it was paid or removed meanwhile.
bool UpdateOpenPayslip(db::Database& db, qint64 coddebito, const db::Row& changes);
// Deletes an open payslip; false (nothing deleted) when it was paid or removed meanwhile.
bool DeleteOpenPayslip(db::Database& db, qint64 coddebito);

// The payroll list: payslips with their employee, due in the period, only the open ones when asked, by
// due date. The list's columns (dtvencimento, dtlancamento, coddebito, codfunc, nome, vlpago), or with
// `wholeRows` every column of the payslip and the name (for the printout).
std::pair<QString, db::Params> PayslipListQuery(const QDate& from, const QDate& to, bool openOnly,
                                                bool wholeRows = false);

// The employee's open vouchers (`dtpagamento` empty) by due date, and their sum.
QList<db::Row> OpenVouchers(db::Database& db, qint64 codfunc);
Money VoucherSum(const QList<db::Row>& vouchers);

// ---- printout

struct CompanyLines {
    QString razaosocial;
    QString endereco;  // street, number
    QString cnpj;
};
CompanyLines ReadCompany(db::Database& db);

// "Holerite": 33 lines × 96 columns, one page per payslip (a second page of the same payslip when it has
// more than 16 amount lines), accents removed. `rows` as the payroll list reads them.
print::TextPage PayslipPrintout(const QList<db::Row>& rows, const CompanyLines& company, const QString& observation);

}  // namespace tessaly::payables

#pragma once

#include "core/Money.h"
#include "db/Database.h"
#include "print/PageReport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The cash reports: the cash book (what came in and went out in cash over a period), the cash flow
// (what is still to come in and go out, by due date) and a day's cash receipts per payment means.
// Each list is one statement; its totals are summed from the very rows listed, so a printed total
// always matches its lines.
namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::cashdesk {

// Cash book lines (lanc, data, codigo, origem_destino, historico, entrada, saida), ordered by date:
// paid payables of suppliers, staff and students, and receivables of staff and students received in
// the cash means (`moedadinheiro`), between :d1 and :d2. With `onlyTypeA`, payables of type "A" only.
QString CashBookSql(bool onlyTypeA);
// Cash flow lines (dtmovimento, lancamento, historico, valor, tipo, codcaixa), ordered by due date:
// open receivables of students already past a cash closing and of staff ("C", positive), open
// payables of suppliers and staff with an account ("D", negative), due between :d1 and :d2.
QString CashFlowSql();
// The period's values for the statements above.
db::Params CashPeriodParams(const QDate& from, const QDate& to);

struct CashBookTotals {
    Money in, out;
    Money balance() const { return in - out; }
};
// The totals of a list of the statements above, loaded in a model (one pass over its rows).
CashBookTotals SumCashBook(ui::QueryModel& lines);

struct CashFlowTotals {
    Money receipts, expenses;  // expenses negative
    Money result() const { return receipts + expenses; }
};
CashFlowTotals SumCashFlow(ui::QueryModel& lines);

// A day's receipts that went through a cash closing (billing date :dia, instalments only):
// per payment means (moeda, total), one per title (dtfaturamento, moeda, codcli, cliente, vlliq).
QString DayReceiptsByMeansSql();
QString DayReceiptsSql();

// A printed cash list: the company's heading (when given), the title, a subtitle (the period or
// the date), a ruled table and caption/value lines at the end. "Página n de m" on every page.
struct CashListLayout {
    QStringList company;  // trade name, "endereco - bairro", "cidade - uf"; may be empty
    QString title;
    QString subtitle;
    QList<print::ReportTable::Column> columns;
    QList<QStringList> rows;
    QList<QPair<QString, QString>> totals;
    QString printedAt;  // "Impresso ..." line, when given
};
print::PageReport CashListReport(const CashListLayout& layout);
// The company lines of the heading, from `cadempresa`.
QStringList CompanyHeading(db::Database& db);

}  // namespace tessaly::cashdesk

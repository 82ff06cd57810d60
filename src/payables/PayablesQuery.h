#pragma once

#include "db/Database.h"
#include "print/TextPage.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

namespace tessaly::payables {

// The lists of the payment browser: open supplier titles, open employee titles, and the open titles of
// both kinds that are overdue.
enum class PayablesTab { Suppliers = 0, Employees = 1, Overdue = 2 };
enum class DateKind { Due, Entry };                  // "Vencimento", "Lançamento"
enum class SearchKind { Name, Code, Title, Account };  // "Fornecedor", "Código", "Lançamento", "Conta Gerêncial"

struct PayablesFilter {
    PayablesTab tab = PayablesTab::Suppliers;
    QDate from;
    QDate to;
    DateKind dateKind = DateKind::Due;
    SearchKind search = SearchKind::Name;
    QString text;
    QDate today;  // the overdue tab lists titles due before it
};

// One bound statement with the columns coddebito, cod, nome, dtlancamento, codfunc, dtvencimento,
// valor, historico, codfornec, codconta, descricao, ordered by the chosen date. A code or title
// search keeps only the digits of the text, so a text without digits lists nothing.
std::pair<QString, db::Params> BuildPayablesQuery(const PayablesFilter& filter);

// The dot-matrix listing of a list: 88 lines of 96 columns at 8 lines per inch, accents removed, the
// header on every page and 82 rows a page (lines 6 to 87).
struct ListingRow {
    QString coddebito, cod, nome, dtlancamento, dtvencimento, valor, historico, descricao;
};
print::TextPage PayablesListing(const QString& caption, const QList<ListingRow>& rows, const QString& from,
                                const QString& to, const QDateTime& printedAt);

}  // namespace tessaly::payables

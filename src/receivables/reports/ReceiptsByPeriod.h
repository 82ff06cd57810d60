#pragma once

#include "core/Money.h"
#include "db/Database.h"
#include "print/TextPage.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tessaly::receivables {

// Titles settled in a period, split by the month rule: on time ("Quitação") when the month and year
// of the settlement are not later than those of the due date, whatever the day; late
// ("Inadimplência") otherwise. Only titles with a currency and a management account count.

enum class Branch { All, Colegio, Escola };  // contasreceber.colegio: any, 'S', 'N'

struct ReceiptsSearch {
    QDate from, to;
    Branch branch = Branch::All;
};

// The window's lists: codcli, cliente, codrec, numped, parcela, dtfaturamento, dtvencimento, vlliq,
// descricao, dtquitacao, atraso (days from due to settlement); by due date.
std::pair<QString, db::Params> ReceiptsListQuery(const ReceiptsSearch& search, bool late);

struct ReceiptsTotals {
    Money onTime, late;
    Money total() const { return onTime + late; }
};
// Both totals in one statement; each is the sum of its list.
ReceiptsTotals ReceiptsPeriodTotals(db::Database& db, const ReceiptsSearch& search);

// A line of the printed lists.
struct SettledTitle {
    QDate due, settled;
    int days = 0;  // from the due date to the settlement
    QString student;
    qint64 codrec = 0;
    Money value;
    QString account;  // the management account's descricao
};
struct SettledTitles {
    QList<SettledTitle> onTime, late;
    ReceiptsTotals totals() const;  // the sums of the two lists
};
// Both lists of the search (as the window's lists, by due date) in one statement.
SettledTitles ReadSettledTitles(db::Database& db, const ReceiptsSearch& search);

enum class BranchMove { Moved, AlreadyThere, Gone };
// Moves one title to the Colégio ('S') or the Escola ('N'), in one guarded update: a title already
// in that branch (moved meanwhile from another workstation) is left as it is.
BranchMove MoveReceiptToBranch(db::Database& db, qint64 codrec, bool colegio);

// A block of the summary: enrolment and fee accounts apart, the rest on time and late.
struct ReceiptsSummaryBlock {
    Money enrolments, fees, onTime, late;
    Money total() const { return enrolments + fees + onTime + late; }
};
// The three blocks (Colégio, Escola, all titles) in one statement. `feeAccount` is
// `cadparametos.codcontataxa`, `enrolmentAccount` `CodContaRecebimentoAvulso`.
QList<ReceiptsSummaryBlock> ReceiptsSummary(db::Database& db, const QDate& from, const QDate& to, int feeAccount,
                                            int enrolmentAccount);
// The accounts of the summary from the parameters row; nothing (and `missing` names the parameter)
// when one is empty.
struct SummaryAccounts {
    int fees = 0;
    int enrolments = 0;
};
std::optional<SummaryAccounts> ReadSummaryAccounts(db::Database& db, QString* missing);

// The printed lists with their closings and the "Resumo:" block.
std::unique_ptr<print::TextPage> ReceiptsListing(const QString& title, const QString& period,
                                                 const SettledTitles& titles);
// "Resumo dos Recebimentos": the three blocks on one page.
std::unique_ptr<print::TextPage> ReceiptsSummaryPage(const QString& period, const QList<ReceiptsSummaryBlock>& blocks);

}  // namespace tessaly::receivables

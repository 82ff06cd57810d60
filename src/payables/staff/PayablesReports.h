#pragma once

#include "core/Money.h"
#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QPointF>
#include <QString>

namespace tessaly::payables {

// The payables reports: open supplier titles due in a period, titles paid in a period (per account,
// one by one, per creditor) and the analysis of paid supplier titles. Dates are bound.

// Paid titles without a paid amount get `valor` + `vljuros` − `vldesconto` (an empty part counts as 0).
// Returns the rows repaired.
int RepairPaidAmounts(db::Database& db);

// Open supplier titles due in the period: coddebito, codfornec, fornecedor, dtvencimento, valor,
// historico, by due date.
std::pair<QString, db::Params> OpenSupplierTitlesQuery(const QDate& from, const QDate& to);
Money OpenSupplierTitlesTotal(db::Database& db, const QDate& from, const QDate& to);

// Paid in the period, titles with a management account.
// Per account: codconta, descricao, vlpago, and `creditors`, the part of it paid to a supplier or
// an employee (the creditor list's rows).
std::pair<QString, db::Params> PaidByAccountQuery(const QDate& from, const QDate& to);
// One line per title: coddebito, dtvencimento, dtpagamento, codconta, descricao, vlpago, historico.
std::pair<QString, db::Params> PaidTitlesQuery(const QDate& from, const QDate& to);
// One line per title of a supplier or an employee: coddebito, dtvencimento, nome, vlpago,
// dtpagamento, codconta, descricao, historico.
std::pair<QString, db::Params> PaidByCreditorQuery(const QDate& from, const QDate& to);
Money PaidTotal(db::Database& db, const QDate& from, const QDate& to);
// Both totals in one statement: every paid title with an account, and the creditor list's rows.
struct PaidTotals {
    Money all;
    Money byCreditor;
};
PaidTotals PaidPeriodTotals(db::Database& db, const QDate& from, const QDate& to);
// The same totals summed from the per-account rows of PaidByAccountQuery (no other statement).
PaidTotals PaidTotalsOfAccounts(const QList<db::Row>& accounts);
Money PaidByCreditorTotal(db::Database& db, const QDate& from, const QDate& to);

// The analysis of paid supplier titles; `codconta` 0: every account.
std::pair<QString, db::Params> PaidSupplierAnalysisQuery(const QDate& from, const QDate& to, int codconta);
struct AnalysisTotals {
    int count = 0;
    Money total;
};
AnalysisTotals PaidSupplierAnalysisTotals(db::Database& db, const QDate& from, const QDate& to, int codconta);
// The chart's points: the payment date (msecs since the epoch) and the amount, one per title, by date.
QList<QPointF> PaidSupplierSeries(db::Database& db, const QDate& from, const QDate& to, int codconta);

}  // namespace tessaly::payables

#pragma once

#include "core/Money.h"
#include "db/Database.h"
#include "print/PageReport.h"
#include "print/TextPage.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QPieSeries;

namespace tessaly::receivables {

// Analyses of the receivable titles by class (through the class's management account) and by
// period. A title counts at most once in a class row and once in every total.

// --- Forecast of a month: titles due in the month of students enrolled that school year.
struct ForecastRow {
    QString turma;  // the description of the class's account
    Money total;
};
QList<int> ForecastYears(db::Database& db);
QList<ForecastRow> ForecastRows(db::Database& db, int year, int month);
Money ForecastTotal(db::Database& db, int year, int month);
// The month's listing: one line per class and, as "Total Geral:", `total` (ForecastTotal: a title
// of an account two classes share is on both lines but counts once in the total).
std::unique_ptr<print::TextPage> ForecastListing(const QList<ForecastRow>& rows, const Money& total,
                                                 const QString& monthLabel, const QString& login,
                                                 const QDateTime& printedAt);

// --- Titles settled in a period by students enrolled in the year of `today`, by class and account.
struct ClassReceiptsSearch {
    QDate from, to, today;
    std::optional<int> codturma;
    std::optional<int> codconta;
};
std::pair<QString, db::Params> ClassReceiptsQuery(const ClassReceiptsSearch& search);
struct CountAndSum {
    int count = 0;
    Money total;
};
CountAndSum ClassReceiptsTotals(db::Database& db, const ClassReceiptsSearch& search);
std::unique_ptr<print::TextPage> ClassReceiptsListing(const QList<db::Row>& rows, const CountAndSum& totals,
                                                      const QString& classLabel, const QString& accountLabel,
                                                      const QString& period);

// --- Result per class: titles received and payables paid on the class's account in a period.
struct ClassResultRow {
    int codigo = 0;
    QString turma;
    Money total;
};
struct ClassResult {
    QList<ClassResultRow> receipts, payments;
    Money receiptsTotal, paymentsTotal;
    Money result() const { return receiptsTotal - paymentsTotal; }
};
ClassResult ClassResults(db::Database& db, const QDate& from, const QDate& to);
// One slice per class, labelled with the class and its share of the whole.
QPieSeries* ClassResultPie(const QList<ClassResultRow>& rows);

// --- Every title settled in a period (optionally by the start of the student's name).
std::pair<QString, db::Params> SettledTitlesQuery(const QDate& from, const QDate& to, const QString& name);
Money SettledTitlesTotal(db::Database& db, const QDate& from, const QDate& to, const QString& name);
print::PageReport SettledTitlesReport(const QList<db::Row>& rows, const Money& total);

}  // namespace tessaly::receivables

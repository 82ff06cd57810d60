#pragma once

#include "../sales/SalesFixture.h"

#include <QStringList>

#include <string>

class QTableView;

namespace tessaly::test {

// Billed and unbilled orders, settled titles and paid payables around 10/01/2025 for the sales,
// result and ranking reports.
class SalesReportsFixture : public SalesFixture {
protected:
    // Codes of students, products, staff and orders start again from 1 (after the rows left).
    void SetUp() override;
    struct Item {
        int codprod = 0;
        QString qt;
        QString vlliq;
        QVariant codfunc;  // null: no salesperson
        QString vlcomissao = QStringLiteral("0");
    };
    // An order of the student billed on `billed` (null date: not billed), its net value the sum
    // of its items.
    qint64 addOrder(qint64 codcli, const QDate& billed, const QList<Item>& items);
    void addSettledTitle(int codconta, const QString& vlliq, const QDate& settled);
    void addBilledTitle(const QVariant& moedaorig, const QString& vlliq, const QDate& billed);
    void addPaidPayable(int codconta, const QString& vlpago, const QDate& paid);
    void addAccount(int codconta, const QString& descricao);
    void setLastVisit(qint64 codcli, const QDate& last, const QDate& first = {});

    // Statements this connection has sent so far (the server's own count).
    qint64 statementsSent();
    // Every row of a grid as "a | b | c", each cell as the grid shows it; rows end with "\n".
    static std::string rowsOf(QTableView* view);
};

}  // namespace tessaly::test

#pragma once

#include "cashdesk/DeskTitle.h"
#include "cashdesk/ReceivingDesk.h"
#include "db/Database.h"
#include "support/SharedDatabaseTest.h"

#include <QDate>
#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace tessaly::cashdesk {
inline void PrintTo(Payoff p, std::ostream* os) {
    switch (p) {
        case Payoff::Settled:
            *os << "Settled";
            return;
        case Payoff::AlreadyPaid:
            *os << "AlreadyPaid";
            return;
        case Payoff::ChangedElsewhere:
            *os << "ChangedElsewhere";
            return;
        case Payoff::Deleted:
            *os << "Deleted";
            return;
        case Payoff::DayChanged:
            *os << "DayChanged";
            return;
    }
    *os << "Payoff(" << int(p) << ")";
}
}  // namespace tessaly::cashdesk

namespace tessaly::cashdesk {
class TfrmRecebimentoCaixa;
}

namespace tessaly::test {

// A new desk, shown and active, the focus where the desk puts it when it opens.
void OpenDeskActive(std::unique_ptr<cashdesk::TfrmRecebimentoCaixa>& desk);

// On the desk as it opened (the focus in the tab's search): the tab (Ctrl+Tab to the sales), the
// student's name typed in the search, Enter into the list, Down onto the title, Shift+F10 for the
// menu, Down `item` times. Enter on the item is left to the caller (it opens what the item opens).
void PointDeskMenuAt(cashdesk::TfrmRecebimentoCaixa* desk, cashdesk::DeskTab tab, const QString& student, int item);

// One database for the program; every test starts from empty titles, students and payables, with
// the payment means DINHEIRO (1, "D"), CARNÊ (2, "CN"), CARTÃO (3, "CC"), CHEQUE (4, "CH") and
// VALE (5, "VB"), the cash desks 1 and 2, and user 7 ("MARIA", employee 3 "MARIA CAIXA") logged in
// at desk 2.
// Types into a box of `window`, made the active window, as the cashier does (the box's text selected
// first, so the typing replaces it).
void typeIn(QWidget* window, QLineEdit* box, const QString& text);

class CashDeskFixture : public SharedDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr int kCash = 1, kBooklet = 2, kCard = 3, kCheque = 4, kVoucher = 5;
    static constexpr int kDesk = 2, kUser = 7, kInterestAccount = 61, kSalesAccount = 62;

    QDate today() { return db().scalar("select current_date").toDate(); }
    qint64 addStudent(const QString& name);
    // An open, billed title of `codcli` created by user 7, due `due`.
    qint64 addTitle(qint64 codcli, const QString& value, const QDate& due, int moeda = kBooklet,
                    const QString& parcela = QStringLiteral("3/12"), qint64 numped = 40);
    cashdesk::Cashier cashier() const { return {kDesk, kUser, QStringLiteral("MARIA"), kCash}; }
    // A column of a title as the server holds it, as text ("" for NULL).
    QString column(qint64 codrec, const QString& name);
    // The desk's current title as a payoff window reads it: the stored title of ANA SOUZA in the
    // booklet means, `atraso` days past due, read on the server's today.
    cashdesk::DeskTitle deskTitle(qint64 codrec, int atraso = 0);
    // No payment drafts, customer credits or carrier rows (the currency swap writes them).
    void emptySwapTables();
    // The title as stored, as the desk would show it to the cashier.
    cashdesk::SeenTitle seen(qint64 codrec);
};

}  // namespace tessaly::test

// A desk left open past midnight: its rows' days past due are those of the moment they were read. The
// first payoff after the server's date moved on writes nothing, says the day changed and reads the list
// again; the next one asks what a title now late asks.
#include "CashDeskFixture.h"

#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "support/ModalKeys.h"

#include <QApplication>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tessaly::test {
namespace {

using namespace tessaly::cashdesk;

class DeskPastMidnight : public CashDeskFixture {
protected:
    void TearDown() override {
        desk.reset();
        db().exec("set timestamp = default");
        CashDeskFixture::TearDown();
    }
    // The desk's connection: its server's date becomes tomorrow's (one in the morning).
    void midnightPasses() { db().exec("set timestamp = unix_timestamp(current_date + interval 1 day) + 3600"); }
    std::unique_ptr<TfrmRecebimentoCaixa> desk;
};

TEST_F(DeskPastMidnight, QuitarAfterMidnightReadsTheListAgainAndThenAsksAboutArrears) {
    const QDate due = today();
    const qint64 title = addTitle(addStudent("ANA SOUZA"), "300.00", due);
    test::OpenDeskActive(desk);
    PressKey(desk.get(), Qt::Key_Return);  // from the search into the list
    ASSERT_EQ(desk->focusWidget(), desk->grid(DeskTab::Tuition));
    ASSERT_EQ(desk->rowAt(DeskTab::Tuition, 0).value("atraso").toInt(), 0);

    midnightPasses();
    ModalKeys modal;
    modal.box(DayChangedMessage());
    PressKey(desk.get(), Qt::Key_F10, Qt::ShiftModifier);
    PressMenuKey(Qt::Key_Down);  // "Quitar"
    PressMenuKey(Qt::Key_Return);
    modal.expectDone();
    EXPECT_EQ(column(title, "dtquitacao"), QString());
    EXPECT_EQ(count("contasreceber", "dtquitacao is not null"), 0);
    // Read again: due yesterday by the server's date.
    EXPECT_EQ(desk->rowAt(DeskTab::Tuition, 0).value("atraso").toInt(), 1);
    EXPECT_EQ(desk->rowAt(DeskTab::Tuition, 0).value("codrec").toLongLong(), title);

    modal.box("Este aluno está em atraso. Deseja baixá-lo mesmo assim sem juros?");
    modal.box("Deseja baixar esse título?");
    modal.box("Imprimir Recibo?", {Qt::Key_Escape});
    modal.box("Título baixado com sucesso.");
    ASSERT_EQ(desk->focusWidget(), desk->grid(DeskTab::Tuition));
    PressKey(desk.get(), Qt::Key_F10, Qt::ShiftModifier);
    PressMenuKey(Qt::Key_Down);
    PressMenuKey(Qt::Key_Return);
    modal.expectDone();
    EXPECT_EQ(column(title, "dtquitacao"), due.addDays(1).toString(Qt::ISODate));
    EXPECT_EQ(column(title, "vlliq"), "300.00");
}

}  // namespace
}  // namespace tessaly::test

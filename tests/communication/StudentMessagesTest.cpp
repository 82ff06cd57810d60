/*
 * Checks the two message helpers against two stored messages of one student: reactivating reopens
 * a message and restarts its count of repetitions done from zero, ending closes it but keeps that
 * count, and each helper touches only the row it is given. The state helper joins status and count
 * into one string, so each check compares a single value.
 */
#include "communication/StudentMessages.h"
#include "support/SharedDatabaseTest.h"

#include <gtest/gtest.h>

using namespace tessaly;

namespace {

class StudentMessages : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        startWithEmpty({"cadmensagens", "cadcliente"});
        db().exec("insert into cadcliente (codcli, cliente) values (5, 'BIA')");
        db().exec("insert into cadmensagens (codmensagem, codcli, mensagem, status, repeticao, repeticaoefetuada) values"
                  " (1, 5, 'Trazer documento', 'E', 3, 3), (2, 5, 'Reunião', 'A', 2, 1)");
    }
    QString state(int code) {
        const auto row = db().first("select status, repeticaoefetuada from cadmensagens where codmensagem = :c",
                                    {{"c", code}});
        // A missing row gives an empty string, so a deleted message would not match any stored
        // state.
        return row ? row->value("status").toString() + row->value("repeticaoefetuada").toString() : QString();
    }
};

TEST_F(StudentMessages, ReactivateAndEndTouchOnlyTheirMessage) {
    EXPECT_EQ(communication::ReactivateMessage(db(), 1), 1);
    EXPECT_EQ(state(1), "A0");  // open again, its views counted from zero
    EXPECT_EQ(state(2), "A1");

    EXPECT_EQ(communication::EndMessage(db(), 2), 1);
    EXPECT_EQ(state(2), "E1");  // ended, the row and its count kept
    EXPECT_EQ(state(1), "A0");
    EXPECT_EQ(count("cadmensagens"), 2);

    // An unknown code matches no row, and both helpers report 0 rows changed.
    EXPECT_EQ(communication::ReactivateMessage(db(), 99), 0);
    EXPECT_EQ(communication::EndMessage(db(), 99), 0);
}

}  // namespace

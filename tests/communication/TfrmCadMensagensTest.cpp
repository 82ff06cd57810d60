/*
 * Tests the message registry window against a shared database. A message can be created only once
 * a student is chosen, and a new message takes its defaults and its date from the fixed clock.
 * Saving an ended message asks whether to reactivate it, and deleting only marks the row as ended.
 * Each ScriptedDialogs answer is queued before the click that raises the question, and the shown
 * dialog text is checked afterwards.
 */
#include "communication/TfrmCadMensagens.h"
#include "core/Clock.h"
#include "support/SharedDatabaseTest.h"
#include "ui/Grid.h"
#include "ui/RecordBinder.h"
#include "ui/ScriptedDialogs.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tessaly;
using communication::TfrmCadMensagens;
using Button = ui::RegistryWindow::Button;

namespace {

class MessagesWindow : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        // Both tables start empty, so message codes and row counts depend only on the rows each
        // test inserts.
        startWithEmpty({"cadmensagens", "cadcliente"});
        // The new message's datamensagem must equal this fixed date; TearDown resets the clock so
        // later tests see real time.
        Clock::setFixed(QDateTime(QDate(2025, 8, 4), QTime(10, 0)));
        db().exec("insert into cadcliente (codcli, cliente) values (5, 'BIA'), (6, 'CAIO')");
    }
    void TearDown() override { Clock::reset(); }
    db::Row message(int code) {
        return *db().first("select * from cadmensagens where codmensagem = :c", {{"c", code}});
    }
};

TEST_F(MessagesWindow, NewNeedsAStudentAndZeroRepetitionsBecomeOne) {
    TfrmCadMensagens w;
    w.start();
    ui::ScriptedDialogs dialogs;
    EXPECT_FALSE(w.button(Button::New)->isEnabled());
    w.btnNovoClick();  // F1 acts as its button: nothing without a student
    EXPECT_FALSE(w.isEditing());

    w.createMessageFor(6);
    ASSERT_TRUE(w.isEditing());
    // A repetition count of 0 is stored as 1, while repeticaoefetuada starts at 0 and status at
    // "A".
    qobject_cast<QLineEdit*>(w.binder().widget("repeticao"))->setText("0");
    qobject_cast<QPlainTextEdit*>(w.binder().widget("mensagem"))->setPlainText("Procure a coordenação.");
    ASSERT_TRUE(w.btnSalvarClick());
    const db::Row m = message(w.currentKey().toInt());
    EXPECT_EQ(m.value("codcli").toInt(), 6);
    EXPECT_EQ(m.value("repeticao").toInt(), 1);
    EXPECT_EQ(m.value("repeticaoefetuada").toInt(), 0);
    EXPECT_EQ(m.value("status").toString(), "A");
    EXPECT_EQ(m.value("datamensagem").toDate(), QDate(2025, 8, 4));
}

TEST_F(MessagesWindow, EndedMessagesAskBeforeReactivationAndExcluirKeepsTheRow) {
    db().exec("insert into cadmensagens (codmensagem, codcli, mensagem, status, repeticao, repeticaoefetuada) values"
              " (1, 5, 'Trazer documento', 'E', 3, 3), (2, 5, 'Reunião', 'A', 2, 1)");
    TfrmCadMensagens w;
    w.start();
    ui::ScriptedDialogs dialogs;

    ASSERT_TRUE(w.loadRow(1));
    EXPECT_EQ(w.loadedStudent(), 5);
    w.btnAlterarClick();
    // Answering "No" to the reactivation question makes save return false and leaves status "E"
    // and repeticaoefetuada 3 in the table.
    dialogs.answerNo();
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text,
              QString::fromUtf8("Esta mensagem está encerrada. Deseja reativá-la para que o aluno volte a recebê-la?"));
    EXPECT_EQ(message(1).value("status").toString(), "E");
    EXPECT_EQ(message(1).value("repeticaoefetuada").toInt(), 3);

    // After "Yes", the same pending edit saves, setting status to "A" and resetting
    // repeticaoefetuada from 3 to 0.
    dialogs.answerYes();
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(message(1).value("status").toString(), "A");
    EXPECT_EQ(message(1).value("repeticaoefetuada").toInt(), 0);

    ASSERT_TRUE(w.loadRow(2));
    EXPECT_TRUE(w.button(Button::Delete)->isEnabled());
    dialogs.answerYes();
    // Deleting sets status to "E" instead of removing the row, so both rows remain and the
    // refreshed list still shows 2.
    w.btnExcluirClick();
    EXPECT_EQ(dialogs.shown()[dialogs.count() - 1].text, "Deseja realmente excluir essa mensagem?");
    EXPECT_EQ(message(2).value("status").toString(), "E");
    EXPECT_EQ(count("cadmensagens"), 2);
    w.refreshList();
    EXPECT_EQ(w.listModel()->rowCount(), 2);
}

}  // namespace

#include "db/Database.h"
#include "ui/Dialogs.h"
#include "ui/GuardedApplication.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tessaly;

// What a failed statement tells the user: two workstations meeting on the same rows, or a connection
// that dropped, never show the server's (English) text, whatever path the error took to the window.
TEST(DialogsText, LockConflictsAndLostConnectionsReadAsPortugueseSentences) {
    const struct {
        const char* code;
        const char* server;
        const char* shown;
    } cases[] = {
        {"1213", "Deadlock found when trying to get lock; try restarting transaction",
         "Outro usuário está alterando estes registros. Tente novamente."},
        {"1205", "Lock wait timeout exceeded; try restarting transaction",
         "Outro usuário está alterando estes registros. Tente novamente."},
        {"2013", "Lost connection to server during query",
         "A conexão com o banco de dados foi interrompida e esta operação pode não ter sido concluída. Confira e, se "
         "preciso, tente novamente."},
        {"2006", "MySQL server has gone away",
         "A conexão com o banco de dados foi interrompida e esta operação pode não ter sido concluída. Confira e, se "
         "preciso, tente novamente."},
        {"2003", "Can't connect to MySQL server on '127.0.0.1' (111)",
         "A conexão com o banco de dados foi interrompida e esta operação pode não ter sido concluída. Confira e, se "
         "preciso, tente novamente."},
        {"1406", "Data too long for column 'nome' at row 1",
         "O texto digitado é maior do que o campo permite.\r\rDetalhe para o suporte: Data too long for column 'nome' "
         "at row 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const db::DbError e(QString::fromUtf8(c.server), QStringLiteral("update x set y = 1"),
                            QString::fromLatin1(c.code));
        EXPECT_EQ(ui::Dialogs::errorText(e), QString::fromUtf8(c.shown));
    }
}

// An exception a handler lets out reaches the program's event loop: it is shown in Portuguese and the
// event counts as not handled, instead of ending the program.
TEST(DialogsText, AnExceptionOutOfAHandlerIsShownNotCarriedOn) {
    ui::ScriptedDialogs dialogs;
    EXPECT_FALSE(ui::GuardedApplication::guarded(
        [] () -> bool { throw db::DbError("Lost connection to server during query", "select 1", "2013"); }));
    EXPECT_FALSE(ui::GuardedApplication::guarded([]() -> bool { throw std::out_of_range("vector::_M_range_check"); }));
    EXPECT_TRUE(ui::GuardedApplication::guarded([] { return true; }));
    ASSERT_EQ(dialogs.texts().size(), 2);
    for (const QString& text : dialogs.texts()) {
        EXPECT_FALSE(text.contains("Lost connection") || text.contains("range_check")) << text.toStdString();
        EXPECT_FALSE(text.isEmpty());
    }
}

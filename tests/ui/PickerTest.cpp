// The toolkit's picker: a list that cannot be read says so in Portuguese, once, and never sends a
// statement without its table; a list that reads again answers as before.
#include "support/ModalKeys.h"
#include "support/TestDatabase.h"
#include "ui/Grid.h"
#include "ui/Picker.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::ui;

namespace {

PickerDefinition pickerOfStudents(const QString& table) {
    PickerDefinition d;
    d.title = QStringLiteral("Procura de Aluno");
    d.searchCaption = QStringLiteral("Digite o nome do Aluno:");
    d.list.columns = {{"codcli", "Código"}, {"cliente", "Aluno"}};
    d.list.from = table;
    d.list.searchColumns = {"cliente"};
    d.list.match = SearchMatch::StartsWith;
    d.list.orderBy = "cliente";
    d.keyColumn = "codcli";
    return d;
}

void showPickerActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

}  // namespace

// A list without its table (nothing is sent to the server) and a list the server refuses: one
// Portuguese box when it opens, with the refusal's number, none for the keys typed after it; the
// server's words only in the box's details.
TEST(PickerTest, AListThatCannotBeReadSaysSoInPortugueseOnce) {
    test::TestDatabase t;
    t.db().exec("create table teste_aluno (codcli int primary key, cliente varchar(60)) engine=InnoDB");
    t.db().exec("insert into teste_aluno values (1, 'ANA LIMA'), (2, 'BRUNO REIS')");
    struct Case {
        const char* name;
        QString table;
        bool sent;  // a statement reaches the server
        QString shown;
        QString details;
    };
    const QString missing = QStringLiteral("Erro 1146: Table '%1.teste_sumida' doesn't exist").arg(t.name());
    for (const Case& c : {Case{"sem tabela", QString(), false, Picker::UnreadableListMessage(), QString()},
                          Case{"tabela que não existe", "teste_sumida", true,
                               QStringLiteral("Não foi possível ler esta lista (erro 1146). Tente novamente; se o erro "
                                              "continuar, informe o suporte."),
                               missing}}) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        const qint64 before = t.db().statementCount();
        Picker picker(pickerOfStudents(c.table));
        showPickerActive(&picker);
        test::TypeKeys(&picker, QStringLiteral("ana"));
        EXPECT_EQ(t.db().statementCount() > before, c.sent);
        ASSERT_EQ(dialogs.count(), 1) << dialogs.texts().join(" | ").toStdString();
        EXPECT_EQ(dialogs.last().kind, DialogKind::Error);
        EXPECT_EQ(dialogs.last().caption, QStringLiteral("Atenção"));
        EXPECT_EQ(dialogs.last().text.toStdString(), c.shown.toStdString());
        EXPECT_EQ(dialogs.last().details.toStdString(), c.details.toStdString());
        EXPECT_TRUE(picker.unreadable());
        EXPECT_EQ(picker.model()->rowCount(), 0);
        EXPECT_TRUE(picker.isVisible()) << "the clerk leaves it with \"Sair\"";
    }

    // The list reads again (the table is there now): the rows, and a later failure is told again.
    ScriptedDialogs dialogs;
    Picker picker(pickerOfStudents("teste_volta"));
    showPickerActive(&picker);
    ASSERT_EQ(dialogs.count(), 1);
    t.db().exec("create table teste_volta like teste_aluno");
    t.db().exec("insert into teste_volta select * from teste_aluno");
    test::TypeKeys(&picker, QStringLiteral("b"));
    EXPECT_FALSE(picker.unreadable());
    ASSERT_EQ(picker.model()->rowCount(), 1);
    EXPECT_EQ(picker.model()->value(0, "cliente").toString(), QStringLiteral("BRUNO REIS"));
    t.db().exec("drop table teste_volta");
    test::TypeKeys(&picker, QStringLiteral("r"));
    EXPECT_EQ(dialogs.count(), 2);
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Não foi possível ler esta lista (erro 1146)")))
        << dialogs.last().text.toStdString();
}

/*
 * Tests the school and history-discipline registry windows against a shared database whose tables
 * are emptied before each test. SetUp fixes the clock and the session user, so saved rows carry a
 * known date, login and user code. ScriptedDialogs captures message boxes so their texts can be
 * compared. F5 saves and F8 deletes, and pressKey sends them as keystrokes through the window's
 * focus.
 */
#include "core/Clock.h"
#include "support/SharedDatabaseTest.h"
#include "transcripts/TranscriptRegistries.h"
#include "ui/Grid.h"
#include "ui/RecordBinder.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Session.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::transcripts;
using ui::RegistryWindow;
using ui::ScriptedDialogs;

namespace {

// Finds the editor the binder attached to a column; qobject_cast yields nullptr if that widget is
// not a QLineEdit.
QLineEdit* registryEdit(ui::RegistryWindow& w, const char* column) {
    return qobject_cast<QLineEdit*>(w.binder().widget(QString::fromLatin1(column)));
}

// Sends the key to the focused widget when it belongs to w, so shortcuts are handled as they would
// be for a user's keystroke; otherwise the key goes to w itself.
void pressKey(QWidget* w, Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == w ? focus : w, key);
}

// Dialog texts are compared verbatim, so these must match the windows' messages character for
// character.
const char* const kWrongCnpj = "Esse CNPJ está incorreto, por favor, verifique os números digitados.";
const char* const kCnpjTaken = "Este CNPJ informado já existe em outro cadastro de colégio existente.";

class TranscriptRegistriesTest : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        startWithEmpty({"cadcolegio", "caddisciplinahistorico", "cadhistorico", "caddependencia", "caddisciplina",
                        "cadcliente"});
        // Clears the parameter table's school reference so no school starts out in use;
        // DeleteIsRefusedWhileUsed sets it again as one of its cases.
        db().exec("update cadparametos set codcolegio = 0");
        // The fixed clock is why the saved row's dtcadastro is '2025-12-10'.
        Clock::setFixed(QDateTime(QDate(2025, 12, 10), QTime(10, 0)));
        ui::Session::reset();
        ui::Session::write().CurrentUserCode = QStringLiteral("7");
        ui::Session::write().CurrentLogin = QStringLiteral("ANA");
    }
    void TearDown() override {
        Clock::reset();
        ui::Session::reset();
    }
    // Inserts a school directly, bypassing the window, and returns its new key.
    qint64 school(const char* name, const char* cnpj) {
        return db().exec("insert into cadcolegio (colegio, cnpj) values (:n, :c)",
                         {{"n", QString::fromLatin1(name)}, {"c", QString::fromLatin1(cnpj)}})
            .lastInsertId()
            .toLongLong();
    }
};

// The CNPJ check runs on leaving the field and again on save. A taken CNPJ warns and disables
// Save; a wrong check digit warns but leaves Save enabled; a valid one says nothing.
TEST_F(TranscriptRegistriesTest, SchoolCnpjChecksWhateverKeySaves) {
    const qint64 old = school("ESCOLA VELHA", "11.222.333/0001-81");
    TfrmCadastroColegio w;
    w.show();
    w.btnNovoClick();
    registryEdit(w, "colegio")->setText("ESCOLA NOVA");
    const struct {
        const char* cnpj;
        const char* message;  // nullptr: none
        bool saveEnabled;
    } cases[] = {
        {"11.222.333/0001-81", kCnpjTaken, false},
        {"11.222.333/0001-82", kWrongCnpj, true},
        {"45.723.174/0001-10", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cnpj);
        ScriptedDialogs dialogs;
        registryEdit(w, "cnpj")->setText(QString::fromLatin1(c.cnpj));
        w.edtCnpjExit();
        if (c.message) EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)});
        else EXPECT_TRUE(dialogs.empty());
        EXPECT_EQ(w.button(RegistryWindow::Button::Save)->isEnabled(), c.saveEnabled);
    }
    {
        // A duplicate typed after the check is caught when saving, by the button or by F5.
        ScriptedDialogs dialogs;
        registryEdit(w, "cnpj")->setText("11.222.333/0001-81");
        // Both save paths repeat the duplicate warning, and only the original school remains.
        EXPECT_FALSE(w.btnSalvarClick());
        pressKey(&w, Qt::Key_F5);
        EXPECT_EQ(dialogs.texts(), QStringList({QString::fromUtf8(kCnpjTaken), QString::fromUtf8(kCnpjTaken)}));
        EXPECT_EQ(count("cadcolegio"), 1);
    }
    {
        // A wrong check digit warns but saves; the new row gets today, the login and the user's code.
        ScriptedDialogs dialogs;
        registryEdit(w, "cnpj")->setText("11.222.333/0001-82");
        pressKey(&w, Qt::Key_F5);
        // After a successful save the window leaves editing mode.
        EXPECT_FALSE(w.isEditing());
        EXPECT_EQ(count("cadcolegio", "cnpj = '11.222.333/0001-82' and colegio = 'ESCOLA NOVA' and usuario = 'ANA' "
                                      "and codusuario = 7 and dtcadastro = '2025-12-10'"),
                  1);
    }
    // Editing a school keeps its own CNPJ without a warning.
    ASSERT_TRUE(w.loadRow(old));
    w.btnAlterarClick();
    ScriptedDialogs dialogs;
    // Editing excludes the school's own row from the duplicate search, so the check passes
    // silently.
    EXPECT_TRUE(w.edtCnpjExit());
    registryEdit(w, "cidade")->setText("OLINDA");
    EXPECT_TRUE(w.btnSalvarClick());
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(count("cadcolegio", "cidade = 'OLINDA'"), 1);
    // A blank CNPJ is no duplicate of another blank one.
    for (int i = 0; i < 2; ++i) {
        w.btnNovoClick();
        registryEdit(w, "colegio")->setText("SEM CNPJ");
        EXPECT_TRUE(w.btnSalvarClick());
    }
    EXPECT_EQ(count("cadcolegio", "colegio = 'SEM CNPJ' and cnpj is null"), 2);
}

TEST_F(TranscriptRegistriesTest, DeleteIsRefusedWhileUsed) {
    const qint64 free = school("LIVRE", "");
    const struct {
        const char* use;  // statement naming the school :c
    } schoolUses[] = {
        {"insert into cadhistorico (codcli, codcolegio) values (1, :c)"},
        {"insert into caddependencia (codcli, codcolegio) values (1, :c)"},
        {"update cadparametos set codcolegio = :c"},
        {"insert into cadcliente (cliente, codcolegio) values ('ALUNO', :c)"},
    };
    TfrmCadastroColegio schools;
    schools.show();
    // Each use gets a fresh school, so one case's reference cannot make another case refuse.
    for (const auto& u : schoolUses) {
        SCOPED_TRACE(u.use);
        const qint64 used = school("USADA", "");
        db().exec(QString::fromLatin1(u.use), {{"c", used}});
        ASSERT_TRUE(schools.loadRow(used));
        ScriptedDialogs dialogs;
        // Deletion is refused with one dialog and the row stays.
        pressKey(&schools, Qt::Key_F8);
        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_TRUE(dialogs.last().text.contains("não pode ser excluído"));
        EXPECT_EQ(count("cadcolegio", "codcolegio = :c", {{"c", used}}), 1);
    }
    {
        // Unused: F8 right after the pick deletes it, without a question.
        ASSERT_TRUE(schools.loadRow(free));
        ScriptedDialogs dialogs;
        // An unused school is deleted at once, with no confirmation dialog.
        pressKey(&schools, Qt::Key_F8);
        EXPECT_TRUE(dialogs.empty());
        EXPECT_EQ(count("cadcolegio", "codcolegio = :c", {{"c", free}}), 0);
        // Nothing chosen now: F8 and F5 do nothing.
        pressKey(&schools, Qt::Key_F8);
        pressKey(&schools, Qt::Key_F5);
        EXPECT_TRUE(dialogs.empty());
    }

    // Each call adds a new discipline row and returns its key.
    const auto discipline = [&] {
        return db().exec("insert into caddisciplinahistorico (disciplinah, tipo, ordem) values "
                         "('HISTÓRIA', 'Base Nacional Comum', 2)")
            .lastInsertId()
            .toLongLong();
    };
    const char* disciplineUses[] = {
        "insert into cadhistorico (codcli, coddisciplinah) values (1, :c)",
        "insert into caddependencia (codcli, coddisciplinah) values (1, :c)",
        "insert into caddisciplina (disciplina, coddisciplinah) values ('HIST', :c)",
    };
    TfrmCadDisciplinasHistorico disciplines;
    disciplines.show();
    for (const char* use : disciplineUses) {
        SCOPED_TRACE(use);
        const qint64 used = discipline();
        db().exec(QString::fromLatin1(use), {{"c", used}});
        ASSERT_TRUE(disciplines.loadRow(used));
        ScriptedDialogs dialogs;
        pressKey(&disciplines, Qt::Key_F8);
        EXPECT_TRUE(dialogs.last().text.contains("não pode ser excluído"));
        EXPECT_EQ(count("caddisciplinahistorico", "coddisciplinah = :c", {{"c", used}}), 1);
    }
    const qint64 unused = discipline();
    ASSERT_TRUE(disciplines.loadRow(unused));
    pressKey(&disciplines, Qt::Key_F8);
    EXPECT_EQ(count("caddisciplinahistorico", "coddisciplinah = :c", {{"c", unused}}), 0);
}

// The name is saved in upper case, and tipo defaults to 'Base Nacional Comum' when not typed. The
// list shows the new row right after saving.
TEST_F(TranscriptRegistriesTest, DisciplineStoresGroupAndOrder) {
    TfrmCadDisciplinasHistorico w;
    w.show();
    w.btnNovoClick();
    registryEdit(w, "disciplinah")->setText("geografia");
    registryEdit(w, "ordem")->setText("3");
    ScriptedDialogs dialogs;
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(count("caddisciplinahistorico", "disciplinah = 'GEOGRAFIA' and tipo = 'Base Nacional Comum' and ordem = 3"),
              1);
    EXPECT_EQ(w.listModel()->rowCount(), 1);
}

}  // namespace

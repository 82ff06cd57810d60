/*
 * Tests the duplicate-student merge window and the student picker it opens, using a
 * StudentsFixture database and scripted dialogs. Each merge test types a wrong code and a right
 * code and runs each box's exit handler so the window loads both students. It then presses
 * Transferir and checks the recorded dialogs and the table row counts. The picker runner is a
 * static hook, so TearDown sets it back to null. The last test drives TfrmProcAluno2 on its own to
 * check which enrolled students it lists.
 */
#include "StudentsFixture.h"

#include "students/TfrmCorrecaoAlunoDuplicado.h"
#include "students/TfrmProcAluno2.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace tessaly;
using namespace tessaly::students;
using tessaly::test::StudentsFixture;

// The ScriptedDialogs member lives for the whole test, so every message box the window raises is
// recorded and answered from its queue.
class MergeWindowTest : public StudentsFixture {
protected:
    void SetUp() override {
        StudentsFixture::SetUp();
        window = std::make_unique<TfrmCorrecaoAlunoDuplicado>();
        window->show();
    }
    void TearDown() override {
        window.reset();
        // The runner set in UnknownRightCodeOpensThePicker captures that test's locals by
        // reference, so it must not outlive the test.
        TfrmCorrecaoAlunoDuplicado::setPickerRunner(nullptr);
        StudentsFixture::TearDown();
    }
    // Sets the wrong code before the right code, and calls each exit handler the way leaving the
    // box would, so both students are loaded before a transfer.
    void codes(qint64 wrong, qint64 right) {
        window->edtErrado()->setText(QString::number(wrong));
        window->edtErradoExit();
        window->edtCorreto()->setText(QString::number(right));
        window->edtCorretoExit();
    }
    QString shown(const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name))->text(); }

    ui::ScriptedDialogs dialogs;
    std::unique_ptr<TfrmCorrecaoAlunoDuplicado> window;
};

// Each other student differs from ana in one field only: a one-letter spelling change, a doubled
// space, or an accented letter. The comparisons must therefore be exact. Using the same code
// twice, or a code the test never added, is refused too. Each case must raise exactly one warning,
// and all four students must still exist at the end.
TEST_F(MergeWindowTest, RefusesEachDifferenceWithItsMessage) {
    const qint64 ana = addStudent({{"cliente", "ANA SOUZA"}, {"mae", "MARIA SOUZA"}, {"pai", "JOSE SOUZA"}});
    const qint64 otherName = addStudent({{"cliente", "ANA SOUSA"}, {"mae", "MARIA SOUZA"}, {"pai", "JOSE SOUZA"}});
    const qint64 otherMother = addStudent({{"cliente", "ANA SOUZA"}, {"mae", "MARIA  SOUZA"}, {"pai", "JOSE SOUZA"}});
    const qint64 otherFather = addStudent({{"cliente", "ANA SOUZA"}, {"mae", "MARIA SOUZA"}, {"pai", "JOSÉ SOUZA"}});
    const struct {
        qint64 wrong;
        qint64 right;
        const char* message;
    } cases[] = {
        {ana, ana, "O Nome dos ALUNOS são IGUAIS"},           {otherName, ana, "O Nome dos ALUNOS são diferentes"},
        {987654, ana, "O Nome dos ALUNOS são diferentes"},    {otherMother, ana, "O Nome das MÃES são diferentes"},
        {otherFather, ana, "O Nome dos PAIS são diferentes"},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that count() and last() cover only that case's dialogs.
        dialogs.clear();
        codes(c.wrong, c.right);
        window->btnTransferirClick();
        ASSERT_EQ(dialogs.count(), 1) << c.message;
        EXPECT_EQ(dialogs.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.last().caption, QStringLiteral("Atenção"));
        EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Warning);
    }
    EXPECT_EQ(count("cadcliente"), 4);
}

// The two students are identical, and enrolment, title, order and grade rows all belong to the
// wrong one. The right code is shown zero-padded to five digits, so a code of 42 appears as 00042.
TEST_F(MergeWindowTest, MovesTheRowsAndDeletesTheWrongStudent) {
    const db::Row same{{"cliente", "ANA SOUZA"}, {"mae", "MARIA SOUZA"}, {"pai", "JOSE SOUZA"}};
    const qint64 right = addStudent(same);
    const qint64 wrong = addStudent(same);
    addEnrolment(wrong, 0, 2025);
    addTitle(wrong, "350.00", 2);
    db().exec("insert into pedido (codcli, vlliquido) values (:w, 350)", {{"w", wrong}});
    db().exec("insert into notas (codcli, codperiodo) values (:w, 2025)", {{"w", wrong}});
    codes(wrong, right);
    EXPECT_EQ(shown("edtErradoAluno"), "ANA SOUZA");
    EXPECT_EQ(shown("edtCorretoMae"), "MARIA SOUZA");
    EXPECT_EQ(shown("edtCorretoCodigo"), QString::number(right).rightJustified(5, '0'));

    // No: nothing changes.
    dialogs.answerNo();
    window->btnTransferirClick();
    EXPECT_EQ(dialogs.last().text, "DESEJA CORRIGIR O ALUNO");
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(count("cadmatricula", "codcli = :w", {{"w", wrong}}), 1);

    // When chkDeletar is checked and the answer is Yes, every listed table loses its rows for the
    // wrong code, the order row now belongs to the right student, and the wrong student's labels
    // are cleared.
    window->chkDeletar()->setChecked(true);
    dialogs.answerYes();
    window->btnTransferirClick();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("PROCESSO CONCLUÍDO COM SUCESSO"));
    for (const char* t : {"cadmatricula", "contasreceber", "pedido", "notas", "cadcliente"})
        EXPECT_EQ(count(t, "codcli = :w", {{"w", wrong}}), 0) << t;
    EXPECT_EQ(count("pedido", "codcli = :r", {{"r", right}}), 1);
    EXPECT_EQ(shown("edtErradoAluno"), "");
}

// An empty right code calls the picker runner once and uses its result as if the code had been
// typed. An empty wrong code never calls the runner.
TEST_F(MergeWindowTest, UnknownRightCodeOpensThePicker) {
    const qint64 ana = addStudent({{"cliente", "ANA SOUZA"}});
    int asked = 0;
    TfrmCorrecaoAlunoDuplicado::setPickerRunner([&](QWidget*) -> std::optional<qint64> {
        ++asked;
        return ana;
    });
    window->edtCorreto()->clear();
    window->edtCorretoExit();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window->edtCorreto()->text(), QString::number(ana));
    EXPECT_EQ(shown("edtCorretoAluno"), "ANA SOUZA");
    // The wrong code never opens it; an empty box becomes "0".
    window->edtErrado()->clear();
    window->edtErradoExit();
    EXPECT_EQ(window->edtErrado()->text(), "0");
    EXPECT_EQ(asked, 1);
}

// Runs on the bare fixture without the window. ana has two 2025 enrolments but is listed once, and
// old is left out because its only enrolment is in 2024. bia is still listed through her first
// 2025 enrolment, even though a second one is "Transferido". The search "AN" keeps only ana.
TEST_F(StudentsFixture, MergePickerListsThisYearsStudentsOnce) {
    const qint64 ana = addStudent({{"cliente", "ANA SOUZA"}});
    const qint64 bia = addStudent({{"cliente", "BIA LIMA"}});
    const qint64 old = addStudent({{"cliente", "ANTONIO"}});
    const int turma = addClass("1º ANO A", 2025);
    addEnrolment(ana, turma, 2025);
    addEnrolment(ana, addClass("1º ANO B", 2025), 2025);
    addEnrolment(bia, turma, 2025);
    addEnrolment(old, turma, 2024);
    addEnrolment(bia, turma, 2025, "Transferido");
    TfrmProcAluno2 picker;
    picker.search("");
    EXPECT_EQ(picker.model()->rowCount(), 2);
    picker.search("AN");
    ASSERT_EQ(picker.model()->rowCount(), 1);
    EXPECT_EQ(picker.model()->value(0, "codcli").toLongLong(), ana);
}

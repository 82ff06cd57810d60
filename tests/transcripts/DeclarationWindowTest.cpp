/*
 * Drives the declaration window against a shared test database. The fixture empties the student,
 * enrolment, class, grade and receivable tables, fixes the clock at 10 December 2025, fills the
 * company record and enrols two students. The tests reach the window the way a user does: typing
 * in the search box narrows the list, openPanel opens the chosen student, chooseKind selects a
 * declaration and printDeclaration prints it. CapturePrintSink collects what is printed and
 * ScriptedDialogs records or answers each message, so the tests can check both text and refusals.
 * One test sends real key presses while a second connection deletes the student.
 */
#include "core/Clock.h"
#include "print/PageReport.h"
#include "print/PrintSink.h"
#include "support/ModalKeys.h"
#include "support/SharedDatabaseTest.h"
#include "support/Workstation.h"
#include "transcripts/Declarations.h"
#include "transcripts/TfrmEmissaDeclaracao.h"
#include "ui/ScriptedDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::transcripts;

namespace {

class DeclarationWindowTest : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        // Every test starts with these tables empty and rebuilds its rows below, so ids and counts
        // do not carry over between tests.
        startWithEmpty({"cadcliente", "cadmatricula", "cadturmas", "notas", "contasreceber"});
        // The fixed clock supplies the default year 2025 and the printed date "OLINDA, 10 de
        // dezembro de 2025.".
        Clock::setFixed(QDateTime(QDate(2025, 12, 10), QTime(10, 0)));
        db().exec("update cadempresa set fantasia = 'ESCOLA DEMO', cnpj = '12.345.678/0001-90', endereco = 'RUA DO SOL', "
                  "numero = '10', bairro = 'CENTRO', cidade = 'OLINDA', uf = 'PE', cep = '53000-000', "
                  "mensagem = 'EDUCAR É CRESCER', telefone = '(81) 3333-0000', telefone2 = ''");
        // 'N' keeps the ordinary discharge layout. The last test switches it to 'S' to get the
        // landscape variant.
        db().exec("update cadparametos set DeclaracaoQuitacaoExterna = 'N'");
        // The arguments are name, seriehistorico and grauhistorico. 7 and 1 print as "7º ANO ...
        // Ensino Fundamental", while 0 and 0 print the class name with no level.
        const int seventh = classRow("7A", 7, 1);
        const int infantil = classRow("INFANTIL III", 0, 0);
        ana = student("ANA LIMA", "PEDRO LIMA", "RITA LIMA");
        bia = student("BIA ROCHA", "LUIS ROCHA", "EVA ROCHA");
        enrol(ana, seventh, 2025);
        enrol(bia, infantil, 2025);
        // BIA's 2024 enrolment is the only row the year-change test finds when the year becomes
        // 2024.
        enrol(bia, seventh, 2024);
        // Only the rows settled in 2025 feed ANA's value box: 1200.50 + 1300.25 = 2500.75. The
        // 2024 payment and the unsettled row stay out, which gives the "2.500,75" checked later.
        db().exec("insert into contasreceber (codcli, vlliq, dtquitacao) values (:c, 1200.50, '2025-03-10'), "
                  "(:c, 1300.25, '2025-11-10'), (:c, 99.00, '2024-12-31'), (:c, 50.00, null)",
                  {{"c", ana}});
    }
    void TearDown() override { Clock::reset(); }
    // Returns the new class id so enrolments can point at it.
    int classRow(const QString& name, int serie, int grau) {
        return db().exec("insert into cadturmas (turma, seriehistorico, grauhistorico) values (:t, :s, :g)",
                         {{"t", name}, {"s", serie}, {"g", grau}})
            .lastInsertId()
            .toInt();
    }
    int student(const QString& name, const QString& pai, const QString& mae) {
        // The mother's name is bound to both mae and reponsavel, so the financial guardian is
        // always the mother.
        return db().exec("insert into cadcliente (cliente, pai, mae, reponsavel, resp_cpf) values (:n, :p, :m, :m, "
                         "'123.456.789-09')",
                         {{"n", name}, {"p", pai}, {"m", mae}})
            .lastInsertId()
            .toInt();
    }
    // Every enrolment has status 'Cursando' and the same enrolment date. Only the class and year
    // vary.
    void enrol(int codcli, int turma, int year) {
        db().exec("insert into cadmatricula (codcli, codturma, periodoletivo, status, dtmatricula) values "
                  "(:c, :t, :a, 'Cursando', '2025-01-20')",
                  {{"c", codcli}, {"t", turma}, {"a", year}});
    }
    // codperiodo holds the school year. The default of 2025 matches the year the window opens on.
    void grade(int codcli, const QString& situacao, int year = 2025) {
        db().exec("insert into notas (codcli, codperiodo, situacao) values (:c, :a, :s)",
                  {{"c", codcli}, {"a", year}, {"s", situacao}});
    }
    static QLineEdit* edit(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // Radio buttons are found as "rbTipo" plus the kind number, so radio(w, Aprovacao) is the
    // button for that kind.
    static QRadioButton* radio(QWidget& w, int k) { return w.findChild<QRadioButton*>(QStringLiteral("rbTipo%1").arg(k)); }
    // Opens the panel on the student whose name is typed.
    static void openOn(TfrmEmissaDeclaracao& w, const QString& name) {
        // Typing the name narrows the list. The helper insists on exactly one row before opening
        // the panel.
        QLineEdit* search = edit(w, "edt");
        search->clear();
        QTest::keyClicks(search, name);
        ASSERT_EQ(w.rowCount(), 1);
        ASSERT_TRUE(w.openPanel());
    }
    int ana = 0, bia = 0;
};

// The approval option follows the situations recorded for the window's year only. A recovery
// disables it, and choosing a disabled kind leaves the kind at Estudante. Reopening the panel
// re-reads the grades: an unaccented lower-case "recuperacao" disables it just as the accented
// upper-case form does.
TEST_F(DeclarationWindowTest, ApprovalItemFollowsTheGradesOfTheYear) {
    grade(ana, "RECUPERAÇÃO");  // accented, as per-student entry writes it
    grade(bia, "APROVADO");
    grade(bia, "REPROVADO", 2024);  // another year does not count
    TfrmEmissaDeclaracao w;
    w.show();
    ASSERT_EQ(w.rowCount(), 2);
    openOn(w, "ANA");
    w.chooseKind(Aprovacao);
    EXPECT_FALSE(radio(w, Aprovacao)->isEnabled());
    EXPECT_EQ(w.kind(), Estudante);
    w.closePanel();
    openOn(w, "BIA");
    EXPECT_TRUE(radio(w, Aprovacao)->isEnabled());
    w.chooseKind(Aprovacao);
    EXPECT_EQ(w.kind(), Aprovacao);
    w.closePanel();
    // Changes BIA's 2025 grade behind the window's back. Reopening the panel must pick up the
    // change.
    db().exec("update notas set situacao = 'recuperacao' where codcli = :c", {{"c", bia}});
    openOn(w, "BIA");
    EXPECT_FALSE(radio(w, Aprovacao)->isEnabled());
    EXPECT_EQ(w.kind(), Estudante);
}

// The value box appears only for the tax kinds, and the complement only for ExAluno. Quitacao
// leaves the value box as the previous kind left it: visible after ImpostoFundamental, hidden
// after Transferencia.
TEST_F(DeclarationWindowTest, ValueBoxComplementAndAmounts) {
    TfrmEmissaDeclaracao w;
    w.show();
    openOn(w, "ANA");
    QLineEdit* valor = edit(w, "edtValor");
    auto* complemento = w.findChild<QPlainTextEdit*>("mmComplemento");
    EXPECT_EQ(valor->text(), "2.500,75");  // paid in 2025 only
    EXPECT_TRUE(valor->isHidden());
    w.chooseKind(ImpostoFundamental);
    EXPECT_FALSE(valor->isHidden());
    w.chooseKind(Quitacao);  // leaves the box as it was
    EXPECT_FALSE(valor->isHidden());
    EXPECT_TRUE(complemento->isHidden());
    w.chooseKind(ExAluno);
    EXPECT_FALSE(complemento->isHidden());
    w.chooseKind(Transferencia);
    EXPECT_TRUE(valor->isHidden());
    EXPECT_TRUE(complemento->isHidden());
    w.chooseKind(Quitacao);
    EXPECT_TRUE(valor->isHidden());

    print::CapturePrintSink capture;
    ui::ScriptedDialogs dialogs;
    w.chooseKind(ImpostoFundamental);
    // A dot as decimal mark fails parsing. The print is refused with one message and nothing
    // reaches the sink.
    valor->setText("2500.75");
    EXPECT_FALSE(w.printDeclaration());
    EXPECT_EQ(capture.count(), 0);
    EXPECT_EQ(dialogs.count(), 1);
    valor->setText("2.500,75");
    ASSERT_TRUE(w.printDeclaration());
    // The words of the text, wherever its lines break.
    const auto* report = capture.lastAs<print::PageReport>();
    ASSERT_NE(report, nullptr);
    // The page lines are joined and their blanks collapsed, so the amount is found even when it is
    // split across lines.
    EXPECT_TRUE(report->pageTexts(0).join(' ').simplified().contains("R$ 2.500,75 (dois mil"))
        << capture.lastText().toStdString();
    // The other kinds never read the box.
    valor->setText("letras");
    // Estudante prints despite unparsable text in the box. That makes the second capture.
    w.chooseKind(Estudante);
    EXPECT_TRUE(w.printDeclaration());
    EXPECT_EQ(capture.count(), 2);
}

// Edited names go into the printed text at once but reach cadcliente only when the panel is
// closed. Escape closes the whole window and discards the edit.
TEST_F(DeclarationWindowTest, NameCorrectionsPrintedStoredByFecharDroppedByEsc) {
    print::CapturePrintSink capture;
    {
        TfrmEmissaDeclaracao w;
        w.show();
        openOn(w, "ANA");
        edit(w, "edtAluno")->setText("ANA LIMA SOUZA");
        ASSERT_TRUE(w.printDeclaration());
        EXPECT_TRUE(capture.lastText().contains("ANA LIMA SOUZA"));
        // Right after printing, the stored name is still the old one.
        EXPECT_EQ(db().scalar("select cliente from cadcliente where codcli = :c", {{"c", ana}}).toString(), "ANA LIMA");
        w.closePanel();
        EXPECT_FALSE(w.panelOpen());
        EXPECT_EQ(db().scalar("select cliente from cadcliente where codcli = :c", {{"c", ana}}).toString(),
                  "ANA LIMA SOUZA");
    }
    TfrmEmissaDeclaracao w;
    w.show();
    openOn(w, "BIA");
    edit(w, "edtMae")->setText("EVA R. ROCHA");
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(db().scalar("select mae from cadcliente where codcli = :c", {{"c", bia}}).toString(), "EVA ROCHA");
}

// The panel by keys while another workstation deletes the student: the name typed, the student
// deleted elsewhere, Tab to "Fechar" and Enter. The save is refused with the registries' message and
// the panel stays open with the names as typed.
TEST_F(DeclarationWindowTest, FecharOfAStudentDeletedElsewhereIsRefusedAndKeepsTheTypedNames) {
    using test::PressKey;
    using test::TypeKeys;
    // Set up before any key press, so the expected message box can be answered when it appears.
    test::ModalKeys modal;
    TfrmEmissaDeclaracao w;
    w.show();
    // Key presses go to the active window, so the test waits until the window really is active.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    TypeKeys(&w, QStringLiteral("ANA"));
    PressKey(&w, Qt::Key_Down);
    ASSERT_EQ(w.focusWidget(), w.findChild<QTableView*>("DBGrid1"));
    PressKey(&w, Qt::Key_Return);
    ASSERT_TRUE(w.panelOpen());
    ASSERT_EQ(w.focusWidget(), edit(w, "edtAluno"));
    // Ctrl+A selects the prefilled name so the typed text replaces it. Tab then moves to the
    // mother's box.
    PressKey(&w, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(&w, QStringLiteral("ANA LIMA SOUZA"));
    PressKey(&w, Qt::Key_Tab);
    TypeKeys(&w, QStringLiteral("RITA SOUZA"));

    // The delete runs on a separate connection. An empty string back means it succeeded.
    ASSERT_EQ(test::AtAnotherWorkstation(shared().name(),
                                         [&](db::Database& db) {
                                             db.exec("delete from cadcliente where codcli = :c", {{"c", ana}});
                                         }),
              QString());

    QPushButton* fechar = w.findChild<QPushButton*>("Button1");
    // Tabbing is capped at 30 presses so a broken focus chain fails the assert instead of looping
    // forever.
    for (int i = 0; i < 30 && w.focusWidget() != fechar; ++i) PressKey(&w, Qt::Key_Tab);
    ASSERT_EQ(w.focusWidget(), fechar);
    // Registers the exact message expected when the save of a deleted record is refused.
    modal.box(QStringLiteral("O registro foi excluído por outro usuário."));
    PressKey(&w, Qt::Key_Return);
    modal.expectDone();
    EXPECT_TRUE(w.panelOpen());
    EXPECT_EQ(edit(w, "edtAluno")->text(), QStringLiteral("ANA LIMA SOUZA"));
    EXPECT_EQ(edit(w, "edtMae")->text(), QStringLiteral("RITA SOUZA"));
    EXPECT_EQ(count("cadcliente", "codcli = :c", {{"c", ana}}), 0);
}

// The year box defaults to the clock's year and refilters the list as it is typed: 2024 leaves
// only BIA's seventh year. BIA has no receivables, so her value box shows "0,00". A two-digit year
// lists nothing and is refused with a message when editing finishes. A blank box falls back to the
// current year and restores both rows.
TEST_F(DeclarationWindowTest, YearChangeRefreshesTheListAndBadYearsAreRefused) {
    TfrmEmissaDeclaracao w;
    w.show();
    QLineEdit* ano = edit(w, "edtAno");
    EXPECT_EQ(ano->text(), "2025");
    EXPECT_EQ(w.rowCount(), 2);
    ano->clear();
    QTest::keyClicks(ano, "2024");
    ASSERT_EQ(w.rowCount(), 1);  // BIA's 7th year
    ASSERT_TRUE(w.openPanel());
    EXPECT_EQ(edit(w, "edtAnoLetivo")->text(), "2024");
    EXPECT_EQ(edit(w, "edtValor")->text(), "0,00");
    w.closePanel();
    ano->clear();
    QTest::keyClicks(ano, "20");
    EXPECT_EQ(w.rowCount(), 0);
    ui::ScriptedDialogs dialogs;
    // Editing finishing is signalled by hand, since no focus change happens in this test.
    emit ano->editingFinished();
    EXPECT_EQ(dialogs.last().text, "Informe o ano letivo com quatro dígitos.");
    ano->clear();
    emit ano->textEdited(QString());  // blank: the current year
    EXPECT_EQ(w.rowCount(), 2);
}

// Prints every kind in turn for ANA and checks that each is a single page with the kind's
// sentence, the title, the dated place line, the address and the motto. Only Estudante adds an
// enrolment line. Setting DeclaracaoQuitacaoExterna to 'S' then gives a landscape discharge form
// with a spaced-out title, a header with phone and CNPJ, a blank date and tick boxes.
TEST_F(DeclarationWindowTest, OneDeclarationOfEachKindAndTheDischargeVariant) {
    print::CapturePrintSink capture;
    TfrmEmissaDeclaracao w;
    w.show();
    openOn(w, "ANA");
    w.findChild<QPlainTextEdit*>("mmComplemento")->setPlainText("Concluiu o 6º ano em 2024.");
    edit(w, "edtDisciplinas")->setText("MATEMÁTICA");
    // Sized by kDeclarationKinds, so entry k is the sentence expected for kind number k, in the
    // same order as the kind constants.
    const char* expected[kDeclarationKinds] = {
        "está regularmente matriculado(a) no",
        "concluiu com êxito",
        "seguintes disciplinas: MATEMÁTICA.",
        "matricular-se no 7º ANO .",
        "da Educação Infantil em",
        "do Ensino Fundamental em  2025",
        "do Ensino Médio em 2025",
        "encontra-se quite com a nossa tesouraria.",
        "Concluiu o 6º ano em 2024.",
    };
    for (int k = 0; k < kDeclarationKinds; ++k) {
        w.chooseKind(k);
        ASSERT_TRUE(w.printDeclaration()) << k;
        const auto* report = capture.lastAs<print::PageReport>();
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->pageCount(), 1) << k;
        // The justified lines spread their blanks: compare the words.
        const QString text = report->pageTexts(0).join(' ').simplified();
        const QString dump = capture.lastText();
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected[k]).simplified())) << k << " " << dump.toStdString();
        EXPECT_TRUE(dump.contains("DECLARAÇÃO")) << k;
        EXPECT_TRUE(dump.contains("OLINDA, 10 de dezembro de 2025.")) << k;
        EXPECT_TRUE(dump.contains("RUA DO SOL - CENTRO - OLINDA-PE, CEP - 53000-000")) << k;
        EXPECT_TRUE(dump.contains("EDUCAR É CRESCER")) << k;
        EXPECT_EQ(dump.contains("Matrícula:"), k == Estudante) << k;
    }
    // The parameter is read when printing, so this change takes effect without reopening the
    // panel.
    db().exec("update cadparametos set DeclaracaoQuitacaoExterna = 'S'");
    w.chooseKind(Quitacao);
    ASSERT_TRUE(w.printDeclaration());
    const auto* report = capture.lastAs<print::PageReport>();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->pageLayout(0).orientation(), QPageLayout::Landscape);
    const QString dump = capture.lastText();
    for (const char* line : {"D E C L A R A Ç Ã O", "RUA DO SOL,10 - CENTRO", "OLINDA,PE", "FONE(S): (81) 3333-0000",
                             "CNPJ: 12.345.678/0001-90", "OLINDA - PE, ____/____/20____",
                             // the tick boxes with their blanks as written
                             "(   ) O referido(a) responsável, encontra-se quite com esta Instituição de Ensino.",
                             "(   ) O referido(a) responsável, encontra-se em acordo com a tesoureira nesta"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(line))) << line << "\n" << dump.toStdString();
    const QString text = report->pageTexts(0).join(' ').simplified();
    EXPECT_TRUE(text.contains("referente ao ano de 2025 ,")) << text.toStdString();
    EXPECT_TRUE(text.contains("O(A) aluno(a) cursou no ano letivo de 2025 o(a) 7º ANO do Ensino fundamental"));
    EXPECT_TRUE(text.contains("encontra-se quite com esta Instituição de Ensino."));
}

}  // namespace

/*
 * Tests the enrolment window TfrmMatricula and the status window TfrmStatusMatricula against a
 * StudentsFixture database. ScriptedDialogs answers every message box and CapturePrintSink
 * collects printed documents. SetUp creates an enrolment year and marks its class with Colegio
 * 'N', so a stored 'N' proves the value came from the class and not from Novo's 'S'. Each test
 * calls open() itself, so it can change the database or the clock first. Answers must be queued
 * before the call that asks, in the order the questions come, and results are checked through row
 * counts and stored values.
 */
#include "StudentsFixture.h"

#include "print/PageReport.h"
#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "students/StudentPhoto.h"
#include "students/enrolment/EnrolmentDocuments.h"
#include "students/enrolment/TfrmMatricula.h"
#include "students/enrolment/TfrmStatusMatricula.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using namespace tessaly;
using namespace tessaly::students;
using tessaly::test::StudentsFixture;
using Button = ui::RegistryWindow::Button;

namespace {

class TfrmMatriculaTest : public StudentsFixture {
protected:
    void SetUp() override {
        StudentsFixture::SetUp();
        turma = setUpEnrolmentYear();
        // Novo stores Colegio 'S'. Giving the class 'N' lets
        // ClassExitCopiesShiftSchoolAndFeeAndTheCountKeepsTheTotal tell the copied value apart
        // from the default.
        db().exec("update cadturmas set Colegio = 'N' where codturmas = :t", {{"t", turma}});
    }
    void TearDown() override {
        window.reset();
        StudentsFixture::TearDown();
    }
    // Replaces any earlier window, then shows and starts the new one. It returns a reference so
    // that a call such as open().btnNovoClick() can be chained.
    TfrmMatricula& open() {
        window = std::make_unique<TfrmMatricula>();
        window->show();
        window->start();
        return *window;
    }
    int rows() { return count("cadmatricula"); }
    // Novo, then the student and the class as typed and left.
    void newEnrolment(qint64 codcli) {
        window->btnNovoClick();
        window->edtCodAluno()->setCode(codcli, ui::CodeField::Check::Full);
        window->edtCodTurma()->setCode(turma, ui::CodeField::Check::Full);
    }

    int turma = 0;
    std::unique_ptr<TfrmMatricula> window;
};

// With the clock fixed at 10:00, 31 October gives period 2025 and 1 November gives 2026. Novo
// itself writes the row with the defaults checked below, and creates a cadperiodoletivo row for
// that year running from 1 January to 31 December.
TEST_F(TfrmMatriculaTest, NovoStoresTheRowWithItsDefaultsAndTheYearTurnsInNovember) {
    const struct {
        QDate today;
        int year;
    } cases[] = {{QDate(2025, 10, 31), 2025}, {QDate(2025, 11, 1), 2026}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString().toStdString());
        Clock::setFixed(QDateTime(c.today, QTime(10, 0)));
        // Clears the table so that rows() == 1 counts only the row this case's Novo wrote.
        db().exec("delete from cadmatricula");
        // Each case gets its own dialogs, so answers and last() never carry over from the previous
        // date.
        ui::ScriptedDialogs dialogs;
        open().btnNovoClick();
        ASSERT_EQ(rows(), 1);
        const auto row = db().first("select * from cadmatricula");
        EXPECT_EQ(row->value("periodoletivo").toInt(), c.year);
        EXPECT_EQ(row->value("dtmatricula").toDate(), c.today);
        EXPECT_EQ(row->value("dtvencmatricula").toDate(), c.today);
        EXPECT_EQ(row->value("status").toString(), "Cursando");
        EXPECT_EQ(row->value("Colegio").toString(), "S");
        EXPECT_EQ(row->value("carnegerado").toString(), "N");
        EXPECT_EQ(row->value("contasrecebergerado").toString(), "N");
        EXPECT_EQ(row->value("numparcelasmensalidade").toInt(), 12);
        EXPECT_EQ(row->value("vlmatricula").toString(), "0.00");
        EXPECT_EQ(row->value("codusur").toInt(), 7);
        EXPECT_EQ(row->value("usuario").toString(), "SECRETARIA");
        EXPECT_EQ(count("cadperiodoletivo", "codletivo = :a and descricao = :d and inicio = :i and fim = :f",
                        {{"a", c.year},
                         {"d", QString("PERIODO LETIVO DE %1").arg(c.year)},
                         {"i", QDate(c.year, 1, 1)},
                         {"f", QDate(c.year, 12, 31)}}),
                  1);
        // Cancelar asks; No keeps editing, Yes deletes the row; closing asks the same.
        window->btnCancelarClick();
        EXPECT_EQ(dialogs.last().text, "Deseja cancelar esta matrícula?");
        EXPECT_TRUE(window->isEditing());
        dialogs.answerYes();
        window->btnCancelarClick();
        EXPECT_EQ(rows(), 0);
        // A second Novo followed by close() asks the same cancel question. The queued Yes removes
        // that row as well.
        window->btnNovoClick();
        dialogs.answerYes();
        window->close();
        EXPECT_EQ(rows(), 0);
    }
    // ListYear switches a month later than Novo's year: 30 November 2025 still gives 2025, and 1
    // December gives 2026.
    EXPECT_EQ(TfrmMatricula::ListYear(QDate(2025, 11, 30)), 2025);
    EXPECT_EQ(TfrmMatricula::ListYear(QDate(2025, 12, 1)), 2026);
}

// Leaving the class box copies the shift, the course 501 and the fee 850,00. The total is the fee
// times the number of instalments, so 850 × 12 = 10.200,00.
TEST_F(TfrmMatriculaTest, ClassExitCopiesShiftSchoolAndFeeAndTheCountKeepsTheTotal) {
    ui::ScriptedDialogs dialogs;
    open();
    newEnrolment(addStudent({{"bolsista", "N"}}));
    EXPECT_EQ(window->edtTurno()->text(), "Vespertino");
    EXPECT_EQ(window->edtCodCurso()->text(), "501");
    EXPECT_EQ(window->edtVlMensalidade()->text(), "850,00");
    EXPECT_EQ(window->edtVlTotal()->text(), "10.200,00");
    const struct {
        const char* typed;
        const char* count;
        const char* total;
        bool error;
    } counts[] = {{"", "12", "10.200,00", false},
                  {"0", "12", "10.200,00", false},
                  {"10", "10", "8.500,00", false},
                  {"13", "12", "10.200,00", true}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.typed);
        dialogs.clear();
        window->edtNumMensalidade()->setText(c.typed);
        window->instalmentsExit();
        EXPECT_EQ(window->edtNumMensalidade()->text(), c.count);
        EXPECT_EQ(window->edtVlTotal()->text(), c.total);
        EXPECT_EQ(dialogs.contains("O número de mensalidades não poderá ultrapassar 12 parcelas"), c.error);
    }
    // Text that is not a number, or a negative value, makes monthlyFeeExit return false. A valid
    // 900,00 recomputes the total to 900 × 12 = 10.800,00.
    window->edtVlMensalidade()->setText("abc");
    EXPECT_FALSE(window->monthlyFeeExit());
    EXPECT_EQ(dialogs.last().text, "Por favor, digite um valor válido para a mensalidade.");
    window->edtVlMensalidade()->setText("-1,00");
    EXPECT_FALSE(window->monthlyFeeExit());
    window->edtVlMensalidade()->setText("900,00");
    EXPECT_TRUE(window->monthlyFeeExit());
    EXPECT_EQ(window->edtVlTotal()->text(), "10.800,00");

    // Saved without the fee (no fee typed): the class's school and shift are stored.
    ASSERT_TRUE(window->btnSalvarClick());
    // The stored total uses a dot decimal with no grouping, and the first save gives the row
    // numchamada 1.
    const auto row = db().first("select * from cadmatricula");
    EXPECT_EQ(row->value("Colegio").toString(), "N");
    EXPECT_EQ(row->value("turno").toString(), "Vespertino");
    EXPECT_EQ(row->value("codcurso").toInt(), 501);
    EXPECT_EQ(row->value("vltotal").toString(), "10800.00");
    EXPECT_EQ(row->value("numchamada").toInt(), 1);
}

// A bolsista value of 'N', empty or null keeps the fee panel visible. Each of these Novo rows is
// then cancelled with a queued Yes.
TEST_F(TfrmMatriculaTest, ScholarshipHidesTheFeePanelsAndIsNeverAskedAboutTheFee) {
    ui::ScriptedDialogs dialogs;
    open();
    for (const QVariant& bolsista : {QVariant("N"), QVariant(""), QVariant()}) {
        window->btnNovoClick();
        window->edtCodAluno()->setCode(addStudent({{"bolsista", bolsista}}), ui::CodeField::Check::Full);
        EXPECT_FALSE(window->feePanel()->isHidden());
        dialogs.answerYes();
        window->btnCancelarClick();
    }
    // A value of 'S' shows the scholarship notice and hides the panel. A save with an enrolment
    // fee typed then neither asks about receivables nor writes any.
    newEnrolment(addStudent({{"bolsista", "S"}}));
    EXPECT_TRUE(dialogs.contains("Esse aluno é Bolsista, portanto não será cobrado valor nenhum de mensalidade ou matrícula"));
    EXPECT_TRUE(window->feePanel()->isHidden());
    window->edtVlMatricula()->setText("300,00");
    dialogs.clear();
    ASSERT_TRUE(window->btnSalvarClick());
    EXPECT_FALSE(dialogs.contains("Deseja gerar o contas a receber da matrícula agora?"));
    EXPECT_EQ(count("contasreceber"), 0);
}

// The first save is answered No. The student's pending name change is still written, and the
// enrolment keeps contasrecebergerado 'N' and fee 250. A later save answered Yes writes one
// receivable of 250 with parcela '0'. After that, a save no longer asks.
TEST_F(TfrmMatriculaTest, SaveAsksAboutTheFeeUntilYesAndWritesPendingStudentChanges) {
    ui::ScriptedDialogs dialogs;
    open();
    const qint64 aluno = addStudent({{"cliente", "ANA"}, {"bolsista", "N"}});
    newEnrolment(aluno);
    window->edtVlMatricula()->setText("250,00");
    window->btnEditarAluno()->click();
    window->studentEdit("cliente")->setText("ANA MARIA");
    dialogs.answerNo();
    ASSERT_TRUE(window->btnSalvarClick());
    EXPECT_EQ(db().scalar("select cliente from cadcliente where codcli = :c", {{"c", aluno}}).toString(), "ANA MARIA");
    EXPECT_EQ(count("contasreceber"), 0);
    EXPECT_EQ(count("cadmatricula", "contasrecebergerado = 'N' and vlmatricula = 250"), 1);

    ASSERT_TRUE(window->loadRow(window->currentKey()));  // "Editar" wants the row chosen again after a save
    window->btnAlterarClick();
    dialogs.clear();
    dialogs.answerYes();
    ASSERT_TRUE(window->btnSalvarClick());
    EXPECT_TRUE(dialogs.contains("Deseja gerar o contas a receber da matrícula agora?"));
    EXPECT_EQ(dialogs.last().text,
              "Contas a receber lançado com sucesso. Lembre-se usar a rotina do caixa e receber esse valor do cliente.");
    EXPECT_EQ(count("contasreceber", "codcli = :c and vlliq = 250 and parcela = '0'", {{"c", aluno}}), 1);

    ASSERT_TRUE(window->loadRow(window->currentKey()));  // "Editar" wants the row chosen again after a save
    window->btnAlterarClick();
    dialogs.clear();
    ASSERT_TRUE(window->btnSalvarClick());
    EXPECT_FALSE(dialogs.contains("Deseja gerar o contas a receber da matrícula agora?"));
}

// Covers values typed in the student's tabs. The phone digits are stored with the mask applied, as
// (81)98765-4321. The date dd/MM/yyyy is stored as 2025-02-10 and the checkbox as 'S'. The
// untouched Pai_EstCivil keeps CASADO(A). The school picked in the combobox shows its city and is
// stored as codcolegio.
TEST_F(TfrmMatriculaTest, GuardianTabsAndOtherDataAreWrittenWithTheSave) {
    db().exec("insert into cadcolegio (codcolegio, colegio, cidade, tel1) values (7, 'ESCOLA VELHA', 'RECIFE', '(81)3333-4444')");
    ui::ScriptedDialogs dialogs;
    open();
    const qint64 aluno = addStudent({{"cliente", "ANA"}, {"bolsista", "N"}, {"Pai_EstCivil", "CASADO(A)"}});
    newEnrolment(aluno);
    window->btnEditarAluno()->click();
    EXPECT_EQ(window->PageControl3()->count(), 4);
    window->studentEdit("IMEIPai")->setText("356938035643809");
    window->studentEdit("empresamae")->setText("PADARIA");
    window->studentEdit("tel3")->setText("81987654321");
    window->studentEdit("dttransferencia")->setText("10/02/2025");
    window->studentCheck("BolsaFamilia")->setChecked(true);
    // The fourth radio button, at index 3, is the one the query below expects to be stored as
    // SOLTEIRO(A).
    window->findChild<QGroupBox*>("rgpresp_EstCivil")->findChildren<QRadioButton*>().at(3)->setChecked(true);
    window->cbxColegio()->setCurrentIndex(window->cbxColegio()->findData(7));
    EXPECT_EQ(window->findChild<QLabel*>("lblColegioCidade")->text(), "RECIFE");
    dialogs.answerNo();
    ASSERT_TRUE(window->btnSalvarClick());
    EXPECT_EQ(count("cadcliente",
                    "codcli = :c and IMEIPai = '356938035643809' and empresamae = 'PADARIA' and tel3 = '(81)98765-4321' "
                    "and dttransferencia = '2025-02-10' and BolsaFamilia = 'S' and resp_EstCivil = 'SOLTEIRO(A)' "
                    "and Pai_EstCivil = 'CASADO(A)' and codcolegio = 7",
                    {{"c", aluno}}),
              1);
}

// A mother CPF of only five digits fails the mask check. The save returns false, the message names
// "CPF", and PageControl3 moves to tab 1.
TEST_F(TfrmMatriculaTest, PartlyTypedMaskedStudentBoxIsRefusedAndAnEmptyOneStoresEmpty) {
    ui::ScriptedDialogs dialogs;
    open();
    const qint64 aluno = addStudent({{"cliente", "ANA"}, {"bolsista", "N"}, {"cpf", "123.456.789-09"}});
    newEnrolment(aluno);
    window->btnEditarAluno()->click();
    window->studentEdit("cpfmae")->setText("12345");
    EXPECT_FALSE(window->btnSalvarClick());
    EXPECT_TRUE(dialogs.last().text.contains("\"CPF\""));
    EXPECT_EQ(window->PageControl3()->currentIndex(), 1);
    // The Novo row exists, but no save has given it a numchamada yet.
    EXPECT_EQ(count("cadmatricula", "numchamada is not null"), 0);
    window->saveStudentClick();  // the student's own save refuses it too
    // cpfmae is still empty because saveStudentClick refused the partial CPF as well.
    EXPECT_EQ(db().scalar("select coalesce(cpfmae, '') from cadcliente where codcli = :c", {{"c", aluno}}).toString(), "");
    window->studentEdit("cpfmae")->clear();
    window->studentEdit("cpf")->clear();
    dialogs.answerNo();
    ASSERT_TRUE(window->btnSalvarClick());
    // An emptied masked box stores an empty string, not the mask's literal characters.
    EXPECT_EQ(db().scalar("select cpf from cadcliente where codcli = :c", {{"c", aluno}}).toString(), "");
}

// Only the contract is enabled in the parameters. For ANA, the popup action prints one document
// showing the fee as R$ 640,50 and the responsible MARIA. BIA's enrolment has class 0, so the
// action asks for a class first. Answering No prints nothing and leaves the window out of edit
// mode.
TEST_F(TfrmMatriculaTest, ListPopupPrintsTheContractOfTheChosenEnrolment) {
    db().exec("update cadparametos set ImprimeContratoMatricula = 'S', ImprimeTermosPedagogicos = 'N'");
    const qint64 aluno = addStudent({{"cliente", "ANA"}, {"reponsavel", "MARIA"}});
    const int m = addEnrolment(aluno, turma, 2025);
    db().exec("update cadmatricula set vlmensalidade = 640.50 where codmatricula = :m", {{"m", m}});
    const qint64 semTurma = addStudent({{"cliente", "BIA"}});
    addEnrolment(semTurma, 0, 2025);
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    open();
    // Selects the last list row whose cliente matches, by setting the view's current index.
    auto choose = [this](const QString& name) {
        for (int i = 0; i < window->listModel()->rowCount(); ++i)
            if (window->listModel()->value(i, "cliente").toString() == name)
                window->listView()->setCurrentIndex(window->listModel()->index(i, 0));
    };
    choose("ANA");
    window->findChild<QAction*>("ImprimirContrato1")->trigger();
    ASSERT_EQ(capture.count(), 1);
    const QString contract = capture.entries().at(0).document->dumpText();
    EXPECT_TRUE(contract.contains("R$ 640,50"));
    EXPECT_TRUE(contract.contains("MARIA"));

    choose("BIA");
    dialogs.answerNo();
    window->findChild<QAction*>("ImprimirContrato1")->trigger();
    EXPECT_EQ(dialogs.last().text, "Não foi informado a TURMA desse aluno. Deseja informar agora?");
    EXPECT_EQ(capture.count(), 1);
    EXPECT_FALSE(window->isEditing());
}

// With both parameters 'S', the save prints the contract and then the terms. Both use the values
// typed but not yet stored: a fee of 777,00 and the edited responsible MARIA JOSÉ. Both prints
// happen before the receivable question.
TEST_F(TfrmMatriculaTest, SaveShowsContractAndTermsOfTheValuesAboutToBeSavedBeforeTheFeeQuestion) {
    db().exec("update cadparametos set ImprimeContratoMatricula = 'S', ImprimeTermosPedagogicos = 'S'");
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    open();
    newEnrolment(addStudent({{"cliente", "ANA"}, {"reponsavel", "MARIA"}, {"bolsista", "N"}}));
    window->edtVlMensalidade()->setText("777,00");
    window->edtVlMatricula()->setText("100,00");
    window->btnEditarAluno()->click();
    window->studentEdit("reponsavel")->setText("MARIA JOSÉ");
    dialogs.answerNo();
    ASSERT_TRUE(window->btnSalvarClick());
    ASSERT_EQ(capture.count(), 2);
    const QString contract = capture.entries().at(0).document->dumpText();
    EXPECT_TRUE(contract.contains("CONTRATO DE PRESTAÇÃO DE SERVIÇOS EDUCACIONAIS PARA 2025"));
    EXPECT_TRUE(contract.contains("R$ 777,00"));
    EXPECT_TRUE(contract.contains("MARIA JOSÉ"));
    EXPECT_TRUE(capture.entries().at(1).document->dumpText().contains("TERMOS PEDAGÓGICOS – ANO LETIVO DE 2025"));
    EXPECT_TRUE(dialogs.contains("Deseja gerar o contas a receber da matrícula agora?"));
}

// When no checklist item is pending, the button shows a notice and prints nothing. Once an item of
// ANA's checklist is marked pending, one TextPage is printed, and its fourth line reports the
// class as TODAS.
TEST_F(TfrmMatriculaTest, PendingDocumentsButtonSaysWhenNothingIsPending) {
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    open();
    window->spdImprimirClick();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("NÃO HÁ DOCUMENTOS PENDENTES"));
    EXPECT_EQ(dialogs.last().caption, QString::fromUtf8("ATENÇÃO"));
    EXPECT_EQ(capture.count(), 0);
    const qint64 aluno = addStudent({{"cliente", "ANA"}});
    Checklist list = OpenChecklist(db(), aluno, addEnrolment(aluno, turma, 2025), 2025);
    list.pending[2] = true;
    SaveChecklist(db(), list);
    window->spdImprimirClick();
    ASSERT_EQ(capture.count(), 1);
    EXPECT_EQ(capture.lastAs<print::TextPage>()->pageText(0)[3], "TURMA............: TODAS");
}

// setPendingPhoto(std::nullopt) clears only the picture shown in the window. Cancelling the
// student edit restores the stored photo. Doing the same again and then saving removes the photo
// from the database.
TEST_F(TfrmMatriculaTest, PhotoRemovalIsWrittenWithTheStudentAndCancelBringsItBack) {
    const qint64 aluno = addStudent({{"bolsista", "N"}});
    StudentPhoto::store(db(), aluno, jpegOf(Qt::red));
    ui::ScriptedDialogs dialogs;
    open();
    newEnrolment(aluno);
    EXPECT_FALSE(window->ImageAluno()->pixmap().isNull());
    window->btnEditarAluno()->click();
    window->setPendingPhoto(std::nullopt);  // the picture dialog cancelled
    EXPECT_TRUE(window->ImageAluno()->pixmap().isNull());
    window->btnCancelarAluno()->click();
    EXPECT_FALSE(window->ImageAluno()->pixmap().isNull());
    window->btnEditarAluno()->click();
    window->setPendingPhoto(std::nullopt);
    dialogs.answerNo();
    ASSERT_TRUE(window->btnSalvarClick());
    EXPECT_TRUE(StudentPhoto::load(db(), aluno).isNull());
}

// Deleting first asks for confirmation, then warns about the generated booklet. Yes followed by No
// keeps the row, and Yes twice deletes it.
TEST_F(TfrmMatriculaTest, DeletingAnEnrolmentWithABookletAsksTwice) {
    const int m = addEnrolment(addStudent(), turma, 2025);
    db().exec("update cadmatricula set carnegerado = 'S' where codmatricula = :m", {{"m", m}});
    ui::ScriptedDialogs dialogs;
    open();
    ASSERT_TRUE(window->loadRow(m));
    window->btnAlterarClick();
    dialogs.answerYes();
    dialogs.answerNo();
    window->btnExcluirClick();
    EXPECT_TRUE(dialogs.contains("Deseja relamente excluir esta matrícula?"));
    EXPECT_TRUE(dialogs.contains(
        "Não posso excluir esta matrícula pelo fato de já existir um carnê gerado. Deseja excluir mesmo assim?"));
    EXPECT_EQ(rows(), 1);
    dialogs.answerYes();
    dialogs.answerYes();
    window->btnExcluirClick();
    EXPECT_EQ(rows(), 0);
}

// The student already has a 2025 enrolment in reforco. Leaving the class box asks the duplicate
// question once, and answering Yes keeps the window editing.
TEST_F(TfrmMatriculaTest, SecondEnrolmentOfTheYearAsksTheDuplicateQuestion) {
    const qint64 aluno = addStudent();
    const int reforco = addClass("REFORÇO", 2025);
    const int other = addEnrolment(aluno, reforco, 2025);
    addEnrolment(aluno, turma, 2024);  // another year never counts
    ui::ScriptedDialogs dialogs;
    open();
    dialogs.answerYes();  // change the period
    newEnrolment(aluno);
    EXPECT_EQ(dialogs.texts().count("Esse aluno já está cadastrado para esse ano letivo e nessa turma. Deseja alterar "
                                    "esse período letivo?"),
              1);
    EXPECT_TRUE(window->isEditing());
    dialogs.answerNo();   // No: Cancelar ...
    dialogs.answerYes();  // ... which asks, and deletes the new row
    // The enrolment-fee exit repeats the duplicate check. Answering No cancels, and the following
    // Yes deletes the new row, leaving only the two earlier enrolments.
    window->enrolmentFeeExit();
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(rows(), 2);
    // Saving a second enrolment into the same class and year asks the same question and saves nothing.
    dialogs.answerYes();  // the period question at the class exit
    newEnrolment(aluno);
    // The quiet check sets the class without running the class-exit checks, so the question comes
    // only from the save.
    window->edtCodTurma()->setCode(reforco, ui::CodeField::Check::Quiet);
    dialogs.clear();
    dialogs.answerYes();
    EXPECT_FALSE(window->btnSalvarClick());
    EXPECT_TRUE(dialogs.contains("Esse aluno já está cadastrado para esse ano letivo e nessa turma. Deseja alterar "
                                 "esse período letivo?"));
    EXPECT_TRUE(window->isEditing());
    // Still two rows: the refused save has written no third enrolment for this student.
    EXPECT_EQ(count("cadmatricula", "codcli = :c", {{"c", aluno}}), 2);
    dialogs.answerYes();
    window->btnCancelarClick();
    // The enrolment itself is never its own duplicate.
    ASSERT_TRUE(window->loadRow(other));
    window->btnAlterarClick();
    dialogs.clear();
    window->enrolmentFeeExit();
    EXPECT_TRUE(dialogs.empty());
}

// The year box starts at 2025. The "Remanejado" enrolment is always left out, and the 2024 one
// appears only when the year is cleared. With the year empty, searching "B" gives BIA and BRUNO,
// and the names come out in alphabetical order.
TEST_F(TfrmMatriculaTest, ListFiltersByNameYearAndClassAndLeavesOutRegrouped) {
    const int b = addClass("2º ANO B", 2025);
    addEnrolment(addStudent({{"cliente", "ANA"}}), turma, 2025);
    addEnrolment(addStudent({{"cliente", "BRUNO"}}), b, 2025);
    addEnrolment(addStudent({{"cliente", "BEATRIZ"}}), turma, 2025, "Remanejado");
    addEnrolment(addStudent({{"cliente", "BIA"}}), turma, 2024);
    open();
    auto names = [this] {
        QStringList n;
        for (int i = 0; i < window->listModel()->rowCount(); ++i) n << window->listModel()->value(i, "cliente").toString();
        return n;
    };
    EXPECT_EQ(window->edtAnoLista()->text(), "2025");
    EXPECT_EQ(names(), (QStringList{"ANA", "BRUNO"}));
    window->edtAnoLista()->clear();
    window->refreshList();
    EXPECT_EQ(names(), (QStringList{"ANA", "BIA", "BRUNO"}));
    window->searchEdit()->setText("B");
    window->refreshList();
    EXPECT_EQ(names(), (QStringList{"BIA", "BRUNO"}));
    window->searchEdit()->clear();
    window->edtAnoLista()->setText("2025");
    emit window->edtAnoLista()->editingFinished();
    // The class combobox stays disabled until chkFiltrarTurma is checked. Choosing class b then
    // leaves only BRUNO.
    EXPECT_FALSE(window->cbTurmaLista()->isEnabled());
    window->chkFiltrarTurma()->setChecked(true);
    EXPECT_TRUE(window->cbTurmaLista()->isEnabled());
    window->cbTurmaLista()->setCurrentIndex(window->cbTurmaLista()->findData(b));
    window->refreshList();
    EXPECT_EQ(names(), QStringList{"BRUNO"});
}

// The status window opens on the list page with only Sair enabled. states() joins the enabled
// flags of Editar, Salvar, Cancelar and Sair as 1 or 0. The default list holds the 2025 enrolments
// of every status.
TEST_F(TfrmMatriculaTest, StatusWindowFiltersAndButtonStates) {
    const int b = addClass("2º ANO B", 2025);
    const int previous = addClass("2º ANO B", 2024);
    const qint64 ana = addStudent({{"cliente", "ANA"}});
    const int anaRow = addEnrolment(ana, turma, 2025, "Desistente");
    addEnrolment(addStudent({{"cliente", "ANTONIO"}}), b, 2025, "Cursando");
    addEnrolment(addStudent({{"cliente", "BRUNO"}}), b, 2023, "Desistente");
    db().exec("insert into notas (codmatricula, situacao) values (:m, 'APROVADO')", {{"m", anaRow}});
    TfrmStatusMatricula w;
    w.show();
    auto names = [&] {
        QStringList n;
        for (int i = 0; i < w.model()->rowCount(); ++i) n << w.model()->value(i, "cliente").toString();
        return n;
    };
    auto states = [&] {
        return QString("%1%2%3%4")
            .arg(w.btnEditar()->isEnabled())
            .arg(w.btnSalvar()->isEnabled())
            .arg(w.btnCancelar()->isEnabled())
            .arg(w.btnSair()->isEnabled());
    };
    EXPECT_EQ(w.pages()->currentIndex(), 1);
    EXPECT_EQ(states(), "0001");
    EXPECT_EQ(names(), (QStringList{"ANA", "ANTONIO"}));
    // The class filter offers the chosen year's classes only.
    EXPECT_GE(w.cbTurma()->findData(b), 0);
    EXPECT_EQ(w.cbTurma()->findData(previous), -1);
    w.rgFiltros()->button(7)->click();  // "Desistente"
    EXPECT_EQ(names(), QStringList{"ANA"});
    w.edtAno()->setText("2023");
    w.filtrar();
    EXPECT_EQ(names(), QStringList{"BRUNO"});
    w.rgFiltros()->button(8)->click();  // "Todos"
    w.edtAno()->setText("2025");
    w.edtNome()->setText("ANT");
    // The name filter applies as soon as the text changes, with no call to filtrar().
    EXPECT_EQ(names(), QStringList{"ANTONIO"});
    w.edtNome()->clear();
    w.chkTurma()->setChecked(true);
    w.cbTurma()->setCurrentIndex(w.cbTurma()->findData(turma));
    w.filtrar();
    EXPECT_EQ(names(), QStringList{"ANA"});

    w.view()->setCurrentIndex(w.model()->index(0, 0));
    w.openRow();
    EXPECT_EQ(w.pages()->currentIndex(), 0);
    // Opening a row moves to page 0 and enables Editar. Editing enables only Salvar and Cancelar.
    // Cancelling restores the stored status.
    EXPECT_EQ(states(), "1001");
    w.btnEditarClick();
    EXPECT_EQ(states(), "0110");
    w.rgStatus()->button(7)->click();  // "Transferido"
    w.btnCancelarClick();
    EXPECT_EQ(states(), "0001");
    EXPECT_TRUE(w.rgStatus()->button(3)->isChecked());  // back to "Desistente"
    w.pages()->setCurrentIndex(1);
    w.openRow();
    w.btnEditarClick();
    w.rgStatus()->button(0)->click();  // "Aprovado"
    w.btnSalvarClick();
    EXPECT_EQ(states(), "0001");
    EXPECT_EQ(count("cadmatricula", "codmatricula = :m and status = 'Aprovado'", {{"m", anaRow}}), 1);
    // Saving "Aprovado" writes the status, and leaves the enrolment's notas row with both situacao
    // and SituacaoOrig set to 'APROVADO'.
    EXPECT_EQ(count("notas", "situacao = 'APROVADO' and SituacaoOrig = 'APROVADO'"), 1);

    // For 2024 the class combobox holds only that year's class, and it is selected.
    w.pages()->setCurrentIndex(1);
    w.edtAno()->setText("2024");
    emit w.edtAno()->editingFinished();
    ASSERT_EQ(w.cbTurma()->count(), 1);
    EXPECT_EQ(w.cbTurma()->currentData().toInt(), previous);
}

}  // namespace

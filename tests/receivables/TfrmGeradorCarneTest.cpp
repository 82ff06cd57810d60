/*
 * Drives the booklet generator window end to end: a typed student code loads an enrolment or falls
 * back to a picker, field exits validate and rebuild the instalment schedule, and the generate
 * button writes an order with its receivable titles, then offers to print. The second tab lists
 * generated booklets and offers filters, course correction, unifying, deletion and several prints.
 * The fixture swaps the picker for a lambda that counts runs and returns `pickerChoice`, and
 * `dialogs` scripts the Yes/No answers the window asks for, in the order they are asked.
 */
#include "ReceivablesFixture.h"

#include "receivables/BookletMaintenance.h"
#include "receivables/ReceivableTitle.h"
#include "receivables/TfrmGeradorCarne.h"
#include "ui/Grid.h"
#include "print/PageReport.h"
#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "ui/ScriptedDialogs.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QItemSelectionModel>
#include <QTest>

using namespace tessaly;
using namespace tessaly::receivables;
using tessaly::test::ReceivablesFixture;

class GeneratorWindowTest : public ReceivablesFixture {
protected:
    void SetUp() override {
        ReceivablesFixture::SetUp();
        // The picker is replaced so no modal list opens; it returns `pickerChoice`, where an empty
        // value behaves as no choice made.
        TfrmGeradorCarne::setPickerRunner([this](QWidget*) {
            ++pickerRuns;
            return pickerChoice;
        });
        window = std::make_unique<TfrmGeradorCarne>();
        window->show();
    }
    void TearDown() override {
        // The window goes first, while the runner and the tables it uses still exist.
        window.reset();
        // The runner captures this fixture; clearing it keeps a later window from calling into a
        // destroyed test object.
        TfrmGeradorCarne::setPickerRunner(nullptr);
        ReceivablesFixture::TearDown();
    }
    // Calls the exit handler directly, as leaving the field would, so the load runs without real
    // focus changes.
    void typeCode(const QString& code) {
        window->edtCodAluno()->setText(code);
        window->edtCodAlunoExit();
    }
    // Schedule rows are numbered from 1, as the window's `line(1)` is the first instalment.
    QString value(int k) { return window->line(k).value->text(); }
    QString due(int k) { return window->line(k).due->text(); }

    ui::ScriptedDialogs dialogs;
    std::unique_ptr<TfrmGeradorCarne> window;
    int pickerRuns = 0;
    std::optional<int> pickerChoice;
};

TEST_F(GeneratorWindowTest, LoadsTheEnrolmentOfTheTypedCode) {
    const Enrolment e = addSchoolEnrolment();
    db().exec("update cadmatricula set vlmensalidade = 2345.67, numparcelasmensalidade = 10");
    // Fee 2.345,67 in 10 instalments: dues run monthly from today, 10/01/2025, to 10/10/2025, and
    // the total is 10 × 2.345,67 = 23.456,70.
    typeCode(QString::number(e.codcli));
    EXPECT_TRUE(dialogs.empty()) << dialogs.last().text.toStdString();
    EXPECT_EQ(window->lblAluno()->text(), "ANA SOUZA");
    EXPECT_EQ(window->edtMensalidade()->text(), "2.345,67");
    EXPECT_EQ(window->edtQtParcelas()->text(), "10");
    EXPECT_EQ(window->edtValorDesconto()->text(), "330,00");
    EXPECT_EQ(window->edtCodCurso()->text(), QString::number(e.codcurso));
    EXPECT_EQ(window->lblCurso()->text(), QStringLiteral("5º ANO - ENSINO FUNDAMENTAL"));
    EXPECT_EQ(due(1), "10/01/2025");
    EXPECT_EQ(due(10), "10/10/2025");
    // Rows past the count stay empty with a zero value.
    EXPECT_EQ(due(11), "");
    EXPECT_EQ(value(11), "0,00");
    EXPECT_EQ(window->lblTotal()->text(), "23.456,70");
    EXPECT_EQ(window->line(1).currency->text(), QStringLiteral("CARNÊ"));
    EXPECT_TRUE(window->btnGerarCarne()->isEnabled());
    // Only the booklet can be generated, not the bank slip.
    EXPECT_FALSE(window->btnGerarBoleto()->isEnabled());
    EXPECT_EQ(pickerRuns, 0);
}

TEST_F(GeneratorWindowTest, ACodeThatFindsNoEnrolmentOpensThePicker) {
    const Enrolment e = addSchoolEnrolment();
    // An unknown code, a code with letters, an empty code and a code holding SQL each open the
    // picker once and leave nothing loaded.
    for (const char* code : {"999999", "12a", "", "1 or 1=1"}) {
        SCOPED_TRACE(code);
        pickerRuns = 0;
        pickerChoice.reset();
        typeCode(QString::fromLatin1(code));
        EXPECT_EQ(pickerRuns, 1);
        EXPECT_FALSE(window->btnGerarCarne()->isEnabled());
        EXPECT_FALSE(window->loadedEnrolment().has_value());
    }
    pickerChoice = e.codmatricula;
    // With a choice scripted even code 0 loads, and the code box takes the chosen enrolment's
    // student code.
    typeCode("0");
    ASSERT_TRUE(window->loadedEnrolment().has_value());
    EXPECT_EQ(window->edtCodAluno()->text(), QString::number(e.codcli));
    EXPECT_TRUE(window->btnGerarCarne()->isEnabled());
}

TEST_F(GeneratorWindowTest, SeveralEnrolmentsAskWhetherToPick) {
    const Enrolment e = addSchoolEnrolment();
    const int second = addEnrolment(e.codcli, e.codturma, e.codcurso, "500.00", 6);
    const QString question = QStringLiteral(
        "Foi encontrada mais de uma matrícula para este aluno em nossos registros. Deseja pesquisar em uma lista?");

    // No keeps the first enrolment found without opening the picker.
    dialogs.answerNo();
    typeCode(QString::number(e.codcli));
    EXPECT_EQ(dialogs.last().text, question);
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Atenção!"));
    EXPECT_EQ(pickerRuns, 0);
    EXPECT_EQ(window->loadedEnrolment()->codmatricula, e.codmatricula);

    dialogs.answerYes();
    pickerChoice = second;
    typeCode(QString::number(e.codcli));
    EXPECT_EQ(pickerRuns, 1);
    EXPECT_EQ(window->loadedEnrolment()->codmatricula, second);
    EXPECT_EQ(window->edtMensalidade()->text(), "500,00");
    // The second enrolment's six instalments end on 10/06/2025.
    EXPECT_EQ(due(6), "10/06/2025");
    EXPECT_EQ(due(7), "");
}

TEST_F(GeneratorWindowTest, RefusesAClassWithoutAccountAndACourseNotFound) {
    const Enrolment e = addSchoolEnrolment();
    // A class whose account is 0 is refused before any course check or picker.
    db().exec("update cadturmas set codconta = 0");
    typeCode(QString::number(e.codcli));
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Por favor, verifique no cadastro da turma deste aluno o código da conta gerencial."));
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Atenção"));
    EXPECT_FALSE(window->loadedEnrolment().has_value());
    EXPECT_EQ(pickerRuns, 0);

    db().exec("update cadturmas set codconta = 41");
    // Only a product whose revenda marks it as a course counts, so the enrolment's course is no
    // longer found.
    db().exec("update cadprod set revenda = 'N'");  // a service, not a course
    typeCode(QString::number(e.codcli));
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Não foi encontrado este curso em nossos registros. Por favor "
                             "verifique na matrícula desse aluno se está preenchida corretamente"));
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Atenção!"));
    EXPECT_FALSE(window->btnGerarCarne()->isEnabled());
}

TEST_F(GeneratorWindowTest, RefusesBadValuesAndGivesTheFocusBack) {
    const struct {
        // Member pointers let one loop drive each field together with its own exit handler.
        QLineEdit* (TfrmGeradorCarne::*edit)() const;
        bool (TfrmGeradorCarne::*exit)();
        const char* text;
        const char* message;
    } cases[] = {
        {&TfrmGeradorCarne::edtQtParcelas, &TfrmGeradorCarne::edtQtParcelasExit, "13",
         "Por favor informe a quantidade de parcelas que seja entre 1 e 12."},
        {&TfrmGeradorCarne::edtQtParcelas, &TfrmGeradorCarne::edtQtParcelasExit, "",
         "Por favor informe a quantidade de parcelas que seja entre 1 e 12."},
        {&TfrmGeradorCarne::edtMensalidade, &TfrmGeradorCarne::edtMensalidadeExit, "0,00",
         "Por favor, informe um valor válido para a mensalidade a ser gerada"},
        {&TfrmGeradorCarne::edtMensalidade, &TfrmGeradorCarne::edtMensalidadeExit, "12,3,4",
         "Por favor, informe um valor válido para a mensalidade a ser gerada"},
        {&TfrmGeradorCarne::edtPrimeiroVencimento, &TfrmGeradorCarne::edtPrimeiroVencimentoExit, "31/02/2025",
         "Por favor, informe uma data válida para o primeiro vencimento."},
    };
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QString total = window->lblTotal()->text();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QLineEdit* edit = (window.get()->*c.edit)();
        const QString before = edit->text();
        edit->setText(QString::fromUtf8(c.text));
        // The exit handler reports failure and the wrong text stays for the clerk to correct.
        EXPECT_FALSE((window.get()->*c.exit)());
        EXPECT_EQ(dialogs.last().text, QString::fromUtf8(c.message));
        QApplication::processEvents();  // the focus goes back once the events in hand are handled
        EXPECT_TRUE(edit->hasFocus());
        // A refused value leaves the total untouched.
        EXPECT_EQ(window->lblTotal()->text(), total);
        // Restoring the text keeps one case from feeding the next.
        edit->setText(before);
    }
}

TEST_F(GeneratorWindowTest, ScheduleFollowsTheCountTheDateAndRowOne) {
    const Enrolment e = addSchoolEnrolment();
    typeCode(QString::number(e.codcli));

    window->edtQtParcelas()->setText("01");
    EXPECT_TRUE(window->edtQtParcelasExit());
    // "01" is written back as "1"; one instalment of 350,00 gives a total of 350,00.
    EXPECT_EQ(window->edtQtParcelas()->text(), "1");
    EXPECT_EQ(value(1), "350,00");
    EXPECT_EQ(due(2), "");
    EXPECT_EQ(value(2), "0,00");
    EXPECT_EQ(window->lblTotal()->text(), "350,00");

    window->edtQtParcelas()->setText("4");
    window->edtQtParcelasExit();
    window->edtPrimeiroVencimento()->setText("31/01/2025");
    EXPECT_TRUE(window->edtPrimeiroVencimentoExit());
    // Each due keeps the first date's day where the month has it: after 31/01 comes 28/02, then
    // 31/03, not 28/03, then 30/04.
    EXPECT_EQ(QStringList({due(1), due(2), due(3), due(4)}),
              QStringList({"31/01/2025", "28/02/2025", "31/03/2025", "30/04/2025"}));

    // A date before today: Yes puts today's date.
    dialogs.answerYes();
    window->edtPrimeiroVencimento()->setText("05/01/2025");
    window->edtPrimeiroVencimentoExit();
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("A data informada é menor que a atual. Deseja alterá-la para a atual?"));
    // Yes replaces 05/01 with today, 10/01/2025.
    EXPECT_EQ(due(1), "10/01/2025");

    // Row 1: emptied, it takes the fee; retyped, the total follows.
    window->line(1).value->setText("");
    window->edtValor01Exit();
    // An emptied first row is refilled with the fee.
    EXPECT_EQ(value(1), "350,00");
    window->line(1).value->setText("100");
    window->edtValor01Exit();
    EXPECT_EQ(value(1), "100,00");
    // 100,00 + 3 × 350,00 = 1.150,00.
    EXPECT_EQ(window->lblTotal()->text(), "1.150,00");

    // A new fee refills every row, row 1 included.
    window->edtMensalidade()->setText("1500,5");
    EXPECT_TRUE(window->edtMensalidadeExit());
    EXPECT_EQ(window->edtMensalidade()->text(), "1.500,50");
    EXPECT_EQ(value(1), "1.500,50");
    // The new fee replaces the edited first row too: 4 × 1.500,50 = 6.002,00.
    EXPECT_EQ(window->lblTotal()->text(), "6.002,00");
}

TEST_F(GeneratorWindowTest, GeneratesTheBookletAndListsIt) {
    const Enrolment e = addSchoolEnrolment();
    db().exec("update cadmatricula set vlmensalidade = 2345.67, numparcelasmensalidade = 3, VlDescontado = null");
    // The window is rebuilt so its first showing happens after VlDescontado was cleared.
    window.reset();
    window = std::make_unique<TfrmGeradorCarne>();
    window->show();  // the window's first showing turns the missing VlDescontado into 0
    typeCode(QString::number(e.codcli));
    window->edtPrimeiroVencimento()->setText("31/01/2025");
    window->edtPrimeiroVencimentoExit();
    window->line(1).value->setText("100,00");
    window->edtValor01Exit();
    window->line(2).reference->setText("45.678-9");

    dialogs.answerYes();
    window->btnGerarCarneClick();
    EXPECT_EQ(dialogs.texts(), QStringList({"Tem certeza de que quer gerar o carnê agora?", "Carnê gerado com sucesso.",
                                            "Deseja imprimir o carnê agora?"}));
    EXPECT_EQ(dialogs.shown().at(1).caption, QStringLiteral("Informação."));

    const qint64 numped = db().scalar("select numped from pedido").toLongLong();
    // The order holds 3 × 2.345,67 = 7037.01, while the titles hold the edited first row.
    EXPECT_EQ(db().scalar("select vltotal from pedido").toString(), "7037.01");
    const QList<ReceivableTitle> titles = TitlesOfOrder(db(), numped);
    ASSERT_EQ(titles.size(), 3);
    const struct {
        const char* parcela;
        const char* acertado;
        const char* vlliq;
        QDate due;
        const char* nosso;
    } expected[] = {{"1/3", "N", "100.00", QDate(2025, 1, 31), "000000000000000"},
                    {"2/3", "S", "2345.67", QDate(2025, 2, 28), "000000000456789"},
                    {"3/3", "S", "2345.67", QDate(2025, 3, 31), "000000000000000"}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(expected[k].parcela);
        EXPECT_EQ(titles[k].parcela, expected[k].parcela);
        EXPECT_EQ(titles[k].acertado, expected[k].acertado);
        EXPECT_EQ(titles[k].vlliq.toSql(), expected[k].vlliq);
        EXPECT_EQ(titles[k].dtvencimento, expected[k].due);
        EXPECT_EQ(titles[k].NossoNumero, expected[k].nosso);
        EXPECT_EQ(titles[k].moeda, bookletCurrency());
        EXPECT_EQ(titles[k].moedaorig, QString::number(bookletCurrency()));
        EXPECT_EQ(titles[k].codconta, kAccount);
        EXPECT_EQ(titles[k].colegio, "S");
        EXPECT_EQ(titles[k].VlDescontado, Money());
        EXPECT_EQ(titles[k].codpagador, 55);
    }
    // The enrolment is flagged as generated and the item carries the logged employee, 3.
    EXPECT_EQ(db().scalar("select carnegerado from cadmatricula").toString(), "S");
    EXPECT_EQ(db().scalar("select codfunc from pedidoitens").toInt(), 3);
    EXPECT_FALSE(window->btnGerarCarne()->isEnabled());
    // After generating, the first due goes back to today and the typed reference is cleared.
    EXPECT_EQ(window->edtPrimeiroVencimento()->text(), "10/01/2025");
    EXPECT_EQ(window->line(2).reference->text(), "");

    // The new booklet in the second tab.
    ui::QueryModel* list = window->carnesModel();
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->value(0, "cliente").toString(), "ANA SOUZA");
    // The list sums the titles: 100,00 + 2 × 2.345,67 = 4.791,34.
    EXPECT_EQ(Money::fromVariant(list->value(0, "vlliq")).toSql(), "4791.34");
    EXPECT_EQ(list->value(0, "numped").toLongLong(), numped);

    // Loading it again finds nothing: the picker opens.
    typeCode(QString::number(e.codcli));
    // The flagged enrolment no longer loads, so the picker opens.
    EXPECT_EQ(pickerRuns, 1);
}

TEST_F(GeneratorWindowTest, ASecondWorkstationGetsTheBookletRefused) {
    const Enrolment e = addSchoolEnrolment();
    typeCode(QString::number(e.codcli));
    // The flag set after loading stands for another workstation; generation rereads it and writes
    // neither order nor titles.
    db().exec("update cadmatricula set carnegerado = 'S'");  // generated meanwhile elsewhere
    dialogs.answerYes();
    window->btnGerarCarneClick();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("O carnê desta matrícula já foi gerado."));
    EXPECT_EQ(count("pedido") + count("contasreceber"), 0);
    EXPECT_FALSE(window->btnGerarCarne()->isEnabled());
}

TEST_F(GeneratorWindowTest, TheListFiltersAndCorrectsTheCourse) {
    const Enrolment ana = addSchoolEnrolment();
    const Enrolment bruno = addSchoolEnrolment(QStringLiteral("BRUNO LIMA"));
    // BRUNO's enrolment belongs to 2024 while ANA's stays in the current year.
    db().exec("update cadmatricula set periodoletivo = 2024 where codcli = :c", {{"c", bruno.codcli}});
    for (const Enrolment& e : {ana, bruno}) {
        dialogs.answerYes();
        typeCode(QString::number(e.codcli));
        window->btnGerarCarneClick();
    }
    ASSERT_EQ(count("pedido"), 2);
    ui::QueryModel* list = window->carnesModel();
    // The period box starts on the current year, so only ANA's booklet is listed.
    EXPECT_EQ(list->rowCount(), 1);  // the current year only
    window->edtPeriodo()->setText("");
    window->searchBooklets();
    EXPECT_EQ(list->rowCount(), 2);
    window->edtNome()->setText("LIMA");
    // Typing in the name box filters without a further search call, leaving BRUNO's 2024 booklet.
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->value(0, "periodoletivo").toInt(), 2024);

    // The print on stub page B, unify, delete and the course correction are usable.
    QStringList enabled;
    for (QAction* a : window->carnesMenu()->actions())
        if (a->isEnabled()) enabled << a->text();
    EXPECT_EQ(enabled, QStringList({QStringLiteral("Imprimir Carnê do Aluno Selecionado"), QStringLiteral("Unir Carnês"),
                                    QStringLiteral("Excluir Carnê"), QStringLiteral("Imprimir Carnê Unificado"),
                                    QStringLiteral("Imprimir Carnê do Aluno Selecionado (Sem Valores)"),
                                    QStringLiteral("Corrigir Curso")}));

    const int other = addCourse(QStringLiteral("9º ANO - ENSINO FUNDAMENTAL"));
    window->tabs()->setCurrentIndex(1);
    window->gridCarnes()->setCurrentIndex(list->index(0, 1));
    // Row 0 of the filtered list is BRUNO's booklet, so only his order item gets the new course.
    window->actCorrigirCurso()->trigger();
    EXPECT_TRUE(window->pnlCurso()->isVisible());
    const auto found = window->lstCursos()->findItems(QStringLiteral("9º ANO - ENSINO FUNDAMENTAL"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    window->lstCursos()->setCurrentItem(found.first());
    window->btnCorrigirClick();
    EXPECT_FALSE(window->pnlCurso()->isVisible());
    EXPECT_EQ(db().scalar("select codcurso from pedidoitens where codcli = :c", {{"c", bruno.codcli}}).toInt(), other);
    EXPECT_EQ(db().scalar("select codcurso from pedidoitens where codcli = :c", {{"c", ana.codcli}}).toInt(),
              ana.codcurso);
}

TEST_F(GeneratorWindowTest, UnifiesAndDeletesTheSelectedBooklets) {
    QList<Enrolment> students;
    for (const char* name : {"ANA LIMA", "BIA LIMA", "CAIO LIMA"}) {
        students << addSchoolEnrolment(QString::fromLatin1(name));
        dialogs.answerYes();
        typeCode(QString::number(students.last().codcli));
        window->btnGerarCarneClick();
    }
    // Three booklets of 12 instalments each.
    ASSERT_EQ(count("contasreceber"), 36);
    window->tabs()->setCurrentIndex(1);
    window->edtPeriodo()->setText("");
    window->searchBooklets();
    ui::QueryModel* list = window->carnesModel();
    ASSERT_EQ(list->rowCount(), 3);
    QItemSelectionModel* selection = window->gridCarnes()->selectionModel();
    auto select = [&](std::initializer_list<int> rows) {
        selection->clearSelection();
        for (int r : rows) selection->select(list->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };

    dialogs.clear();
    select({0});
    window->actUnirCarnes()->trigger();
    // Unifying needs at least two selected rows.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Não está selecionado mais de um aluno para que possamos prosseguir."));
    select({0, 1});
    window->actUnirCarnes()->trigger();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("União Gerada com Sucesso!!!"));
    // Two booklets of 12 give 24 unified rows under the first unification code.
    EXPECT_EQ(count("contasreceberaux", "CodUni = 1"), 24);

    // No on the second of three rows: the other two are deleted.
    dialogs.clear();
    select({0, 1, 2});
    const qint64 second = list->value(1, "numped").toLongLong();
    dialogs.answerYes();
    dialogs.answerNo();
    // Answers are consumed in the order the confirmations come, one per selected row: Yes, No, Yes
    // keeps the second booklet.
    dialogs.answerYes();
    window->actExcluirCarne()->trigger();
    EXPECT_EQ(dialogs.texts().filter(QStringLiteral("Deseja realmente excluir o carnê com o controle ")).size(), 3);
    EXPECT_TRUE(dialogs.contains(QStringLiteral("Deseja realmente excluir o carnê com o controle %1").arg(second)));
    EXPECT_EQ(count("contasreceber"), 12);
    EXPECT_EQ(count("contasreceber", "codcli = :c", {{"c", students.at(1).codcli}}), 12);
    EXPECT_EQ(count("log_sistema"), 2);
    EXPECT_EQ(count("cadmatricula", "carnegerado = 'N'"), 2);
    // Titles and flags are removed and each deletion is logged, while all three orders stay.
    EXPECT_EQ(count("pedido"), 3);
    // The second booklet stays and is the only row listed.
    EXPECT_EQ(list->rowCount(), 1);
}

TEST_F(GeneratorWindowTest, PrintsTheNewBookletAndTheSelectedOnesAsAsked) {
    const Enrolment ana = addSchoolEnrolment(QStringLiteral("ANA LIMA"));
    const Enrolment bia = addSchoolEnrolment(QStringLiteral("BIA LIMA"));
    print::CapturePrintSink capture;
    // After generating: Yes, then No to the inkjet printer: stub page A; Yes to both: the report with values.
    const struct {
        Enrolment student;
        bool inkjet;
    } cases[] = {{ana, false}, {bia, true}};
    for (const auto& c : cases) {
        dialogs.clear();
        dialogs.answerYes();
        dialogs.answerYes();
        c.inkjet ? dialogs.answerYes() : dialogs.answerNo();
        typeCode(QString::number(c.student.codcli));
        window->btnGerarCarneClick();
        // The first two texts are the confirmation and the success note.
        EXPECT_EQ(dialogs.texts().mid(2), QStringList({"Deseja imprimir o carnê agora?",
                                                       "Deseja imprimir o carnê na impressora Jato de Tinta?"}));
        if (c.inkjet) {
            const auto* report = capture.lastAs<print::PageReport>();
            ASSERT_NE(report, nullptr);
            EXPECT_EQ(report->pageCount(), 3);
            EXPECT_TRUE(report->pageTexts(0).contains(
                QStringLiteral("Pagando até o dia do vencimento o valor da mensalidade é de R$ 330,00")));
            EXPECT_TRUE(report->pageTexts(0).contains(QStringLiteral("350,00")));
        } else {
            const auto* page = capture.lastAs<print::TextPage>();
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->title(), QStringLiteral("Carnê do Alunos"));
            EXPECT_EQ(page->pageCount(), 3);
        }
    }
    // One print per generated booklet.
    ASSERT_EQ(capture.count(), 2);

    window->tabs()->setCurrentIndex(1);
    ui::QueryModel* list = window->carnesModel();
    ASSERT_EQ(list->rowCount(), 2);
    window->gridCarnes()->setCurrentIndex(list->index(0, 1));
    window->actImprimirCarneSemValores()->trigger();
    const auto* blank = capture.lastAs<print::PageReport>();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->pageCount(), 3);
    // The print without values leaves out the fee of 350,00.
    EXPECT_FALSE(blank->dumpText().contains(QStringLiteral("350,00")));

    // The unified print: No ends; without a unified booklet, the warning and a leaf per title.
    dialogs.clear();
    capture.clear();
    // After `clear` no Yes is scripted, so the unify question ends the print with nothing sent.
    window->actImprimirCarneUnificado()->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList({"Deseja unificar estes alunos em um carnê?"}));
    EXPECT_EQ(capture.count(), 0);
    dialogs.answerYes();
    window->actImprimirCarneUnificado()->trigger();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Não há carnê unificado para este aluno."));
    const auto* leaves = capture.lastAs<print::TextPage>();
    ASSERT_NE(leaves, nullptr);
    EXPECT_EQ(leaves->title(), QStringLiteral("Carnê Unificado"));
    // Without a unified booklet each of the 12 instalments gets its own leaf.
    EXPECT_EQ(leaves->pageCount(), 12);
    // Once unified, the brothers' instalments share a leaf.
    ASSERT_EQ(UnifyBooklets(db(), {ana.codcli, bia.codcli}).outcome, UnifyResult::Outcome::Unified);
    dialogs.clear();
    dialogs.answerYes();
    window->actImprimirCarneUnificado()->trigger();
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_EQ(capture.lastAs<print::TextPage>()->pageCount(), 12);
    // Unified, both students' instalments share a leaf: 2 × 350,00 = 700,00.
    EXPECT_EQ(capture.lastAs<print::TextPage>()->textsAt(0, 18).first().text, QStringLiteral("700,00"));
}

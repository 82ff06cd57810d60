/*
 * Tests certificate emission: the value helpers (month names, typed dates, the field map the
 * layouts fill), the four front layouts and the back, and the TfrmEmissaoDiploma window against a
 * shared database seeded in SetUp. Window tests drive it through its test methods (choosePeriod,
 * chooseClass, setCurrentStudent, printFront, the student edit) and read printed text from a
 * CapturePrintSink, while ScriptedDialogs counts message boxes. One test drives the window by keys
 * only, while a Workstation deletes the student on another connection, and checks that the save is
 * refused and the typed values stay.
 */
#include "core/Clock.h"
#include "print/PageReport.h"
#include "print/PrintSink.h"
#include "support/ModalKeys.h"
#include "support/SharedDatabaseTest.h"
#include "support/Workstation.h"
#include "transcripts/Certificates.h"
#include "transcripts/TfrmEmissaoDiploma.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::transcripts;

namespace {

TEST(CertificateValues, DatesMonthsAndParecer) {
    const struct {
        int month;
        const char* name;
    } months[] = {{1, "JANEIRO"}, {3, "MARÇO"}, {12, "DEZEMBRO"}, {0, ""}, {13, ""}};
    for (const auto& m : months) EXPECT_EQ(MonthNameUpper(m.month), QString::fromUtf8(m.name)) << m.month;

    EXPECT_EQ(TypedDate("05/03/2010"), QDate(2010, 3, 5));
    // Rejected: empty text, an impossible 31 February, an unpadded day and month, the input mask's
    // blanks and ISO order.
    for (const char* bad : {"", "31/02/2020", "5/3/2010", "__/__/____", "2010-03-05"})
        EXPECT_FALSE(TypedDate(bad)) << bad;

    CertificateInput in;
    in.cliente = "ANA LIMA";
    in.dtnascimento = QDate(2010, 3, 7);
    in.anoLetivo = 2025;
    in.reconhecimento = "123/2010";
    in.emissaoParecer = "05/03/2010";
    in.validade = "31/12/2026";
    in.emissao = QDate(2025, 12, 10);
    // The map is keyed by placeholder name: DIA, MES and ANO come from the birth date, EMIS_DIA
    // and EMIS_MES from the emission date, and PARECER joins reconhecimento, emissaoParecer and
    // validade.
    auto v = CertificateValues(in);
    EXPECT_EQ(v["Tipo"].toStdString(), "CERTIFICADO DE CONCLUSÃO DO ENSINO FUNDAMENTAL");
    EXPECT_EQ(v["DIA"], "07");
    EXPECT_EQ(v["MES"], "MARÇO");
    EXPECT_EQ(v["ANO"], "2010");
    EXPECT_EQ(v["PARECER"], "Reconhecimento Parecer 123/2010 de 05/03/2010 – C.E.C. – Válido até 31/12/2026");
    EXPECT_EQ(v["EMIS_DIA"], "10");
    EXPECT_EQ(v["EMIS_MES"], "DEZEMBRO");
    EXPECT_EQ(v["ANOLETIVO"], "2025");
    in.medio = true;
    in.dtnascimento = QDate();
    v = CertificateValues(in);
    EXPECT_EQ(v["Tipo"].toStdString(), "CERTIFICADO DE CONCLUSÃO DO ENSINO MÉDIO");
    // With no birth date DIA, MES and ANO are each one blank, so the three joined give three
    // blanks.
    EXPECT_EQ(v["DIA"] + v["MES"] + v["ANO"], "   ");
}

class CertificateWindowTest : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        startWithEmpty({"cadcliente", "cadmatricula", "cadturmas", "cadperiodoletivo"});
        // The printed city line "OLINDA, 10 DE DEZEMBRO DE 2025." comes from this fixed time;
        // TearDown resets it so other tests see the real clock.
        Clock::setFixed(QDateTime(QDate(2025, 12, 10), QTime(10, 0)));
        // Two school headers, one per logo choice; RadioChoicesReloadTheHeader switches between
        // them.
        db().exec("update cadempresa set fantasia = 'ESCOLA DEMO', cidade = 'OLINDA', endereco = 'RUA DO SOL', "
                  "fantasia2 = 'ESCOLA DEMO II', cidade2 = 'RECIFE', endereco2 = 'RUA NOVA'");
        db().exec("update cadparametos set parecer = '123/2010', EmissaoParecer = '2010-03-05', "
                  "validadeparecer = '2026-12-31', diretor = 'DIRETORA', secretario = 'SECRETÁRIA', "
                  "mantenedor = 'MANTENEDORA', DiplomaModeloAlternativo = 'N'");
        db().exec("insert into cadperiodoletivo (codletivo, descricao) values (2024, 'ANO 2024'), (2025, 'ANO 2025')");
        // 9A in 2025 and 8A in 2024 make two classes before a period is chosen and one after
        // choosing 2025.
        nono = db().exec("insert into cadturmas (turma, codperiodoletivo, seriehistorico, grauhistorico) values "
                         "('9A', 2025, 9, 1)")
                   .lastInsertId()
                   .toInt();
        db().exec("insert into cadturmas (turma, codperiodoletivo) values ('8A', 2024)");
        ana = student("ANA LIMA", "2010-03-07");
        const int bia = student("BIA ROCHA", "");
        const int caio = student("CAIO DIAS", "2011-05-01");
        // Roll numbers BIA 1, ANA 2 and CAIO 3; CAIO is "Transferido", so the grid lists two
        // students, BIA at index 0 and ANA at index 1.
        enrol(bia, 1, "Cursando");
        enrol(ana, 2, "Cursando");
        enrol(caio, 3, "Transferido");
    }
    void TearDown() override { Clock::reset(); }
    int student(const QString& name, const QString& birth) {
        // nullif turns the empty birth date given for BIA into NULL.
        return db().exec("insert into cadcliente (cliente, dtnascimento, naturalidade, EstadoOrigem) values "
                         "(:n, nullif(:d, ''), 'OLINDA', 'PE')",
                         {{"n", name}, {"d", birth}})
            .lastInsertId()
            .toInt();
    }
    void enrol(int codcli, int roll, const QString& status) {
        db().exec("insert into cadmatricula (codcli, codturma, periodoletivo, status, numchamada) values "
                  "(:c, :t, 2025, :s, :n)",
                  {{"c", codcli}, {"t", nono}, {"s", status}, {"n", roll}});
    }
    static QLineEdit* edit(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    int nono = 0, ana = 0;
};

TEST_F(CertificateWindowTest, PeriodClassStudentsChainAndFront) {
    TfrmEmissaoDiploma w;
    w.show();
    EXPECT_EQ(w.classCount(), 2);
    EXPECT_EQ(w.studentCount(), 0);
    w.choosePeriod(2025);
    EXPECT_EQ(w.classCount(), 1);
    w.chooseClass(nono);
    ASSERT_EQ(w.studentCount(), 2);  // roll-call order, 'Cursando' only
    print::CapturePrintSink capture;
    w.setCurrentStudent(1);
    ASSERT_TRUE(w.printFront());
    const QString dump = capture.lastText();
    // The capture prints each field as "value {FIELD}", so each piece checks a value and its
    // placeholder together.
    for (const char* piece : {"ANA LIMA {ALUNO}", "07 {DIA}", "MARÇO {MES}", "2010 {ANO}", "2025 {ANOLETIVO}",
                              "CERTIFICADO DE CONCLUSÃO DO ENSINO FUNDAMENTAL", "OLINDA, 10 DE DEZEMBRO DE 2025.",
                              "Reconhecimento Parecer 123/2010 de 05/03/2010 – C.E.C. – Válido até 31/12/2026",
                              "O(A) diretor(a) do(a) ESCOLA DEMO, no uso de suas", "pelas leis do País.",
                              "DIRETORA", "SECRETÁRIA", "CONCLUDENTE"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(piece))) << piece << "\n" << dump.toStdString();
    // No birth date: single blanks.
    w.setCurrentStudent(0);
    // Index 0 is BIA, who has no birth date.
    ASSERT_TRUE(w.printFront());
    EXPECT_TRUE(capture.lastText().contains("{DIA}"));
    // No digit may come before " {DIA}", so no day was printed.
    EXPECT_FALSE(capture.lastText().contains(QRegularExpression("[0-9] \\{DIA\\}")));

    ui::ScriptedDialogs dialogs;
    // An impossible emission date stops the print: the capture count stays at the two earlier
    // prints, and one box is shown.
    edit(w, "edtDtEmissao")->setText("31/02/2025");
    EXPECT_FALSE(w.printFront());
    EXPECT_EQ(capture.count(), 2);
    EXPECT_EQ(dialogs.count(), 1);
}

TEST_F(CertificateWindowTest, RadioChoicesReloadTheHeader) {
    TfrmEmissaoDiploma w;
    w.show();
    EXPECT_EQ(edit(w, "edtEscola")->text(), "ESCOLA DEMO");
    // EmissaoParecer, stored as 2010-03-05, is shown as dd/MM/yyyy.
    EXPECT_EQ(edit(w, "edtEmissao")->text(), "05/03/2010");
    edit(w, "edtDiretor")->setText("OUTRO DIRETOR");
    // Choosing another level reloads the header, replacing the director typed by hand.
    w.findChild<QRadioButton*>("rbMedio")->click();
    EXPECT_EQ(edit(w, "edtDiretor")->text(), "DIRETORA");
    w.findChild<QRadioButton*>("rbLogo2")->click();
    EXPECT_EQ(edit(w, "edtEscola")->text(), "ESCOLA DEMO II");
    EXPECT_EQ(edit(w, "edtCidade")->text(), "RECIFE");
    w.findChild<QRadioButton*>("rbLogo1")->click();
    EXPECT_EQ(edit(w, "edtEscola")->text(), "ESCOLA DEMO");
    EXPECT_EQ(edit(w, "edtEndereco")->text(), "RUA DO SOL");
}

TEST_F(CertificateWindowTest, StudentEditSavedByX) {
    TfrmEmissaoDiploma w;
    w.show();
    w.choosePeriod(2025);
    w.chooseClass(nono);
    w.setCurrentStudent(1);
    ASSERT_TRUE(w.openStudentEdit());
    EXPECT_EQ(edit(w, "edtNascimento")->text(), "07/03/2010");
    edit(w, "edtAluno")->setText("ANA LIMA SOUZA");
    edit(w, "edtNaturalidade")->setText("RECIFE");
    ui::ScriptedDialogs dialogs;
    edit(w, "edtNascimento")->setText("32/01/2010");
    // An invalid birth date refuses the save with one box and leaves the stored name unchanged.
    EXPECT_FALSE(w.saveStudentEdit());
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_EQ(db().scalar("select cliente from cadcliente where codcli = :c", {{"c", ana}}).toString(), "ANA LIMA");
    edit(w, "edtNascimento")->setText("08/04/2010");
    // A valid save writes name, birth date and birthplace, and closes the panel.
    ASSERT_TRUE(w.saveStudentEdit());
    EXPECT_FALSE(w.studentEditOpen());
    const auto row = db().first("select cliente, dtnascimento, naturalidade from cadcliente where codcli = :c",
                                {{"c", ana}});
    EXPECT_EQ(row->value("cliente").toString(), "ANA LIMA SOUZA");
    EXPECT_EQ(row->value("dtnascimento").toDate(), QDate(2010, 4, 8));
    EXPECT_EQ(row->value("naturalidade").toString(), "RECIFE");
}

// The edit panel by keys while another workstation deletes the student: period and class chosen with
// the arrows, the grid's menu (Shift+F10) "Editar Aluno", the name typed, the student deleted
// elsewhere, then "X". The save is refused with the registries' message and the panel stays open
// with the values as typed.
TEST_F(CertificateWindowTest, SaveOfAStudentDeletedElsewhereIsRefusedAndKeepsTheTypedValues) {
    using test::PressKey;
    using test::PressMenuKey;
    using test::TypeKeys;
    test::ModalKeys modal;
    TfrmEmissaoDiploma w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Presses Tab at most 40 times until the target has the focus, so a control that cannot be
    // reached fails the test instead of looping for ever.
    const auto tabTo = [&](QWidget* target) {
        for (int i = 0; i < 40 && w.focusWidget() != target; ++i) PressKey(&w, Qt::Key_Tab);
        return w.focusWidget() == target;
    };
    ASSERT_TRUE(tabTo(w.findChild<QComboBox*>("dbAnoler")));
    PressKey(&w, Qt::Key_Down);
    PressKey(&w, Qt::Key_Down);  // ANO 2025
    ASSERT_TRUE(tabTo(w.findChild<QComboBox*>("rbTuram")));
    PressKey(&w, Qt::Key_Down);  // 9A
    auto* grid = w.findChild<QTableView*>("DBGrid1");
    ASSERT_TRUE(tabTo(grid));
    ASSERT_EQ(grid->model()->rowCount(), 2);
    PressKey(&w, Qt::Key_Down);  // ANA, second on the roll
    // The grid's menu runs its own loop: its keys are pressed once it is open.
    bool menuAnswered = false;
    QTimer menuKeys;
    menuKeys.setInterval(10);
    // Shift+F10 returns only when the menu closes, so its keys come from this timer, which stops
    // itself once a QMenu is the active popup so the keys are pressed a single time.
    QObject::connect(&menuKeys, &QTimer::timeout, [&] {
        if (!qobject_cast<QMenu*>(QApplication::activePopupWidget())) return;
        menuKeys.stop();
        PressMenuKey(Qt::Key_Down);
        PressMenuKey(Qt::Key_Down);  // "Editar Aluno"
        PressMenuKey(Qt::Key_Return);
        menuAnswered = true;
    });
    menuKeys.start();
    PressKey(&w, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(menuAnswered);
    ASSERT_TRUE(w.studentEditOpen());
    ASSERT_EQ(w.focusWidget(), edit(w, "edtAluno"));
    // Ctrl+A selects the current name so the typed text replaces it.
    PressKey(&w, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(&w, QStringLiteral("ANA LIMA SOUZA"));

    // The delete runs on another connection and is waited for; an empty result means it ran
    // through.
    ASSERT_EQ(test::AtAnotherWorkstation(shared().name(),
                                         [&](db::Database& db) {
                                             db.exec("delete from cadcliente where codcli = :c", {{"c", ana}});
                                         }),
              QString());

    ASSERT_TRUE(tabTo(w.findChild<QPushButton*>("Button1")));  // "X"
    modal.box(QStringLiteral("O registro foi excluído por outro usuário."));
    PressKey(&w, Qt::Key_Return);
    modal.expectDone();
    EXPECT_TRUE(w.studentEditOpen());
    EXPECT_EQ(edit(w, "edtAluno")->text(), QStringLiteral("ANA LIMA SOUZA"));
    // The birth date, not touched in the panel, keeps its loaded value.
    EXPECT_EQ(edit(w, "edtNascimento")->text(), QStringLiteral("07/03/2010"));
    // The row is really gone, so the refusal matches the database.
    EXPECT_EQ(count("cadcliente", "codcli = :c", {{"c", ana}}), 0);
}

TEST(CertificateLayouts, FourFrontsAndTheBack) {
    CertificateInput in;
    in.cliente = "ANA LIMA";
    in.escola = "ESCOLA DEMO";
    in.cidade = "OLINDA";
    in.emissao = QDate(2025, 3, 10);
    in.anoLetivo = 2025;
    // Four fronts: standard or alternative model, each for Fundamental or Médio, one landscape
    // page each.
    for (bool alternative : {false, true})
        for (bool medio : {false, true}) {
            in.medio = medio;
            const auto report = CertificateFront(CertificateValues(in), medio, alternative, QImage());
            ASSERT_EQ(report->pageCount(), 1);
            EXPECT_EQ(report->pageLayout(0).orientation(), QPageLayout::Landscape);
            const QString dump = report->dumpText();
            const QString line4 = (medio ? QString("Médio") : QString("Fundamental")) + "  no  ano  de _______,";
            EXPECT_TRUE(dump.contains(line4)) << dump.toStdString();
            // "pelas leis do País." appears only on the standard Fundamental front; the
            // alternative fronts use the "O diretor do ..." wording instead.
            EXPECT_EQ(dump.contains("pelas leis do País."), !medio && !alternative);
            EXPECT_EQ(dump.contains("O diretor do ESCOLA DEMO, no uso"), alternative);
            EXPECT_TRUE(dump.contains("OLINDA, 10 DE MARÇO DE 2025."));
            EXPECT_TRUE(dump.contains("certificado a ______"));
            EXPECT_TRUE(dump.contains("[figura")) << "border or bands";
        }
    // The back takes the registration number, sheet, book and date, in that order.
    const QString back = CertificateBack("32", "12", "01", "10/12/2025")->dumpText();
    for (const char* piece : {"ESPAÇO RESERVADO PARA REGISTRO", "SOB O Nº 32 FOLHA Nº 12", "LIVRO Nº 01 DATA 10/12/2025.",
                              "SECRETÁRIO(A) REG. Nº", "OBSERVAÇÃO:", "VISTO DO ÓRGÃO COMPETENTE:", "Curso: ___"})
        EXPECT_TRUE(back.contains(QString::fromUtf8(piece))) << piece << "\n" << back.toStdString();
}

}  // namespace

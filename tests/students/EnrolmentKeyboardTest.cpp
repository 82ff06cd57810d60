// The enrolment window as the office types it: key events through the real focus chain, boxes
// answered with keys, from the idle window to the stored enrolment.
#include "StudentsFixture.h"

#include "students/enrolment/TfrmMatricula.h"
#include "support/ModalKeys.h"
#include "support/Workstation.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"
#include "ui/Picker.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaly;
using namespace tessaly::students;
using tessaly::test::ModalKeys;
using tessaly::test::PressKey;
using tessaly::test::TypeKeys;
using Button = ui::RegistryWindow::Button;

namespace {

class EnrolmentKeyboardTest : public test::StudentsFixture {
protected:
    void SetUp() override {
        StudentsFixture::SetUp();
        turma = setUpEnrolmentYear();
    }
    void TearDown() override {
        window.reset();
        StudentsFixture::TearDown();
    }
    TfrmMatricula& open() {
        window = std::make_unique<TfrmMatricula>();
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }
    // Tab (or Shift+Tab) until `target` has the focus; fails after a round of the window.
    void tabTo(QWidget* target, bool backwards = false) {
        for (int presses = 0; window->focusWidget() != target; ++presses) {
            ASSERT_LT(presses, 80) << "Tab never reached " << target->objectName().toStdString();
            PressKey(window.get(), Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }
    // The first enrolment of the list chosen by Tab and Enter, then "Editar" the same way.
    void editFirstOfTheList() {
        ASSERT_NO_FATAL_FAILURE(tabTo(window->listView()));
        PressKey(window.get(), Qt::Key_Return);
        ASSERT_TRUE(window->hasRow());
        ASSERT_NO_FATAL_FAILURE(tabTo(window->button(Button::Edit)));
        PressKey(window.get(), Qt::Key_Return);
        ASSERT_TRUE(window->isEditing());
    }

    // A click on the student box (on its tab of the student's pages first), Ctrl+A and the text typed.
    void retypeStudentBox(const QString& column, const QString& text) {
        QLineEdit* box = window->studentEdit(column);
        QTabWidget* tabs = window->PageControl3();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(box))
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(window->focusWidget(), box) << column.toStdString();
        PressKey(window.get(), Qt::Key_A, Qt::ControlModifier);
        TypeKeys(window.get(), text);
    }
    // Columns the window shows in another form than stored, as the columns of a new student: e-mails
    // with capitals (the boxes show lower case), CPF, CEP and phones without their punctuation or in an
    // older form the masks cannot hold, NULL in a masked box.
    static db::Row storedValues() {
        return {{"email", "Ana.Souza@Escola.com.br"},
                {"emailPae", "Pai.Lima@Exemplo.Com.BR"},
                {"emailMae", "Mae@Example.ORG"},
                {"emailResponsavel", "Resp@Escola.COM.br"},
                {"cpf", "52998224725"},
                {"cep", "50000000"},
                {"tel1", "(81)3333-4444"},
                {"tel2", "8133334444"},
                {"resp_cpf", "529.982.247-25"},
                {"telmae", QVariant(QMetaType(QMetaType::QString))}};
    }
    // Each of those columns of the student as `expected` has it, byte for byte (NULL apart from empty).
    void expectStored(qint64 codcli, const db::Row& expected) {
        const auto row = db().first("select * from cadcliente where codcli = :c", {{"c", codcli}});
        ASSERT_TRUE(row);
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
            EXPECT_EQ(row->value(it.key()).toString().toStdString(), it.value().toString().toStdString())
                << it.key().toStdString();
            EXPECT_EQ(row->value(it.key()).isNull(), it.value().isNull()) << it.key().toStdString();
        }
    }

    int turma = 0;
    std::unique_ptr<TfrmMatricula> window;
};

}  // namespace

// The window gives Esc only: F1, F2, F5, F6 and F8 on the idle window (and with an enrolment
// shown) neither insert, edit, save nor delete anything.
TEST_F(EnrolmentKeyboardTest, RecordKeysDoNothing) {
    const qint64 ana = addStudent({{"cliente", "ANA"}});
    const int enrolment = addEnrolment(ana, turma, 2025);
    ModalKeys modal;
    TfrmMatricula& w = open();
    const auto untouched = [&](const char* when) {
        for (int key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F5, Qt::Key_F6, Qt::Key_F8}) {
            PressKey(&w, key);
            EXPECT_EQ(w.state(), ui::RegistryWindow::State::Browsing) << when << " key " << key;
        }
        EXPECT_EQ(count("cadmatricula"), 1) << when;
        EXPECT_EQ(count("cadmatricula", "codmatricula = :m", {{"m", enrolment}}), 1) << when;
    };
    untouched("idle");
    ASSERT_TRUE(w.loadRow(enrolment));
    ASSERT_TRUE(w.button(Button::Edit)->isEnabled());
    untouched("row shown");
    EXPECT_TRUE(w.isVisible());
    // The tabs as the office knows them, the enrolment first.
    EXPECT_EQ(w.tabs()->tabText(0), QStringLiteral("Detalhes da Matrícula"));
    EXPECT_EQ(w.tabs()->tabText(1), QStringLiteral("Lista de Alunos Matriculados"));
    EXPECT_EQ(w.tabs()->widget(0), w.detailPage());
    // Esc is the window's key: it leaves.
    PressKey(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(modal.seen().isEmpty()) << modal.seen().join(" | ").toStdString();
}

// Tab to "Novo", Enter; the student's code and Enter; Ctrl+Tab to the enrolment page, the class's
// code and Enter (course, shift and fee follow the class), the enrolment fee; Tab to "Salvar",
// Enter, Enter on the boxes: the enrolment, its roll-call number and its fee title are stored.
TEST_F(EnrolmentKeyboardTest, EnrolmentIsMadeWithKeys) {
    const qint64 ana = addStudent({{"cliente", "ANA"}, {"bolsista", "N"}});
    ModalKeys modal;  // a box no step expects fails the test instead of hanging it
    TfrmMatricula& w = open();
    tabTo(w.button(Button::New), true);
    PressKey(&w, Qt::Key_Return);
    ASSERT_EQ(w.state(), ui::RegistryWindow::State::Inserting);
    ASSERT_EQ(w.focusWidget(), w.edtCodAluno()->edit());
    TypeKeys(&w, QString::number(ana));
    PressKey(&w, Qt::Key_Return);
    EXPECT_EQ(w.edtCodAluno()->description()->text(), QStringLiteral("ANA"));

    PressKey(&w, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(w.PageControl2()->currentIndex(), 1);
    tabTo(w.edtCodTurma()->edit());
    TypeKeys(&w, QString::number(turma));
    PressKey(&w, Qt::Key_Return);
    EXPECT_EQ(w.edtTurno()->text(), QStringLiteral("Vespertino"));
    EXPECT_EQ(w.edtVlMensalidade()->text(), QStringLiteral("850,00"));
    tabTo(w.edtVlMatricula());
    PressKey(&w, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(&w, QStringLiteral("250,00"));
    PressKey(&w, Qt::Key_Return);

    tabTo(w.button(Button::Save));
    modal.box("Deseja gerar o contas a receber da matrícula agora?");
    modal.box("Contas a receber lançado com sucesso. Lembre-se usar a rotina do caixa e receber esse valor do cliente.");
    PressKey(&w, Qt::Key_Return);
    modal.expectDone();
    EXPECT_FALSE(w.isEditing()) << modal.seen().join(" | ").toStdString();
    const auto row = db().first("select * from cadmatricula where codcli = :c", {{"c", ana}});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("codturma").toInt(), turma);
    EXPECT_EQ(row->value("codcurso").toInt(), 501);
    EXPECT_EQ(row->value("vlmensalidade").toString(), "850.00");
    EXPECT_EQ(row->value("vlmatricula").toString(), "250.00");
    EXPECT_EQ(row->value("numchamada").toInt(), 1);
    EXPECT_EQ(row->value("contasrecebergerado").toString(), "S");
    EXPECT_EQ(count("contasreceber", "codcli = :c and vlliq = 250 and parcela = '0'", {{"c", ana}}), 1);
}

// Space on "Novo", Shift+Tab out of the empty student box, Enter on "Sim": the student list opens
// with every student by name and narrows to the names that start with what is typed; Down into the
// list, Enter chooses. No box but the question is shown.
TEST_F(EnrolmentKeyboardTest, TheStudentListOffersEveryStudentByName) {
    addStudent({{"cliente", "BRUNO LIMA"}});
    addStudent({{"cliente", "ANDRÉ COSTA"}});
    const qint64 ana = addStudent({{"cliente", "ANA SOUZA"}});
    addStudent({{"cliente", "MARIANA REIS"}});
    ModalKeys modal;
    TfrmMatricula& w = open();
    tabTo(w.button(Button::New), true);
    PressKey(&w, Qt::Key_Space);
    ASSERT_EQ(w.state(), ui::RegistryWindow::State::Inserting);
    ASSERT_EQ(w.focusWidget(), w.edtCodAluno()->edit());

    modal.box("Não foi encontrado esse aluno em nossos registros. Deja procurar em uma lista?");
    modal.window<ui::Picker>([](ui::Picker* picker) {
        auto names = [picker] {
            QStringList shown;
            for (int r = 0; r < picker->model()->rowCount(); ++r)
                shown << picker->model()->value(r, "cliente").toString();
            return shown;
        };
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("Procura de Aluno"));
        EXPECT_EQ(names(), (QStringList{"ANA SOUZA", "ANDRÉ COSTA", "BRUNO LIMA", "MARIANA REIS"}));
        ASSERT_EQ(picker->focusWidget(), picker->searchEdit());
        TypeKeys(picker, QStringLiteral("an"));
        EXPECT_EQ(picker->searchEdit()->text(), QStringLiteral("AN"));
        EXPECT_EQ(names(), (QStringList{"ANA SOUZA", "ANDRÉ COSTA"}));
        PressKey(picker, Qt::Key_Down);
        ASSERT_EQ(picker->focusWidget(), picker->view());
        PressKey(picker, Qt::Key_Return);
    });
    PressKey(&w, Qt::Key_Tab, Qt::ShiftModifier);
    modal.expectDone();
    EXPECT_EQ(modal.seen().size(), 1) << modal.seen().join(" | ").toStdString();
    EXPECT_EQ(w.edtCodAluno()->code(), QString::number(ana));
    EXPECT_EQ(w.edtCodAluno()->description()->text(), QStringLiteral("ANA SOUZA"));
}

// A scholarship student chosen in the student list: "Esse aluno é Bolsista..." shows over the list, which
// closes once it is read. OK on it leaves the enrolment the active window, with the keyboard on its box,
// as no window system may give it back (the list it would give it to has gone).
TEST_F(EnrolmentKeyboardTest, AfterTheScholarshipMessageOverTheClosingListTheEnrolmentHasTheKeyboard) {
    const qint64 bia = addStudent({{"cliente", "BEATRIZ LIMA"}, {"bolsista", "S"}});
    ModalKeys modal;
    TfrmMatricula& w = open();
    tabTo(w.button(Button::New), true);
    PressKey(&w, Qt::Key_Space);
    ASSERT_EQ(w.focusWidget(), w.edtCodAluno()->edit());
    modal.box("Não foi encontrado esse aluno em nossos registros. Deja procurar em uma lista?");
    modal.window<ui::Picker>([](ui::Picker* picker) {
        TypeKeys(picker, QStringLiteral("bea"));
        PressKey(picker, Qt::Key_Down);
        PressKey(picker, Qt::Key_Return);
    });
    modal.box("Esse aluno é Bolsista, portanto não será cobrado valor nenhum de mensalidade ou matrícula");
    PressKey(&w, Qt::Key_Tab, Qt::ShiftModifier);
    modal.expectDone();
    ASSERT_EQ(w.edtCodAluno()->code(), QString::number(bia));
    (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }, 1000);
    EXPECT_EQ(QApplication::activeWindow(), &w) << "no window has the keyboard";
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), &w);
}

// The student panel while another workstation deletes the student: the enrolment is opened from the
// list, "EDITAR DADOS DO ALUNO", a new name and a photo chosen in the file box, then the student is
// deleted elsewhere and "SALVAR DADOS DO ALUNO" refuses with the registries' message. Nothing is
// written, no photo row for the missing student either, and the panel keeps the name and the photo,
// still editing.
TEST_F(EnrolmentKeyboardTest, StudentPanelSaveOfAStudentDeletedElsewhereIsRefused) {
    const qint64 ana = addStudent({{"cliente", "ANA"}, {"bolsista", "N"}});
    addEnrolment(ana, turma, 2025);
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("ana.jpg"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpegOf(Qt::blue));
    }
    ModalKeys modal;
    TfrmMatricula& w = open();
    ASSERT_NO_FATAL_FAILURE(editFirstOfTheList());
    ASSERT_NO_FATAL_FAILURE(tabTo(w.btnEditarAluno()));
    PressKey(&w, Qt::Key_Return);
    ASSERT_TRUE(w.btnSalvarAluno()->isEnabled());
    // Backwards: leaving the student's code box forward would end the panel's editing.
    ASSERT_NO_FATAL_FAILURE(tabTo(w.btnFotoAluno(), true));
    modal.window<QFileDialog>([&](QFileDialog* box) {
        TypeKeys(box, picture);
        PressKey(box, Qt::Key_Return);
    });
    PressKey(&w, Qt::Key_Return);
    modal.expectDone();
    ASSERT_FALSE(w.ImageAluno()->pixmap().isNull());
    ASSERT_NO_FATAL_FAILURE(tabTo(w.studentEdit("cliente"), true));
    PressKey(&w, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(&w, QStringLiteral("ANA MARIA"));

    ASSERT_EQ(test::AtAnotherWorkstation(shared().name(),
                                         [&](db::Database& db) {
                                             db.exec("delete from cadcliente where codcli = :c", {{"c", ana}});
                                         }),
              QString());

    ASSERT_NO_FATAL_FAILURE(tabTo(w.btnSalvarAluno()));
    modal.box(QStringLiteral("O registro foi excluído por outro usuário."));
    PressKey(&w, Qt::Key_Return);
    modal.expectDone();
    EXPECT_EQ(count("cadcliente", "codcli = :c", {{"c", ana}}), 0);
    EXPECT_EQ(count("cadfotoarquivo", "codcli = :c", {{"c", ana}}), 0);
    EXPECT_EQ(w.studentEdit("cliente")->text(), QStringLiteral("ANA MARIA"));
    EXPECT_FALSE(w.ImageAluno()->pixmap().isNull());
    EXPECT_TRUE(w.btnSalvarAluno()->isEnabled());
    EXPECT_TRUE(w.isEditing());
}

// A student whose e-mails were stored with capitals and whose CPF, CEP and phones are stored in forms
// the masks cannot hold: the enrolment opened from the list, "Editar", "EDITAR DADOS DO ALUNO" (the
// boxes show the e-mails in lower case, the phones as stored), "SALVAR DADOS DO ALUNO" with nothing
// typed keeps every stored value as it was; then the mother's e-mail typed with capitals is stored in
// lower case and a phone typed over an older one in the mask's form, the others still as they were; a
// CEP typed only in part is refused and nothing is written.
TEST_F(EnrolmentKeyboardTest, StudentPanelSaveKeepsTheStoredValuesAndStoresTypedOnesInTheBoxsForm) {
    db::Row columns = storedValues();
    columns.insert("cliente", "ANA");
    columns.insert("bolsista", "N");
    const qint64 ana = addStudent(columns);
    addEnrolment(ana, turma, 2025);
    ModalKeys modal;
    TfrmMatricula& w = open();
    ASSERT_NO_FATAL_FAILURE(editFirstOfTheList());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "nothing typed" : "the mother's e-mail and a phone typed");
        QTest::mouseClick(w.btnEditarAluno(), Qt::LeftButton);
        ASSERT_TRUE(w.btnSalvarAluno()->isEnabled());
        for (auto it = columns.constBegin(); it != columns.constEnd(); ++it)
            if (it.key().startsWith("email"))
                EXPECT_EQ(w.studentEdit(it.key())->text(), it.value().toString().toLower()) << it.key().toStdString();
        EXPECT_EQ(w.studentEdit("tel1")->text(), QStringLiteral("(81)3333-4444"));
        EXPECT_EQ(w.studentEdit("cpf")->text(), QStringLiteral("52998224725"));
        if (round == 1) {
            ASSERT_NO_FATAL_FAILURE(retypeStudentBox("emailMae", "Nova.Mae@Exemplo.COM"));
            ASSERT_NO_FATAL_FAILURE(retypeStudentBox("tel1", "81999994444"));
        }
        QTest::mouseClick(w.btnSalvarAluno(), Qt::LeftButton);
        ASSERT_FALSE(w.btnSalvarAluno()->isEnabled()) << modal.seen().join(" | ").toStdString();
        db::Row expected = storedValues();
        if (round == 1) {
            expected.insert("emailMae", "nova.mae@exemplo.com");
            expected.insert("tel1", "(81)99999-4444");
        }
        expectStored(ana, expected);
    }
    EXPECT_TRUE(modal.seen().isEmpty()) << modal.seen().join(" | ").toStdString();

    // Half a CEP typed over the stored one: refused, nothing written, the box keeps what was typed.
    QTest::mouseClick(w.btnEditarAluno(), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(retypeStudentBox("cep", "5000"));
    modal.box(QStringLiteral("O campo \"CEP\" do aluno está incompleto ou inválido. Complete-o ou apague-o antes de "
                             "salvar."));
    QTest::mouseClick(w.btnSalvarAluno(), Qt::LeftButton);
    modal.expectDone();
    EXPECT_TRUE(w.btnSalvarAluno()->isEnabled());
    EXPECT_EQ(db().scalar("select cep from cadcliente where codcli = :c", {{"c", ana}}).toString(), "50000000");
}

// A student with such values enrolled anew: Novo, the student's code, the class, "Salvar". Untouched,
// each stored value stays as it was (a phone the mask cannot hold does not block the save); the guardian's e-mail typed in the student's data before
// "Salvar" is stored in lower case.
TEST_F(EnrolmentKeyboardTest, NewEnrolmentSaveKeepsTheStoredValuesAndStoresATypedEmailInLowerCase) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "the guardian's e-mail typed" : "nothing typed");
        db::Row columns = storedValues();
        columns.insert("bolsista", "N");
        const qint64 student = addStudent(columns);
        ModalKeys modal;
        TfrmMatricula& w = open();
        ASSERT_NO_FATAL_FAILURE(tabTo(w.button(Button::New), true));
        PressKey(&w, Qt::Key_Return);
        ASSERT_EQ(w.focusWidget(), w.edtCodAluno()->edit());
        TypeKeys(&w, QString::number(student));
        PressKey(&w, Qt::Key_Return);
        ASSERT_EQ(w.studentEdit("emailMae")->text(), QStringLiteral("mae@example.org"));
        if (typed) {
            QTest::mouseClick(w.btnEditarAluno(), Qt::LeftButton);
            ASSERT_TRUE(w.btnSalvarAluno()->isEnabled());
            ASSERT_NO_FATAL_FAILURE(retypeStudentBox("emailResponsavel", "Novo.Resp@Escola.COM"));
            QTabBar* pages = w.PageControl2()->tabBar();
            QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());
        } else {
            PressKey(&w, Qt::Key_Tab, Qt::ControlModifier);
        }
        ASSERT_EQ(w.PageControl2()->currentIndex(), 1);
        ASSERT_NO_FATAL_FAILURE(tabTo(w.edtCodTurma()->edit()));
        TypeKeys(&w, QString::number(turma));
        PressKey(&w, Qt::Key_Return);
        ASSERT_NO_FATAL_FAILURE(tabTo(w.button(Button::Save)));
        PressKey(&w, Qt::Key_Return);  // no enrolment fee: no question about its title
        ASSERT_FALSE(w.isEditing()) << modal.seen().join(" | ").toStdString();
        EXPECT_TRUE(modal.seen().isEmpty()) << modal.seen().join(" | ").toStdString();
        EXPECT_EQ(count("cadmatricula", "codcli = :c", {{"c", student}}), 1);
        db::Row expected = storedValues();
        if (typed) expected.insert("emailResponsavel", "novo.resp@escola.com");
        expectStored(student, expected);
        window.reset();
    }
}

// Tab goes down the enrolment's page as it is drawn: the class, its course and shift, then the school
// year below them.
TEST_F(EnrolmentKeyboardTest, TabGoesDownTheEnrolmentPageAsItIsDrawn) {
    const qint64 ana = addStudent({{"cliente", "ANA"}, {"bolsista", "N"}});
    ModalKeys modal;  // no box opens
    TfrmMatricula& w = open();
    tabTo(w.button(Button::New), true);
    PressKey(&w, Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), w.edtCodAluno()->edit());
    TypeKeys(&w, QString::number(ana));
    PressKey(&w, Qt::Key_Return);
    PressKey(&w, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(w.PageControl2()->currentIndex(), 1);
    ASSERT_NO_FATAL_FAILURE(tabTo(w.edtCodTurma()->edit()));
    TypeKeys(&w, QString::number(turma));
    QStringList stops;
    for (int i = 0; i < 4; ++i) {
        PressKey(&w, Qt::Key_Tab);
        stops << w.focusWidget()->objectName();
    }
    EXPECT_EQ(stops.join(" > ").toStdString(), "edtCodCurso > edtCurso > edtTurno > edtPeriodo");
    modal.expectDone();
}

// The enrolment chosen and "Editar", then another workstation changes a fee or the number of
// instalments; here one box is typed (Ctrl+Tab to the enrolment's page, Tab to the box) and "Salvar"
// pressed. The total stored is the monthly fee times the instalments of the row as stored: the other
// workstation's value with what was typed here, never the fee the window showed.
TEST_F(EnrolmentKeyboardTest, TheTotalComesFromTheRowAsStoredAfterAnotherWorkstationsSave) {
    const struct {
        const char* what;
        const char* elsewhere;  // what the other workstation sets
        const char* box;        // the box typed here
        const char* typed;
        const char* fee;
        int count;
        const char* total;
    } cases[] = {
        {"the fee changed elsewhere, the discount typed here", "vlmensalidade = 900", "edtVlDescontado", "800,00",
         "900.00", 12, "10800.00"},
        {"the fee changed elsewhere, the instalments typed here", "vlmensalidade = 900", "edtNumMensalidade", "10",
         "900.00", 10, "9000.00"},
        {"the instalments changed elsewhere, the fee typed here", "numparcelasmensalidade = 10", "edtVlMensalidade",
         "950,00", "950.00", 10, "9500.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("delete from cadmatricula");
        const qint64 ana = addStudent({{"cliente", "ANA"}, {"bolsista", "N"}});
        const int m = addEnrolment(ana, turma, 2025);
        db().exec("update cadmatricula set vlmensalidade = 850, numparcelasmensalidade = 12, vltotal = 10200, "
                  "vlmatricula = 0 where codmatricula = :m",
                  {{"m", m}});
        ModalKeys modal;  // no box opens
        TfrmMatricula& w = open();
        ASSERT_NO_FATAL_FAILURE(editFirstOfTheList());
        ASSERT_EQ(w.edtVlTotal()->text(), QStringLiteral("10.200,00"));
        ASSERT_EQ(test::AtAnotherWorkstation(shared().name(),
                                             [&](db::Database& db) {
                                                 db.exec(QStringLiteral("update cadmatricula set %1 where codmatricula = :m")
                                                             .arg(QLatin1String(c.elsewhere)),
                                                         {{"m", m}});
                                             }),
                  QString());
        PressKey(&w, Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(w.PageControl2()->currentIndex(), 1);
        auto* box = w.findChild<QLineEdit*>(QString::fromLatin1(c.box));
        ASSERT_NO_FATAL_FAILURE(tabTo(box));
        PressKey(&w, Qt::Key_A, Qt::ControlModifier);
        TypeKeys(&w, QString::fromLatin1(c.typed));
        ASSERT_NO_FATAL_FAILURE(tabTo(w.button(Button::Save)));
        PressKey(&w, Qt::Key_Return);
        modal.expectDone();
        ASSERT_FALSE(w.isEditing()) << modal.seen().join(" | ").toStdString();
        const auto row = db().first("select * from cadmatricula where codmatricula = :m", {{"m", m}});
        ASSERT_TRUE(row);
        EXPECT_EQ(row->value("vlmensalidade").toString().toStdString(), c.fee);
        EXPECT_EQ(row->value("numparcelasmensalidade").toInt(), c.count);
        EXPECT_EQ(row->value("vltotal").toString().toStdString(), c.total);
        window.reset();
    }
}

// An enrolment stored with negative fees (an older installation's, or typed elsewhere): "Salvar" with
// only the discount typed saves it, the fees as they were; a negative fee typed here is still refused.
TEST_F(EnrolmentKeyboardTest, StoredNegativeFeesDoNotHoldTheSaveBack) {
    const qint64 ana = addStudent({{"cliente", "ANA"}, {"bolsista", "N"}});
    const int m = addEnrolment(ana, turma, 2025);
    db().exec("update cadmatricula set vlmensalidade = -50, numparcelasmensalidade = 12, vltotal = -600, "
              "vlmatricula = -10 where codmatricula = :m",
              {{"m", m}});
    ModalKeys modal;  // no box opens
    TfrmMatricula& w = open();
    ASSERT_NO_FATAL_FAILURE(editFirstOfTheList());
    PressKey(&w, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(tabTo(w.edtVlDescontado()));
    TypeKeys(&w, QStringLiteral("40,00"));
    ASSERT_NO_FATAL_FAILURE(tabTo(w.button(Button::Save)));
    PressKey(&w, Qt::Key_Return);
    modal.expectDone();
    EXPECT_TRUE(modal.seen().isEmpty()) << modal.seen().join(" | ").toStdString();
    ASSERT_FALSE(w.isEditing());
    auto row = db().first("select * from cadmatricula where codmatricula = :m", {{"m", m}});
    EXPECT_EQ(row->value("vlmensalidade").toString(), QStringLiteral("-50.00"));
    EXPECT_EQ(row->value("vlmatricula").toString(), QStringLiteral("-10.00"));
    EXPECT_EQ(row->value("VlDescontado").toString(), QStringLiteral("40.00"));

    // Typed, a negative enrolment fee is refused and nothing is written.
    QTabBar* tabs = w.tabs()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(w.tabs()->indexOf(w.listPage())).center());
    ASSERT_NO_FATAL_FAILURE(editFirstOfTheList());
    PressKey(&w, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(tabTo(w.edtVlMatricula()));
    PressKey(&w, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(&w, QStringLiteral("-20,00"));
    modal.box(QStringLiteral("Por favor, digite um valor válido para a matrícula."));
    QTest::mouseClick(w.button(Button::Save), Qt::LeftButton);
    modal.expectDone();
    EXPECT_TRUE(w.isEditing());
    row = db().first("select * from cadmatricula where codmatricula = :m", {{"m", m}});
    EXPECT_EQ(row->value("vlmatricula").toString(), QStringLiteral("-10.00"));
}

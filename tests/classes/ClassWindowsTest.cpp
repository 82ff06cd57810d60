/*
 * Drives the students windows through Qt Test against the fixture's database, checking what the
 * user sees, which dialogs appear and which rows are written. ClassWindows adds a session user
 * (code 5, login MARIA) that new and copied classes are stamped with, plus helpers that press keys
 * on the focused control, read a model column, find a row, or click a radio button by caption. A
 * statement counter reads the server's session status to check how many queries each list costs.
 * ScriptedDialogs records each message box and answers questions as set by answerYes or answerNo
 * before the action that asks. Modal pickers opened by an action are driven from a zero-delay
 * timer, which fires once the picker's event loop runs.
 */
#include "ClassesFixture.h"
#include "students/SchoolYears.h"
#include "support/Typing.h"

#include "students/Classes.h"
#include "students/TfrmCadDisciplinas.h"
#include "students/TfrmCadTurma.h"
#include "students/TfrmCadastroCursos.h"
#include "students/TfrmCadastroPeriodoLetivo.h"
#include "students/TfrmLancDisciplinaAux.h"
#include "students/TfrmListaDisciplina.h"
#include "students/TfrmListaDisciplinasDisponiveis.h"
#include "students/TfrmListaTurmas.h"
#include "students/TfrmProcTumasDisciplinas.h"
#include "students/TfrmProcuraPeriodo.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Session.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tessaly;
using namespace tessaly::students;
using test::ClassesFixture;
using ui::ScriptedDialogs;

namespace tessaly::test {

class ClassWindows : public ClassesFixture {
protected:
    // The session is reset first so no user from an earlier test leaks in. Code 5 and MARIA are
    // what the class tests later expect in codusuario and usuario.
    void SetUp() override {
        ClassesFixture::SetUp();
        ui::Session::reset();
        ui::Session::write().CurrentUserCode = "5";
        ui::Session::write().CurrentLogin = "MARIA";
    }
    void TearDown() override {
        // Reset before the fixture tears down, so no user set by this test remains for the next
        // one.
        ui::Session::reset();
        ClassesFixture::TearDown();
    }

    // Statements the server ran for `fn` (a prepared statement counts once, under its kind).
    int statementsDuring(const std::function<void()>& fn) {
        // Sums this connection's counters for select, insert, update and delete statements.
        auto read = [&] {
            return db()
                .scalar(
                    "select sum(VARIABLE_VALUE) from information_schema.SESSION_STATUS "
                    "where VARIABLE_NAME in ('COM_SELECT', 'COM_INSERT', 'COM_UPDATE', 'COM_DELETE')")
                .toInt();
        };
        const int before = read();
        fn();
        // The second read is itself a select and is counted, so one is taken off. An empty fn then
        // gives 0, as the last test checks.
        return read() - before - 1;
    }

    static void activate(QWidget* w) {
        w->show();
        QApplication::setActiveWindow(w);
        // A fatal assertion here ends only this helper; the calling test carries on after a failed
        // wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // A key as the user presses it: to the control that has the focus.
    static void press(QWidget* w, Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        // Falls back to the window itself when the focus is nowhere or in another window, so the
        // key is still delivered to w.
        QTest::keyClick(focus && focus->window() == w ? focus : w, key);
    }

    static QStringList column(ui::QueryModel* model, const QString& name) {
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r) out << model->value(r, name).toString();
        return out;
    }

    static int rowOf(ui::QueryModel* model, const QString& name, const QVariant& value) {
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->value(r, name).toString() == value.toString()) return r;
        return -1;
    }

    static void checkRadio(QWidget* window, const QString& group, const QString& caption) {
        // The group is found by object name and the button by its visible caption.
        auto* box = window->findChild<QGroupBox*>(group);
        ASSERT_TRUE(box) << group.toStdString();
        for (QRadioButton* b : box->findChildren<QRadioButton*>())
            if (b->text() == caption) {
                b->click();
                return;
            }
        // Reached only when no radio button in the group has that caption.
        FAIL() << caption.toStdString();
    }
};

}  // namespace tessaly::test
using tessaly::test::ClassWindows;

// ---------------------------------------------------------------- school years and courses

TEST_F(ClassWindows, SchoolYearWindowProposesTheYearAndRefusesADuplicate) {
    // Fixed in August so the year proposed by the window is 2025.
    fixToday(QDate(2025, 8, 14));
    ScriptedDialogs dialogs;
    TfrmCadastroPeriodoLetivo w;
    activate(&w);
    EXPECT_EQ(w.tabs()->currentWidget(), w.detailPage());
    EXPECT_FALSE(w.detailPage()->isEnabled());
    EXPECT_FALSE(w.button(ui::RegistryWindow::Button::Edit)->isEnabled());

    // F1 is sent as a real key press to the focused control, not as a call to the window.
    press(&w, Qt::Key_F1);
    EXPECT_EQ(w.state(), ui::RegistryWindow::State::Inserting);
    EXPECT_TRUE(w.detailPage()->isEnabled());
    EXPECT_EQ(w.binder().value("codletivo").toInt(), 2025);
    EXPECT_EQ(w.binder().value("inicio").toDate(), QDate(2025, 1, 1));
    EXPECT_EQ(w.binder().value("fim").toDate(), QDate(2025, 12, 31));
    EXPECT_EQ(QApplication::focusWidget(), w.binder().widget("descricao"));
    // Typed in lower case; the saved description checked below is upper-cased.
    QTest::keyClicks(w.binder().widget("descricao"), "ano de 2025");
    EXPECT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(db().scalar("select descricao from cadperiodoletivo where codletivo = 2025").toString(), "ANO DE 2025");
    EXPECT_EQ(w.listModel()->rowCount(), 1);
    // "Salvar" leaves "Novo" and "Sair" enabled, the others disabled.
    EXPECT_TRUE(w.button(ui::RegistryWindow::Button::New)->isEnabled());
    EXPECT_FALSE(w.button(ui::RegistryWindow::Button::Edit)->isEnabled());
    EXPECT_FALSE(w.button(ui::RegistryWindow::Button::Save)->isEnabled());

    // The same year again: the key refuses it in Portuguese (the server's number after it for
    // support) and the row stays in edit.
    w.btnNovoClick();
    // Novo proposes 2025 again, which now exists, so the save fails with the server's refusal.
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Já existe um registro com este código (erro 1062)."));
    EXPECT_EQ(w.state(), ui::RegistryWindow::State::Inserting);
    EXPECT_EQ(count("cadperiodoletivo"), 1);
    // Half a date is refused by the dates' mask, naming the box.
    auto* inicio = qobject_cast<QLineEdit*>(w.binder().widget("inicio"));
    inicio->clear();
    inicio->setFocus();
    QTest::keyClicks(inicio, "0102");
    // The code is moved to 2026 so the only problem left is the half-typed date, four digits of
    // it.
    w.binder().setValue("codletivo", 2026);
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Preenchimento incompleto no campo \"Inicio\"."));
    w.btnCancelarClick();
    EXPECT_FALSE(w.button(ui::RegistryWindow::Button::Delete)->isVisible());
}

// A year another workstation saved meanwhile, saved again by keys: the server's refusal reads in
// Portuguese with its number, none of its English words, and what was typed stays in edit.
TEST_F(ClassWindows, SchoolYearSavedByKeysOverAnotherWorkstationsIsRefusedInPortuguese) {
    fixToday(QDate(2025, 8, 14));
    ScriptedDialogs dialogs;
    TfrmCadastroPeriodoLetivo w;
    activate(&w);
    press(&w, Qt::Key_F1);
    ASSERT_EQ(w.state(), ui::RegistryWindow::State::Inserting);
    ASSERT_EQ(w.binder().value("codletivo").toInt(), 2025);
    ASSERT_EQ(QApplication::focusWidget(), w.binder().widget("descricao"));
    QTest::keyClicks(QApplication::focusWidget(), "ano letivo");
    // Written directly, as another workstation would, between the proposal of 2025 and the F5 that
    // saves it.
    db().exec("insert into cadperiodoletivo (codletivo, descricao) values (2025, 'OUTRA ESTACAO')");
    press(&w, Qt::Key_F5);
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Já existe um registro com este código (erro 1062)."));
    EXPECT_FALSE(dialogs.last().text.contains("Duplicate"));
    EXPECT_EQ(w.state(), ui::RegistryWindow::State::Inserting);
    // The typed text is kept in the form, already upper-cased, so nothing the user entered is
    // lost.
    EXPECT_EQ(w.binder().value("descricao").toString(), "ANO LETIVO");
    // The other workstation's row is not overwritten.
    EXPECT_EQ(db().scalar("select descricao from cadperiodoletivo where codletivo = 2025").toString(), "OUTRA ESTACAO");
}

TEST_F(ClassWindows, SchoolYearPickerFiltersByDescription) {
    // These two get the generated PERIODO LETIVO DE descriptions; 2023 gets a different one.
    EnsureSchoolYear(db(), 2024);
    EnsureSchoolYear(db(), 2025);
    db().exec("insert into cadperiodoletivo (codletivo, descricao) values (2023, 'ANO DE 2023')");
    TfrmProcuraPeriodo picker;
    picker.search("PERIODO");
    EXPECT_EQ(column(picker.model(), "codletivo"), QStringList({"2024", "2025"}));
    picker.search("");
    EXPECT_EQ(picker.model()->rowCount(), 3);
    picker.search("2025");
    // 2025 appears at the end of PERIODO LETIVO DE 2025 and is also a code, yet matches nothing,
    // so the search looks only at the start of the description.
    EXPECT_EQ(picker.model()->rowCount(), 0);
}

TEST_F(ClassWindows, CourseWindowSearchAndDeleteGuard) {
    ScriptedDialogs dialogs;
    db().exec(
        "insert into cadcurso (curso, turno, vagas) values ('INGLÊS BÁSICO', 'N', 20), "
        "('INFORMÁTICA', 'M', 15), ('ESPANHOL', 'V', 10)");
    const int used = db().scalar("select codcurso from cadcurso where curso = 'INFORMÁTICA'").toInt();
    // A course product pointing at INFORMÁTICA is what puts that course in use.
    addCourseProduct("CURSO DE INFORMÁTICA", used);
    TfrmCadastroCursos w;
    w.show();
    EXPECT_EQ(w.tabs()->currentWidget(), w.listPage());
    EXPECT_EQ(w.searchEdit()->placeholderText(), "DIGITE O NOME DO CURSO QUE DESEJA ENCONTRAR.");
    EXPECT_EQ(column(w.listModel(), "curso"), QStringList({"ESPANHOL", "INFORMÁTICA", "INGLÊS BÁSICO"}));
    QTest::keyClicks(w.searchEdit(), "IN");
    EXPECT_EQ(column(w.listModel(), "curso"), QStringList({"INFORMÁTICA", "INGLÊS BÁSICO"}));
    // Showing the details tab shows the course under the cursor; only choosing it enables "Alterar".
    w.listView()->setCurrentIndex(w.listModel()->index(1, 0));
    w.tabs()->setCurrentWidget(w.detailPage());
    EXPECT_EQ(w.binder().value("curso").toString(), "INGLÊS BÁSICO");
    EXPECT_FALSE(w.button(ui::RegistryWindow::Button::Edit)->isEnabled());
    w.tabs()->setCurrentWidget(w.listPage());

    // In use: refused with its message.
    ASSERT_TRUE(w.loadRow(used));
    // Alterar must come before Excluir, which acts on the row being edited.
    w.btnAlterarClick();
    // Yes answers the confirmation; the refusal then follows as the last dialog, and the course
    // stays.
    dialogs.answerYes();
    w.btnExcluirClick();
    EXPECT_EQ(dialogs.shown().at(0).text, "Tem certeza de que deseja excluir esse curso?");
    EXPECT_EQ(dialogs.last().text,
              "Esse registro não pode ser excluído pelo fato de estar contido em informações importantes.");
    EXPECT_EQ(dialogs.last().caption, "Atenção");
    EXPECT_EQ(count("cadcurso"), 3);
    w.btnCancelarClick();

    // No: nothing deleted. Yes: deleted with the success message.
    const int free = db().scalar("select codcurso from cadcurso where curso = 'ESPANHOL'").toInt();
    ASSERT_TRUE(w.loadRow(free));
    w.btnAlterarClick();
    dialogs.clear();
    // No to the confirmation: the delete stops, but the edit is still ended, as the state checks
    // below show.
    dialogs.answerNo();
    w.btnExcluirClick();
    EXPECT_EQ(count("cadcurso"), 3);
    // As after "Salvar": the edit is over and "Alterar" waits for a course to be chosen again.
    EXPECT_EQ(w.state(), ui::RegistryWindow::State::Browsing);
    EXPECT_TRUE(w.button(ui::RegistryWindow::Button::New)->isEnabled());
    EXPECT_FALSE(w.button(ui::RegistryWindow::Button::Edit)->isEnabled());
    ASSERT_TRUE(w.loadRow(free));
    w.btnAlterarClick();
    dialogs.answerYes();
    w.btnExcluirClick();
    EXPECT_EQ(dialogs.last().text, "Registro excluído com sucesso");
    EXPECT_EQ(count("cadcurso"), 2);

    // A new course starts on "Matutino".
    w.btnNovoClick();
    QTest::keyClicks(w.binder().widget("curso"), "ALEMAO");
    EXPECT_TRUE(w.btnSalvarClick());
    // No shift was chosen, and the default Matutino is stored as M.
    EXPECT_EQ(db().scalar("select turno from cadcurso where curso = 'ALEMAO'").toString(), "M");
}

// ---------------------------------------------------------------- disciplines

TEST_F(ClassWindows, DisciplineNeedsItsTranscriptDiscipline) {
    ScriptedDialogs dialogs;
    const int port = addTranscriptDiscipline("LÍNGUA PORTUGUESA");
    TfrmCadDisciplinas w;
    w.show();
    EXPECT_EQ(w.tabs()->tabText(w.tabs()->indexOf(w.detailPage())), "Detalhe da Disciplina");
    w.btnNovoClick();
    // The transcript lookup is left unset, which is exactly what the save refuses with a warning.
    QTest::keyClicks(w.binder().widget("disciplina"), "redacao");
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, "Por favor, indique a disciplina correspondente ao histórico.");
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Warning);
    EXPECT_EQ(dialogs.last().caption, "Atenção");
    EXPECT_EQ(w.state(), ui::RegistryWindow::State::Inserting);
    EXPECT_EQ(count("caddisciplina"), 0);

    // A transcript discipline registered meanwhile appears when the list is clicked.
    const int red = addTranscriptDiscipline("REDAÇÃO");
    // The new transcript discipline is not in the lookup yet, because the lookup was filled before
    // the row existed.
    EXPECT_EQ(w.transcriptLookup()->findData(red), -1);
    QTest::mouseClick(w.transcriptLookup(), Qt::LeftButton);
    QApplication::processEvents();
    // The popup opened by the click is closed so keys and saves reach the form again.
    w.transcriptLookup()->hidePopup();
    ASSERT_GE(w.transcriptLookup()->findData(red), 0);
    w.transcriptLookup()->setCurrentIndex(w.transcriptLookup()->findData(port));
    QTest::keyClicks(w.binder().widget("ordemboletim"), "3");
    EXPECT_TRUE(w.btnSalvarClick());
    auto row = db().first("select * from caddisciplina");
    ASSERT_TRUE(row);
    // Typed as redacao, stored upper-cased.
    EXPECT_EQ(row->value("disciplina").toString(), "REDACAO");
    EXPECT_EQ(row->value("coddisciplinah").toInt(), port);
    EXPECT_EQ(row->value("ordemboletim").toInt(), 3);
    EXPECT_EQ(w.state(), ui::RegistryWindow::State::Browsing);
    EXPECT_FALSE(w.button(ui::RegistryWindow::Button::Delete)->isVisible());

    // Same name twice is allowed; the list orders by name; a search matching nothing is empty.
    addDiscipline("REDACAO", port, 3);
    addDiscipline("ARTES", port, 9);
    w.searchEdit()->clear();
    w.refreshList();
    // One REDACAO is the row saved above and the other was added directly, so no uniqueness check
    // stands in the way.
    EXPECT_EQ(column(w.listModel(), "disciplina"), QStringList({"ARTES", "REDACAO", "REDACAO"}));
    QTest::keyClicks(w.searchEdit(), "ZZ");
    EXPECT_EQ(w.listModel()->rowCount(), 0);
}

// ---------------------------------------------------------------- classes

TEST_F(ClassWindows, NewClassBelongsToNextYearFromNovember) {
    struct Case {
        QDate today;
        int year;
    };
    for (const Case& c : {Case{QDate(2025, 11, 1), 2026}, Case{QDate(2025, 10, 31), 2025}}) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        // Each case inserts a class and a school year, so both tables are emptied first.
        db().exec("delete from cadturmas");
        db().exec("delete from cadperiodoletivo");
        fixToday(c.today);
        ScriptedDialogs dialogs;
        TfrmCadTurma w;
        w.show();
        // The list year is 2025 in both cases; only the year of the class written by F1 moves.
        EXPECT_EQ(w.edtAno()->text(), "2025");
        press(&w, Qt::Key_F1);
        ASSERT_EQ(w.state(), ui::RegistryWindow::State::Inserting);
        // Exit stays disabled while the insert is pending, so the user must save or cancel.
        EXPECT_FALSE(w.button(ui::RegistryWindow::Button::Exit)->isEnabled());
        // Written at once, so disciplines can be added before saving.
        auto row = db().first("select * from cadturmas");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->value("codperiodoletivo").toInt(), c.year);
        EXPECT_EQ(row->value("codusuario").toInt(), 5);
        EXPECT_EQ(row->value("usuario").toString(), "MARIA");
        EXPECT_EQ(row->value("peso2").toString(), "N");
        EXPECT_EQ(row->value("turno").toString(), "Matutino");
        // The missing school year is created with its generated description, and no dialog is
        // shown for it.
        EXPECT_EQ(
            db().scalar("select descricao from cadperiodoletivo where codletivo = :a", {{"a", c.year}}).toString(),
            QStringLiteral("PERIODO LETIVO DE %1").arg(c.year));
        EXPECT_TRUE(dialogs.empty());

        // Cancel deletes the new class again.
        press(&w, Qt::Key_F6);
        // F6 works as Cancel here, removing the row written by F1.
        EXPECT_EQ(count("cadturmas"), 0);
        EXPECT_EQ(w.state(), ui::RegistryWindow::State::Browsing);
    }
}

TEST_F(ClassWindows, ClassIsSavedWithItsFieldsLookupsAndShiftOfItsDisciplines) {
    ScriptedDialogs dialogs;
    const int curso = addCourseProduct("5º ANO - FUNDAMENTAL");
    const int conta = addAccount("MENSALIDADES 5º ANO");
    const int mat = addDiscipline("MATEMÁTICA", 0, 1);
    TfrmCadTurma w;
    w.show();
    w.btnNovoClick();
    QTest::keyClicks(w.binder().widget("turma"), "5 ano a");
    // Check::Full looks the code up and fills the description shown beside the field.
    w.edtCodSerie()->setCode(curso, ui::CodeField::Check::Full);
    EXPECT_EQ(w.edtCodSerie()->description()->text(), "5º ANO - FUNDAMENTAL");
    w.edtCodConta()->setCode(conta, ui::CodeField::Check::Full);
    EXPECT_EQ(w.edtCodConta()->description()->text(), "MENSALIDADES 5º ANO");
    // Each choice is checked after saving: Fundamental is stored as grauhistorico 1, 5º as
    // seriehistorico 5, Escola as Colegio N, 3 as QtNotas 3 and Sim as peso2 S.
    checkRadio(&w, "rgTurno", "Vespertino");
    checkRadio(&w, "rgNivel", "Fundamental");
    checkRadio(&w, "rgSerieHistorico", "5º");
    checkRadio(&w, "rgColegio", "Escola");
    checkRadio(&w, "rgQtNotas", "3");
    checkRadio(&w, "rgPeso", "Sim");

    // A discipline added before saving takes the shift shown.
    EXPECT_FALSE(w.btnIncluir()->isEnabled());
    w.edtCodDisc()->setCode(mat, ui::CodeField::Check::Full);
    EXPECT_TRUE(w.btnIncluir()->isEnabled());
    w.btnIncluirClick();
    EXPECT_FALSE(w.btnIncluir()->isEnabled());
    EXPECT_EQ(column(w.disciplineModel(), "turno"), QStringList({"Vespertino"}));

    ASSERT_TRUE(w.btnSalvarClick());
    auto row = db().first("select * from cadturmas");
    ASSERT_TRUE(row);
    // Typed as 5 ano a, stored upper-cased.
    EXPECT_EQ(row->value("turma").toString(), "5 ANO A");
    EXPECT_EQ(row->value("serie").toInt(), curso);
    EXPECT_EQ(row->value("codconta").toInt(), conta);
    EXPECT_EQ(row->value("turno").toString(), "Vespertino");
    EXPECT_EQ(row->value("grauhistorico").toInt(), 1);
    EXPECT_EQ(row->value("seriehistorico").toInt(), 5);
    EXPECT_EQ(row->value("Colegio").toString(), "N");
    EXPECT_EQ(row->value("QtNotas").toInt(), 3);
    EXPECT_EQ(row->value("peso2").toString(), "S");
    EXPECT_EQ(column(w.listModel(), "turma"), QStringList({"5 ANO A"}));
    // After saving, the details page is disabled until the next Novo or Alterar.
    EXPECT_FALSE(w.detailPage()->isEnabled());
    EXPECT_TRUE(dialogs.empty());

    // Unknown course: the question; No leaves the description empty.
    w.btnAlterarClick();
    dialogs.answerNo();
    // 999 matches no course; answering No to the offer of a list leaves the description empty.
    w.edtCodSerie()->setCode(999, ui::CodeField::Check::Full);
    EXPECT_EQ(dialogs.last().text,
              "Esse curso ou série não foram encontrados em nossos cadastros. Deseja procurar em uma lista agora?");
    EXPECT_TRUE(w.edtCodSerie()->description()->text().isEmpty());
    dialogs.answerNo();
    w.edtCodDisc()->setCode(999, ui::CodeField::Check::Full);
    EXPECT_EQ(dialogs.last().text,
              "Não foi encontrado essa discplina nos cadastros do banco. Deseja procurá-la em uma lista agora?");
    // An unknown discipline code leaves Incluir disabled.
    EXPECT_FALSE(w.btnIncluir()->isEnabled());
    w.btnCancelarClick();
    // Cancel drops the edit, so the stored class still points at the course and not at 999.
    EXPECT_EQ(count("cadturmas", "serie = :s", {{"s", curso}}), 1);
}

TEST_F(ClassWindows, DuplicateDisciplineItinerariesAndRemoval) {
    ScriptedDialogs dialogs;
    const int turma = addClass("1ª SÉRIE A", 2025, "Matutino", 2, 1);
    const int fis = addDiscipline("FÍSICA", 0, 2), port = addDiscipline("PORTUGUÊS", 0, 1);
    addClassDiscipline(turma, fis);
    TfrmCadTurma w;
    w.show();
    ASSERT_TRUE(w.loadRow(turma));
    EXPECT_EQ(column(w.disciplineModel(), "disciplina"), QStringList({"FÍSICA"}));
    w.btnAlterarClick();
    w.edtCodDisc()->setCode(fis, ui::CodeField::Check::Full);
    // FÍSICA is already in the class: warned and not inserted twice.
    w.btnIncluirClick();
    EXPECT_EQ(dialogs.last().text, "Essa Disciplina já está incluída na lista abaixo.");
    EXPECT_EQ(dialogs.last().caption, "Atenção");
    EXPECT_EQ(count("disciplinas", "codturma = :t", {{"t", turma}}), 1);
    w.edtCodDisc()->setCode(port, ui::CodeField::Check::Full);
    w.btnIncluirClick();
    // PORTUGUÊS, with order 1, is listed before FÍSICA, with order 2, even though it was added
    // later.
    EXPECT_EQ(column(w.disciplineModel(), "disciplina"), QStringList({"PORTUGUÊS", "FÍSICA"}));

    // Itinerary of the row under the cursor, by its menu entry.
    w.disciplineView()->setCurrentIndex(
        w.disciplineModel()->index(rowOf(w.disciplineModel(), "coddisciplina", fis), 0));
    // The entry is found by its caption rather than its position in the menu.
    QAction* cn = nullptr;
    for (QAction* a : w.itineraryMenu()->actions())
        if (a->text() == "Ciências da Natureza") cn = a;
    ASSERT_TRUE(cn);
    cn->trigger();
    EXPECT_EQ(w.disciplineModel()->value(rowOf(w.disciplineModel(), "coddisciplina", fis), "It").toString(),
              "Ciências da Natureza");
    // The menu stores the code CN, while the model shows it spelled out.
    EXPECT_EQ(db().scalar("select ItFormativo from disciplinas where codturma = :t and coddisciplina = :d",
                          {{"t", turma}, {"d", fis}})
                  .toString(),
              "CN");
    w.itineraryMenu()->actions().first()->trigger();  // "Retirar do Intinerário Informativo"
    EXPECT_TRUE(db().scalar("select ItFormativo from disciplinas where codturma = :t and coddisciplina = :d",
                            {{"t", turma}, {"d", fis}})
                    .isNull());

    // Removal asks first ("Pergunta").
    dialogs.answerNo();
    // No: both discipline rows stay.
    w.actExcluirDisciplina()->trigger();
    EXPECT_EQ(dialogs.last().text, "Tem certeza de que deseja excluir essa disciplina?");
    EXPECT_EQ(dialogs.last().caption, "Pergunta");
    EXPECT_EQ(count("disciplinas", "codturma = :t", {{"t", turma}}), 2);
    dialogs.answerYes();
    // Yes removes FÍSICA, still the row under the cursor since the itinerary steps.
    w.actExcluirDisciplina()->trigger();
    EXPECT_EQ(column(w.disciplineModel(), "disciplina"), QStringList({"PORTUGUÊS"}));
    w.btnCancelarClick();
}

TEST_F(ClassWindows, ImportDisciplinesFromAnotherClass) {
    ScriptedDialogs dialogs;
    const int target = addClass("2º B", 2025, "Noturno");
    const int source = addClass("2º A", 2025);
    const int empty = addClass("2º C", 2025);
    const int a = addDiscipline("A"), b = addDiscipline("B");
    addClassDiscipline(source, a);
    addClassDiscipline(source, b);
    // A is already in the target, so the import adds only B.
    addClassDiscipline(target, a, "Noturno");

    TfrmCadTurma w;
    w.show();
    ASSERT_TRUE(w.loadRow(target));
    w.btnAlterarClick();
    // "Importar Disciplinas" opens the list of the other classes.
    QStringList listed;
    bool refusedKeptOpen = false;
    // trigger() below blocks in the picker's modal loop; this zero-delay timer runs inside that
    // loop and drives the picker.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<TfrmProcTumasDisciplinas*>(QApplication::activeModalWidget());
        if (!picker) return;
        listed = column(picker->model(), "turma");
        // A class without disciplines: the message, and the picker stays open.
        refusedKeptOpen = !picker->chooseRow(rowOf(picker->model(), "codturmas", empty)) && picker->isVisible();
        picker->chooseRow(rowOf(picker->model(), "codturmas", source));
    });
    w.actImportarDisciplinas()->trigger();
    EXPECT_EQ(listed, QStringList({"2º A", "2º C"}));  // not the class itself
    EXPECT_TRUE(refusedKeptOpen);
    EXPECT_TRUE(dialogs.contains("Não há disciplinas cadastradas nesta turma."));
    EXPECT_EQ(column(w.disciplineModel(), "disciplina"), QStringList({"A", "B"}));
    // Both rows, including the imported B, carry the target's Noturno shift.
    EXPECT_EQ(count("disciplinas", "codturma = :t and turno = 'Noturno'", {{"t", target}}), 2);
    w.btnCancelarClick();
}

TEST_F(ClassWindows, AuxiliaryDisciplinesAreLinkedToTheClassBeingEdited) {
    ScriptedDialogs dialogs;
    const int edited = addClass("9º A", 2025), other = addClass("9º B", 2025);
    const int cie = addDiscipline("CIÊNCIAS"), fis = addDiscipline("FÍSICA"), qui = addDiscipline("QUÍMICA"),
              bio = addDiscipline("BIOLOGIA");
    addClassDiscipline(edited, cie);
    TfrmCadTurma w;
    w.show();
    ASSERT_TRUE(w.loadRow(edited));
    // The class list's cursor rests on another class.
    w.listView()->setCurrentIndex(w.listModel()->index(rowOf(w.listModel(), "codturmas", other), 0));
    w.btnAlterarClick();
    w.disciplineView()->setCurrentIndex(w.disciplineModel()->index(0, 0));

    // Built with the class and main discipline passed here, so the list cursor resting on 9º B
    // plays no part.
    TfrmLancDisciplinaAux aux(edited, cie, &w);
    EXPECT_EQ(aux.mainName()->text(), "CIÊNCIAS");
    aux.addAuxiliary(rowOf(aux.disciplinesModel(), "coddisciplina", fis));
    aux.addAuxiliary(rowOf(aux.disciplinesModel(), "coddisciplina", qui));
    // BIOLOGIA would be a third link for CIÊNCIAS in 9º A and is refused with the message.
    aux.addAuxiliary(rowOf(aux.disciplinesModel(), "coddisciplina", bio));
    EXPECT_EQ(dialogs.last().text, "Não é possível incluir mais uma disciplina");
    EXPECT_EQ(column(aux.linksModel(), "disciplina"), QStringList({"FÍSICA", "QUÍMICA"}));
    EXPECT_EQ(count("notasauxconexao", "CodTurma = :t and CodDisciplina = :d", {{"t", edited}, {"d", cie}}), 2);
    // Nothing was linked to 9º B.
    EXPECT_EQ(count("notasauxconexao", "CodTurma = :t", {{"t", other}}), 0);

    dialogs.answerYes();
    // Yes answers the removal question; row 0, FÍSICA, goes.
    aux.removeLink(0);
    EXPECT_EQ(dialogs.last().text, "Deseja exclui esta disciplina?");
    EXPECT_EQ(column(aux.linksModel(), "disciplina"), QStringList({"QUÍMICA"}));

    // Opened from the class window ("Lançar Disciplina Auxiliar"), it works on the edited class too.
    QStringList shown;
    // The action opens the window modally, and the timer runs once its loop starts: it reads the
    // links, adds BIOLOGIA and closes it.
    QTimer::singleShot(0, [&] {
        auto* win = qobject_cast<TfrmLancDisciplinaAux*>(QApplication::activeModalWidget());
        if (!win) return;
        shown = column(win->linksModel(), "disciplina");
        win->addAuxiliary(rowOf(win->disciplinesModel(), "coddisciplina", bio));
        win->close();
    });
    w.actLancarAuxiliar()->trigger();
    // The window opened on the one link left from above, QUÍMICA.
    EXPECT_EQ(shown, QStringList({"QUÍMICA"}));
    EXPECT_EQ(count("notasauxconexao", "CodTurma = :t and CodDisciplina = :d and CodAux = :a",
                    {{"t", edited}, {"d", cie}, {"a", bio}}),
              1);
    EXPECT_EQ(count("notasauxconexao", "CodTurma = :t", {{"t", other}}), 0);
    w.btnCancelarClick();
}

TEST_F(ClassWindows, DeleteClassFromTheList) {
    ScriptedDialogs dialogs;
    const int enrolled = addClass("1º A", 2025), free = addClass("1º B", 2025);
    // Desistente still counts as an enrolment that blocks the delete.
    addEnrolment(enrolled, "Desistente");
    TfrmCadTurma w;
    w.show();
    w.listView()->setCurrentIndex(w.listModel()->index(rowOf(w.listModel(), "codturmas", enrolled), 0));
    dialogs.answerYes();
    // Yes answers the confirmation; the enrolment warning then stops the delete.
    w.actExcluirTurma()->trigger();
    EXPECT_EQ(dialogs.shown().at(0).text, "Deseja excluir essa turma?");
    EXPECT_EQ(dialogs.last().text, "Existem alunos matriculados nessa turma");
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Warning);
    EXPECT_EQ(dialogs.last().caption, "Atenção");
    EXPECT_EQ(count("cadturmas"), 2);

    w.listView()->setCurrentIndex(w.listModel()->index(rowOf(w.listModel(), "codturmas", free), 0));
    dialogs.answerYes();
    w.actExcluirTurma()->trigger();
    EXPECT_EQ(count("cadturmas"), 1);
    // The list is refreshed without the deleted class.
    EXPECT_EQ(column(w.listModel(), "turma"), QStringList({"1º A"}));
}

TEST_F(ClassWindows, ListYearAndCopyIntoTheNextYear) {
    // Before June the copy targets the current year, as ClassCopyYear gives.
    fixToday(QDate(2025, 5, 20));
    {
        TfrmCadTurma w;
        EXPECT_EQ(w.copyYear(), 2025);
        EXPECT_EQ(w.actCriarTurma()->text(), "Criar Turma 2025");
    }
    // From June 1 the copy targets the next year, so the action caption names 2026.
    fixToday(QDate(2025, 6, 2));
    ScriptedDialogs dialogs;
    const int a = addClass("1º A", 2025, "Vespertino");
    addClass("2º A", 2025);
    addClass("1º A", 2024);
    const int d1 = addDiscipline("D1"), d2 = addDiscipline("D2");
    addClassDiscipline(a, d1, "Vespertino");
    addClassDiscipline(a, d2, "Vespertino");
    SetItinerary(db(), a, d1, "LT");

    TfrmCadTurma w;
    w.show();
    EXPECT_EQ(w.actCriarTurma()->text(), "Criar Turma 2026");
    EXPECT_EQ(column(w.listModel(), "turma"), QStringList({"1º A", "2º A"}));
    // The create button stays hidden while the shown year has classes.
    EXPECT_FALSE(w.btnCriar()->isVisible());

    // A two-digit year is put back to the current year.
    w.edtAno()->setText("14");
    // edtAnoExit runs the same check that leaving the field would.
    w.edtAnoExit();
    EXPECT_EQ(w.edtAno()->text(), "2025");

    // The copy follows the list as shown (its name filter too).
    QTest::keyClicks(w.edtNome(), "1");
    // No to the question: nothing is copied into 2026.
    dialogs.answerNo();
    w.actCriarTurma()->trigger();
    EXPECT_EQ(dialogs.last().text, "Deseja criar a turma para 2026");
    EXPECT_EQ(count("cadturmas", "codperiodoletivo = 2026"), 0);
    dialogs.answerYes();
    w.actCriarTurma()->trigger();
    EXPECT_EQ(dialogs.last().text, "Criada turma com sucesso!!!");
    // After the copy, the list moves to the target year with its name filter cleared, showing the
    // single copied class.
    EXPECT_EQ(w.edtAno()->text(), "2026");
    EXPECT_TRUE(w.edtNome()->text().isEmpty());
    EXPECT_EQ(column(w.listModel(), "turma"), QStringList({"1º A"}));
    const int copy = db().scalar("select codturmas from cadturmas where codperiodoletivo = 2026").toInt();
    // The copy keeps Vespertino and drops D1's LT itinerary.
    EXPECT_EQ(count("disciplinas", "codturma = :t and turno = 'Vespertino' and ItFormativo is null", {{"t", copy}}), 2);
    // Stamped with the session user set in SetUp.
    EXPECT_EQ(count("cadturmas", "codperiodoletivo = 2026 and codusuario = 5 and usuario = 'MARIA'"), 1);

    // An empty year shows the button, captioned with the year.
    w.edtAno()->setText("2030");
    w.edtAnoExit();
    EXPECT_TRUE(w.btnCriar()->isVisible());
    // The caption holds a line break before the year.
    EXPECT_EQ(w.btnCriar()->text(), "Criar Turmas \n2030");
}

// ---------------------------------------------------------------- teacher assignment

TEST_F(ClassWindows, TeacherAssignmentChainTogglesAndKeepsItsCursor) {
    const int ana = addTeacher("ANA D'ÁVILA");
    addTeacher("BRUNO");
    addTeacher("CARLA", "N");
    const int c1 = addClass("1º A", 2025, "Matutino", 1, 1);
    addClass("2º A", 2025, "Matutino", 1, 2);
    addClass("1ª SÉRIE", 2025, "Matutino", 2, 1);
    addClass("3º V", 2025, "Vespertino", 1, 3);
    const int art = addDiscipline("ARTES"), mat = addDiscipline("MATEMÁTICA"), port = addDiscipline("PORTUGUÊS");
    addClassDiscipline(c1, art);
    addClassDiscipline(c1, mat);
    addClassDiscipline(c1, port);

    TfrmListaDisciplina teachers;
    // CARLA, added with N, is not listed.
    EXPECT_EQ(column(teachers.model(), "nome"), QStringList({"ANA D'ÁVILA", "BRUNO"}));
    // D'Á is in the middle of the name, and the filter still finds it.
    teachers.searchEdit()->setText("D'Á");
    EXPECT_EQ(column(teachers.model(), "nome"), QStringList({"ANA D'ÁVILA"}));
    // Typed in upper case, whatever the keyboard sends.
    teachers.searchEdit()->clear();
    // Lower-case keys show as BRU and filter as upper case.
    test::TypeText(teachers.searchEdit(), "bru");
    EXPECT_EQ(teachers.searchEdit()->text(), "BRU");
    EXPECT_EQ(column(teachers.model(), "nome"), QStringList({"BRUNO"}));

    TfrmListaTurmas classes(ana, "ANA D'ÁVILA", &teachers);
    EXPECT_EQ(classes.edtAno()->text(), "2025");
    // As opened, the filters list 1º A and 2º A, leaving out 1ª SÉRIE by level and 3º V by shift.
    EXPECT_EQ(column(classes.model(), "turma"), QStringList({"1º A", "2º A"}));
    // The second level button lists only 1ª SÉRIE; each group is set back to its first button
    // before the next check.
    classes.rgFiltro()->button(1)->click();
    EXPECT_EQ(column(classes.model(), "turma"), QStringList({"1ª SÉRIE"}));
    classes.rgFiltro()->button(0)->click();
    classes.rgTurno()->button(1)->click();
    EXPECT_EQ(column(classes.model(), "turma"), QStringList({"3º V"}));
    classes.rgTurno()->button(0)->click();

    TfrmListaDisciplinasDisponiveis list(ana, "ANA D'ÁVILA", c1, "1º A - Matutino", &classes);
    activate(&list);
    EXPECT_EQ(list.classLabel()->text(), "1º A - Matutino");
    EXPECT_EQ(column(list.model(), "disciplina"), QStringList({"ARTES", "MATEMÁTICA", "PORTUGUÊS"}));
    EXPECT_EQ(column(list.model(), "sim"), QStringList({"F", "F", "F"}));
    // Column 2 shows sim as a check box, unchecked for F.
    EXPECT_EQ(list.view()->model()->index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // Enter on MATEMÁTICA: assigned, the cursor stays on it.
    list.view()->setFocus();
    list.view()->setCurrentIndex(list.view()->model()->index(1, 0));
    // Return toggles the row under the cursor.
    QTest::keyClick(list.view(), Qt::Key_Return);
    EXPECT_EQ(column(list.model(), "sim"), QStringList({"F", "T", "F"}));
    EXPECT_EQ(list.view()->model()->index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // After the reload the cursor is back on MATEMÁTICA, not on the first row.
    EXPECT_EQ(list.currentDiscipline(), mat);
    EXPECT_EQ(count("listadisciplina", "CodFunc = :f and CodTurma = :t and CodDisplina = :d",
                    {{"f", ana}, {"t", c1}, {"d", mat}}),
              1);

    // The teacher's classes and the others.
    classes.rgTurmas()->button(1)->click();
    // Button 1 lists ana's classes and button 2 the others within the same level and shift.
    EXPECT_EQ(column(classes.model(), "turma"), QStringList({"1º A"}));
    classes.rgTurmas()->button(2)->click();
    EXPECT_EQ(column(classes.model(), "turma"), QStringList({"2º A"}));

    // Twice: back to the former state, cursor still there.
    list.toggleCurrent();
    // toggleCurrent acts on MATEMÁTICA, still current, and removes the assignment again.
    EXPECT_EQ(column(list.model(), "sim"), QStringList({"F", "F", "F"}));
    EXPECT_EQ(list.currentDiscipline(), mat);
    EXPECT_EQ(count("listadisciplina"), 0);
    (void)art;
    (void)port;
}

// ---------------------------------------------------------------- a whole school

TEST_F(ClassWindows, ListsRunOneStatementWhateverTheirSize) {
    // 200 classes of the year with 25 disciplines each: 5,000 class-discipline rows.
    db().exec(
        "insert into caddisciplina (disciplina, coddisciplinah, ordemboletim) "
        "select concat('DISCIPLINA ', lpad(seq, 2, '0')), 1, seq from seq_1_to_25");
    // 200 classes, all Matutino 2025; mod(seq, 9) + 1 cycles seriehistorico from 1 to 9.
    db().exec(
        "insert into cadturmas (turma, turno, codperiodoletivo, grauhistorico, seriehistorico, QtNotas, peso2) "
        "select concat('TURMA ', lpad(seq, 3, '0')), 'Matutino', 2025, 1, mod(seq, 9) + 1, 3, 'N' from seq_1_to_200");
    // A join without a condition pairs every class with every discipline: 200 × 25 = 5,000 rows.
    db().exec(
        "insert into disciplinas (codturma, coddisciplina, turno) "
        "select t.codturmas, d.coddisciplina, t.turno from cadturmas t join caddisciplina d");
    const int teacher = addTeacher("PROFESSOR");
    // Assigns the teacher every even-coded discipline in every class, so the assignment lists have
    // rows to flag.
    db().exec(
        "insert into listadisciplina (CodDisplina, CodTurma, CodFunc) "
        "select coddisciplina, codturma, :f from disciplinas where coddisciplina % 2 = 0",
        {{"f", teacher}});
    ASSERT_EQ(count("disciplinas"), 5000);
    const int some = db().scalar("select max(codturmas) from cadturmas").toInt();

    // The counter's own read is taken off, so doing nothing counts 0.
    EXPECT_EQ(statementsDuring([] {}), 0);
    TfrmCadTurma w;
    w.show();
    // The full 200-row list costs one statement, so there are no per-row lookups.
    EXPECT_EQ(statementsDuring([&] { w.refreshList(); }), 1);
    EXPECT_EQ(w.listModel()->rowCount(), 200);
    // TURMA 1 has seven characters, the space included.
    EXPECT_EQ(statementsDuring([&] { QTest::keyClicks(w.edtNome(), "TURMA 1"); }), 7);  // one per keystroke
    ASSERT_TRUE(w.loadRow(some));
    // The 25 disciplines of one class, again in one statement.
    EXPECT_EQ(statementsDuring([&] { w.reopenDisciplineList(); }), 1);
    EXPECT_EQ(w.disciplineModel()->rowCount(), 25);

    TfrmListaTurmas teacherClasses(teacher, "PROFESSOR");
    teacherClasses.rgTurmas()->button(1)->click();
    // The teacher's own classes after the filter change, in one statement.
    EXPECT_EQ(statementsDuring([&] { teacherClasses.pesquisar(); }), 1);
    TfrmListaDisciplinasDisponiveis list(teacher, "PROFESSOR", some, "TURMA");
    // The available list with its 25 flags comes from one statement, not one per discipline.
    EXPECT_EQ(statementsDuring([&] { list.reload(); }), 1);
    EXPECT_EQ(list.model()->rowCount(), 25);
}

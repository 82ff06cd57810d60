/*
 * Tests for the timetable windows: the standard-slot registry, lesson assembly with its
 * teacher-week dialog, the lesson list report, the curricular grid and the shared timetable grid's
 * column sizing. Each test seeds rows through the fixture helpers (slots, classes, disciplines,
 * teachers, lessons). It then drives a window through its click methods, simulated keys or list
 * choices. ScriptedDialogs captures every message and answers questions with the reply set
 * beforehand, and CapturePrintSink takes printed pages instead of a printer. Results are checked
 * against the database and the grids.
 */
#include "ClassesFixture.h"
#include "support/ModalKeys.h"
#include "support/Typing.h"
#include "support/Workstation.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "students/timetable/TfrmCadCurricular.h"
#include "students/timetable/TfrmCadHorariosPadrao.h"
#include "students/timetable/TfrmDisponibilidadeProfessor.h"
#include "students/timetable/TfrmMontagemAulas.h"
#include "students/timetable/TfrmRelHorariosAula.h"
#include "students/timetable/Timetable.h"
#include "students/timetable/TimetableWidgets.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace tessaly;
using namespace tessaly::students;
using ui::ScriptedDialogs;

namespace tessaly::test {
namespace {

// Adds two helpers that address combo entries and grid cells the way the windows store them.
class TimetableWindows : public ClassesFixture {
protected:
    // Picks an entry by its item data, the row's key, not by its text, because tests create rows
    // with equal names (two MATEMÁTICA disciplines). A missing key fails the assertion and returns
    // from this helper only, leaving the box as it was.
    static void choose(QComboBox* box, int key) {
        const int i = box->findData(key);
        ASSERT_GE(i, 0) << key;
        box->setCurrentIndex(i);
    }
    // A cell that was never filled has no item, so it reads as an empty string and can be compared
    // with "".
    static QString cell(QTableWidget* grid, int row, int column) {
        auto* item = grid->item(row, column);
        return item ? item->text() : QString();
    }
};

// A new slot's length is the minutes between its two times: 07:00 to 07:50 gives 50. Saving
// refuses an end before the start and an impossible time, keeps the typed values, and stays in
// Inserting.
TEST_F(TimetableWindows, SlotWindowComputesTheLengthAndRefusesABackwardSlot) {
    ScriptedDialogs dialogs;
    TfrmCadHorariosPadrao w;
    w.show();
    w.btnNovoClick();
    // The field takes the digits and shows them with a colon, which is why "07:50" is read back
    // below.
    Retype(w.h1(), "0700");
    Retype(w.h2(), "0750");
    // Called directly because typing alone is not relied on here to refresh the length field.
    w.updateWorkload();
    EXPECT_EQ(w.edtCH()->text(), "50");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(db().scalar("select cargahoraria from cadhorarios").toInt(), 50);
    EXPECT_EQ(db().scalar("select time_format(horafinal, '%H:%i') from cadhorarios").toString(), "07:50");

    w.btnNovoClick();
    Retype(w.h1(), "0750");
    Retype(w.h2(), "0700");
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, "A hora final deve ser posterior à hora inicial.");
    EXPECT_EQ(w.h1()->text(), "07:50") << "the typed values stay";
    // Hour 25 and minute 90 make an invalid time, so the refusal switches from the order message
    // to the format message.
    Retype(w.h2(), "2590");
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, "Informe uma hora final válida (HH:MM).");
    // Only the first, valid slot was written.
    EXPECT_EQ(count("cadhorarios"), 1);
    EXPECT_EQ(w.state(), ui::RegistryWindow::State::Inserting);
    w.btnCancelarClick();
}

// A slot chosen from the list (a click, Enter) and edited with F2: another workstation moves its end
// meanwhile; here the start is typed and F5 pressed. The length stored is that of the slot as stored:
// the other workstation's end and the start typed here. A slot stored backwards is saved with nothing
// typed, as it is.
TEST_F(TimetableWindows, SlotLengthComesFromTheSlotAsStoredAndStoredTimesAreNotRefused) {
    // The second slot is stored with its end before its start, and its length is forced to 45, so
    // the test can see that the save leaves it unchanged.
    const int slot = addSlot("07:00", "07:50");
    const int backwards = addSlot("09:00", "08:10");
    db().exec("update cadhorarios set cargahoraria = 45 where codhorario = :h", {{"h", backwards}});
    // Opens a slot for editing the way a user does: click the list tab, click the row whose key
    // matches, Enter to load it, F2 to edit. Its assertions return only from the lambda, so each
    // call is wrapped in ASSERT_NO_FATAL_FAILURE.
    const auto edit = [](TfrmCadHorariosPadrao& w, int key) {
        QTabBar* bar = w.tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(w.tabs()->indexOf(w.listPage())).center());
        int row = -1;
        // Keys are unique, so at most one row matches.
        for (int i = 0; i < w.listModel()->rowCount(); ++i)
            if (w.listModel()->value(i, "codhorario").toInt() == key) row = i;
        ASSERT_GE(row, 0);
        const QRect cell = w.listView()->visualRect(w.listModel()->index(row, 0));
        QTest::mouseClick(w.listView()->viewport(), Qt::LeftButton, {}, cell.center());
        PressKey(&w, Qt::Key_Return);
        ASSERT_EQ(w.currentKey().toInt(), key);
        PressKey(&w, Qt::Key_F2);
        ASSERT_TRUE(w.isEditing());
    };
    // Records any modal box that opens; none is expected, and the recorded texts explain a
    // failure.
    ModalKeys modal;  // no box opens
    TfrmCadHorariosPadrao w;
    w.show();
    // Simulated keys reach only the active window, so the test waits until it is active.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_NO_FATAL_FAILURE(edit(w, slot));
    // The other workstation moves the end to 08:00 and sets length 60 after this window loaded the
    // slot; an empty returned string means its statement ran without error.
    ASSERT_EQ(AtAnotherWorkstation(shared().name(),
                                   [&](db::Database& other) {
                                       other.exec("update cadhorarios set horafinal = '08:00', cargahoraria = 60 "
                                                  "where codhorario = :h",
                                                  {{"h", slot}});
                                   }),
              QString());
    // Home puts the cursor at the start so the four typed digits replace 07:00 with 07:10.
    QTest::mouseClick(w.h1(), Qt::LeftButton);
    PressKey(&w, Qt::Key_Home);
    TypeKeys(&w, "0710");
    PressKey(&w, Qt::Key_F5);
    EXPECT_FALSE(w.isEditing()) << modal.seen().join(" | ").toStdString();
    auto row = db().first("select time_format(horainicial, '%H:%i') as h1, time_format(horafinal, '%H:%i') as h2, "
                          "cargahoraria from cadhorarios where codhorario = :h",
                          {{"h", slot}});
    EXPECT_EQ(row->value("h1").toString(), "07:10");
    EXPECT_EQ(row->value("h2").toString(), "08:00");
    // 50 is 08:00 minus 07:10, from the stored end and the typed start. It is neither the other
    // workstation's 60 nor the 40 that the loaded 07:50 end would give.
    EXPECT_EQ(row->value("cargahoraria").toInt(), 50);

    // Saving the backwards slot with nothing typed raises no message and keeps 09:00, 08:10 and
    // 45.
    ASSERT_NO_FATAL_FAILURE(edit(w, backwards));
    PressKey(&w, Qt::Key_F5);
    modal.expectDone();
    EXPECT_TRUE(modal.seen().isEmpty()) << modal.seen().join(" | ").toStdString();
    EXPECT_FALSE(w.isEditing());
    row = db().first("select time_format(horainicial, '%H:%i') as h1, time_format(horafinal, '%H:%i') as h2, "
                     "cargahoraria from cadhorarios where codhorario = :h",
                     {{"h", backwards}});
    EXPECT_EQ(row->value("h1").toString(), "09:00");
    EXPECT_EQ(row->value("h2").toString(), "08:10");
    EXPECT_EQ(row->value("cargahoraria").toInt(), 45);
}

TEST_F(TimetableWindows, AssemblyInsertsRefusesAndDeletes) {
    // Fixing today makes the window's school year 2025, matching the classes, which the teacher
    // week later shows.
    fixToday(QDate(2025, 3, 10));
    const int s1 = addSlot("07:00", "07:50"), s2 = addSlot("07:50", "08:40");
    const int a = addClass("6º ANO A", 2025), b = addClass("6º ANO B", 2025);
    const int mat1 = addDiscipline("MATEMÁTICA"), mat2 = addDiscipline("MATEMÁTICA"), por = addDiscipline("PORTUGUÊS");
    const int ana = addTeacher("ANA SOUZA"), rui = addTeacher("RUI LIMA");
    db().exec("update cadfunc set apelido = 'PROF ANA' where codfunc = :f", {{"f", ana}});
    // An empty nickname falls back to the full name, as the teacher list shows.
    db().exec("update cadfunc set apelido = '' where codfunc = :f", {{"f", rui}});
    ScriptedDialogs dialogs;
    TfrmMontagemAulas w;
    ASSERT_EQ(w.cbTurmas()->count(), 2);
    EXPECT_EQ(w.cbProfessor()->itemText(w.cbProfessor()->findData(rui)), "RUI LIMA") << "an empty nickname is none";
    EXPECT_EQ(w.grid()->rowCount(), 2);
    // A row label is the slot's ordinal followed by its start and end.
    EXPECT_EQ(cell(w.grid(), 1, 0), "2ª) 07:50 / 08:40");

    // The second of two disciplines with one name is the one stored.
    choose(w.cbTurmas(), a);
    choose(w.cbHorarios(), s1);
    choose(w.cbProfessor(), ana);
    choose(w.cbDisciplinas(), mat2);
    // Day ids double as grid columns: column 1 is Sunday and 2 is Monday, the default day.
    EXPECT_EQ(w.rgDia()->checkedId(), 2);
    w.btnInserirClick();
    EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(db().scalar("select coddisciplina from aulas").toInt(), mat2);
    EXPECT_NE(mat1, mat2);
    EXPECT_EQ(cell(w.grid(), 0, 2), "MATEMÁTICA / ANA SOUZA");

    // The teacher elsewhere, then another teacher in the class's filled slot.
    choose(w.cbTurmas(), b);
    w.btnInserirClick();
    // The teacher conflict names the teacher by nickname and the class already holding that slot
    // and day.
    EXPECT_EQ(dialogs.last().text, "Para esse horário o professor PROF ANA está ocupado com a turma 6º ANO A");
    choose(w.cbTurmas(), a);
    choose(w.cbProfessor(), rui);
    choose(w.cbDisciplinas(), por);
    w.btnInserirClick();
    EXPECT_EQ(dialogs.last().text, "Esse horário nesse dia já está ocupado com a disciplina MATEMÁTICA");
    EXPECT_EQ(count("aulas"), 1);
    // Saturday, id 7, is free in class a, so Rui's PORTUGUÊS is stored there; the second-slot
    // Monday lesson makes three.
    w.rgDia()->button(7)->click();
    w.btnInserirClick();
    choose(w.cbHorarios(), s2);
    w.rgDia()->button(2)->click();
    w.btnInserirClick();
    EXPECT_EQ(count("aulas"), 3);
    EXPECT_EQ(cell(w.grid(), 0, 7), "PORTUGUÊS / RUI LIMA");

    // Deleting from the class grid: an empty cell asks nothing, "No" keeps the lesson.
    w.deleteCell(1, 4);
    dialogs.answerNo();
    w.deleteCell(0, 7);
    EXPECT_EQ(count("aulas"), 3);
    dialogs.answerYes();
    w.deleteCell(0, 7);
    EXPECT_EQ(dialogs.last().text, "Deseja apagar esse registro?");
    EXPECT_EQ(count("aulas"), 2);
    EXPECT_EQ(cell(w.grid(), 0, 7), "");

    // The teacher's week deletes only that teacher's lesson; the class grid follows when it closes.
    bool sawTeacherWeek = false;
    // Runs after control returns to the event loop, which the modal teacher week opened by the
    // next click runs. It works that window and closes it, letting the click return.
    QTimer::singleShot(0, [&] {
        auto* week = qobject_cast<TfrmDisponibilidadeProfessor*>(QApplication::activeModalWidget());
        if (!week) return;
        sawTeacherWeek = true;
        EXPECT_EQ(week->edtAno()->text(), "2025");
        choose(week->cbProfessor(), rui);
        week->LoadTeacherTimetable();
        // The teacher's week shows discipline and class; Rui's lesson is the second slot on
        // Monday, and Ana's lesson is not in his grid.
        EXPECT_EQ(cell(week->grid(), 1, 2), "PORTUGUÊS / 6º ANO A");
        EXPECT_EQ(cell(week->grid(), 0, 2), "");
        dialogs.answerYes();
        week->deleteCell(1, 2);
        EXPECT_EQ(cell(week->grid(), 1, 2), "");
        week->close();
    });
    w.btnDisponibilidadeClick();
    EXPECT_TRUE(sawTeacherWeek);
    EXPECT_EQ(count("aulas"), 1);
    // After the teacher week closes, the class grid no longer shows Rui's deleted lesson but still
    // shows Ana's.
    EXPECT_EQ(cell(w.grid(), 1, 2), "");
    EXPECT_EQ(cell(w.grid(), 0, 2), "MATEMÁTICA / ANA SOUZA");

    print::CapturePrintSink capture;
    w.btnImprimirClick();
    ASSERT_EQ(capture.count(), 1);
    const QStringList lines = capture.lastAs<print::TextPage>()->pageText(0);
    EXPECT_EQ(lines.at(2).trimmed(), "Turma: 6º ANO A");
    // The printed line cuts the slot column to its width and prints the discipline without its
    // accent.
    EXPECT_TRUE(lines.at(8).startsWith("|1ª) 07:00 / 0|MATEMATICA / ANA SOUZA  |")) << lines.at(8).toStdString();
}

// Changing the year reloads the class list with that year's classes only, and a lesson takes the
// chosen class and year.
TEST_F(TimetableWindows, ChangingTheYearOffersThatYearsClasses) {
    addSlot("07:00", "07:50");
    addClass("5º ANO A", 2025);
    const int next = addClass("5º ANO A", 2026);
    addDiscipline("ARTE");
    addTeacher("BIA");
    ScriptedDialogs dialogs;
    TfrmMontagemAulas w;
    w.show();
    Retype(w.edtAno(), "2026");
    // The change is applied by calling the slot directly after retyping the field.
    w.yearChanged();
    ASSERT_EQ(w.cbTurmas()->count(), 1);
    EXPECT_EQ(w.cbTurmas()->currentData().toInt(), next);
    w.btnInserirClick();
    EXPECT_EQ(db().scalar("select concat(codturma, '/', anoletivo) from aulas").toString(), QString("%1/2026").arg(next));

    // A two-digit year matches no class, and inserting is refused with the four-digit message.
    Retype(w.edtAno(), "26");
    w.yearChanged();
    EXPECT_EQ(w.cbTurmas()->count(), 0);
    w.btnInserirClick();
    EXPECT_EQ(dialogs.last().text, "Informe o ano letivo com quatro dígitos.");
    EXPECT_EQ(count("aulas"), 1);
}

// The report lists only classes with lessons, labelled with their year, and picks by class code
// because both classes share a name.
TEST_F(TimetableWindows, LessonListChoosesTheClassByItsCode) {
    const int s1 = addSlot("07:00", "07:50");
    const int old = addClass("1ª SÉRIE", 2024, "Vespertino"), now = addClass("1ª SÉRIE", 2025);
    addClass("SEM AULAS", 2025);
    const int fis = addDiscipline("FÍSICA"), qui = addDiscipline("QUÍMICA");
    const int ana = addTeacher("ANA");
    // Lesson fields in order: class, discipline, teacher, slot, weekday id, year.
    InsertLesson(db(), {old, fis, ana, s1, 2, 2024}, "ANA");
    InsertLesson(db(), {now, qui, ana, s1, 3, 2025}, "ANA");
    InsertLesson(db(), {now, fis, ana, s1, 2, 2025}, "ANA");
    ScriptedDialogs dialogs;
    TfrmRelHorariosAula w;
    ASSERT_EQ(w.cbTurma()->count(), 2) << "a class without lessons is not offered";
    EXPECT_EQ(w.cbTurma()->itemText(0), "1ª SÉRIE (2024)");
    EXPECT_EQ(w.cbTurma()->itemText(1), "1ª SÉRIE (2025)");
    w.cbTurma()->setCurrentIndex(1);
    // The 2025 class has two lessons, ordered by weekday: Monday's FÍSICA before Tuesday's
    // QUÍMICA.
    ASSERT_EQ(w.model()->rowCount(), 2);
    EXPECT_EQ(w.model()->value(0, "disciplina").toString(), "FÍSICA");
    EXPECT_EQ(w.model()->value(1, "diasemana").toString(), "Terça-feira");

    print::CapturePrintSink capture;
    w.btnImprimirClick();
    ASSERT_EQ(capture.count(), 1);
    const QString dump = capture.lastText();
    EXPECT_TRUE(dump.contains("Relação de Horários")) << dump.toStdString();
    // The page shows the chosen class's shift, not the 2024 class's Vespertino.
    EXPECT_TRUE(dump.contains("Matutino"));
    EXPECT_FALSE(dump.contains("Vespertino"));
    EXPECT_LT(dump.indexOf("Segunda-feira"), dump.indexOf("Terça-feira"));
}

TEST_F(TimetableWindows, CurricularGridInsertsRefusesAndDeletesOneWeekday) {
    fixToday(QDate(2025, 3, 10));
    const int s1 = addSlot("07:00", "07:50");
    const int a = addClass("7º ANO A", 2025), b = addClass("7º ANO B", 2025);
    const int mat = addDiscipline("MATEMÁTICA"), por = addDiscipline("PORTUGUÊS");
    const int ana = addTeacher("ANA SOUZA"), rui = addTeacher("RUI LIMA");
    db().exec("update cadfunc set apelido = 'PROF ANA' where codfunc = :f", {{"f", ana}});
    // Ana already teaches class b on Wednesday (id 4) in this slot, which the Wednesday insert
    // below meets.
    students::InsertLesson(db(), {b, por, ana, s1, 4, 2025}, "x");
    ScriptedDialogs dialogs;
    TfrmCadCurricular w;
    EXPECT_EQ(w.classModel()->rowCount(), 2);
    auto fill = [&](int slot, int disc, int teacher) {
        w.edtCodHora()->setCode(slot);
        w.edtCodDisc()->setCode(disc);
        w.edtCodFunc()->setCode(teacher);
    };
    fill(s1, mat, ana);
    w.btnInserirAulaClick();
    // Nothing is inserted until a class's week has been opened from the list.
    EXPECT_EQ(dialogs.last().text, "Abra a grade de uma turma na listagem antes de inserir aulas.");

    w.classList()->setCurrentIndex(w.classModel()->index(0, 1));
    w.openWeek();
    // 999 is not a stored discipline, so the code is refused.
    fill(s1, 999, ana);
    w.btnInserirAulaClick();
    EXPECT_EQ(dialogs.last().text, "Informe uma disciplina cadastrada.");
    fill(s1, mat, ana);
    // The typed year must equal the open class's year.
    w.edtAnoLetivo()->setText("2024");
    w.btnInserirAulaClick();
    EXPECT_EQ(dialogs.last().text, "A turma 7º ANO A é do ano letivo 2025.");
    EXPECT_EQ(count("aulas"), 1);

    w.edtAnoLetivo()->setText("2025");
    // Monday is stored; Wednesday is refused because of Ana's lesson in class b.
    for (int day : {2, 4}) {
        w.rgDia()->button(day)->click();
        w.btnInserirAulaClick();
    }
    // Wednesday: the teacher is busy in the other class; the message names her by `nome`.
    EXPECT_EQ(dialogs.last().text, "Para esse horário o professor ANA SOUZA está ocupado com a turma 7º ANO B");
    // The week tabs follow the chosen day: Wednesday, id 4, is tab 3.
    EXPECT_EQ(w.weekTabs()->currentIndex(), 3);
    w.rgDia()->button(6)->click();
    w.btnInserirAulaClick();
    // Friday is still chosen and already holds MATEMÁTICA, so Rui's PORTUGUÊS there is refused.
    fill(s1, por, rui);
    w.btnInserirAulaClick();
    EXPECT_EQ(dialogs.last().text, "Esse horário nesse dia já está ocupado com a disciplina MATEMÁTICA");
    EXPECT_EQ(count("aulas", "codturma = :a", {{"a", a}}), 2);
    ASSERT_EQ(w.dayModel(2)->rowCount(), 1);
    EXPECT_EQ(w.dayModel(2)->value(0, "disciplina").toString(), "MATEMÁTICA");
    EXPECT_EQ(w.dayModel(2)->value(0, "nome").toString(), "ANA SOUZA");

    // Deleting Monday's lesson leaves Friday's with the same discipline, teacher and slot.
    dialogs.answerYes();
    // Deletes row 0 of Monday's list after confirmation; the equal Friday lesson must survive.
    w.excluirDisciplina(2, 0);
    EXPECT_EQ(dialogs.last().text, "Tem certeza de que deseja excluir essa disciplina?");
    EXPECT_EQ(w.dayModel(2)->rowCount(), 0);
    EXPECT_EQ(count("aulas", "codturma = :a and numdia = 6", {{"a", a}}), 1);
    EXPECT_EQ(count("aulas", "codturma = :a", {{"a", a}}), 1);
}

// Each list re-reads its rows when clicked, picking up rows added meanwhile, and keeps the entry
// already chosen by its key.
TEST_F(TimetableWindows, ClickingAListRereadsItAndKeepsTheChoice) {
    addSlot("07:50", "08:40");
    const int ana = addTeacher("ANA");
    const int arte = addDiscipline("ARTE");
    ScriptedDialogs dialogs;
    TfrmMontagemAulas w;
    w.show();
    // Rows added meanwhile on another workstation: an earlier slot, a teacher, a discipline.
    const int early = addSlot("07:00", "07:50");
    const int bia = addTeacher("BIA");
    const int bio = addDiscipline("BIOLOGIA");
    EXPECT_EQ(w.cbHorarios()->findData(early), -1) << "read when the window opened";
    // The click opens the list's popup; hiding it leaves the window as before.
    auto click = [](QComboBox* box) {
        QTest::mouseClick(box, Qt::LeftButton);
        box->hidePopup();
    };
    click(w.cbHorarios());
    ASSERT_EQ(w.cbHorarios()->count(), 2);
    EXPECT_EQ(w.cbHorarios()->itemData(0).toInt(), early);
    // The earlier slot now comes first, yet the chosen 07:50 slot stays chosen and its end label
    // still reads 08:40.
    EXPECT_EQ(w.cbHorarios()->currentText(), "07:50") << "the chosen slot stays chosen";
    EXPECT_EQ(w.findChild<QLabel*>("lblFim")->text(), "08:40");
    EXPECT_EQ(w.cbProfessor()->findData(bia), -1) << "each list is re-read by its own click";
    click(w.cbProfessor());
    EXPECT_GE(w.cbProfessor()->findData(bia), 0);
    EXPECT_EQ(w.cbProfessor()->currentData().toInt(), ana);
    click(w.cbDisciplinas());
    EXPECT_GE(w.cbDisciplinas()->findData(bio), 0);
    EXPECT_EQ(w.cbDisciplinas()->currentData().toInt(), arte);

    // The teacher week, given the year text, re-reads its teacher list on a click too.
    TfrmDisponibilidadeProfessor week(w.edtAno()->text());
    const int caio = addTeacher("CAIO");
    click(week.cbProfessor());
    EXPECT_GE(week.cbProfessor()->findData(caio), 0);
    EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join("|").toStdString();
}

TEST_F(TimetableWindows, CurricularGridShowsTheClockInItsPanel) {
    Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 15, 42)));
    ScriptedDialogs dialogs;
    TfrmCadCurricular w;
    EXPECT_EQ(w.lblHora()->text(), "09:15:42");
    EXPECT_EQ(w.lblHora()->parentWidget(), w.topBar());
    auto* timer = w.findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 15, 43)));
    // Emitting the timeout directly makes the label tick without waiting a second.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(w.lblHora()->text(), "09:15:43");
}

// The days with lessons share the grid's width, so a teacher's name is not cut beside empty
// Sunday and Saturday columns; "+" then widens every day from the widest, and the widths stay.
TEST(TimetableGridColumns, DaysWithLessonsShareTheWidth) {
    QWidget holder;
    // Cell clicks are ignored here; only the column sizing is tested.
    QTableWidget* grid = NewTimetableGrid(&holder, [](int, int) {});
    grid->resize(1280, 400);
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    TimetableGrid timetable;
    const QString lesson = QStringLiteral("MATEMÁTICA / CARLOS EDUARDO D'ÁVILA");
    // One row: column 0 is the slot, Sunday and Saturday are empty, Monday to Friday hold the same
    // long lesson.
    timetable.cells = {{QStringLiteral("1ª) 07:00 / 07:50"), {}, lesson, lesson, lesson, lesson, lesson, {}}};
    ShowTimetable(grid, timetable);

    int used = 0;
    for (int c = 0; c < 8; ++c) used += grid->columnWidth(c);
    // Within 5 pixels, the eight columns together fill the viewport.
    EXPECT_LE(qAbs(used - grid->viewport()->width()), 5) << "the columns fill the grid";
    const int name = grid->fontMetrics().horizontalAdvance(QStringLiteral("CARLOS EDUARDO D'ÁVILA"));
    // Each lesson day is wider than the teacher's name plus a 6-pixel margin, so the name is not
    // cut.
    for (int day = 2; day <= 6; ++day) EXPECT_GT(grid->columnWidth(day), name + 6) << day;
    EXPECT_LT(grid->columnWidth(1), 140);  // Sunday, empty: as wide as its title
    EXPECT_LT(grid->columnWidth(7), 140);

    const int widest = grid->columnWidth(2);
    // Sets every day column, empty ones included, to the widest day plus 20.
    ResizeWeekdayColumns(grid, 20);
    for (int day = 1; day <= 7; ++day) EXPECT_EQ(grid->columnWidth(day), widest + 20) << day;
    // A narrower grid shown again keeps the widths set by hand instead of sharing the width again.
    grid->resize(1000, 400);
    ShowTimetable(grid, timetable);
    EXPECT_EQ(grid->columnWidth(1), widest + 20) << "set by hand, the widths stay";
}

}  // namespace
}  // namespace tessaly::test

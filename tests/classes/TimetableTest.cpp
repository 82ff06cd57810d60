/*
 * Exercises the timetable functions on the fixture's database: slot length and validation, the
 * clash rules and messages of InsertLesson, lesson deletion, the class and teacher grids, the text
 * print with the lesson list, and the demo week. Placed and TitlesLine build the expected print
 * output column by column. One test drives two separate connections in lockstep with a barrier, so
 * that both book the same teacher at the same moment.
 */
#include "ClassesFixture.h"

#include "print/PageReport.h"
#include "print/TextPage.h"
#include "students/timetable/Timetable.h"
#include "students/timetable/TimetableWindows.h"
#include "ui/ActionRegistry.h"
#include "support/TestDatabase.h"

#include <barrier>
#include <thread>

namespace tessaly::test {
namespace {

using students::InsertLesson;
using students::Lesson;
using students::LessonOutcome;

// The texts placed on a line of the first page, as "column:text".
QStringList Placed(const print::TextPage& page, int line) {
    QStringList out;
    // Reads page 0 only, keeping the order in which textsAt returns the texts.
    for (const auto& t : page.textsAt(0, line)) out << QStringLiteral("%1:%2").arg(t.column).arg(t.text);
    return out;
}

// The titles line of the timetable print.
QString TitlesLine() {
    QString line;
    const std::pair<int, const char*> titles[] = {{1, "|HORARIOS"}, {15, "|SEGUNDA"}, {40, "|TERCA"},
                                                  {65, "|QUARTA"},  {90, "|QUINTA"},  {115, "|SEXTA"},
                                                  {149, "|"}};
    for (const auto& [column, text] : titles) line = line.leftJustified(column - 1, ' ') + text;
    return line;
}

using Timetable = ClassesFixture;

TEST(SlotWorkload, FollowsTheMinutesOfTheTypedTimes) {
    struct Case {
        const char* start;
        const char* end;
        std::optional<int> minutes;
    };
    // A reversed pair gives a negative length rather than nullopt; an empty or blank-masked end
    // gives nullopt; 13:00 to 14:40 gives 60 + 40 = 100.
    const Case cases[] = {{"07:00", "07:50", 50},        {"07:50", "07:00", -50},  {"07:00", "", std::nullopt},
                          {"07:00", "  :  ", std::nullopt}, {"11:10", "12:00", 50}, {"13:00", "14:40", 100}};
    for (const Case& c : cases)
        EXPECT_EQ(students::ComputeSlotWorkload(c.start, c.end), c.minutes) << c.start << " " << c.end;
}

TEST(SlotWorkload, SaveRefusesTimesThatAreNotAValidSlot) {
    EXPECT_TRUE(students::SlotTimesProblem("07:00", "07:50").isEmpty());
    // A valid pair gives an empty problem text; reversed, equal, out-of-range, half-typed and
    // blank times each give a message.
    for (const auto& [start, end] : {std::pair{"07:50", "07:00"}, {"07:00", "07:00"}, {"25:00", "26:00"},
                                     {"07:6_", "08:00"}, {"07:00", "  :  "}})
        EXPECT_FALSE(students::SlotTimesProblem(start, end).isEmpty()) << start << " " << end;
    // Surrounding spaces are accepted, but two-digit and non-numeric years give nullopt.
    EXPECT_EQ(students::SchoolYear(" 2025 "), 2025);
    EXPECT_EQ(students::SchoolYear("25"), std::nullopt);
    EXPECT_EQ(students::SchoolYear("20a5"), std::nullopt);
}

TEST_F(Timetable, TeacherRuleThenClassRuleWithTheirMessages) {
    const int slot = addSlot("07:00", "07:50");
    const int a = addClass("6º ANO A", 2025), b = addClass("6º ANO B", 2025), old = addClass("6º ANO A", 2024);
    const int mat = addDiscipline("MATEMÁTICA"), por = addDiscipline("PORTUGUÊS");
    const int ana = addTeacher("ANA SOUZA"), rui = addTeacher("RUI LIMA");
    // Fields run class, discipline, teacher, slot, weekday number, year; numdia 3 is stored as
    // "Terça-feira" below.
    const Lesson first{a, mat, ana, slot, 2, 2025};
    // The third argument is the name shown in the busy message: the teacher row is "ANA SOUZA",
    // but the messages say ANA.
    ASSERT_EQ(InsertLesson(db(), first, "ANA").outcome, LessonOutcome::Inserted);

    struct Case {
        Lesson lesson;
        LessonOutcome outcome;
        QString message;
    };
    // Cases run in order and accepted ones stay stored; the weekday-3 insert cannot clash with the
    // later weekday-2 cases.
    const Case cases[] = {
        // the same teacher elsewhere at that time; the teacher rule comes first even when the class is full too
        {{b, por, ana, slot, 2, 2025}, LessonOutcome::TeacherBusy,
         "Para esse horário o professor ANA está ocupado com a turma 6º ANO A"},
        {{a, por, ana, slot, 2, 2025}, LessonOutcome::TeacherBusy,
         "Para esse horário o professor ANA está ocupado com a turma 6º ANO A"},
        {{a, por, rui, slot, 2, 2025}, LessonOutcome::ClassBusy,
         "Esse horário nesse dia já está ocupado com a disciplina MATEMÁTICA"},
        {{b, por, ana, slot, 3, 2025}, LessonOutcome::Inserted, ""},  // another weekday
        {{old, por, ana, slot, 2, 2024}, LessonOutcome::Inserted, ""},  // another year
        {{b, por, rui, slot, 2, 2025}, LessonOutcome::Inserted, ""},
    };
    for (const Case& c : cases) {
        const auto result = InsertLesson(db(), c.lesson, "ANA");
        EXPECT_EQ(result.outcome, c.outcome) << c.message.toStdString();
        EXPECT_EQ(result.message, c.message);
    }
    // The first lesson plus the three Inserted cases.
    EXPECT_EQ(count("aulas"), 4);
    EXPECT_EQ(db().scalar("select diasemana from aulas where numdia = 3").toString(), "Terça-feira");
}

TEST_F(Timetable, DeleteLessonRemovesOnlyThatRow) {
    const int slot = addSlot("07:00", "07:50");
    const int a = addClass("8º ANO A", 2025);
    const int mat = addDiscipline("MATEMÁTICA"), geo = addDiscipline("GEOGRAFIA");
    const int ana = addTeacher("ANA SOUZA");
    ASSERT_EQ(InsertLesson(db(), {a, mat, ana, slot, 2, 2025}, "ANA").outcome, LessonOutcome::Inserted);
    ASSERT_EQ(InsertLesson(db(), {a, geo, ana, slot, 3, 2025}, "ANA").outcome, LessonOutcome::Inserted);
    const qint64 monday = db().scalar("select id from aulas where numdia = 2").toLongLong();

    EXPECT_EQ(students::DeleteLesson(db(), monday), 1);
    // The second call returns 0 rows deleted.
    EXPECT_EQ(students::DeleteLesson(db(), monday), 0);  // gone already: nothing else is touched
    EXPECT_EQ(count("aulas"), 1);
    EXPECT_EQ(db().scalar("select coddisciplina from aulas").toInt(), geo);
}

TEST_F(Timetable, TwoWorkstationsBookingOneTeacherStoreOneLesson) {
    const int slot = addSlot("07:00", "07:50");
    const int classes[2] = {addClass("7º ANO A", 2025), addClass("7º ANO B", 2025)};
    const int disc = addDiscipline("HISTÓRIA");
    const int teacher = addTeacher("CARLOS");
    constexpr int rounds = 12;
    LessonOutcome outcome[2][rounds];
    QString message[2][rounds];
    int stored[rounds];
    // Three waits per round: both threads insert together, thread 0 then counts and empties aulas
    // while the other waits, and the last wait keeps the next round from starting before the table
    // is empty.
    std::barrier sync(2);
    auto work = [&](int i) {
        // Each thread needs its own connection, so the two inserts really run in separate sessions
        // on the shared server.
        db::Database connection(QStringLiteral("timetable%1").arg(i));
        ASSERT_TRUE(connection.open(TestServer(shared().name())));
        for (int r = 0; r < rounds; ++r) {
            sync.arrive_and_wait();
            // Same teacher, slot, weekday 4 and year, but different classes, so only the teacher
            // rule can refuse one of the two.
            const auto result = InsertLesson(connection, {classes[i], disc, teacher, slot, 4, 2025}, "CARLOS");
            outcome[i][r] = result.outcome;
            message[i][r] = result.message;
            sync.arrive_and_wait();
            if (i == 0) {
                stored[r] = connection.scalar("select count(*) from aulas").toInt();
                connection.exec("delete from aulas");
            }
            sync.arrive_and_wait();
        }
        connection.close();
    };
    std::thread first(work, 0), second(work, 1);
    first.join();
    second.join();
    for (int r = 0; r < rounds; ++r) {
        EXPECT_EQ(stored[r], 1) << "round " << r;
        // If thread 0 inserted, thread 1 lost; otherwise thread 0 lost. Each round must have
        // exactly one winner.
        const int loser = outcome[0][r] == LessonOutcome::Inserted ? 1 : 0;
        EXPECT_EQ(outcome[1 - loser][r], LessonOutcome::Inserted);
        EXPECT_EQ(outcome[loser][r], LessonOutcome::TeacherBusy);
        // Only the prefix is checked, since the class named is whichever of A or B won that round.
        EXPECT_TRUE(message[loser][r].startsWith("Para esse horário o professor CARLOS está ocupado com a turma 7º ANO "));
    }
}

TEST_F(Timetable, GridsPlaceLessonsBySlotOrderAndWeekday) {
    // The later slot is added first, so slot ids do not follow start time; the grid rows must
    // still come out in start-time order.
    const int late = addSlot("07:50", "08:40");
    const int early = addSlot("07:00", "07:50");
    const int a = addClass("8º ANO A", 2025), b = addClass("8º ANO B", 2025);
    const int mat = addDiscipline("MATEMÁTICA"), geo = addDiscipline("GEOGRAFIA");
    const int ana = addTeacher("ANA"), rui = addTeacher("RUI");
    ASSERT_EQ(InsertLesson(db(), {a, mat, ana, late, 2, 2025}, "ANA").outcome, LessonOutcome::Inserted);
    ASSERT_EQ(InsertLesson(db(), {a, geo, rui, early, 7, 2025}, "RUI").outcome, LessonOutcome::Inserted);
    ASSERT_EQ(InsertLesson(db(), {b, mat, ana, early, 2, 2025}, "ANA").outcome, LessonOutcome::Inserted);
    ASSERT_EQ(InsertLesson(db(), {a, geo, rui, early, 3, 2024}, "RUI").outcome, LessonOutcome::Inserted);

    const auto grid = students::LoadClassTimetable(db(), a, 2025);
    ASSERT_EQ(grid.cells.size(), 2);
    EXPECT_EQ(grid.cell(0, 0), "1ª) 07:00 / 07:50");
    EXPECT_EQ(grid.cell(1, 0), "2ª) 07:50 / 08:40");
    // Column 0 holds the slot label and column n holds weekday number n, so cell(1, 2) is the late
    // slot on weekday 2.
    EXPECT_EQ(grid.cell(1, 2), "MATEMÁTICA / ANA");
    EXPECT_EQ(grid.cell(0, 7), "GEOGRAFIA / RUI");
    EXPECT_EQ(grid.cell(0, 3), "") << "the 2024 lesson stays out of 2025";

    // Teacher grid cells show the class name where class grid cells show the teacher.
    const auto week = students::LoadTeacherTimetable(db(), ana, 2025);
    EXPECT_EQ(week.cell(0, 2), "MATEMÁTICA / 8º ANO B");
    EXPECT_EQ(week.cell(1, 2), "MATEMÁTICA / 8º ANO A");

    // Removes ana's weekday-2 early lesson, which belongs to class b; her late lesson with class a
    // stays.
    EXPECT_EQ(students::DeleteTeacherLesson(db(), ana, 2025, 2, early), 1);
    EXPECT_EQ(count("aulas"), 3) << "only the teacher's lesson in that slot went";
    // Class a keeps its 2025 weekday-2 lesson and its 2024 lesson, hence 2.
    EXPECT_EQ(students::DeleteClassLesson(db(), a, 2025, 7, early), 1);
    EXPECT_EQ(count("aulas", "codturma = :a", {{"a", a}}), 2);
}

TEST_F(Timetable, PrintAndLessonListDumps) {
    const int s1 = addSlot("07:00", "07:50"), s2 = addSlot("07:50", "08:40");
    const int a = addClass("9º ANO A", 2025);
    const int mat = addDiscipline("MATEMÁTICA"), cie = addDiscipline("CIÊNCIAS");
    const int ana = addTeacher("ANA"), rui = addTeacher("RUI");
    InsertLesson(db(), {a, mat, ana, s1, 2, 2025}, "ANA");
    InsertLesson(db(), {a, cie, rui, s2, 6, 2025}, "RUI");
    InsertLesson(db(), {a, cie, rui, s1, 7, 2025}, "RUI");

    const auto page = students::TimetablePrint(students::LoadClassTimetable(db(), a, 2025), "Turma: 9º ANO A");
    const QStringList lines = page->pageText(0);
    const QString sep(150, '-');
    EXPECT_EQ(lines.at(1).trimmed(), "Horario Escolar");
    EXPECT_EQ(lines.at(2).trimmed(), "Turma: 9º ANO A");
    EXPECT_EQ(lines.at(5), sep);
    EXPECT_EQ(lines.at(6), TitlesLine());
    EXPECT_EQ(lines.at(7), sep);
    EXPECT_EQ(Placed(*page, 9), QStringList({"1:|1ª) 07:00 / 07:50", "15:|MATEMATICA / ANA", "40:|", "65:|", "90:|",
                                              "115:|", "149:|"}));
    EXPECT_EQ(Placed(*page, 10), QStringList({"1:|2ª) 07:50 / 08:40", "15:|", "40:|", "65:|", "90:|",
                                               "115:|CIENCIAS / RUI", "149:|"}));
    // The weekday-7 lesson is stored but left out of the print.
    EXPECT_FALSE(page->dumpText().contains("SABADO"));
    EXPECT_EQ(lines.at(8).size(), 149);

    // Only one class has lessons, so exactly one entry comes back.
    const auto classes = students::ClassesWithLessons(db());
    ASSERT_EQ(classes.size(), 1);
    const auto report = students::LessonListReport(
        classes.at(0), db().rows(students::ClassLessonsSql(), {{"codturma", classes.at(0).codturmas}}));
    const QString dump = report->dumpText();
    EXPECT_TRUE(dump.contains("Turma:")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Turno:"));
    // The list keeps the weekday-7 lesson that the print leaves out; its weekdays must appear in
    // order after a leading header.
    const qsizetype monday = dump.indexOf("Segunda-feira"), friday = dump.indexOf("Sexta-feira"),
                    saturday = dump.indexOf("Sábado");
    EXPECT_TRUE(monday > 0 && monday < friday && friday < saturday) << dump.toStdString();
}

TEST(TimetableRegistration, EveryActionOfTheseWindowsOpensOne) {
    students::RegisterTimetableWindows();
    // Unlike the class windows test, this only checks that a window exists, not that it is built.
    for (const char* action : {"CadHorarios", "CadGradeCurricular", "RelHorarioAulas"}) {
        const ui::ActionDef* def = ui::ActionRegistry::find(QString::fromLatin1(action));
        ASSERT_TRUE(def) << action;
        EXPECT_TRUE(ui::ActionRegistry::hasWindow(def->windowClass)) << action;
    }
}

TEST_F(Timetable, DemoWeekIsFullWithoutClashesAndPrints) {
    db().exec("delete from cadturmas");
    loadDemoFile(QStringLiteral("20-classes.sql"));
    loadDemoFile(QStringLiteral("60-timetables.sql"));
    // Every current-year class needs exactly 25 lessons across weekdays 2 to 6.
    EXPECT_EQ(count("cadturmas", "codperiodoletivo = year(curdate()) and (select count(*) from aulas a where "
                                 "a.codturma = codturmas and a.numdia between 2 and 6) <> 25"),
              0);
    EXPECT_EQ(count("aulas", "numdia = 7"), 1);
    // No teacher may hold two lessons in the same year, slot and weekday.
    EXPECT_EQ(db().scalar("select count(*) from (select 1 from aulas group by anoletivo, codhorario, numdia, "
                          "codfuncionario having count(*) > 1) x")
                  .toInt(),
              0);
    // At least one teacher teaches several classes, so the teacher grid shows more than one class.
    EXPECT_GT(db().scalar("select max(n) from (select count(distinct codturma) n from aulas group by codfuncionario) x")
                  .toInt(),
              1);

    const int year = db().scalar("select year(curdate())").toInt();
    // min picks one row if several classes share that name.
    const int turma = db().scalar("select min(codturmas) from cadturmas where turma = '5º ANO A'").toInt();
    const QString sep(150, '-');
    const auto classPage = students::TimetablePrint(students::LoadClassTimetable(db(), turma, year), "Turma: 5º ANO A");
    const auto teacherPage = students::TimetablePrint(
        students::LoadTeacherTimetable(db(), db().scalar("select min(codfunc) from cadfunc where apelido = 'PROF. ZÉ'").toInt(), year),
        "Professor(a): PROF. ZÉ");
    for (const auto* page : {classPage.get(), teacherPage.get()}) {
        const QStringList lines = page->pageText(0);
        EXPECT_EQ(lines.at(1).trimmed(), "Horario Escolar");
        EXPECT_EQ(lines.at(5), sep);
        EXPECT_EQ(lines.at(6), TitlesLine());
        EXPECT_EQ(lines.at(7), sep);
        EXPECT_EQ(lines.at(17).size(), 149);
        EXPECT_EQ(Placed(*page, 18).first(), "1:|10ª) 16:40 / 17:30");
    }
    EXPECT_EQ(classPage->pageText(0).at(2).trimmed(), "Turma: 5º ANO A");
    EXPECT_EQ(teacherPage->pageText(0).at(2).trimmed(), "Professor(a): PROF. ZE");
    // Cells cut to 30 characters, accents removed, Saturday and Sunday left out.
    EXPECT_EQ(Placed(*classPage, 9),
              QStringList({"1:|1ª) 07:00 / 07:50", "15:|HISTORIA / JOSE ROBERTO ALVES", "40:|GEOGRAFIA / MARIANA COSTA RIBE",
                           "65:|PORTUGUES / ANA PAULA FERREIRA", "90:|MATEMATICA / CARLOS EDUARDO D'",
                           "115:|CIENCIAS / FERNANDA LIMA SOUZA", "149:|"}));
    EXPECT_EQ(Placed(*teacherPage, 9),
              QStringList({"1:|1ª) 07:00 / 07:50", "15:|HISTORIA / 5º ANO A", "40:|HISTORIA / JARDIM II A", "65:|",
                           "90:|HISTORIA / 2ª SERIE A", "115:|HISTORIA / 1ª SERIE A", "149:|"}));
    EXPECT_FALSE(teacherPage->dumpText().contains("EDUCACAO FISICA")) << "the Saturday lesson is not printed";
    // The morning class has its five Monday-to-Friday lessons in every morning slot.
    for (int line = 8; line < 13; ++line)
        EXPECT_EQ(classPage->pageText(0).at(line).count(" / "), 6) << classPage->pageText(0).at(line).toStdString();
}

}  // namespace
}  // namespace tessaly::test

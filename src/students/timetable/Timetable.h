#pragma once

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>
#include <optional>

namespace tessaly::print {
class TextPage;
class PageReport;
}  // namespace tessaly::print

namespace tessaly::students {

// A weekday as lessons store it: `numdia` 1 (Sunday) to 7 (Saturday), `diasemana` its name, and
// the title of its grid column.
struct Weekday {
    int numdia;
    QString diasemana;
    QString title;
};
const QList<Weekday>& Weekdays();

// Length in minutes of a slot typed as "HH:MM" texts: only when both trimmed texts are longer than
// 3 characters, minutes of the end + (hour of the end - hour of the start) * 60 - minutes of the
// start. Nothing otherwise.
std::optional<int> ComputeSlotWorkload(const QString& start, const QString& end);

// Why a slot cannot be saved, in the words the slot window shows; empty when it can.
QString SlotTimesProblem(const QString& start, const QString& end);

// The start and the end of a slot as stored now ("HH:MM"), read under the row's lock inside the
// caller's transaction (a save derives the slot's length from them); nothing when the slot is gone.
std::optional<std::pair<QString, QString>> LockSlotTimes(db::Database& db, int codhorario);

// A four-digit school year, or nothing.
std::optional<int> SchoolYear(const QString& text);

// Slots in start order; the position in this list (from 1) is the slot's row in the grids.
struct Slot {
    int codhorario = 0;
    QTime start;
    QTime end;
    int cargahoraria = 0;
    QString label(int position) const;  // "1ª) 07:00 / 07:50"
};
QList<Slot> LoadSlots(db::Database& db);
QString SlotListSql();  // codhorario, horainicial, horafinal, cargahoraria by start

// Active teachers offered for choice: codfunc, nome, nome2 (the nickname, or the name when the
// nickname is empty), by nome2.
QString TeacherChoicesSql();
// The year's classes: codturmas, turma, turno, serie, codperiodoletivo, by level, year of study and
// name. Parameter :ano.
QString YearClassesSql();

// A week of lessons laid out as the grids show it: one row per slot, columns 0 (the slot) and
// 1..7 (the weekdays by `numdia`).
struct TimetableGrid {
    QList<Slot> slotRows;
    QList<QStringList> cells;  // cells[row][column], 8 columns
    QString cell(int row, int column) const { return cells.value(row).value(column); }
    int rowOf(int codhorario) const;  // -1 when the slot is unknown
};
QStringList TimetableHeaders();  // "HORÁRIOS", "DOMINGO", ... "SÁBADO"
// The class's lessons of the year, "discipline / teacher's nome" (lessons whose discipline, slot
// or teacher no longer exists are not shown).
TimetableGrid LoadClassTimetable(db::Database& db, int codturma, int year);
// The teacher's lessons of the year in every class, "discipline / class name".
TimetableGrid LoadTeacherTimetable(db::Database& db, int codfunc, int year);

// A new lesson. The teacher's name is the one the message names.
struct Lesson {
    int codturma = 0;
    int coddisciplina = 0;
    int codfuncionario = 0;
    int codhorario = 0;
    int numdia = 0;
    int anoletivo = 0;
};
enum class LessonOutcome { Inserted, TeacherBusy, ClassBusy, Missing };
struct LessonResult {
    LessonOutcome outcome = LessonOutcome::Inserted;
    QString message;  // empty when inserted
};
// The teacher rule (the teacher already teaches in that slot and weekday of the year, in any
// class), then the class rule (the class already has a lesson there), then the insert; all in one
// transaction that first locks the teacher's and the class's rows, so two workstations cannot both
// pass the rules.
LessonResult InsertLesson(db::Database& db, const Lesson& lesson, const QString& teacherName);

// Deletes the class's lesson of the year in the slot and weekday; the number of rows deleted.
int DeleteClassLesson(db::Database& db, int codturma, int year, int numdia, int codhorario);
// Deletes the teacher's lesson of the year in the slot and weekday.
int DeleteTeacherLesson(db::Database& db, int codfunc, int year, int numdia, int codhorario);
// Deletes one lesson by its `id` (a row of the curricular grid); the number of rows deleted.
int DeleteLesson(db::Database& db, qint64 id);

// "Horário Escolar" of a grid: 66 lines by 150 columns, landscape, Monday to Friday, accents
// removed. `heading` is "Turma: ..." or "Professor(a): ...".
std::unique_ptr<print::TextPage> TimetablePrint(const TimetableGrid& grid, const QString& heading);

// Classes that have lessons: codturmas, turma, turno, codperiodoletivo, shown ("turma", with the
// year beside it when another class has the same name), by name.
struct LessonClass {
    int codturmas = 0;
    QString turma;
    QString turno;
    int year = 0;
    QString shown;
};
QList<LessonClass> ClassesWithLessons(db::Database& db);
// The class's lessons by weekday and slot: anoletivo, diasemana, disciplina, horainicial,
// horafinal, cargahoraria, nome, turma, numdia. Parameter :codturma.
QString ClassLessonsSql();
// "Relação de Horários" of the lessons of `lessons` (rows of ClassLessonsSql()).
std::unique_ptr<print::PageReport> LessonListReport(const LessonClass& chosen, const QList<db::Row>& lessons);

}  // namespace tessaly::students

#pragma once

#include "core/Fixed4.h"
#include "db/Database.h"
#include "transcripts/TranscriptSelection.h"
#include "ui/Picker.h"

#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class QWidget;

namespace tessaly::transcripts {

// ---- schools

// A school by its code; nothing for an unknown code (0 included).
std::optional<db::Row> FindSchool(db::Database& db, int codcolegio);
// The school search ("Procura Colégio"): schools whose name starts with what is typed, by name.
ui::PickerDefinition SchoolPickerDefinition();
std::unique_ptr<ui::Picker> NewSchoolPicker(QWidget* parent);

// ---- one transcript line (row editor)

// The columns of the line the user changed (the others keep their stored bytes, NULL included) and
// the school the save gives to the line's slot.
// Each grade: nothing when not written, else the value to write (an empty one for NULL).
struct LineEdit {
    std::array<std::optional<std::optional<Fixed4>>, 4> m;
    std::optional<std::optional<Fixed4>> resultado;
    std::optional<int> ch;
    std::optional<int> frequencia;
    std::optional<int> codcolegio;
    // Given to every line of the line's slot (student, series and level), the line too; 0 for none.
    int slotSchool = 0;
    // `resultado` is the mean of the four grades: the save takes the mean again of the grades as it
    // stores them (those typed, and the stored ones, read under the line's lock, for the others), and
    // stores it empty when one of them is missing.
    bool resultadoFromGrades = false;
};
// Writes the changed columns of the line and, when `slotSchool` is not 0, gives that school to every
// line of the slot, in one transaction. False when the line is gone (nothing written), whether or
// not there was anything to write.
bool SaveLineEdit(db::Database& db, int codhistorico, const LineEdit& edit);

// ---- lines of one slot (series disciplines)

struct SlotContext {
    int codcli = 0;
    int seriehistorico = 0;
    int grauhistorico = 0;
    int anoletivo = 0;
    int codcolegio = 0;
};
// The slot context of a slot command's selection.
SlotContext SlotContextOf(const TranscriptSelection& selection);
// True for a four-digit year ("2019"); the year panel takes nothing else.
bool IsSchoolYearText(const QString& text);
// Adds the discipline to the slot (year and school of the context, attendance 100) unless the
// slot has it already; checked and written in one transaction that locks the slot's result row.
// Returns the new line's key, or nothing and the existing line's key in `existing`.
std::optional<int> AddSlotLine(db::Database& db, const SlotContext& ctx, int coddisciplinah, int* existing = nullptr);
// Every transcript discipline linked from a discipline of a class of the slot's series and level,
// that the slot lacks, as new lines of `year` (attendance 100), in one transaction. Returns how many.
int AddAllSlotLines(db::Database& db, const SlotContext& ctx, int year);
// The year of every listed line of the slot, in one transaction. Returns how many.
int CorrectSlotYear(db::Database& db, const SlotContext& ctx, int year);

// The line fields of the series-disciplines window ("Salvar").
struct AddedLine {
    int anoletivo = 0;
    int ch = 0;
    int frequencia = 0;
    std::array<std::optional<Fixed4>, 4> m;  // a missing grade is stored empty
    std::optional<Fixed4> resultado;
    QString situacao;
};
bool SaveAddedLine(db::Database& db, int codhistorico, const AddedLine& line);
bool RemoveAddedLine(db::Database& db, int codhistorico);

// ---- owed disciplines

struct OwedEntry {
    int codcolegio = 0;
    int coddisciplinah = 0;
    Fixed4 nota;
    int codhistorico = 0;  // the slot's current line, 0 for an empty slot
};
enum class OwedRefusal { None, NoSchool, NoDiscipline, AlreadyOwed };
// Adds an owed discipline of the slot; the checks run inside the transaction (slot row locked).
OwedRefusal AddOwedDiscipline(db::Database& db, const SlotContext& ctx, const OwedEntry& entry);
bool DeleteOwedDiscipline(db::Database& db, int coddependencia);

// ---- remarks and report card

bool SaveRemarks(db::Database& db, int codcli, const QString& remarks);
// "Pontos": the four bimesters, the fourth counted twice unless `peso2` is "N".
Fixed4 ReportCardPoints(const std::array<Fixed4, 4>& m, const QString& peso2);

// ---- a discipline added to or removed from a class

struct ClassDisciplineResult {
    int gradeRows = 0;
    int transcriptLines = 0;
    int students = 0;
};
// The missing grade rows of the year for every 'Cursando' student of the class, and the missing
// transcript lines (student, transcript discipline and year, any slot) when the discipline is linked
// to one; one transaction under the class lock.
ClassDisciplineResult IncludeClassDiscipline(db::Database& db, int year, int codturma, int coddisciplina);
// Deletes the year's grade rows of the discipline of the class's 'Cursando' students and removes the
// discipline from the class, in one transaction under the class lock. Transcript lines stay.
ClassDisciplineResult ExcludeClassDiscipline(db::Database& db, int year, int codturma, int coddisciplina);

}  // namespace tessaly::transcripts

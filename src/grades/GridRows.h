#pragma once

#include "db/Database.h"
#include "grades/GradeRules.h"
#include "grades/GradeStore.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace tessaly::grades {

// What a column of a class grade grid holds and how it is entered.
enum class CellKind {
    Label,     // the student ("00 - NAME"), never typed
    Note,      // a typed grade: a bimester note, or a bimester average in average entry
    Recovery,  // a typed grade that Enter walks down its column ("REC. 1ºSEM.", "RECUPERAÇÃO")
    Computed,  // filled by the grade rules, never typed (bimester averages of three-note entry, annual
               // average, points)
    Word,      // a rule word (situation, prize) or nothing
    Hidden,    // a key, never shown
};

struct GridColumn {
    QString title;
    int width = 50;
    QString column;  // the `notas` column, or "pontos" (points) and "aluno" (the label)
    CellKind kind = CellKind::Computed;
    int bimester = 0;  // 1..4 for the notes and averages of a bimester, else 0
};

// The columns of three-note entry, of average entry and of the class view, in the order shown.
QList<GridColumn> ThreeNoteColumns();
QList<GridColumn> AverageColumns();
QList<GridColumn> ClassViewColumns();

// A cell's value: null (empty), Fixed4 or QString (words and labels).
using CellValue = QVariant;
bool IsGradeCell(CellKind kind);
bool SameCell(const CellValue& a, const CellValue& b);
// A grade column of a stored row as a cell: null stays null.
CellValue StoredCell(const db::Row& row, const QString& column, CellKind kind);

// What a typed text becomes in a grade cell: empty (stored empty, counts 0), the value rounded to the
// grid digits, or refused with its message (the cell keeps its previous value, or becomes 0 above
// the maximum).
struct TypedGrade {
    enum Outcome { Empty, Accepted, NotANumber, Negative, AboveMaximum } outcome = Empty;
    Fixed4 value;
    QString message;
};
TypedGrade ParseTypedGrade(const QString& text, NoteKind kind, EntryMode mode, const GradeParameters& p);
// A typed rule word in its stored spelling, empty for nothing, or nullopt when it is not a rule word.
std::optional<QString> ParseTypedWord(const QString& text, EntryMode mode);

// What a grid row computation needs beside the row.
struct GridContext {
    EntryMode mode = EntryMode::ThreeNotes;
    ClassGrading grading;
    GradeParameters parameters;
    QDate today;
    int year = 0;
};

// The computed cells of one grid row from its cells (`row`) and the row as stored (`stored`), by the grade
// rules: the bimester averages (three-note entry), the annual average, the points, and the situation and
// prize (the prize rule, the annual points rule, then ResolveSituation). A value is worked out again only
// when one of its terms differs from the stored row: otherwise the stored value comes back. An empty grade
// is no grade, never 0: a bimester average waits for every counted note (the stored one stays), and a
// value whose terms changed but are not all there comes back empty, as does a word whose rule could not
// decide on them. The points are shown only beside an annual average. The words in `handWords` were typed
// by hand and are kept. Returns the computed cells.
QMap<QString, CellValue> ComputeGridRow(const QMap<QString, CellValue>& row, const QMap<QString, CellValue>& stored,
                                        const GridContext& ctx, const QSet<QString>& handWords = {});

// A grid row's edit: the cells the user changed, with what the grid had loaded for each of them.
struct GridRowEdit {
    int codnota = 0;
    int codcli = 0;
    QString student;                     // as the grid shows it, for messages
    QMap<QString, CellValue> loaded;     // every typed cell as loaded
    QMap<QString, CellValue> typed;      // the changed cells only
};

// A cell changed since the grid loaded it, also changed by the user: the later save stops.
class GridConflict : public std::runtime_error {
public:
    GridConflict(QString student, QString column);
    QString student, column;
    QString message() const;
};

// The columns to write into `stored`: nothing for a row nobody typed in; otherwise the user's changed
// cells over the row as stored now and the cells ComputeGridRow works out from them, only what
// differs from the stored row. Throws GridConflict when a changed cell was also changed in the
// database since the grid loaded it.
GradeChanges MergeGridRow(const QList<GridColumn>& columns, const db::Row& stored, const GridRowEdit& edit,
                          const GridContext& ctx);

// A save that failed on a row or a transcript line: the student and the cause, in Portuguese
// (db::UserText), and the server's own words for support (db::ServerWords).
class GridSaveError : public std::runtime_error {
public:
    GridSaveError(QString student, QString cause, QString words = {});
    QString student, cause, words;
    QString message() const;
};

// The class save of a grid: the changes of every row the user typed in merged into the rows as stored
// now, the transcript lines of the rows whose averages were written rebuilt, in one transaction
// (SaveClassGrades). A row nobody typed in is not read nor written. Throws GridConflict or
// GridSaveError; then nothing is written. `coddisciplina`: the grid's discipline (each row carries it).
void SaveGradeGrid(db::Database& db, const QList<GridColumn>& columns, int codturma, int coddisciplina,
                   const QList<GridRowEdit>& rows, const GridContext& ctx);

}  // namespace tessaly::grades

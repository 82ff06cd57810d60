#pragma once

#include "core/Fixed4.h"
#include "db/Database.h"
#include "grades/GradeRules.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace tessaly::grades {

// One enrolment of a class: the student and the enrolment that grade rows carry.
struct StudentRef {
    int codcli = 0;
    int codmatricula = 0;
};

// Locks the class row (`cadturmas ... for update`) inside the open transaction, so two workstations
// that create or save the grades of one class do it one after the other. False when the class does
// not exist.
bool LockClass(db::Database& db, int codturma);

// ---- grade rows, auxiliary rows and transcript lines of a class

struct FillOptions {
    bool matchEnrolment = true;   // an existing row must carry the student's enrolment to count
    bool auxiliaryRows = true;    // add the missing auxiliary rows (notasaux) of the rows
    bool gradeRows = true;        // add the missing grade rows
    bool transcriptLines = true;  // add the missing transcript lines
};
struct FillResult {
    int gradeRows = 0;
    int auxiliaryRows = 0;
    int transcriptLines = 0;
    bool operator==(const FillResult&) const = default;
};

// Adds, for each student and each discipline of the class, the missing zero grade row of the year,
// the missing auxiliary rows and the missing complete transcript lines (series, level, class and
// product), in one transaction that first locks the class row. A fixed number of statements
// whatever the number of students.
FillResult FillGradeRows(db::Database& db, int year, int codturma, const QList<StudentRef>& students,
                         const FillOptions& options);

// Opening a student in the hub: nothing when the student has exactly one row of the class's first
// discipline (by name) with the enrolment; otherwise FillGradeRows with the enrolment left out of the
// row test.
FillResult EnsureStudentGradeRows(db::Database& db, int year, int codturma, const StudentRef& student);
// "Verificar as disciplinas deste aluno/desta turma": rows tested with the enrolment, auxiliary rows.
FillResult FillStudentGradeRows(db::Database& db, int year, int codturma, const QList<StudentRef>& students);
// What FillStudentGradeRows would add for each listed enrolment (by `codmatricula`), read in one
// statement, without the class lock. An enrolment that lacks a grade row may lack the auxiliary rows
// and transcript lines of that row too, once it is added.
struct MissingRows {
    bool gradeRows = false;
    bool auxiliaryRows = false;
    bool transcriptLines = false;
    bool any() const { return gradeRows || auxiliaryRows || transcriptLines; }
};
QHash<int, MissingRows> StudentsMissingRows(db::Database& db, int year, int codturma,
                                            const QList<StudentRef>& students);
// "Checar Disciplinas do Boletim": enrolment not tested, no auxiliary rows.
FillResult CheckClassGradeRows(db::Database& db, int year, int codturma, const QList<StudentRef>& students);
// The complete transcript lines of the student's grade rows of the class and year; returns the
// lines added.
int CheckTranscriptRows(db::Database& db, int year, int codturma, int codcli);

// The listed grade rows written before a row kept its student's name get the name now (`aluno` from the
// student row), in one statement; rows that carry one keep it. Returns the rows named. The class grids'
// save names the rows it writes: a row nobody typed in keeps its NULL.
int NameUnnamedGradeRows(db::Database& db, const QList<int>& codnotas);

// ---- one student's grade row of one discipline (per-student entry)

// The grading switches of a class (peso2, QtNotas); the defaults when the class does not exist.
ClassGrading ReadClassGrading(db::Database& db, int codturma);
// The grade row `codnota` as stored (every column of `notas`), or nothing.
std::optional<db::Row> ReadStoredGradeRow(db::Database& db, int codnota);
// The grade row `codnota` as stored, locked (`for update`) inside the open transaction until it ends, so
// what a save derives from it is derived from what it writes over; nothing when it no longer exists.
std::optional<db::Row> LockGradeRow(db::Database& db, int codnota);
// The same for many rows, in one statement, locked by key in ascending order; by `codnota`.
QMap<int, db::Row> LockGradeRows(db::Database& db, const QList<int>& codnotas);
// The student's grade row of the discipline in the class and year (the first one when there are
// several), or nothing. The enrolment is not part of the test.
std::optional<db::Row> ReadStudentGradeRow(db::Database& db, int year, int codturma, int coddisciplina, int codcli);
// Adds the zero grade row of the discipline (as the hub creates them) for each listed enrolment whose
// student has none in the class and year, in one transaction that first locks the class row, so two
// workstations never add the same row twice. Returns the rows added.
int AddMissingDisciplineRows(db::Database& db, int year, int codturma, int coddisciplina,
                             const QList<StudentRef>& students);
// Adds the grade row's missing auxiliary rows (one per auxiliary discipline linked to its discipline in
// the class), under the class lock. Returns the rows added.
int AddMissingAuxiliaryRows(db::Database& db, int year, int codturma, int coddisciplina, int codnota, int codcli);
// The grade row's auxiliary rows of the auxiliary disciplines linked in the class, the first two by the
// auxiliary discipline's name (`notasaux` columns plus `disciplina`).
QList<db::Row> ReadAuxiliaryRows(db::Database& db, int codturma, int coddisciplina, int codnota);
// Writes one note (`n1b1` .. `n3b4`) of an auxiliary row, to two decimals (NULL for none); throws DbError for
// any other column.
void SaveAuxiliaryNote(db::Database& db, int id, const QString& column, const MaybeGrade& value);

// ---- writing grades

// Columns of a grade row a caller changed, with their new values (Fixed4, text, whole number or
// null). Only these columns are written.
using GradeChanges = QMap<QString, QVariant>;
// The columns a grade window may write.
bool IsGradeColumn(const QString& column);

// What a save writes into one grade row: the columns, and among them those the user typed.
//
// Every write of a grade row goes through this store and follows one rule, whoever worked the values
// out: the annual average is never left from bimester averages or recoveries no longer stored, nor worked
// out while one of the four averages is missing; it is then stored empty. An annual average the user
// typed (in `typed`), and a final recovery that replaces it, are kept.
struct GradeWrite {
    GradeChanges changes;
    QSet<QString> typed;
};

// One row, in its own transaction that reads and locks it first; throws DbError (a column outside
// IsGradeColumn too, a row deleted meanwhile). Affected rows are not required: a save that changes nothing
// is fine.
void SaveGradeChanges(db::Database& db, int codnota, const GradeWrite& write);
// The same into the row `locked` (LockGradeRow) inside the caller's transaction.
void SaveGradeChanges(db::Database& db, const db::Row& locked, const GradeWrite& write);

// Which transcript line to rebuild.
struct TranscriptKey {
    int codcli = 0;
    int coddisciplina = 0;
};
// A class's save: every row's changes (all of them typed) and then the transcript lines, in one
// transaction that first locks the class row and the rows; on any error nothing is written. `digits` as
// RebuildTranscriptRow. A fixed number of statements whatever the number of rows: one for all the grade
// rows, a few for all the lines.
void SaveClassGrades(db::Database& db, int year, int codturma, const QList<QPair<int, GradeChanges>>& rows,
                     const QList<TranscriptKey>& rebuild, int digits);
// The columns to write into one grade row, decided from the row as it is stored now (read and locked
// inside the save's transaction). Throwing stops the save: nothing is written.
using StoredRowMerge = std::function<GradeWrite(const db::Row& stored)>;
// Whether a change of these columns changes what the row gives its transcript line (m1..m4, media,
// recuperacao).
bool ChangesTranscriptLine(const GradeChanges& changes);
// A class's save that merges into the rows as stored now: one transaction that locks the class row,
// reads the rows `codnotas` for update in one statement (locked by key, ascending), writes what `merge`
// returns for each (a row that no longer exists is an error) in one statement, and then rebuilds the
// transcript lines of the rows whose written columns feed them (ChangesTranscriptLine) in a few more;
// a row written nothing, or only notes and words, leaves its line as stored. The statements sent do not
// grow with the class.
// `step`, when given, names what failed so a caller can name its student: the row that no longer exists
// or that the server refused (codnota), or the student whose line it refused (codcli). The rows written
// that have no name take their student's (NameUnnamedGradeRows).
struct ClassSaveStep {
    int codnota = 0;
    int codcli = 0;
};
void SaveClassGrades(db::Database& db, int year, int codturma, const QList<int>& codnotas,
                     const StoredRowMerge& merge, int digits, ClassSaveStep* step = nullptr);

// Writes many rows, each into its row as `locked` holds it (LockGradeRows, inside the caller's
// transaction), in one statement; a row not in `locked` is an error (nothing is written).
void SaveGradeRows(db::Database& db, const QMap<int, db::Row>& locked, const QList<QPair<int, GradeWrite>>& writes);

// RebuildTranscriptRow for many students of one discipline at once, in a fixed number of statements
// whatever their number, in one transaction (or the caller's) under the class's lock.
void RebuildTranscriptRows(db::Database& db, int year, int codturma, int coddisciplina, const QList<int>& codclis,
                           int digits);

// RebuildTranscriptRow: finds or creates the student's transcript line of the discipline's transcript
// discipline (by year, transcript discipline, school, student, series and level) and writes m1..m4 and
// resultadofinal, averaged by AverageTranscript over the student's grade rows of the class and year
// of that transcript discipline, to `digits` decimals (grid modes: the grid digits; per-student: 2). A
// grade no grade row holds is left as the line stores it (never a 0 in its place).
// Runs in its own transaction. Nothing happens for a discipline without transcript discipline.
void RebuildTranscriptRow(db::Database& db, int year, int codturma, const TranscriptKey& key, int digits);

// RecalcClassSituation: APROVADO / RECUPERAÇÃO by the points of every row of the class, discipline and
// year (35 with M4 twice in a weight-2 class, else 28), leaving TRANSFERIDO, DESISTENTE and prize
// passes alone. Returns the rows changed.
int RecalcClassSituation(db::Database& db, int year, int codturma, int coddisciplina);

// ---- reading

// The grade columns of one row read exactly; null notes read zero.
struct GradeRow {
    int codnota = 0, codcli = 0, coddisciplina = 0, codturma = 0, codperiodo = 0, codmatricula = 0;
    std::array<std::array<Fixed4, 4>, 3> notes;  // notes[i][k]: note i+1 of bimester k+1
    BimesterGrades grades;
    Fixed4 recuperacao, media;
    QString situacao, premio;
};
std::optional<GradeRow> ReadGradeRow(db::Database& db, int codnota);
// The same from a row already read (`select * from notas`).
GradeRow GradeRowFrom(const db::Row& row);

// The grade parameters of the parameters row, read anew.
GradeParameters ReadGradeParameters(db::Database& db);

}  // namespace tessaly::grades

#pragma once

#include "core/Fixed4.h"
#include "db/Database.h"
#include "grades/GradeRules.h"
#include "students/LockOrder.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace tessaly::grades {

// One enrolment of a class: the student and the enrolment that grade rows carry.
struct StudentRef {
    int codcli = 0;
    int codmatricula = 0;
};

// ---- grade rows, auxiliary rows and transcript lines of a class

// The insert of a grade row as the program adds it: its columns (codcli, coddisciplina, codturma,
// codperiodo, codmatricula, then those of NewGradeRowDefaults) and the values of the columns after the
// enrolment: no grade (NULL, `r1` too, whose column's default is 0) and absence counts of 0.
QString NewGradeRowColumns();
QString NewGradeRowDefaults();

// The columns of a transcript line a class's work adds (codcli, anoletivo, coddisciplinah, codcolegio, codprod,
// seriehistorico, grauhistorico, codturma).
const QStringList& TranscriptLineColumns();
// Adds the transcript lines `missing` (rows of values of `columns`, the first `codcli`, that a read without locks
// inside the work found missing) by their values, in as few statements as the packet allows. A line is its
// student's whichever class adds it: the work must hold the students' rows (ClassLocks::holdStudents), and
// begins again holding them when it does not. Returns the lines added.
int AddTranscriptLines(students::ClassLocks& locks, const QStringList& columns, const QList<QVariantList>& missing);

struct FillOptions {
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

// A grade row the program adds holds no grade: its notes, averages, recoveries and annual average are
// empty (NULL), never a 0 that would later count as a grade; its absence counts start at 0.
//
// Adds, for each student and each discipline of the class, the missing grade row of the year (none
// when the student has one for the discipline, class and year, whatever its enrolment), the missing
// auxiliary rows and the missing complete transcript lines (series, level, class and product), in one
// class work (RunClassWork; adding lines, it holds the listed students' rows first). What is missing is read
// without locks and added by its values. A fixed number of statements whatever the number of students.
FillResult FillGradeRows(db::Database& db, int year, int codturma, const QList<StudentRef>& students,
                         const FillOptions& options);

// Opening a student in the hub: nothing when the student has exactly one row of the class's first
// discipline (by name) with the enrolment; otherwise FillGradeRows.
FillResult EnsureStudentGradeRows(db::Database& db, int year, int codturma, const StudentRef& student);
// "Verificar as disciplinas deste aluno/desta turma": grade rows, auxiliary rows and lines.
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
// "Checar Disciplinas do Boletim": no auxiliary rows.
FillResult CheckClassGradeRows(db::Database& db, int year, int codturma, const QList<StudentRef>& students);
// The complete transcript lines of the student's grade rows of the class and year; returns the
// lines added.
int CheckTranscriptRows(db::Database& db, int year, int codturma, int codcli);

// The listed grade rows written before a row kept its student's name get the name now (`aluno` from the
// student row, read without locking it), inside the caller's class work, in two statements; rows that
// carry one keep it. Returns the rows named. (The class grids' save names the rows it writes in the write
// itself: a row nobody typed in keeps its NULL.)
int NameUnnamedGradeRows(students::ClassLocks& locks, const QList<int>& codnotas);

// ---- one student's grade row of one discipline (per-student entry)

// The grading switches of a class (peso2, QtNotas); the defaults when the class does not exist.
ClassGrading ReadClassGrading(db::Database& db, int codturma);
// The grade row `codnota` as stored (every column of `notas`), or nothing.
std::optional<db::Row> ReadStoredGradeRow(db::Database& db, int codnota);
// The student's grade row of the discipline in the class and year (the first one when there are
// several), or nothing. The enrolment is not part of the test.
std::optional<db::Row> ReadStudentGradeRow(db::Database& db, int year, int codturma, int coddisciplina, int codcli);
// Adds the grade row of the discipline (as the hub creates them: no grade in it) for each listed enrolment
// whose student has none in the class and year, in one class work, so two workstations never add the same
// row twice. Returns the rows added.
int AddMissingDisciplineRows(db::Database& db, int year, int codturma, int coddisciplina,
                             const QList<StudentRef>& students);
// The same inside the caller's class work (the class held by `locks`).
int AddMissingDisciplineRows(students::ClassLocks& locks, int year, int codturma, int coddisciplina,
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
// Every write of a grade row goes through this store and follows the annual average's rule
// (FollowAnnualAverage, GradeRules.h), whoever worked the values out: when the write changes one of its
// terms, the annual average is what the rule works out from the terms as the row will hold them (empty
// while one is missing), and when it changes none, the stored one stays unless the write brings the one
// the rule gives (a recalculation, the minutes' completion). An annual average the user typed (in
// `typed`), and a final recovery that replaces it (`RecuperacaoSubstituiMedia`), are kept.
struct GradeWrite {
    GradeChanges changes;
    QSet<QString> typed;
    // The rule's form the writer follows; nothing: the school's entry mode, with the class's switches and
    // the parameters as the store reads them.
    std::optional<AnnualAverageForm> form;
};

// One row, in a class work of its own (RunClassWork: its class, then the row); throws DbError (a column
// outside IsGradeColumn too, a row deleted meanwhile). Affected rows are not required: a save that changes
// nothing is fine.
void SaveGradeChanges(db::Database& db, int codnota, const GradeWrite& write);
// The same into the row `locked` (ClassLocks::gradeRow) inside the caller's class work.
void SaveGradeChanges(students::ClassLocks& locks, const db::Row& locked, const GradeWrite& write);

// Which transcript line to rebuild.
struct TranscriptKey {
    int codcli = 0;
    int coddisciplina = 0;
};
// A class's save: every row's changes (all of them typed) and then the transcript lines, in one class
// work (the class row, the rows, the lines); on any error nothing is written. `digits` as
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
// A class's save that merges into the rows as stored now: one class work that locks the class row,
// reads the rows `codnotas` for update in one statement (locked by key, ascending; their students' names
// and their disciplines' transcript disciplines read beside them without locks), writes what `merge`
// returns for each (a row that no longer exists is an error) in one statement, and then rebuilds the
// transcript lines of the rows whose written columns feed them (ChangesTranscriptLine) in a few more;
// a row written nothing, or only notes and words, leaves its line as stored. The statements sent do not
// grow with the class.
// `step`, when given, names what failed so a caller can name its student: the row that no longer exists
// or that the server refused (codnota), or the student whose line it refused (codcli). The rows written
// that have no name take their student's in the same write, as NameUnnamedGradeRows would name them.
struct ClassSaveStep {
    int codnota = 0;
    int codcli = 0;
};
void SaveClassGrades(db::Database& db, int year, int codturma, const QList<int>& codnotas,
                     const StoredRowMerge& merge, int digits, ClassSaveStep* step = nullptr);

// Writes many rows, each into its row as `locked` holds it (ClassLocks::gradeRows, inside the caller's
// class work), in one statement; a row not in `locked` is an error (nothing is written).
void SaveGradeRows(students::ClassLocks& locks, const QMap<int, db::Row>& locked,
                   const QList<QPair<int, GradeWrite>>& writes);

// RebuildTranscriptRow for many students of one discipline at once, in a fixed number of statements
// whatever their number, in one class work (or, given `locks`, inside the caller's).
void RebuildTranscriptRows(db::Database& db, int year, int codturma, int coddisciplina, const QList<int>& codclis,
                           int digits);
void RebuildTranscriptRows(students::ClassLocks& locks, int year, int codturma, int coddisciplina,
                           const QList<int>& codclis, int digits);

// RebuildTranscriptRow: finds or creates the student's transcript line of the discipline's transcript
// discipline (by year, transcript discipline, school, student, series and level) and writes m1..m4 and
// resultadofinal, averaged by AverageTranscript over the student's grade rows of the class and year
// of that transcript discipline, to `digits` decimals (grid modes: the grid digits; per-student: 2). A
// grade no grade row holds is left as the line stores it (never a 0 in its place).
// Runs in a class work of its own. Nothing happens for a discipline without transcript discipline.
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

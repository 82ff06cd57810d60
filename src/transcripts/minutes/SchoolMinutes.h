#pragma once

#include "core/Fixed4.h"
#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tessaly::transcripts {

// ---- the school minutes of one class and school year, built in memory

// One enrolled student of the class, in the order the window lists them.
struct MinutesStudent {
    int codmatricula = 0;
    int codcli = 0;
    QString cliente;
    int numchamada = 0;
};

// One grade row of the class and year, with its transcript discipline.
struct MinutesGradeRow {
    int codnota = 0;
    int codcli = 0;
    int coddisciplina = 0;
    int coddisciplinah = 0;
    QString disciplinah;
    Fixed4 media, recuperacao;
    std::array<Fixed4, 4> m;    // the bimesters, when known one by one
    bool anyBimester = false;  // some bimester above zero (what the loader reads in their place)
    QString situacao;  // as stored (empty when null)
    bool situacaoNull = true;
};

// A column of the minutes: a transcript discipline, or the grouped sciences (code kSciencesColumn).
struct MinutesColumn {
    int coddisciplinah = 0;
    QString disciplinah;
    bool operator==(const MinutesColumn&) const = default;
};
inline constexpr int kSciencesColumn = -1;  // "CIÊNCIAS" (100.9 in the old work table)

// What the print adds to the rows.
struct MinutesOptions {
    int digits = 1;            // `QtDigNotas`: grades are cut (not rounded) to these decimals
    bool numberByRoll = false;  // "Nº DA CHAMADA": the enrolment's roll-call number; else 1, 2, ...
    bool groupSciences = false;  // `AgrupaCiencias` and this class is `TurmaCiencias`
    QList<int> sciencesDisciplines;  // `DisciplinasCiencias` (class discipline codes)
};

// One printed line.
struct MinutesLine {
    int numero = 0;
    QString cliente;                          // as stored
    QList<std::optional<Fixed4>> grades;      // one per column; nullopt prints blank
    QString status;                           // "AP", "RP", "DE", "TR" or empty
};

struct Minutes {
    QList<MinutesColumn> columns;
    QList<MinutesLine> lines;
};

// The columns: transcript disciplines with a row whose annual average is above zero, by name; in the
// grouped form the science disciplines give way to one "CIÊNCIAS" column (present when any of their
// rows carries a situation and a grade).
QList<MinutesColumn> MinutesColumns(const QList<MinutesGradeRow>& rows, const MinutesOptions& options);

// The lines, one per student in the order given. Each grade goes under its discipline's column
// (a recovery that is not zero in place of the average); a discipline the student has no row for
// stays blank. The result code and the column rules (DESISTENTE or TRANSFERIDO rows empty the
// line) follow; then ClearEmptyMinuteColumns.
Minutes BuildMinutes(const QList<MinutesStudent>& students, const QList<MinutesGradeRow>& rows,
                     const MinutesOptions& options);

// A zero followed by a zero prints blank, walking the columns left to right; a zero in the 25th
// column too; TR and DE lines print no grade. A second run changes nothing.
void ClearEmptyMinuteColumns(QList<MinutesLine>& lines);

// The result code from the first row's code (empty when no row or another situation), the count of
// disciplines REPROVADO and whether any row says DESISTENTE or TRANSFERIDO.
QString MinutesResultCode(const QString& firstCode, int reprovados, bool anyDesistente, bool anyTransferido);

// "AP", "RP", "TR", "DE" of a situation word; empty for any other.
QString MinutesCode(const QString& situacao);

// ---- reading and writing

// The students of the class and year (status not REMANEJADO, CANCELADO, TRANCADO), by name or by
// roll-call number.
QList<MinutesStudent> LoadMinutesStudents(db::Database& db, int year, int codturma, bool byRoll);

// The class's grade rows of the year (one statement); only the class's own disciplines when
// `onlyClassDisciplines`.
QList<MinutesGradeRow> LoadMinutesRows(db::Database& db, int year, int codturma, bool onlyClassDisciplines);

// Fills the annual average of every grade row of the class and year that has none (zero or empty)
// while its four bimester averages are all there and some is above zero: the grade rules' weights (the
// fourth bimester twice when the class's `peso2` is not "N"), rounded to `digits`; with
// `recoveryReplaces` a recovery above zero takes its place. A row with a missing bimester average is left
// as it is. One transaction; returns the rows written.
int CompleteMissingAverages(db::Database& db, int year, int codturma, int digits, bool recoveryReplaces);

// The minutes of a class: completes the averages, then reads and builds the lines. `students` in
// the window's order.
Minutes MakeClassMinutes(db::Database& db, int year, int codturma, const QList<MinutesStudent>& students,
                         bool onlyClassDisciplines, bool numberByRoll);

// Numbers the enrolments 1..n in the order given, in one transaction that first locks the class
// row; enrolments that left the class or year meanwhile are skipped. Returns how many.
int RenumberMinutesRoll(db::Database& db, int year, int codturma, const QList<int>& enrolmentsInOrder);

}  // namespace tessaly::transcripts

#pragma once

#include "core/Fixed4.h"
#include "shell/SchoolSettings.h"
#include "ui/Session.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace tessaly::grades {

// The three ways grades are entered; where a rule differs by mode, the mode picks its form.
enum class EntryMode {
    ThreeNotes,  // class grid with the notes of each bimester
    Averages,    // class grid with the bimester averages typed
    PerStudent,  // one student and one discipline at a time
};

// What the grade rules read of the parameters row and the school switches. Dates that are empty
// stay null: a null date is earlier than any date (DateAfter/DateBefore).
struct GradeParameters {
    Fixed4 maximaNota = Fixed4::fromInt(10);
    Fixed4 minimaNota;
    Fixed4 mediaBimestre = Fixed4::fromInt(7);  // empty or unreadable: 7.0
    Fixed4 mediaAnual;
    Fixed4 pontuacaoAnual;
    int qtDigNotas = 1;
    bool usa3Notas = false;     // exactly "S"
    bool usa3NotasNotN = true;  // per-student form: anything but "N"
    bool usaMediasBimestrais = false;
    bool recuperacaoSemestral = true;  // "N" hides the first recovery of per-student entry
    bool premioVelunda = false;
    bool usaRegPremioPontAnual = false;
    QDate dtDigBimestre4;
    QDate dtLimDigPremio;
    QDate dtDigResultadoFinal;
    std::array<QDate, 4> bimesterStart;  // b1_inicio .. b4_inicio
    int codColegio = 0;
    bool usaLancamentoPorAluno = false;
    bool recuperacaoSubstituiMedia = false;

    static GradeParameters fromRow(const ui::NamedRow& parameters);
    // The decimals of stored and shown grades in the grid modes: 2 when `QtDigNotas` is 2, else 1.
    int gridDigits() const { return qtDigNotas == 2 ? 2 : 1; }
    // The decimals of stored grades in `mode`: the grid digits, or 2 in per-student entry.
    int storeDigits(EntryMode mode) const { return mode == EntryMode::PerStudent ? 2 : gridDigits(); }
};

// "0.00" when `QtDigNotas` is 2, else "0.0".
QString GradeDisplayFormat(const GradeParameters& p);
// A grade as the grids show it: decimal comma, the display format's decimals.
QString FormatGrade(Fixed4 value, const GradeParameters& p);

// `a` is after `b`; a null date is earlier than any date (and two null dates are equal).
bool DateAfter(const QDate& a, const QDate& b);
inline bool DateBefore(const QDate& a, const QDate& b) { return DateAfter(b, a); }

// The grading switches of a class.
struct ClassGrading {
    QString peso2 = QStringLiteral("N");  // "S": weight-2 class
    int qtNotas = 2;                      // notes per bimester, 2 or 3
};

// ---- CheckNoteRange
enum class NoteKind { MainNote, Average, Recovery };
enum class RangeCheck { Ok, AboveMaximum, BelowMinimum };
// Grid modes check only the maximum; per-student entry also refuses a main note below `minimanota`.
RangeCheck CheckNoteRange(Fixed4 value, NoteKind kind, EntryMode mode, const GradeParameters& p);
// The message of a refusal ("Atenção", warning); empty for Ok.
QString NoteRangeMessage(RangeCheck check, NoteKind kind, EntryMode mode);

// ---- CalcBimesterAverage
// True when three notes count in the bimester average (see the mode's form).
bool CountsThreeNotes(EntryMode mode, const ClassGrading& c, const GradeParameters& p);
// The bimester's average from its notes (missing notes are zero), stored-rounded. Average entry has no
// notes: nullopt.
std::optional<Fixed4> CalcBimesterAverage(EntryMode mode, const std::array<Fixed4, 3>& notes, const ClassGrading& c,
                                          const GradeParameters& p);

// A grade that may be missing: a NULL column, an empty cell. A missing note is not a zero.
using MaybeGrade = std::optional<Fixed4>;
// The notes counted by CalcBimesterAverage in `mode` (two or three; per-student weight 2: three).
int CountedNotes(EntryMode mode, const ClassGrading& c, const GradeParameters& p);
// CalcBimesterAverage over notes that may be missing: nullopt while a counted note is missing, so the
// average a row holds (typed, computed earlier, or brought from an older installation) stays as it is
// until every counted note of the bimester is there. An empty note never counts as 0.
std::optional<Fixed4> BimesterAverageOfNotes(EntryMode mode, const std::array<MaybeGrade, 3>& notes,
                                             const ClassGrading& c, const GradeParameters& p);

// ---- CalcAnnualAverage
struct BimesterGrades {
    std::array<Fixed4, 4> m;  // m1..m4 (the rounded bimester averages)
    std::array<Fixed4, 4> r;  // r1..r4; three-note entry reads only r1 (first-semester recovery)
};
// `media`, stored-rounded. Per-student entry computes it only when `peso2` is "S" or "N" (nullopt
// otherwise) and raises 6.9 up to (not including) 7.0 to 7.0 before rounding.
std::optional<Fixed4> CalcAnnualAverage(EntryMode mode, const BimesterGrades& g, const ClassGrading& c,
                                        const GradeParameters& p);
// CalcAnnualAverage over averages that may be missing: nullopt while one of M1..M4 is missing (the
// annual average a row holds then stays). A missing recovery is no recovery (as 0 is).
std::optional<Fixed4> AnnualAverageOfGrades(EntryMode mode, const std::array<MaybeGrade, 4>& m,
                                            const std::array<MaybeGrade, 4>& r, const ClassGrading& c,
                                            const GradeParameters& p);

// ---- CalcTotalPoints: M1+M2+M3+M4, never weighted.
Fixed4 CalcTotalPoints(const std::array<Fixed4, 4>& m);

// ---- ApplyPrizeRule / ApplyAnnualPointsRule
struct PrizeOutcome {
    bool decided = true;  // false: per-student entry before the fourth bimester's date, only `m4` is set
    QString situacao;
    QString premio;
    std::optional<Fixed4> m4;  // per-student entry: the fourth bimester's first note
    Fixed4 points;
};
struct PrizeInput {
    std::array<Fixed4, 4> m;  // m1..m4 (per-student: the stored ones)
    Fixed4 n1b4;
    int selectedBimester = 4;  // per-student entry only
};
// Nullopt when the rule does not run (switch off, prize window closed, or per-student entry outside
// the fourth bimester). Per-student entry inside the prize window always gives `m4` (the first note of
// the fourth bimester); the situation and prize are decided only once today is after `DtDigBimestre4`.
std::optional<PrizeOutcome> ApplyPrizeRule(EntryMode mode, const PrizeInput& in, const QDate& today,
                                           const GradeParameters& p);
std::optional<PrizeOutcome> ApplyAnnualPointsRule(Fixed4 points, const QDate& today, const GradeParameters& p);

// ---- ResolveSituation
struct SituationInput {
    QString situacao;  // as stored
    QString premio;    // as stored
    MaybeGrade media;  // missing: no annual average to decide on
    Fixed4 recuperacao;  // final recovery; none (empty) is no recovery
};
struct SituationOutcome {
    QString situacao;
    std::optional<Fixed4> media;  // per-student entry with RecuperacaoSubstituiMedia: the recovery
    bool firstStage = false;      // which stages decided
    bool finalStage = false;
    // A stage that runs needed the annual average and there is none: `situacao` is what it was given,
    // which nothing worked out (the caller keeps the stored word, or empties it when the average's terms
    // were changed).
    bool undecided = false;
};
// The first stage (after the fourth bimester, no prize pass), then the final stage (final-result
// window of the mode), in every mode. TRANSFERIDO and DESISTENTE are left as they are. A missing annual
// average decides nothing: a final recovery that passes still does.
SituationOutcome ResolveSituation(EntryMode mode, const SituationInput& in, const QDate& today, int gradeYear,
                                  const GradeParameters& p);

// ---- RecalcClassSituation: the per-row form of the class statement (thresholds 35 and 28 stay
// fixed). Nullopt where the row keeps its situation (left the class, passed by prize).
std::optional<QString> ClassSituationByPoints(const std::array<Fixed4, 4>& m, const ClassGrading& c,
                                              const QString& situacao, const QString& premio);

// ---- RebuildTranscriptRow: the averages of the grade rows of one transcript discipline.
struct TranscriptSource {
    std::optional<Fixed4> m1, m2, m3, m4, media, recuperacao;  // null columns stay nullopt
};
// A grade no grade row holds stays missing: the line keeps what it stores for it.
struct TranscriptAverages {
    MaybeGrade m1, m2, m3, m4, resultadoFinal;
};
// Each average over the rows whose value is not null (missing when none holds one); a row's final
// result is its recovery when that is there and not zero, else its annual average (none when it has
// neither). Rounded to `digits` decimals.
TranscriptAverages AverageTranscript(const QList<TranscriptSource>& rows, int digits);

// ---- Values worked out from other grades: the one rule every writer of grades follows.
// A derived value is worked out only from terms that are there: `worked` is what the rule gives (missing
// while a term is missing). When the user changed none of its terms the stored value stays; when he
// changed one and the value cannot be worked out, it is stored empty: it is never left from terms no
// longer stored, nor worked out with a missing term read as 0.
// A recalculation asked for works a value out again from its terms as stored; where they are not all
// there, the stored value stays.
enum class TermChange {
    None,          // nothing of its terms changed: the stored value stays
    Changed,       // the user changed one of its terms (or a value worked out from what he typed did)
    Recalculated,  // nothing changed, but a recalculation was asked for
};
// What a derived value becomes: `worked` is what its rule gives from the terms (missing while one is
// missing), `stored` what the row holds.
MaybeGrade FollowTerms(const MaybeGrade& worked, TermChange change, const MaybeGrade& stored);
// A rule word (situation, prize) whose rule runs but needs terms that are missing: the word as it is, or
// empty once one of its terms changed. A word of a student who left the class stays.
QString FollowWord(const QString& word, TermChange change);
// Changed when the terms differ; else Recalculated when `recalculating`, else None.
TermChange ChangeOf(bool termsDiffer, bool recalculating = false);
// The terms of the annual average in `mode` (the bimester averages and the recoveries it reads) differ.
bool AnnualTermsDiffer(EntryMode mode, const std::array<MaybeGrade, 4>& m, const std::array<MaybeGrade, 4>& r,
                       const std::array<MaybeGrade, 4>& storedM, const std::array<MaybeGrade, 4>& storedR);

// ---- The annual average a grade row holds: the one rule of every writer of grade rows (the entry windows,
// the recalculations, the minutes' completion, and the grade store's guard over every write).
struct AnnualTerms {
    std::array<MaybeGrade, 4> m;  // m1..m4
    std::array<MaybeGrade, 4> r;  // r1..r4 (a mode reads those of its form)
};
// What the rule reads besides the row: the mode's form, the class's switches and the parameters.
struct AnnualAverageForm {
    EntryMode mode = EntryMode::ThreeNotes;
    ClassGrading grading;
    GradeParameters parameters;
};
// The annual average once the terms are `now` (they were `stored`, with `storedMedia`): worked out again
// by the mode's form (AnnualAverageOfGrades) when one of its terms changed, or when `recalculating`;
// otherwise the stored one stays. A value whose terms changed but are not all there is none (stored
// empty); a recalculation that cannot work it out keeps the stored one.
MaybeGrade FollowAnnualAverage(const AnnualAverageForm& form, const AnnualTerms& now, const AnnualTerms& stored,
                               const MaybeGrade& storedMedia, bool recalculating = false);
// The mode the school enters grades in: per student, by averages, or by notes.
EntryMode SchoolEntryMode(const GradeParameters& p);

// The points of the averages (CalcTotalPoints), shown only beside an annual average: missing while one of
// them, or the annual average, is missing.
MaybeGrade ShownPoints(const std::array<MaybeGrade, 4>& m, const MaybeGrade& media);
// Whether the prize rule, or the annual points rule, would decide the situation and the prize today
// (its switch on and its window open), whatever its terms.
bool PrizeRuleOpen(EntryMode mode, const QDate& today, const GradeParameters& p, int selectedBimester = 4);
bool AnnualPointsRuleOpen(const QDate& today, const GradeParameters& p);

// The spelling a mode stores: accents stripped in the grid modes, as given in per-student entry.
QString StoredWord(EntryMode mode, const QString& word);

}  // namespace tessaly::grades

/*
 * Implements the grade rules shared by the three entry modes: reading the parameters, note range
 * checks, bimester and annual averages, the prize and annual-points rules, the two-stage situation
 * decision, transcript averages, and when a derived value is worked out again. All arithmetic is
 * on Fixed4. Every division goes through Quotient, which keeps four decimals, and results are then
 * rounded to the mode's stored digits. Missing grades are std::optional, and the MaybeGrade
 * wrappers stop the plain Calc functions from running while a term they need is missing. Dates are
 * compared through DateAfter, where a null date is earlier than any date.
 */
#include "grades/GradeRules.h"

#include "core/Text.h"
#include "grades/GradeWords.h"

namespace tessaly::grades {

namespace {

// An empty or whitespace cell, or one Fixed4 cannot read, gives the fallback; an empty maximanota
// therefore becomes 10.
Fixed4 GradeOf(const ui::NamedRow& row, const QString& column, Fixed4 fallback) {
    if (row.text(column).trimmed().isEmpty()) return fallback;
    bool ok = false;
    const Fixed4 value = Fixed4::fromVariant(row.value(column), &ok);
    return ok ? value : fallback;
}

// Only exactly "S" turns a switch on; lowercase, empty or any other text is off.
bool Flag(const ui::NamedRow& row, const QString& column) { return row.text(column) == QLatin1String("S"); }

// Quotients keep four decimals; the rule then rounds once, half away from zero, to the stored digits.
Fixed4 Quotient(Fixed4 sum, qint64 divisor) { return sum.dividedBy(divisor, Rounding::HalfAwayFromZero); }

}  // namespace

GradeParameters GradeParameters::fromRow(const ui::NamedRow& r) {
    GradeParameters p;
    p.maximaNota = GradeOf(r, QStringLiteral("maximanota"), Fixed4::fromInt(10));
    p.minimaNota = GradeOf(r, QStringLiteral("minimanota"), Fixed4());
    p.mediaBimestre = GradeOf(r, QStringLiteral("mediabimestre"), Fixed4::fromInt(7));
    p.mediaAnual = GradeOf(r, QStringLiteral("mediaanual"), Fixed4());
    p.pontuacaoAnual = GradeOf(r, QStringLiteral("pontuacaoanual"), Fixed4());
    p.qtDigNotas = r.value(QStringLiteral("QtDigNotas")).toInt();
    p.usa3Notas = Flag(r, QStringLiteral("Usa3Notas"));
    // Kept beside usa3Notas because per-student entry treats any value but "N", empty included, as
    // on, while the three-note grid needs exactly "S".
    p.usa3NotasNotN = r.text(QStringLiteral("Usa3Notas")) != QLatin1String("N");
    p.usaMediasBimestrais = Flag(r, QStringLiteral("UsaMediasBimestrais"));
    // On by default: only an explicit "N" turns it off.
    p.recuperacaoSemestral = r.text(QStringLiteral("RecuperacaoSemestral")) != QLatin1String("N");
    p.premioVelunda = Flag(r, QStringLiteral("premiovelunda"));
    p.usaRegPremioPontAnual = Flag(r, QStringLiteral("UsaRegPremioPontAnual"));
    p.dtDigBimestre4 = r.value(QStringLiteral("DtDigBimestre4")).toDate();
    p.dtLimDigPremio = r.value(QStringLiteral("DtLimDigPremio")).toDate();
    p.dtDigResultadoFinal = r.value(QStringLiteral("DtDigResultadoFinal")).toDate();
    for (int k = 0; k < 4; ++k) p.bimesterStart[k] = r.value(QStringLiteral("b%1_inicio").arg(k + 1)).toDate();
    p.codColegio = r.value(QStringLiteral("codcolegio")).toInt();
    const shell::SchoolSettings s = shell::SchoolSettings::fromParameters(r);
    p.usaLancamentoPorAluno = s.usaLancamentoPorAluno;
    p.recuperacaoSubstituiMedia = s.recuperacaoSubstituiMedia;
    return p;
}

QString GradeDisplayFormat(const GradeParameters& p) {
    return p.qtDigNotas == 2 ? QStringLiteral("0.00") : QStringLiteral("0.0");
}

QString FormatGrade(Fixed4 value, const GradeParameters& p) { return value.format(p.gridDigits()); }

bool DateAfter(const QDate& a, const QDate& b) {
    if (!a.isValid()) return false;
    // So DateAfter(today, an unset dtLimDigPremio) is true, and an unset prize date counts as a
    // closed window.
    if (!b.isValid()) return true;
    return a > b;
}

RangeCheck CheckNoteRange(Fixed4 value, NoteKind kind, EntryMode mode, const GradeParameters& p) {
    // Every kind and mode is checked against the maximum; a value equal to maximaNota passes.
    if (value > p.maximaNota) return RangeCheck::AboveMaximum;
    // The minimum applies only to per-student main notes, so averages and recoveries may be below
    // minimaNota.
    if (mode == EntryMode::PerStudent && kind == NoteKind::MainNote && value < p.minimaNota)
        return RangeCheck::BelowMinimum;
    return RangeCheck::Ok;
}

QString NoteRangeMessage(RangeCheck check, NoteKind kind, EntryMode mode) {
    if (check == RangeCheck::Ok) return {};
    // Per-student non-main notes get a single message whatever the check; only the maximum check
    // can refuse them.
    if (mode == EntryMode::PerStudent && kind != NoteKind::MainNote)
        return QStringLiteral("Esta nota está maior que a parametrizada no sistema.");
    if (check == RangeCheck::BelowMinimum)
        return QStringLiteral(
            "Este valor de nota é menor do que a nota do cadastro de parâmetros. Por favor, corrija-a");
    return QStringLiteral("Este valor de nota supera a maior nota do cadastro de parâmetros. Por favor, corrija-a");
}

bool CountsThreeNotes(EntryMode mode, const ClassGrading& c, const GradeParameters& p) {
    switch (mode) {
        case EntryMode::ThreeNotes:
            // The three-note grid counts three notes when the class is not weight 2 and the school
            // uses three notes, or when the class itself has qtNotas 3.
            return (c.peso2 == QLatin1String("N") && p.usa3Notas) || c.qtNotas == 3;
        case EntryMode::PerStudent:
            // Weight-2 per-student classes always count three. Otherwise any Usa3Notas value but
            // "N" counts three, unless the class has exactly two notes.
            if (c.peso2 == QLatin1String("S")) return true;
            return p.usa3NotasNotN && c.qtNotas != 2;
        case EntryMode::Averages:
            return false;
    }
    return false;
}

std::optional<Fixed4> CalcBimesterAverage(EntryMode mode, const std::array<Fixed4, 3>& n, const ClassGrading& c,
                                          const GradeParameters& p) {
    if (mode == EntryMode::Averages) return std::nullopt;
    Fixed4 average;
    // The per-student weight-2 form is tested first, so it wins over CountsThreeNotes. Notes 6, 7
    // and 8 give (6+7+16)/4 = 7.25.
    if (mode == EntryMode::PerStudent && c.peso2 == QLatin1String("S"))
        average = Quotient(n[0] + n[1] + n[2] * 2, 4);  // the third note counts twice
    else if (CountsThreeNotes(mode, c, p))
        average = Quotient(n[0] + n[1] + n[2], 3);
    else
        average = Quotient(n[0] + n[1], 2);
    // Rounded twice: Quotient rounds to four decimals, then roundTo rounds to the stored digits.
    // Notes 7, 7 and 8 counted as three give 7.3333, then 7.3 with one digit.
    return average.roundTo(p.storeDigits(mode));
}

int CountedNotes(EntryMode mode, const ClassGrading& c, const GradeParameters& p) {
    if (mode == EntryMode::Averages) return 0;
    return CountsThreeNotes(mode, c, p) ? 3 : 2;
}

std::optional<Fixed4> BimesterAverageOfNotes(EntryMode mode, const std::array<MaybeGrade, 3>& notes,
                                             const ClassGrading& c, const GradeParameters& p) {
    const int counted = CountedNotes(mode, c, p);
    // Averages entry counts no notes, so it never works out a bimester average here.
    if (counted == 0) return std::nullopt;
    std::array<Fixed4, 3> n;
    // Only the counted notes must be present. With two counted, a missing third note does not
    // block the average, and CalcBimesterAverage never reads n[2].
    for (int i = 0; i < counted; ++i) {
        if (!notes[i]) return std::nullopt;
        n[i] = *notes[i];
    }
    return CalcBimesterAverage(mode, n, c, p);
}

std::optional<Fixed4> AnnualAverageOfGrades(EntryMode mode, const std::array<MaybeGrade, 4>& m,
                                            const std::array<MaybeGrade, 4>& r, const ClassGrading& c,
                                            const GradeParameters& p) {
    BimesterGrades g;
    for (int k = 0; k < 4; ++k) {
        // Every bimester average must be present. A missing recovery becomes a default Fixed4,
        // which the comparisons below treat like no recovery.
        if (!m[k]) return std::nullopt;
        g.m[k] = *m[k];
        g.r[k] = r[k].value_or(Fixed4());
    }
    return CalcAnnualAverage(mode, g, c, p);
}

std::optional<Fixed4> CalcAnnualAverage(EntryMode mode, const BimesterGrades& g, const ClassGrading& c,
                                        const GradeParameters& p) {
    std::array<Fixed4, 4> m = g.m;
    if (mode == EntryMode::PerStudent) {
        // A per-student class whose peso2 is neither "S" nor "N" gets no annual average at all.
        if (c.peso2 != QLatin1String("S") && c.peso2 != QLatin1String("N")) return std::nullopt;
        // Each recovery replaces its bimester average only when it is higher: m2 7.5 with r2 6.0
        // stays 7.5.
        for (int k = 0; k < 4; ++k)
            if (g.r[k] > m[k]) m[k] = g.r[k];
    } else if (mode == EntryMode::ThreeNotes && g.r[0] >= p.mediaBimestre) {
        // The first-semester recovery replaces both averages of the semester, even when lower.
        m[0] = g.r[0];
        m[1] = g.r[0];
    }
    // The weight-2 test differs by mode: per-student entry needs exactly "S", while the grid modes
    // take anything but "N".
    const bool weight2 = mode == EntryMode::PerStudent ? c.peso2 == QLatin1String("S") : c.peso2 != QLatin1String("N");
    // Averages 6, 7, 8 and 9 give (6+7+8+18)/5 = 7.8 when weighted and 30/4 = 7.5 when not.
    Fixed4 media = weight2 ? Quotient(m[0] + m[1] + m[2] + m[3] * 2, 5) : Quotient(m[0] + m[1] + m[2] + m[3], 4);
    // Checked on the four-decimal quotient in per-student entry only, so 6.95 becomes 7 instead of
    // being rounded.
    if (mode == EntryMode::PerStudent && media >= Fixed4::fromRaw(69000) && media < Fixed4::fromInt(7))
        media = Fixed4::fromInt(7);  // 6,9 up to 7,0 counts as 7,0, before the rounding
    return media.roundTo(p.storeDigits(mode));
}

// A plain sum; ClassSituationByPoints adds m4 once more itself for weight-2 classes.
Fixed4 CalcTotalPoints(const std::array<Fixed4, 4>& m) { return m[0] + m[1] + m[2] + m[3]; }

namespace {
PrizeOutcome PrizeResult(bool passed, Fixed4 points) {
    PrizeOutcome out;
    // One flag picks both words: Aprovado with PassouPorPremio, or AvaliacaoFinal with
    // NaoPassouPorPremio.
    out.situacao = passed ? words::Aprovado : words::AvaliacaoFinal;
    out.premio = passed ? words::PassouPorPremio : words::NaoPassouPorPremio;
    out.points = points;
    return out;
}
}  // namespace

std::optional<PrizeOutcome> ApplyPrizeRule(EntryMode mode, const PrizeInput& in, const QDate& today,
                                           const GradeParameters& p) {
    // An unset dtLimDigPremio closes the window, because any valid today is after a null date.
    if (!p.premioVelunda || DateAfter(today, p.dtLimDigPremio)) return std::nullopt;
    const Fixed4 prizePoints = Fixed4::fromInt(32);
    switch (mode) {
        case EntryMode::ThreeNotes: {
            // The fourth bimester's first note stands in for m4: averages 8, 8 and 8 with n1b4 8
            // sum to 32, which passes.
            const Fixed4 points = in.m[0] + in.m[1] + in.m[2] + in.n1b4;
            return PrizeResult(points >= prizePoints, points);
        }
        case EntryMode::Averages: {
            const Fixed4 points = CalcTotalPoints(in.m);
            return PrizeResult(points >= prizePoints, points);
        }
        case EntryMode::PerStudent: {
            if (in.selectedBimester != 4) return std::nullopt;
            // An unset DtDigBimestre4 counts as already passed, so the situation and prize are
            // decided.
            if (!DateAfter(today, p.dtDigBimestre4)) {
                // Typed inside the prize window before the fourth bimester's date: m4 follows the note.
                PrizeOutcome out;
                out.decided = false;
                out.m4 = in.n1b4;
                out.points = CalcTotalPoints({in.m[0], in.m[1], in.m[2], in.n1b4});
                return out;
            }
            const std::array<Fixed4, 4> terms{in.m[0], in.m[1], in.m[2], in.n1b4};
            // Per-student entry also needs each of the four terms to reach mediaBimestre: 10, 10,
            // 10 and 6.5 sum to 36.5 but fail when mediaBimestre is 7.
            bool eachPasses = true;
            for (const Fixed4& t : terms) eachPasses = eachPasses && t >= p.mediaBimestre;
            const Fixed4 points = CalcTotalPoints(terms);
            PrizeOutcome out = PrizeResult(eachPasses && points >= prizePoints, points);
            out.m4 = in.n1b4;
            return out;
        }
    }
    return std::nullopt;
}

std::optional<PrizeOutcome> ApplyAnnualPointsRule(Fixed4 points, const QDate& today, const GradeParameters& p) {
    // Runs only while premioVelunda is off, and ApplyPrizeRule only while it is on, so the two
    // rules never both apply.
    if (p.premioVelunda || !p.usaRegPremioPontAnual || DateAfter(today, p.dtLimDigPremio)) return std::nullopt;
    return PrizeResult(points >= p.pontuacaoAnual, points);
}

SituationOutcome ResolveSituation(EntryMode mode, const SituationInput& in, const QDate& today, int gradeYear,
                                  const GradeParameters& p) {
    SituationOutcome out;
    out.situacao = in.situacao;
    // A student who left the class keeps the stored word, and no stage flag is set.
    if (IsLeftClassSituation(in.situacao)) return out;

    // First stage: after the fourth bimester, once the prize window has closed, unless passed by prize.
    if (!DateAfter(p.dtDigBimestre4, today) && DateBefore(p.dtLimDigPremio, today) &&
        !SameWord(in.premio, words::PassouPorPremio)) {
        if (in.media) {
            // With mediaAnual 6, a media of 5.8 gives Recuperacao and a media of 6.0 gives
            // Aprovado.
            out.situacao = *in.media < p.mediaAnual ? words::Recuperacao : words::Aprovado;
            out.firstStage = true;
        } else {
            out.undecided = true;
        }
    }

    // Final stage: the final recovery decides, against the bimester passing average.
    bool inWindow = false;
    switch (mode) {
        case EntryMode::ThreeNotes:
            // Three-note entry: today on or after DtDigResultadoFinal, or that date unset, and a
            // recovery above zero.
            inWindow = !DateAfter(p.dtDigResultadoFinal, today) && in.recuperacao > Fixed4();
            break;
        case EntryMode::Averages:
            // Averages entry: today strictly after DtDigResultadoFinal, or unset, or a grade year
            // already past, and a recovery above zero.
            inWindow =
                (DateBefore(p.dtDigResultadoFinal, today) || gradeYear < today.year()) && in.recuperacao > Fixed4();
            break;
        case EntryMode::PerStudent:
            // Per-student entry needs no recovery: the window opens on or after the date, or when
            // the date falls in a year after the grade year.
            inWindow = !DateAfter(p.dtDigResultadoFinal, today) ||
                       (p.dtDigResultadoFinal.isValid() && p.dtDigResultadoFinal.year() > gradeYear);
            break;
    }
    if (inWindow) {
        // The final stage overrides the first, whatever the first could decide.
        if (in.recuperacao >= p.mediaBimestre) {
            out.situacao = words::Aprovado;
            out.undecided = false;
        } else if (in.media) {
            // The annual average is tested against mediaBimestre here, not against mediaAnual as
            // in the first stage.
            out.situacao = *in.media >= p.mediaBimestre ? words::Aprovado : words::Reprovado;
            out.undecided = false;
        } else {
            // Nothing to decide on: the first stage's word does not stand either.
            out.situacao = in.situacao;
            out.firstStage = false;
            out.undecided = true;
        }
        // finalStage is set only when this stage actually decided a word.
        if (!out.undecided) out.finalStage = true;
        // Only a final recovery that was entered replaces the average.
        if (mode == EntryMode::PerStudent && p.recuperacaoSubstituiMedia && in.recuperacao > Fixed4())
            out.media = in.recuperacao;
    }
    return out;
}

std::optional<QString> ClassSituationByPoints(const std::array<Fixed4, 4>& m, const ClassGrading& c,
                                              const QString& situacao, const QString& premio) {
    // Nullopt keeps the row's situation for students who left the class or passed by prize.
    if (IsLeftClassSituation(situacao) || SameWord(premio, words::PassouPorPremio)) return std::nullopt;
    const bool weight2 = c.peso2 == QLatin1String("S");
    // Weight 2 counts m4 twice: 7, 7, 7 and 7 give 35 and pass exactly, while the unweighted sum
    // needs 28.
    const Fixed4 points = weight2 ? CalcTotalPoints(m) + m[3] : CalcTotalPoints(m);
    const Fixed4 needed = Fixed4::fromInt(weight2 ? 35 : 28);
    return points >= needed ? words::Aprovado : words::Recuperacao;
}

TranscriptAverages AverageTranscript(const QList<TranscriptSource>& rows, int digits) {
    // Rows without the value are skipped, and n counts only the rows that hold it.
    auto average = [&](auto pick) -> MaybeGrade {
        Fixed4 sum;
        qint64 n = 0;
        for (const TranscriptSource& r : rows) {
            const std::optional<Fixed4> v = pick(r);
            if (!v) continue;
            sum += *v;
            ++n;
        }
        if (n == 0) return std::nullopt;  // no row holds it: never a 0 in its place
        return Quotient(sum, n).roundTo(digits);
    };
    TranscriptAverages out;
    out.m1 = average([](const TranscriptSource& r) { return r.m1; });
    out.m2 = average([](const TranscriptSource& r) { return r.m2; });
    out.m3 = average([](const TranscriptSource& r) { return r.m3; });
    out.m4 = average([](const TranscriptSource& r) { return r.m4; });
    out.resultadoFinal = average([](const TranscriptSource& r) -> std::optional<Fixed4> {
        // A zero recovery counts as none, so the row falls back to its media.
        if (r.recuperacao && !r.recuperacao->isZero()) return r.recuperacao;
        return r.media;
    });
    return out;
}

MaybeGrade FollowTerms(const MaybeGrade& worked, TermChange change, const MaybeGrade& stored) {
    switch (change) {
        case TermChange::None:
            return stored;
        case TermChange::Changed:
            return worked;  // missing: stored empty, never left from terms no longer stored
        case TermChange::Recalculated:
            return worked ? worked : stored;
    }
    return stored;
}

QString FollowWord(const QString& word, TermChange change) {
    // Only a change of terms empties the word; a word of a student who left the class survives
    // even then.
    if (change != TermChange::Changed || IsLeftClassSituation(word)) return word;
    return {};
}

TermChange ChangeOf(bool termsDiffer, bool recalculating) {
    if (termsDiffer) return TermChange::Changed;
    return recalculating ? TermChange::Recalculated : TermChange::None;
}

bool AnnualTermsDiffer(EntryMode mode, const std::array<MaybeGrade, 4>& m, const std::array<MaybeGrade, 4>& r,
                       const std::array<MaybeGrade, 4>& storedM, const std::array<MaybeGrade, 4>& storedR) {
    // A difference in any bimester average counts in every mode; Averages entry then ignores the
    // recoveries.
    if (m != storedM) return true;
    switch (mode) {
        case EntryMode::ThreeNotes:
            return r[0] != storedR[0];  // the first-semester recovery
        case EntryMode::PerStudent:
            return r != storedR;
        case EntryMode::Averages:
            return false;
    }
    return false;
}

MaybeGrade FollowAnnualAverage(const AnnualAverageForm& form, const AnnualTerms& now, const AnnualTerms& stored,
                               const MaybeGrade& storedMedia, bool recalculating) {
    // recalculating only matters when the terms are unchanged, because a change always gives
    // Changed.
    const TermChange change = ChangeOf(AnnualTermsDiffer(form.mode, now.m, now.r, stored.m, stored.r), recalculating);
    return FollowTerms(AnnualAverageOfGrades(form.mode, now.m, now.r, form.grading, form.parameters), change,
                       storedMedia);
}

EntryMode SchoolEntryMode(const GradeParameters& p) {
    // Per-student entry wins over the averages switch.
    if (p.usaLancamentoPorAluno) return EntryMode::PerStudent;
    return p.usaMediasBimestrais ? EntryMode::Averages : EntryMode::ThreeNotes;
}

MaybeGrade ShownPoints(const std::array<MaybeGrade, 4>& m, const MaybeGrade& media) {
    // All four averages and the annual average must be present; if any is missing, no points are
    // shown.
    if (!media || !m[0] || !m[1] || !m[2] || !m[3]) return std::nullopt;
    return CalcTotalPoints({*m[0], *m[1], *m[2], *m[3]});
}

bool PrizeRuleOpen(EntryMode mode, const QDate& today, const GradeParameters& p, int selectedBimester) {
    if (!p.premioVelunda || DateAfter(today, p.dtLimDigPremio)) return false;
    // The same gate as ApplyPrizeRule, so true here means that function would return an outcome;
    // the grid modes ignore selectedBimester.
    return mode != EntryMode::PerStudent || selectedBimester == 4;
}

bool AnnualPointsRuleOpen(const QDate& today, const GradeParameters& p) {
    // The same three conditions that make ApplyAnnualPointsRule return an outcome.
    return !p.premioVelunda && p.usaRegPremioPontAnual && !DateAfter(today, p.dtLimDigPremio);
}

QString StoredWord(EntryMode mode, const QString& word) {
    // Per-student words keep their accents, while the grid modes store them stripped.
    return mode == EntryMode::PerStudent ? word : StripAccents(word);
}

}  // namespace tessaly::grades

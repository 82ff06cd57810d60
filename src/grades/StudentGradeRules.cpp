/*
 * Works out one student's grade row for per-student entry. StudentRowWork holds a copy of the
 * stored row and lays the typed values over it, then runs the chosen rules in a fixed order: the
 * bimester average, the prize rule, then the annual average with the situation. Each step compares
 * its terms in the working row with the stored ones and does nothing when they match, unless a
 * recalculation is running. Every column written is noted, and result() reports only those whose
 * value differs from the stored row once compared as a grade or as a word.
 */
#include "grades/StudentGradeRules.h"

#include "grades/GradeWords.h"

namespace tessaly::grades {

namespace {

// For example, NoteColumn(1, 4) is "n1b4", AverageColumn(2) is "m2" and RecoveryColumn(3) is "r3".
QString NoteColumn(int note, int bimester) { return QStringLiteral("n%1b%2").arg(note).arg(bimester); }
QString AverageColumn(int bimester) { return QStringLiteral("m%1").arg(bimester); }
QString RecoveryColumn(int bimester) { return QStringLiteral("r%1").arg(bimester); }

// NULL and text that Fixed4 cannot parse both count as no grade.
MaybeGrade GradeIn(const db::Row& row, const QString& column) {
    const QVariant v = row.value(column);
    if (v.isNull()) return std::nullopt;
    bool ok = false;
    const Fixed4 value = Fixed4::fromVariant(v, &ok);
    return ok ? MaybeGrade(value) : std::nullopt;
}

// The row being worked on: the stored row, with what was typed and worked out written over it.
class StudentRowWork {
public:
    StudentRowWork(const db::Row& stored, const StudentRowContext& ctx) : stored_(stored), row_(stored), ctx_(ctx) {}

    MaybeGrade grade(const QString& column) const { return GradeIn(row_, column); }
    MaybeGrade storedGrade(const QString& column) const { return GradeIn(stored_, column); }
    QString word(const QString& column) const { return row_.value(column).toString(); }

    // A write is skipped only when the grade and its nullness both match. A cell holding
    // unparsable text reads as no grade, yet it is not NULL, so writing nullopt still clears it to
    // NULL.
    void set(const QString& column, const MaybeGrade& value) {
        if (grade(column) == value && row_.value(column).isNull() == !value) return;
        row_.insert(column, value ? QVariant(value->toSql(2)) : QVariant());
        touched_.insert(column);
    }
    void setWord(const QString& column, const QString& value) {
        // A word the row already holds stays as stored: an empty one ('' or NULL) included.
        if (row_.value(column).toString() == value) return;
        row_.insert(column, value.isEmpty() ? QVariant() : QVariant(value));
        touched_.insert(column);
    }

    void bimesterAverage();
    void prizeRule();
    void annualAverage();

    // A touched column counts as changed only if it still differs from the stored row. Grades are
    // compared as Fixed4, so "7.5" against "7.50" is no change, and a value set and then set back
    // drops out. situacao and premio are compared as text.
    StudentRow result() const {
        StudentRow out;
        out.row = row_;
        out.sum = sum_;
        for (const QString& c : touched_) {
            const QVariant before = stored_.value(c), after = row_.value(c);
            const bool grade = c != QLatin1String("situacao") && c != QLatin1String("premio");
            const bool same = before.isNull() == after.isNull() &&
                              (grade ? GradeIn(stored_, c) == GradeIn(row_, c) : before.toString() == after.toString());
            if (!same) out.changed.insert(c);
        }
        return out;
    }

private:
    std::array<MaybeGrade, 4> averages(bool stored) const {
        std::array<MaybeGrade, 4> m;
        for (int k = 0; k < 4; ++k) m[k] = stored ? storedGrade(AverageColumn(k + 1)) : grade(AverageColumn(k + 1));
        return m;
    }
    std::array<MaybeGrade, 4> recoveries(bool stored) const {
        std::array<MaybeGrade, 4> r;
        for (int k = 0; k < 4; ++k) r[k] = stored ? storedGrade(RecoveryColumn(k + 1)) : grade(RecoveryColumn(k + 1));
        return r;
    }

    const db::Row& stored_;
    db::Row row_;
    const StudentRowContext& ctx_;
    QSet<QString> touched_;
    std::optional<PrizeSum> sum_;
};

void StudentRowWork::bimesterAverage() {
    const int k = ctx_.bimester;
    if (k < 1 || k > 4) return;
    // The fourth average is worked out only for a user who may change grades, or once the prize
    // date has passed and premio is not the prize-pass word. Otherwise it is left to the prize
    // rule.
    if (k == 4) {
        // Inside the prize window the fourth average is the prize rule's, unless the user may change grades.
        const bool prizeClosed = DateAfter(ctx_.today, ctx_.p.dtLimDigPremio);
        if (!ctx_.mayChangeGrades && !(prizeClosed && !SameWord(word(QStringLiteral("premio")), words::PassouPorPremio)))
            return;
    }
    std::array<MaybeGrade, 3> notes, storedNotes;
    for (int i = 0; i < 3; ++i) {
        notes[i] = grade(NoteColumn(i + 1, k));
        storedNotes[i] = storedGrade(NoteColumn(i + 1, k));
    }
    if (ChangeOf(notes != storedNotes, ctx_.recalculating) == TermChange::None) return;
    // While a counted note is missing the stored average stays: it may have been typed without notes.
    if (const auto average = BimesterAverageOfNotes(EntryMode::PerStudent, notes, ctx_.grading, ctx_.p))
        set(AverageColumn(k), *average);
}

void StudentRowWork::prizeRule() {
    if (!PrizeRuleOpen(EntryMode::PerStudent, ctx_.today, ctx_.p, ctx_.bimester)) return;
    // The terms are M1..M3 and the fourth bimester's first note. bimesterAverage runs first, so a
    // freshly worked M1..M3 counts as a change here.
    const QString n1b4Column = NoteColumn(1, 4);
    const std::array<MaybeGrade, 4> terms{grade(QStringLiteral("m1")), grade(QStringLiteral("m2")),
                                          grade(QStringLiteral("m3")), grade(n1b4Column)};
    const std::array<MaybeGrade, 4> storedTerms{storedGrade(QStringLiteral("m1")), storedGrade(QStringLiteral("m2")),
                                                storedGrade(QStringLiteral("m3")), storedGrade(n1b4Column)};
    const TermChange change = ChangeOf(terms != storedTerms, ctx_.recalculating);
    if (change == TermChange::None) return;
    const bool decides = DateAfter(ctx_.today, ctx_.p.dtDigBimestre4);
    // Before DtDigBimestre4 nothing is decided, so situacao and premio are left alone even when
    // the terms change.
    auto undecided = [&] {
        if (!decides) return;
        setWord(QStringLiteral("situacao"), FollowWord(word(QStringLiteral("situacao")), change));
        setWord(QStringLiteral("premio"), FollowWord(word(QStringLiteral("premio")), change));
    };
    const MaybeGrade n1b4 = terms[3];
    if (!n1b4) {
        // `m4` follows the first note inside the prize window: without it there is nothing to follow.
        set(QStringLiteral("m4"), FollowTerms(std::nullopt, change, storedGrade(QStringLiteral("m4"))));
        undecided();
        return;
    }
    PrizeInput in;
    // Missing M1..M3 go into the rule as a default Fixed4. The sum below is recorded only when all
    // three are present.
    for (int k = 0; k < 3; ++k) in.m[k] = terms[k].value_or(Fixed4());
    in.m[3] = grade(QStringLiteral("m4")).value_or(Fixed4());
    in.n1b4 = *n1b4;
    in.selectedBimester = ctx_.bimester;
    const std::optional<PrizeOutcome> prize = ApplyPrizeRule(EntryMode::PerStudent, in, ctx_.today, ctx_.p);
    if (!prize) return;
    if (prize->m4) set(QStringLiteral("m4"), *prize->m4);
    if (!prize->decided) return;  // before the fourth bimester's date: m4 follows the note, nothing is decided
    if (!terms[0] || !terms[1] || !terms[2]) {
        undecided();  // M1..M3 are not all there to add up
        return;
    }
    const bool passed = SameWord(prize->premio, words::PassouPorPremio);
    sum_ = PrizeSum{{*terms[0], *terms[1], *terms[2], *n1b4}, prize->points, passed};
    setWord(QStringLiteral("situacao"), prize->situacao);
    setWord(QStringLiteral("premio"), prize->premio);
}

void StudentRowWork::annualAverage() {
    const MaybeGrade storedMedia = storedGrade(QStringLiteral("media"));
    // A missing bimester average is no average: the annual one is not worked out with a 0 in its place.
    set(QStringLiteral("media"), FollowAnnualAverage(AnnualAverageForm{EntryMode::PerStudent, ctx_.grading, ctx_.p},
                                                     AnnualTerms{averages(false), recoveries(false)},
                                                     AnnualTerms{averages(true), recoveries(true)},
                                                     grade(QStringLiteral("media")), ctx_.recalculating));
    const MaybeGrade media = grade(QStringLiteral("media"));
    const MaybeGrade recuperacao = grade(QStringLiteral("recuperacao"));
    const QString situacao = word(QStringLiteral("situacao"));
    const QString premio = word(QStringLiteral("premio"));
    // The situation is worked out again when media, the final recovery or premio moved, and the
    // prize rule may have just set premio.
    const TermChange situation =
        ChangeOf(media != storedMedia || recuperacao != storedGrade(QStringLiteral("recuperacao")) ||
                     !SameWord(premio, stored_.value(QStringLiteral("premio")).toString()),
                 ctx_.recalculating);
    if (situation == TermChange::None) return;
    // ResolveSituation as one step: the first stage, then the final stage.
    const SituationOutcome s =
        ResolveSituation(EntryMode::PerStudent, SituationInput{situacao, premio, media, recuperacao.value_or(Fixed4())},
                         ctx_.today, ctx_.year, ctx_.p);
    // An undecided outcome lets the stored word follow the change. A decided one is written in its
    // stored spelling, and only when it differs from the current word.
    if (s.undecided)
        setWord(QStringLiteral("situacao"), FollowWord(situacao, situation));
    else if (!SameWord(s.situacao, situacao))
        setWord(QStringLiteral("situacao"), StoredWord(EntryMode::PerStudent, s.situacao));
    if (s.media) set(QStringLiteral("media"), *s.media);
}

}  // namespace

StudentRow DeriveStudentRow(const db::Row& stored, const TypedGrades& typed, StudentRules rules,
                            const StudentRowContext& ctx) {
    StudentRowWork work(stored, ctx);
    // The typed values go over the row before any rule runs, so the rules read them as their
    // terms. With StudentRules::None nothing but the typed values changes.
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) work.set(it.key(), it.value());
    if (rules == StudentRules::FromNotes) {
        work.bimesterAverage();
        work.prizeRule();
    }
    if (rules != StudentRules::None) work.annualAverage();
    return work.result();
}

}  // namespace tessaly::grades

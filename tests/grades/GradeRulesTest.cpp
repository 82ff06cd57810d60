/*
 * Tests the grade rules directly, with no window or database: how situation words compare, how
 * grades are shown and empty dates ordered, how parameters are read from a row, note range checks,
 * bimester and annual averages in each entry mode, the prize and annual points rules, how a
 * situation is resolved, the class situation by points, and transcript averages. Each test starts
 * from Base() and changes only the fields a case needs. Expected values are Fixed4 numbers parsed
 * from text, so a mismatch is exact. Table-driven tests stream each case's name into the failure
 * message so the failing row can be found.
 */
#include "grades/GradeRules.h"
#include "grades/GradeWords.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace tessaly;
using namespace tessaly::grades;

namespace {

// Test text uses the comma decimal form shown on screen, e.g. "7,25", and plain integers such as
// "10".
Fixed4 F(const char* text) { return Fixed4::parse(QString::fromUtf8(text)); }
// Builds the four bimester averages in order m1, m2, m3, m4.
std::array<Fixed4, 4> M(const char* a, const char* b, const char* c, const char* d) { return {F(a), F(b), F(c), F(d)}; }

// Passed to the rules as "today", so date-window cases do not depend on the clock; parameter dates
// in the tests are placed relative to it.
const QDate kToday(2025, 11, 20);

// mediabimestre 7, mediaanual 7, notes 0..10, one decimal; the prize window and the later stages as set.
GradeParameters Base() {
    // Only the fields below are set; every date is left as an invalid QDate, which
    // ResolveSituationFirstThenFinalStage relies on for its "both stages open" case.
    GradeParameters p;
    p.maximaNota = F("10");
    p.minimaNota = F("0");
    p.mediaBimestre = F("7");
    p.mediaAnual = F("7");
    p.qtDigNotas = 1;
    return p;
}

// Used only in failure messages; the trailing "?" covers a value outside the three enumerators,
// since each case returns.
const char* ModeName(EntryMode m) {
    switch (m) {
        case EntryMode::ThreeNotes:
            return "three-notes";
        case EntryMode::Averages:
            return "averages";
        case EntryMode::PerStudent:
            return "per-student";
    }
    return "?";
}

}  // namespace

// Case, accents and outer blanks are ignored, but inner words still count: "NAO PASSOU POR PREMIO"
// differs from "PASSOU POR PRÊMIO", and an empty text never matches a word.
TEST(GradeWords, SameWordIgnoresCaseAccentsAndOuterBlanks) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"RECUPERAÇÃO", "RECUPERACAO", true},
        {" recuperação ", "RECUPERAÇÃO", true},
        {"PASSOU POR PREMIO", "PASSOU POR PRÊMIO", true},
        {"NAO PASSOU POR PREMIO", "PASSOU POR PRÊMIO", false},
        {"Transferido", "TRANSFERIDO", true},
        {"", "APROVADO", false},
        {"AVALIACAO FINAL", "AVALIAÇÃO FINAL", true},
        {"APROVADO", "REPROVADO", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameWord(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << " / " << c.b;
    // The check is case-insensitive: lowercase "desistente" still counts as having left the class.
    EXPECT_TRUE(IsLeftClassSituation(QStringLiteral("desistente")));
    EXPECT_FALSE(IsLeftClassSituation(QStringLiteral("APROVADO")));
    // Three-notes mode stores the unaccented uppercase form, while per-student mode keeps the word
    // exactly as defined.
    EXPECT_EQ(StoredWord(EntryMode::ThreeNotes, words::NaoPassouPorPremio), "NAO PASSOU POR PREMIO");
    EXPECT_EQ(StoredWord(EntryMode::PerStudent, words::Recuperacao), words::Recuperacao);
}

TEST(GradeRules, DisplayFormatAndDates) {
    GradeParameters p = Base();
    using Row = std::tuple<int, const char*, const char*>;
    // Rows are digits, expected format and shown text: two digits show 7,25 unchanged, while one
    // and zero digits both use one decimal, so 7,25 rounds half up to 7,3.
    for (auto [digits, format, shown] : {Row{2, "0.00", "7,25"}, Row{1, "0.0", "7,3"}, Row{0, "0.0", "7,3"}}) {
        p.qtDigNotas = digits;
        EXPECT_EQ(GradeDisplayFormat(p), format);
        EXPECT_EQ(FormatGrade(F("7,25"), p), shown) << digits;
    }
    // An invalid date counts as earlier than any valid one, and two invalid dates are not after
    // each other.
    EXPECT_TRUE(DateAfter(kToday, QDate()));  // an empty date is earlier than any date
    EXPECT_FALSE(DateAfter(QDate(), kToday));
    EXPECT_FALSE(DateAfter(QDate(), QDate()));
    EXPECT_TRUE(DateBefore(QDate(), kToday));
}

TEST(GradeRules, ParametersFromTheRow) {
    // Keys come in mixed case; a null mediabimestre falls back to 7, and "6.00" in dot form still
    // parses. Keys left out of the row leave their fields at the defaults checked below.
    const GradeParameters p = GradeParameters::fromRow(ui::NamedRow::fromRow({{"mediabimestre", QVariant()},
                                                                              {"mediaanual", "6.00"},
                                                                              {"QtDigNotas", 2},
                                                                              {"Usa3Notas", "S"},
                                                                              {"DtLimDigPremio", QDate(2025, 11, 1)},
                                                                              {"b2_inicio", QDate(2025, 4, 1)},
                                                                              {"UsaLancamentoPorAluno", "S"}}));
    EXPECT_EQ(p.mediaBimestre, F("7"));  // empty reads 7.0
    EXPECT_EQ(p.mediaAnual, F("6"));
    EXPECT_EQ(p.gridDigits(), 2);
    EXPECT_EQ(p.storeDigits(EntryMode::PerStudent), 2);
    EXPECT_TRUE(p.usa3Notas);
    EXPECT_EQ(p.dtLimDigPremio, QDate(2025, 11, 1));
    EXPECT_FALSE(p.dtDigBimestre4.isValid());
    // bimesterStart is zero-based: b2_inicio, the second bimester's start, lands at index 1.
    EXPECT_EQ(p.bimesterStart[1], QDate(2025, 4, 1));
    EXPECT_TRUE(p.usaLancamentoPorAluno);
    EXPECT_FALSE(p.recuperacaoSubstituiMedia);
}

TEST(GradeRules, CheckNoteRange) {
    // With the minimum raised to 1, these cases expect 0 to pass as a three-notes main note and as
    // a per-student recovery, while 0,5 as a per-student main note is BelowMinimum.
    GradeParameters p = Base();
    p.minimaNota = F("1");
    struct Case {
        const char* value;
        NoteKind kind;
        EntryMode mode;
        RangeCheck expected;
    } cases[] = {
        {"10", NoteKind::MainNote, EntryMode::ThreeNotes, RangeCheck::Ok},
        {"0", NoteKind::MainNote, EntryMode::ThreeNotes, RangeCheck::Ok},
        {"11", NoteKind::MainNote, EntryMode::ThreeNotes, RangeCheck::AboveMaximum},
        {"10,5", NoteKind::Average, EntryMode::Averages, RangeCheck::AboveMaximum},
        {"0,5", NoteKind::MainNote, EntryMode::PerStudent, RangeCheck::BelowMinimum},
        {"0", NoteKind::Recovery, EntryMode::PerStudent, RangeCheck::Ok},
        {"10,01", NoteKind::Recovery, EntryMode::PerStudent, RangeCheck::AboveMaximum},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckNoteRange(F(c.value), c.kind, c.mode, p), c.expected) << c.value << " " << ModeName(c.mode);
    // The same range failure is worded differently depending on note kind and entry mode.
    EXPECT_EQ(NoteRangeMessage(RangeCheck::AboveMaximum, NoteKind::MainNote, EntryMode::ThreeNotes),
              "Este valor de nota supera a maior nota do cadastro de parâmetros. Por favor, corrija-a");
    EXPECT_EQ(NoteRangeMessage(RangeCheck::AboveMaximum, NoteKind::Average, EntryMode::PerStudent),
              "Esta nota está maior que a parametrizada no sistema.");
}

TEST(GradeRules, BimesterAverageInEachMode) {
    struct Case {
        const char* name;
        EntryMode mode;
        const char* peso2;
        int qtNotas;
        const char* usa3Notas;
        int digits;
        std::array<const char*, 3> notes;
        const char* expected;  // nullptr: no average
    } cases[] = {
        {"three notes counted by Usa3Notas", EntryMode::ThreeNotes, "N", 2, "S", 1, {"7", "8", "9"}, "8"},
        {"two notes without Usa3Notas", EntryMode::ThreeNotes, "N", 2, "N", 1, {"7", "8", "9"}, "7,5"},
        {"weight 2 ignores Usa3Notas", EntryMode::ThreeNotes, "S", 2, "S", 1, {"7", "8", "9"}, "7,5"},
        {"weight 2 with QtNotas 3", EntryMode::ThreeNotes, "S", 3, "N", 1, {"7", "8", "9"}, "8"},
        {"7,25 rounds up to one decimal", EntryMode::ThreeNotes, "N", 2, "N", 1, {"7", "7,5", "0"}, "7,3"},
        {"and stays with two", EntryMode::ThreeNotes, "N", 2, "N", 2, {"7", "7,5", "0"}, "7,25"},
        {"thirds to one decimal", EntryMode::ThreeNotes, "N", 3, "N", 1, {"7", "7,5", "7"}, "7,2"},
        {"missing notes count zero", EntryMode::ThreeNotes, "N", 3, "N", 1, {"10", "0", "0"}, "3,3"},
        {"all tens", EntryMode::ThreeNotes, "N", 3, "N", 1, {"10", "10", "10"}, "10"},
        {"averages are typed", EntryMode::Averages, "N", 3, "S", 1, {"7", "8", "9"}, nullptr},
        {"per-student weight 2: third note twice", EntryMode::PerStudent, "S", 2, "N", 1, {"6", "7", "8"}, "7,25"},
        {"per-student two notes with QtNotas 2", EntryMode::PerStudent, "N", 2, "S", 1, {"6", "8", "10"}, "7"},
        {"per-student three notes unless Usa3Notas N", EntryMode::PerStudent, "N", 3, "", 1, {"6", "8", "10"}, "8"},
        {"per-student Usa3Notas N", EntryMode::PerStudent, "N", 3, "N", 1, {"6", "8", "10"}, "7"},
        {"per-student keeps two decimals", EntryMode::PerStudent, "N", 3, "", 1, {"7", "7", "7,5"}, "7,17"},
    };
    // Worked examples: three notes with Usa3Notas S give (7+8+9)/3 = 8; without it only two count,
    // (7+8)/2 = 7,5. Per-student weight 2 counts the third note twice: (6+7+2×8)/4 = 29/4 = 7,25.
    // Thirds: 21,5/3 ≈ 7,167, shown as 7,2 with one digit, while per-student keeps 7,17 even with
    // one digit configured.
    for (const Case& c : cases) {
        GradeParameters p = Base();
        p.qtDigNotas = c.digits;
        // Both flags come from the same text, so an empty Usa3Notas makes usa3Notas false but
        // usa3NotasNotN true; per-student mode then counts three notes.
        p.usa3Notas = QString::fromLatin1(c.usa3Notas) == "S";
        p.usa3NotasNotN = QString::fromLatin1(c.usa3Notas) != "N";
        // The result is optional: Averages mode gives none because its averages are typed, not
        // derived.
        const auto got = CalcBimesterAverage(c.mode, {F(c.notes[0]), F(c.notes[1]), F(c.notes[2])},
                                             ClassGrading{QString::fromLatin1(c.peso2), c.qtNotas}, p);
        if (!c.expected) {
            EXPECT_FALSE(got) << c.name;
            continue;
        }
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(*got, F(c.expected)) << c.name << ": " << got->format(4).toStdString();
    }
}

TEST(GradeRules, AnnualAverageInEachMode) {
    struct Case {
        const char* name;
        EntryMode mode;
        const char* peso2;
        std::array<Fixed4, 4> m;
        std::array<Fixed4, 4> r;
        int digits;
        const char* expected;
    } cases[] = {
        {"weight 2: 39/5", EntryMode::Averages, "S", M("6", "7", "8", "9"), {}, 1, "7,8"},
        {"quarters", EntryMode::Averages, "N", M("6", "7", "8", "9"), {}, 2, "7,5"},
        {"any peso2 but N is weight 2 in the grids", EntryMode::ThreeNotes, "", M("6", "7", "8", "9"), {}, 1, "7,8"},
        {"R1 replaces M1+M2 even when lower", EntryMode::ThreeNotes, "N", M("9", "9", "9", "9"), M("7", "0", "0", "0"),
         1, "8"},
        {"R1 below mediabimestre replaces nothing", EntryMode::ThreeNotes, "N", M("5", "5", "9", "9"),
         M("6,9", "0", "0", "0"), 1, "7"},
        {"averages ignore recoveries", EntryMode::Averages, "N", M("5", "5", "9", "9"), M("9", "9", "9", "9"), 1, "7"},
        {"per-student: a higher bimester recovery replaces", EntryMode::PerStudent, "N", M("5", "7", "7", "7"),
         M("8", "6", "0", "0"), 2, "7,25"},
        {"per-student: 6,95 is raised to 7,0", EntryMode::PerStudent, "N", M("6,9", "7", "7", "6,9"), {}, 2, "7"},
        {"per-student: 6,89 stays", EntryMode::PerStudent, "N", M("6,89", "6,89", "6,89", "6,89"), {}, 2, "6,89"},
        {"per-student rounds to two decimals", EntryMode::PerStudent, "N", M("7", "7", "7", "7,5"), {}, 1, "7,13"},
        {"grid rounds to one decimal", EntryMode::Averages, "N", M("7", "7", "7", "7,5"), {}, 1, "7,1"},
        {"zeros", EntryMode::Averages, "N", {}, {}, 1, "0"},
        {"tens, weight 2", EntryMode::PerStudent, "S", M("10", "10", "10", "10"), {}, 2, "10"},
    };
    // Worked examples: weight 2 counts m4 twice, (6+7+8+2×9)/5 = 39/5 = 7,8. A grid-mode R1 of 7,
    // at least mediabimestre, stands for both M1 and M2: (7+7+9+9)/4 = 8, even though it is lower
    // than the nines. A per-student R1 of 8 above m1 5 replaces it: (8+7+7+7)/4 = 7,25. An R2 of 6
    // below m2 7 does not.
    for (const Case& c : cases) {
        GradeParameters p = Base();
        p.qtDigNotas = c.digits;
        // qtNotas is fixed at 2 here; only peso2 and mode vary. 27,8/4 = 6,95 is expected as 7,
        // and 28,5/4 = 7,125 as 7,13 per-student but 7,1 in the grid.
        const auto got =
            CalcAnnualAverage(c.mode, BimesterGrades{c.m, c.r}, ClassGrading{QString::fromLatin1(c.peso2), 2}, p);
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(*got, F(c.expected)) << c.name << ": " << got->format(4).toStdString();
    }
    // In per-student mode, peso2 "X" gives no annual average at all.
    EXPECT_FALSE(CalcAnnualAverage(EntryMode::PerStudent, {}, ClassGrading{QStringLiteral("X"), 2}, Base()));
    // Total points are the plain sum 6+7+8+9 = 30, with no weight.
    EXPECT_EQ(CalcTotalPoints(M("6", "7", "8", "9")), F("30"));
}

TEST(GradeRules, PrizeRules) {
    GradeParameters p = Base();
    p.premioVelunda = true;
    // A limit equal to today keeps the prize window open, and every case below runs on that day.
    p.dtLimDigPremio = kToday;  // the last day still counts
    p.dtDigBimestre4 = QDate(2025, 10, 1);
    struct Case {
        const char* name;
        EntryMode mode;
        std::array<Fixed4, 4> m;
        const char* n1b4;
        int bimester;
        const char* situacao;  // nullptr: the rule does not run
        const char* premio;
    } cases[] = {
        {"averages 8,8,8,8", EntryMode::Averages, M("8", "8", "8", "8"), "0", 4, "APROVADO", "PASSOU POR PRÊMIO"},
        {"averages 8,8,8,7,5", EntryMode::Averages, M("8", "8", "8", "7,5"), "0", 4, "AVALIAÇÃO FINAL",
         "NÃO PASSOU POR PRÊMIO"},
        {"three notes count N1 of the 4th bimester", EntryMode::ThreeNotes, M("8", "8", "8", "0"), "8", 4, "APROVADO",
         "PASSOU POR PRÊMIO"},
        {"per-student 8,8,8 + 8", EntryMode::PerStudent, M("8", "8", "8", "0"), "8", 4, "APROVADO",
         "PASSOU POR PRÊMIO"},
        {"per-student each term must pass", EntryMode::PerStudent, M("9", "9", "6,5", "0"), "8", 4, "AVALIAÇÃO FINAL",
         "NÃO PASSOU POR PRÊMIO"},
        {"per-student only in the fourth bimester", EntryMode::PerStudent, M("8", "8", "8", "0"), "8", 3, nullptr,
         nullptr},
    };
    // Three-notes and per-student cases use the fourth bimester's first note n1b4 in place of m4,
    // so 8,8,8 plus n1b4 8 passes; in per-student mode one term of 6,5 fails the prize even with
    // nines elsewhere.
    for (const Case& c : cases) {
        PrizeInput in{c.m, F(c.n1b4), c.bimester};
        const auto got = ApplyPrizeRule(c.mode, in, kToday, p);
        if (!c.situacao) {
            EXPECT_FALSE(got) << c.name;
            continue;
        }
        ASSERT_TRUE(got) << c.name;
        EXPECT_TRUE(got->decided) << c.name;
        EXPECT_EQ(got->situacao, QString::fromUtf8(c.situacao)) << c.name;
        EXPECT_EQ(got->premio, QString::fromUtf8(c.premio)) << c.name;
        // Only per-student results carry an m4, and it equals the n1b4 that was given.
        EXPECT_EQ(got->m4.has_value(), c.mode == EntryMode::PerStudent) << c.name;
        if (got->m4) EXPECT_EQ(*got->m4, F(c.n1b4));
    }
    const PrizeInput eights{M("8", "8", "8", "8"), F("8"), 4};
    GradeParameters closed = p;
    // An empty limit date closes the window just as yesterday's date does; either way the rule
    // gives no result.
    closed.dtLimDigPremio = QDate();  // empty closes the prize window
    EXPECT_FALSE(ApplyPrizeRule(EntryMode::Averages, eights, kToday, closed));
    closed.dtLimDigPremio = kToday.addDays(-1);
    EXPECT_FALSE(ApplyPrizeRule(EntryMode::Averages, eights, kToday, closed));
    // Per-student entry before the fourth bimester's date: inside the prize window m4 follows the first
    // note, the situation and prize wait for the date.
    GradeParameters early = p;
    // With the fourth bimester's date equal to today, the decision still waits: per-student entry
    // gets m4 from n1b4 (7,5) but no situation or prize word.
    early.dtDigBimestre4 = kToday;
    const auto typed = ApplyPrizeRule(EntryMode::PerStudent, PrizeInput{M("8", "8", "8", "0"), F("7,5"), 4}, kToday, early);
    ASSERT_TRUE(typed);
    EXPECT_FALSE(typed->decided);
    ASSERT_TRUE(typed->m4);
    EXPECT_EQ(*typed->m4, F("7,5"));
    EXPECT_TRUE(typed->situacao.isEmpty());
    EXPECT_TRUE(typed->premio.isEmpty());
    // Outside the fourth bimester, or with the window closed, even this early per-student call
    // gives no result.
    EXPECT_FALSE(ApplyPrizeRule(EntryMode::PerStudent, PrizeInput{eights.m, eights.n1b4, 3}, kToday, early));
    GradeParameters earlyClosed = early;
    earlyClosed.dtLimDigPremio = kToday.addDays(-1);
    EXPECT_FALSE(ApplyPrizeRule(EntryMode::PerStudent, eights, kToday, earlyClosed));
    GradeParameters off = p;
    off.premioVelunda = false;
    EXPECT_FALSE(ApplyPrizeRule(EntryMode::Averages, eights, kToday, off));

    // The annual points rule runs only with the prize rule off.
    off.usaRegPremioPontAnual = true;
    off.pontuacaoAnual = F("28");
    EXPECT_EQ(ApplyAnnualPointsRule(F("28"), kToday, off)->premio, words::PassouPorPremio);
    EXPECT_EQ(ApplyAnnualPointsRule(F("27,9"), kToday, off)->situacao, words::AvaliacaoFinal);
    EXPECT_FALSE(ApplyAnnualPointsRule(F("28"), kToday, p));
    off.dtLimDigPremio = QDate();
    EXPECT_FALSE(ApplyAnnualPointsRule(F("28"), kToday, off));
}

TEST(GradeRules, ResolveSituationFirstThenFinalStage) {
    // After the fourth bimester, prize window closed, final results open.
    GradeParameters after = Base();
    after.dtDigBimestre4 = QDate(2025, 10, 1);
    after.dtLimDigPremio = QDate(2025, 10, 31);
    after.dtDigResultadoFinal = QDate(2025, 11, 10);
    // Every date is invalid here, which these cases treat as both stages open.
    GradeParameters empty = Base();  // every date empty: both stages open
    GradeParameters beforeFinal = after;
    beforeFinal.dtDigResultadoFinal = QDate(2025, 12, 10);
    // In "final stage on mediabimestre", media 5,5 is under mediaanual 6, so the first stage gives
    // recovery, and the case expects APROVADO.
    GradeParameters lowBimester = after;  // the final stage passes on mediabimestre
    lowBimester.mediaAnual = F("6");
    lowBimester.mediaBimestre = F("5");
    GradeParameters substitutes = after;
    substitutes.recuperacaoSubstituiMedia = true;

    struct Case {
        const char* name;
        EntryMode mode;
        const GradeParameters* p;
        int gradeYear;
        const char* situacao;
        const char* premio;
        const char* media;
        const char* recuperacao;
        const char* expected;
        const char* newMedia;  // nullptr: the average stays
    } cases[] = {
        {"below the annual average", EntryMode::ThreeNotes, &after, 2025, "", "", "6", "0", "RECUPERAÇÃO", nullptr},
        {"passes", EntryMode::Averages, &after, 2025, "", "", "7", "0", "APROVADO", nullptr},
        {"a recovery passes", EntryMode::ThreeNotes, &after, 2025, "", "", "6", "7", "APROVADO", nullptr},
        {"a low recovery fails", EntryMode::ThreeNotes, &after, 2025, "", "", "5", "6", "REPROVADO", nullptr},
        {"final stage on mediabimestre", EntryMode::ThreeNotes, &lowBimester, 2025, "", "", "5,5", "3", "APROVADO",
         nullptr},
        {"empty dates open both stages", EntryMode::ThreeNotes, &empty, 2025, "", "", "6", "6,5", "REPROVADO", nullptr},
        {"final results not open yet", EntryMode::ThreeNotes, &beforeFinal, 2025, "", "", "6", "8", "RECUPERAÇÃO",
         nullptr},
        {"a past year opens average entry's final stage", EntryMode::Averages, &beforeFinal, 2024, "", "", "6", "8",
         "APROVADO", nullptr},
        {"a prize pass stored without accents", EntryMode::ThreeNotes, &after, 2025, "APROVADO", "PASSOU POR PREMIO",
         "6", "0", "APROVADO", nullptr},
        {"a prize fail", EntryMode::ThreeNotes, &after, 2025, "AVALIACAO FINAL", "NAO PASSOU POR PREMIO", "6", "0",
         "RECUPERAÇÃO", nullptr},
        {"transferred stays", EntryMode::ThreeNotes, &after, 2025, "TRANSFERIDO", "", "3", "0", "TRANSFERIDO", nullptr},
        {"withdrawn stays", EntryMode::PerStudent, &after, 2025, "Desistente", "", "3", "0", "Desistente", nullptr},
        {"per-student runs the final stage without recovery", EntryMode::PerStudent, &after, 2025, "", "", "6,5", "0",
         "REPROVADO", nullptr},
        {"per-student: the final stage overrides the first", EntryMode::PerStudent, &after, 2025, "", "", "6,5", "7,5",
         "APROVADO", nullptr},
        {"per-student final window of a later year", EntryMode::PerStudent, &beforeFinal, 2024, "", "", "6,5", "0",
         "REPROVADO", nullptr},
        {"the recovery replaces the average", EntryMode::PerStudent, &substitutes, 2025, "", "", "6", "8", "APROVADO",
         "8"},
        {"no recovery entered: the average stays", EntryMode::PerStudent, &substitutes, 2025, "", "", "7,5", "0",
         "APROVADO", nullptr},
    };
    // Other traced outcomes: with final results dated after today, a recovery of 8 leaves
    // RECUPERAÇÃO unless the grade year is 2024. Stored TRANSFERIDO and Desistente come back
    // unchanged. Only recuperacaoSubstituiMedia with a nonzero recovery returns a new media.
    for (const Case& c : cases) {
        const SituationInput in{QString::fromUtf8(c.situacao), QString::fromUtf8(c.premio), F(c.media),
                                F(c.recuperacao)};
        const SituationOutcome got = ResolveSituation(c.mode, in, kToday, c.gradeYear, *c.p);
        EXPECT_EQ(got.situacao, QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(got.media.has_value(), c.newMedia != nullptr) << c.name;
        if (got.media && c.newMedia) EXPECT_EQ(*got.media, F(c.newMedia)) << c.name;
    }
}

// The thresholds do not come from GradeParameters: weight 2 sums 7+7+7+2×7 = 35 to pass, while
// plain sums 28. 6,9 as the last average falls below either.
TEST(GradeRules, ClassSituationByPointsKeepsFixedThresholds) {
    const ClassGrading weight2{QStringLiteral("S"), 2};
    const ClassGrading plain{QStringLiteral("N"), 2};
    EXPECT_EQ(ClassSituationByPoints(M("7", "7", "7", "7"), weight2, "", ""), words::Aprovado);  // 35
    EXPECT_EQ(ClassSituationByPoints(M("7", "7", "7", "6,9"), weight2, "", ""), words::Recuperacao);
    EXPECT_EQ(ClassSituationByPoints(M("7", "7", "7", "7"), plain, "", ""), words::Aprovado);  // 28
    EXPECT_EQ(ClassSituationByPoints(M("7", "7", "7", "6,9"), plain, "", ""), words::Recuperacao);
    // A transferred situation or any prize word, in any case, gives no class situation.
    EXPECT_FALSE(ClassSituationByPoints(M("0", "0", "0", "0"), plain, "TRANSFERIDO", ""));
    EXPECT_FALSE(ClassSituationByPoints(M("0", "0", "0", "0"), plain, "", "passou por premio"));
}

TEST(GradeRules, TranscriptAverages) {
    // Fields in order: m1 6, m2 8, m3 missing, m4 7,25, then the annual average and the recovery.
    auto row = [](const char* media, const char* rec) {
        return TranscriptSource{F("6"), F("8"), std::nullopt, F("7,25"), F(media), F(rec)};
    };
    TranscriptAverages a = AverageTranscript({row("6", "0"), row("8", "0")}, 1);
    EXPECT_EQ(a.resultadoFinal, F("7"));
    // A nonzero recovery takes the row's average in the final result even when lower: (5+8)/2 =
    // 6,5 instead of 7.
    a = AverageTranscript({row("6", "5"), row("8", "0")}, 1);
    EXPECT_EQ(a.resultadoFinal, F("6,5"));
    EXPECT_EQ(a.m3, std::nullopt);  // no row holds it: missing, never 0
    EXPECT_EQ(a.m4, F("7,3"));      // one decimal, half away from zero
    EXPECT_EQ(AverageTranscript({row("6", "5"), row("8", "0")}, 2).m4, F("7,25"));
    EXPECT_EQ(AverageTranscript({}, 2).resultadoFinal, std::nullopt);
    // A default row has no average and is left out, so the final result is 9 from the other row
    // alone.
    TranscriptSource nullMedia{};
    EXPECT_EQ(AverageTranscript({nullMedia, row("9", "0")}, 1).resultadoFinal, F("9"));
    // A row without an annual average nor a recovery gives no final result.
    EXPECT_EQ(AverageTranscript({nullMedia}, 1).resultadoFinal, std::nullopt);
    // A missing average with a zero recovery also counts as no final result.
    EXPECT_EQ(AverageTranscript({TranscriptSource{{}, {}, {}, {}, std::nullopt, F("0")}}, 1).resultadoFinal, std::nullopt);
}

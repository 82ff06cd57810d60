/*
 * Tests FillModel1 and FillModel2, which turn a TranscriptData into named text parameters for the
 * printed transcript, along with the rule helpers they share. Each test builds from Base(),
 * changes a few fields, fills one or both models and checks single keys. The keys include "r1" for
 * the slot result, "m<slot>col<column>" for a grade, "ch<slot>" for workload and "cid<slot>" for
 * the city. The last test passes those parameters to Model1Layout and Model2Layout and searches
 * the rendered page text.
 */
#include "transcripts/TranscriptRules.h"

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::transcripts;

namespace {

// Parses dotted decimal text, so F("7.5") is the stored form; the comma only appears in printed
// parameters.
Fixed4 F(const char* text) { return Fixed4::parse(QString::fromUtf8(text)); }

// codhistorico joins the code with the two-digit year, so the same discipline in another year gets
// another key: code 1 in 2021 gives 121. ordem follows the code.
TranscriptLine Line(int code, const char* name, const char* grade, int ch = 80, int freq = 95,
                    const char* tipo = "Base Nacional Comum", int year = 2020, const char* letter = "") {
    TranscriptLine l;
    l.codhistorico = code * 100 + year % 100;
    l.coddisciplinah = code;
    l.disciplinah = QString::fromUtf8(name);
    l.tipo = QString::fromUtf8(tipo);
    l.ordem = code;
    l.anoletivo = year;
    l.ch = ch;
    l.frequencia = freq;
    l.letra = QString::fromUtf8(letter);
    // A null grade leaves resultado as the default-constructed value of TranscriptLine.
    if (grade) l.resultado = F(grade);
    return l;
}

// Two level 1 disciplines in slot 1, one of them also in slot 10; issue date 05/03/2012.
TranscriptData Base() {
    // perSlot is indexed from zero, so perSlot[0] is slot 1 and perSlot[9] is slot 10. The issue
    // date and today differ so the "data" parameter can be told apart from anything built from
    // today.
    TranscriptData d;
    d.titulo = "HISTÓRICO ESCOLAR";
    d.escola = "ESCOLA DEMO";
    d.diretor = "DIRETORA";
    d.secretario = "SECRETARIA";
    d.mantenedor = "MANTENEDORA";
    d.companyCity = "RECIFE";
    d.issueDate = QDate(2012, 3, 5);
    d.today = QDate(2025, 12, 10);
    d.qtDigNotas = 1;
    d.perSlot[0].lines = {Line(1, "PORTUGUÊS", "7.5"), Line(2, "MATEMÁTICA", "8")};
    d.perSlot[0].status = "APROVADO";
    // Model 2 prints this school as col1 "ESCOLA VELHA" and cid1 "OLINDA - PE" when the outcome
    // shows the school.
    d.perSlot[0].school = {true, 1, "ESCOLA VELHA", "OLINDA", "PE"};
    d.perSlot[0].workloadText = "800";
    d.perSlot[9].lines = {Line(1, "PORTUGUÊS", "6", 80, 90, "Base Nacional Comum", 2021)};
    d.perSlot[9].status = "APROVADO";
    return d;
}

}  // namespace

// Model 1 shortens APROVADO and REPROVADO and prints "---" for every other word. Model 2 keeps the
// word, except REPROVADO with retido becomes RETIDO and DEPENDENCIA with dependencia becomes
// PROG.PARCIAL.
TEST(TranscriptFill, ResultWordsInBothModels) {
    struct Case {
        const char* word;
        bool retido, dependencia;
        const char* model1;
        const char* model2;
    } cases[] = {
        {"APROVADO", false, false, "APROV", "APROVADO"},
        {"REPROVADO", true, false, "REPROV", "RETIDO"},
        {"REPROVADO", false, false, "REPROV", "REPROVADO"},
        {"DEPENDENCIA", false, true, "---", "PROG.PARCIAL"},
        {"DEPENDENCIA", false, false, "---", "DEPENDENCIA"},
        {"CURSANDO", true, true, "---", "CURSANDO"},
        {"TRANSFERIDO", false, false, "---", "TRANSFERIDO"},
        {"SUPRIDA", false, false, "---", "SUPRIDA"},
        {"RECLASSIFICADO", false, false, "---", "RECLASSIFICADO"},
        {"DESISTENTE", false, false, "---", "DESISTENTE"},
        {"", true, true, "---", "---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + (c.retido ? " retido" : "") + (c.dependencia ? " dependencia" : ""));
        TranscriptData d = Base();
        d.perSlot[0].status = c.word;
        d.retido = c.retido;
        d.dependencia = c.dependencia;
        EXPECT_EQ(FillModel1(d).params.value("r1").toStdString(), c.model1);
        const TranscriptFill two = FillModel2(d);
        EXPECT_EQ(two.params.value("r1").toStdString(), c.model2);
        // The DEPENDENCIA heading depends only on the flag, whatever the slot's word is.
        EXPECT_EQ(two.params.value("DEPENDENCIA").toStdString(), c.dependencia ? "PROGRESSÃO PARCIAL" : "DEPENDÊNCIA");
    }
}

// Worked case: 6.47 at one digit rounds to 6,5 and truncates to 6,4. Model 2 pads to qtDigNotas
// decimals (7.5 gives "7,50", 10 at one digit gives "10,0"); model 1 drops trailing zeros. Three
// digits behaves like two, since 7.456 prints 7,46. 0.04 truncated to one digit is zero and prints
// " - ".
TEST(TranscriptFill, GradesRoundedOrTruncatedAndFormatted) {
    struct Case {
        const char* stored;
        int digits;
        bool round;
        const char* model1;
        const char* model2;
    } cases[] = {
        {"6.47", 1, true, "6,5", "6,5"},   {"6.47", 1, false, "6,4", "6,4"},  {"7.456", 2, true, "7,46", "7,46"},
        {"7.456", 2, false, "7,45", "7,45"}, {"7.5", 2, true, "7,5", "7,50"},  {"10", 1, true, "10", "10,0"},
        {"10", 2, false, "10", "10,00"},   {"7.456", 3, true, "7,46", "7,46"}, {"0.04", 1, false, " - ", " - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " digits " + std::to_string(c.digits) + (c.round ? " round" : " trunc"));
        TranscriptData d = Base();
        d.perSlot[0].lines[0].resultado = F(c.stored);
        d.qtDigNotas = c.digits;
        d.roundResults = c.round;
        EXPECT_EQ(FillModel1(d).params.value("m1col1").toStdString(), c.model1);
        EXPECT_EQ(FillModel2(d).params.value("m1col1").toStdString(), c.model2);
    }
    // ShownResult applies the same rounding or truncation before any formatting.
    EXPECT_EQ(ShownResult(F("6.47"), 1, true), F("6.5"));
    EXPECT_EQ(ShownResult(F("6.47"), 1, false), F("6.4"));
}

// A zero grade prints the line's letter if it has one, otherwise " - ". The other two cells of
// that line are dashes either way.
TEST(TranscriptFill, ZeroResultPrintsLetterOrDash) {
    for (const char* letter : {"A", ""}) {
        SCOPED_TRACE(letter);
        TranscriptData d = Base();
        d.perSlot[0].lines[0] = Line(1, "PORTUGUÊS", "0", 40, 95, "Base Nacional Comum", 2020, letter);
        const QString want = *letter ? "A" : " - ";
        const auto one = FillModel1(d).params;
        EXPECT_EQ(one.value("m1col1"), want);
        EXPECT_EQ(one.value("c1col1"), " - ");
        EXPECT_EQ(one.value("f1col1"), " - ");
        EXPECT_EQ(FillModel2(d).params.value("m1col1"), want);
    }
}

// Slot 1 workload ch1 is 80 + 40 = 120 because ARTES, graded 0, does not count. Slot 12 adds 100 +
// 60 = 160.
TEST(TranscriptFill, Model1WorkloadAttendanceAndColumns) {
    TranscriptData d = Base();
    d.perSlot[0].lines = {Line(1, "PORTUGUÊS", "7", 80, 95), Line(2, "MATEMÁTICA", "8", 40, 0),
                        Line(3, "ARTES", "0", 40, 95, "Parte Diversificada")};
    // perSlot[11] is slot 12. FÍSICA exists only there and still gets a column, the fourth, after
    // the three from slot 1.
    d.perSlot[11].lines = {Line(1, "PORTUGUÊS", "9", 100, 0, "Base Nacional Comum", 2023),
                         Line(7, "FÍSICA", "6", 60, 88, "Base Nacional Comum", 2023)};
    const auto p = FillModel1(d).params;
    // Columns: NC PORTUGUÊS, NC MATEMÁTICA (by position), PD ARTES, then FÍSICA that only Ensino Médio has.
    EXPECT_EQ(p.value("d1"), QString::fromUtf8("PORTUGUÊS"));
    EXPECT_EQ(p.value("d2"), QString::fromUtf8("MATEMÁTICA"));
    EXPECT_EQ(p.value("tp3"), "PD");
    EXPECT_EQ(p.value("d4"), "FÍSICA");
    EXPECT_EQ(p.value("ch1"), "120");
    EXPECT_EQ(p.value("c1col3"), " - ");
    EXPECT_EQ(p.value("f1col1"), "95%");
    // Frequency 0 prints a bare "%" in slots 1 to 11, while slot 12 prints "0%".
    EXPECT_EQ(p.value("f1col2"), "%");     // no mandatory digit in slots 1 to 11
    EXPECT_EQ(p.value("f12col1"), "0%");   // slot 12 writes the number
    EXPECT_EQ(p.value("m12col4"), "6");
    EXPECT_EQ(p.value("f12col4"), "88%");
    EXPECT_EQ(p.value("ch12"), "160");
    EXPECT_FALSE(p.contains("ch2"));       // a slot without numeric results has no total
    EXPECT_EQ(p.value("an1"), "2020");
    EXPECT_EQ(p.value("an2"), "");
    EXPECT_EQ(p.value("col1"), "ESCOLA VELHA");
    EXPECT_EQ(p.value("cid1"), "OLINDA - PE");
    EXPECT_EQ(p.value("m2col1"), " - ");   // empty slot under an existing column
}

// The outcome depends on the status word and on whether the lines' year equals the year of
// d.today. It decides whether grades, year, school and workload print. Example: TRANSFERIDO in the
// current year hides grades, year and workload but keeps the school. An empty word in the current
// year hides all four.
TEST(TranscriptFill, Model2OutcomeTable) {
    struct Case {
        const char* word;
        bool thisYear;
        bool grades, year, school, workload;
    } cases[] = {
        {"APROVADO", false, true, true, true, true},       {"APROVADO", true, true, true, true, true},
        {"REPROVADO", true, true, true, true, true},       {"CURSANDO", false, false, true, true, true},
        {"CURSANDO", true, false, true, true, true},       {"TRANSFERIDO", false, false, true, true, false},
        {"TRANSFERIDO", true, false, false, true, false},  {"DESISTENTE", false, false, true, true, false},
        {"DESISTENTE", true, false, false, true, false},   {"SUPRIDA", false, true, true, false, true},
        {"SUPRIDA", true, false, false, false, false},     {"DEPENDENCIA", false, true, true, true, true},
        {"DEPENDENCIA", true, false, false, false, false}, {"RECLASSIFICADO", false, true, true, true, true},
        {"RECLASSIFICADO", true, false, false, false, false}, {"", false, true, true, true, true},
        {"", true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + (c.thisYear ? " this year" : " earlier"));
        TranscriptData d = Base();
        d.perSlot[0].status = c.word;
        // 2025 is the year of Base()'s today, which turns the case into the current-year variant.
        if (c.thisYear)
            for (TranscriptLine& l : d.perSlot[0].lines) l.anoletivo = 2025;
        const auto p = FillModel2(d).params;
        EXPECT_EQ(p.value("m1col1"), c.grades ? "7,5" : " - ");
        // Column 21 is past both disciplines: it is blank when grades print and a dash when they
        // are hidden.
        EXPECT_EQ(p.value("m1col21"), c.grades ? "" : " - ");
        EXPECT_EQ(p.value("an1").isEmpty(), !c.year);
        EXPECT_EQ(p.value("col1"), c.school ? "ESCOLA VELHA" : "");
        EXPECT_EQ(p.value("cid1"), c.school ? "OLINDA - PE" : "");
        EXPECT_EQ(p.value("ch1"), c.workload ? "800" : "");
    }
    // A transfer from a slot without a school still writes the separator of the city.
    TranscriptData d = Base();
    d.perSlot[0].status = "TRANSFERIDO";
    // With an empty school, cid1 still holds the " - " joining city and state.
    d.perSlot[0].school = {};
    EXPECT_EQ(FillModel2(d).params.value("cid1"), " - ");
}

// Slot 2's code 9 differs from column 1's code 1, but the name matches, so its grade lands in
// m2col1. Slot 10's PORTUGUES matches the accented name once accents are dropped, and the level 2
// heading "2d1" takes slot 10's spelling.
TEST(TranscriptFill, Model2MatchesByNameThenPlainNameThenCode) {
    TranscriptData d = Base();
    // Slot 2 holds the discipline under another code with the same name; slot 10 under a plain name.
    d.perSlot[1].lines = {Line(9, "PORTUGUÊS", "5", 80, 95, "Base Nacional Comum", 2019)};
    d.perSlot[9].lines = {Line(8, "PORTUGUES", "4", 80, 95, "Base Nacional Comum", 2021)};
    const auto p = FillModel2(d).params;
    EXPECT_EQ(p.value("d1"), QString::fromUtf8("PORTUGUÊS"));
    EXPECT_EQ(p.value("m2col1"), "5,0");
    EXPECT_EQ(p.value("2d1"), "PORTUGUES");
    EXPECT_EQ(p.value("m10col1"), "4,0");
    // Level 2 has one column, so its second grade cell is a dash. Level 1 has two columns, so
    // m1col3 stays unset.
    EXPECT_EQ(p.value("m10col2"), " - ");  // level 2 list has one discipline only
    EXPECT_EQ(p.value("m1col3"), "");       // nothing set beyond both lists
}

// The owed table is not in input order: PORTUGUÊS, listed last, becomes disc1. A grade of 0 and a
// missing grade both print " - ". The date comes from issueDate, in upper case as "MARCO", while
// LongDate formats with lower-case month names.
TEST(TranscriptFill, Model2OwedGradesDateAndRemarks) {
    TranscriptData d = Base();
    d.obs = "ALUNO TRANSFERIDO";
    d.owed = {{1, 2, "MATEMÁTICA", "Base Nacional Comum", 2, F("6.25")}, {2, 2, "MATEMÁTICA", "Base Nacional Comum", 2, F("0")},
              {1, 1, "PORTUGUÊS", "Base Nacional Comum", 1, std::nullopt}};
    d.qtDigNotas = 2;
    const auto p = FillModel2(d).params;
    EXPECT_EQ(p.value("disc1"), QString::fromUtf8("PORTUGUÊS"));
    EXPECT_EQ(p.value("disc2"), QString::fromUtf8("MATEMÁTICA"));
    EXPECT_EQ(p.value("dep1col2"), "6,25");
    EXPECT_EQ(p.value("dep2col2"), " - ");  // grade 0
    EXPECT_EQ(p.value("dep1col1"), " - ");  // no grade
    EXPECT_EQ(p.value("dep12col2"), " - ");
    EXPECT_EQ(p.value("data"), "RECIFE, 05 DE MARCO DE 2012");
    EXPECT_EQ(p.value("obs"), "ALUNO TRANSFERIDO");
    EXPECT_EQ(LongDate(QDate(2025, 12, 10)), "10 de dezembro de 2025");
}

// 23 disciplines against 21 columns leaves DISC 22 and DISC 23 out of both models. Model 2 also
// has room for only five owed rows, so the sixth, DISC 06, joins its list.
TEST(TranscriptFill, DisciplinesThatDoNotFitAreNamed) {
    TranscriptData d = Base();
    d.perSlot[0].lines.clear();
    d.perSlot[9].lines.clear();
    for (int i = 1; i <= 23; ++i)
        d.perSlot[0].lines << Line(i, qPrintable(QStringLiteral("DISC %1").arg(i, 2, 10, QLatin1Char('0'))), "7");
    for (int k = 1; k <= 6; ++k)
        d.owed << OwedRow{1, k, QStringLiteral("DISC %1").arg(k, 2, 10, QLatin1Char('0')), "Base Nacional Comum", k, F("6")};
    const TranscriptFill one = FillModel1(d);
    EXPECT_EQ(one.leftOut, QStringList({"DISC 22", "DISC 23"}));
    EXPECT_FALSE(one.params.contains("d22"));
    const TranscriptFill two = FillModel2(d);
    EXPECT_EQ(two.leftOut, QStringList({"DISC 22", "DISC 23", "DISC 06"}));
    // LeftOutQuestion joins the names with ", " in leftOut's order.
    EXPECT_TRUE(LeftOutQuestion(two.leftOut).contains("DISC 22, DISC 23, DISC 06"));
    EXPECT_TRUE(FillModel2(Base()).leftOut.isEmpty());
}

// Only exact upper-case state names map to a code; lower case and blank map to "". Grade text:
// blank is 0, values above 10 become 10, and negative or non-numeric text is refused with a
// message.
TEST(TranscriptRules, StateNamesGradeBoundsAndSlots) {
    const struct {
        const char* name;
        const char* code;
    } states[] = {{"PERNANBUCO", "PE"}, {"SÃO PAULO", "SP"}, {"MATO GROSSO DO SUL", "MS"},
                  {"MATO GROSSO", "MT"}, {"pernambuco", ""},  {"", ""}};
    for (const auto& s : states) EXPECT_EQ(NormaliseStateName(QString::fromUtf8(s.name)).toStdString(), s.code) << s.name;

    const struct {
        const char* text;
        const char* value;  // nullptr: refused
    } grades[] = {{"", "0"}, {"  ", "0"}, {"7,5", "7.5"}, {"11", "10"}, {"10,01", "10"}, {"-1", nullptr}, {"abc", nullptr}};
    for (const auto& g : grades) {
        QString message;
        const auto v = TranscriptGrade(QString::fromUtf8(g.text), &message);
        EXPECT_EQ(v.has_value(), g.value != nullptr) << g.text;
        if (v && g.value) {
            EXPECT_EQ(*v, F(g.value)) << g.text;
        } else {
            EXPECT_FALSE(message.isEmpty());
        }
    }
    EXPECT_EQ(SlotCaption(10), "1º Ano - 2º Grau");
    EXPECT_EQ(SlotNumber(3, 2), 12);
    EXPECT_EQ(SlotNumber(0, 0), 0);
}

#include "transcripts/TranscriptLayouts.h"

// Model 1's date is src.cidade plus src.today in long form. Model 2's second page uses the issue
// date with a closing period. Turned headings appear in the dump with a "[90°]" marker.
TEST(TranscriptLayouts, Model1OnOnePageModel2OnTwo) {
    TranscriptData d = Base();
    d.obs = "ALUNO VINDO DE OUTRA ESCOLA.";
    LayoutSources src;
    src.cliente = "ANA MARIA";
    src.cidade = "RECIFE";
    src.parecer = "123/2010";
    src.today = QDate(2025, 12, 10);
    const auto one = Model1Layout(FillModel1(d).params, src);
    ASSERT_EQ(one->pageCount(), 1);
    const QString dump1 = one->dumpText();
    EXPECT_TRUE(dump1.contains(QString::fromUtf8("PORTUGUÊS [90°]"))) << dump1.toStdString();
    EXPECT_TRUE(dump1.contains("RECIFE, 10 de dezembro de 2025"));
    EXPECT_TRUE(dump1.contains(QString::fromUtf8("1ª Série - 2020")));
    EXPECT_TRUE(dump1.contains("APROV"));
    EXPECT_TRUE(dump1.contains("[figura"));  // the coat of arms

    const auto two = Model2Layout(FillModel2(d).params, src);
    ASSERT_EQ(two->pageCount(), 2);
    EXPECT_TRUE(two->pageTexts(0).contains(QString::fromUtf8("ENSINO FUNDAMENTAL")));
    EXPECT_TRUE(two->pageTexts(1).contains(QString::fromUtf8("ENSINO MÉDIO")));
    EXPECT_TRUE(two->pageTexts(1).contains("RECIFE, 05 DE MARCO DE 2012."));
    EXPECT_TRUE(two->dumpText().contains(QString::fromUtf8("DEPENDÊNCIA [90°]")));

    // Without Ensino Médio the second page still prints.
    d.perSlot[9].lines.clear();
    d.perSlot[9].status.clear();
    const auto fundamental = Model2Layout(FillModel2(d).params, src);
    EXPECT_EQ(fundamental->pageCount(), 2);
    EXPECT_TRUE(fundamental->pageTexts(1).contains("ALUNO VINDO DE OUTRA ESCOLA."));
}

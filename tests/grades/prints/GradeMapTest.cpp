/*
 * Exercises LoadGradeMap, which turns a class's grade rows for one year into one row per student
 * and discipline with m1..m4 and a point sum (soma), together with the report builders and helpers
 * that sit around it. The fixture's `row` writes the four bimester grades and the average into a
 * single grade row, `params` sets only the digit count and the prize deadline, and `lines`
 * flattens loaded rows into comparable text. Every load receives the fixed `today`, so the
 * deadline rules never depend on the clock. The tests cover the weight-two rule, rounding and
 * skipped rows, grouping on transcript lines, the recovery filter, and the dumped text of each
 * layout.
 */
#include "grades/prints/GradeMap.h"

#include "../GradesFixture.h"

namespace tessaly::test {

using namespace grades;
using namespace grades::prints;

class GradeMap : public GradesFixture {
protected:
    // A student of `cls` with one grade row of `coddisciplina` holding m1..m4.
    int row(int codcli, int codmatricula, int cls, int coddisciplina, const QStringList& m) {
        // The returned id is the codnota that the update below targets, and it is handed back so a
        // caller can edit the same row later.
        const int r = gradeRow(codcli, cls, coddisciplina, codmatricula);
        // QStringList::value gives an empty string for a missing index, so callers may pass fewer
        // than four grades; the average defaults to "0" unless a fifth value is supplied.
        db().exec("update notas set m1 = :a, m2 = :b, m3 = :c, m4 = :d, media = :e where codnota = :n",
                  {{"a", m.value(0)},
                   {"b", m.value(1)},
                   {"c", m.value(2)},
                   {"d", m.value(3)},
                   {"e", m.value(4, "0")},
                   {"n", r}});
        return r;
    }
    // Only the digit count and the deadline are set, and every other parameter keeps its default,
    // so no test depends on any other setting.
    GradeParameters params(int digits, const QDate& deadline) {
        GradeParameters p;
        p.qtDigNotas = digits;
        p.dtLimDigPremio = deadline;
        return p;
    }
    // m1 is shown with `digits` places, or as "-" when it is absent; the sum always uses one
    // place, so 6.96, 7, 7, 7 gives "6,96 28,0".
    static QStringList lines(const QList<MapRow>& rows, int digits = 2) {
        QStringList out;
        for (const MapRow& r : rows)
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r.cliente, r.disciplina, r.m1 ? r.m1->format(digits) : "-", r.soma.format(1));
        return out;
    }
    // Passed as the reference day to every LoadGradeMap call, so "yesterday" and "tomorrow" in the
    // cases are relative to this fixed date.
    const QDate today{2025, 6, 10};
};

// With 7, 8, 6 and 9 the plain sum is 30, and counting the fourth bimester twice gives 30 + 9 =
// 39. The cases show that the doubling happens only in the "S" class when the deadline is before
// `today` or absent; a deadline on `today` still gives 30, and the "N" class always gives 30.
TEST_F(GradeMap, PointsCountTheFourthBimesterTwiceForWeightTwoAfterTheDeadline) {
    // `heavy` gets "S" as its last argument, and the requests on it pass "S" as the weight flag;
    // classA comes from the fixture and is used with "N".
    const int heavy = addClass("9º ANO B", 2025, 1, 9, "Matutino", "S");
    const int c = addStudent("ANA");
    const int m = enrol(c, heavy, "Cursando", 1);
    row(c, m, heavy, port, {"7", "8", "6", "9"});
    const int plain = addStudent("BETO");
    const int mp = enrol(plain, classA, "Cursando", 1);
    row(plain, mp, classA, port, {"7", "8", "6", "9"});
    struct Case {
        const char* name;
        int cls;
        QString peso2;
        QDate deadline;
        bool reportCard;
        QString soma;
    } cases[] = {
        {"weight 2, deadline tomorrow", heavy, "S", today.addDays(1), true, "30,0"},
        {"weight 2, deadline today", heavy, "S", today, true, "30,0"},
        {"weight 2, deadline yesterday", heavy, "S", today.addDays(-1), true, "39,0"},
        {"weight 2, no deadline", heavy, "S", {}, true, "39,0"},
        {"weight N, deadline yesterday", classA, "N", today.addDays(-1), true, "30,0"},
        {"transcript lines, weight 2, deadline yesterday", heavy, "S", today.addDays(-1), false, "39,0"},
        {"transcript lines, weight N", classA, "N", today.addDays(-1), false, "30,0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Positional fields: year, class, weight flag, the number 9 (the same slot whose change to
        // 8 drops the science line in the transcript test), report-card versus transcript lines,
        // and the recovery restriction off.
        MapRequest r{2025, k.cls, k.peso2, 9, k.reportCard, false};
        const auto rows = LoadGradeMap(db(), r, params(1, k.deadline), {}, today);
        // Each class has exactly one enrolled student with one discipline, so a single row is
        // expected.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().soma.format(1), k.soma);
    }
}

// Rounding follows the digit count: with one digit 6.96 becomes 7,00, with two it stays 6,96, and
// the sum is 28,0 either way (28 and 27.96). The all-zero MATEMÁTICA row disappears, the
// transferred TADEU stays, and OUTRO ANO, enrolled for 2024, is absent from the 2025 map.
TEST_F(GradeMap, ReportCardLinesRoundAndLeaveOutAllZeroRows) {
    const int c = addStudent("ANA");
    const int m = enrol(c, classA, "Cursando", 1);
    row(c, m, classA, port, {"6.96", "7", "7", "7"});
    row(c, m, classA, mat, {"0", "0", "0", "0"});
    const int t = addStudent("TADEU");
    row(t, enrol(t, classA, "Transferido", 2), classA, geo, {"5", "5", "5", "5"});
    const int o = addStudent("OUTRO ANO");
    row(o, enrol(o, classA, "Cursando", 3, 2024), classA, port, {"9", "9", "9", "9"});
    for (int digits : {1, 2}) {
        SCOPED_TRACE(digits);
        const auto rows = LoadGradeMap(db(), {2025, classA, "N", 5, true, false}, params(digits, {}), {}, today);
        EXPECT_EQ(lines(rows, 2), (QStringList{digits == 1 ? "ANA PORTUGUÊS 7,00 28,0" : "ANA PORTUGUÊS 6,96 28,0",
                                               "TADEU GEOMETRIA 5,00 20,0"}));
    }
    // One stored digit yields one place for the bimesters but two for the final average; two
    // stored digits give two bimester places.
    EXPECT_EQ(ApplyMapGradeFormat(params(1, {})).bimesterDigits, 1);
    EXPECT_EQ(ApplyMapGradeFormat(params(1, {})).finalDigits, 2);
    EXPECT_EQ(ApplyMapGradeFormat(params(2, {})).bimesterDigits, 2);
}

// Transcript lines (report card off) average disciplines that share a transcript discipline.
// MATEMÁTICA and GEOMETRIA give (6 + 8) / 2 = 7 and a sum of 28; BIOLOGIA and FÍSICA under
// CIÊNCIAS give 9,5 and 38.
TEST_F(GradeMap, TranscriptLinesAverageDisciplinesAndGroupTheSciences) {
    const int heavy = addClass("9º ANO C", 2025, 1, 9, "Matutino", "S");
    const int c = addStudent("ANA");
    const int m = enrol(c, heavy, "Cursando", 1);
    row(c, m, heavy, port, {"5", "5", "5", "5"});
    row(c, m, heavy, mat, {"6", "6", "6", "6"});
    row(c, m, heavy, geo, {"8", "8", "8", "8"});
    // The transcript discipline is inserted directly so its id can be passed to addDiscipline,
    // which places BIOLOGIA and FÍSICA under it.
    const int hc =
        db().exec("insert into caddisciplinahistorico (disciplinah) values ('CIÊNCIAS')").lastInsertId().toInt();
    const int bio = addDiscipline("BIOLOGIA", hc, 5);
    const int fis = addDiscipline("FÍSICA", hc, 6);
    row(c, m, heavy, bio, {"9", "9", "9", "9"});
    row(c, m, heavy, fis, {"10", "10", "10", "10"});

    // The deadline is `today`, so the fourth bimester is not doubled here even in the "S" class,
    // and each sum is four times the grade, for example 5 × 4 = 20.
    EXPECT_EQ(lines(LoadGradeMap(db(), {2025, heavy, "S", 9, false, false}, params(1, today), {}, today)),
              (QStringList{"ANA LÍNGUA PORTUGUESA 5,00 20,0", "ANA MATEMÁTICA 7,00 28,0", "ANA CIÊNCIAS 9,50 38,0"}));

    // Science grouping takes the listed disciplines, BIOLOGIA and GEOMETRIA, into one science
    // line: (9 + 8) / 2 = 8,5 with a sum of 34, while MATEMÁTICA is left with its own 6 and 24.
    shell::SchoolSettings school;
    school.agrupaCiencias = true;
    school.disciplinasCiencias = {bio, geo};
    const auto grouped = LoadGradeMap(db(), {2025, heavy, "S", 9, false, false}, params(1, today), school, today);
    // GEOMETRIA leaves MATEMÁTICA for the science line (in the place of its first discipline); FÍSICA
    // stays under its own transcript discipline.
    EXPECT_EQ(lines(grouped), (QStringList{"ANA LÍNGUA PORTUGUESA 5,00 20,0", "ANA MATEMÁTICA 6,00 24,0",
                                           "ANA CIÊNCIAS 8,50 34,0", "ANA CIÊNCIAS 10,00 40,0"}));
    // Another series or weight: no science line.
    EXPECT_EQ(LoadGradeMap(db(), {2025, heavy, "S", 8, false, false}, params(1, today), school, today).size(), 3);
}

// The last request flag keeps only students whose grade rows are marked 'Recuperação'; BETO, whose
// situation is untouched, is left out.
TEST_F(GradeMap, RecoveryRestrictionKeepsStudentsInRecovery) {
    const int a = addStudent("ANA");
    row(a, enrol(a, classA, "Cursando", 1), classA, port, {"5", "5", "5", "5"});
    // The situation is set on all of ANA's grade rows at once, through codcli rather than codnota.
    db().exec("update notas set situacao = 'Recuperação' where codcli = :c", {{"c", a}});
    const int b = addStudent("BETO");
    row(b, enrol(b, classA, "Cursando", 2), classA, port, {"9", "9", "9", "9"});
    const auto rows = LoadGradeMap(db(), {2025, classA, "N", 5, true, true}, params(1, {}), {}, today);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().cliente, "ANA");
}

// The header fields come from cadempresa, which is rewritten first so that every expected header
// string is known.
TEST_F(GradeMap, LayoutsDump) {
    db().exec(
        "update cadempresa set fantasia = 'COLEGIO TESTE', endereco = 'RUA A', bairro = 'CENTRO', "
        "cidade = 'BELEM', uf = 'PA', telefone = '9133330000', mensagem = 'Educar'");
    const int a = addStudent("ANA");
    const int m = enrol(a, classA, "Cursando", 1);
    // A fifth value sets the stored average to 7.63, which the one-digit format prints as 7,60 in
    // the final column.
    const int r = row(a, m, classA, port, {"6.5", "7", "8", "9", "7.63"});
    // The second-bimester notes 6, 8 and 7 feed LoadBimesterList for bimester 2, whose first note
    // is 6 and whose average is (6 + 8 + 7) / 3 = 7.
    db().exec(
        "update notas set n1b2 = 6, n2b2 = 8, n3b2 = 7, recuperacao = 0, situacao = 'APROVADO' where codnota = :n",
        {{"n", r}});
    const SchoolHeader school = SchoolHeader::read(db());
    const auto rows = LoadGradeMap(db(), {2025, classA, "N", 5, true, false}, params(1, {}), {}, today);
    const MapGradeFormat format{1, 2};

    const QString withFinal =
        GradeMapReport(rows, MapLayout::WithFinal, "5º ANO A", "MATUTINO", format, school, today)->dumpText();
    EXPECT_TRUE(withFinal.contains("Mapa das Notas"));
    EXPECT_TRUE(withFinal.contains("COLEGIO TESTE"));
    EXPECT_TRUE(withFinal.contains("RUA A - CENTRO - BELEM - PA"));
    EXPECT_TRUE(withFinal.contains("Turma: 5º ANO A"));
    EXPECT_TRUE(withFinal.contains("Página 1 de 1"));
    EXPECT_TRUE(withFinal.contains("Aluno(a): ANA"));
    // QtDigNotas 1: every grade rounded to one decimal, the final average shown with two.
    for (const char* cell : {"PORTUGUÊS", "6,5", "7,0", "8,0", "9,0", "7,60", "APROVADO", "Pontos", "Recuper."})
        EXPECT_TRUE(withFinal.contains(cell)) << cell;
    EXPECT_FALSE(withFinal.contains("30,5"));  // "Pontos" stays empty
    const QString withoutFinal =
        GradeMapReport(rows, MapLayout::WithoutFinal, "5º ANO A", "MATUTINO", format, school, today)->dumpText();
    // The layout without final averages still carries a "Final" heading, but not the 7,60 average.
    EXPECT_TRUE(withoutFinal.contains("Final"));
    EXPECT_FALSE(withoutFinal.contains("7,60"));

    const auto listRows = LoadBimesterList(db(), 2025, classA, 2);
    ASSERT_EQ(listRows.size(), 1);
    EXPECT_EQ(listRows.first().m1->format(1), "6,0");
    EXPECT_EQ(listRows.first().m4->format(1), "7,0");  // the bimester's average
    const QString list =
        GradeListReport(listRows, "2º Bimestre", "5º ANO A", "MATUTINO", format, school, today)->dumpText();
    for (const char* cell :
         {"Relação de Notas", "Bimestre: 2º Bimestre", "1ª Nota", "M. Final:", "Recuperação", "8,0", "7,63"})
        EXPECT_TRUE(list.contains(cell)) << cell;

    // ANA has a grade row only for PORTUGUÊS, so it is her only sheet discipline.
    EXPECT_EQ(SheetDisciplines(db(), a, 2025, classA), QList<QString>{"PORTUGUÊS"});
    // The sheet prints whatever call numbers and names it is given: BETO is not enrolled but still
    // appears, and call number 1 prints as "01".
    const QString sheet =
        GradeSheetReport({{1, "ANA"}, {2, "BETO"}}, "5º ANO A", "MATUTINO", "PORTUGUÊS", 2025, school)->dumpText();
    for (const char* cell : {"Ano Letivo: 2025", "Disciplina: PORTUGUÊS", "Chamada", "1º B", "M F", "01", "BETO"})
        EXPECT_TRUE(sheet.contains(cell)) << cell;
}

}  // namespace tessaly::test

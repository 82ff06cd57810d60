/*
 * Tests the hub's text prints: the bimester classification, the recovery list, and the semester
 * recovery list, each with a loader and a page builder. The `student` helper seeds one student
 * whose grade rows, in the order PORTUGUÊS, MATEMÁTICA, GEOMETRIA, then `red`, take the given
 * values in one named column; `situation` rewrites a discipline's situation, and `statements`
 * reads the server's per-session statement counter. Loader tests pin order, rounding and
 * filtering; page tests pin exact lines, column widths and page breaks. A final test shows that
 * the number of statements does not grow with the number of students.
 */
#include "grades/prints/HubPrints.h"

#include "../GradesFixture.h"
#include "core/Text.h"
#include "grades/HubTools.h"

namespace tessaly::test {

using namespace grades::prints;

namespace {
// A fixed name and time keep the "Impresso por" header lines exactly comparable.
const PrintStamp Stamp{QStringLiteral("ANA"), QDateTime(QDate(2025, 6, 10), QTime(9, 0))};
}

class HubPrints : public GradesFixture {
protected:
    // A student of `cls` with one grade row per value of `column` (nullopt leaves the column null).
    int student(const QString& name, int cls, int numchamada, const QString& column,
                const QList<std::optional<QString>>& values, const QString& status = QStringLiteral("Cursando")) {
        const int c = addStudent(name);
        const int m = enrol(c, cls, status, numchamada);
        const QList<int> disciplines{port, mat, geo, red};
        for (int i = 0; i < values.size(); ++i) {
            const int row = gradeRow(c, cls, disciplines.at(i), m);
            // A column name cannot be bound as a parameter, so it is spliced in through
            // db::Identifier; a nullopt value binds a null QVariant and leaves the column NULL.
            db().exec("update notas set " + db::Identifier(column) + " = :v where codnota = :n",
                      {{"v", values.at(i) ? QVariant(*values.at(i)) : QVariant()}, {"n", row}});
        }
        return c;
    }
    void situation(int codcli, int coddisciplina, const QString& word) {
        db().exec("update notas set situacao = :w where codcli = :c and coddisciplina = :d",
                  {{"w", word}, {"c", codcli}, {"d", coddisciplina}});
    }
    // Statements the test connection has sent so far.
    qint64 statements() { return db().first("show session status like 'Questions'")->value("Value").toLongLong(); }
};

// The bimester ranking averages a student's rows, skips NULLs but counts zeros, and breaks ties by
// name: (8 + 6 + 0) / 3 = 4.666… becomes 4,67, which ties with EVA's stored 4.67. "All classes"
// ranks by the stored average across both classes even when classA is passed, and DIEGO, who was
// transferred, is absent from both.
TEST_F(HubPrints, ClassificationMeansRoundsRanksAndBreaksTiesByName) {
    student("CARLA", classA, 3, "m1", {"8", "6", "0"});        // 4.666… -> 4.67, zeros count
    student("BRUNO", classA, 2, "m1", {"9", std::nullopt});    // null row left out: 9.00
    student("ALICE", classA, 1, "m1", {"9"});                  // tie with BRUNO: name order
    student("DIEGO", classA, 4, "m1", {"10"}, "Transferido");  // not 'Cursando' nor 'Aprovado'
    student("EVA", classA, 5, "m1", {"4.665"});                // stored 4.67 (two decimals)
    student("FABIO", classB, 1, "m1", {"7", "8"});
    student("GUTO", classB, 2, "media", {"9.5"});

    struct Case {
        ClassificationOption option;
        QStringList expected;  // name:value
    } cases[] = {
        {ClassificationOption::Bimester1, {"ALICE:9,00", "BRUNO:9,00", "CARLA:4,67", "EVA:4,67"}},
        {ClassificationOption::AllClasses,
         {"GUTO:9,50", "ALICE:0,00", "BRUNO:0,00", "CARLA:0,00", "EVA:0,00", "FABIO:0,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ClassificationCaption(c.option).toStdString());
        QStringList got;
        for (const auto& r : LoadClassification(db(), 2025, classA, c.option))
            got << r.cliente + ":" + r.medias.format(2);
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(HubPrints, ClassificationPrintsEveryClassNameAndBreaksPages) {
    // Odd i goes to classA and even i to classB; the average 10 − i / 10 gives 10 to students 1–9,
    // 9 to students 10–19, down to 4 for students 60–62. Name order within equal averages
    // therefore makes ALUNO 62 (classB) last.
    for (int i = 1; i <= 62; ++i)
        student(QStringLiteral("ALUNO %1").arg(i, 2, 10, QLatin1Char('0')), i % 2 ? classA : classB, i, "media",
                {QString::number(10 - i / 10)});
    // Class 0 together with "all classes" reads every class.
    const auto rows = LoadClassification(db(), 2025, 0, ClassificationOption::AllClasses);
    ASSERT_EQ(rows.size(), 62);
    const auto page = ClassificationPage(rows, ClassificationOption::AllClasses, 2025, {}, {}, Stamp);
    ASSERT_EQ(page->pageCount(), 2);
    const QStringList first = page->pageText(0);
    // Titles and labels are printed without accents.
    EXPECT_EQ(first.at(0).trimmed().left(23), "CLASSIFICACAO BIMESTRAL");
    EXPECT_TRUE(first.at(0).endsWith("Pagina: 1 de 2"));
    EXPECT_TRUE(first.at(1).contains("TODAS AS TURMAS - PERIODO 2025"));
    EXPECT_TRUE(first.at(2).contains("TODAS AS TURMAS"));
    EXPECT_TRUE(first.at(2).endsWith("Impresso por: ANA"));
    EXPECT_EQ(first.at(3),
              "CLASSIFICACAO      Nº CHAMADA          ALUNO(A)                                  MEDIA GERAL");
    EXPECT_EQ(first.at(5), QString::fromUtf8("01 º          01             ALUNO 01                      5º ANO A"
                                             "                          10,00"));
    // The first page holds 61 ranked lines, from index 5 to index 65, so the 62nd goes to page
    // two, again at index 5.
    EXPECT_EQ(first.at(65).left(4), QString::fromUtf8("61 º"));
    const QStringList second = page->pageText(1);
    EXPECT_TRUE(second.at(0).endsWith("Pagina: 2 de 2"));
    EXPECT_EQ(second.at(5).left(4), QString::fromUtf8("62 º"));
    EXPECT_TRUE(second.at(5).contains("5º ANO B"));
    EXPECT_TRUE(second.at(6).isEmpty());
}

// A single class names itself and its shift in the header instead of "TODAS AS TURMAS".
TEST_F(HubPrints, ClassificationOfOneClassNamesItInTheHeader) {
    student("ALICE", classA, 1, "m2", {"7.25"});
    const auto page = ClassificationPage(LoadClassification(db(), 2025, classA, ClassificationOption::Bimester2),
                                         ClassificationOption::Bimester2, 2025, "5º ANO A", "MATUTINO", Stamp);
    const QStringList text = page->pageText(0);
    EXPECT_TRUE(text.at(1).contains("2º BIMESTRE - PERIODO 2025"));
    EXPECT_TRUE(text.at(2).contains("TURMA: 5º ANO A - MATUTINO"));
    EXPECT_TRUE(text.at(5).startsWith("01 º          01             ALICE"));
    EXPECT_TRUE(text.at(5).endsWith(" 7,25"));
    // Each ranked line is padded to a fixed width of 98 characters.
    EXPECT_EQ(text.at(5).size(), 98);
    // The average stands out in bold italic.
    const auto texts = page->textsAt(0, 6);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last().text, "7,25");
    EXPECT_EQ(texts.last().style, print::TextStyle(17, print::Bold | print::Italic));
}

// A recovery situation counts in any spelling the loader accepts — accented or not, any case, with
// a leading space — and APROVADO does not count. Disciplines are listed alphabetically, every
// student in the hub's list appears even without any recovery discipline (CAIO), and DORA, in
// classB, does not appear.
TEST_F(HubPrints, RecoveryListPrintsEachListedStudentsRecoveryDisciplinesInEitherSpelling) {
    const int ana = student("ANA", classA, 1, "m1", {"5", "5", "9"});
    const int beto = student("BETO", classA, 2, "m1", {"9", "4"});
    const int caio = student("CAIO", classA, 3, "m1", {"9"});
    situation(ana, port, "RECUPERACAO");
    situation(ana, mat, "Recuperação");
    situation(ana, geo, "APROVADO");
    situation(beto, mat, " recuperação");
    const int other = student("DORA", classB, 1, "m1", {"3"});
    situation(other, port, "RECUPERACAO");

    // A hand-built selection stands in for the hub's chosen year, class and student list.
    grades::HubSelection hub;
    hub.year = 2025;
    hub.classRow = {{"codturmas", classA}, {"turma", "5º ANO A"}};
    hub.studentList = grades::HubStudentList(2025, classA, grades::StudentListKind::Class, false);
    const auto list = LoadRecoveryList(db(), hub);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).disciplines, (QStringList{"MATEMÁTICA", "PORTUGUÊS"}));
    EXPECT_EQ(list.at(1).disciplines, QStringList{"MATEMÁTICA"});
    EXPECT_TRUE(list.at(2).disciplines.isEmpty());
    EXPECT_EQ(list.at(2).codcli, caio);

    const QStringList text = RecoveryListPage(list, 2025, Stamp)->pageText(0);
    EXPECT_TRUE(text.at(1).contains("RELACAO DE ALUNOS EM RECUPERACAO"));
    EXPECT_TRUE(text.at(2).contains("Ano Letivo: 2025"));
    // Each student is followed by a blank line before the next one.
    EXPECT_EQ(text.mid(5, 8), (QStringList{"01  ANA", "    MATEMATICA", "    PORTUGUES", "", "02  BETO",
                                           "    MATEMATICA", "", "03  CAIO"}));
}

// classA has ten students and classB one; equal statement counts mean each loader's work does not
// grow with the number of students.
TEST_F(HubPrints, PrintsRunAsManyStatementsForTenStudentsAsForOne) {
    for (int i = 1; i <= 10; ++i) {
        const int c = student(QStringLiteral("A%1").arg(i), classA, i, "m1", {"5", "5"});
        situation(c, port, "RECUPERACAO");
    }
    const int solo = student("SOLO", classB, 1, "m1", {"5", "5"});
    situation(solo, port, "RECUPERACAO");
    // With every m2 at 5, each sum is 10, below 14, so the semester list cannot come back empty
    // for either class.
    db().exec("update notas set m2 = 5");
    const auto cost = [&](int cls) {
        grades::HubSelection hub;
        hub.year = 2025;
        hub.classRow = {{"codturmas", cls}};
        hub.studentList = grades::HubStudentList(2025, cls, grades::StudentListKind::Class, false);
        const qint64 before = statements();
        const auto recovery = LoadRecoveryList(db(), hub);
        const auto semester = LoadSemesterRecovery(db(), 2025, cls);
        const auto ranking = LoadClassification(db(), 2025, cls, ClassificationOption::Bimester1);
        EXPECT_FALSE(recovery.isEmpty());
        EXPECT_FALSE(semester.isEmpty());
        EXPECT_FALSE(ranking.isEmpty());
        // Both the opening and the closing SHOW fall inside the difference in each call, so the
        // two costs remain comparable.
        return statements() - before;
    };
    EXPECT_EQ(cost(classA), cost(classB));
}

// Sums strictly below 14 are listed: ANA's 7 + 7 = 14 in two disciplines is not, her 6.9 + 7 =
// 13.9 is, and BETO's 7 + 7.5 = 14.5 is left out.
TEST_F(HubPrints, SemesterRecoveryListsSumsBelowFourteenAndKeepsTitlesAcrossPages) {
    student("ANA", classA, 1, "m1", {"7", "6.9", "7"});
    // The update runs before BETO exists, so it touches only ANA's rows.
    db().exec("update notas set m2 = 7");  // sums 14, 13.9, 14
    const int beto = student("BETO", classA, 2, "m1", {"7"});
    db().exec("update notas set m2 = 7.5 where codcli = :c", {{"c", beto}});  // 14.5: left out
    const auto list = LoadSemesterRecovery(db(), 2025, classA);
    ASSERT_EQ(list.size(), 1);
    ASSERT_EQ(list.at(0).lines.size(), 1);
    EXPECT_EQ(list.at(0).lines.at(0).disciplina, "MATEMÁTICA");
    EXPECT_EQ(list.at(0).lines.at(0).pontos.format(2), "13,90");

    const QStringList text = SemesterRecoveryPage(list, "5º ANO A", "2025", Stamp)->pageText(0);
    EXPECT_TRUE(text.at(0).contains("RELACAO DE ALUNOS EM RECUPERACAO SEMESTRAL - 1º SEMESTRE"));
    EXPECT_TRUE(text.at(0).endsWith("Pagina 1 de 1"));
    EXPECT_EQ(
        text.mid(4, 6),
        (QStringList{"CHAMADA: 01          ALUNO(A): ANA", "", "DISCIPLINA              MEDIA 01  MEDIA 02  PONTOS",
                     "MATEMATICA              6,90      7,00      13,90", ReportSeparator(), ""}));

    // One student with 70 disciplines runs onto a second page, under the titles again.
    QList<SemesterStudent> many{{1, 1, "ANA", {}}};
    for (int i = 0; i < 70; ++i)
        many[0].lines.append(
            {QStringLiteral("D%1").arg(i), Fixed4::fromInt(6), Fixed4::fromInt(6), Fixed4::fromInt(12)});
    const auto page = SemesterRecoveryPage(many, "5º ANO A", "2025", Stamp);
    // 70 discipline lines fill page one down to index 65, and page two repeats the column titles
    // at index 4 before continuing at index 5.
    ASSERT_EQ(page->pageCount(), 2);
    EXPECT_TRUE(page->pageText(0).at(65).startsWith("D"));
    EXPECT_TRUE(page->pageText(1).at(4).startsWith("DISCIPLINA"));
    EXPECT_TRUE(page->pageText(1).at(5).startsWith("D"));
}

}  // namespace tessaly::test

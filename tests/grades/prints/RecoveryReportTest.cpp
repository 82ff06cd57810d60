/*
 * Tests the recovery reports. TfrmRelAlunoRecuperacao filters grade rows by a situacao word,
 * class, discipline and typed year. RecoveryByClassPage, RecoverySummaryPage and
 * RecoveryCountsPage print a selection described by a RecoveryFilter. The fixture's student helper
 * marks the chosen disciplines of a Cursando enrolment with a word in varied case and accents.
 * statements() reads the MySQL session counter so a test can compare how many statements the
 * prints issue. Window tests move the combos and then call the choose and load methods directly.
 */
#include "grades/prints/RecoveryReport.h"

#include "../GradesFixture.h"
#include "grades/prints/TfrmRelAlunoRecuperacao.h"
#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace tessaly::test {

using namespace grades::prints;

class RecoveryReport : public GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        answerDialogs();
    }
    // A 'Cursando' student of `cls` with `word` in each of `disciplines`.
    int student(const QString& name, int cls, int numchamada, const QList<int>& disciplines, const QString& word) {
        const int c = addStudent(name);
        const int m = enrol(c, cls, "Cursando", numchamada);
        for (int d : disciplines)
            db().exec("update notas set situacao = :w, media = 5.5 where codnota = :n",
                      {{"w", word}, {"n", gradeRow(c, cls, d, m)}});
        return c;
    }
    // Questions is a running counter for the session, so only the difference between two reads is
    // used.
    qint64 statements() { return db().first("show session status like 'Questions'")->value("Value").toLongLong(); }
    static QStringList column(ui::QueryModel* m, const char* field) {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) out << m->value(r, field).toString();
        return out;
    }
};

TEST_F(RecoveryReport, WindowListsByKindClassAndDisciplineAndChecksTheYear) {
    student("ANA", classA, 1, {port, mat}, "RECUPERACAO");
    // The accented, mixed-case word matches the same kind as RECUPERACAO.
    student("BETO", classA, 2, {port}, "Recuperação");
    // Lower-case reprovado still falls under the Reprovados kind.
    student("CAIO", classB, 1, {mat}, "reprovado");
    TfrmRelAlunoRecuperacao w;
    EXPECT_EQ(w.yearEdit()->text(), "2025");
    // Class B is absent because CAIO's row is reprovado, not recovery.
    EXPECT_EQ(w.classCombo()->count(), 1);  // only classes with students in recovery
    EXPECT_EQ(w.model()->rowCount(), 0);    // empty until the first choice
    w.chooseClass(0);
    // The discipline list stands on its first discipline, which filters the listing.
    EXPECT_EQ(w.disciplineCombo()->currentText(), "MATEMÁTICA");
    EXPECT_EQ(column(w.model(), "cliente"), QStringList{"ANA"});
    w.disciplineCombo()->setCurrentIndex(w.disciplineCombo()->findText("PORTUGUÊS"));
    w.chooseDiscipline(w.disciplineCombo()->currentIndex());
    EXPECT_EQ(column(w.model(), "cliente"), (QStringList{"ANA", "BETO"}));

    // "Reprovados" lists at once; the combos keep the lists of the previous kind.
    w.kindButton(RecoveryKind::Reprovados)->click();
    EXPECT_EQ(w.model()->rowCount(), 0);  // class A still chosen
    w.loadClasses();
    // After reloading for the new kind only class B qualifies, so it sits at index 0.
    w.loadDisciplines();
    w.chooseClass(0);
    EXPECT_EQ(column(w.model(), "cliente"), QStringList{"CAIO"});

    // A year that is too short, contains the letter O or is blank is refused, and the refusal
    // clears both the listing and the class combo.
    for (const char* typed : {"20", "2O25", " "}) {
        SCOPED_TRACE(typed);
        shown.clear();
        w.yearEdit()->setText(typed);
        w.rebuildListing();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last().text, YearRefusedMessage());
        EXPECT_EQ(w.model()->rowCount(), 0);
        EXPECT_EQ(w.classCombo()->count(), 0);
    }

    print::CapturePrintSink capture;
    w.yearEdit()->setText("2024");
    w.btnImprimirClick();
    // 2024 has no rows, so nothing prints and a message appears instead.
    EXPECT_EQ(capture.count(), 0);
    EXPECT_EQ(shown.last().text, "Não há alunos para listar.");
}

TEST_F(RecoveryReport, PrintsBreakPagesUnderTheirHeadsAndCountEachClass) {
    // Sixty class A students plus one in class B overflow the first page of the by-class print.
    for (int i = 1; i <= 60; ++i) student(QStringLiteral("A%1").arg(i), classA, i, {port}, "RECUPERACAO");
    student("ZECA", classB, 1, {port}, "RECUPERAÇÃO");
    // Recovery kind, year 2025, the third field left at 0, and PORTUGUÊS as the discipline.
    RecoveryFilter f{RecoveryKind::Recuperacao, 2025, 0, port};
    const auto page = RecoveryByClassPage(db(), f, "PORTUGUÊS");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->pageCount(), 2);
    const QStringList first = page->pageText(0);
    EXPECT_TRUE(first.at(1).contains("RELACAO DE ALUNOS EM RECUPERACAO"));
    EXPECT_TRUE(first.at(3).contains("DISCIPLINA: PORTUGUES"));
    EXPECT_EQ(first.at(6), "Turma: 5º ANO A");
    EXPECT_EQ(first.at(9), "Nº Chamada Aluno(a)");
    // Student rows run from index 11 to 62 on the first page, 52 in all, and index 63 is left
    // blank.
    EXPECT_EQ(first.at(11), "1          A1");
    EXPECT_EQ(first.at(62), "52         A52");  // line 63, the last one
    EXPECT_TRUE(first.at(63).isEmpty());
    const QStringList second = page->pageText(1);
    // The second page repeats the class head before continuing at A53.
    EXPECT_EQ(second.at(6), "Turma: 5º ANO A");  // the class head again
    EXPECT_EQ(second.at(11), "53         A53");
    const QString all = page->dumpText();
    EXPECT_TRUE(all.contains("Turma: 5º ANO B"));
    // Each class closes with its name and a two-digit count, and Total adds them up: 60 + 1 = 61.
    EXPECT_TRUE(all.contains("5º ANO A                     60"));
    EXPECT_TRUE(all.contains("5º ANO B                     01"));
    EXPECT_TRUE(all.contains("Total:61"));

    const QString summary = RecoverySummaryPage(db(), f, "PORTUGUÊS")->dumpText();
    EXPECT_TRUE(summary.contains("5º ANO A                     Matutino            60"));
    // The summary lists each student under the class line with a zero-padded call number.
    EXPECT_TRUE(summary.contains("    Nº 01     A1"));
    EXPECT_TRUE(summary.contains("Total:  61"));
    const QString counts = RecoveryCountsPage(db(), f, {"ANA", QDateTime(QDate(2025, 6, 10), {})})->dumpText();
    EXPECT_TRUE(counts.contains("Relacao de Alunos de Recuperacao (Mecanografia)"));
    // The counts page names disciplines without accents; class A's PORTUGUES line counts its 60
    // rows.
    EXPECT_TRUE(counts.contains("PORTUGUES                              60"));
}

// "Mecanografia" runs over the classes of the listing, with its filters: with MATEMÁTICA chosen a class
// whose only recovery is in PORTUGUÊS is left out; a listed class counts every discipline.
TEST_F(RecoveryReport, CountsCoverTheClassesOfTheListingWithItsFilters) {
    student("ANA", classA, 1, {port, mat}, "RECUPERACAO");
    student("BETO", classA, 2, {port}, "RECUPERACAO");
    student("CAIO", classB, 1, {port}, "RECUPERAÇÃO");
    const auto dump = [&](const RecoveryFilter& f) {
        return RecoveryCountsPage(db(), f, {"ANA", QDateTime(QDate(2025, 6, 10), {})})->dumpText();
    };
    // MATEMÁTICA keeps class A because ANA has it there, and the class still counts every
    // discipline: one MATEMÁTICA and two PORTUGUÊS.
    const QString byMath = dump({RecoveryKind::Recuperacao, 2025, 0, mat});
    EXPECT_TRUE(byMath.contains("Turma: 5º ANO A")) << byMath.toStdString();
    EXPECT_TRUE(byMath.contains("MATEMATICA                             01"));
    EXPECT_TRUE(byMath.contains("PORTUGUES                              02"));
    EXPECT_FALSE(byMath.contains("5º ANO B")) << byMath.toStdString();
    // Discipline 0 selects every discipline, so both classes appear.
    const QString all = dump({RecoveryKind::Recuperacao, 2025, 0, 0});
    EXPECT_TRUE(all.contains("Turma: 5º ANO A"));
    EXPECT_TRUE(all.contains("Turma: 5º ANO B"));

    // Through the window: class B with MATEMÁTICA chosen from every class lists nobody, and the counts
    // follow that listing even after the year is typed again.
    print::CapturePrintSink capture;
    TfrmRelAlunoRecuperacao w;
    w.classCombo()->setCurrentIndex(w.classCombo()->findText("5º ANO B"));
    w.chooseClass(w.classCombo()->currentIndex());
    // With every discipline offered, MATEMÁTICA can be picked for class B even though it has no
    // such row.
    w.allDisciplines()->click();
    w.disciplineCombo()->setCurrentIndex(w.disciplineCombo()->findText("MATEMÁTICA"));
    w.chooseDiscipline(w.disciplineCombo()->currentIndex());
    EXPECT_EQ(w.model()->rowCount(), 0);
    // The year changes without rebuilding the listing, so the counts print still reports 2025 and
    // no class, following the last listing built.
    w.yearEdit()->setText("2024");
    w.btnMecanografiaClick();
    ASSERT_EQ(capture.count(), 1);
    const QString counts = capture.lastAs<print::TextPage>()->dumpText();
    EXPECT_TRUE(counts.contains("Periodo Letivo: 2025")) << counts.toStdString();
    EXPECT_FALSE(counts.contains("Turma:")) << counts.toStdString();

    w.yearEdit()->setText("2025");
    w.disciplineCombo()->setCurrentIndex(w.disciplineCombo()->findText("PORTUGUÊS"));
    w.chooseDiscipline(w.disciplineCombo()->currentIndex());
    // With PORTUGUÊS chosen, the counts cover only class B, the class chosen in the listing.
    w.btnMecanografiaClick();
    ASSERT_EQ(capture.count(), 2);
    const QString classB = capture.lastAs<print::TextPage>()->dumpText();
    EXPECT_TRUE(classB.contains("Turma: 5º ANO B"));
    EXPECT_FALSE(classB.contains("5º ANO A"));
}

TEST_F(RecoveryReport, PrintsRunAsManyStatementsForTenClassesAsForOne) {
    // Returns how many statements the three prints issue for one year; the EXPECT_TRUE records a
    // failure if the by-class page comes back null.
    const auto cost = [&](int year) {
        RecoveryFilter f{RecoveryKind::Recuperacao, year, 0, port};
        const qint64 before = statements();
        EXPECT_TRUE(RecoveryByClassPage(db(), f, "PORTUGUÊS"));
        RecoverySummaryPage(db(), f, "PORTUGUÊS");
        RecoveryCountsPage(db(), f, {});
        return statements() - before;
    };
    // Ten 2024 classes with one recovery student each, set against a single 2025 class.
    for (int i = 0; i < 10; ++i) {
        const int cls = addClass(QStringLiteral("TURMA %1").arg(i), 2024, 1, 5);
        const int c = addStudent(QStringLiteral("X%1").arg(i));
        const int m = enrol(c, cls, "Cursando", 1, 2024);
        db().exec("update notas set situacao = 'RECUPERACAO' where codnota = :n",
                  {{"n", gradeRow(c, cls, port, m, 2024)}});
    }
    student("SOLO", classA, 1, {port}, "RECUPERACAO");
    // Equal costs show that the number of statements does not grow with the number of classes.
    EXPECT_EQ(cost(2025), cost(2024));
}

}  // namespace tessaly::test

/*
 * Tests the delinquency list and its prints against titles dated around the fixture's monthStart_
 * and today_. Without a period, the list keeps only open titles due before the month's start. With
 * byPeriod, it takes the range from monthStart_ − 30 to today_ + 60. The student and guardian
 * prints always keep the month cut and list only enrolled students, each once. Every case is also
 * checked through the window, whose prints reuse the settings of the last list it built.
 */
#include "ReportsFixture.h"

#include "print/PrintSink.h"
#include "receivables/reports/Delinquency.h"
#include "receivables/reports/TfrmRelacaoInadimplencia.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>


namespace tessaly::test {
namespace {

using receivables::DelinquencyFilter;
using receivables::DelinquentStudent;

class DelinquencyTest : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        const int classA = addNamedClass(QStringLiteral("1º ANO A"), kAccount);
        const int classB = addNamedClass(QStringLiteral("2º ANO B"), kAccount);
        ana_ = addNamedStudent(QStringLiteral("ANA"), QStringLiteral("JOSÉ D'ÁVILA"));
        bruno_ = addNamedStudent(QStringLiteral("BRUNO"), QStringLiteral("JOSÉ D'ÁVILA"));
        carla_ = addNamedStudent(QStringLiteral("CARLA"), QString());
        dani_ = addNamedStudent(QStringLiteral("DANI"), QString());
        enrol(ana_, classA, 2024);
        enrol(bruno_, classB, 2025);
        enrol(dani_, classA, 2024);
        enrol(dani_, classA, 2025);  // twice: still once in the prints
        // ANA's open titles fall 40 and 10 days before the month's start, plus one in the month
        // itself; the 999,00 is paid and never counts.
        addTitle(ana_, monthStart_.addDays(-40), "100,00");
        addTitle(ana_, monthStart_.addDays(-10), "50,00");
        addTitle(ana_, monthStart_, "70,00");  // this month: only with the period
        addTitle(ana_, monthStart_.addDays(-60), "999,00", monthStart_.addDays(-50));  // paid
        addTitle(bruno_, monthStart_.addDays(-5), "200,00");
        addTitle(carla_, monthStart_.addDays(-3), "30,00");  // no enrolment: list only
        addTitle(dani_, monthStart_.addDays(-20), "10,00");
    }
    // Only byPeriod and name vary; from, to and today stay fixed for every case.
    DelinquencyFilter filter(bool byPeriod = false, const QString& name = {}) {
        DelinquencyFilter f;
        f.byPeriod = byPeriod;
        f.from = monthStart_.addDays(-30);
        f.to = today_.addDays(60);
        f.today = today_;
        f.name = name;
        return f;
    }
    // Days late counted from the due date to today_.
    int days(const QDate& due) const { return int(due.daysTo(today_)); }
    qint64 ana_ = 0, bruno_ = 0, carla_ = 0, dani_ = 0;
};

TEST_F(DelinquencyTest, ListAndTotalFollowPeriodAndName) {
    struct Case {
        const char* label;
        bool byPeriod;
        QString name;
        int rows;
        const char* total;
    } cases[] = {
        {"month cut", false, {}, 5, "390,00"},
        {"period reaches this month", true, {}, 5, "360,00"},
        {"name start", false, QStringLiteral("BR"), 1, "200,00"},
        {"apostrophe", false, QStringLiteral("D'A"), 0, "0,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const DelinquencyFilter f = filter(c.byPeriod, c.name);
        EXPECT_EQ(db().rows(receivables::DelinquencyListQuery(f).first, receivables::DelinquencyListQuery(f).second).size(),
                  c.rows);
        EXPECT_EQ(receivables::DelinquencyListTotal(db(), f).format(), c.total);
    }
    // Student order, then the longest delay first; days by the server's date.
    const auto q = receivables::DelinquencyListQuery(filter());
    const auto rows = db().rows(q.first, q.second);
    // ANA's −40 title comes first because it is the longest delay.
    EXPECT_EQ(rows[0].value("vlliq").toString(), "100.00");
    EXPECT_EQ(rows[0].value("dias").toInt(), days(monthStart_.addDays(-40)));
    EXPECT_EQ(rows[1].value("vlliq").toString(), "50.00");
}

TEST_F(DelinquencyTest, PrintsKeepMonthCutAndEnrolledStudentsOnce) {
    const auto all = receivables::DelinquentStudents(db(), filter(true), std::nullopt);
    // ANA, BRUNO and DANI remain. Even with the period, ANA keeps only her 50,00: the −40 title is
    // outside the range and the 70,00 of this month is cut.
    ASSERT_EQ(all.size(), 3);  // CARLA has no enrolment; the title of this month stays out
    EXPECT_EQ(all[0].name, "ANA");
    EXPECT_EQ(all[0].titles.size(), 1);  // period from monthStart-30: the -40 one is out
    EXPECT_EQ(all[2].name, "DANI");
    EXPECT_EQ(all[2].titles.size(), 1);
    const int classA = db().scalar("select codturmas from cadturmas where turma like '1%'").toInt();
    // Class 1º ANO A without a period: ANA with 100 and 50, and DANI once despite two enrolments.
    const auto inA = receivables::DelinquentStudents(db(), filter(), classA);
    ASSERT_EQ(inA.size(), 2);
    EXPECT_EQ(inA[0].titles.size(), 2);
    const auto byGuardian = receivables::DelinquentStudentsByGuardian(db(), filter());
    ASSERT_EQ(byGuardian.size(), 3);
    // Sorted by guardian, so the empty one comes before JOSÉ D'ÁVILA's ANA and BRUNO.
    EXPECT_EQ(byGuardian[0].name, "DANI");  // empty guardian first
    EXPECT_EQ(byGuardian[1].guardian, "JOSÉ D'ÁVILA");
    EXPECT_EQ(byGuardian[2].name, "BRUNO");

    const auto page = receivables::DelinquencyGuardianReport(byGuardian, "MARIA", QDateTime(today_, QTime(10, 15, 30)));
    const QStringList p1 = page->pageText(0);
    EXPECT_TRUE(p1[0].contains("Relacao de Inadimplencia"));
    EXPECT_TRUE(p1[1].contains("Turma: TODAS"));
    // The print strips accents, and an empty guardian prints as a bare label.
    EXPECT_EQ(p1[5].trimmed(), "Responsavel:");
    EXPECT_EQ(p1[9].trimmed(), "Aluno: DANI");
    EXPECT_TRUE(p1[10].startsWith(monthStart_.addDays(-20).toString("dd/MM/yyyy")));
    EXPECT_TRUE(p1[11].startsWith("Qtde:1") && p1[11].endsWith("10,00")) << p1[11].toStdString();
    EXPECT_EQ(p1[12].trimmed(), QString(96, '-'));
    EXPECT_EQ(p1[13].trimmed(), "Responsavel:JOSE D'AVILA");
    const QString closing = page->dumpText().split('\n', Qt::SkipEmptyParts).last();
    // Four titles: 100 + 50 + 200 + 10 = 360.
    EXPECT_TRUE(closing.startsWith("Quantidade de Parcelas: 4")) << closing.toStdString();
    EXPECT_TRUE(closing.endsWith("Total Geral: 360,00")) << closing.toStdString();
}

// Three students of 25 titles: the blocks run over two pages; nothing passes line 64.
TEST_F(DelinquencyTest, StudentReportBreaksPages) {
    QList<DelinquentStudent> students;
    for (int s = 0; s < 3; ++s) {
        DelinquentStudent st;
        st.codcli = s + 1;
        st.name = QStringLiteral("ALUNO %1").arg(s + 1);
        st.guardian = QStringLiteral("MÃE %1").arg(s + 1);
        // 25 titles of 10,00 each, with due months cycling through 2024 and days 100 to 124.
        for (int t = 0; t < 25; ++t) st.titles.append({QDate(2024, 1, 10).addMonths(t % 12), 100 + t, Money::fromCents(1000)});
        students.append(st);
    }
    const auto page = receivables::DelinquencyStudentReport(students, QStringLiteral("1º ANO A"), "MARIA",
                                                            QDateTime(QDate(2025, 3, 5), QTime(8, 0, 0)));
    ASSERT_EQ(page->pageCount(), 2);
    const QStringList p1 = page->pageText(0), p2 = page->pageText(1);
    EXPECT_EQ(p1[1].trimmed(), "Turma: 1º ANO A");
    EXPECT_EQ(p1[2].trimmed(), "Impresso por: MARIA em 05/03/2025 as 08:00:00");
    EXPECT_EQ(p1[3].trimmed(), "Pagina: 1 de 2");
    EXPECT_EQ(p1[4], QString(96, '-'));
    EXPECT_EQ(p1[5], "Aluno:ALUNO 1");
    // Title lines run from index 8 to 32. The count and 250,00 are at 33, and the next student's
    // rule follows at 34.
    EXPECT_EQ(p1[8], "10/01/2024  Dias: 100 Janeiro/2024         10,00");
    EXPECT_TRUE(p1[33].startsWith("Qtde:25") && p1[33].endsWith("250,00")) << p1[33].toStdString();
    EXPECT_EQ(p1[34], QString(96, '-'));  // next student right after
    // Indexes 64 and 65 stay empty on page 1.
    for (int l = 64; l < 66; ++l) EXPECT_TRUE(p1[l].isEmpty()) << l;
    // The second student's last title fills line 63: separator on line 5, its closing on line 6.
    EXPECT_EQ(p2[4], QString(96, '-'));
    EXPECT_TRUE(p2[5].startsWith("Qtde:25"));
    const QStringList all = page->dumpText().split('\n');
    // A student split across pages is not named again on page 2.
    EXPECT_EQ(all.filter("Aluno:").size(), 3);  // each identification once
    const QString closing = page->dumpText().split('\n', Qt::SkipEmptyParts).last();
    EXPECT_EQ(closing, "Quantidade de Parcelas: 75                  Total Geral: 750,00");
}

TEST_F(DelinquencyTest, WindowListsAndPrints) {
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    receivables::TfrmRelacaoInadimplencia w;
    // The window opens without a period: five rows, 390,00, and the first class selected.
    EXPECT_EQ(w.model()->rowCount(), 5);
    EXPECT_EQ(w.totalLabel()->text(), "R$ 390,00");
    EXPECT_EQ(w.classList()->currentText(), "1º ANO A");
    w.nameBox()->setText("D'A");
    EXPECT_TRUE(w.rebuildList());
    EXPECT_EQ(w.model()->rowCount(), 0);
    // Refresh clears the name box and lists again.
    w.btnAtualizarClick();
    EXPECT_TRUE(w.nameBox()->text().isEmpty());
    EXPECT_EQ(w.model()->rowCount(), 5);

    w.fromBox()->setText("31/02/2025");
    w.periodCheck()->setChecked(true);
    // An impossible date fails the rebuild and keeps the old list.
    EXPECT_FALSE(w.rebuildList());
    EXPECT_EQ(w.model()->rowCount(), 5);  // as it was
    EXPECT_TRUE(dialogs.last().text.contains("não é uma data válida"));

    // It prints the last list built: class 1º ANO A, no period, and so no BRUNO.
    w.printByStudentClick();  // class 1º ANO A, no period (the last list)
    ASSERT_EQ(capture.count(), 1);
    const QString dump = capture.last()->dumpText();
    EXPECT_TRUE(dump.contains("Turma: 1º ANO A"));
    EXPECT_TRUE(dump.contains("Aluno:ANA"));
    EXPECT_TRUE(dump.contains("Aluno:DANI"));
    EXPECT_FALSE(dump.contains("BRUNO"));
    w.allClassesCheck()->setChecked(true);
    w.printByStudentClick();
    // All classes without a period: 100 + 50 + 200 + 10 = 360.
    EXPECT_TRUE(capture.last()->dumpText().contains("Total Geral: 360,00"));
    w.printByGuardianClick();
    EXPECT_TRUE(capture.last()->dumpText().contains("Responsavel:JOSE D'AVILA"));
}

}  // namespace
}  // namespace tessaly::test

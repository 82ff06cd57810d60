/*
 * Tests the pending-grade lists: the SQL condition that marks a grade row pending, the login
 * notice, the teacher's chain (classes, then disciplines), the school-wide chain (bimesters,
 * classes, disciplines, students), and the pages these windows print. SetUp turns off three-note,
 * bimester-average and per-student entry, adds teachers 5 and 6 with their discipline assignments,
 * and gives 9º ANO three notes. school() then writes eight second-bimester rows whose comments
 * state which are pending. A window that opens the next one is driven through SetModalRunner,
 * which TearDown clears together with the session values the tests set.
 */
#include "GradesFixture.h"

#include "core/Text.h"
#include "grades/GradeRules.h"
#include "grades/GradeWindows.h"
#include "grades/pending/PendingLists.h"
#include "grades/pending/TfrmPendencias.h"
#include "grades/pending/TfrmRelDisciplinasPendentes.h"
#include "grades/pending/TfrmRelDisciplinasPendentesNotas.h"
#include "grades/pending/TfrmRelPendenciasNotas.h"
#include "grades/pending/TfrmRelatorioPendencias.h"
#include "grades/pending/TfrmTurmasNotasPendentes.h"
#include "print/PrintSink.h"
#include "shell/Login.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

namespace tessaly::test {
namespace {

using namespace grades;
using namespace grades::pending;
using shell::PendingGradeRule;

class PendingGradesTest : public GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        answerDialogs();
        // With these switches off, the pending rule looks at the term's notes instead of its
        // average; the first test switches them back on case by case.
        db().exec("update cadparametos set Usa3Notas = 'N', UsaMediasBimestrais = 'N', UsaLancamentoPorAluno = 'N'");
        db().exec("delete from cadfunc where codfunc in (5, 6)");
        db().exec("insert into cadfunc (codfunc, nome) values (5, 'PROFESSORA ANA'), (6, 'PROFESSOR RUI')");
        // 9º ANO needs three notes, while 5º ANO A and B stay two-note classes, as the comments in
        // school() assume.
        db().exec("update cadturmas set QtNotas = 3 where codturmas = :t", {{"t", class9}});
        // Teacher 5: PORTUGUÊS and MATEMÁTICA of 5º ANO A; teacher 6: PORTUGUÊS of 5º ANO B.
        for (const auto& [d, t, f] : {std::tuple{port, classA, 5}, {mat, classA, 5}, {port, classB, 6}})
            db().exec("insert into listadisciplina (CodDisplina, CodTurma, CodFunc) values (:d, :t, :f)",
                      {{"d", d}, {"t", t}, {"f", f}});
    }
    void TearDown() override {
        // The runner's lambdas capture the test's locals, and the session values would otherwise
        // carry into the next test.
        SetModalRunner(nullptr);
        ui::Session::write().CurrentTermGradeColumns.clear();
        ui::Session::write().CurrentEmployeeCode.clear();
        GradesFixture::TearDown();
    }
    // A grade row with the second bimester's three notes ("" = NULL).
    int notes(int codcli, int cls, int disc, int codmatricula, const QStringList& n) {
        const int row = gradeRow(codcli, cls, disc, codmatricula);
        db().exec("update notas set n1b2 = :a, n2b2 = :b, n3b2 = :c where codnota = :r",
                  {{"a", n[0].isEmpty() ? QVariant() : QVariant(n[0])},
                   {"b", n[1].isEmpty() ? QVariant() : QVariant(n[1])},
                   {"c", n[2].isEmpty() ? QVariant() : QVariant(n[2])},
                   {"r", row}});
        return row;
    }
    // The school of the pending tests (today is in the second bimester).
    void school() {
        // CAIO's status is Transferido. The other five are enrolled as Cursando, with call numbers
        // per class.
        const int ana = addStudent("ANA"), bia = addStudent("BIA"), caio = addStudent("CAIO"),
                  davi = addStudent("DAVI"), eva = addStudent("EVA"), fabio = addStudent("FABIO");
        const int mAna = enrol(ana, classA, "Cursando", 1), mBia = enrol(bia, classA, "Cursando", 2),
                  mCaio = enrol(caio, classA, "Transferido", 3), mDavi = enrol(davi, classB, "Cursando", 1),
                  mEva = enrol(eva, class9, "Cursando", 1), mFabio = enrol(fabio, class9, "Cursando", 2);
        notes(ana, classA, port, mAna, {"7", "7", ""});      // two-note class: complete
        notes(ana, classA, mat, mAna, {"0", "7", "8"});      // pending (0)
        notes(bia, classA, port, mBia, {"", "7", "7"});      // pending (empty)
        notes(bia, classA, mat, mBia, {"7", "7", "7"});      // complete
        notes(caio, classA, port, mCaio, {"", "", ""});      // transferred: never pending
        notes(davi, classB, port, mDavi, {"7", "0", ""});    // pending, teacher 6
        notes(eva, class9, port, mEva, {"7", "7", ""});      // three-note class: pending, nobody's
        notes(fabio, class9, port, mFabio, {"7", "7", "7"});  // complete
    }
};

// The condition's third note against the rule module: for every class switch and school mode, a row
// with only the third note empty is pending exactly when the rules count three notes.
TEST_F(PendingGradesTest, ThirdNoteCountsWhereTheGradeRulesCountIt) {
    struct Switches {
        QVariant peso2;
        QVariant qtNotas;
    };
    // Besides the usual switches, the list includes an empty peso2, NULL columns, an unknown "X"
    // and a lowercase "s", so the SQL condition must treat each odd value the way the rule module
    // does.
    const QList<Switches> classes = {{"N", 2}, {"N", 3}, {"S", 2}, {"S", 3}, {"", 2}, {QVariant(), QVariant()},
                                     {"N", QVariant()}, {"S", QVariant()}, {"X", 1}, {"s", 3}};
    QList<int> codes;
    const int student = addStudent("ALUNO");
    const int m = enrol(student, classA);
    for (const Switches& s : classes) {
        // Each class row sets only turma, peso2 and QtNotas, so the NULLs reach the SQL as they
        // are.
        const int cls = db().exec("insert into cadturmas (turma, peso2, QtNotas) values ('T', :p, :q)",
                                  {{"p", s.peso2}, {"q", s.qtNotas}})
                            .lastInsertId()
                            .toInt();
        codes << cls;
        // Every class gets one row with notes 7 and 7 and the third empty, which is pending only
        // where three notes count.
        notes(student, cls, port, m, {"7", "7", ""});
    }
    const QList<QStringList> modes = {{"N", "N"}, {"S", "N"}};  // UsaLancamentoPorAluno: three-note grid, per student
    for (const QStringList& mode : modes) {
        for (const char* usa3 : {"S", "N", ""}) {
            db().exec("update cadparametos set UsaLancamentoPorAluno = :l, Usa3Notas = :u",
                      {{"l", mode[0]}, {"u", QString::fromLatin1(usa3)}});
            const ui::NamedRow parameters = ui::Parameters::read(db());
            const GradeParameters p = GradeParameters::fromRow(parameters);
            const EntryMode entry = p.usaLancamentoPorAluno ? EntryMode::PerStudent : EntryMode::ThreeNotes;
            const QString condition = shell::PendingGradeCondition(2, PendingGradeRule::fromParameters(parameters));
            for (int i = 0; i < classes.size(); ++i) {
                // Mirrors how the grade windows read a class: peso2 trimmed, empty becomes "N",
                // and a NULL QtNotas becomes 0.
                ClassGrading c;  // as the grade windows read a class row
                c.peso2 = classes[i].peso2.toString().trimmed();
                if (c.peso2.isEmpty()) c.peso2 = "N";
                c.qtNotas = classes[i].qtNotas.toInt();
                // Each class holds a single row, so a count of 1 means the condition marks it
                // pending.
                const bool pending =
                    db().scalar("select count(*) from notas join cadturmas on cadturmas.codturmas = notas.codturma "
                                "where notas.codturma = :t and " +
                                    condition,
                                {{"t", codes[i]}})
                        .toInt() == 1;
                SCOPED_TRACE(QStringLiteral("lancamento por aluno %1, Usa3Notas '%2', peso2 '%3', QtNotas %4")
                                 .arg(mode[0], usa3, classes[i].peso2.toString(), classes[i].qtNotas.toString())
                                 .toStdString());
                EXPECT_EQ(pending, CountsThreeNotes(entry, c, p));
            }
        }
    }
    // Average entry: the bimester's average alone counts, empty or 0.
    db().exec("update cadparametos set UsaLancamentoPorAluno = 'N', UsaMediasBimestrais = 'S'");
    const auto averages = PendingGradeRule::fromParameters(ui::Parameters::read(db()));
    // Every m2 is set to 7, then the first class's m2 becomes NULL and the second's becomes 0;
    // only those two must match, listed in code order.
    db().exec("update notas set m2 = 7");
    db().exec("update notas set m2 = null where codturma = :t", {{"t", codes[0]}});
    db().exec("update notas set m2 = 0 where codturma = :t", {{"t", codes[1]}});
    EXPECT_EQ(db().scalar("select group_concat(codturma order by codturma) from notas where " +
                          shell::PendingGradeCondition(2, averages))
                  .toString(),
              QStringLiteral("%1,%2").arg(codes[0]).arg(codes[1]));
}

// One answer at the notice and in every window of both chains.
TEST_F(PendingGradesTest, NoticeAndBothChainsAgree) {
    school();
    const QDate today(2025, 6, 10);
    ui::Session::write().CurrentEmployeeCode = "5";
    // Teacher 5's pending rows are ANA's MATEMÁTICA (a 0) and BIA's PORTUGUÊS (an empty note);
    // CAIO's empty row does not count because he was transferred.
    ASSERT_TRUE(shell::CheckPendingGrades(db(), today));
    const auto notice = shell::PendingGradesAtLogin();
    EXPECT_EQ(db().rows(notice.sql, notice.params).size(), 2);

    // Teacher's chain: her class with its two rows, then its disciplines.
    {
        TfrmPendencias w;
        EXPECT_EQ(listed(w.model(), {"turma", "turno", "Qtde"}), QStringList{"5º ANO A|Matutino|2"});
        QStringList opened;
        // The runner captures each window the chain would open, in place of showing it.
        SetModalRunner([&](QDialog& d) {
            auto* next = qobject_cast<TfrmRelDisciplinasPendentes*>(&d);
            ASSERT_TRUE(next);
            EXPECT_EQ(next->infoText("lblTurma"), "5º ANO A - Matutino");
            opened = listed(next->model(), {"disciplina", "Qtde"});
        });
        w.openCurrent();
        EXPECT_EQ(opened, (QStringList{"MATEMÁTICA|1", "PORTUGUÊS|1"}));
    }
    // Another teacher sees only her own class; "0" sees nothing and gets no notice.
    ui::Session::write().CurrentEmployeeCode = "6";
    EXPECT_TRUE(shell::CheckPendingGrades(db(), today));
    // Teacher 6 has one pending row: DAVI's PORTUGUÊS in 5º ANO B, with a 0 note.
    EXPECT_EQ(listed(TfrmPendencias().model(), {"turma", "Qtde"}), QStringList{"5º ANO B|1"});
    ui::Session::write().CurrentEmployeeCode = "0";
    EXPECT_FALSE(shell::CheckPendingGrades(db(), today));
    EXPECT_EQ(TfrmPendencias().model()->rowCount(), 0);

    // School-wide chain: every teacher's rows and the nobody's ones, per bimester.
    TfrmRelPendenciasNotas w;
    // In bimester 2 four rows are pending: ANA MAT, BIA PORT, DAVI PORT, and EVA PORT in the
    // three-note class. Only bimester 2 notes were written, so in every other bimester all seven
    // rows of students still enrolled (everyone except CAIO) are pending.
    EXPECT_EQ(listed(w.model(), {"Bimestre", "Pendencias"}),
              (QStringList{"1º Bimestre|7", "2º Bimestre|4", "3º Bimestre|7", "4º Bimestre|7"}));
    QStringList classes, disciplines, students;
    SetModalRunner([&](QDialog& d) {
        if (auto* c = qobject_cast<TfrmTurmasNotasPendentes*>(&d)) {
            EXPECT_EQ(c->infoText("lblPeriodo"), "2025");
            classes = listed(c->model(), {"turma", "Qtde"});
            c->openCurrent();  // 5º ANO A
        } else if (auto* s = qobject_cast<TfrmRelDisciplinasPendentesNotas*>(&d)) {
            EXPECT_EQ(s->infoText("lblBimestre"), "2º Bimestre");
            disciplines = listed(s->model(), {"disciplina", "Qtde"});
            s->openCurrent();  // MATEMÁTICA
        } else if (auto* a = qobject_cast<TfrmRelatorioPendencias*>(&d)) {
            EXPECT_EQ(a->infoText("lblDisciplina"), "MATEMÁTICA");
            students = listed(a->model(), {"numchamada", "cliente", "N1", "N2", "N3"});
        }
    });
    // Row 1 is the 2º Bimestre. Opening it leads through the classes (5º ANO A) and the
    // disciplines (MATEMÁTICA) to the students window.
    w.grid()->setCurrentIndex(w.model()->index(1, 1));
    w.openCurrent();
    EXPECT_EQ(w.ChosenTermGradeColumns(), (QStringList{"n1b2", "n2b2", "n3b2"}));
    EXPECT_EQ(classes, (QStringList{"5º ANO A|2", "5º ANO B|1", "9º ANO|1"}));
    EXPECT_EQ(disciplines, (QStringList{"MATEMÁTICA|1", "PORTUGUÊS|1"}));
    // ANA's notes 0, 7 and 8 are listed with two decimals.
    EXPECT_EQ(students, QStringList{"1|ANA|0.00|7.00|8.00"});
    EXPECT_TRUE(shown.isEmpty());

    // A year without rows: four zero rows, and a double-click opens nothing.
    classes.clear();
    // Edit1Exit replaces a year that is not four digits with the current one, 2025.
    w.periodEdit()->setText("25");  // not four digits: the current year
    w.Edit1Exit();
    EXPECT_EQ(w.periodEdit()->text(), "2025");
    w.periodEdit()->setText("2024");
    w.Edit1Exit();
    EXPECT_EQ(listed(w.model(), {"Pendencias"}), (QStringList{"0", "0", "0", "0"}));
    // Row 2 is the 3º Bimestre of a year with no rows. The notice replaces the classes window, yet
    // the chosen columns still follow that bimester.
    w.grid()->setCurrentIndex(w.model()->index(2, 1));
    w.openCurrent();
    EXPECT_TRUE(classes.isEmpty());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).text, "Não há dados a serem visualizados");
    EXPECT_EQ(w.ChosenTermGradeColumns(), (QStringList{"n1b3", "n2b3", "n3b3"}));
}

TEST_F(PendingGradesTest, PrintsOfTheDisciplinesAndTheStudents) {
    const prints::PrintStamp stamp{"SECRETARIA", QDateTime(QDate(2025, 6, 10), QTime(9, 5, 7))};
    const PendingHeading heading{"5º ANO A - Matutino", "2º Bimestre", 2025, "MATEMÁTICA"};
    const QStringList disciplines =
        PendingDisciplinesPage({{"MATEMÁTICA", 3}, {"PORTUGUÊS", 12}}, heading, stamp)->pageText(0);
    EXPECT_TRUE(disciplines.at(0).contains("Disciplinas Pendentes"));
    EXPECT_TRUE(disciplines.at(0).endsWith("Pagina 1 de 1"));
    EXPECT_TRUE(disciplines.at(1).endsWith("Impresso em: 10/06/2025 09:05:07"));
    EXPECT_TRUE(disciplines.at(2).endsWith("Impresso por: SECRETARIA"));
    // The heading may print º or fold it to o, so either form is accepted.
    EXPECT_TRUE(disciplines.at(3).contains("5º ANO A - Matutino") || disciplines.at(3).contains("5o ANO A - Matutino"));
    EXPECT_EQ(disciplines.at(4), "Disciplinas" + QString(28, ' ') + "Pendencias");
    EXPECT_EQ(disciplines.at(5), ReportSeparator());
    // Accents are dropped and the count is zero-padded to two digits at column 34: 10 letters + 24
    // spaces, or 9 + 25.
    EXPECT_EQ(disciplines.at(6), "MATEMATICA" + QString(24, ' ') + "03");
    EXPECT_EQ(disciplines.at(7), "PORTUGUES" + QString(25, ' ') + "12");
    EXPECT_EQ(disciplines.at(8), ReportSeparator());

    QList<PendingStudentLine> many;
    // Sixty students, each with 0,0 and 7,5 and an empty third note.
    for (int i = 1; i <= 60; ++i) many.append({i, QStringLiteral("ALUNO %1").arg(i), {"0,0", "7,5", ""}});
    const auto page = PendingStudentsPage(many, heading, stamp);
    ASSERT_EQ(page->pageCount(), 2);
    const QStringList first = page->pageText(0), second = page->pageText(1);
    EXPECT_TRUE(first.at(0).endsWith("Pagina 1 de 2"));
    EXPECT_TRUE(first.at(1).contains("2º Bimestre - 2025") || first.at(1).contains("2o Bimestre - 2025"));
    EXPECT_TRUE(first.at(2).contains("MATEMATICA"));
    EXPECT_EQ(first.at(4).left(20), "Chamada  Alunos(as) ");
    EXPECT_TRUE(first.at(4).endsWith("Nota 1    Nota 2    Nota 3"));
    // The call number is zero-padded and the notes start at column 67: 16 characters + 51 spaces.
    EXPECT_EQ(first.at(6), "01       ALUNO 1" + QString(51, ' ') + "0,0       7,5");
    EXPECT_TRUE(first.at(62).startsWith("57       ALUNO 57"));
    EXPECT_EQ(first.size() > 63 ? first.at(63).trimmed() : QString(), "");
    EXPECT_TRUE(second.at(0).endsWith("Pagina 2 de 2"));
    EXPECT_TRUE(second.at(6).startsWith("58       ALUNO 58"));
    EXPECT_EQ(second.at(9), ReportSeparator());
}

TEST_F(PendingGradesTest, WindowsPrintWhatTheyList) {
    school();
    print::CapturePrintSink capture;
    // Both windows are built from the same rows, so each prints what it was given to list.
    const PendingGrades rows = SchoolPendingGrades(db(), 2025, 2);
    const db::Row classRow{{"codturmas", classA}, {"turma", "5º ANO A"}, {"turno", "Matutino"}};
    TfrmRelDisciplinasPendentesNotas d(rows, classRow);
    d.btnImprimirClick();
    TfrmRelatorioPendencias s(rows, classRow, {{"coddisciplina", port}, {"disciplina", "PORTUGUÊS"}});
    s.btnImprimirClick();
    ASSERT_EQ(capture.count(), 2);
    // BIA's PORTUGUÊS row (empty, 7, 7) is on the last print, with her call number padded to 02.
    EXPECT_TRUE(capture.lastText().contains("02       BIA"));
    EXPECT_TRUE(capture.lastText().contains("7,0       7,0"));
}

}  // namespace
}  // namespace tessaly::test

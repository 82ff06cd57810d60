// Two workstations each add the missing rows of a student just enrolled (the highest student code) in two
// classes of one series, at the same moment, round after round: "Verificar", the hub's opening of the student,
// the class check and "Recalcular [F5]", in every pairing. Each workstation's first insert of a grade row waits
// for the other's, so that both look for what is missing before either adds it. Every action lands (the server
// may give one up on a lock conflict and it runs again), nobody reads a refusal, and nothing is added twice.
#include "GradesFixture.h"

#include "grades/GradeStore.h"
#include "grades/HubTools.h"
#include "grades/StudentRecalculation.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

using namespace tessaly;
using namespace tessaly::grades;

namespace {

// The two workstations meet before their first insert of grade rows: each waits (a moment at most) for the
// other to reach its own.
class Meeting {
public:
    void arrive() {
        std::unique_lock<std::mutex> lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(2), [&] { return arrived_ >= 2; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
};

class NewStudentChecks : public test::GradesFixture {
protected:
    struct Class {
        int codturma = 0;
        QList<StudentRef> students;
        StudentRef newest;
    };
    // What a workstation runs on `c`, with the class as the list shows it.
    using Action = std::function<void(db::Database&, const Class& c)>;

    int disciplinesOf(int codturma) {
        return db().scalar("select count(*) from disciplinas where codturma = :t", {{"t", codturma}}).toInt();
    }
};

TEST_F(NewStudentChecks, TwoClassesChecksOfTheirNewStudentsLandSideBySide) {
    const StudentRowContext recalculation = studentContext(true);
    const struct {
        const char* name;
        Action act;
        bool everyDiscipline;  // adds a row of every discipline (otherwise MATEMÁTICA's alone)
    } actions[] = {
        {"Verificar",
         [](db::Database& d, const Class& c) { CheckClassInPasses(d, 2025, c.codturma, c.students); }, true},
        {"the hub's opening of the student",
         [](db::Database& d, const Class& c) {
             EnsureStudentGradeRows(d, 2025, c.codturma, c.newest);
             CheckTranscriptRows(d, 2025, c.codturma, c.newest.codcli);
         },
         true},
        {"the class check", [](db::Database& d, const Class& c) { CheckClassGradeRows(d, 2025, c.codturma, c.students); },
         true},
        {"Recalcular [F5]",
         [&](db::Database& d, const Class& c) {
             EXPECT_TRUE(RecalculateStudents(d, 2025, c.codturma, mat, c.students, StudentRules::FromNotes, recalculation));
         },
         false},
    };
    Class a{classA, {}, {}}, b{classB, {}, {}};
    static const QRegularExpression gradeRowInsert(QStringLiteral("^insert into `?notas`? "),
                                                   QRegularExpression::CaseInsensitiveOption);
    int student = 0;
    for (const auto& first : actions) {
        for (const auto& second : actions) {
            if (&second < &first) continue;
            for (int round = 1; round <= 20; ++round) {
                SCOPED_TRACE(std::string(first.name) + " beside " + second.name + ", round " + std::to_string(round));
                for (Class* c : {&a, &b}) {
                    const int codcli = addStudent(QStringLiteral("NOVO %1").arg(++student));
                    c->newest = StudentRef{codcli, enrol(codcli, c->codturma, "Cursando", int(c->students.size()) + 1)};
                    c->students << c->newest;
                }
                Meeting meeting;
                const auto meetingBeforeTheInsert = [&](db::Database& d) {
                    auto met = std::make_shared<bool>(false);
                    d.setStatementTrace([&meeting, met](const QString& sql, const db::Params&, bool) {
                        if (*met || !gradeRowInsert.match(sql).hasMatch()) return;
                        *met = true;
                        meeting.arrive();
                    });
                };
                const auto [errorA, errorB] = test::AtTwoWorkstations(
                    shared().name(),
                    [&](db::Database& d) {
                        meetingBeforeTheInsert(d);
                        first.act(d, a);
                    },
                    [&](db::Database& d) {
                        meetingBeforeTheInsert(d);
                        second.act(d, b);
                    });
                EXPECT_EQ(errorA, "");
                EXPECT_EQ(errorB, "");
                for (const auto& [c, everyDiscipline] :
                     {std::pair{&a, first.everyDiscipline}, std::pair{&b, second.everyDiscipline}}) {
                    const db::Params of{{"c", c->newest.codcli}};
                    EXPECT_EQ(count("notas", "codcli = :c", of), everyDiscipline ? disciplinesOf(c->codturma) : 1);
                    // One line of each transcript discipline of his rows, and no row or line twice.
                    EXPECT_EQ(count("cadhistorico", "codcli = :c", of),
                              db().scalar("select count(distinct d.coddisciplinah) from notas n join caddisciplina d "
                                          "on d.coddisciplina = n.coddisciplina where n.codcli = :c",
                                          of)
                                  .toInt());
                    EXPECT_EQ(db().scalar("select count(*) from (select 1 from notas where codcli = :c "
                                          "group by coddisciplina having count(*) > 1) twice",
                                          of)
                                  .toInt(),
                              0);
                }
            }
        }
    }
}

}  // namespace

#pragma once

#include "core/Clock.h"
#include "db/Database.h"
#include "grades/StudentGradeRules.h"
#include "support/SharedDatabaseTest.h"
#include "ui/Dialogs.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace tessaly::ui {
class QueryModel;
}
namespace tessaly::grades::prints {
class RowsModel;
}

namespace tessaly::test {

// Runs `a` and `b` at two workstations of their own, at the same moment, each on a connection of its own
// that refuses a write of grade rows or transcript lines outside the order of the locks
// (students::GuardLockOrder), as the program's does. What stopped each ("" when it ran through): a
// refusal's text and number, or a program error's text.
using StationWork = std::function<void(db::Database&)>;
std::pair<QString, QString> AtTwoWorkstations(const QString& database, const StationWork& a, const StationWork& b);

// A small school of 2025: transcript disciplines PORTUGUÊS (h1) and MATEMÁTICA (h2); disciplines
// PORTUGUÊS (h1), MATEMÁTICA and GEOMETRIA (both h2) and the auxiliary REDAÇÃO; classes 5º ANO A (the
// three disciplines, REDAÇÃO an auxiliary of PORTUGUÊS), 5º ANO B (same series), 9º ANO (afternoon),
// JARDIM II (pre-school) and "AB" (a name too short to list). The school code is 3. Today 10/06/2025.
class GradesFixture : public SharedDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static void fixToday(const QDate& day) { Clock::setFixed(QDateTime(day, QTime(9, 0))); }

    int addStudent(const QString& name);
    int enrol(int codcli, int codturma, const QString& status = QStringLiteral("Cursando"), int numchamada = 0,
              int year = 2025);
    int addClass(const QString& name, int year, int grau, int serie, const QString& turno = QStringLiteral("Matutino"),
                 const QString& peso2 = QStringLiteral("N"));
    int addDiscipline(const QString& name, int coddisciplinah, int ordem = 0);
    int gradeRow(int codcli, int codturma, int coddisciplina, int codmatricula, int year = 2025);
    // Every row of a grid's model, one "a|b|c" text per row of the named fields.
    static QStringList listed(ui::QueryModel* model, const QStringList& fields);
    static QStringList listed(grades::prints::RowsModel* model, const QStringList& fields);
    // Every dialog is answered with `yes` and recorded.
    void answerDialogs(bool yes = true);
    // What per-student entry reads besides the row: the parameters and 5º ANO A's switches now, today, the
    // first bimester, a user who may change grades; `recalculating` for "Recalcular [F5]".
    grades::StudentRowContext studentContext(bool recalculating = false);

    int h1 = 0, h2 = 0;
    int port = 0, mat = 0, geo = 0, red = 0;
    int classA = 0, classB = 0, class9 = 0, jardim = 0, shortName = 0, product = 0;
    QList<ui::ShownDialog> shown;
    bool answerYes = true;
};

}  // namespace tessaly::test

/*
 * Checks two things: that registering the class windows makes each of their actions resolve to a
 * window that is built, and that the demo classes file loads rows that fit together. Those rows
 * include current-year classes with disciplines, history-graded classes with list entries, and
 * exactly five active teachers.
 */
#include "ClassesFixture.h"

#include "students/ClassWindows.h"
#include "ui/ActionRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tessaly;
using test::ClassesFixture;

TEST(ClassWindowRegistration, EveryActionOfTheseWindowsOpensOne) {
    // Registration runs first, so these actions are in the registry before they are looked up.
    students::RegisterClassWindows();
    for (const char* action : {"CadPeriodoLetivo", "CadCurso", "CadTurmas", "CadDisciplina", "CadListaDisciplinas"}) {
        const ui::ActionDef* def = ui::ActionRegistry::find(QString::fromLatin1(action));
        ASSERT_TRUE(def) << action;
        EXPECT_TRUE(ui::ActionRegistry::hasWindow(def->windowClass)) << action;
        EXPECT_TRUE(ui::ActionRegistry::isBuilt(*def)) << action;
    }
}

using ClassesDemo = ClassesFixture;

// The demo school's classes load into the program's tables as the demo loader runs them.
TEST_F(ClassesDemo, DemoFileLoadsAndEveryClassHasDisciplinesAndTeachers) {
    loadDemoFile(QStringLiteral("20-classes.sql"));
    // These conditions use the database's curdate(), which Clock does not pin.
    EXPECT_GE(count("cadturmas", "codperiodoletivo = year(curdate())"), 6);
    EXPECT_EQ(count("cadperiodoletivo", "codletivo = year(curdate())"), 1);
    EXPECT_EQ(count("cadturmas", "not exists (select 1 from disciplinas d where d.codturma = cadturmas.codturmas)"), 0);
    // Only classes with grauhistorico above 0 must have a listadisciplina row; others may have
    // none.
    EXPECT_EQ(count("cadturmas",
                    "grauhistorico > 0 and not exists (select 1 from listadisciplina l "
                    "where l.CodTurma = cadturmas.codturmas)"),
              0);
    EXPECT_EQ(count("cadturmas", "serie is null or codconta is null"), 0);
    EXPECT_EQ(count("caddisciplina", "coddisciplinah is null or coddisciplinah = 0"), 0);
    EXPECT_EQ(count("cadfunc", "Professor = 'S' and ativo = 'S'"), 5);
    EXPECT_GT(count("disciplinas", "ItFormativo is not null"), 0);
}

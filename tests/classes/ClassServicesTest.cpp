/*
 * Checks the students services for school years, classes, class disciplines, auxiliary links and
 * teacher assignments. The date rules and LIKE escaping are tested on their own; every other test
 * seeds rows through ClassesFixture helpers, calls a service such as DeleteClass,
 * ImportDisciplines or CopyClassesToYear, and then reads tables back through db() and count().
 * List services are run by executing the SQL text of a ...Sql() function with the values of the
 * matching ...Params() function, so each pair must agree on its named parameters.
 */
#include "ClassesFixture.h"

#include "students/Classes.h"
#include "students/SchoolYears.h"
#include "students/TeacherAssignment.h"

using namespace tessaly;
using namespace tessaly::students;
using test::ClassesFixture;

// NewClassYear moves to the next year from November 1, and ClassCopyYear from June 1. So
// 2025-05-31 gives 2025 for both, 2025-06-01 gives a copy year of 2026 while new classes stay in
// 2025, and 2025-11-01 gives 2026 for both.
TEST(SchoolYearRules, NewClassAndCopyYears) {
    struct Case {
        QDate today;
        int newClass;
        int copy;
    };
    const Case cases[] = {
        {QDate(2025, 1, 1), 2025, 2025},   {QDate(2025, 5, 31), 2025, 2025}, {QDate(2025, 6, 1), 2025, 2026},
        {QDate(2025, 10, 31), 2025, 2026}, {QDate(2025, 11, 1), 2026, 2026}, {QDate(2025, 12, 31), 2026, 2026},
    };
    for (const Case& c : cases) {
        // The streamed date names the failing case, since the loop gives no other clue which row
        // broke.
        EXPECT_EQ(NewClassYear(c.today), c.newClass) << c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(ClassCopyYear(c.today), c.copy) << c.today.toString(Qt::ISODate).toStdString();
    }
}

TEST(LikeLiteral, WildcardsTypedByTheUserAreLiteral) {
    EXPECT_EQ(LikeLiteral("D'ÁVILA"), "D'ÁVILA");
    EXPECT_EQ(LikeLiteral("50%_A\\"), "50\\%\\_A\\\\");
}

using ClassServices = ClassesFixture;

TEST_F(ClassServices, EnsureSchoolYearCreatesTheMissingYearOnce) {
    // Returns true only when it inserts the year; the second call finds the row and returns false,
    // and the count below proves no second row was added.
    EXPECT_TRUE(EnsureSchoolYear(db(), 2026));
    EXPECT_FALSE(EnsureSchoolYear(db(), 2026));
    auto year = db().first("select * from cadperiodoletivo where codletivo = 2026");
    ASSERT_TRUE(year);
    // The generated description and the January 1 to December 31 span are what EnsureSchoolYear
    // writes for a missing year.
    EXPECT_EQ(year->value("descricao").toString(), "PERIODO LETIVO DE 2026");
    EXPECT_EQ(year->value("inicio").toDate(), QDate(2026, 1, 1));
    EXPECT_EQ(year->value("fim").toDate(), QDate(2026, 12, 31));
    EXPECT_EQ(count("cadperiodoletivo"), 1);
}

TEST_F(ClassServices, ClassListFiltersByYearAndNameStartInOrder) {
    addClass("2º ANO B", 2025, "Matutino", 1, 2);
    addClass("2º ANO A", 2025, "Matutino", 1, 2);
    addClass("1º ANO", 2025, "Matutino", 2, 1);
    addClass("JARDIM", 2025, "Matutino", 0, 0);
    // Same name in 2024: it must not appear, because the list is asked for 2025 only.
    addClass("2º ANO A", 2024);
    addClass("D'ÁVILA", 2025);
    auto names = [&](const QString& text) {
        QStringList out;
        for (const db::Row& r : db().rows(ClassListSql(), ClassListParams(text, 2025)))
            out << r.value("turma").toString();
        return out;
    };
    // 1º ANO, added with 2 and 1 as its last arguments, comes after both 2º ANO classes added with
    // 1 and 2, so those values sort before the name. 2º ANO A comes before B although it was added
    // after it, and the 2024 class is absent.
    EXPECT_EQ(names(""), QStringList({"JARDIM", "D'ÁVILA", "2º ANO A", "2º ANO B", "1º ANO"}));
    EXPECT_EQ(names("2º"), QStringList({"2º ANO A", "2º ANO B"}));
    // A quote in the filter neither breaks the statement nor stops the match.
    EXPECT_EQ(names("D'"), QStringList({"D'ÁVILA"}));
    // A typed % is not a wildcard: as one it would match every 2025 class, yet the list comes back
    // empty.
    EXPECT_TRUE(names("%").isEmpty());
}

TEST_F(ClassServices, DeleteClassIsRefusedWithAnyEnrolment) {
    const int enrolled = addClass("1º A", 2025);
    const int free = addClass("1º B", 2025);
    const int d = addDiscipline("MATEMÁTICA");
    addClassDiscipline(free, d);
    // The status Transferido still blocks deletion: any enrolment row counts, not only current
    // ones.
    addEnrolment(enrolled, "Transferido");
    EXPECT_EQ(DeleteClass(db(), enrolled), ClassDeletion::HasEnrolments);
    EXPECT_EQ(DeleteClass(db(), free), ClassDeletion::Deleted);
    // A second delete of the same id reports NotFound rather than Deleted.
    EXPECT_EQ(DeleteClass(db(), free), ClassDeletion::NotFound);
    // The one class left is the enrolled one, whose deletion was refused.
    EXPECT_EQ(count("cadturmas"), 1);
    EXPECT_EQ(count("disciplinas"), 1);  // the deleted class's disciplines stay
}

TEST_F(ClassServices, DisciplinesOfAClassAddRemoveAndItineraries) {
    const int turma = addClass("1º A", 2025, "Vespertino");
    const int port = addDiscipline("PORTUGUÊS", 0, 1);
    const int mat = addDiscipline("MATEMÁTICA", 0, 2);
    const int art = addDiscipline("ARTES", 0, 2);
    EXPECT_TRUE(AddClassDiscipline(db(), turma, mat));
    // Adding the same discipline again returns false and leaves a single row.
    EXPECT_FALSE(AddClassDiscipline(db(), turma, mat));
    EXPECT_TRUE(AddClassDiscipline(db(), turma, port));
    EXPECT_TRUE(AddClassDiscipline(db(), turma, art));
    // Every row takes the class's shift, Vespertino here, though AddClassDiscipline is given none.
    EXPECT_EQ(count("disciplinas", "codturma = :t and turno = 'Vespertino'", {{"t", turma}}), 3);

    SetItinerary(db(), turma, mat, "CE");
    SetItinerary(db(), turma, art, "LT");
    // An empty code clears the LT set on ARTES just before; the check further down finds NULL in
    // ItFormativo, not an empty string.
    SetItinerary(db(), turma, art, "");
    // An unknown itinerary code surfaces as db::DbError instead of being stored.
    EXPECT_THROW(SetItinerary(db(), turma, port, "XX"), db::DbError);
    const QList<db::Row> rows = db().rows(ClassDisciplinesSql(), ClassDisciplinesParams(turma));
    ASSERT_EQ(rows.size(), 3);
    // Rows come in order of the third addDiscipline argument: PORTUGUÊS with 1 before ARTES and
    // MATEMÁTICA with 2.
    EXPECT_EQ(rows[0].value("disciplina").toString(), "PORTUGUÊS");
    EXPECT_EQ(rows[1].value("disciplina").toString(), "ARTES");  // same order number: by name
    EXPECT_EQ(rows[2].value("disciplina").toString(), "MATEMÁTICA");
    // The It column spells out the stored code, so CE reads as Ciências Exatas, and a cleared
    // itinerary reads as an empty string.
    EXPECT_EQ(rows[2].value("It").toString(), "Ciências Exatas");
    EXPECT_EQ(rows[1].value("It").toString(), "");
    EXPECT_TRUE(db().scalar("select ItFormativo from disciplinas where codturma = :t and coddisciplina = :d",
                            {{"t", turma}, {"d", art}})
                    .isNull());

    RemoveClassDiscipline(db(), turma, art);
    EXPECT_EQ(count("disciplinas", "codturma = :t", {{"t", turma}}), 2);
}

TEST_F(ClassServices, ImportAddsOnlyMissingDisciplinesWithTheTargetShift) {
    const int source = addClass("1º A", 2025, "Matutino");
    const int target = addClass("1º B", 2025, "Noturno");
    const int empty = addClass("VAZIA", 2025);
    const int a = addDiscipline("A"), b = addDiscipline("B"), c = addDiscipline("C");
    addClassDiscipline(source, a);
    addClassDiscipline(source, b);
    addClassDiscipline(source, c);
    addClassDiscipline(target, b, "Noturno");
    // An itinerary on the source, to show that the import does not carry it over.
    SetItinerary(db(), source, a, "PV");

    // -1 marks a source without disciplines, unlike 0, which means all were already present.
    EXPECT_EQ(ImportDisciplines(db(), target, empty), -1);
    // A and C are added; B, already in the target, is skipped, giving 2.
    EXPECT_EQ(ImportDisciplines(db(), target, source), 2);
    EXPECT_EQ(ImportDisciplines(db(), target, source), 0);
    EXPECT_EQ(count("disciplinas", "codturma = :t", {{"t", target}}), 3);
    // All three target rows carry Noturno and no itinerary, including A, whose source row has PV.
    EXPECT_EQ(count("disciplinas", "codturma = :t and turno = 'Noturno' and ItFormativo is null", {{"t", target}}), 3);
}

TEST_F(ClassServices, CopyToNextYearCopiesTheListedColumnsOnce) {
    const int conta = addAccount("1º ANO");
    const int a = addClass("1º A", 2025, "Vespertino", 1, 1);
    // Non-default values in every column the copy is expected to carry over to the new year.
    db().exec(
        "update cadturmas set serie = 12, codconta = :c, peso2 = 'S', Colegio = 'N', QtNotas = 2 "
        "where codturmas = :t",
        {{"c", conta}, {"t", a}});
    const int b = addClass("2º A", 2025, "Matutino", 1, 2);
    // NULLs in class B, to see what the copy writes in their place.
    db().exec("update cadturmas set codconta = null, seriehistorico = null where codturmas = :t", {{"t", b}});
    addClass("OUTRO ANO", 2024);
    const int d1 = addDiscipline("D1"), d2 = addDiscipline("D2");
    addClassDiscipline(a, d1, "Vespertino");
    addClassDiscipline(a, d2, "Vespertino");
    SetItinerary(db(), a, d1, "LT");
    db().exec("insert into notasauxconexao (CodDisciplina, CodTurma, CodAux) values (:d, :t, :x)",
              {{"d", d1}, {"t", a}, {"x", d2}});
    // An auxiliary link and a teacher assignment on class A, neither of which may follow it into
    // the new year.
    db().exec("insert into listadisciplina (CodDisplina, CodTurma, CodFunc) values (:d, :t, 1)", {{"d", d1}, {"t", a}});

    // Empty name filter, source year 2025, target year 2026, and the user written on the copies as
    // codusuario and usuario.
    const ClassCopyResult r = CopyClassesToYear(db(), "", 2025, 2026, {9, "JOAO"});
    EXPECT_EQ(r.classes, 2);
    // Only class A has disciplines, and the 2024 class is not copied at all.
    EXPECT_EQ(r.disciplines, 2);
    // The missing target school year is created by the copy itself.
    EXPECT_EQ(count("cadperiodoletivo", "codletivo = 2026"), 1);

    const QList<db::Row> copies = db().rows("select * from cadturmas where codperiodoletivo = 2026 order by codturmas");
    ASSERT_EQ(copies.size(), 2);
    // List order: by level, year of study (an empty one first) and name.
    const db::Row& ca = copies[1];
    EXPECT_EQ(ca.value("turma").toString(), "1º A");
    EXPECT_EQ(ca.value("turno").toString(), "Vespertino");
    EXPECT_EQ(ca.value("serie").toInt(), 12);
    EXPECT_EQ(ca.value("codconta").toInt(), conta);
    EXPECT_EQ(ca.value("peso2").toString(), "S");
    EXPECT_EQ(ca.value("Colegio").toString(), "N");
    EXPECT_EQ(ca.value("QtNotas").toInt(), 2);
    EXPECT_EQ(ca.value("seriehistorico").toInt(), 1);
    EXPECT_EQ(ca.value("grauhistorico").toInt(), 1);
    EXPECT_EQ(ca.value("codusuario").toInt(), 9);
    EXPECT_EQ(ca.value("usuario").toString(), "JOAO");
    // cargaHoraria is not among the copied columns, so it stays NULL.
    EXPECT_TRUE(ca.value("cargaHoraria").isNull());
    // copies[0] is B: its NULL year of study sorts first in the list, and the copies are inserted
    // in list order, so B gets the lower id.
    const db::Row& cb = copies[0];
    EXPECT_EQ(cb.value("turma").toString(), "2º A");
    EXPECT_EQ(cb.value("codconta").toInt(), 0);
    // Where the source had NULL in codconta and seriehistorico, the copy writes 0.
    EXPECT_FALSE(cb.value("codconta").isNull());
    EXPECT_EQ(cb.value("seriehistorico").toInt(), 0);
    EXPECT_FALSE(cb.value("seriehistorico").isNull());

    const int na = ca.value("codturmas").toInt();
    // The copied discipline rows keep the Vespertino shift but lose D1's LT itinerary.
    EXPECT_EQ(count("disciplinas", "codturma = :t and turno = 'Vespertino' and ItFormativo is null", {{"t", na}}), 2);
    EXPECT_EQ(count("notasauxconexao", "CodTurma = :t", {{"t", na}}), 0);
    EXPECT_EQ(count("listadisciplina", "CodTurma = :t", {{"t", na}}), 0);
    EXPECT_EQ(count("cadturmas", "codperiodoletivo = 2025"), 2);  // the sources are untouched

    // The name filter of the list applies; a list without classes copies nothing.
    EXPECT_EQ(CopyClassesToYear(db(), "2º", 2025, 2027, {9, "JOAO"}).classes, 1);
    EXPECT_EQ(CopyClassesToYear(db(), "", 2030, 2031, {9, "JOAO"}).classes, 0);
    // With nothing to copy, no school year 2031 is created either.
    EXPECT_EQ(count("cadperiodoletivo", "codletivo = 2031"), 0);
}

TEST_F(ClassServices, AtMostTwoAuxiliaryDisciplinesPerMainDisciplineAndClass) {
    const int t1 = addClass("1º A", 2025), t2 = addClass("1º B", 2025);
    const int main = addDiscipline("CIÊNCIAS"), x = addDiscipline("FÍSICA"), y = addDiscipline("QUÍMICA"),
              z = addDiscipline("BIOLOGIA");
    EXPECT_TRUE(AddAuxiliaryLink(db(), t1, main, x));
    EXPECT_TRUE(AddAuxiliaryLink(db(), t1, main, y));
    // A third auxiliary for the same main discipline and class is refused with false.
    EXPECT_FALSE(AddAuxiliaryLink(db(), t1, main, z));
    EXPECT_TRUE(AddAuxiliaryLink(db(), t1, x, z));     // another main discipline
    EXPECT_TRUE(AddAuxiliaryLink(db(), t2, main, z));  // another class
    const QList<db::Row> links = db().rows(AuxiliaryLinksSql(), AuxiliaryLinksParams(t1, main));
    ASSERT_EQ(links.size(), 2);
    // The id column of this row is what RemoveAuxiliaryLink takes.
    EXPECT_EQ(links[0].value("disciplina").toString(), "FÍSICA");
    RemoveAuxiliaryLink(db(), links[0].value("id").toInt());
    EXPECT_EQ(count("notasauxconexao", "CodTurma = :t and CodDisciplina = :d", {{"t", t1}, {"d", main}}), 1);
    // Removing one link frees a place, so BIOLOGIA, refused before, is now accepted.
    EXPECT_TRUE(AddAuxiliaryLink(db(), t1, main, z));
}

TEST_F(ClassServices, TeacherListsAndToggle) {
    const int ana = addTeacher("ANA D'ÁVILA");
    const int bia = addTeacher("BIA");
    // The teacher added with N is left out of the list below, as is the staff row with Professor =
    // 'N'.
    addTeacher("CARLA INATIVA", "N");
    db().exec("insert into cadfunc (nome, Professor, ativo) values ('SECRETÁRIA', 'N', 'S')");
    auto teachers = [&](const QString& text) {
        QStringList out;
        for (const db::Row& r : db().rows(TeacherListSql(), TeacherListParams(text))) out << r.value("nome").toString();
        return out;
    };
    EXPECT_EQ(teachers(""), QStringList({"ANA D'ÁVILA", "BIA"}));
    // D'Á sits in the middle of the name, so the teacher filter matches anywhere in it.
    EXPECT_EQ(teachers("D'Á"), QStringList({"ANA D'ÁVILA"}));

    const int c1 = addClass("1º A", 2025, "Matutino", 1, 1), c2 = addClass("2º A", 2025, "Matutino", 1, 2);
    addClass("1º MÉDIO", 2025, "Matutino", 2, 1);
    addClass("JARDIM", 2025, "Matutino", 0, 0);
    addClass("1º V", 2025, "Vespertino", 1, 1);
    const int m = addDiscipline("MATEMÁTICA"), p = addDiscipline("PORTUGUÊS");
    addClassDiscipline(c1, m);
    addClassDiscipline(c1, p);

    // The last argument is the current state: false asks to assign, and the result is the new
    // state.
    EXPECT_TRUE(ToggleTeacherDiscipline(db(), ana, c1, m, false));
    EXPECT_TRUE(ToggleTeacherDiscipline(db(), bia, c1, m, false));
    // Assigning an existing pair again still returns true but adds no row, as the count of 2
    // shows.
    EXPECT_TRUE(ToggleTeacherDiscipline(db(), ana, c1, m, false));  // already there: not twice
    EXPECT_EQ(count("listadisciplina"), 2);

    auto classes = [&](ClassSelection s) {
        QStringList out;
        // The class list is asked for Fundamental and Matutino: 1º MÉDIO and JARDIM, added with
        // other level arguments, and the Vespertino 1º V fall out in every selection.
        for (const db::Row& r :
             db().rows(TeacherClassesSql(s), TeacherClassesParams(ana, 2025, ClassLevel::Fundamental, "Matutino")))
            out << r.value("turma").toString();
        return out;
    };
    EXPECT_EQ(classes(ClassSelection::All), QStringList({"1º A", "2º A"}));
    // TeacherClasses keeps the classes where ana holds an assignment; Available keeps the rest of
    // the same filter.
    EXPECT_EQ(classes(ClassSelection::TeacherClasses), QStringList({"1º A"}));
    EXPECT_EQ(classes(ClassSelection::Available), QStringList({"2º A"}));

    auto flags = [&](int teacher) {
        QStringList out;
        for (const db::Row& r : db().rows(TeacherDisciplinesSql(), TeacherDisciplinesParams(teacher, c1)))
            out << r.value("disciplina").toString() + "=" + r.value("sim").toString();
        return out;
    };
    EXPECT_EQ(flags(ana), QStringList({"MATEMÁTICA=T", "PORTUGUÊS=F"}));
    // sim is T where the given teacher holds the discipline in the class and F otherwise; each
    // teacher's flags come from that teacher's own rows.
    EXPECT_EQ(flags(bia), QStringList({"MATEMÁTICA=T", "PORTUGUÊS=F"}));

    // Taking it away from one teacher leaves the other's row; a discipline removed from the class
    // still shows as assigned.
    EXPECT_FALSE(ToggleTeacherDiscipline(db(), ana, c1, m, true));
    // Passing true removes ana's row only and returns false as her new state.
    EXPECT_EQ(flags(ana), QStringList({"MATEMÁTICA=F", "PORTUGUÊS=F"}));
    EXPECT_EQ(flags(bia), QStringList({"MATEMÁTICA=T", "PORTUGUÊS=F"}));
    RemoveClassDiscipline(db(), c1, m);
    EXPECT_EQ(flags(bia), QStringList({"MATEMÁTICA=T", "PORTUGUÊS=F"}));
    (void)c2;
}

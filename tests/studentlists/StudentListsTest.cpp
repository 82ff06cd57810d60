/*
 * Runs the statement builders from StudentLists directly against the fixture database. Each test
 * seeds classes and enrolments, then compares named columns of the returned rows in order. The
 * tests cover the class roll with its new/returning flag, class box ordering, the mother and
 * parent lists, the guardian prefix search, birthday ranges that cross the year end, and the ID
 * card year and student search.
 */
#include "ListsFixture.h"

#include "students/lists/StudentLists.h"

using namespace tessaly;
using namespace tessaly::students;

namespace tessaly::test {

// The empty subclass gives these tests their own suite name over the shared fixture.
class StudentLists : public ListsFixture {};

TEST_F(StudentLists, ClassListLeavesOutFourStatusesAndFlagsReturningStudents) {
    const int lastYear = addClass("4º ANO A", 2024);
    const int turma = addClass("5º ANO A", 2025);
    const qint64 bia = enrol("BIA", turma, 2025, 2);
    enrol("ANA", turma, 2025, 2);
    enrol("CAIO", turma, 2025, 1, "Aprovado");
    const qint64 davi = enrol("DAVI", turma, 2025, 5, "Desistente");
    // Each of these four statuses is enrolled under its own name with call number 9; none of them
    // reaches the roll.
    for (const char* status : {"Cancelado", "Remanejado", "Trancado", "Transferido"})
        enrol(QString::fromLatin1(status), turma, 2025, 9, QString::fromLatin1(status));
    addEnrolment(bia, lastYear, 2024, "Aprovado");
    // DAVI stays in the roll as Desistente and, like BIA, gets novo 0 because he has any enrolment
    // in 2024.
    addEnrolment(davi, lastYear, 2024, "Cancelado");  // any status of the year before counts

    const auto rows = RowsOf(db(), ClassRollStatement(2025, turma));
    EXPECT_EQ(column(rows, "cliente"), (QStringList{"CAIO", "ANA", "BIA", "DAVI"}));
    EXPECT_EQ(column(rows, "numchamada"), (QStringList{"1", "2", "2", "5"}));
    EXPECT_EQ(column(rows, "novo"), (QStringList{"1", "1", "0", "0"}));

    EXPECT_EQ(column(RowsOf(db(), ClassRollStatement(2025, turma, RollColumn::Name)), "cliente"),
              (QStringList{"ANA", "BIA", "CAIO", "DAVI"}));
    // The descending order reverses the whole list, ties included: DAVI 5, BIA 2, ANA 2, CAIO 1.
    EXPECT_EQ(column(RowsOf(db(), ClassRollStatement(2025, turma, RollColumn::Number, true)), "cliente"),
              (QStringList{"DAVI", "BIA", "ANA", "CAIO"}));
    // "Todos" takes every status.
    const auto all = RowsOf(db(), YearRollStatement(2025));
    // 8 rows are the four kept students plus the four with left-out statuses.
    EXPECT_EQ(all.size(), 8);
}

TEST_F(StudentLists, ClassBoxesOrderByLevelOrNameAndTheParentsFallBackToClassesWithoutYear) {
    addClassAt("9º ANO A", 2025, 1, 9);
    addClassAt("1ª SÉRIE A", 2025, 2, 1);
    addClassAt("5º ANO B", 2025, 1, 5);
    addClassAt("5º ANO A", 2025, 1, 5);
    addClassAt("X", 2025, 0, 0);
    db().exec("insert into cadturmas (turma, grauhistorico, seriehistorico) values ('SEM ANO', 1, 1), ('Z', 1, 1)");

    // The default order sorts by the two numbers given to addClassAt, then by name: X (0, 0) comes
    // first, then (1, 5), (1, 9) and (2, 1).
    EXPECT_EQ(column(ClassRows(db(), 2025), "turma"),
              (QStringList{"X", "5º ANO A", "5º ANO B", "9º ANO A", "1ª SÉRIE A"}));
    EXPECT_EQ(column(ClassRows(db(), 2025, ClassListKind::ByName), "turma"),
              (QStringList{"1ª SÉRIE A", "5º ANO A", "5º ANO B", "9º ANO A", "X"}));
    // Parents leaves out X. For 2030, which has no classes, it falls back to the classes without a
    // year, giving SEM ANO only.
    EXPECT_EQ(column(ClassRows(db(), 2025, ClassListKind::Parents), "turma"),
              (QStringList{"5º ANO A", "5º ANO B", "9º ANO A", "1ª SÉRIE A"}));
    EXPECT_EQ(column(ClassRows(db(), 2030, ClassListKind::Parents), "turma"), (QStringList{"SEM ANO"}));
}

TEST_F(StudentLists, FamilyListsGiveOneLinePerParentWithTheStudentsAddressAsFallback) {
    const int turma = addClass("5º ANO A", 2025);
    const int other = addClass("5º ANO B", 2025);
    db::Row mother{{"mae", "MARIA SOUZA"}, {"endereco", "RUA A"}, {"cidade", "CAMPINAS"},
                   {"bairro", "CENTRO"},   {"tel1", "1111"},      {"tel2", "2222"}};
    enrol("FILHO UM", turma, 2025, 1, "Cursando", mother);
    enrol("FILHO DOIS", other, 2025, 1, "Aprovado", mother);
    enrol("SEM MAE", turma, 2025, 2);
    enrol("OUTRO ANO", turma, 2024, 3, "Cursando", {{"mae", "ZULEICA"}});
    enrol("ENDERECO PROPRIO", turma, 2025, 4, "Cursando",
          {{"mae", "ANA LIMA"},
           {"endereco", "RUA DO ALUNO"},
           {"enderecomae", "RUA DA MAE"},
           {"bairromae", ""},
           {"bairro", "BAIRRO DO ALUNO"}});

    // MARIA SOUZA has children in two classes and two statuses but gets one line. SEM MAE has no
    // mother and ZULEICA appears only in 2024, so neither is listed.
    const auto mothers = RowsOf(db(), MotherStatement(2025));
    EXPECT_EQ(column(mothers, "mae"), (QStringList{"ANA LIMA", "MARIA SOUZA"}));
    // When the mother has her own address, it replaces the student's. MARIA SOUZA has none, so the
    // student's RUA A is used.
    EXPECT_EQ(column(mothers, "endereco"), (QStringList{"RUA DA MAE", "RUA A"}));
    EXPECT_EQ(column(mothers, "bairro"), (QStringList{"", "CENTRO"}));  // empty, not NULL: stays empty
    EXPECT_EQ(mothers.at(1).value("tel").toString(), "1111");
    EXPECT_EQ(mothers.at(1).value("tel2").toString(), "2222");

    const auto parents = RowsOf(db(), ParentStatement(2025, turma));
    // Only the chosen class in 2025 is listed, ordered by student name and including the student
    // without a mother.
    EXPECT_EQ(column(parents, "cliente"), (QStringList{"ENDERECO PROPRIO", "FILHO UM", "SEM MAE"}));
    EXPECT_EQ(column(parents, "turma"), (QStringList{"5º ANO A", "5º ANO A", "5º ANO A"}));
}

TEST_F(StudentLists, GuardiansByNamePrefixAndYear) {
    const int turma = addClass("5º ANO A", 2025);
    const int last = addClass("4º ANO A", 2024);
    const qint64 ana = enrol("ANA", turma, 2025, 1, "Cursando", {{"reponsavel", "JOSÉ SILVA"}, {"resp_fone", "9999"}});
    addEnrolment(ana, last, 2024);
    enrol("BIA", turma, 2025, 2, "Cursando", {{"reponsavel", "JOSÉ SILVA"}});
    enrol("CAIO", turma, 2025, 3, "Remanejado", {{"reponsavel", "MARCOS"}});
    enrol("DUDA", turma, 2025, 4, "Desistente", {{"reponsavel", "JOANA 50%"}});

    // Remanejado drops MARCOS, while Desistente keeps JOANA. JOSÉ SILVA guards two students and
    // appears once.
    EXPECT_EQ(column(RowsOf(db(), GuardianStatement(2025, "")), "reponsavel"),
              (QStringList{"JOANA 50%", "JOSÉ SILVA"}));
    EXPECT_EQ(column(RowsOf(db(), GuardianStatement(2025, "jos")), "reponsavel"), (QStringList{"JOSÉ SILVA"}));
    EXPECT_EQ(column(RowsOf(db(), GuardianStatement(2024, "")), "reponsavel"), (QStringList{"JOSÉ SILVA"}));
    // The percent sign is matched literally: read as a wildcard, "J%S" would match JOSÉ SILVA.
    EXPECT_TRUE(RowsOf(db(), GuardianStatement(2025, "J%S")).isEmpty());
}

TEST_F(StudentLists, BirthdaySearchCoversTheRangeEdgesAndTheYearEnd) {
    const int turma = addClass("5º ANO A", 2025);
    const int other = addClass("5º ANO B", 2025);
    // A codturma of 0 enrols the student in turma.
    auto born = [&](const char* name, const QDate& date, int codturma = 0, const char* status = "Cursando",
                    int year = 2025) {
        const qint64 c = addStudent({{"cliente", QString::fromLatin1(name)}, {"dtnascimento", date}});
        addEnrolment(c, codturma ? codturma : turma, year, QString::fromLatin1(status));
    };
    born("LEAP", QDate(2012, 2, 29));
    born("MARCH FIRST", QDate(2013, 3, 1));
    born("ZE TWIN", QDate(2014, 3, 10));
    born("ANA TWIN", QDate(2015, 3, 10), other);
    born("NEW YEAR", QDate(2014, 1, 1));
    born("LAST DAY", QDate(2013, 12, 31));
    born("CHRISTMAS", QDate(2012, 12, 25));
    // GONE is excluded for being Transferido, and LAST YEAR for being enrolled only in 2024.
    born("GONE", QDate(2014, 3, 10), 0, "Transferido");
    born("LAST YEAR", QDate(2014, 3, 10), 0, "Cursando", 2024);

    const struct {
        const char* name;
        QDate from;
        QDate to;
        int codturma;
        QStringList expected;
    } cases[] = {
        {"29 February inside the range", QDate(2025, 2, 28), QDate(2025, 3, 1), 0, {"LEAP", "MARCH FIRST"}},
        {"a single day, twins by name", QDate(2025, 3, 10), QDate(2025, 3, 10), 0, {"ANA TWIN", "ZE TWIN"}},
        {"the class filter", QDate(2025, 3, 10), QDate(2025, 3, 10), turma, {"ZE TWIN"}},
        {"limits included", QDate(2025, 3, 1), QDate(2025, 3, 10), 0, {"MARCH FIRST", "ANA TWIN", "ZE TWIN"}},
        {"default range on 31 December", QDate(2025, 12, 30), QDate(2026, 1, 1), 0, {"LAST DAY", "NEW YEAR"}},
        {"default range on 1 January", QDate(2024, 12, 31), QDate(2025, 1, 2), 0, {"LAST DAY", "NEW YEAR"}},
        {"over the year end, December first",
         QDate(2025, 12, 20),
         QDate(2026, 3, 1),
         0,
         {"CHRISTMAS", "LAST DAY", "NEW YEAR", "LEAP", "MARCH FIRST"}},
        {"nobody", QDate(2025, 6, 1), QDate(2025, 6, 30), 0, {}},
    };
    // Only day and month are compared. 29 February falls between 28 February and 1 March of 2025,
    // a range crossing the year end wraps and lists from the start date onward, and birthdays on
    // the same day are ordered by name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(column(RowsOf(db(), BirthdayStatement(c.from, c.to, 2025, c.codturma)), "cliente"), c.expected);
    }
}

TEST(IdCardYear, NextYearFromNovember) {
    EXPECT_EQ(IdCardYear(QDate(2025, 1, 1)), 2025);
    EXPECT_EQ(IdCardYear(QDate(2025, 10, 31)), 2025);
    // 31 October still gives the current year; 1 November moves to the next one.
    EXPECT_EQ(IdCardYear(QDate(2025, 11, 1)), 2026);
    EXPECT_EQ(IdCardYear(QDate(2025, 12, 31)), 2026);
}

TEST_F(StudentLists, IdCardStudentsOfTheYearByNameAndClass) {
    const int a = addClass("5º ANO A", 2025, "Matutino");
    const int b = addClass("5º ANO B", 2025, "Vespertino");
    enrol("MARIA", a, 2025, 1, "Cancelado");  // any status
    enrol("MARCOS", b, 2025, 1);
    enrol("MARTA", a, 2024, 1);
    enrol("PAULO", a, 2025, 2);

    // Any status counts, MARTA is dropped for 2024, and the prefix "mar" matches regardless of
    // case; rows come by name with each class's shift.
    const auto mar = RowsOf(db(), IdCardStudentStatement(2025, "mar"));
    EXPECT_EQ(column(mar, "cliente"), (QStringList{"MARCOS", "MARIA"}));
    EXPECT_EQ(column(mar, "turno"), (QStringList{"Vespertino", "Matutino"}));
    EXPECT_EQ(column(RowsOf(db(), IdCardStudentStatement(2025, "", a)), "cliente"), (QStringList{"MARIA", "PAULO"}));
}

}  // namespace tessaly::test

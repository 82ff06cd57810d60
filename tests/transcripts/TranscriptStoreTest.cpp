/*
 * Tests the transcript store functions on a shared database whose transcript tables are emptied
 * before each test. The tests cover seeding and reading each student's twelve slots, seeding from
 * two workstations at once, schema upkeep of repeated slot rows, deleting lines, the report-card
 * class and owed disciplines, and folding and saving the hub's lines. The fixture adds one
 * student, two transcript disciplines and one school. Its helpers insert disciplines and
 * transcript lines for that student.
 */
#include "db/Schema.h"
#include "support/SharedDatabaseTest.h"
#include "support/Workstation.h"
#include "transcripts/TranscriptStore.h"

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::transcripts;

namespace {

class TranscriptStoreTest : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        startWithEmpty({"cadcliente", "cadhistorico", "cadhistoricoaux", "caddisciplinahistorico", "cadcolegio",
                        "caddependencia", "caddisciplina", "cadmatricula"});
        student = db().exec("insert into cadcliente (cliente) values ('ANA')").lastInsertId().toInt();
        // The ordem values put Portuguese before mathematics: LoadSlots lists Portuguese first
        // although its line is inserted after the mathematics one.
        port = discipline("LÍNGUA PORTUGUESA", "Base Nacional Comum", 1);
        mat = discipline("MATEMÁTICA", "Base Nacional Comum", 2);
        school = db().exec("insert into cadcolegio (colegio, cidade, uf) values ('ESCOLA VELHA', 'OLINDA', 'PE')")
                     .lastInsertId()
                     .toInt();
    }
    int discipline(const QString& name, const QString& tipo, int ordem) {
        return db().exec("insert into caddisciplinahistorico (disciplinah, tipo, ordem) values (:n, :t, :o)",
                         {{"n", name}, {"t", tipo}, {"o", ordem}})
            .lastInsertId()
            .toInt();
    }
    // Inserts a transcript line for the fixture student with workload 80. A null result is bound
    // as NULL, and the default codcolegio of 0 leaves the slot with no school present.
    int line(int cod, int serie, int grau, int year, const char* result, int codcolegio = 0) {
        return db().exec("insert into cadhistorico (codcli, coddisciplinah, seriehistorico, grauhistorico, anoletivo, "
                         "resultadofinal, codcolegio, ch) values (:c, :d, :s, :g, :a, :r, :k, 80)",
                         {{"c", student}, {"d", cod}, {"s", serie}, {"g", grau}, {"a", year},
                          {"r", result ? QVariant(result) : QVariant()}, {"k", codcolegio}})
            .lastInsertId()
            .toInt();
    }
    int student = 0, port = 0, mat = 0, school = 0;
};

TEST_F(TranscriptStoreTest, SeedsTwelveSlotsOnceAndReadsThem) {
    // SeedSlots returns how many slot rows it added, so a second call for the same student adds
    // none. The new rows have a NULL status and workload 0.
    EXPECT_EQ(SeedSlots(db(), student), 12);
    EXPECT_EQ(SeedSlots(db(), student), 0);
    EXPECT_EQ(count("cadhistoricoaux", "codcli = :c and status is null and cargahoraria = 0", {{"c", student}}), 12);

    line(mat, 1, 1, 2020, "8.00", school);
    line(port, 1, 1, 2020, "6.47", school);
    line(port, 3, 2, 2023, nullptr);
    line(999, 2, 1, 2021, "5.00");  // no transcript discipline: listed nowhere
    std::array<SlotResult, kSlotCount> results;
    // Slot index 0 holds serie 1 grau 1 and index 11 holds serie 3 grau 2; the results array
    // receives each slot's row key.
    const auto loaded = LoadSlots(db(), student, &results);
    ASSERT_EQ(loaded[0].lines.size(), 2);
    EXPECT_EQ(loaded[0].lines[0].disciplinah, QString::fromUtf8("LÍNGUA PORTUGUESA"));  // by position
    EXPECT_EQ(*loaded[0].lines[0].resultado, Fixed4::parse("6.47"));
    EXPECT_EQ(loaded[0].school.colegio, "ESCOLA VELHA");
    // Index 1 stays empty: the only line outside indexes 0 and 11 points at discipline 999, which
    // has no transcript discipline row.
    EXPECT_TRUE(loaded[1].lines.isEmpty());
    EXPECT_FALSE(loaded[11].lines[0].resultado.has_value());
    EXPECT_FALSE(loaded[11].school.present);
    for (const SlotResult& r : results) EXPECT_NE(r.codhistaux, 0);

    // Status and workload are written separately, and clearing the status with an empty string
    // stores NULL while the workload of 800 stays.
    SetSlotStatus(db(), results[0].codhistaux, "APROVADO");
    SetSlotWorkload(db(), results[0].codhistaux, 800);
    EXPECT_EQ(LoadSlots(db(), student)[0].status, "APROVADO");
    SetSlotStatus(db(), results[0].codhistaux, QString());  // "Nenhum"
    EXPECT_EQ(count("cadhistoricoaux", "codhistaux = :k and status is null and cargahoraria = 800",
                    {{"k", results[0].codhistaux}}),
              1);
}

TEST_F(TranscriptStoreTest, TwoWorkstationsSeedingOneStudentLeaveTwelve) {
    std::atomic<int> added{0};
    // Each workstation runs the lambda on its own connection at the same time, so the counter is
    // atomic. The two additions must sum to 12, with no slot seeded twice.
    auto seed = [&](db::Database& other) { added += SeedSlots(other, student); };
    test::Workstation a("seed_a", shared().name(), seed), b("seed_b", shared().name(), seed);
    a.start();
    b.start();
    ASSERT_TRUE(a.finished(30000));
    ASSERT_TRUE(b.finished(30000));
    EXPECT_TRUE(a.error().isEmpty()) << a.error().toStdString();
    EXPECT_TRUE(b.error().isEmpty()) << b.error().toStdString();
    EXPECT_EQ(added.load(), 12);
    EXPECT_EQ(count("cadhistoricoaux", "codcli = :c", {{"c", student}}), 12);
}

TEST_F(TranscriptStoreTest, UpkeepKeepsTheLowestRowOfRepeatedSlots) {
    // An older database: the slot table without its unique key, two rows for one slot.
    db().exec("alter table cadhistoricoaux drop index ux_cadhistoricoaux_slot");
    // Rows 10, 11 and 12 repeat the serie 1 grau 1 slot and 13 is alone. Upkeep keeps 10 and 13
    // and reports the two removed rows.
    db().exec("insert into cadhistoricoaux (codhistaux, codcli, seriehistorico, grauhistorico, status) values "
              "(10, :c, 1, 1, 'APROVADO'), (11, :c, 1, 1, 'REPROVADO'), (12, :c, 1, 1, null), (13, :c, 2, 1, null)",
              {{"c", student}});
    const db::UpkeepReport report = db::RunSchemaUpkeep(db());
    EXPECT_TRUE(report.notices.join("\n").contains("2 linha(s) repetida(s)")) << report.notices.join("\n").toStdString();
    EXPECT_EQ(db().scalar("select group_concat(codhistaux order by codhistaux) from cadhistoricoaux").toString(),
              "10,13");
    EXPECT_EQ(SeedSlots(db(), student), 10);
    // After upkeep the slot key is enforced again, so a second row for an existing slot fails with
    // DbError; the two slots left let seeding add only ten.
    EXPECT_THROW(db().exec("insert into cadhistoricoaux (codcli, seriehistorico, grauhistorico) values (:c, 1, 1)",
                           {{"c", student}}),
                 db::DbError);
}

TEST_F(TranscriptStoreTest, DeleteLineCardClassAndOwed) {
    const int only = line(port, 4, 1, 2022, "7.00", school);
    EXPECT_TRUE(DeleteLine(db(), only));
    EXPECT_FALSE(DeleteLine(db(), only));
    EXPECT_TRUE(LoadSlots(db(), student)[3].lines.isEmpty());
    // With its only line deleted, the slot's school is no longer present either; a second delete
    // of the same line returns false.
    EXPECT_FALSE(LoadSlots(db(), student)[3].school.present);

    db().exec("insert into cadmatricula (codcli, codturma, periodoletivo, status) values "
              "(:c, 7, '2022', 'Aprovado'), (:c, 8, '2023', 'Cursando')",
              {{"c", student}});
    // The 2022 enrolment is 'Aprovado' and yields no class; the 'Cursando' one of 2023 yields
    // class 8.
    EXPECT_FALSE(CardClass(db(), student, 2022).has_value());
    EXPECT_EQ(CardClass(db(), student, 2023).value_or(0), 8);

    db().exec("insert into caddependencia (codcli, seriehistorico, grauhistorico, coddisciplinah, nota) values "
              "(:c, 2, 2, :d, 6.5)",
              {{"c", student}, {"d", mat}});
    const QList<OwedRow> owed = LoadOwed(db(), student);
    ASSERT_EQ(owed.size(), 1);
    // The dependency for serie 2 grau 2 is reported as slot 11, with its nota kept at 6.5.
    EXPECT_EQ(owed[0].slot, 11);
    EXPECT_EQ(*owed[0].nota, Fixed4::parse("6.5"));
}

TEST_F(TranscriptStoreTest, HubLinesFoldByNameAndSaveGrades) {
    // Only transcript disciplines fed by a class discipline reach the hub, which is why the
    // mathematics line is left out.
    db().exec("insert into caddisciplina (disciplina, coddisciplinah) values ('PORT', :d)", {{"d", port}});
    const int first = line(port, 5, 1, 2025, "6.00", school);
    line(port, 5, 1, 2025, "9.00", 0);  // the same name in another school
    line(mat, 5, 1, 2025, "8.00");      // no class discipline feeds it
    line(port, 4, 1, 2024, "5.00");     // another year
    // The two 2025 lines of the same name fold into one, keyed by the first inserted, whose result
    // 6 is shown; the 2024 line belongs to another year.
    const QList<HubLine> lines = LoadHubLines(db(), student, 2025);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].codhistorico, first);
    EXPECT_EQ(*lines[0].resultado, Fixed4::fromInt(6));

    // Stored as typed: a cleared grade is no grade, nothing capped nor rounded; a box left as shown keeps
    // its stored value.
    const auto g = [](const char* t) { return *TypedHubGrade(QString::fromUtf8(t)); };
    // The four grades are m1 to m4: "7,5" becomes 7.50, "" stores NULL, "11" is kept above 10, and
    // nullopt leaves m4 as stored, here NULL.
    EXPECT_TRUE(SaveHubLine(db(), first, {g("7,5"), g(""), g("11"), std::nullopt}, g("85,25")));
    EXPECT_EQ(db().scalar("select concat_ws('|', m1, ifnull(m2, 'null'), m3, ifnull(m4, 'null'), resultadofinal) "
                          "from cadhistorico where codhistorico = :k",
                          {{"k", first}})
                  .toString(),
              "7.50|null|11.00|null|85.25");
    // An unknown codhistorico saves nothing and returns false.
    EXPECT_FALSE(SaveHubLine(db(), 999999, {}, {}));
}

}  // namespace

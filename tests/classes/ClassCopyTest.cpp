// The copy of a year's classes into another year: a fixed number of statements whatever the number of
// classes, the same stored bytes as an insert and a disciplines' copy per class left, each copy's
// disciplines on its own copy while another workstation makes classes, and all or nothing.
#include "ClassesFixture.h"

#include "students/Classes.h"
#include "students/SchoolYears.h"
#include "support/RoundTrips.h"
#include "support/StoredBytes.h"
#include "support/Workstation.h"

using namespace tessaly;
using namespace tessaly::students;
using test::ClassesFixture;

namespace {

// The copy as it was: for each class of the list, its insert, then its disciplines' copy.
ClassCopyResult CopyOneClassAtATime(db::Database& db, const QString& nameFilter, int listYear, int targetYear,
                                    const ClassAuthor& author) {
    ClassCopyResult result;
    db::Transaction tx(db);
    const QList<db::Row> sources =
        db.rows(QStringLiteral("select codturmas, turno, serie, codconta, peso2, turma, seriehistorico, "
                               "grauhistorico, Colegio, QtNotas from cadturmas "
                               "where turma like concat(:nome, '%') and codperiodoletivo = :ano "
                               "order by grauhistorico, seriehistorico, turma, codturmas"),
                ClassListParams(nameFilter, listYear));
    if (!sources.isEmpty()) EnsureSchoolYear(db, targetYear);
    for (const db::Row& s : sources) {
        QSqlQuery q = db.exec(
            "insert into cadturmas (turno, serie, codconta, codusuario, usuario, peso2, turma, seriehistorico, "
            "grauhistorico, Colegio, codperiodoletivo, QtNotas) values (:turno, :serie, :codconta, :codusuario, "
            ":usuario, :peso2, :turma, :seriehistorico, :grauhistorico, :Colegio, :ano, :QtNotas)",
            {{"turno", s.value("turno")},
             {"serie", s.value("serie")},
             {"codconta", s.value("codconta").isNull() ? 0 : s.value("codconta").toInt()},
             {"codusuario", author.userCode},
             {"usuario", author.login},
             {"peso2", s.value("peso2")},
             {"turma", s.value("turma")},
             {"seriehistorico", s.value("seriehistorico").isNull() ? 0 : s.value("seriehistorico").toInt()},
             {"grauhistorico", s.value("grauhistorico")},
             {"Colegio", s.value("Colegio")},
             {"ano", targetYear},
             {"QtNotas", s.value("QtNotas")}});
        const int code = q.lastInsertId().toInt();
        ++result.classes;
        result.disciplines += db.execAffected(
            "insert into disciplinas (codturma, coddisciplina, turno) "
            "select distinct :nova, coddisciplina, :turno from disciplinas where codturma = :origem",
            {{"nova", code}, {"turno", s.value("turno")}, {"origem", s.value("codturmas")}});
    }
    tx.commit();
    return result;
}

class ClassCopy : public ClassesFixture {
protected:
    // A school's classes, stored afresh with the same keys each time: 2025's classes of every shape the
    // copy meets, and a copy of one of them already in 2026.
    void storeClasses() {
        for (const char* table : {"cadturmas", "disciplinas", "cadperiodoletivo"})
            db().exec(QStringLiteral("truncate table %1").arg(QLatin1String(table)));
        db().exec("insert into caddisciplina (coddisciplina, disciplina) values (1, 'PORTUGUÊS'), (2, 'MATEMÁTICA'), "
                  "(3, 'ARTE') on duplicate key update disciplina = values(disciplina)");
        db().exec("insert into cadturmas (codturmas, turma, turno, serie, codperiodoletivo, codconta, codusuario, "
                  "usuario, peso2, seriehistorico, grauhistorico, QtNotas, Colegio, cargaHoraria, pktemp) values "
                  "(101, '1º A', 'Vespertino', 12, 2025, 7, 1, 'ANA', 'S', 1, 1, 2, 'N', 800, 'velho'),"
                  "(102, '2º A', 'Matutino', 13, 2025, null, 1, 'ANA', 'N', null, 1, 3, 'S', null, null),"
                  "(103, '3º A', 'Noturno', null, 2025, 0, 1, 'ANA', null, 3, 1, null, null, 900, null),"  // no discipline
                  "(104, 'D''ÁVILA 1º', 'Matutino', 14, 2025, 8, 1, 'ANA', 'N', 1, 2, 3, 'S', null, null),"
                  "(105, '1º A', 'Matutino', 12, 2024, 7, 1, 'ANA', 'N', 1, 1, 3, 'S', null, null),"  // another year
                  "(106, '1º A', 'Vespertino', 12, 2026, 7, 2, 'BETO', 'S', 1, 1, 2, 'N', null, null)");  // copied once
        db().exec("insert into disciplinas (codturma, coddisciplina, turno, ItFormativo) values "
                  "(101, 1, 'Vespertino', 'LT'), (101, 2, 'Vespertino', null), (101, 77, 'Matutino', null),"
                  "(102, 2, 'Noturno', null), (104, 3, 'Matutino', 'PV'), (105, 1, 'Matutino', null),"
                  "(106, 1, 'Vespertino', null)");
        db().exec("insert into cadperiodoletivo (codletivo, descricao) values (2025, 'PERIODO LETIVO DE 2025')");
    }

    // `n` classes of 2025 with two disciplines each.
    void storeManyClasses(int n) {
        for (const char* table : {"cadturmas", "disciplinas", "cadperiodoletivo"})
            db().exec(QStringLiteral("truncate table %1").arg(QLatin1String(table)));
        db().exec(QStringLiteral("insert into cadturmas (turma, turno, codperiodoletivo, grauhistorico, seriehistorico) "
                                 "select concat('TURMA ', seq), 'Matutino', 2025, 1, seq mod 9 from seq_1_to_%1")
                      .arg(n));
        db().exec("insert into disciplinas (codturma, coddisciplina, turno) "
                  "select codturmas, d.seq, turno from cadturmas join seq_1_to_2 d");
    }

    QMap<QString, QString> stored() {
        QMap<QString, QString> out;
        for (const char* table : {"cadturmas", "disciplinas", "cadperiodoletivo"}) {
            const QMap<QString, QString> rows = test::RowBytes(db(), QLatin1String(table), "1=1");
            for (auto it = rows.cbegin(); it != rows.cend(); ++it)
                out.insert(QLatin1String(table) + QLatin1Char('.') + it.key(), it.value());
        }
        return out;
    }
};

TEST_F(ClassCopy, LeavesWhatACopyPerClassLeft) {
    struct Case {
        const char* what;
        QString filter;
        int from, to;
    };
    const Case cases[] = {
        {"2025 into 2026, where one class has a copy already", "", 2025, 2026},
        {"the name filter", "1º", 2025, 2026},
        {"a list without classes", "", 2030, 2031},
        {"2026 into 2026 (January to May)", "", 2026, 2026},
        {"a name with a quote", "D'Á", 2025, 2027},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeClasses();
        const ClassCopyResult before = CopyOneClassAtATime(db(), c.filter, c.from, c.to, {9, "JOAO"});
        const QMap<QString, QString> oneAtATime = stored();
        storeClasses();
        const ClassCopyResult now = CopyClassesToYear(db(), c.filter, c.from, c.to, {9, "JOAO"});
        EXPECT_EQ(now.classes, before.classes);
        EXPECT_EQ(now.disciplines, before.disciplines);
        const QMap<QString, QString> after = stored();
        EXPECT_EQ(after, oneAtATime) << test::ChangedBytesText(oneAtATime, after);
    }

    // Pinned: the first case copies four classes in list order (an empty year of study first) with their
    // five disciplines, the class without disciplines too; 2026's "1º A" gets a second copy.
    storeClasses();
    const ClassCopyResult r = CopyClassesToYear(db(), "", 2025, 2026, {9, "JOAO"});
    EXPECT_EQ(r.classes, 4);
    EXPECT_EQ(r.disciplines, 5);
    EXPECT_EQ(db().scalar("select group_concat(concat(codturmas, ' ', turma) order by codturmas separator ', ') "
                          "from cadturmas where codperiodoletivo = 2026").toString(),
              "106 1º A, 107 2º A, 108 1º A, 109 3º A, 110 D'ÁVILA 1º");
    EXPECT_EQ(db().scalar("select group_concat(concat(codturma, ':', coddisciplina, ':', turno, ':', "
                          "coalesce(ItFormativo, '-')) order by codturma, coddisciplina) from disciplinas "
                          "where codturma > 106").toString(),
              "107:2:Matutino:-,108:1:Vespertino:-,108:2:Vespertino:-,108:77:Vespertino:-,110:3:Matutino:-");
    EXPECT_EQ(count("cadturmas", "pktemp is not null"), 1);  // the source's own, untouched
}

// The same statements for 3 classes and for 60.
TEST_F(ClassCopy, SendsAFixedNumberOfStatementsWhateverTheClasses) {
    QList<qint64> trips;
    for (int n : {3, 60}) {
        storeManyClasses(n);
        test::RoundTrips counted(db());
        const ClassCopyResult r = CopyClassesToYear(db(), "", 2025, 2026, {9, "JOAO"});
        trips << counted.sinceLast();
        EXPECT_EQ(r.classes, n);
        EXPECT_EQ(r.disciplines, 2 * n);
        EXPECT_EQ(db().scalar("select count(*) from disciplinas d join cadturmas t on t.codturmas = d.codturma "
                              "where t.codperiodoletivo = 2026").toInt(),
                  2 * n);
    }
    EXPECT_EQ(trips[0], trips[1]);
    EXPECT_LE(trips[1], 10);
}

// Another workstation makes a class of the target year, of the same name and by the same user, while the
// copy runs (and the server shows this session what others commit meanwhile): the disciplines still
// land on the copies, and the other class keeps none.
TEST_F(ClassCopy, AClassAnotherWorkstationMakesMeanwhileGetsNoneOfTheCopiesDisciplines) {
    storeClasses();
    db().exec("set session transaction isolation level read committed");
    int other = 0;
    bool copiesMade = false, made = false;
    // Right after the copies are inserted, before anything reads their keys.
    db().setStatementTrace([&](const QString& sql, const db::Params&, bool) {
        if (!copiesMade) {
            copiesMade = sql.startsWith(QLatin1String("insert into")) && sql.contains(QLatin1String("cadturmas"));
            return;
        }
        if (made) return;
        made = true;
        const QString error = test::AtAnotherWorkstation(shared().name(), [&](db::Database& ws) {
            other = ws.exec("insert into cadturmas (turma, turno, codperiodoletivo, codusuario, usuario) "
                            "values ('1º A', 'Vespertino', 2026, 9, 'JOAO')")
                        .lastInsertId()
                        .toInt();
        });
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    });
    const ClassCopyResult r = CopyClassesToYear(db(), "", 2025, 2026, {9, "JOAO"});
    db().setStatementTrace({});
    db().exec("set session transaction isolation level repeatable read");
    ASSERT_TRUE(made);
    EXPECT_EQ(r.classes, 4);
    EXPECT_EQ(r.disciplines, 5);
    EXPECT_EQ(count("disciplinas", "codturma = :t", {{"t", other}}), 0);
    EXPECT_EQ(db().scalar("select group_concat(concat(turma, ': ', (select count(*) from disciplinas "
                          "where codturma = codturmas)) order by codturmas) from cadturmas "
                          "where codperiodoletivo = 2026 and codturmas > 106 and codturmas <> :o",
                          {{"o", other}})
                  .toString()
                  .toStdString(),
              "2º A: 1,1º A: 3,3º A: 0,D'ÁVILA 1º: 1");
    EXPECT_EQ(count("cadturmas", "codturmas > 106 and pktemp is not null"), 0);
}

// Two workstations copy the same classes at once, and a copy meets a class another workstation holds past the
// lock wait: every copy lands whole, each copy with its own disciplines, and nobody reads a refusal.
TEST_F(ClassCopy, CopiesBesideAnotherWorkstationsLandWhole) {
    storeClasses();
    const auto copy = [&](db::Database& ws) {
        const ClassCopyResult r = CopyClassesToYear(ws, "", 2025, 2026, {9, "JOAO"});
        EXPECT_EQ(r.classes, 4);
        EXPECT_EQ(r.disciplines, 5);
    };
    test::Workstation a(QStringLiteral("copia_a"), shared().name(), copy), b(QStringLiteral("copia_b"), shared().name(), copy);
    a.start();
    b.start();
    ASSERT_TRUE(a.finished(60000));
    ASSERT_TRUE(b.finished(60000));
    EXPECT_EQ(a.error(), "");
    EXPECT_EQ(b.error(), "");
    const auto landed = [&](int copies) {
        EXPECT_EQ(count("cadturmas", "codperiodoletivo = 2026 and codturmas > 106"), 4 * copies);
        EXPECT_EQ(db().scalar("select count(*) from disciplinas d join cadturmas t on t.codturmas = d.codturma "
                              "where t.codturmas > 106")
                      .toInt(),
                  5 * copies);
        EXPECT_EQ(count("cadturmas", "codturmas > 106 and pktemp is not null"), 0);
    };
    landed(2);

    storeClasses();
    const auto other = test::HoldUntilWaitedTwice(shared().name(), "select turma from cadturmas where codturmas = 102 for update",
                                                  {}, db().scalar("select connection_id()").toLongLong(), 30000);
    copy(db());
    ASSERT_TRUE(other->finished(30000));
    landed(1);
}

// A copy the server refuses halfway (a disciplines' row of an older installation already holds a new
// key) leaves nothing: no class, no discipline.
TEST_F(ClassCopy, ARefusedCopyLeavesNothing) {
    storeClasses();
    db().exec("insert into disciplinas (codturma, coddisciplina, turno) values (108, 2, 'Matutino')");
    const QMap<QString, QString> before = stored();
    EXPECT_THROW(CopyClassesToYear(db(), "", 2025, 2026, {9, "JOAO"}), db::DbError);
    const QMap<QString, QString> after = stored();
    EXPECT_EQ(after, before) << test::ChangedBytesText(before, after);
}

}  // namespace

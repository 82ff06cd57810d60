/*
 * Tests that a school's grade rows for a year, read from the local database by CloudGradeSource,
 * reach the cloud's notas table through PushCloudGrades. The push first removes the rows already
 * stored under the school's tax id, reduced to its digits, and leaves other schools' rows alone.
 * The source is built first and takes the tax id and a count of the year's rows. The push then
 * sends the qualifying rows and reports how many went, how many the server refused, and each
 * refused statement with its reasons. GradesPushBytes compares every stored byte, and the window
 * test runs the same push through TfrmAtualizaNotas with scripted dialog answers.
 */
#include "communication/GradesPush.h"
#include "communication/TfrmAtualizaNotas.h"
#include "core/Clock.h"
#include "support/SharedDatabaseTest.h"
#include "ui/ScriptedDialogs.h"

#include <QPlainTextEdit>
#include <QSqlQuery>
#include "CloudFixture.h"

#include <gtest/gtest.h>

using namespace tessaly;
using communication::CloudGradeSource;
using communication::CloudGradeText;
using communication::PushCloudGrades;

namespace {

// Fixture for the push tests: a small local school built in SetUp, and a cloud database in the
// member cloud that each test pushes into and reads back.
class GradesPush : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        // Empties the five tables the push reads so only the rows below count; the school's own
        // rows in cadempresa and cadparametos are updated rather than inserted.
        startWithEmpty({"notas", "cadcliente", "cadmatricula", "caddisciplina", "cadturmas"});
        // The tax id carries punctuation so the tests can check that only its digits become the
        // cloud's cnpj; the accented name checks that accents are dropped on the way.
        db().exec("update cadempresa set cnpj = '12.345.678/0001-90', fantasia = 'Escola São José'");
        // A NULL date here arrives in the cloud as the fixed date the test expects for every empty
        // date column.
        db().exec("update cadparametos set DtDigBimestre1 = '2025-04-30', DtDigBimestre2 = null");
        // 7: only the mother's id counts; 8: an id of 5 characters with blanks around; 9: not studying.
        db().exec("insert into cadcliente (codcli, cliente, IMEIPai, IMEIMae, IMEIResponsavel) values"
                  " (7, 'Ana Conceição', '', '  ABC123 ', null), (8, 'Bruno', '  12345  ', null, null),"
                  " (9, 'Caio', 'XYZ98765', null, null), (10, 'Davi', null, null, 'RESP-000001')");
        // codcli 9's enrolment is cancelled, so its grades stay behind. codcli 10 is enrolled
        // twice, which must still give one cloud row per grade row, not one per enrolment.
        db().exec("insert into cadmatricula (codmatricula, codcli, periodoletivo, status) values"
                  " (1, 7, 2025, 'Cursando'), (2, 8, 2025, 'Cursando'), (3, 9, 2025, 'Cancelado'),"
                  " (4, 10, 2025, 'CURSANDO'), (5, 10, 2025, 'Cursando')");
        db().exec("insert into caddisciplina (coddisciplina, disciplina, ordemboletim) values"
                  " (1, 'Português', 1), (2, 'Matemática', 2)");
        db().exec("insert into cadturmas (codturmas, turma, turno) values (3, '5º Ano A', 'Matutino')");
        // Six grade rows. codcli 7 has two for the year and one for the year before, which the
        // year filter drops. codcli 8 and 9 are left out by device id and by status. So 3 rows go:
        // codcli 7's two and codcli 10's one.
        db().exec("insert into notas (codcli, coddisciplina, codturma, codperiodo, m1, m2, media, situacao) values"
                  " (7, 1, 3, 2025, 7.5, 10, 8.75, 'Aprovação'), (7, 2, 3, 2025, 0, null, 0.25, null),"
                  " (8, 1, 3, 2025, 5, 5, 5, null), (9, 1, 3, 2025, 5, 5, 5, null),"
                  " (10, 1, 3, 2025, 6, 6, 6, null), (7, 1, 3, 2024, 1, 1, 1, null)");
    }
    // Reads back one school's cloud rows; codcli is cast so it sorts by number, since as text '10'
    // would come before '7'.
    QList<db::Row> cloudRows(const QString& cnpj) {
        return cloud.db().rows("select * from notas where cnpj = :c order by cast(codcli as unsigned), ordemboletim", {{"c", cnpj}});
    }
    // The cloud database the push writes into, separate from the local db().
    test::CloudDatabase cloud;
};

TEST_F(GradesPush, ReplacesOnlyThisSchoolsRows) {
    // One stale row under this school's tax id and one under another; the push must remove the
    // first and keep the second.
    cloud.db().exec("insert into notas (cnpj, cliente) values ('12345678000190', 'VELHO'), ('99999999000199', 'OUTRA')");
    CloudGradeSource source(db(), 2025);
    // The source exposes the tax id it will write, already reduced to digits.
    const QString cnpj = source.cnpj();
    EXPECT_EQ(cnpj, "12345678000190");
    // rows counts what reached the cloud: of the 6 grade rows only 3 qualify, as traced in SetUp.
    const auto result = PushCloudGrades(cloud.db(), source);
    EXPECT_EQ(result.rows, 3);
    EXPECT_EQ(result.failed, 0);

    const auto sent = cloudRows(cnpj);
    ASSERT_EQ(sent.size(), 3);  // Ana's two disciplines, Davi once although enrolled twice
    EXPECT_EQ(sent[0].value("codcli").toString(), "7");
    // Texts reach the cloud without accents, as the expected values here and below show.
    EXPECT_EQ(sent[0].value("fantasia").toString(), "Escola Sao Jose");
    EXPECT_EQ(sent[0].value("cliente").toString(), "Ana Conceicao");
    EXPECT_EQ(sent[0].value("disciplina").toString(), "Portugues");
    // The device id is sent as stored, blanks included; the blanks only matter when deciding
    // whether the student qualifies.
    EXPECT_EQ(sent[0].value("imeiMae").toString(), "  ABC123 ");
    EXPECT_EQ(sent[0].value("m1").toString(), "7.5");
    EXPECT_EQ(sent[0].value("m2").toString(), "10");
    // A NULL grade is sent as empty text, while grades with values go as the shortest decimal.
    EXPECT_EQ(sent[0].value("m3").toString(), "");
    EXPECT_EQ(sent[0].value("media").toString(), "8.75");
    EXPECT_EQ(sent[0].value("situacao").toString(), "Aprovacao");
    // The shift is sent in upper case.
    EXPECT_EQ(sent[0].value("turno").toString(), "MATUTINO");
    EXPECT_EQ(sent[0].value("codperiodo").toString(), "2025");
    EXPECT_EQ(sent[0].value("DtDigBimestre1").toDate(), QDate(2025, 4, 30));
    // The NULL date from SetUp comes back as this placeholder date.
    EXPECT_EQ(sent[0].value("DtDigBimestre2").toDate(), QDate(1899, 12, 30));
    // A zero grade is sent as "0", not as empty text, so zero and NULL stay distinct.
    EXPECT_EQ(sent[1].value("m1").toString(), "0");
    EXPECT_EQ(sent[1].value("media").toString(), "0.25");
    EXPECT_EQ(sent[1].value("ordemboletim").toInt(), 2);
    EXPECT_EQ(sent[2].value("codcli").toString(), "10");
    // The other school's row survives, because the delete is restricted to this school's cnpj.
    EXPECT_EQ(cloud.db().scalar("select count(*) from notas where cnpj = '99999999000199'").toInt(), 1);

    // Nobody qualifying any more: the school's rows are still cleared, the other school's kept.
    db().exec("update cadcliente set IMEIPai = null, IMEIMae = null, IMEIResponsavel = null");
    // A fresh source reads the school again; the first one holds the picture taken when it was
    // built.
    CloudGradeSource none(db(), 2025);
    // Having zero rows to send does not skip the delete: the school's earlier rows are still
    // removed.
    EXPECT_EQ(PushCloudGrades(cloud.db(), none).rows, 0);
    EXPECT_TRUE(cloudRows(cnpj).isEmpty());
    // Only the other school's row is left in the whole table.
    EXPECT_EQ(cloud.db().scalar("select count(*) from notas").toInt(), 1);
}

// The school's earlier rows go whatever key the cloud's table has: ranges of a whole-number key, or one
// statement without one; another school's rows stay.
TEST_F(GradesPush, EarlierRowsGoWhateverTheCloudsKey) {
    // The three key shapes the cloud table is given in turn. The alters build on each other, so
    // the third starts from the keyless table the second left.
    const char* const keys[] = {
        "",                                                                    // the id, a whole number
        "alter table notas modify id int null, drop primary key",                                // no key
        "alter table notas modify id int not null auto_increment, add primary key (id, cnpj)",  // two columns
    };
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        // An empty string leaves the table with the key it was created with.
        if (*key) cloud.db().exec(QString::fromLatin1(key));
        cloud.db().exec("delete from notas");
        // 20000 old rows, every third under another school. 20000 / 3 rounded down gives 6666 of
        // those, and the remaining 13334 belong to this school and must all go.
        cloud.db().exec("insert into notas (id, cnpj, cliente) select seq, if(seq mod 3 = 0, '99999999000199',"
                        " '12345678000190'), 'VELHO' from seq_1_to_20000");
        CloudGradeSource source(db(), 2025);
        EXPECT_EQ(PushCloudGrades(cloud.db(), source).rows, 3);
        EXPECT_EQ(cloudRows(source.cnpj()).size(), 3);
        // Under every key shape, only the other school's 6666 stale rows remain.
        EXPECT_EQ(cloud.db().scalar("select count(*) from notas where cliente = 'VELHO'").toInt(), 6666);
    }
}

// The push sends the school as it stood when its count was taken: rows another workstation deletes
// meanwhile go as that picture holds them, and the count comes down to the rows sent; a part of the school
// without rows to send (a student without a device, or not studying) does not end the push before the
// parts after it.
TEST_F(GradesPush, RowsDeletedWhileThePushReadsGoAsThePictureHoldsThem) {
    // Puts every enrolment in class 3, the class the grade rows already name.
    db().exec("update cadmatricula set codturma = 3");  // a part for each student
    CloudGradeSource source(db(), 2025, 1);
    // total counts every one of the year's 5 grade rows, including codcli 8 and 9, so it bounds
    // what can go rather than giving what will go.
    ASSERT_EQ(source.total(), 5);  // the year's grade rows, the most that can go
    // Deleted after the source counted but before the push reads; codcli 7's rows still go as the
    // picture holds them.
    db().exec("delete from notas where codcli = 7");
    const auto result = PushCloudGrades(cloud.db(), source);
    EXPECT_EQ(result.rows, 3);
    // After the push, total is lowered to the 3 rows actually sent.
    EXPECT_EQ(source.total(), 3);
    const auto sent = cloudRows(source.cnpj());
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].value("codcli").toString(), "7");
    EXPECT_EQ(sent[2].value("codcli").toString(), "10");
}

TEST_F(GradesPush, RefusedRowsAloneAreLeftOutAndListed) {
    // A trigger that refuses codcli '10' with SQLSTATE 45000, which the server reports as error
    // 1644.
    cloud.db().exec("create trigger recusa before insert on notas for each row"
                    " begin if new.codcli = '10' then signal sqlstate '45000' set message_text = 'recusada'; end if; end");
    CloudGradeSource source(db(), 2025);
    const QString cnpj = source.cnpj();
    const auto result = PushCloudGrades(cloud.db(), source);
    // Only the refused row is missing: the other two still arrive, so one refusal does not end the
    // push.
    EXPECT_EQ(result.rows, 2);
    EXPECT_EQ(result.failed, 1);
    ASSERT_EQ(result.failedStatements.size(), 1);
    // The refused row's statement, every value as the row had it.
    EXPECT_EQ(result.failedStatements[0].toStdString(),
              "insert into notas \n set fantasia='Escola Sao Jose'\n,  cnpj='12345678000190'\n,  imeiPai=''\n"
              ",  imeiMae=''\n,  imeiResponsavel='RESP-000001'\n,  codcli='10'\n,  cliente='Davi'\n"
              ",  disciplina='Portugues'\n,  m1='6'\n,  m2='6'\n,  m3=''\n,  m4=''\n,  media='6'\n,  premio=''\n"
              ",  recuperacao=''\n,  situacao=''\n,  turma='5  Ano A'\n,  turno='MATUTINO'\n,  codperiodo='2025'\n"
              ",  DtDigBimestre1=20250430\n,  DtDigBimestre2=18991230\n,  DtDigBimestre3=18991230\n"
              ",  DtDigBimestre4=18991230\n,  DtDigResultadoFinal=18991230\n,  DtLimDigPremio=18991230\n"
              ",  ordemboletim=1");
    EXPECT_EQ(cloudRows(cnpj).size(), 2);
    // Why, in Portuguese; the server's own words for support.
    EXPECT_EQ(result.failedReasons, QStringList{"O servidor recusou a linha (erro 1644)."});
    EXPECT_EQ(result.failedWords, QStringList{"Erro 1644: recusada"});
}

// A school read in parts (classes joined into a part, a class read by ranges of its students) goes in
// the order of one sort of the whole school: class name (names the server orders as one kept together),
// student, the discipline's place; of a student's repeated rows of a discipline, the one of lowest code,
// whichever class holds it.
TEST_F(GradesPush, PartsGoInTheOrderOfOneSortOfTheSchool) {
    // Empties the tables but keeps the school's settings, so this test can build a school of its
    // own.
    for (const char* t : {"notas", "cadcliente", "cadmatricula", "caddisciplina", "cadturmas"})
        db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    db().exec("insert into caddisciplina (coddisciplina, disciplina, ordemboletim) values"
              " (1, 'Artes', 3), (2, 'Biologia', 1), (3, 'Quimica', 2)");
    // Classes 'a' and 'A' check that names the server orders as equal stay together in the sort.
    db().exec("insert into cadturmas (codturmas, turma, turno) values"
              " (1, 'B', 'Tarde'), (2, 'a', 'Manha'), (3, 'A', 'Manha'), (4, 'C', 'Noite')");
    // 40 students, each with a mother's device id long enough to qualify.
    db().exec("insert into cadcliente (codcli, cliente, IMEIMae) select seq, concat('Aluno ', seq),"
              " concat('MAE-', 100000 + seq) from seq_1_to_40");
    // Student n goes to class 1 + n mod 4, so student 6 goes to class 3 ('A') and student 5 to
    // class 2 ('a').
    db().exec("insert into cadmatricula (codcli, codturma, periodoletivo, status) select seq, 1 + seq mod 4, 2025,"
              " 'Cursando' from seq_1_to_40");
    // Student 6 (class A) has a row of Biologia in class B of a lower code; student 5 (class a) one of
    // Artes in class C of a higher code.
    db().exec("insert into notas (codcli, coddisciplina, codturma, codperiodo, m1) values (6, 2, 1, 2025, 1)");
    // 40 students times 3 disciplines gives 120 rows, each in the student's class, with m1 equal
    // to the discipline code.
    db().exec("insert into notas (codcli, coddisciplina, codturma, codperiodo, m1)"
              " select c.seq, d.seq, 1 + c.seq mod 4, 2025, d.seq from seq_1_to_40 c, seq_1_to_3 d");
    // Inserted last, so its higher codnota loses to student 5's own Artes row.
    db().exec("insert into notas (codcli, coddisciplina, codturma, codperiodo, m1) values (5, 1, 4, 2025, 9)");
    QStringList expected;
    // Builds the expected order with one query over the whole school. For each student and
    // discipline it keeps the row of lowest codnota, sorts by class name, student and discipline
    // place, and formats m1 as the push does.
    for (const db::Row& r :
         db().rows("select n.codcli, d.disciplina, t.turma, n.m1 from notas n join cadturmas t on t.codturmas = n.codturma"
                   " join caddisciplina d on d.coddisciplina = n.coddisciplina where n.codnota = (select min(o.codnota)"
                   " from notas o where o.codcli = n.codcli and o.coddisciplina = n.coddisciplina)"
                   " order by t.turma, n.codcli, d.ordemboletim"))
        expected << QStringList{r.value("codcli").toString(), r.value("disciplina").toString(),
                                r.value("turma").toString(), CloudGradeText(r.value("m1"))}
                        .join('/');
    // 122 grade rows minus the two duplicates leaves 120.
    ASSERT_EQ(expected.size(), 120);
    // With 7 as the third argument the school is read in parts, which must still come out in the
    // one-sort order.
    CloudGradeSource source(db(), 2025, 7);
    // Before the push, total counts all 122 rows; after it, only the 120 sent.
    EXPECT_EQ(source.total(), 122);
    EXPECT_EQ(PushCloudGrades(cloud.db(), source).rows, 120);
    EXPECT_EQ(source.total(), 120);
    QStringList sent;
    // Cloud ids follow insertion order, so ordering by id gives the order in which rows were sent.
    for (const db::Row& r : cloud.db().rows("select codcli, disciplina, turma, m1 from notas order by id"))
        sent << QStringList{r.value("codcli").toString(), r.value("disciplina").toString(), r.value("turma").toString(),
                            r.value("m1").toString()}
                    .join('/');
    EXPECT_EQ(sent, expected);
}

// An account the server allows one connection: the push reads the school on the program's own
// connection, part by part as the rows are sent.
TEST_F(GradesPush, WithoutASecondConnectionTheSchoolIsReadOnTheProgramsOwn) {
    // Drops a user left over from an earlier run so the create below does not fail.
    db().exec("drop user if exists 'uma_conexao'@'127.0.0.1'");
    // An account limited to one connection at a time, so any second connection the push tried to
    // open with it would be refused.
    db().exec("create user 'uma_conexao'@'127.0.0.1' identified by 'senha-de-teste' with max_user_connections 1");
    // Select on the local database is all the source needs.
    db().exec(QStringLiteral("grant select on %1.* to 'uma_conexao'@'127.0.0.1'").arg(db::Identifier(db().settings().database)));
    db::ConnectionSettings settings = db().settings();
    settings.user = QStringLiteral("uma_conexao");
    settings.password = QStringLiteral("senha-de-teste");
    {
        // The block ends before the user is dropped, so this connection is closed by then.
        db::Database only(QStringLiteral("uma_conexao"));
        ASSERT_TRUE(only.open(settings));
        CloudGradeSource source(only, 2025, 1);
        // The push succeeds with the school read over this single connection.
        EXPECT_EQ(PushCloudGrades(cloud.db(), source).rows, 3);
    }
    db().exec("drop user 'uma_conexao'@'127.0.0.1'");
    EXPECT_EQ(cloudRows("12345678000190").size(), 3);
}

TEST_F(GradesPush, NoTaxIdStopsBeforeTheCloud) {
    // An empty tax id and one made only of punctuation both leave no digits.
    for (const char* cnpj : {"", "  ./-  "}) {
        db().exec("update cadempresa set cnpj = :c", {{"c", QString(cnpj)}});
        // The refusal comes from the source's constructor, before PushCloudGrades is called, so
        // the cloud is never touched.
        EXPECT_THROW(CloudGradeSource(db(), 2025), communication::GradesPushRefused) << cnpj;
    }
}

TEST_F(GradesPush, WindowListsRefusedRowsAndCountsThem) {
    // Fixes the program's clock for this test; Clock::reset at the end undoes it for later tests.
    Clock::setFixed(QDateTime(QDate(2025, 5, 2), QTime(8, 0)));
    cloud.db().exec("create trigger recusa before insert on notas for each row"
                    " begin if new.codcli = '10' then signal sqlstate '45000' set message_text = 'recusada'; end if; end");
    communication::TfrmAtualizaNotas w;
    ui::ScriptedDialogs dialogs;
    // Queues a Yes for the question the window asks before pushing.
    dialogs.answerYes();
    // btnGerarClick returns true once the push has run, even when a row was refused.
    EXPECT_TRUE(w.btnGerarClick());
    // The closing message counts sent and refused rows and points to the list in the memo.
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Processo concluído: 2 nota(s) enviada(s), 1 não enviada(s) (veja a lista)."));
    // Each refused row is listed as its reason, followed by its statement.
    EXPECT_TRUE(w.memo()->toPlainText().startsWith(
        "O servidor recusou a linha (erro 1644).\ninsert into notas \n set fantasia='Escola Sao Jose'"))
        << w.memo()->toPlainText().toStdString();
    // Each entry ends with a separator after the statement.
    EXPECT_TRUE(w.memo()->toPlainText().endsWith("ordemboletim=1\n \n "));

    cloud.db().exec("drop trigger recusa");
    dialogs.answerYes();
    EXPECT_TRUE(w.btnGerarClick());
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Processo concluído com sucesso"));
    // The memo no longer holds the earlier refusal.
    EXPECT_TRUE(w.memo()->toPlainText().isEmpty());
    // The second run replaced the first run's 2 rows with all 3.
    EXPECT_EQ(cloudRows("12345678000190").size(), 3);

    // Without the cloud's settings the window says so and sends nothing.
    Settings::setValue("cloud/host", QVariant());
    dialogs.answerYes();
    EXPECT_FALSE(w.btnGerarClick());
    // The message names the settings section to fill in.
    EXPECT_TRUE(dialogs.last().text.contains("[cloud]")) << dialogs.last().text.toStdString();
    Clock::reset();
}

TEST(CloudGradeText, ShortestDecimalWithAPoint) {
    // Inputs are the decimal text the database returns. The output drops trailing zeros, drops the
    // point when nothing follows it, keeps the sign, and gives empty text for NULL.
    const struct { QVariant in; const char* out; } cases[] = {
        {QVariant("7.50"), "7.5"}, {QVariant("10.00"), "10"}, {QVariant("0.00"), "0"},
        {QVariant("0.25"), "0.25"}, {QVariant(), ""}, {QVariant("-1.50"), "-1.5"}};
    for (const auto& c : cases) EXPECT_EQ(communication::CloudGradeText(c.in), c.out) << c.in.toString().toStdString();
}

}  // namespace

namespace {

// A school whose rows carry what the cloud's texts and numbers must keep: accents and a quote, empty
// dates, NULL grades, grades of four decimals (an older database's columns), a device id only on the
// guardian (with blanks around it), a student with two grade rows of one discipline, and one in two
// classes.
class GradesPushBytes : public test::SharedDatabaseTest {
protected:
    // codcli 22's status is 'cursando' in lower case and it still qualifies.
    void SetUp() override {
        startWithEmpty({"notas", "cadcliente", "cadmatricula", "caddisciplina", "cadturmas"});
        // Widens two grade columns to four decimals; TearDown narrows them again, because other
        // tests share the database.
        db().exec("alter table notas modify m3 decimal(10,4), modify media decimal(10,4)");
        // The doubled quote stores one apostrophe, which the cloud receives as a blank, next to
        // the dropped accent.
        db().exec("update cadempresa set cnpj = '12.345.678/0001-90', fantasia = 'Colégio D''Ávila & Cia'");
        db().exec(
            "update cadparametos set DtDigBimestre1 = '2025-04-30', DtDigBimestre2 = null,"
            " DtDigBimestre3 = '2025-09-30', DtDigBimestre4 = null, DtDigResultadoFinal = '2025-12-15',"
            " DtLimDigPremio = null");
        // codcli 23's only id, 'MAE-7', is too short to qualify, so its grade row stays behind;
        // codcli 24 qualifies through the father's id.
        db().exec(
            "insert into cadcliente (codcli, cliente, IMEIPai, IMEIMae, IMEIResponsavel) values"
            " (21, 'João Conceição', 'PAI-123456', '', null), (22, 'Zoë Müller', null, null, '  RESP-9  '),"
            " (23, 'Ana Sem Aparelho', null, 'MAE-7', null), (24, 'Íris D''Ávila', 'ÉÇÃ-ÄÖÜ', 'x', '')");
        db().exec(
            "insert into cadmatricula (codmatricula, codcli, periodoletivo, status) values"
            " (1, 21, 2025, 'Cursando'), (2, 22, 2025, 'cursando'), (3, 23, 2025, 'Cursando'),"
            " (4, 24, 2025, 'Cursando')");
        db().exec(
            "insert into caddisciplina (coddisciplina, disciplina, ordemboletim) values"
            " (1, 'Português', 1), (2, 'Educação Física', 2), (3, 'Ciências', null)");
        db().exec(
            "insert into cadturmas (codturmas, turma, turno) values (3, '5º Ano A', 'Matutino'),"
            " (4, '6º Ano B', 'vespertino')");
        // codnota 3 repeats codcli 21's Português with a higher code and is dropped. codcli 22 has
        // rows in classes 4 and 3, so its rows fall under two class names in the sort.
        db().exec(
            "insert into notas (codnota, codcli, coddisciplina, codturma, codperiodo, m1, m2, m3, m4, media,"
            " recuperacao, situacao, premio) values"
            " (1, 21, 1, 3, 2025, 7.5, 10, 7.1234, null, 8.5000, null, 'Aprovação', 'PASSOU POR PRÊMIO'),"
            " (2, 21, 2, 3, 2025, null, null, null, null, null, null, null, null),"
            " (3, 21, 1, 3, 2025, 1, 1, 1, 1, 1, 1, 'repetida', null),"
            " (4, 22, 1, 4, 2025, 0, 0.25, 9.9999, 10, 0.0001, 7.25, 'RECUPERAÇÃO', 'NÃO PASSOU POR PRÊMIO'),"
            " (5, 22, 3, 3, 2025, 6, 6, 6.0050, 6, 6.0013, null, '', ''),"
            " (6, 23, 1, 3, 2025, 5, 5, 5, 5, 5, null, null, null),"
            " (7, 24, 2, 4, 2025, -1.5, 3, 0, 0, 0, 0, 'Transferido', null)");
    }
    // Deletes the rows and restores the column widths, so other tests on the shared database find
    // the table as it was.
    void TearDown() override {
        db().exec("delete from notas");
        db().exec("alter table notas modify m3 decimal(6,2), modify media decimal(6,2)");
    }
    // Every cloud row, each column's stored bytes as text ("NULL" for NULL), in the order of their ids.
    QStringList cloudRows() {
        // id first, then the cloud's columns in the order CloudGradeColumns gives.
        QStringList columns{"id"};
        columns << communication::CloudGradeColumns();
        QStringList reads;
        for (const QString& c : columns)
            reads << QStringLiteral("coalesce(concat('%1=', cast(%2 as binary)), '%1=NULL')").arg(c, db::Identifier(c));
        QStringList out;
        // concat_ws joins each row's pieces with ' | ' into one line.
        QSqlQuery q = cloud.db().exec("select concat_ws(' | ', " + reads.join(", ") + ") from notas order by id");
        while (q.next()) out << QString::fromUtf8(q.value(0).toByteArray());
        return out;
    }
    test::CloudDatabase cloud;
};

}  // namespace

// What the push leaves in the cloud, byte for byte, as the push of one statement per batch of rows left
// it (captured from it), beside another school's rows.
TEST_F(GradesPushBytes, CloudRowsAreWhatThePushAlwaysLeft) {
    // This school's stale row holds id 1 and is removed; the other school's row keeps id 2, and
    // new rows start at 3.
    cloud.db().exec(
        "insert into notas (cnpj, cliente) values ('12345678000190', 'VELHO'), ('99999999000199', 'OUTRA')");
    CloudGradeSource source(db(), 2025);
    const auto result = PushCloudGrades(cloud.db(), source);
    EXPECT_EQ(result.failed, 0);
    // NULL grades stay NULL, while NULL premio and situacao arrive empty. NULL device ids stay
    // NULL and empty ones stay empty. Four-decimal values lose only trailing zeros, so 6.0050
    // becomes 6.005. A NULL report-card place becomes 0.
    const QStringList expected = {
        "id=2 | fantasia=NULL | cnpj=99999999000199 | imeiPai=NULL | imeiMae=NULL | "
        "imeiResponsavel=NULL | codcli=NULL | cliente=OUTRA | disciplina=NULL | m1=NULL | m2=NULL | "
        "m3=NULL | m4=NULL | media=NULL | premio=NULL | recuperacao=NULL | situacao=NULL | turma=NULL | "
        "turno=NULL | codperiodo=NULL | DtDigBimestre1=NULL | DtDigBimestre2=NULL | "
        "DtDigBimestre3=NULL | DtDigBimestre4=NULL | DtDigResultadoFinal=NULL | DtLimDigPremio=NULL | "
        "ordemboletim=NULL",
        "id=3 | fantasia=Colegio D Avila & Cia | cnpj=12345678000190 | imeiPai=PAI-123456 | imeiMae= | "
        "imeiResponsavel=NULL | codcli=21 | cliente=Joao Conceicao | disciplina=Portugues | m1=7.5 | "
        "m2=10 | m3=7.1234 | m4=NULL | media=8.5 | premio=PASSOU POR PREMIO | recuperacao=NULL | "
        "situacao=Aprovacao | turma=5  Ano A | turno=MATUTINO | codperiodo=2025 | "
        "DtDigBimestre1=2025-04-30 | DtDigBimestre2=1899-12-30 | DtDigBimestre3=2025-09-30 | "
        "DtDigBimestre4=1899-12-30 | DtDigResultadoFinal=2025-12-15 | DtLimDigPremio=1899-12-30 | "
        "ordemboletim=1",
        "id=4 | fantasia=Colegio D Avila & Cia | cnpj=12345678000190 | imeiPai=PAI-123456 | imeiMae= | "
        "imeiResponsavel=NULL | codcli=21 | cliente=Joao Conceicao | disciplina=Educacao Fisica | "
        "m1=NULL | m2=NULL | m3=NULL | m4=NULL | media=NULL | premio= | recuperacao=NULL | situacao= | "
        "turma=5  Ano A | turno=MATUTINO | codperiodo=2025 | DtDigBimestre1=2025-04-30 | "
        "DtDigBimestre2=1899-12-30 | DtDigBimestre3=2025-09-30 | DtDigBimestre4=1899-12-30 | "
        "DtDigResultadoFinal=2025-12-15 | DtLimDigPremio=1899-12-30 | ordemboletim=2",
        "id=5 | fantasia=Colegio D Avila & Cia | cnpj=12345678000190 | imeiPai=NULL | imeiMae=NULL | "
        "imeiResponsavel=  RESP-9   | codcli=22 | cliente=Zoe Muller | disciplina=Ciencias | m1=6 | "
        "m2=6 | m3=6.005 | m4=6 | media=6.0013 | premio= | recuperacao=NULL | situacao= | "
        "turma=5  Ano A | turno=MATUTINO | codperiodo=2025 | DtDigBimestre1=2025-04-30 | "
        "DtDigBimestre2=1899-12-30 | DtDigBimestre3=2025-09-30 | DtDigBimestre4=1899-12-30 | "
        "DtDigResultadoFinal=2025-12-15 | DtLimDigPremio=1899-12-30 | ordemboletim=0",
        "id=6 | fantasia=Colegio D Avila & Cia | cnpj=12345678000190 | imeiPai=NULL | imeiMae=NULL | "
        "imeiResponsavel=  RESP-9   | codcli=22 | cliente=Zoe Muller | disciplina=Portugues | m1=0 | "
        "m2=0.25 | m3=9.9999 | m4=10 | media=0.0001 | premio=NAO PASSOU POR PREMIO | recuperacao=7.25 | "
        "situacao=RECUPERACAO | turma=6  Ano B | turno=VESPERTINO | codperiodo=2025 | "
        "DtDigBimestre1=2025-04-30 | DtDigBimestre2=1899-12-30 | DtDigBimestre3=2025-09-30 | "
        "DtDigBimestre4=1899-12-30 | DtDigResultadoFinal=2025-12-15 | DtLimDigPremio=1899-12-30 | "
        "ordemboletim=1",
        "id=7 | fantasia=Colegio D Avila & Cia | cnpj=12345678000190 | imeiPai=ÉÇÃ-ÄÖÜ | imeiMae=x | "
        "imeiResponsavel= | codcli=24 | cliente=Iris D Avila | disciplina=Educacao Fisica | m1=-1.5 | "
        "m2=3 | m3=0 | m4=0 | media=0 | premio= | recuperacao=0 | situacao=Transferido | "
        "turma=6  Ano B | turno=VESPERTINO | codperiodo=2025 | DtDigBimestre1=2025-04-30 | "
        "DtDigBimestre2=1899-12-30 | DtDigBimestre3=2025-09-30 | DtDigBimestre4=1899-12-30 | "
        "DtDigResultadoFinal=2025-12-15 | DtLimDigPremio=1899-12-30 | ordemboletim=2"};
    const QStringList rows = cloudRows();
    // On a count mismatch, prints every row for diagnosis.
    ASSERT_EQ(rows.size(), expected.size()) << rows.join('\n').toStdString();
    for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(rows.at(i), expected.at(i));
}

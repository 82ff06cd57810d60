/*
 * Tests SaveEnrolment and SaveEnrolmentStudent against a test database, through helpers from
 * StudentsFixture that add students, classes and enrolments. The request is always dated
 * 2025-03-10, so moving the last enrolment day in cadparametos switches a save between the regular
 * period and a late save. In the regular period the tests expect the whole class to be renumbered
 * by name; after it, they expect the saved student to be appended after the class's highest
 * number. The remaining tests check the fee title, the payer lookup, that a failed save leaves
 * every table unchanged, and saves from several connections at once.
 */
#include "StudentsFixture.h"

#include "students/enrolment/EnrolmentSave.h"
#include "support/TestDatabase.h"

#include <latch>
#include <mutex>
#include <thread>
#include <vector>

using namespace tessaly;
using namespace tessaly::students;
using tessaly::test::StudentsFixture;

namespace {

// Each test starts from the fixture's database with no payers or documents, a regular period
// ending today and 41 as the enrolment account.
class EnrolmentSaveTest : public StudentsFixture {
protected:
    void SetUp() override {
        StudentsFixture::SetUp();
        startWithEmpty({"cadpagador", "documentos"});
        setLastDay(QDate(2025, 3, 10));  // today: the regular period's last day
        // This account reappears as codconta on the fee title that a save writes.
        db().exec("update cadparametos set contamatricula = 41");
    }
    // With the request's today fixed at 2025-03-10, a last day of 2025-03-09 makes a save late,
    // and 2025-03-10 or later keeps it in the regular period.
    void setLastDay(const QDate& d) { db().exec("update cadparametos set dataultmatricula = :d", {{"d", d}}); }

    // An enrolment as Novo leaves it: the row exists, nothing chosen yet.
    int newRow() {
        // The row has no student, class or fee yet; lastInsertId gives the generated codmatricula
        // that the request then fills.
        return db()
            .exec("insert into cadmatricula (dtmatricula, status, carnegerado, contasrecebergerado, Colegio, "
                  "periodoletivo, vlmatricula, numparcelasmensalidade) "
                  "values ('2025-03-10', 'Cursando', 'N', 'N', 'S', 2025, 0, 12)")
            .lastInsertId()
            .toInt();
    }
    // The default fee "0" keeps a save from producing a fee title unless a test passes another
    // amount; Money::parse takes a comma as the decimal mark.
    EnrolmentSaveRequest request(int codmatricula, qint64 codcli, int codturma, const QString& fee = "0") {
        EnrolmentSaveRequest r;
        r.enrolment.codmatricula = codmatricula;
        r.enrolment.codcli = codcli;
        r.enrolment.codturma = codturma;
        r.enrolment.periodoletivo = 2025;
        r.enrolment.turno = "Matutino";
        r.enrolment.dtvencmatricula = QDate(2025, 3, 15);
        r.enrolment.vlmatricula = Money::parse(fee);
        r.enrolment.vlmensalidade = Money::parse("850,00");
        r.userCode = 7;
        r.login = "SECRETARIA";
        r.today = QDate(2025, 3, 10);
        return r;
    }
    int number(int codmatricula) {
        return db().scalar("select numchamada from cadmatricula where codmatricula = :m", {{"m", codmatricula}}).toInt();
    }
    void setNumber(int codmatricula, int n) {
        db().exec("update cadmatricula set numchamada = :n where codmatricula = :m", {{"n", n}, {"m", codmatricula}});
    }
    // A class of `size` students "Cursando" numbered 1..size; returns their enrolments.
    QList<int> classOf(int turma, int size) {
        // Names are padded to two digits, so sorting by name matches the number order: "ALUNO 02"
        // sorts before "ALUNO 10".
        QList<int> rows;
        for (int i = 1; i <= size; ++i) {
            const int m = addEnrolment(addStudent({{"cliente", QString("ALUNO %1").arg(i, 2, 10, QChar('0'))}}), turma, 2025);
            setNumber(m, i);
            rows << m;
        }
        return rows;
    }
};

// One late-save scenario, run against a freshly built class of 30 students numbered 1..30.
struct LateCase {
    const char* name;
    int saved;  // 0: a new student; k: the student numbered k re-saved
    const char* otherStatus;  // the status of the student numbered 30
    // The roll number the save must give and store.
    int expected;
};

TEST_F(EnrolmentSaveTest, LateSaveAppendsAfterTheHighestNumberOfTheClass) {
    const LateCase cases[] = {
        {"new student after 1..30", 0, "Cursando", 31},
        {"the last-numbered keeps his number", 30, "Cursando", 30},
        {"an earlier one moves after all others", 5, "Cursando", 31},
        {"a transferred student's number is not given again", 0, "Transferido", 31},
    };
    for (const LateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rebuilds the class from an empty enrolment table, with the last day set
        // before today so the save is late.
        db().exec("delete from cadmatricula");
        setLastDay(QDate(2025, 3, 9));
        const int turma = addClass("1º ANO A", 2025);
        const QList<int> enrolled = classOf(turma, 30);
        // Only the student numbered 30 takes the case's status; the other 29 stay "Cursando".
        db().exec("update cadmatricula set status = :s where codmatricula = :m", {{"s", c.otherStatus}, {"m", enrolled.last()}});
        // For a re-save, the k-th enrolment is taken: k = 5 is index 4 and holds number 5.
        int m = c.saved ? enrolled.at(c.saved - 1) : newRow();
        const qint64 codcli =
            c.saved ? db().scalar("select codcli from cadmatricula where codmatricula = :m", {{"m", m}}).toLongLong()
                    : addStudent({{"cliente", "ZULEICA"}});
        const EnrolmentSaveResult r = SaveEnrolment(db(), request(m, codcli, turma));
        EXPECT_TRUE(r.late);
        // If student 30 is re-saved, the highest number among the others is 29, so he gets 30
        // again. If student 5 is re-saved, the highest among the others is 30, so he gets 31. A
        // "Transferido" student still holds 30, so the new student gets 31.
        EXPECT_EQ(r.numchamada, c.expected);
        EXPECT_EQ(number(m), c.expected);
        // Classmates keep their numbers: 29 of them stay in 1..30 when one is re-saved, and all 30
        // stay there when a new student is added. A late save renumbers nobody else.
        EXPECT_EQ(count("cadmatricula", "numchamada between 1 and 30 and codmatricula <> :m", {{"m", m}}), 29 + (c.saved ? 0 : 1));
    }
}

TEST_F(EnrolmentSaveTest, RegularSaveRenumbersTheClassByNameWhateverTheStatus) {
    const int turma = addClass("2º ANO", 2025), other = addClass("REFORÇO", 2025);
    const qint64 carla = addStudent({{"cliente", "CARLA"}}), ana = addStudent({{"cliente", "ANA"}});
    // The classmates are neither "Cursando" nor numbered in name order, so the test shows that
    // status is ignored and that old numbers are overwritten.
    const int carlaRow = addEnrolment(carla, turma, 2025, "Transferido");
    const int anaRow = addEnrolment(ana, turma, 2025, "Desistente");
    const int anaOther = addEnrolment(ana, other, 2025);
    // Ana's enrolment in another class holds 9, so the test can check that renumbering stays
    // within the class being saved.
    setNumber(anaOther, 9);
    setNumber(carlaRow, 1);
    const int m = newRow();
    const qint64 bruno = addStudent({{"cliente", "BRUNO"}});
    // Both last days are on or after today, so both saves fall in the regular period; saving the
    // same row twice must give the same numbering.
    for (const QDate& lastDay : {QDate(2025, 3, 10), QDate(2025, 12, 31)}) {
        setLastDay(lastDay);
        const EnrolmentSaveResult r = SaveEnrolment(db(), request(m, bruno, turma));
        EXPECT_FALSE(r.late);
        // By name: ANA (Desistente) gets 1, BRUNO gets 2, CARLA (Transferido) gets 3, replacing
        // the 1 she held.
        EXPECT_EQ(number(anaRow), 1);
        EXPECT_EQ(number(m), 2);
        EXPECT_EQ(number(carlaRow), 3);
        EXPECT_EQ(number(anaOther), 9);
    }
    // The number follows the name being saved with the enrolment, and a namesake by code.
    const int namesake = addEnrolment(addStudent({{"cliente", "DAVI"}}), turma, 2025);
    EnrolmentSaveRequest renamed = request(m, bruno, turma);
    // The new name is written by the same save, so the ordering uses DAVI rather than BRUNO.
    renamed.studentChanges.insert("cliente", "DAVI");
    SaveEnrolment(db(), renamed);
    EXPECT_EQ(number(m), 3);  // the older registration first
    EXPECT_EQ(number(namesake), 4);
    // The order becomes ANA 1, CARLA 2, then the two DAVI students by codcli; Bruno's record is
    // older and has the lower code.
    EXPECT_EQ(number(carlaRow), 2);
    EXPECT_EQ(count("cadpagador"), 0);  // the payer is written by late saves only
}

// The renumbering reads the classmates' names without locking their rows: another workstation holding one
// (that student's own save, the duplicate merge: each holds its student before the class) neither holds
// the save up nor is held up by it.
TEST_F(EnrolmentSaveTest, RegularSaveRenumbersWhileAClassmateIsHeldElsewhere) {
    const int turma = addClass("3º ANO", 2025);
    const qint64 zelia = addStudent({{"cliente", "ZELIA"}});
    const int zeliaRow = addEnrolment(zelia, turma, 2025);
    setNumber(zeliaRow, 1);
    // A second connection stands for another workstation on the same server.
    db::Database other(QStringLiteral("outra estacao"));
    ASSERT_TRUE(other.open(test::TestServer(shared().name())));
    {
        // The transaction lasts until the end of the block, so the row lock taken by "for update"
        // on Zelia's student row stays held during the save.
        db::Transaction held(other);
        other.exec("select codcli from cadcliente where codcli = :c for update", {{"c", zelia}});
        const int m = newRow();
        // A save that locked Zelia's row would have to wait for the other transaction. No
        // exception, and the finished renumbering (ANA 1, ZELIA 2), show that it reads the names
        // without that lock.
        ASSERT_NO_THROW(SaveEnrolment(db(), request(m, addStudent({{"cliente", "ANA"}}), turma)));
        EXPECT_EQ(number(m), 1);
        EXPECT_EQ(number(zeliaRow), 2);
    }
    // The held transaction has already ended with its block when the connection closes.
    other.close();
}

TEST_F(EnrolmentSaveTest, FeeTitleIsWrittenOnceByColumnAndOnlyWhenAnsweredYes) {
    const int turma = addClass("3º ANO", 2025);
    // A null bolsista means the student has no scholarship answer.
    const qint64 aluno = addStudent({{"bolsista", QVariant()}});
    const int m = newRow();
    EnrolmentSaveRequest r = request(m, aluno, turma, "350,00");
    // Colegio "N" is carried onto the title's colegio column.
    r.enrolment.Colegio = "N";

    // FeeTitleDue takes the scholarship value, the enrolment's flag and the fee. With a null
    // scholarship, flag "N" and 350,00, a title is due.
    EXPECT_TRUE(FeeTitleDue(QVariant(), "N", r.enrolment.vlmatricula));
    // generateFee is still unset, so no title is written, but the fee amount itself is saved.
    EXPECT_EQ(SaveEnrolment(db(), r).feeOrder, 0);  // not answered Yes: the rest is saved
    EXPECT_EQ(db().scalar("select contasrecebergerado from cadmatricula where codmatricula = :m", {{"m", m}}).toString(), "N");
    EXPECT_EQ(db().scalar("select vlmatricula from cadmatricula where codmatricula = :m", {{"m", m}}).toString(), "350.00");
    EXPECT_EQ(count("contasreceber"), 0);

    r.generateFee = true;
    // feeOrder is the numped of the order written with the title; zero means no title was written.
    const qint64 numped = SaveEnrolment(db(), r).feeOrder;
    ASSERT_GT(numped, 0);
    const auto order = db().first("select * from pedido where numped = :n", {{"n", numped}});
    ASSERT_TRUE(order);
    EXPECT_EQ(order->value("codcli").toLongLong(), aluno);
    EXPECT_EQ(order->value("vltotal").toString(), "350.00");
    EXPECT_EQ(order->value("vlliquido").toString(), "350.00");
    // Both order dates come from the request's today.
    EXPECT_EQ(order->value("dtpedido").toDate(), QDate(2025, 3, 10));
    EXPECT_EQ(order->value("dtfatura").toDate(), QDate(2025, 3, 10));
    const auto title = db().first("select * from contasreceber where numped = :n", {{"n", numped}});
    ASSERT_TRUE(title);
    EXPECT_EQ(title->value("dtfaturamento").toDate(), QDate(2025, 3, 10));
    // The title's due date comes from dtvencmatricula (15 March), not from today.
    EXPECT_EQ(title->value("dtvencimento").toDate(), QDate(2025, 3, 15));
    EXPECT_EQ(title->value("vltotal").toString(), "350.00");
    EXPECT_EQ(title->value("vlliq").toString(), "350.00");
    EXPECT_EQ(title->value("codcli").toLongLong(), aluno);
    // codusur comes from userCode, nomeusur from login and codconta from contamatricula (41).
    EXPECT_EQ(title->value("codusur").toInt(), 7);
    EXPECT_EQ(title->value("nomeusur").toString(), "SECRETARIA");
    EXPECT_EQ(title->value("codconta").toInt(), 41);
    EXPECT_EQ(title->value("parcela").toString(), "0");
    EXPECT_EQ(title->value("acertado").toString(), "N");
    EXPECT_EQ(title->value("colegio").toString(), "N");
    EXPECT_EQ(title->value("codmatricula").toInt(), m);
    EXPECT_TRUE(title->value("moeda").isNull());
    EXPECT_TRUE(title->value("dtquitacao").isNull());
    // With "S" as the flag, which is what contasrecebergerado holds once a title is written (see
    // the next test), no title is due.
    EXPECT_FALSE(FeeTitleDue(QVariant(), "S", r.enrolment.vlmatricula));

    // The saved flag stops a second save with Yes from writing another order or title.
    EXPECT_EQ(SaveEnrolment(db(), r).feeOrder, 0);  // asked again by mistake: still one title
    EXPECT_EQ(count("contasreceber"), 1);
}

TEST_F(EnrolmentSaveTest, NoTitleForAScholarshipOrAZeroFee) {
    struct Case {
        const char* name;
        QVariant bolsista;
        const char* fee;
        bool due;
    } cases[] = {
        {"scholarship", "S", "350,00", false},
        {"zero fee", "N", "0,00", false},
        {"empty pays", "", "350,00", true},
        {"any other word pays", "X", "350,00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The title count below covers the whole table, so each case clears it first.
        db().exec("delete from contasreceber");
        // Each case gets its own class, named after the case.
        const int turma = addClass(c.name, 2025);
        const int m = newRow();
        EnrolmentSaveRequest r = request(m, addStudent({{"bolsista", c.bolsista}}), turma, c.fee);
        r.generateFee = true;
        // Only "S" counts as a scholarship: an empty value or any other word pays, and a zero fee
        // never produces a title.
        EXPECT_EQ(FeeTitleDue(c.bolsista, "N", r.enrolment.vlmatricula), c.due);
        EXPECT_EQ(SaveEnrolment(db(), r).feeOrder > 0, c.due);
        EXPECT_EQ(count("contasreceber"), c.due ? 1 : 0);
        // The enrolment's flag becomes "S" exactly when a title was written.
        EXPECT_EQ(db().scalar("select contasrecebergerado from cadmatricula where codmatricula = :m", {{"m", m}}).toString(),
                  c.due ? "S" : "N");
    }
}

TEST_F(EnrolmentSaveTest, LatePayerIsFoundByCpfAndOtherFamiliesStayUntouched) {
    setLastDay(QDate(2025, 3, 9));
    const int turma = addClass("4º ANO", 2025);
    // Three payers already exist: one carries the CPF the request sends, and one has an empty CPF.
    db().exec("insert into cadpagador (Pagador, CPF_CNPJ) values ('OUTRA FAMILIA', '999.999.999-99'), "
              "('MARIA ANTIGA', '123.456.789-09'), ('SEM CPF DE OUTRO', '')");
    const qint64 irmao = addStudent(), aluno = addStudent();
    EnrolmentSaveRequest r = request(newRow(), aluno, turma);
    r.payer = {"MARIA JOSÉ", "RUA DA CONCEIÇÃO, 10", "SÃO LUÍS", "MA", "(98)3222-1111", "(98)99999-0000",
               "123.456.789-09", "1234567"};
    const int codpagador = SaveEnrolment(db(), r).codpagador;
    const auto payer = db().first("select * from cadpagador where CodPagador = :p", {{"p", codpagador}});
    ASSERT_TRUE(payer);
    // Accented letters are stored without their accents.
    EXPECT_EQ(payer->value("Pagador").toString(), "MARIA JOSE");
    EXPECT_EQ(payer->value("Endereco").toString(), "RUA DA CONCEICAO, 10");
    EXPECT_EQ(payer->value("Cidade").toString(), "SAO LUIS");
    EXPECT_EQ(payer->value("Tel2").toString(), "(98)99999-0000");
    EXPECT_EQ(payer->value("RG").toString(), "1234567");
    EXPECT_EQ(payer->value("DtCadastro").toDate(), QDate(2025, 3, 10));
    // The count stays at three: the payer matched by CPF is updated in place instead of a new row
    // being inserted.
    EXPECT_EQ(count("cadpagador"), 3);
    // The payers with a different or empty CPF keep their rows and names.
    EXPECT_EQ(count("cadpagador", "Pagador in ('OUTRA FAMILIA', 'SEM CPF DE OUTRO')"), 2);
    // The student's codpagador is pointed at the matched payer.
    EXPECT_EQ(db().scalar("select codpagador from cadcliente where codcli = :c", {{"c", aluno}}).toInt(), codpagador);

    // A guardian without CPF: a new row the first time, the student's own row afterwards.
    EnrolmentSaveRequest noCpf = request(newRow(), irmao, turma);
    noCpf.payer.reponsavel = "JOAO";
    // A mask made only of placeholders counts as no CPF at all.
    noCpf.payer.resp_cpf = "___.___.___-__";
    const int first = SaveEnrolment(db(), noCpf).codpagador;
    // With no CPF to match, the first save inserts a new payer.
    EXPECT_EQ(count("cadpagador"), 4);
    noCpf.payer.reponsavel = "JOAO PEDRO";
    // The second save reuses the payer already linked to this student, even though the guardian's
    // name changed.
    EXPECT_EQ(SaveEnrolment(db(), noCpf).codpagador, first);
    EXPECT_EQ(count("cadpagador"), 4);
    // An empty CPF does not match the other family's payer whose CPF is also empty.
    EXPECT_EQ(count("cadpagador", "Pagador = 'SEM CPF DE OUTRO'"), 1);
}

TEST_F(EnrolmentSaveTest, AFailedSaveWritesNothing) {
    // A late period makes the save write a payer as well, so the rollback must cover that table
    // too.
    setLastDay(QDate(2025, 3, 9));
    const int turma = addClass("5º ANO", 2025);
    const qint64 aluno = addStudent({{"cliente", "ANA"}});
    const int m = newRow();
    // The trigger makes any insert into contasreceber fail, so the save fails at its title.
    db().exec("create trigger contasreceber_falha before insert on contasreceber for each row "
              "signal sqlstate '45000' set message_text = 'falha de teste'");
    EnrolmentSaveRequest r = request(m, aluno, turma, "200,00");
    r.generateFee = true;
    r.studentChanges = {{"cliente", "ANA MARIA"}};
    r.payer.resp_cpf = "123.456.789-09";
    EXPECT_THROW(SaveEnrolment(db(), r), db::DbError);
    // The trigger is dropped before the checks, so the reads below and later tests run without it.
    db().exec("drop trigger contasreceber_falha");
    // The typed name change, the enrolment's student, its flag, the order and the payer are all
    // rolled back with the failed title.
    EXPECT_EQ(db().scalar("select cliente from cadcliente where codcli = :c", {{"c", aluno}}).toString(), "ANA");
    const auto row = db().first("select * from cadmatricula where codmatricula = :m", {{"m", m}});
    EXPECT_TRUE(row->value("codcli").isNull());
    EXPECT_EQ(row->value("contasrecebergerado").toString(), "N");
    EXPECT_EQ(count("pedido") + count("cadpagador"), 0);
}

TEST_F(EnrolmentSaveTest, StudentPanelSaveWritesTheChangesAndThePhotoTogether) {
    const qint64 aluno = addStudent({{"cliente", "ANA"}});
    // A photo that cannot be written keeps the typed changes out too.
    db().exec("create trigger foto_falha before insert on cadfotoarquivo for each row "
              "signal sqlstate '45000' set message_text = 'falha de teste'");
    // The student's changes and the photo are written together, so a failing photo insert throws
    // and undoes the name change.
    EXPECT_THROW(SaveEnrolmentStudent(db(), aluno, {{"cliente", "ANA MARIA"}}, QByteArray("jpeg")), db::DbError);
    db().exec("drop trigger foto_falha");
    EXPECT_EQ(db().scalar("select cliente from cadcliente where codcli = :c", {{"c", aluno}}).toString(), "ANA");

    // It returns true once both the changes and the photo are stored.
    EXPECT_TRUE(SaveEnrolmentStudent(db(), aluno, {{"cliente", "ANA MARIA"}}, QByteArray("jpeg")));
    EXPECT_EQ(db().scalar("select cliente from cadcliente where codcli = :c", {{"c", aluno}}).toString(), "ANA MARIA");
    EXPECT_EQ(count("cadfotoarquivo", "codcli = :c", {{"c", aluno}}), 1);
    // No photo chosen leaves the stored one; a cleared one (empty bytes) empties it.
    EXPECT_TRUE(SaveEnrolmentStudent(db(), aluno, {}, std::nullopt));
    EXPECT_EQ(count("cadfotoarquivo", "codcli = :c and foto = 'jpeg'", {{"c", aluno}}), 1);
    EXPECT_TRUE(SaveEnrolmentStudent(db(), aluno, {}, QByteArray()));
    // Empty bytes leave no photo row with content: either the row is emptied or there is none.
    EXPECT_EQ(count("cadfotoarquivo", "codcli = :c and length(foto) > 0", {{"c", aluno}}), 0);
    // A student deleted meanwhile: refused, and no photo row for the missing student, whatever was chosen.
    const qint64 gone = addStudent({{"cliente", "BIA"}});
    db().exec("delete from cadcliente where codcli = :c", {{"c", gone}});
    for (const std::optional<QByteArray>& photo : {std::optional<QByteArray>(QByteArray("jpeg")),
                                                   std::optional<QByteArray>(QByteArray()),
                                                   std::optional<QByteArray>()}) {
        // Every photo choice (bytes, empty bytes or none) is refused with false and creates no
        // photo row.
        EXPECT_FALSE(SaveEnrolmentStudent(db(), gone, {{"cliente", "BIA ROCHA"}}, photo));
        EXPECT_EQ(count("cadfotoarquivo", "codcli = :c", {{"c", gone}}), 0);
    }
    // The refused save does not recreate the deleted student.
    EXPECT_EQ(count("cadcliente", "codcli = :c", {{"c", gone}}), 0);
}

TEST_F(EnrolmentSaveTest, TwoWorkstationsRacing) {
    // Every race below runs after the regular period, so the saves are late.
    setLastDay(QDate(2025, 3, 9));
    const int turma = addClass("6º ANO", 2025);
    // The class starts with three students numbered 1..3.
    classOf(turma, 3);
    auto race = [&](auto&& save) {
        // The latch releases both threads only when both have connected, so the two saves overlap
        // as much as possible.
        std::latch start(2);
        auto run = [&](int i) {
            // Each thread uses its own named connection; the saves race on the server, not inside
            // one connection.
            db::Database connection(QStringLiteral("matricula%1").arg(i));
            ASSERT_TRUE(connection.open(test::TestServer(shared().name())));
            start.arrive_and_wait();
            save(connection, i);
            connection.close();
        };
        std::thread a(run, 0), b(run, 1);
        a.join();
        b.join();
    };
    {
        SCOPED_TRACE("two late saves into one class, siblings with one CPF");
        const int rows[2] = {newRow(), newRow()};
        const qint64 kids[2] = {addStudent(), addStudent()};
        int numbers[2] = {0, 0};
        race([&](db::Database& c, int i) {
            EnrolmentSaveRequest r = request(rows[i], kids[i], turma);
            // Both siblings send the same guardian CPF, so they must end up sharing one payer row.
            r.payer.resp_cpf = "111.222.333-96";
            numbers[i] = SaveEnrolment(c, r).numchamada;
        });
        // Appended after 3, the two saves get 4 and 5 in either order, never the same number.
        EXPECT_EQ(std::min(numbers[0], numbers[1]), 4);
        EXPECT_EQ(std::max(numbers[0], numbers[1]), 5);
        EXPECT_EQ(count("cadpagador", "CPF_CNPJ = '111.222.333-96'"), 1);
    }
    {
        SCOPED_TRACE("one student into one class on both");
        const int rows[2] = {newRow(), newRow()};
        const qint64 aluno = addStudent();
        bool duplicate[2] = {false, false};
        // The same student is saved into the same class on two different rows at once.
        race([&](db::Database& c, int i) { duplicate[i] = SaveEnrolment(c, request(rows[i], aluno, turma)).duplicate; });
        // Exactly one of the two saves reports the duplicate, and only one enrolment keeps the
        // student.
        EXPECT_NE(duplicate[0], duplicate[1]);
        EXPECT_EQ(count("cadmatricula", "codcli = :c", {{"c", aluno}}), 1);
    }
    {
        SCOPED_TRACE("one enrolment saved twice with Yes");
        const int row = newRow();
        const qint64 aluno = addStudent();
        qint64 orders[2] = {0, 0};
        // Both threads save the same codmatricula with Yes.
        race([&](db::Database& c, int i) {
            EnrolmentSaveRequest r = request(row, aluno, turma, "90,00");
            r.generateFee = true;
            orders[i] = SaveEnrolment(c, r).feeOrder;
        });
        // Exactly one save returns an order; the other sees the title already written.
        EXPECT_TRUE((orders[0] > 0) != (orders[1] > 0));
        EXPECT_EQ(count("contasreceber", "codmatricula = :m", {{"m", row}}), 1);
        EXPECT_EQ(count("pedido", "codcli = :c", {{"c", aluno}}), 1);
    }
}

// A school's first days: two, three and four desks enrol at once, each into a class of its own, while the
// table holds no enrolment yet or a couple of dozen (the server's statistics saying so), in the regular
// period and after it. Each save locks only its own class's rows, whatever the server reads the table by:
// every save lands, and each class ends numbered 1..n, by name in the regular period (each new student's
// name comes first, so every save renumbers the whole class), in the order of the saves after it.
TEST_F(EnrolmentSaveTest, FirstEnrolmentsAtSeveralDesksAllLand) {
    constexpr int kRounds = 20;
    struct Case {
        bool late;
        int desks;
        int rowsBefore;
    };
    QList<Case> cases;
    // This gives twelve cases: each period, with 2, 3 or 4 desks, and with 0 or 20 earlier
    // enrolments.
    for (const bool late : {false, true})
        for (const int desks : {2, 3, 4})
            for (const int rowsBefore : {0, 20}) cases << Case{late, desks, rowsBefore};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 desks, %2 rows before, %3 period")
                         .arg(c.desks)
                         .arg(c.rowsBefore)
                         .arg(c.late ? "after the" : "in the")
                         .toStdString());
        setLastDay(c.late ? QDate(2025, 3, 9) : QDate(2025, 3, 10));
        db().exec("delete from cadmatricula");
        // The earlier enrolments sit in a 2024 class, so they never take part in the 2025
        // numbering.
        const int older = addClass("TURMA ANTERIOR", 2024);
        for (int i = 0; i < c.rowsBefore; ++i) addEnrolment(addStudent(), older, 2024);
        // ANALYZE refreshes the table statistics for the row count, which can change how the
        // server reads cadmatricula during the saves.
        db().exec("analyze table cadmatricula");
        QList<int> classes;
        QList<QList<qint64>> students(c.desks);
        for (int d = 0; d < c.desks; ++d) {
            classes << addClass(QString("TURMA %1").arg(d), 2025);
            for (int r = 0; r < kRounds; ++r)
                students[d] << addStudent(
                    {{"cliente", QString("ALUNO %1 %2").arg(d).arg(kRounds - r, 2, 10, QChar('0'))}});
        }

        // The latch holds every desk until all of them have tried to connect.
        std::latch start(c.desks);
        QStringList refused;
        std::mutex refusedLock;
        // Refusals come from several threads, so the list is appended under the mutex.
        const auto refuse = [&](const QString& what) {
            const std::lock_guard<std::mutex> lock(refusedLock);
            refused << what;
        };
        const auto desk = [&](int d) {
            db::Database connection(QStringLiteral("mesa%1").arg(d));
            const bool open = connection.open(test::TestServer(shared().name()));
            // A desk waits at the latch even if its connection failed, so the other desks are not
            // held back; it reports the failure afterwards.
            start.arrive_and_wait();
            if (!open) return refuse(QString("desk %1 did not connect").arg(d));
            for (int r = 0; r < kRounds; ++r) {
                try {
                    // Novo makes the row, Salvar fills it.
                    const int m = connection
                                      .exec(
                                          "insert into cadmatricula (dtmatricula, status, contasrecebergerado, "
                                          "periodoletivo, numparcelasmensalidade) "
                                          "values ('2025-03-10', 'Cursando', 'N', 2025, 12)")
                                      .lastInsertId()
                                      .toInt();
                    SaveEnrolment(connection, request(m, students.at(d).at(r), classes.at(d)));
                } catch (const db::DbError& e) {
                    refuse(QString("desk %1 round %2: %3").arg(d).arg(r).arg(e.message()));
                }
            }
        };
        std::vector<std::thread> threads;
        for (int d = 0; d < c.desks; ++d) threads.emplace_back(desk, d);
        for (std::thread& t : threads) t.join();

        EXPECT_TRUE(refused.isEmpty()) << refused.join("\n").toStdString();
        QList<int> oneToN;
        for (int n = 1; n <= kRounds; ++n) oneToN << n;
        for (int d = 0; d < c.desks; ++d) {
            QList<int> numbers;
            // Late classes are read in codmatricula order, which follows the order of the saves.
            // Regular classes are read by name. Either way the numbers must read exactly 1..20.
            for (const db::Row& r : db().rows("select x.numchamada from cadmatricula x join cadcliente c on "
                                              "c.codcli = x.codcli where x.codturma = :t order by " +
                                                  QString(c.late ? "x.codmatricula" : "c.cliente"),
                                              {{"t", classes.at(d)}}))
                numbers << r.value("numchamada").toInt();
            EXPECT_EQ(numbers, oneToN) << "class " << d;
        }
    }
}

}  // namespace

/*
 * Tests the entrance check-in of students and the two attendance windows against a test database.
 * Each test starts from emptied attendance and message tables, a clock fixed on Monday 9 June 2025
 * at 07:12, and four students: ANA, BIA and a transferred CAIO in one class, and DAVI in another.
 * CheckIn is called directly, through the check-in window, from two concurrent connections, and
 * while the schema upkeep merges repeated days. The tests then read back the rows in frequencia
 * and cadmensagens. Tests that write the session reset it at their end.
 */
#include "GradesFixture.h"

#include "db/Schema.h"
#include "grades/Attendance.h"
#include "grades/TfrmFrequencia.h"
#include "grades/TfrmManutencaoFrequencia.h"
#include "support/TestDatabase.h"
#include "support/Workstation.h"
#include "ui/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>

#include <gtest/gtest.h>

#include <latch>
#include <mutex>
#include <optional>
#include <thread>

namespace tessaly::test {
namespace {

using grades::CheckIn;
using grades::CheckInResult;
using Outcome = CheckInResult::Outcome;

// Monday 09/06/2025, 07:12.
class Attendance : public GradesFixture {
protected:
    // Both tables are emptied so counts and kinds see only what each test writes; CAIO's
    // "Transferido" enrolment makes him a student of the class who should get no row.
    void SetUp() override {
        GradesFixture::SetUp();
        db().exec("delete from frequencia");
        db().exec("delete from cadmensagens");
        at(QTime(7, 12));
        ana = addStudent("ANA");
        bia = addStudent("BIA");
        caio = addStudent("CAIO");
        davi = addStudent("DAVI");
        enrol(ana, classA);
        enrol(bia, classA);
        enrol(caio, classA, "Transferido");
        enrol(davi, classB);
    }
    // Every time set here falls on the same Monday; a test that moves to another day calls
    // Clock::setFixed itself.
    static void at(const QTime& time) { Clock::setFixed(QDateTime(QDate(2025, 6, 9), time)); }
    // Checks a student in by code as user "7" named "PORTARIA", the values the tests later find in
    // codusuario and usuario.
    CheckInResult in(int codcli) { return CheckIn(db(), QString::number(codcli), "7", "PORTARIA"); }
    // Reads a student's Monday row as kind and time, e.g. "PRESENTE 07:12", or "FALTOU -" when
    // hora is null; with no row the result is an empty string, as the CAIO and DAVI checks expect.
    QString kind(int codcli) {
        return db().scalar("select concat(tipo, ' ', coalesce(time_format(hora, '%H:%i'), '-')) from frequencia "
                           "where codcli = :c and data = '2025-06-09'",
                           {{"c", codcli}})
            .toString();
    }
    // Adds an active message to be shown `repeticao` times, none shown yet, and returns its
    // codmensagem so a test can look up its status later.
    int message(int codcli, const QString& text, int repeticao) {
        return db()
            .exec("insert into cadmensagens (codcli, mensagem, status, repeticao, repeticaoefetuada) "
                  "values (:c, :m, 'A', :r, 0)",
                  {{"c", codcli}, {"m", text}, {"r", repeticao}})
            .lastInsertId()
            .toInt();
    }
    int ana = 0, bia = 0, caio = 0, davi = 0;
};

TEST_F(Attendance, FirstCheckInOfAClassMarksItsStudentsAbsentAndTheArrivalPresent) {
    const CheckInResult r = in(ana);
    EXPECT_EQ(r.outcome, Outcome::Present);
    EXPECT_EQ(r.name, "ANA");
    // ANA gets the clock's time; BIA, of the same class, gets an absence with no time.
    EXPECT_EQ(kind(ana), "PRESENTE 07:12");
    EXPECT_EQ(kind(bia), "FALTOU -");
    EXPECT_EQ(kind(caio), "");  // transferred: no row
    EXPECT_EQ(kind(davi), "");  // another class
    const auto row = db().first("select * from frequencia where codcli = :c", {{"c", bia}});
    ASSERT_TRUE(row);
    // The weekday is stored as Portuguese text taken from the fixed date.
    EXPECT_EQ(row->value("dia").toString(), "segunda-feira");
    EXPECT_EQ(row->value("codusuario").toString(), "7");
    EXPECT_EQ(row->value("usuario").toString(), "PORTARIA");

    // The second arrival finds its row; a late enrolment gets only its own row; a repeated check-in
    // keeps the first time; an excused absence turns present.
    const int eva = addStudent("EVA");
    at(QTime(7, 20));
    EXPECT_EQ(in(bia).outcome, Outcome::Present);
    enrol(eva, classA);
    db().exec("update frequencia set tipo = 'FALTA JUSTIFICADA' where codcli = :c", {{"c", ana}});
    at(QTime(7, 31));
    // EVA, enrolled after the class was filled, gets only her own row, at 07:31.
    EXPECT_EQ(in(eva).outcome, Outcome::Present);
    EXPECT_EQ(in(ana).outcome, Outcome::Present);
    EXPECT_EQ(in(bia).outcome, Outcome::Present);
    // BIA keeps 07:20 from her first check-in, while ANA's excused absence took 07:31; three rows
    // in all, since CAIO and DAVI never get one.
    EXPECT_EQ(kind(bia), "PRESENTE 07:20");
    EXPECT_EQ(kind(eva), "PRESENTE 07:31");
    EXPECT_EQ(kind(ana), "PRESENTE 07:31");
    EXPECT_EQ(count("frequencia"), 3);

    // The next day starts again.
    Clock::setFixed(QDateTime(QDate(2025, 6, 10), QTime(7, 5)));
    // BIA's check-in on Tuesday fills the class again, so ANA, BIA and EVA each get a row dated
    // the 10th.
    in(bia);
    EXPECT_EQ(count("frequencia", "data = '2025-06-10'"), 3);
    EXPECT_EQ(db().scalar("select dia from frequencia where data = '2025-06-10' limit 1").toString(), "terça-feira");
}

TEST_F(Attendance, UpkeepMergesRepeatedDaysOfAnOlderTableBeforeItsKey) {
    // An older table: no key, the check-in of those days wrote a student's day several times.
    db().exec("alter table frequencia drop primary key");
    // Per student and day: ANA on the 2nd has four rows, ANA on the 3rd two, BIA on the 3rd two
    // equal ones, BIA on the 4th one; merging leaves four rows, so 3 + 1 + 1 = 5 are removed, the
    // number in the notice.
    db().exec(
        "insert into frequencia (codcli, data, dia, hora, tipo, usuario) values "
        "(:a, '2025-06-02', 'segunda-feira', null, 'FALTOU', 'A'), "
        "(:a, '2025-06-02', 'segunda-feira', '07:40', 'PRESENTE', 'B'), "
        "(:a, '2025-06-02', 'segunda-feira', '07:05', 'PRESENTE', 'C'), "
        "(:a, '2025-06-02', 'segunda-feira', null, 'FALTA JUSTIFICADA', 'D'), "
        "(:a, '2025-06-03', 'terça-feira', null, 'FALTOU', 'E'), "
        "(:a, '2025-06-03', 'terça-feira', null, 'FALTA JUSTIFICADA', 'F'), "
        "(:b, '2025-06-03', 'terça-feira', null, 'FALTOU', 'G'), "
        "(:b, '2025-06-03', 'terça-feira', null, 'FALTOU', 'G'), "
        "(:b, '2025-06-04', 'quarta-feira', null, 'FALTOU', 'H')",
        {{"a", ana}, {"b", bia}});
    const db::UpkeepReport report = db::RunSchemaUpkeep(db());
    EXPECT_TRUE(report.notices.join("\n").contains("frequencia: 5 linha(s) repetida(s)"))
        << report.notices.join("\n").toStdString();
    // The survivors show the preference: on the 2nd the earlier presence at 07:05 beats 07:40, the
    // absence and the excused absence; on the 3rd the excused absence beats a plain one; of BIA's
    // two equal rows one stays.
    EXPECT_EQ(db().scalar("select group_concat(concat(codcli = :a, ' ', data, ' ', tipo, ' ', "
                          "coalesce(time_format(hora, '%H:%i'), '-'), ' ', usuario) order by codcli, data) "
                          "from frequencia",
                          {{"a", ana}})
                  .toString(),
              "1 2025-06-02 PRESENTE 07:05 C,1 2025-06-03 FALTA JUSTIFICADA - F,"
              "0 2025-06-03 FALTOU - G,0 2025-06-04 FALTOU - H");
    // A second row for BIA on the 4th is refused, so the upkeep added the key after merging.
    EXPECT_THROW(db().exec("insert into frequencia (codcli, data, tipo) values (:b, '2025-06-04', 'FALTOU')",
                           {{"b", bia}}),
                 db::DbError);
    // A second run finds nothing to merge and reports nothing for the table.
    EXPECT_FALSE(db::RunSchemaUpkeep(db()).notices.join("\n").contains("frequencia"));
}

TEST_F(Attendance, UnknownCodesAndStudentsWithoutEnrolmentWriteNothing) {
    // ZECA's only enrolment is for 2024, so in 2025 no enrolment is found for him; his message
    // must stay unshown.
    const int zeca = addStudent("ZECA");
    enrol(zeca, classA, "Cursando", 0, 2024);
    message(zeca, "TRAZER DOCUMENTOS", 1);
    // Empty, zero, unused, non-numeric, SQL-like and overlong codes each give UnknownStudent.
    for (const QString code : {"", "0", "999999", "12A", "1 or 1=1", "99999999999999"})
        EXPECT_EQ(CheckIn(db(), code, "7", "PORTARIA").outcome, Outcome::UnknownStudent) << code.toStdString();
    EXPECT_EQ(in(zeca).outcome, Outcome::NotEnrolled);
    EXPECT_EQ(in(caio).outcome, Outcome::NotEnrolled);  // only a "Cursando" enrolment opens the day
    // No attempt wrote a row, and ZECA's message is still active with no showing counted.
    EXPECT_EQ(count("frequencia"), 0);
    EXPECT_EQ(count("cadmensagens", "repeticaoefetuada = 0 and status = 'A'"), 1);
}

TEST_F(Attendance, MessagesAreShownCountedAndEndedAtTheirLastShowing) {
    // ANA has two active messages, BIA one, and ANA also an ended one ('E') that must never be
    // shown.
    const int once = message(ana, "PROCURAR A SECRETARIA", 1);
    const int thrice = message(ana, "REUNIÃO DE PAIS SEXTA-FEIRA", 3);
    message(bia, "OUTRO ALUNO", 1);
    db().exec("insert into cadmensagens (codcli, mensagem, status, repeticao) values (:c, 'ENCERRADA', 'E', 5)",
              {{"c", ana}});
    // Each check-in numbers what it shows from 1; after the first, the single-showing message is
    // ended, so the three-showing one becomes Nº1.
    EXPECT_EQ(in(ana).messages, (QStringList{"Mensagem Nº1: PROCURAR A SECRETARIA",
                                            "Mensagem Nº2: REUNIÃO DE PAIS SEXTA-FEIRA"}));
    EXPECT_EQ(in(ana).messages, QStringList{"Mensagem Nº1: REUNIÃO DE PAIS SEXTA-FEIRA"});
    EXPECT_EQ(in(ana).messages.size(), 1);
    // By the fourth check-in both of ANA's messages have reached their count and nothing is shown.
    EXPECT_TRUE(in(ana).messages.isEmpty());
    const auto state = [&](int codmensagem) {
        const auto r = db().first("select status, repeticaoefetuada from cadmensagens where codmensagem = :m",
                                  {{"m", codmensagem}});
        return r->value("status").toString() + r->value("repeticaoefetuada").toString();
    };
    // A message ends with status 'E' once its showings reach repeticao: 1 for the first, 3 for the
    // second.
    EXPECT_EQ(state(once), "E1");
    EXPECT_EQ(state(thrice), "E3");
    EXPECT_EQ(count("cadmensagens", "codcli = :c and status = 'A'", {{"c", bia}}), 1);
}

TEST_F(Attendance, TwoEntrancesCheckingInOneClassAtOnceLeaveOneRowPerStudent) {
    // The latch releases both threads together, so the two first check-ins of the same class race.
    std::latch start(2);
    QString errors;
    std::mutex m;
    auto run = [&](const QString& name, int codcli) {
        // Each thread opens its own named connection to the shared test database; errors from
        // either are gathered under the mutex.
        db::Database d(name);
        if (!d.open(test::TestServer(shared().name()))) return;
        start.arrive_and_wait();
        try {
            CheckIn(d, QString::number(codcli), "7", name);
        } catch (const db::DbError& e) {
            std::lock_guard lock(m);
            errors += e.message();
        }
        d.close();
    };
    std::thread a(run, QStringLiteral("entrada_a"), ana);
    std::thread b(run, QStringLiteral("entrada_b"), bia);
    a.join();
    b.join();
    // Neither check-in failed, and the two class fills together left one row each for ANA and BIA,
    // both present at 07:12.
    EXPECT_EQ(errors, "");
    EXPECT_EQ(count("frequencia"), 2);
    EXPECT_EQ(kind(ana), "PRESENTE 07:12");
    EXPECT_EQ(kind(bia), "PRESENTE 07:12");
}

TEST_F(Attendance, TheWindowShowsTheStudentTheMessagesAndTheResult) {
    ui::Session::write().CurrentLogin = "PORTARIA";
    ui::Session::write().CurrentUserCode = "7";
    answerDialogs();
    message(ana, "PROCURAR A SECRETARIA", 1);
    grades::TfrmFrequencia w;
    auto* code = w.findChild<QLineEdit*>("edtCodigo");
    auto* result = w.findChild<QLabel*>("pnlResultado");
    code->setText(QString::number(ana));
    // A found student fills the name and message list, is confirmed in the result panel, and gets
    // no dialog; the code field is cleared for the next student, and usuario comes from the
    // session login.
    w.checkIn();
    EXPECT_EQ(w.findChild<QLabel*>("lblAluno")->text(), "ANA");
    EXPECT_EQ(w.findChild<QListWidget*>("lstMensagens")->count(), 1);
    EXPECT_EQ(result->text(), "Aluno(a): ANA, presença confirmada com sucesso!!!");
    EXPECT_EQ(code->text(), "");
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(db().scalar("select usuario from frequencia where codcli = :c", {{"c", ana}}).toString(), "PORTARIA");

    // An unknown code raises one warning dialog and clears the previous student's messages.
    code->setText("X1");
    w.checkIn();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "Não foi encontrado(a) este(a) aluno(a) nos nossos registros");
    EXPECT_EQ(shown[0].caption, "Atenção");
    EXPECT_EQ(result->text(), "Aluno não encontrado...");
    EXPECT_EQ(w.findChild<QListWidget*>("lstMensagens")->count(), 0);

    // CAIO, whose enrolment is "Transferido", gets the enrolment warning instead of the not-found
    // one.
    code->setText(QString::number(caio));
    w.checkIn();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text,
              "Não foi encontrado esse aluno nas matrículas existentes. Por favor, dirija-se à secretaria.");
    ui::Session::reset();
}

}  // namespace
}  // namespace tessaly::test

namespace tessaly::test {
namespace {

TEST_F(Attendance, MaintenanceListsSearchesAndChangesTheKindOfADay) {
    ui::Session::write().CurrentLogin = "SECRETARIA";
    ui::Session::write().CurrentUserCode = "3";
    // The apostrophe and accent in this name exercise the name search; ANA's 2024 enrolment in
    // class9 must not change the class shown for 2025.
    const int davila = addStudent("D'ÁVILA, ANA");
    enrol(davila, classB);
    enrol(ana, class9, "Cursando", 0, 2024);
    // Monday's check-in fills class A with ANA present; on Tuesday BIA's check-in leaves ANA
    // absent, so ANA has one presence and one absence.
    in(ana);
    Clock::setFixed(QDateTime(QDate(2025, 6, 10), QTime(7, 40)));
    in(bia);
    grades::TfrmManutencaoFrequencia w;
    auto* year = w.findChild<QLineEdit*>("edtAnoLetivo");
    auto* name = w.findChild<QLineEdit*>("edtNome");
    auto* byClass = w.findChild<QCheckBox*>("chkTurma");
    auto* classes = w.findChild<QComboBox*>("cbTurma");
    auto* list = w.findChild<QTableView*>("grdAlunos");
    // Reads column 1, the student's name, of every listed row.
    const auto names = [&] {
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(); ++r) out << list->model()->index(r, 1).data().toString();
        return out;
    };
    EXPECT_EQ(year->text(), "2025");
    // The class combo stays disabled until the class filter is checked.
    EXPECT_EQ(classes->count(), 5);
    EXPECT_FALSE(classes->isEnabled());
    // Every student enrolled in 2025 is listed, CAIO's transferred enrolment included, in name
    // order.
    EXPECT_EQ(names(), (QStringList{"ANA", "BIA", "CAIO", "D'ÁVILA, ANA", "DAVI"}));
    name->setText("D'Á");
    EXPECT_EQ(names(), QStringList{"D'ÁVILA, ANA"});
    name->setText("");
    classes->setCurrentIndex(classes->findText("5º ANO B"));
    byClass->setChecked(true);
    EXPECT_TRUE(classes->isEnabled());
    EXPECT_EQ(names(), (QStringList{"D'ÁVILA, ANA", "DAVI"}));
    byClass->setChecked(false);
    // An unusable year is replaced by the current one when the list reloads.
    year->setText("20");
    w.loadStudents();
    EXPECT_EQ(year->text(), "2025");

    w.openStudent(0);  // ANA: present on the 9th, absent on the 10th
    auto* days = w.findChild<QTableView*>("grdFrequencia");
    ASSERT_EQ(days->model()->rowCount(), 2);
    EXPECT_EQ(days->model()->index(0, 1).data().toString(), "segunda-feira");
    EXPECT_EQ(days->model()->index(0, 2).data().toString(), "07:12");
    // Joins the present, absent and excused counters, so "110" means one presence, one absence and
    // no excused absence.
    const auto counters = [&] {
        return w.findChild<QLabel*>("lblPresencas")->text() + w.findChild<QLabel*>("lblFaltas")->text() +
               w.findChild<QLabel*>("lblFaltasJustificadas")->text();
    };
    EXPECT_EQ(counters(), "110");
    EXPECT_EQ(w.findChild<QLabel*>("lblTurma")->text(), "5º ANO A");
    days->selectRow(1);
    // Turning Tuesday's absence into an excused one moves a count from absent to excused; Monday's
    // presence then becomes an absence.
    w.setKind(grades::kExcused);
    EXPECT_EQ(counters(), "101");
    days->selectRow(0);
    w.setKind(grades::kAbsent);
    EXPECT_EQ(counters(), "011");
    // Changing the kind keeps hora and records the maintenance login as usuario.
    EXPECT_EQ(kind(ana), "FALTOU 07:12");  // the time stays
    EXPECT_EQ(db().scalar("select usuario from frequencia where codcli = :c and data = '2025-06-09'", {{"c", ana}})
                  .toString(),
              "SECRETARIA");
    // Back to present: one presence and one excused absence.
    w.setKind(grades::kPresent);
    EXPECT_EQ(counters(), "101");
    ui::Session::reset();
}

// A start brings an older attendance table up (MyISAM, without its key, a student's day held by two rows)
// while a student of the same class checks in at the entrance: the check-in waits for the merge of the
// repeated days and goes in; the class's fill gives no second row to a classmate who has the day already;
// the key goes in at that start, and nothing is refused.
TEST_F(Attendance, ACheckInDuringTheMergeOfRepeatedDaysLeavesNoRepeatedRow) {
    // Upkeep runs on frequencia's definition alone, so the other tables are left as they are.
    QList<db::TableDef> attendance;
    for (const db::TableDef& d : db::ProgramSchema())
        if (d.name.compare(QLatin1String("frequencia"), Qt::CaseInsensitive) == 0) attendance << d;
    ASSERT_EQ(attendance.size(), 1);
    // On leaving the test, even after a failed assertion, the table is emptied and brought back to
    // its program shape; declared after `attendance`, this object is destroyed first, so its
    // reference stays valid.
    struct ShapeBack {
        db::Database& db;
        const QList<db::TableDef>& schema;
        ~ShapeBack() {
            db.exec("delete from frequencia");
            db::RunSchemaUpkeep(db, schema);
        }
    } shapeBack{db(), attendance};
    // EVA is in ANA's class but has no Monday row, so her check-in must add one while the merge
    // runs.
    const int eva = addStudent("EVA");
    enrol(eva, classA);
    // ANA's two rows must merge into the 07:05 presence, and BIA's two absences into one.
    db().exec("alter table frequencia drop primary key, engine=MyISAM");
    db().exec(
        "insert into frequencia (codcli, data, hora, tipo) values (:a, '2025-06-09', null, 'FALTOU'), "
        "(:a, '2025-06-09', '07:05', 'PRESENTE'), (:b, '2025-06-09', null, 'FALTOU'), "
        "(:b, '2025-06-09', null, 'FALTOU')",
        {{"a", ana}, {"b", bia}});

    std::optional<test::Workstation> entrance;
    db::UpkeepOptions options;
    // Sits between upkeep and server: at the merge's DELETE it starts EVA's check-in on another
    // connection and waits up to 5 s to see its insert running; before the key goes in it waits up
    // to 30 s for that check-in to finish.
    options.runner = [&](db::Database& d, const QString& sql, const db::Params& params) {
        if (sql.startsWith("DELETE a FROM `frequencia`")) {
            entrance.emplace("entrada", shared().name(),
                             [eva](db::Database& w) { CheckIn(w, QString::number(eva), "7", "PORTARIA"); });
            entrance->start();
            EXPECT_TRUE(test::WaitForStatement(d, "insert into frequencia%", 5000)) << "the check-in did not wait";
        }
        if (sql.contains("ADD PRIMARY KEY") && entrance) EXPECT_TRUE(entrance->finished(30000));
        d.exec(sql, params);
    };
    const db::UpkeepReport report = db::RunSchemaUpkeep(db(), attendance, options);
    // The merge's DELETE was reached, so the check-in did run during it.
    ASSERT_TRUE(entrance.has_value());
    EXPECT_TRUE(entrance->error().isEmpty()) << entrance->error().toStdString();
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join('\n').toStdString();
    // Row count minus distinct student-day pairs is zero, so no day is held twice.
    EXPECT_EQ(db().scalar("select count(*) - count(distinct codcli, data) from frequencia").toInt(), 0);
    EXPECT_EQ(kind(ana), "PRESENTE 07:05");
    EXPECT_EQ(kind(bia), "FALTOU -");
    // EVA's row carries the 07:12 fixed in SetUp.
    EXPECT_EQ(kind(eva), "PRESENTE 07:12");
    // A second row for EVA is refused, so the key went in during this same upkeep.
    EXPECT_THROW(
        db().exec("insert into frequencia (codcli, data, tipo) values (:c, '2025-06-09', 'FALTOU')", {{"c", eva}}),
        db::DbError);
}

}  // namespace
}  // namespace tessaly::test

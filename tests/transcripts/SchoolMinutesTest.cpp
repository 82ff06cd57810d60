/*
 * Tests the building of class minutes, a grid of students by transcript discipline with a result
 * code per student, first as pure rules and then against a shared test database. The pure part
 * feeds hand-made grade rows to MinutesResultCode, BuildMinutes and ClearEmptyMinuteColumns and
 * compares each line in the compact form that LineText writes. The database part covers
 * CompleteMissingAverages, which fills missing annual averages before printing and either commits
 * or undoes all of it. It also drives the TfrmAtaEscolar window, the filter to the class's own
 * disciplines, the column limit, and two connections renumbering or building minutes at the same
 * time.
 */
#include "core/Clock.h"
#include "print/PageReport.h"
#include "print/PrintSink.h"
#include "support/ModalKeys.h"
#include "support/SharedDatabaseTest.h"
#include "support/StoredBytes.h"
#include "support/Workstation.h"
#include "transcripts/minutes/MinutesLayout.h"
#include "transcripts/minutes/SchoolMinutes.h"
#include "transcripts/minutes/TfrmAtaEscolar.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QCheckBox>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::transcripts;

namespace {

// Parses Latin-1 text such as "8.25" into a Fixed4 grade.
Fixed4 G(const char* text) { return Fixed4::parse(QString::fromLatin1(text)); }

// A grade row of the pure tests: discipline code doubles as the transcript discipline's code.
MinutesGradeRow MinutesRow(int codnota, int codcli, int disc, const QString& name, const char* media, const char* situacao,
                    const char* recuperacao = "0") {
    // All four bimester averages are copied from the annual average. situacaoNull records a null
    // situation separately from an empty one.
    MinutesGradeRow r;
    r.codnota = codnota;
    r.codcli = codcli;
    r.coddisciplina = disc;
    r.coddisciplinah = disc;
    r.disciplinah = name;
    r.media = G(media);
    r.recuperacao = G(recuperacao);
    r.m = {r.media, r.media, r.media, r.media};
    r.situacaoNull = situacao == nullptr;
    r.situacao = situacao ? QString::fromUtf8(situacao) : QString();
    return r;
}

// Renders a line as "number name [cells] status". Each grade is written with one decimal and a
// dot, and a blank cell as "_", for example "1 ANA D'ÁVILA [_ 8.2 7.5] AP".
QString LineText(const MinutesLine& line) {
    QStringList cells;
    for (const auto& g : line.grades) cells << (g ? g->toSql(1) : QStringLiteral("_"));
    return QStringLiteral("%1 %2 [%3] %4").arg(line.numero).arg(line.cliente, cells.join(' '), line.status);
}

// The first discipline's code is trimmed, and any failed discipline turns AP into RP. Giving up
// outranks a transfer (DE), a transfer alone gives TR, and failures alone give RP. With none of
// these the code stays empty.
TEST(MinutesRules, ResultCode) {
    const struct {
        const char* first;
        int reprovados;
        bool desistente, transferido;
        const char* code;
    } cases[] = {
        {"AP", 0, false, false, "AP"}, {"AP", 1, false, false, "RP"}, {" TR ", 0, false, false, "TR"},
        {"", 0, true, true, "DE"},     {"", 0, false, true, "TR"},    {"", 2, false, false, "RP"},
        // Still in recovery: no code at all (not "transferred").
        {"", 0, false, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MinutesResultCode(c.first, c.reprovados, c.desistente, c.transferido), c.code) << c.first << c.reprovados;
    // MinutesCode trims the situation and ignores case. A recovery maps to no code.
    EXPECT_EQ(MinutesCode(" aprovado"), "AP");
    EXPECT_EQ(MinutesCode(QString::fromUtf8("RECUPERAÇÃO")), "");
    EXPECT_EQ(MinutesCode("Desistente"), "DE");
}

// Columns come from disciplines with an average somewhere and run ARTE, CIÊNCIAS, MATEMÁTICA. Each
// student gets one line in the order given, whether or not they have grades.
TEST(MinutesRules, LinesFollowTheColumnsAndTheRules) {
    const QString art = "ARTE", cie = QString::fromUtf8("CIÊNCIAS"), mat = QString::fromUtf8("MATEMÁTICA");
    QList<MinutesGradeRow> rows{
        // Ana: no ARTE row; her MATEMÁTICA stays under its own column; a recovery replaces the average.
        MinutesRow(1, 1, 30, mat, "6.0", "APROVADO", "7.5"), MinutesRow(2, 1, 20, cie, "8.25", "APROVADO"),
        // Bia: a zero followed by a zero prints blank; the last zero stays (no column after it).
        MinutesRow(3, 2, 10, art, "0", "APROVADO"), MinutesRow(4, 2, 20, cie, "0", "APROVADO"), MinutesRow(5, 2, 30, mat, "0", "APROVADO"),
        // Caio: a REPROVADO discipline makes the line RP.
        MinutesRow(6, 3, 10, art, "8.0", "APROVADO"), MinutesRow(7, 3, 20, cie, "4.0", "REPROVADO"), MinutesRow(8, 3, 30, mat, "7.0", "APROVADO"),
        // Davi: transferred, no grade prints.
        MinutesRow(9, 4, 10, art, "5.0", "TRANSFERIDO"), MinutesRow(10, 4, 30, mat, "5.0", "TRANSFERIDO"),
        // Eva: gave up in one discipline.
        MinutesRow(11, 5, 10, art, "5.0", "APROVADO"), MinutesRow(12, 5, 30, mat, "5.0", "DESISTENTE"),
        // Fabi: first discipline still in recovery, no other code: no result.
        MinutesRow(13, 6, 10, art, "5.0", "RECUPERACAO"), MinutesRow(14, 6, 30, mat, "9.0", "APROVADO"),
        // Gil: two class disciplines feed ARTE: the lowest key counts.
        MinutesRow(16, 7, 10, art, "3.0", "APROVADO"), MinutesRow(15, 7, 10, art, "9.0", "APROVADO"),
        // Transferred but failed elsewhere: grades stay blank, the result rule decides.
        MinutesRow(17, 8, 10, art, "5.0", "TRANSFERIDO"), MinutesRow(18, 8, 30, mat, "3.0", "REPROVADO"),
    };
    // GEOGRAFIA has only a zero average and a null situation, so it creates no column and ANA's
    // line stays three cells wide.
    rows.append(MinutesRow(19, 1, 40, "GEOGRAFIA", "0", nullptr));  // no average anywhere: no column
    // Rows 2 to 4 are BIA's. A bimester of 1 leaves her annual averages at zero, and the zeros are
    // then cleared from the left wherever another zero follows.
    for (int i : {2, 3, 4}) rows[i].m[0] = G("1");           // Bia: bimesters but a zero average
    QList<MinutesStudent> students;
    const char* names[] = {"ANA D'ÁVILA", "BIA", "CAIO", "DAVI", "EVA", "FABI", "GIL", "HUGO", "IVO"};
    // The second field matches the rows' codcli and the last is the roll number. With
    // numberByRoll, CAIO's line shows 20 - 2 = 18.
    for (int i = 0; i < 9; ++i) students.append({100 + i, i + 1, QString::fromUtf8(names[i]), 20 - i});
    MinutesOptions options;
    const Minutes m = BuildMinutes(students, rows, options);
    ASSERT_EQ(m.columns.size(), 3);
    EXPECT_EQ(m.columns[0].disciplinah, art);
    EXPECT_EQ(m.columns[1].disciplinah, cie);
    EXPECT_EQ(m.columns[2].disciplinah, mat);
    // ANA's CIÊNCIAS 8.25 is cut to 8.2, and her MATEMÁTICA recovery 7.5 replaces the 6.0. GIL's
    // two ARTE rows resolve to codnota 15, the 9.0. HUGO was transferred in one discipline but
    // failed another: his cells are blank and the code is RP. IVO has no rows at all.
    const QStringList expected{
        QString::fromUtf8("1 ANA D'ÁVILA [_ 8.2 7.5] AP"),  // cut, not rounded: 8,25 -> 8,2
        "2 BIA [_ _ 0.0] AP",
        "3 CAIO [8.0 4.0 7.0] RP",
        "4 DAVI [_ _ _] TR",
        "5 EVA [_ _ _] DE",
        "6 FABI [5.0 _ 9.0] ",
        "7 GIL [9.0 _ _] AP",
        "8 HUGO [_ _ _] RP",
        "9 IVO [_ _ _] ",
    };
    ASSERT_EQ(m.lines.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(LineText(m.lines[i]), expected[i]);

    options.numberByRoll = true;
    EXPECT_EQ(BuildMinutes(students, rows, options).lines[2].numero, 18);
}

// Scanning left to right, a zero is cleared when the next cell is also zero. {z,z,z} becomes
// {n,n,z}, while a zero followed by a grade or a blank stays. TR and DE lines lose every grade. A
// second run changes nothing.
TEST(MinutesRules, ClearEmptyColumnsRunsLeftToRightAndOnce) {
    const auto line = [](QList<std::optional<Fixed4>> grades, const char* status = "AP") {
        MinutesLine l;
        l.grades = grades;
        l.status = status;
        return l;
    };
    const Fixed4 z, s = G("7");
    const auto n = std::nullopt;
    struct Case {
        MinutesLine in;
        QList<std::optional<Fixed4>> out;
    } cases[] = {
        {line({z, z, s}), {n, z, s}},
        {line({z, z, z}), {n, n, z}},
        {line({z, s, z}), {z, s, z}},
        {line({s, z, n}), {s, z, n}},
        {line({s, s}, "TR"), {n, n}},
        {line({s, z}, "DE"), {n, n}},
    };
    for (const Case& c : cases) {
        QList<MinutesLine> lines{c.in};
        ClearEmptyMinuteColumns(lines);
        EXPECT_EQ(lines[0].grades, c.out);
        const auto once = lines;
        ClearEmptyMinuteColumns(lines);
        EXPECT_EQ(lines[0].grades, once[0].grades);
    }
    // In a 25-cell line the zero in the last cell is cleared, even though no column follows it.
    QList<std::optional<Fixed4>> wide(25, s);
    wide[24] = z;
    QList<MinutesLine> lines{line(wide)};
    ClearEmptyMinuteColumns(lines);
    EXPECT_FALSE(lines[0].grades[24]);
}

// With grouping on, disciplines 10 and 11 merge into a first column named CIÊNCIAS. ANA's value
// averages BIOLOGIA 6.0 with FÍSICA's recovery 8.5: (6.0 + 8.5) / 2 = 7.25, cut to 7.2. BIA has no
// science row, so her cell is blank. With grouping off, each discipline keeps its column even with
// no students.
TEST(MinutesRules, SciencesInOneColumn) {
    const QString bio = "BIOLOGIA", fis = QString::fromUtf8("FÍSICA"), port = QString::fromUtf8("PORTUGUÊS");
    QList<MinutesGradeRow> rows{
        MinutesRow(1, 1, 10, bio, "6.0", "APROVADO"), MinutesRow(2, 1, 11, fis, "5.0", "APROVADO", "8.5"),
        MinutesRow(3, 1, 12, port, "7.0", "APROVADO"), MinutesRow(4, 2, 12, port, "9.0", "APROVADO"),
    };
    MinutesOptions options;
    options.groupSciences = true;
    options.sciencesDisciplines = {10, 11};
    const Minutes m = BuildMinutes({{1, 1, "ANA", 1}, {2, 2, "BIA", 2}}, rows, options);
    ASSERT_EQ(m.columns.size(), 2);
    EXPECT_EQ(m.columns[0], (MinutesColumn{kSciencesColumn, QString::fromUtf8("CIÊNCIAS")}));
    EXPECT_EQ(m.columns[1].disciplinah, port);
    EXPECT_EQ(LineText(m.lines[0]), "1 ANA [7.2 7.0] AP");  // (6,0 + 8,5) / 2 = 7,25, cut to 7,2
    EXPECT_EQ(LineText(m.lines[1]), "2 BIA [_ 9.0] AP");
    options.groupSciences = false;
    EXPECT_EQ(BuildMinutes({}, rows, options).columns.size(), 3);
}

// ---- against the database

class SchoolMinutesDbTest : public test::SharedDatabaseTest {
protected:
    // The failure trigger is dropped here and in TearDown, so a failed test cannot leave it behind
    // for the next one. The parameters give one grade digit, no recovery replacement and no
    // science grouping, and name the secretary printed at the end. Two classes of 2025 are
    // created, one with peso2 'S', plus two classes without a year. A cancelled enrolment for ZECA
    // must never be listed.
    void SetUp() override {
        startWithEmpty({"cadcliente", "cadmatricula", "cadturmas", "cadperiodoletivo", "notas", "caddisciplina",
                        "caddisciplinahistorico", "disciplinas"});
        db().exec("drop trigger if exists minutes_fail");
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        db().exec("update cadparametos set QtDigNotas = 1, RecuperacaoSubstituiMedia = 'N', AgrupaCiencias = 'N', "
                  "secretario = 'MARTA SOUZA'");
        db().exec("update cadempresa set fantasia = 'COLÉGIO DEMO', endereco = 'RUA A', bairro = 'CENTRO', "
                  "cidade = 'OLINDA', uf = 'PE', fantasia2 = 'ESCOLA DEMO'");
        db().exec("insert into cadperiodoletivo (codletivo, descricao) values (2025, 'ANO 2025'), (2026, 'ANO 2026')");
        cls = makeClass("9º ANO A", 2025, "N");
        other = makeClass("9º ANO B", 2025, "S");
        db().exec("insert into cadturmas (turma, codperiodoletivo) values ('SEM ANO', null), ('X', null)");
        port = discipline("PORTUGUÊS");
        mat = discipline("MATEMÁTICA");
        ana = student("ANA D'ÁVILA", 2, cls);
        bia = student("BIA ROCHA", 1, cls);
        caio = student("CAIO LIMA", 3, cls);
        db().exec("insert into cadmatricula (codcli, codturma, periodoletivo, status, numchamada) values "
                  "(:c, :t, 2025, 'CANCELADO', 9)",
                  {{"c", student("ZECA", 0, 0)}, {"t", cls}});
    }
    void TearDown() override {
        db().exec("drop trigger if exists minutes_fail");
        Clock::reset();
    }
    // peso2 'S' doubles the weight of the fourth bimester when an average is completed.
    int makeClass(const QString& name, int year, const QString& peso2) {
        return db().exec("insert into cadturmas (turma, turno, codperiodoletivo, peso2, seriehistorico, grauhistorico) "
                         "values (:n, 'MANHÃ', :y, :p, 9, 1)",
                         {{"n", name}, {"y", year}, {"p", peso2}})
            .lastInsertId()
            .toInt();
    }
    int discipline(const QString& name) {
        // Creates the transcript discipline first and links the class discipline to it. The class
        // discipline's code is returned, since grades refer to it.
        const int h = db().exec("insert into caddisciplinahistorico (disciplinah, tipo) values (:n, 'Base Nacional Comum')",
                                {{"n", name}})
                          .lastInsertId()
                          .toInt();
        return db().exec("insert into caddisciplina (disciplina, coddisciplinah) values (:n, :h)", {{"n", name}, {"h", h}})
            .lastInsertId()
            .toInt();
    }
    // A codturma of 0 creates the student with no enrolment.
    int student(const QString& name, int roll, int codturma) {
        const int c = db().exec("insert into cadcliente (cliente) values (:n)", {{"n", name}}).lastInsertId().toInt();
        if (codturma)
            db().exec("insert into cadmatricula (codcli, codturma, periodoletivo, status, numchamada) values "
                      "(:c, :t, 2025, 'Cursando', :r)",
                      {{"c", c}, {"t", codturma}, {"r", roll}});
        return c;
    }
    int grade(int codcli, int disc, int codturma, const char* m1, const char* m2, const char* m3, const char* m4,
              const char* media, const char* rec, const char* situacao) {
        return db().exec("insert into notas (codcli, coddisciplina, codturma, codperiodo, m1, m2, m3, m4, media, "
                         "recuperacao, situacao) values (:c, :d, :t, 2025, :m1, :m2, :m3, :m4, :media, :rec, :s)",
                         {{"c", codcli}, {"d", disc}, {"t", codturma}, {"m1", v(m1)}, {"m2", v(m2)}, {"m3", v(m3)},
                          {"m4", v(m4)}, {"media", v(media)}, {"rec", v(rec)}, {"s", v(situacao)}})
            .lastInsertId()
            .toInt();
    }
    Fixed4 media(int codnota) {
        return Fixed4::fromVariant(db().scalar("select media from notas where codnota = :k", {{"k", codnota}}));
    }
    // A null pointer becomes an SQL NULL, so tests can leave bimesters, averages or situations
    // empty.
    static QVariant v(const char* text) { return text ? QVariant(QString::fromLatin1(text)) : QVariant(); }
    int cls = 0, other = 0, port = 0, mat = 0, ana = 0, bia = 0, caio = 0;
};

// Only a zero or null average with all four bimesters present is filled; otherwise the row is left
// alone. For the ordinary class the value is (6+7+8+9)/4 = 7.5, and with peso2 it is (6+7+8+18)/5
// = 7.8. With the 1 passed, 28.25/4 = 7.0625 becomes 7.1. When the switch is on, a recovery of
// 6.25 replaces the average, rounded half away to 6.3.
TEST_F(SchoolMinutesDbTest, CompletionWeightsAndRecoverySwitch) {
    const struct {
        int codturma;
        bool replaces;
        const char *m1, *m2, *m3, *m4, *media, *rec, *expected;
    } cases[] = {
        {cls, false, "6", "7", "8", "9", "0", "0", "7.50"},      // (6+7+8+9)/4
        {other, false, "6", "7", "8", "9", "0", "0", "7.80"},    // peso2: (6+7+8+2*9)/5
        {cls, false, "7", "7", "7", "7.25", nullptr, "0", "7.10"},  // an empty average too; 7,0625 -> 7,1
        {cls, true, "4", "4", "4", "4", "0", "6.25", "6.30"},    // the recovery, rounded half away
        {cls, false, "4", "4", "4", "4", "0", "6.25", "4.00"},   // switch off: the average
        {cls, true, "0", "0", "0", "0", "0", "9", "0.00"},       // no bimester: left alone
        {cls, false, "6", "6", "6", "6", "5", "0", "5.00"},      // has an average: left alone
        // A missing bimester average is no average, never 0: the row is left alone, recovery or not.
        {cls, false, "8.6", "7.1", "7.8", nullptr, "0", "0", "0.00"},
        {cls, true, "8.6", "7.1", "7.8", nullptr, nullptr, "9", "0.00"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty grade table so only its own row is completed.
        db().exec("delete from notas");
        const int k = grade(ana, port, c.codturma, c.m1, c.m2, c.m3, c.m4, c.media, c.rec, "APROVADO");
        CompleteMissingAverages(db(), 2025, c.codturma, 1, c.replaces);
        EXPECT_EQ(media(k), G(c.expected)) << c.m4 << " " << c.rec;
    }
}

// Printing the minutes, by keys as a secretary does (the year and the class chosen, F3), writes no grade
// nobody typed: a row whose fourth bimester is still missing keeps every byte; only a row whose four
// averages are all there gets its missing annual average.
TEST_F(SchoolMinutesDbTest, PrintingWritesNoGradeNobodyTyped) {
    const int missing = grade(ana, port, cls, "8.6", "7.1", "7.8", nullptr, nullptr, nullptr, "APROVADO");
    const int complete = grade(bia, port, cls, "6", "7", "8", "9", "0", "0", "APROVADO");
    // A byte snapshot of the incomplete row. Printing must leave every stored byte of it
    // unchanged.
    const auto before = test::RowBytes(db(), "notas", "codnota = :k", {{"k", missing}});
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    TfrmAtaEscolar w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* years = w.findChild<QComboBox*>("dbAno");
    // Tabbing and arrowing are capped so a wrong focus order fails the assert instead of looping.
    for (int i = 0; i < 20 && QApplication::focusWidget() != years; ++i) test::PressKey(&w, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), years);
    for (int i = 0; i < 5 && years->currentData().toInt() != 2025; ++i) test::PressKey(&w, Qt::Key_Down);
    ASSERT_EQ(years->currentData().toInt(), 2025);
    test::PressKey(&w, Qt::Key_Tab);
    auto* classes = w.findChild<QComboBox*>("dbTurma");
    ASSERT_EQ(QApplication::focusWidget(), classes);
    for (int i = 0; i < 5 && classes->currentData().toInt() != cls; ++i) test::PressKey(&w, Qt::Key_Down);
    // Three students: the cancelled enrolment is not counted.
    ASSERT_EQ(w.studentCount(), 3);
    test::PressKey(&w, Qt::Key_F3);
    ASSERT_EQ(capture.count(), 1) << "not printed";
    EXPECT_EQ(test::ChangedBytesText(before, test::RowBytes(db(), "notas", "codnota = :k", {{"k", missing}})), "");
    // The complete row got its average filled: (6+7+8+9)/4 = 7.5.
    EXPECT_EQ(media(complete), G("7.5"));
}

// The trigger makes the update of row b fail. Row a also stays at zero afterwards, so no part of
// the completion remains, and no transaction is left open.
TEST_F(SchoolMinutesDbTest, FailedCompletionLeavesGradesAsTheyWere) {
    const int a = grade(ana, port, cls, "6", "7", "8", "9", "0", "0", "APROVADO");
    const int b = grade(bia, port, cls, "5", "5", "5", "5", "0", "0", "APROVADO");
    db().exec(QStringLiteral("create trigger minutes_fail before update on notas for each row "
                             "begin if new.codnota = %1 then signal sqlstate '45000' set message_text = 'falhou'; "
                             "end if; end")
                  .arg(b));
    EXPECT_THROW(CompleteMissingAverages(db(), 2025, cls, 1, false), db::DbError);
    EXPECT_TRUE(media(a).isZero());
    EXPECT_TRUE(media(b).isZero());
    EXPECT_FALSE(db().inTransaction());
}

// Without a class chosen, printing and renumbering are refused with one message each. 2026 has no
// class of its own and lists only the yearless class whose name is longer than two letters, with a
// default conclusion date in that year. Sorting the name column twice turns the order descending.
// Renumbering asks first and writes roll numbers in the order shown: CAIO 1, BIA 2, ANA 3.
TEST_F(SchoolMinutesDbTest, WindowListsSortsRenumbersAndPrints) {
    grade(ana, port, cls, "6", "7", "8", "9", "0", "0", "APROVADO");
    grade(ana, mat, cls, "8", "8", "8", "8", "8", "0", "APROVADO");
    grade(bia, mat, cls, "3", "3", "3", "3", "3", "0", "REPROVADO");
    grade(caio, port, cls, "5", "5", "5", "5", "5", "0", "TRANSFERIDO");
    ui::ScriptedDialogs dialogs;
    TfrmAtaEscolar w;
    w.show();
    EXPECT_FALSE(w.btnImprimirClick());  // no class yet
    EXPECT_FALSE(w.renumberClick());
    EXPECT_EQ(dialogs.count(), 2);
    w.chooseYear(2026);  // no class of its own: the classes without a year (names above two letters)
    ASSERT_EQ(w.classCount(), 1);
    EXPECT_TRUE(w.findChild<QLineEdit*>("edtConclusao")->text().startsWith("27/11/2026"));
    w.chooseYear(2025);
    ASSERT_EQ(w.classCount(), 2);
    EXPECT_TRUE(w.orderEnabled());
    w.chooseClass(cls);
    ASSERT_EQ(w.studentCount(), 3);  // the cancelled enrolment is not listed
    EXPECT_EQ(w.studentName(0), QString::fromUtf8("ANA D'ÁVILA"));
    w.setOrderByRoll(true);
    EXPECT_EQ(w.studentName(0), "BIA ROCHA");

    w.sortByColumn(1);  // by name, ascending
    EXPECT_EQ(w.studentName(0), QString::fromUtf8("ANA D'ÁVILA"));
    w.sortByColumn(1);  // again: descending
    EXPECT_EQ(w.studentName(0), "CAIO LIMA");
    dialogs.answerNo();
    EXPECT_FALSE(w.renumberClick());
    dialogs.answerYes();
    ASSERT_TRUE(w.renumberClick());
    EXPECT_EQ(dialogs.shown().at(dialogs.count() - 1).text, QString::fromUtf8("Organizar número da chamada?"));
    const auto roll = [&](int codcli) {
        return db().scalar("select numchamada from cadmatricula where codcli = :c and codturma = :t",
                           {{"c", codcli}, {"t", cls}})
            .toInt();
    };
    EXPECT_EQ(roll(caio), 1);
    EXPECT_EQ(roll(bia), 2);
    EXPECT_EQ(roll(ana), 3);
    EXPECT_EQ(w.studentRoll(0), 1);

    // A bad conclusion date: a message and nothing written.
    w.findChild<QLineEdit*>("edtConclusao")->setText("31/02/2025");
    dialogs.clear();
    print::CapturePrintSink capture;
    EXPECT_FALSE(w.btnImprimirClick());
    EXPECT_EQ(capture.count(), 0);
    EXPECT_TRUE(dialogs.last().text.contains(QString::fromUtf8("data de conclusão")));
    EXPECT_EQ(count("notas", "media = 0"), 1);

    w.findChild<QLineEdit*>("edtConclusao")->setText("27/11/2025");
    w.setOrderByRoll(false);
    ASSERT_TRUE(w.btnImprimirClick());
    // A successful print completed that average first.
    EXPECT_EQ(count("notas", "media = 0"), 0);
    const QString dump = capture.lastText();
    for (const char* piece :
         {"COLÉGIO DEMO", "RUA A - CENTRO - OLINDA - PE", "Turma:", "9º ANO A", "Turno:", "MANHÃ", "Aos 27 do mês de novembro de 2025, foi concluído", "A L U N O S",
          "MATEMÁTICA [90°]", "PORTUGUÊS [90°]", "RESULTADO", "01", "ANA D'ÁVILA", "8,0", "7,5", "02", "BIA ROCHA",
          "3,0", "RP", "03", "CAIO LIMA", "TR", "AP - APROVADO", "E, para constar, eu, MARTA SOUZA, secretária,",
          "Carga Horária Ministrada: 1040"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(piece))) << piece << "\n" << dump.toStdString();
    // CAIO's 5,0 must not appear, because a transferred student's cells print blank.
    EXPECT_FALSE(dump.contains("5,0"));  // the transferred student's grade
}

// With the last but one argument true, only the disciplines listed for the class in disciplinas
// become columns. ANA's failed MATEMÁTICA then neither shows nor makes her RP.
TEST_F(SchoolMinutesDbTest, OnlyTheClassDisciplinesKeepColumnsRowsAndCounts) {
    grade(ana, port, cls, "7", "7", "7", "7", "7", "0", "APROVADO");
    grade(ana, mat, cls, "3", "3", "3", "3", "3", "0", "REPROVADO");
    db().exec("insert into disciplinas (codturma, coddisciplina) values (:t, :d)", {{"t", cls}, {"d", port}});
    const auto students = LoadMinutesStudents(db(), 2025, cls, false);
    const Minutes all = MakeClassMinutes(db(), 2025, cls, students, false, false);
    const Minutes own = MakeClassMinutes(db(), 2025, cls, students, true, false);
    EXPECT_EQ(all.columns.size(), 2);
    EXPECT_EQ(all.lines[0].status, "RP");
    ASSERT_EQ(own.columns.size(), 1);
    EXPECT_EQ(own.columns[0].disciplinah, QString::fromUtf8("PORTUGUÊS"));
    EXPECT_EQ(LineText(own.lines[0]), QString::fromUtf8("1 ANA D'ÁVILA [7.0] AP"));
}

// Nineteen disciplines are more than the columns allow. The window asks first and names the first
// one left out, D18. No prints nothing; Yes prints through D17 and drops D18.
TEST_F(SchoolMinutesDbTest, MoreDisciplinesThanColumnsAsksFirst) {
    QList<int> many;
    for (int i = 0; i < 19; ++i) many << discipline(QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0')));
    for (int d : many) grade(ana, d, cls, "7", "7", "7", "7", "7", "0", "APROVADO");
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    TfrmAtaEscolar w;
    w.chooseYear(2025);
    w.chooseClass(cls);
    dialogs.answerNo();
    EXPECT_FALSE(w.btnImprimirClick());
    EXPECT_TRUE(dialogs.last().text.contains("D18")) << dialogs.last().text.toStdString();
    EXPECT_EQ(capture.count(), 0);
    dialogs.answerYes();
    ASSERT_TRUE(w.btnImprimirClick());
    EXPECT_TRUE(capture.lastText().contains("D17 [90°]"));
    EXPECT_FALSE(capture.lastText().contains("D18"));
}

// Each Workstation runs its callback on its own connection, and start lets both run at once.
// Renumbering the same enrolments in opposite orders must still end with roll numbers 1 to 3 and
// no error.
TEST_F(SchoolMinutesDbTest, TwoWorkstationsAtOnce) {
    // Renumbering one class from two workstations in opposite orders: 1..n either way.
    const QList<int> enrolments = [&] {
        QList<int> out;
        for (const db::Row& r : db().rows("select codmatricula from cadmatricula where codturma = :t and status = "
                                          "'Cursando' order by codmatricula",
                                          {{"t", cls}}))
            out << r.value("codmatricula").toInt();
        return out;
    }();
    QList<int> reversed(enrolments.rbegin(), enrolments.rend());
    test::Workstation a("minutes_a", shared().name(), [&](db::Database& d) { RenumberMinutesRoll(d, 2025, cls, enrolments); });
    test::Workstation b("minutes_b", shared().name(), [&](db::Database& d) { RenumberMinutesRoll(d, 2025, cls, reversed); });
    a.start();
    b.start();
    // Each connection gets 30 seconds before the test gives up.
    ASSERT_TRUE(a.finished(30000));
    ASSERT_TRUE(b.finished(30000));
    EXPECT_TRUE(a.error().isEmpty()) << a.error().toStdString();
    EXPECT_TRUE(b.error().isEmpty()) << b.error().toStdString();
    QList<int> numbers;
    for (const db::Row& r : db().rows("select numchamada from cadmatricula where codturma = :t and status = 'Cursando' "
                                      "order by numchamada",
                                      {{"t", cls}}))
        numbers << r.value("numchamada").toInt();
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3}));

    // Minutes of two classes printed at once: each gets its own lines.
    const int dani = student("DANI", 1, other);
    grade(ana, port, cls, "6", "6", "6", "6", "0", "0", "APROVADO");
    grade(dani, port, other, "9", "9", "9", "9", "0", "0", "APROVADO");
    Minutes first, second;
    test::Workstation c("minutes_c", shared().name(), [&](db::Database& d) {
        first = MakeClassMinutes(d, 2025, cls, LoadMinutesStudents(d, 2025, cls, false), false, false);
    });
    test::Workstation e("minutes_d", shared().name(), [&](db::Database& d) {
        second = MakeClassMinutes(d, 2025, other, LoadMinutesStudents(d, 2025, other, false), false, false);
    });
    c.start();
    e.start();
    ASSERT_TRUE(c.finished(30000));
    ASSERT_TRUE(e.finished(30000));
    EXPECT_TRUE(c.error().isEmpty()) << c.error().toStdString();
    EXPECT_TRUE(e.error().isEmpty()) << e.error().toStdString();
    ASSERT_EQ(first.lines.size(), 3);
    ASSERT_EQ(second.lines.size(), 1);
    EXPECT_EQ(LineText(second.lines[0]), "1 DANI [9.0] AP");
    EXPECT_EQ(LineText(first.lines[0]), QString::fromUtf8("1 ANA D'ÁVILA [6.0] AP"));
}

}  // namespace

/*
 * Tests report cards end to end: the stage reached on a given day, the fixed-width text layout of
 * a card on a TextPage, the loading of card data from the grades database, and the print commands
 * of the TfrmManutencaoNotas hub. The free helpers Row, Student, Options and Card build in-memory
 * cards and print them, so the layout tests never touch the database. The ReportCards fixture
 * seeds one school row and a parameter calendar, and adds students with one grade row per
 * discipline. ReportCardHub then opens the hub on year 2025 and class 5º ANO A and catches every
 * print in a CapturePrintSink.
 */
#include "GradesFixture.h"

#include "grades/TfrmManutencaoNotas.h"
#include "grades/reportcards/CardPrintOptions.h"
#include "grades/reportcards/ReportCardData.h"
#include "grades/reportcards/ReportCardProjects.h"
#include "grades/reportcards/ReportCardStage.h"
#include "grades/reportcards/ReportCardText.h"
#include "print/PageReport.h"
#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTableView>

#include <ostream>

// Google Test looks for a PrintTo overload to show values in failure messages, so a mismatched
// QString is shown as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace tessaly;
using namespace tessaly::grades;
using print::TextPage;

namespace report_card_test {

// Parses Latin-1 text such as "6.5" into a Fixed4, keeping the grade literals in the tests short.
Fixed4 F(const char* text) { return Fixed4::parse(QString::fromLatin1(text)); }

// ---------------------------------------------------------------- stage

TEST(ReportCardStage, FollowsTheCalendarOfTodaysYear) {
    // Stored in other years on purpose: only day and month count.
    const CardCalendar cal{QDate(2019, 3, 1), QDate(2019, 5, 1), QDate(2020, 8, 1), QDate(2021, 10, 1),
                           QDate(2018, 12, 10)};
    // One row of the stage table: the name labels a failure, hubYear is the year chosen in the
    // hub, and stage is the expected result from 0 to 5.
    struct Case {
        const char* name;
        QDate today;
        CardCalendar calendar;
        int hubYear;
        int stage;
    };
    // With no dates stored, the cases show the card jumping from stage 0 to 5 on 30 December.
    const CardCalendar empty{};
    // The first release falls on 29 February, so the cases show how that date is read in common
    // and leap years.
    const CardCalendar leap{QDate(2024, 2, 29), QDate(2024, 5, 1), QDate(2024, 8, 1), QDate(2024, 10, 1), {}};
    // Traced against cal (1 Mar, 1 May, 1 Aug, 1 Oct, 10 Dec): 31 July is still stage 2 because
    // the third band opens on 1 August. Any hub year before today's year gives 5 whatever the
    // date. In the out-of-order calendar, 1 June has not reached 1 July but has passed 1 March, so
    // stage 2 is expected.
    const Case cases[] = {
        {"before the first release", QDate(2025, 2, 28), cal, 2025, 0},
        {"first release day", QDate(2025, 3, 1), cal, 2025, 1},
        {"second", QDate(2025, 5, 1), cal, 2025, 2},
        {"day before the third", QDate(2025, 7, 31), cal, 2025, 2},
        {"third", QDate(2025, 9, 30), cal, 2025, 3},
        {"fourth", QDate(2025, 10, 1), cal, 2025, 4},
        {"final result", QDate(2025, 12, 10), cal, 2025, 5},
        {"a past hub year is final", QDate(2025, 2, 1), cal, 2024, 5},
        {"empty parameters: 30 December", QDate(2025, 12, 29), empty, 2025, 0},
        {"empty parameters reached", QDate(2025, 12, 30), empty, 2025, 5},
        {"29 February in a common year is the 28th", QDate(2025, 2, 28), leap, 2025, 1},
        {"29 February in a leap year", QDate(2028, 2, 28), leap, 2028, 0},
        {"dates out of order: the first band that holds", QDate(2025, 6, 1),
         CardCalendar{QDate(2025, 7, 1), QDate(2025, 3, 1), QDate(2025, 8, 1), QDate(2025, 11, 1), {}}, 2025, 2},
    };
    // The case name is streamed into the failure message, so a broken row of the table can be told
    // apart from the others.
    for (const Case& c : cases) EXPECT_EQ(ReportCardStage(c.today, c.calendar, c.hubYear), c.stage) << c.name;
}

// ---------------------------------------------------------------- text layouts

CardRow Row(const QString& name, std::initializer_list<const char*> m, const char* media = "8",
            const QString& situacao = QStringLiteral("APROVADO"), const QString& it = {}) {
    // Builds one discipline row: m holds up to four bimester grades by position, and media and
    // situacao default to a passing 8 and APROVADO.
    CardRow r;
    r.disciplina = name;
    // k advances even for skipped values, so each grade lands in the slot of its own bimester.
    int k = 0;
    for (const char* v : m) {
        // A value equal to a default Fixed4 leaves that slot empty instead of storing it.
        if (F(v) != Fixed4()) r.m[k] = F(v);
        ++k;
    }
    r.media = F(media);
    r.situacao = situacao;
    r.it = it;
    // Rows are not double-weighted unless a test overrides peso2, as the points test does.
    r.peso2 = QStringLiteral("N");
    return r;
}

// Returns a student whose ref carries the call number 7, printed as "CHAMADA.: 0007", and whose
// last field is the list position that the A4 layout uses to pick the half of the sheet.
CardStudent Student(int position, int rows, const QString& name = QStringLiteral("JOÃO DA SILVA")) {
    CardStudent s;
    s.ref = {10 + position, 20 + position, name, 7, position};
    // Every row gets grades 8, 6.5, 7 and 9, so a card's row count alone decides whether the
    // compact header or an overflow page is used.
    for (int i = 0; i < rows; ++i) s.rows << Row(QStringLiteral("DISCIPLINA %1").arg(i + 1), {"8", "6.5", "7", "9"});
    return s;
}

// The fixed clock gives the header "EMISSAO.: 10/06/2025 09:30:05". The accented school fields are
// expected back without accents, for example "SAO LUIS".
CardLayoutOptions Options(int stage, CardDevice device = CardDevice::A5) {
    CardLayoutOptions o;
    o.device = device;
    o.stage = stage;
    o.turma = QStringLiteral("5º ANO A");
    o.turno = QStringLiteral("MATUTINO");
    o.year = 2025;
    o.now = QDateTime(QDate(2025, 6, 10), QTime(9, 30, 5));
    o.school = {QStringLiteral("COLÉGIO LUMIAR"),
                QStringLiteral("RUA A, 10"),
                QStringLiteral("CENTRO"),
                QStringLiteral("SÃO LUÍS"),
                QStringLiteral("MA"),
                QStringLiteral("9833334444"),
                QStringLiteral("Educar é amar"),
                {}};
    return o;
}

// Starts a fresh page for the device and typeface, then prints either the semester or the bimester
// layout of one card.
TextPage Card(const CardStudent& s, const CardLayoutOptions& o, bool semester = false) {
    TextPage page = NewCardPage(o.device, o.typeface);
    if (semester)
        PrintSemesterReportCard(page, s, o);
    else
        PrintReportCardText(page, s, o);
    return page;
}

bool Has(const TextPage& page, int index, int line, const QString& text, unsigned flags) {
    for (const TextPage::Text& t : page.textsAt(index, line))
        if (t.text == text) return (t.style.flags & flags) == flags;
    return false;
}

// An A5 card keeps the full school header for up to 14 disciplines and switches to a compact one
// from 15.
TEST(ReportCardText, A5FullHeaderUpTo14DisciplinesCompactFrom15) {
    const QStringList full = Card(Student(1, 14), Options(4)).pageText(0);
    EXPECT_EQ(full.at(0).trimmed(), "BOLETIM ESCOLAR          EMISSAO.: 10/06/2025 09:30:05");
    EXPECT_EQ(full.at(1).trimmed(), "COLEGIO LUMIAR");
    EXPECT_EQ(full.at(2).trimmed(), "RUA A, 10 - CENTRO - SAO LUIS - MA");
    EXPECT_EQ(full.at(3).trimmed(), "FONE: 9833334444");
    EXPECT_EQ(full.at(4).trimmed(), "Educar e amar");
    EXPECT_TRUE(full.at(6).startsWith("ALUNO(A): JOAO DA SILVA"));
    EXPECT_TRUE(full.at(6).endsWith("CHAMADA.: 0007"));
    // The student line is padded to the 94-column width of the A5 frame.
    EXPECT_EQ(full.at(6).size(), 94);
    EXPECT_TRUE(full.at(7).endsWith("PERIODO.: 2025"));
    // Headings in 20 cpi take a cell per character in the dump, so they overlap there.
    EXPECT_EQ(full.at(10),
              "|DISCIPLINA                 |1º BIMES2ºEBIMES3ºEBIMES4ºEBIMESTMD. FINRECUPERACAO   RESULTADO |");
    EXPECT_EQ(full.at(11),
              "+---------------------------+-------+-------+-------+-------+-------+-------+----------------+");
    // Values padded to their masks: "##,##0.0" from column 28 ends at 35.
    EXPECT_EQ(full.at(12),
              "|DISCIPLINA 1               |   8,0 |   6,5 |   7,0 |   9,0 |   8,00|       |APROVADO        |");
    // Rows sit on even lines from 12, each with a rule under it, so the 14th row is at 38 and the
    // closing rule at 39.
    EXPECT_EQ(full.at(39).left(3), "+--");
    EXPECT_EQ(full.at(40).left(12), " OBSERVACAO:");

    const QStringList compact = Card(Student(1, 15), Options(4)).pageText(0);
    EXPECT_EQ(compact.at(1).mid(19, 23), "ALUNO(A): JOAO DA SILVA");
    EXPECT_TRUE(compact.at(4).startsWith("|DISCIPLINA "));
    EXPECT_EQ(compact.at(3).left(3), "+--");
}

// On A4 two cards share a sheet, and the list position, not the print order, picks the top or the
// bottom half.
TEST(ReportCardText, A4PlacesTheCardByListPosition) {
    const QStringList top = Card(Student(1, 3), Options(2, CardDevice::A4)).pageText(0);
    EXPECT_EQ(top.at(0).trimmed().left(15), "BOLETIM ESCOLAR");
    EXPECT_TRUE(top.at(7).startsWith("TURMA...: 5º ANO A - MATUTINO"));

    // The second of the list prints in the bottom half even alone, under a rule on line 46.
    const QStringList bottom = Card(Student(2, 3), Options(2, CardDevice::A4)).pageText(0);
    EXPECT_TRUE(bottom.at(0).isEmpty());
    // The bottom half begins under a 94-dash rule at index 45. Its header starts at 46, so the
    // student line lands at 52, the same offset of 6 as on top.
    EXPECT_EQ(bottom.at(45), QString(94, QLatin1Char('-')));
    EXPECT_EQ(bottom.at(46).trimmed().left(15), "BOLETIM ESCOLAR");

    // Students 1 and 2 share a sheet; the third starts the next.
    TextPage page = NewCardPage(CardDevice::A4, QStringLiteral("Courier New"));
    for (int p = 1; p <= 3; ++p)
        PrintReportCardText(page, Student(p, 3, QStringLiteral("ALUNO %1").arg(p)), Options(2, CardDevice::A4));
    // Three students need two sheets: positions 1 and 2 fill the first one, and position 3 opens
    // the second.
    ASSERT_EQ(page.pageCount(), 2);
    EXPECT_TRUE(page.pageText(0).at(6).startsWith("ALUNO(A): ALUNO 1"));
    EXPECT_TRUE(page.pageText(0).at(52).startsWith("ALUNO(A): ALUNO 2"));
    EXPECT_TRUE(page.pageText(1).at(6).startsWith("ALUNO(A): ALUNO 3"));
}

// At stage 2 only bimesters 1 and 2 are printed, and the later columns, the final average and the
// result stay blank.
TEST(ReportCardText, StagesFillTheReleasedBimestersOnly) {
    CardStudent s = Student(1, 1);
    // The emptied second grade still prints as 0,0 because its bimester is released. With lowInRed
    // set it is bold red, while the 8,0 beside it stays plain.
    s.rows[0].m[1].reset();  // a released zero prints as zero, bold
    CardLayoutOptions o = Options(2);
    o.lowInRed = true;
    const TextPage page = Card(s, o);
    EXPECT_EQ(page.pageText(0).at(12),
              "|DISCIPLINA 1               |   8,0 |   0,0 |       |       |       |       |                |");
    EXPECT_TRUE(Has(page, 0, 13, "     0,0", print::Bold | print::Red));
    EXPECT_TRUE(Has(page, 0, 13, "     8,0", print::Plain));
    EXPECT_FALSE(Has(page, 0, 13, "     8,0", print::Red));

    // At stage 0 nothing is released, so every grade cell is blank.
    const QStringList before = Card(s, Options(0)).pageText(0);
    EXPECT_EQ(before.at(12),
              "|DISCIPLINA 1               |       |       |       |       |       |       |                |");
}

// At stage 5 the final column shows the average, or the points when that average is below the pass
// mark.
TEST(ReportCardText, FinalColumnShowsAverageOrPoints) {
    CardStudent s = Student(1, 2);
    // Traced: grades 5, 6, 5 and 6 in a peso2 class count the fourth bimester twice, giving
    // 5+6+5+6+6 = 28, which prints as 28,00 in bold red. The other row passes, so its 8,00 average
    // is bold but not red.
    s.rows[0] = Row(QStringLiteral("PORTUGUÊS"), {"5", "6", "5", "6"}, "5.5", QStringLiteral("RECUPERAÇÃO"));
    s.rows[0].peso2 = QStringLiteral("S");
    s.rows[0].recuperacao = F("7.5");
    s.rows[1] = Row(QStringLiteral("MATEMÁTICA"), {"8", "8", "8", "8"}, "8", QStringLiteral("APROVADO"));
    CardLayoutOptions o = Options(5);
    o.lowInRed = true;
    const TextPage average = Card(s, o);
    const QStringList a = average.pageText(0);
    // Below mediaanual: the points, the fourth bimester twice in a peso2 class, two decimals.
    EXPECT_EQ(a.at(12).mid(60, 8), "|  28,00");
    EXPECT_EQ(a.at(12).mid(72, 4), "7,50");
    EXPECT_EQ(a.at(12).mid(77, 11), "RECUPERACAO");
    EXPECT_TRUE(Has(average, 0, 13, "    28,00", print::Bold | print::Red));
    EXPECT_TRUE(Has(average, 0, 13, "RECUPERACAO", print::Bold | print::Red));
    EXPECT_EQ(a.at(14).mid(60, 8), "|   8,00");
    EXPECT_TRUE(Has(average, 0, 15, "     8,00", print::Bold));
    EXPECT_FALSE(Has(average, 0, 15, "     8,00", print::Red));
    EXPECT_TRUE(a.at(10).contains("MD. FIN"));

    // With showPoints the heading reads PONTUAC and every row shows points to one decimal: 28,0
    // for the weighted row and 8×4 = 32,0 for the plain one.
    o.showPoints = true;
    const QStringList points = Card(s, o).pageText(0);
    EXPECT_TRUE(points.at(10).contains("PONTUAC"));
    EXPECT_EQ(points.at(12).mid(60, 7), "|  28,0");
    EXPECT_EQ(points.at(14).mid(60, 7), "|  32,0");
}

// Rows with a non-empty it value print after the common rows under a caption line. Here the two
// common rows sit at 12 and 14, so the caption is at 16.
TEST(ReportCardText, ItineraryBlockBreaksTheInnerRules) {
    CardStudent s = Student(1, 2);
    s.rows << Row(QStringLiteral("PROJETO DE VIDA"), {"8", "8", "8", "8"}, "8", QStringLiteral("APROVADO"),
                  QStringLiteral("IF"));
    s.rows << Row(QStringLiteral("ROBÓTICA"), {"8", "8", "8", "8"}, "8", QStringLiteral("APROVADO"),
                  QStringLiteral("IF"));
    const TextPage page = Card(s, Options(4));
    const QStringList l = page.pageText(0);
    EXPECT_EQ(l.at(16).trimmed(),
              "|                             * * * ITINERARIOS FORMATIVOS * * *                             |");
    // On the caption line column 28 is blank, while below it, at 18, the inner column rule comes
    // back.
    EXPECT_EQ(l.at(16).at(28), QLatin1Char(' '));  // inner rules stop at the caption
    EXPECT_EQ(l.at(18).at(28), QLatin1Char('|'));
    EXPECT_TRUE(Has(page, 0, 19, "PROJETO DE VIDA", print::Bold));
    EXPECT_TRUE(Has(page, 0, 13, "DISCIPLINA 1", print::Plain));
    // This card with an itinerary block carries no OBSERVACAO line.
    EXPECT_FALSE(page.dumpText().contains("OBSERVACAO"));
}

// The semester layout adds a recovery column after each semester: at stage 2 it shows m1, m2 and
// r1 (5,0 6,0 7,0).
TEST(ReportCardText, SemesterLayoutAtStagesTwoAndFour) {
    CardStudent s = Student(1, 1);
    s.rows[0] = Row(QStringLiteral("HISTÓRIA"), {"5", "6", "7", "8"}, "6.5", QStringLiteral("RECUPERAÇÃO"));
    s.rows[0].r1 = F("7");
    s.rows[0].recuperacao = F("8");
    const QStringList two = Card(s, Options(2), true).pageText(0);
    EXPECT_EQ(two.at(10),
              "|DISCIPLINA               | 1º BIM2º BIM REC| 3º BIM REC| 4º BIMD.FINRECUPERACAO   RESULTADO |");
    EXPECT_EQ(two.at(12),
              "|HISTORIA                 | 5,0 | 6,0 | 7,0 |     |     |     |     |       |                |");
    const QStringList four = Card(s, Options(4), true).pageText(0);
    // At stage 4 the row reads m1, m2 and r1, then m3, an empty second recovery, m4, the average
    // 6,5 and the recovery 8,0 before the result.
    EXPECT_EQ(four.at(12),
              "|HISTORIA                 | 5,0 | 6,0 | 7,0 | 7,0 |     | 8,0 | 6,5 |   8,0 |RECUPERACAO     |");
    EXPECT_TRUE(four.at(14).startsWith(" OBSERVACAO:"));

    const QStringList a4 = Card(s, Options(4, CardDevice::A4), true).pageText(0);
    EXPECT_EQ(a4.at(5), QString(96, QLatin1Char('-')));
    EXPECT_TRUE(a4.at(6).endsWith("CHAMADA.: 0007"));
    EXPECT_EQ(a4.at(6).size(), 96);
}

// 25 rows overflow an A5 card, so it goes on over a second 44-line page. That page opens with a
// rule and repeats the table heading before the remaining rows and the observation.
TEST(ReportCardText, LongCardGoesOnOverANewPage) {
    const TextPage page = Card(Student(1, 25), Options(4));
    ASSERT_EQ(page.pageCount(), 2);
    for (int p = 0; p < 2; ++p) EXPECT_EQ(page.pageText(p).size(), 44);
    EXPECT_EQ(page.lastUsedLine() <= 44, true);
    const QStringList second = page.pageText(1);
    EXPECT_EQ(second.at(0).left(3), "+--");
    EXPECT_TRUE(second.at(1).startsWith("|DISCIPLINA "));
    EXPECT_TRUE(page.dumpText().contains("DISCIPLINA 25"));
    EXPECT_TRUE(page.dumpText().contains("OBSERVACAO"));

    // One page per A5 card, no blank page after the last.
    TextPage run = NewCardPage(CardDevice::A5, QStringLiteral("Courier New"));
    PrintReportCardText(run, Student(1, 3), Options(4));
    PrintReportCardText(run, Student(2, 3), Options(4));
    EXPECT_EQ(run.pageCount(), 2);
}

}  // namespace report_card_test

namespace report_card_test {

// ---------------------------------------------------------------- card data and runs

class ReportCards : public test::GradesFixture {
protected:
    // Clears the session and replaces the school row with the same data that Options uses. It also
    // sets the release dates in 2020 (only day and month count), so with today at 10/06/2025
    // bimesters 1 and 2 are released.
    void SetUp() override {
        GradesFixture::SetUp();
        ui::Session::reset();
        answerDialogs();
        db().exec("delete from cadempresa");
        db().exec(
            "insert into cadempresa (fantasia, endereco, bairro, cidade, uf, telefone, mensagem) values "
            "('COLÉGIO LUMIAR', 'RUA A, 10', 'CENTRO', 'SÃO LUÍS', 'MA', '9833334444', 'Educar é amar')");
        // Released: bimesters 1 and 2 (today 10/06/2025).
        db().exec(
            "update cadparametos set DtDigBimestre1 = '2020-04-01', DtDigBimestre2 = '2020-06-01', "
            "DtDigBimestre3 = '2020-09-01', DtDigBimestre4 = '2020-11-01', DtDigResultadoFinal = '2020-12-15', "
            "DtLimDigPremio = null, premiovelunda = 'N', RecuperacaoSemestral = 'N', BoletimMostraPontuacao = 'N'");
    }
    // Resets the session again so that hub state from one test cannot reach the next.
    void TearDown() override {
        ui::Session::reset();
        GradesFixture::TearDown();
    }
    // A student of `codturma` with one grade row per discipline: m1..m4, recuperacao, r1, media.
    int student(const QString& name, int codturma, const QString& status, int chamada,
                std::initializer_list<const char*> grades = {"6.96", "8", "0", "0", "0", "0", "0"}) {
        // The grade list is read as m1, m2, m3, m4, recuperacao, r1, media. The default m1 of 6.96
        // shows whether a form cuts the value to 6.9 or rounds it to 7.0.
        const int codcli = addStudent(name);
        const int enrolment = enrol(codcli, codturma, status, chamada);
        const QList<const char*> g(grades);
        // One grade row per discipline of the fixture, in the order PORTUGUÊS, MATEMÁTICA,
        // GEOMETRIA expected by the tests.
        for (int d : {port, mat, geo}) {
            const int row = gradeRow(codcli, codturma, d, enrolment);
            db().exec(
                "update notas set m1 = :m1, m2 = :m2, m3 = :m3, m4 = :m4, recuperacao = :rec, r1 = :r1, media = "
                ":media, "
                "situacao = 'APROVADO' where codnota = :n",
                {{"m1", g[0]},
                 {"m2", g[1]},
                 {"m3", g[2]},
                 {"m4", g[3]},
                 {"rec", g[4]},
                 {"r1", g[5]},
                 {"media", g[6]},
                 {"n", row}});
        }
        return codcli;
    }
    // Builds a request for class A in 2025 with one decimal. Students get list positions 1, 2, 3…
    // in the order given, which drives the A4 halves.
    CardRequest request(CardForm form, QList<int> codclis, const QString& peso2 = QStringLiteral("N")) {
        CardRequest r;
        r.form = form;
        r.year = 2025;
        r.codturma = classA;
        r.peso2 = peso2;
        r.digits = 1;
        int pos = 0;
        for (int c : codclis) r.students << CardStudentRef{c, 0, QString(), 0, ++pos};
        return r;
    }
    // MySQL's CHECKSUM TABLE is compared before and after printing to show that a print writes no
    // grade.
    QString notasChecksum() { return db().rows("checksum table notas").first().value("Checksum").toString(); }
    // Reads MySQL's per-session QUESTIONS counter, which grows with each statement sent, so a
    // difference counts the statements issued by one call.
    qint64 questions() {
        return db()
            .scalar(
                "select variable_value from information_schema.session_status "
                "where variable_name = 'QUESTIONS'")
            .toLongLong();
    }
};

// Traced with m1 = 6.96: the one-student card, the class run and the final-grade card in a peso2
// class cut it to 6.9, while the final-grade card without peso2 rounds it to 7.0.
TEST_F(ReportCards, CardDataCutsAveragesAsEachFormSays) {
    const int ana = student("ANA", classA, "Cursando", 1);
    db().exec("update cadturmas set peso2 = 'S' where codturmas = :t", {{"t", classB}});
    struct Case {
        CardForm form;
        const char* peso2;
        const char* m1;
    };
    const Case cases[] = {{CardForm::OneStudent, "N", "6.9"},
                          {CardForm::ClassRun, "N", "6.9"},
                          {CardForm::FinalGrade, "S", "6.9"},
                          {CardForm::FinalGrade, "N", "7.0"}};
    for (const Case& c : cases) {
        const QList<CardStudent> cards = LoadCards(db(), request(c.form, {ana}, QString::fromLatin1(c.peso2)));
        ASSERT_EQ(cards.size(), 1);
        ASSERT_EQ(cards.first().rows.size(), 3);
        EXPECT_EQ(cards.first().rows.first().m[0]->format(4), F(c.m1).format(4)) << int(c.form) << c.peso2;
        // Zero averages and recoveries read as empty.
        EXPECT_FALSE(cards.first().rows.first().m[2]);
        EXPECT_FALSE(cards.first().rows.first().recuperacao);
        EXPECT_FALSE(cards.first().rows.first().r1);
    }
    const QList<CardStudent> cards = LoadCards(db(), request(CardForm::OneStudent, {ana}));
    EXPECT_EQ(cards.first().line->aluno, "ANA");
    EXPECT_EQ(cards.first().line->serie, "5º ANO - ENSINO FUNDAMENTAL");
    EXPECT_EQ((QStringList{cards.first().rows[0].disciplina, cards.first().rows[1].disciplina,
                           cards.first().rows[2].disciplina}),
              (QStringList{"PORTUGUÊS", "MATEMÁTICA", "GEOMETRIA"}));
    // The stored zeros stay zeros: a print only reads.
    EXPECT_EQ(count("notas", "recuperacao = 0 and r1 = 0"), 3);
}

// A student with status Aprovado still gets a full card with three rows and a header line.
TEST_F(ReportCards, ClassRunReadsInThreeStatementsAndKeepsApprovedStudents) {
    QList<int> two{student("ANA", classA, "Cursando", 1), student("BIA", classA, "Aprovado", 2)};
    const QList<CardStudent> cards = LoadCards(db(), request(CardForm::ClassRun, two));
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards.at(1).rows.size(), 3);  // the approved student's card is not blank
    EXPECT_TRUE(cards.at(1).line.has_value());

    // The baseline is taken on a second identical call. A run for 40 students must then send the
    // same number of statements as one for 2, so the statement count does not grow with the class.
    qint64 before = questions();
    LoadCards(db(), request(CardForm::ClassRun, two));
    const qint64 forTwo = questions() - before;
    QList<int> forty = two;
    for (int i = 3; i <= 40; ++i) forty << student(QStringLiteral("ALUNO %1").arg(i), classA, "Cursando", i);
    before = questions();
    EXPECT_EQ(LoadCards(db(), request(CardForm::ClassRun, forty)).size(), 40);
    EXPECT_EQ(questions() - before, forTwo);
}

// Both history rows of year 2025 yield one transcript entry, MATEMÁTICA, whose first grade shows
// the 7.5 stored for h2.
TEST_F(ReportCards, TranscriptRowsOfCompositeDisciplines) {
    const int ana = student("ANA", classA, "Cursando", 1);
    db().exec(
        "insert into cadhistorico (codcli, anoletivo, coddisciplinah, m1, resultadofinal) values "
        "(:c, 2025, :h2, 7.5, 8), (:c, 2025, :h1, 6, 6)",
        {{"c", ana}, {"h1", h1}, {"h2", h2}});
    const QList<CardStudent> cards = LoadCards(db(), request(CardForm::OneStudent, {ana}));
    ASSERT_EQ(cards.first().transcript.size(), 1);  // MATEMÁTICA gathers two disciplines, PORTUGUÊS one
    EXPECT_EQ(cards.first().transcript.first().disciplinah, "MATEMÁTICA");
    EXPECT_EQ(cards.first().transcript.first().m[0]->format(2), "7,50");
}

class ReportCardHub : public ReportCards {
protected:
    // Selects the 2025 year and class 5º ANO A by their displayed text. It calls each choose
    // handler itself after setting the combo index, year first and then class.
    std::unique_ptr<TfrmManutencaoNotas> openHub() {
        auto hub = std::make_unique<TfrmManutencaoNotas>();
        const int y = hub->yearCombo()->findText(QStringLiteral("PERIODO LETIVO DE 2025"));
        hub->yearCombo()->setCurrentIndex(y);
        hub->chooseYear(y);
        const int c = hub->classCombo()->findText(QStringLiteral("5º ANO A"));
        hub->classCombo()->setCurrentIndex(c);
        hub->chooseClass(c);
        return hub;
    }
    // Finds the popup submenu with the given caption and returns its action for a 1-based
    // bimester, or nullptr when there is no such submenu.
    static QAction* item(TfrmManutencaoNotas& hub, const QString& menu, int bimester) {
        for (QAction* a : hub.popup()->actions())
            if (a->menu() && a->text() == menu) return a->menu()->actions().at(bimester - 1);
        return nullptr;
    }
};

TEST_F(ReportCardHub, ClassRunPrintsEveryListedCardInOrderAndChangesNoGrade) {
    student("ANA", classA, "Cursando", 1, {"6.96", "8", "0", "0", "0", "0", "0"});
    student("BIA", classA, "Aprovado", 2, {"9", "9", "0", "0", "0", "0", "0"});
    student("CAIO", classA, "Cursando", 3, {"5", "5", "0", "0", "0", "0", "0"});
    const QString checksum = notasChecksum();
    auto hub = openHub();
    print::CapturePrintSink capture;

    hub->selectStudent(0);
    // Declining the confirmation question leaves the sink empty, and the question is recorded
    // exactly once.
    answerDialogs(false);
    hub->popupAction(QStringLiteral("ImprimirTodososBoletinsdessaTurma1"))->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().text, "Deseja imprimir todos os boletins de uma vez dessa turma?");
    EXPECT_EQ(capture.count(), 0);

    answerDialogs(true);
    hub->classReportCardsClick();
    ASSERT_EQ(capture.count(), 1);
    const auto* page = capture.lastAs<TextPage>();
    ASSERT_NE(page, nullptr);
    // A5 puts one card per page, in list order. ANA's 6.96 shows as 6,9 because the class run cuts
    // averages.
    ASSERT_EQ(page->pageCount(), 3);  // A5: a card a page
    const QStringList names{"ANA", "BIA", "CAIO"};
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(page->pageText(p).at(6).startsWith("ALUNO(A): " + names.at(p))) << p;
        EXPECT_EQ(page->pageText(p).at(12).mid(28, 16).trimmed().isEmpty(), false) << p;
    }
    EXPECT_EQ(page->pageText(0).at(12),
              "|PORTUGUES                  |   6,9 |   8,0 |       |       |       |       |                |");
    EXPECT_EQ(notasChecksum(), checksum);

    // Every other card command leaves the grades as they were, in closed years too.
    Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    capture.clear();
    hub->reportCardClick();
    hub->finalGradeCardClick();
    hub->classReportCardsClick();
    EXPECT_EQ(capture.count(), 3);
    EXPECT_EQ(notasChecksum(), checksum);

    // Without a current student the card commands do nothing.
    hub->studentView()->setCurrentIndex(QModelIndex());
    capture.clear();
    shown.clear();
    hub->classReportCardsClick();
    hub->reportCardClick();
    hub->finalGradeCardClick();
    EXPECT_EQ(capture.count(), 0);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ReportCardHub, SemesterSchoolSendsTheRecoveryProjectsOnceAndA4Halves) {
    // With semester recovery on, ANA's r1 of 7 must appear in the recovery projects report.
    db().exec("update cadparametos set RecuperacaoSemestral = 'S'");
    student("ANA", classA, "Cursando", 1, {"6", "8", "0", "0", "0", "7", "0"});
    student("BIA", classA, "Cursando", 2, {"9", "9", "0", "0", "0", "0", "0"});
    auto hub = openHub();
    // Option 0 of rgTipoImpresao selects A4 and option 0 of rgCor selects red, as the inline notes
    // say.
    hub->cardOptions()->setChecked(QStringLiteral("rgTipoImpresao"), 0);  // A4
    hub->cardOptions()->setChecked(QStringLiteral("rgCor"), 0);           // "Em Vermelho"
    hub->selectStudent(0);
    print::CapturePrintSink capture;
    hub->classReportCardsClick();
    // The class run makes two prints: first the projects report, one page per student, then the
    // text cards.
    ASSERT_EQ(capture.count(), 2);
    EXPECT_EQ(capture.entries().at(0).kind, print::CapturePrintSink::Printed);
    const auto* projects = dynamic_cast<const print::PageReport*>(capture.entries().at(0).document.get());
    ASSERT_NE(projects, nullptr);
    EXPECT_EQ(projects->pageCount(), 2);  // a page per student, one document
    EXPECT_TRUE(projects->pageTexts(0).contains("REC"));
    EXPECT_TRUE(projects->pageTexts(0).contains("7,0"));  // the first-semester recovery
    const auto* cards = capture.lastAs<TextPage>();
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->pageCount(), 1);  // two cards on one A4 sheet
    const QStringList l = cards->pageText(0);
    EXPECT_TRUE(l.at(6).startsWith("ALUNO(A): ANA"));
    EXPECT_TRUE(l.at(52).startsWith("ALUNO(A): BIA"));
    EXPECT_EQ(l.at(11),
              "|PORTUGUES                | 6,0 | 8,0 | 7,0 |     |     |     |     |       |                  |");
    // ANA's 6,0 is bold red, while her passing 8,0 stays plain.
    EXPECT_TRUE(Has(*cards, 0, 12, "     6,0", print::Bold | print::Red));
    EXPECT_TRUE(Has(*cards, 0, 12, "     8,0", print::Plain));
}

TEST_F(ReportCardHub, PrizeStageShowsThePrizeProjectForOneStudent) {
    // Moving the fourth release to 1 June puts today past all four bimesters with the prize flag
    // on, so the one-student card comes out as a page report.
    db().exec(
        "update cadparametos set premiovelunda = 'S', DtDigBimestre4 = '2020-06-01', "
        "DtDigBimestre2 = '2020-05-01'");
    // The logo points to a file name, and the dump must show no picture for it.
    db().exec("update cadempresa set logotipo = 'sem-logo.png'");
    student("ANA", classA, "Cursando", 1, {"7", "8", "9", "6", "0", "0", "7.5"});
    auto hub = openHub();
    hub->selectStudent(0);
    print::CapturePrintSink capture;
    hub->reportCardClick();
    ASSERT_EQ(capture.count(), 1);
    const auto* report = capture.lastAs<print::PageReport>();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->title(), "Boletim Escolar - Lumora");
    EXPECT_EQ(report->author(), "Lumora Sistemas");
    const QString dump = report->dumpText();
    for (const char* text : {"Boletim Escolar", "COLÉGIO LUMIAR", "Aluno(a):", "ANA", "Série:", "M. Anual", "Resultado",
                             "9,0", "6,0", "APROVADO", "Assinatura do Pai ou Responsável:"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(text))) << text;
    // The stored media of 7.5 must not appear, since "M. Anual" stays empty on this card.
    EXPECT_FALSE(dump.contains("7,50"));     // "M. Anual" stays empty
    EXPECT_FALSE(dump.contains("[figura"));  // no logo file: no picture
}

TEST_F(ReportCardHub, FinalGradeCardShowsFinalAndRecovery) {
    // Grades 5, 6, 5 and 6, a recuperacao of 8 and a media of 5.5 must show on the final-grade
    // card as 5,50 and 8,0.
    student("ANA", classA, "Cursando", 1, {"5", "6", "5", "6", "8", "0", "5.5"});
    auto hub = openHub();
    hub->selectStudent(0);
    print::CapturePrintSink capture;
    hub->popupAction(QStringLiteral("ImprimirBoltimNotaFinal1"))->trigger();
    const auto* report = capture.lastAs<print::PageReport>();
    ASSERT_NE(report, nullptr);
    const QStringList texts = report->pageTexts(0);
    for (const char* text : {"Final", "Recuperação", "5,50", "8,0", "PORTUGUÊS", "GEOMETRIA"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
}

TEST_F(ReportCardHub, ConceptCardsOfTheStudentAndOfTheHubClassOnly) {
    const int ana = addStudent("ANA");
    const int bia = addStudent("BIA");
    const int other = addStudent("OUTRA TURMA");
    // Sixty repeats of the sentence make ANA's second-bimester concept too long for one page.
    const QString longText =
        QString(QStringLiteral("A aluna participa das atividades com alegria e atenção. ")).repeated(60);
    // OUTRA TURMA is enrolled in class B, so the class-wide concept print must leave it out.
    db().exec(
        "insert into notasconceito (codmatricula, codcli, codperiodo, conceito2b) values "
        "(:m1, :a, 2025, :long), (:m2, :b, 2025, 'Curta.'), (:m3, :o, 2025, 'Outra.')",
        {{"m1", enrol(ana, classA, "Cursando", 1)},
         {"a", ana},
         {"long", longText},
         {"m2", enrol(bia, classA, "Cursando", 2)},
         {"b", bia},
         {"m3", enrol(other, classB, "Cursando", 1)},
         {"o", other}});
    auto hub = openHub();
    hub->selectStudent(0);
    print::CapturePrintSink capture;
    // Entry 2 of the submenu is the second bimester, as the page caption "2º Bimestre" shows.
    item(*hub, QStringLiteral("Imprimir o Conceito desse aluno"), 2)->trigger();
    const auto* one = capture.lastAs<print::PageReport>();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->pageCount(), 2);  // the long text goes on over a second page
    EXPECT_TRUE(one->pageTexts(0).contains("RELATÓRIO ESCOLAR DO: 2º Bimestre do Ano de: 2025"));
    EXPECT_TRUE(one->pageTexts(0).contains("EDUCAÇÃO INFANTIL"));
    EXPECT_TRUE(one->pageTexts(1).contains("Professora Infantil"));

    // Prints the concepts of the whole hub class: BIA's short text appears, while the class B
    // student does not.
    item(*hub, QStringLiteral("Imprimir Todos os conceitos dessa turma"), 2)->trigger();
    const QString all = capture.lastText();
    EXPECT_TRUE(all.contains("BIA"));
    EXPECT_TRUE(all.contains("Curta."));
    EXPECT_FALSE(all.contains("OUTRA TURMA"));
}

}  // namespace report_card_test

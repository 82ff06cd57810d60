/*
 * Tests EasterDate, HolidayCalendarRows and GenerateHolidayCalendar. HolidayCalendarRows builds
 * 485 rows for any year: the Easter-dependent holidays first, then six fixed holidays, then dated
 * rows. GenerateHolidayCalendar writes a year into calendario only when that year has no rows, and
 * records a marker in calendario_ano that fails or succeeds together with the rows. While another
 * connection's marker is uncommitted, a second caller waits. It writes only if that marker is
 * rolled back. Workstation runs the generator on its own connection and thread to create this
 * contention.
 */
#include "communication/HolidayCalendar.h"
#include "core/Dates.h"
#include "support/TestDatabase.h"

#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace tessaly;
using communication::CalendarDay;
using communication::GenerateHolidayCalendar;
using communication::HolidayCalendarRows;

namespace {

// Keeps only the rows flagged as holidays, in their original order.
QList<CalendarDay> holidaysOf(const QList<CalendarDay>& rows) {
    QList<CalendarDay> out;
    for (const CalendarDay& r : rows)
        if (r.feriado) out << r;
    return out;
}

// Texts of the holiday rows on one day, in row order, so tests can check which rows share a date.
QStringList holidayTextsOn(const QList<CalendarDay>& rows, const QDate& day) {
    QStringList out;
    for (const CalendarDay& r : holidaysOf(rows))
        if (r.data == day) out << r.descricao;
    return out;
}

// Counts rows stored for a year in calendario, not markers in calendario_ano.
int countYear(db::Database& db, int year) {
    return db.scalar("select count(*) from calendario where ano = :ano", {{"ano", year}}).toInt();
}

// Runs GenerateHolidayCalendar on a connection of its own, in a thread of its own.
class Workstation {
public:
    // The thread is created here but runs only after start(); its results are read once finished()
    // has returned true.
    Workstation(const QString& name, const QString& database, int year) {
        thread_.reset(QThread::create([this, name, database, year] {
            try {
                db::Database db(name);
                QString error;
                // A failed open records the error and leaves done_ false.
                if (!db.open(test::TestServer(database), &error)) {
                    error_ = error;
                    return;
                }
                // wrote_ holds whether this workstation wrote the year.
                wrote_ = GenerateHolidayCalendar(db, year);
            } catch (const db::DbError& e) {
                error_ = e.message();
            }
            done_ = true;
        }));
    }
    void start() { thread_->start(); }
    // True when the thread ended within waitMs milliseconds; false means it is still running, as
    // when it is blocked by another connection.
    bool finished(int waitMs) { return thread_->wait(waitMs); }
    bool wrote() const { return wrote_; }
    bool done() const { return done_; }
    QString error() const { return error_; }

private:
    std::unique_ptr<QThread> thread_;
    // Atomic because the worker thread sets these flags and the test thread reads them.
    std::atomic<bool> wrote_ = false;
    std::atomic<bool> done_ = false;
    QString error_;
};

}  // namespace

TEST(EasterDate, GregorianYears) {
    const struct {
        int year;
        QDate easter;
    } cases[] = {
        {2019, {2019, 4, 21}}, {2024, {2024, 3, 31}}, {2025, {2025, 4, 20}}, {2000, {2000, 4, 23}},
        {2008, {2008, 3, 23}}, {2011, {2011, 4, 24}}, {2038, {2038, 4, 25}}, {1818, {1818, 3, 22}},
        {2285, {2285, 3, 22}}, {1900, {1900, 4, 15}}, {2100, {2100, 3, 28}},
    };
    // The cases include the earliest and latest possible Easter days and several century years.
    for (const auto& c : cases) EXPECT_EQ(EasterDate(c.year), c.easter) << c.year;
}

TEST(HolidayCalendarRows, YearHasEveryRowAndTheHolidaySet) {
    const QList<CalendarDay> rows = HolidayCalendarRows(2024);
    // 485 rows per year: 20 holiday rows and 465 others.
    ASSERT_EQ(rows.size(), 485);

    const QList<CalendarDay> holidays = holidaysOf(rows);
    // 8 Easter-dependent, 6 fixed and 6 dated holiday rows.
    ASSERT_EQ(holidays.size(), 20);
    // Easter 31/03/2024 and the dates that move with it, in the order they are written.
    const QList<QDate> movable = {{2024, 3, 29}, {2024, 3, 31}, {2024, 5, 30}, {2024, 2, 9},
                                  {2024, 2, 10}, {2024, 2, 11}, {2024, 2, 12}, {2024, 2, 13}};
    for (int i = 0; i < movable.size(); ++i) {
        EXPECT_EQ(rows[i].data, movable[i]) << i;
        EXPECT_TRUE(rows[i].feriado) << i;
    }
    EXPECT_EQ(rows[0].descricao, QString::fromUtf8("SEXTA-FEIRA SANTA"));
    EXPECT_EQ(rows[1].descricao, QString::fromUtf8("PÁSCOA"));
    EXPECT_EQ(rows[7].descricao, QString::fromUtf8("TERÇA-FEIRA DE CARNAVAL"));

    // Every holiday day of the year: the movable ones, the six fixed and the six dated.
    QSet<QString> days;
    for (const CalendarDay& h : holidays) days.insert(h.data.toString("MMdd"));
    // 20 holiday rows fall on 16 distinct days, because four dates each carry two rows.
    EXPECT_EQ(days, (QSet<QString>{"0329", "0331", "0530", "0209", "0210", "0211", "0212", "0213", "0101", "0421",
                                   "0501", "0907", "1012", "1115", "1102", "1225"}));
    // Four dates carry two holiday rows, a fixed one and a dated one with its own text.
    EXPECT_EQ(holidayTextsOn(rows, {2024, 5, 1}), (QStringList{"DIA DO TRABALHO", "DIA MUNDIAL DO TRABALHO"}));
    EXPECT_EQ(holidayTextsOn(rows, {2024, 9, 7}), (QStringList{QString::fromUtf8("DIA DA INDEPENDÊNCIA DO BRASIL"),
                                                               QString::fromUtf8("INDEPENDÊNCIA DO BRASIL")}));
    EXPECT_EQ(holidayTextsOn(rows, {2024, 4, 21}).size(), 2);
    EXPECT_EQ(holidayTextsOn(rows, {2024, 10, 12}).size(), 2);
    EXPECT_EQ(holidayTextsOn(rows, {2024, 12, 25}), QStringList{"NATAL"});
    EXPECT_EQ(holidayTextsOn(rows, {2024, 11, 2}), QStringList{"DIA DE FINADOS"});

    // Dated rows follow the fixed holidays, in their own order, first to last.
    EXPECT_EQ(rows[14].data, QDate(2024, 1, 1));
    EXPECT_EQ(rows[14].descricao, "DIA MUNDIAL DA PAZ");
    EXPECT_EQ(rows.last().data, QDate(2024, 12, 31));
    EXPECT_EQ(rows.last().descricao, "REVEILLON");
    // Rows 483 and 484 both fall on the last day of the year, so that date carries two rows.
    EXPECT_EQ(rows[483].data, QDate(2024, 12, 31));

    for (const CalendarDay& r : rows) {
        EXPECT_EQ(r.data.year(), 2024);
        // Even in a leap year, no row falls on 29 February.
        EXPECT_FALSE(r.data.month() == 2 && r.data.day() == 29) << "no row on 29 February";
        EXPECT_EQ(r.descricao, r.descricao.toUpper());
        EXPECT_FALSE(r.descricao.trimmed().isEmpty());
        EXPECT_LE(r.descricao.size(), 80);
    }
}

TEST(HolidayCalendarRows, EasterDependentDaysOfOtherYears) {
    // 2019: Easter on 21 April, so that day carries three holiday rows.
    const QList<CalendarDay> y2019 = HolidayCalendarRows(2019);
    // Easter falls on a date that already carries two holiday rows, giving 3.
    EXPECT_EQ(holidayTextsOn(y2019, {2019, 4, 21}).size(), 3);
    EXPECT_TRUE(holidayTextsOn(y2019, {2019, 4, 21}).contains(QString::fromUtf8("PÁSCOA")));

    // 2025: Carnival Tuesday 04/03, Good Friday 18/04.
    const QList<CalendarDay> y2025 = HolidayCalendarRows(2025);
    // Indexes 0, 1 and 7 are Good Friday, Easter and Carnival Tuesday, in the same order as 2024.
    EXPECT_EQ(y2025[0].data, QDate(2025, 4, 18));
    EXPECT_EQ(y2025[1].data, QDate(2025, 4, 20));
    EXPECT_EQ(y2025[7].data, QDate(2025, 3, 4));

    // A leap year gets the same fixed and dated rows as any other year.
    const QList<CalendarDay> y2024 = HolidayCalendarRows(2024);
    ASSERT_EQ(y2025.size(), y2024.size());
    // From index 8 on, rows do not depend on the year: the same month and day, text and flag.
    for (int i = 8; i < y2024.size(); ++i) {
        EXPECT_EQ(y2024[i].data.toString("MMdd"), y2025[i].data.toString("MMdd")) << i;
        EXPECT_EQ(y2024[i].descricao, y2025[i].descricao) << i;
        EXPECT_EQ(y2024[i].feriado, y2025[i].feriado) << i;
    }
}

TEST(HolidayCalendarRows, OddCharactersAreKept) {
    const QList<CalendarDay> rows = HolidayCalendarRows(2024);
    auto textsOn = [&](int m, int d) {
        QStringList out;
        for (const CalendarDay& r : rows)
            if (r.data == QDate(2024, m, d)) out << r.descricao;
        return out;
    };
    // Texts are compared with their non-breaking spaces and their leading or trailing blanks, so
    // HolidayCalendarRows must not trim or normalise them.
    const QChar nbsp(0x00A0);
    EXPECT_TRUE(textsOn(3, 23).contains(nbsp + QString("DIA MUNDIAL DA METEOROLOGIA")));
    EXPECT_TRUE(textsOn(4, 10).contains(nbsp + QString("DIA DA ENGENHARIA")));
    EXPECT_TRUE(textsOn(4, 22).contains(" DIA DO PLANETA TERRA"));
    EXPECT_TRUE(textsOn(1, 24).contains(QString::fromUtf8("INSTITUIÇÃO DO CASAMENTO CIVIL NO BRASIL ")));
    EXPECT_TRUE(textsOn(9, 6).contains(QString::fromUtf8("OFICIALIZAÇÃO DA LETRA DO") + nbsp + " HINO NACIONAL"));
    EXPECT_TRUE(textsOn(1, 31).contains(QString::fromUtf8("DIA DO LANÇAMENTO DO 1º SATÉLITE • EUA (1958)")));
    EXPECT_TRUE(textsOn(10, 24).contains(QString::fromUtf8("DIA DAS NAÇÕES UNIDAS – ONU")));
}

TEST(GenerateHolidayCalendar, WritesTheYearOnceExactlyAsBuilt) {
    test::TestDatabase t;
    auto& db = t.db();
    // True means this call wrote the year.
    EXPECT_TRUE(GenerateHolidayCalendar(db, 2024));

    const QList<db::Row> stored =
        db.rows("select data, descricao, feriado, ano from calendario order by codcalendario");
    const QList<CalendarDay> expected = HolidayCalendarRows(2024);
    ASSERT_EQ(stored.size(), expected.size());
    for (int i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].value("data").toDate(), expected[i].data) << i;
        EXPECT_EQ(stored[i].value("descricao").toString(), expected[i].descricao) << i;  // blanks and NBSP kept
        // The flag is stored as 'S' or 'N'.
        EXPECT_EQ(stored[i].value("feriado").toString(), expected[i].feriado ? "S" : "N") << i;
        EXPECT_EQ(stored[i].value("ano").toInt(), 2024);
    }
    EXPECT_EQ(db.scalar("select count(*) from calendario where feriado = 'S'").toInt(), 20);

    // The next show of the main window in the same year, on this or another workstation.
    EXPECT_FALSE(GenerateHolidayCalendar(db, 2024));
    db::Database other("second_workstation");
    ASSERT_TRUE(other.open(test::TestServer(t.name())));
    EXPECT_FALSE(GenerateHolidayCalendar(other, 2024));
    // Neither refused call added rows.
    EXPECT_EQ(countYear(db, 2024), 485);

    // Another year is independent.
    EXPECT_TRUE(GenerateHolidayCalendar(other, 2025));
    EXPECT_EQ(countYear(db, 2025), 485);
    EXPECT_EQ(countYear(db, 2024), 485);
}

TEST(GenerateHolidayCalendar, YearWrittenBeforeTheClaimsCountsAsWritten) {
    test::TestDatabase t;
    auto& db = t.db();
    // A year that has rows but no marker in calendario_ano.
    db.exec("insert into calendario (data, descricao, feriado, ano) values ('2023-01-01', 'X', 'S', 2023)");
    EXPECT_FALSE(GenerateHolidayCalendar(db, 2023));
    // The existing row counts as the year's calendar, and nothing is added to it.
    EXPECT_EQ(countYear(db, 2023), 1);
}

TEST(GenerateHolidayCalendar, TwoWorkstationsAtOnceWriteTheYearOnce) {
    test::TestDatabase t;
    Workstation a("ws_a", t.name(), 2026), b("ws_b", t.name(), 2026);
    a.start();
    b.start();
    ASSERT_TRUE(a.finished(60000));
    ASSERT_TRUE(b.finished(60000));
    EXPECT_TRUE(a.error().isEmpty()) << a.error().toStdString();
    EXPECT_TRUE(b.error().isEmpty()) << b.error().toStdString();
    // Exactly one of the two returns true, and the count shows no duplicate rows.
    EXPECT_NE(a.wrote(), b.wrote()) << "exactly one of them writes";
    EXPECT_EQ(countYear(t.db(), 2026), 485);
}

TEST(GenerateHolidayCalendar, WaitsForAWorkstationMidwayAndTakesOverWhenItFails) {
    test::TestDatabase t;
    // A workstation that has claimed the year and not finished yet.
    db::Database midway("midway");
    ASSERT_TRUE(midway.open(test::TestServer(t.name())));
    // An open transaction holding an uncommitted marker for the year.
    auto claim = std::make_unique<db::Transaction>(midway);
    midway.exec("insert into calendario_ano (ano) values (2027)");

    Workstation late("late", t.name(), 2027);
    late.start();
    // After 400 ms the late workstation is still blocked.
    EXPECT_FALSE(late.finished(400)) << "must wait for the claim to be decided";
    claim.reset();  // the first workstation fails: its claim is rolled back
    ASSERT_TRUE(late.finished(60000));
    EXPECT_TRUE(late.error().isEmpty()) << late.error().toStdString();
    // Once the marker is rolled back, the late workstation writes the year itself.
    EXPECT_TRUE(late.wrote());
    EXPECT_EQ(countYear(t.db(), 2027), 485);

    // And when the first one commits its rows, the waiting one writes nothing.
    auto claim2 = std::make_unique<db::Transaction>(midway);
    midway.exec("insert into calendario_ano (ano) values (2028)");
    // The first workstation's claim now also holds one row.
    midway.exec("insert into calendario (data, descricao, feriado, ano) values ('2028-01-01', 'X', 'S', 2028)");
    Workstation late2("late2", t.name(), 2028);
    late2.start();
    EXPECT_FALSE(late2.finished(400));
    // Committing the marker and its row lets the waiting workstation see the year as written.
    claim2->commit();
    ASSERT_TRUE(late2.finished(60000));
    EXPECT_TRUE(late2.error().isEmpty()) << late2.error().toStdString();
    EXPECT_FALSE(late2.wrote());
    // Only the committed row remains, none from the late workstation.
    EXPECT_EQ(countYear(t.db(), 2028), 1);
}

// The marker outlives the rows: a year whose rows were deleted is a year without a calendar.
TEST(GenerateHolidayCalendar, AYearWhoseRowsWereDeletedIsWrittenAgain) {
    test::TestDatabase t;
    auto& db = t.db();
    ASSERT_TRUE(GenerateHolidayCalendar(db, 2026));
    db.exec("delete from calendario where ano = 2026");
    // The marker survives the delete.
    ASSERT_EQ(db.scalar("select count(*) from calendario_ano where ano = 2026").toInt(), 1);
    // The year has no rows, so it is written again despite its marker.
    EXPECT_TRUE(GenerateHolidayCalendar(db, 2026));
    EXPECT_EQ(countYear(db, 2026), 485);
    EXPECT_FALSE(GenerateHolidayCalendar(db, 2026));
}

TEST(GenerateHolidayCalendar, AFailedGenerationLeavesNothingHalfDone) {
    test::TestDatabase t;
    auto& db = t.db();
    // Make the write fail on one of the year's rows.
    db.exec("alter table calendario add constraint ck_probe check (descricao <> 'NATAL')");
    EXPECT_THROW(GenerateHolidayCalendar(db, 2024), db::DbError);
    EXPECT_EQ(countYear(db, 2024), 0);
    // Neither rows nor a marker survive the failure.
    EXPECT_EQ(db.scalar("select count(*) from calendario_ano").toInt(), 0);

    db.exec("alter table calendario drop constraint ck_probe");
    // Once the constraint is gone, the year is written in full.
    EXPECT_TRUE(GenerateHolidayCalendar(db, 2024));
    EXPECT_EQ(countYear(db, 2024), 485);
}

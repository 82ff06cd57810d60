/*
 * Checks the text and date helpers. Text cleanup keeps ASCII digits, swaps separators and quotes,
 * strips accents from a fixed table without changing length, and capitalises names. There is also
 * a key filter for digit-only input and a report separator line. For dates, the file covers month
 * ends, Easter and day/month/year text both ways, with an ok flag on parsing.
 */
#include <gtest/gtest.h>

#include "core/Dates.h"
#include "core/Text.h"

using namespace tessaly;

namespace {

// Turns a UTF-8 literal into a QString, since the cases hold accented text.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// When no ASCII digit survives, the result is eleven zeros instead of empty text. A text with some
// digits is never padded, so the phone case keeps its ten digits.
TEST(Text, DigitsOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", "00000000000"},
        {"sem dígitos", "00000000000"},
        {"(21) 3456-7890", "2134567890"},
        {"123.456.789-09", "12345678909"},
        {"a1b2c3", "123"},
        {"٣", "00000000000"},  // only the ASCII digits count
    };
    for (const auto& c : cases) EXPECT_EQ(DigitsOnly(U(c.in)), U(c.out)) << c.in;
}

TEST(Text, DotsCommasAndQuotes) {
    EXPECT_EQ(RemoveDots("1.234.567,89"), "1234567,89");
    EXPECT_EQ(RemoveDots(""), "");
    EXPECT_EQ(CommaToDot(RemoveDots("1.234,56")), "1234.56");
    EXPECT_EQ(CommaToDot("1,2,3"), "1.2.3");
    // Each apostrophe becomes exactly one blank, so "''" turns into two blanks.
    EXPECT_EQ(QuoteToBlank(U("D'Ávila d'Oeste")), U("D Ávila d Oeste"));
    EXPECT_EQ(QuoteToBlank("''"), "  ");
}

TEST(Text, StripAccents) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"ç", "c"},
        {"Á", "A"},
        {"Conceição", "Conceicao"},
        {"JOÃO D'ÁVILA", "JOAO D AVILA"},
        {"Rua 5 #12", "Rua 5  12"},  // a blank followed by "#" and a digit: two blanks
        {"1ª série, 2º ano | x", "1  serie, 2  ano   x"},
        {"ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜ", "AAAAACEEEEIIIINOOOOOUUUU"},
        {"àáâãäçèéêëìíîïñòóôõöùúûü", "aaaaaceeeeiiiinooooouuuu"},
        {"ÅÆØÝåæøýÿ°", "ÅÆØÝåæøýÿ°"},  // not in the table
        {"", ""},
    };
    // Every mapped character becomes one character, with "#", "ª", "º" and "|" becoming blanks.
    // Characters outside the table pass through unchanged.
    for (const auto& c : cases) {
        const QString out = StripAccents(U(c.in));
        EXPECT_EQ(out, U(c.out)) << c.in;
        // The length must always stay the same, which lets positions in the stripped text match
        // the original.
        EXPECT_EQ(out.size(), U(c.in).size()) << c.in;
    }
}

TEST(Text, CapitaliseFirst) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"CONCEIÇÃO", "Conceição"},         {"maria", "Maria"}, {"ágata", "Ágata"},
        {"JOÃO DA SILVA", "João da silva"}, {"x", "X"},         {"", ""},
    };
    // Only the first letter is upper-cased and the rest is lowered, so "JOÃO DA SILVA" gives "João
    // da silva".
    for (const auto& c : cases) EXPECT_EQ(CapitaliseFirst(U(c.in)), U(c.out)) << c.in;
}

TEST(Text, DigitKeyFilter) {
    const struct {
        QChar in;
        QChar out;
    } cases[] = {
        {QChar(8), QChar(8)},         {QLatin1Char('0'), QLatin1Char('0')}, {QLatin1Char('9'), QLatin1Char('9')},
        {QLatin1Char(','), QChar(0)}, {QLatin1Char('-'), QChar(0)},         {QLatin1Char('a'), QChar(0)},
        {QChar(13), QChar(0)},
    };
    // DigitKeyFilter changes the key in place. Digits and backspace (8) pass, while any other key,
    // Enter (13) included, becomes the null character.
    for (const auto& c : cases) {
        QChar key = c.in;
        DigitKeyFilter(key);
        EXPECT_EQ(key, c.out) << int(c.in.unicode());
    }
}

TEST(Text, ReportSeparator) {
    // The separator is made of 96 hyphens and nothing else.
    EXPECT_EQ(ReportSeparator().size(), 96);
    EXPECT_EQ(ReportSeparator().count(QLatin1Char('-')), 96);
}

TEST(Dates, LastDayOfMonth) {
    const struct {
        QDate in;
        QDate out;
    } cases[] = {
        {QDate(2024, 2, 15), QDate(2024, 2, 29)},   {QDate(2023, 2, 1), QDate(2023, 2, 28)},
        {QDate(2000, 2, 10), QDate(2000, 2, 29)},   {QDate(1900, 2, 10), QDate(1900, 2, 28)},
        {QDate(2023, 12, 31), QDate(2023, 12, 31)}, {QDate(2024, 4, 30), QDate(2024, 4, 30)},
        {QDate(2024, 1, 31), QDate(2024, 1, 31)},
    };
    // A QDateTime keeps its time of day, and an invalid date or date-time yields an invalid
    // result. Century years are leap only when divisible by 400.
    for (const auto& c : cases) EXPECT_EQ(LastDayOfMonth(c.in), c.out) << c.in.toString().toStdString();
    EXPECT_EQ(LastDayOfMonth(QDateTime(QDate(2024, 2, 15), QTime(10, 30))),
              QDateTime(QDate(2024, 2, 29), QTime(10, 30)));
    EXPECT_FALSE(LastDayOfMonth(QDate()).isValid());
    EXPECT_FALSE(LastDayOfMonth(QDateTime()).isValid());
}

TEST(Dates, EasterDate) {
    const struct {
        int year;
        QDate easter;
    } cases[] = {
        {2019, QDate(2019, 4, 21)}, {2024, QDate(2024, 3, 31)}, {2025, QDate(2025, 4, 20)}, {2000, QDate(2000, 4, 23)},
        {2008, QDate(2008, 3, 23)}, {2011, QDate(2011, 4, 24)}, {2038, QDate(2038, 4, 25)}, {2285, QDate(2285, 3, 22)},
        {1961, QDate(1961, 4, 2)},  {2026, QDate(2026, 4, 5)},
    };
    for (const auto& c : cases) EXPECT_EQ(EasterDate(c.year), c.easter) << c.year;
    // A year this early yields an invalid date.
    EXPECT_FALSE(EasterDate(1500).isValid());
}

TEST(Dates, BrazilianText) {
    // BrDate writes day/month/year with zero padding and gives empty text for an invalid date.
    // ParseBrDate accepts unpadded parts and surrounding blanks, but needs a four-digit year and a
    // real calendar day; empty text parses to an empty date with ok true.
    EXPECT_EQ(BrDate(QDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(BrDate(QDate()), "");
    const struct {
        const char* in;
        QDate out;
        bool ok;
    } cases[] = {
        {"05/03/2024", QDate(2024, 3, 5), true},
        {"5/3/2024", QDate(2024, 3, 5), true},
        {" 29/02/2024 ", QDate(2024, 2, 29), true},
        {"29/02/2023", QDate(), false},
        {"31/04/2024", QDate(), false},
        {"2024-03-05", QDate(), false},
        {"05/03/24", QDate(), false},
        {"", QDate(), true},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(ParseBrDate(QString::fromLatin1(c.in), &ok), c.out) << c.in;
        EXPECT_EQ(ok, c.ok) << c.in;
    }
}

}  // namespace

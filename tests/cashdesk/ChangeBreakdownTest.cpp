/*
 * Checks the cash desk's change helpers. ChangeBreakdownLines turns a change amount into
 * Portuguese note and coin lines, counting greedily from the largest denomination down.
 * ChangeBreakdown returns items whose count times denomination must add back to the amount.
 * ReadTypedAmount reads Brazilian-formatted text, with a dot for thousands and a comma for
 * decimals, and rounds extra decimals to the cent.
 */
#include "cashdesk/ChangeBreakdown.h"

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::cashdesk;

namespace {
// Builds the expected lines from UTF-8 literals so accented words such as Cédula compare equal to
// the QString output.
QStringList L(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* l : lines) out << QString::fromUtf8(l);
    return out;
}
}  // namespace

// In the first case, paid 5000 minus due 3745 leaves 1255 cents, taken greedily as 1000 + 200 + 50
// + 5. Zero or negative change yields an empty list.
TEST(ChangeBreakdown, GreedyOverNotesAndCoins) {
    const struct {
        qint64 due, paid;
        QStringList lines;
    } cases[] = {
        {3745, 5000,
         L({"1 Cédula de Dez Reais", "1 Cédula de Dois Reais", "1 Moeda de Cinquenta Centavos",
            "1 Moeda de Cinco Centavos"})},
        {0, 300, L({"1 Cédula de Dois Reais", "1 Moeda de Um Real"})},
        {0, 10000, L({"1 Cédula de Cem Reais"})},
        // Every denomination once, and plurals.
        {0, 38891,
         L({"1 Cédula de Duzentos Reais", "1 Cédula de Cem Reais", "1 Cédula de Cinquenta Reais",
            "1 Cédula de Vinte Reais", "1 Cédula de Dez Reais", "1 Cédula de Cinco Reais", "1 Cédula de Dois Reais",
            "1 Moeda de Um Real", "1 Moeda de Cinquenta Centavos", "1 Moeda de Vinte e Cinco Centavos",
            "1 Moeda de Dez Centavos", "1 Moeda de Cinco Centavos", "1 Moeda de Um Centavo"})},
        {0, 100000 + 400 + 4, L({"5 Cédulas de Duzentos Reais", "2 Cédulas de Dois Reais", "4 Moedas de Um Centavo"})},
        {1, 100,
         L({"1 Moeda de Cinquenta Centavos", "1 Moeda de Vinte e Cinco Centavos", "2 Moedas de Dez Centavos",
            "4 Moedas de Um Centavo"})},
        // No change, or the amount paid is short: nothing to give.
        {5000, 5000, {}},
        {5000, 4999, {}},
        {234567, 0, {}},
    };
    for (const auto& c : cases) {
        const Money change = Money::fromCents(c.paid) - Money::fromCents(c.due);
        EXPECT_EQ(ChangeBreakdownLines(change), c.lines) << c.due << " " << c.paid;
    }
}

TEST(ChangeBreakdown, NotesAndCoinsAddUpToTheChange) {
    // At 123456789012 cents the largest note repeats many times, so the sum also checks counts
    // well above one per denomination.
    for (qint64 cents : {1LL, 99LL, 12345LL, 999999LL, 123456789012LL}) {
        qint64 sum = 0;
        for (const ChangeItem& p : ChangeBreakdown(Money::fromCents(cents)))
            sum += p.count * p.denomination.value.cents();
        EXPECT_EQ(sum, cents);
    }
}

TEST(ChangeBreakdown, ReadsAmountsAsTyped) {
    const struct {
        const char* text;
        bool ok;
        qint64 cents;
    } cases[] = {
        {"2.345,67", true, 234567},
        {"2345,67", true, 234567},
        {"37,45", true, 3745},
        {"50", true, 5000},
        {"1.234.567,8", true, 123456780},
        {"", true, 0},
        {"  ", true, 0},
        {"0,00", true, 0},
        {"-12,55", true, -1255},
        {"abc", false, 0},
        {"12,345", true, 1235},  // three decimals: rounded to the cent
        {"10,555", true, 1056},
        {"10,554", true, 1055},
        {"-0,005", true, -1},
        {"1,2,3", false, 0},
    };
    for (const auto& c : cases) {
        // Starts ok at the opposite of the expected flag, so a pass proves ReadTypedAmount wrote
        // it.
        bool ok = !c.ok;
        const Money m = ReadTypedAmount(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(m.cents(), c.cents) << c.text;
    }
}

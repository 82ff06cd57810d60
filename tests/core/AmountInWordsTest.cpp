/*
 * Checks that AmountInWords spells a Money amount in Portuguese reais and centavos. It uses
 * singular forms for one, joins groups with "e" and writes "de reais" after a round million.
 * NumberInWords is also checked on plain integers.
 */
#include <gtest/gtest.h>

#include "core/AmountInWords.h"

using namespace tessaly;

namespace {

TEST(AmountInWords, Portuguese) {
    const struct {
        qint64 cents;
        const char* words;
    } cases[] = {
        {123456, "mil duzentos e trinta e quatro reais e cinquenta e seis centavos"},
        {100, "um real"},
        {1, "um centavo"},
        {50, "cinquenta centavos"},
        {0, "zero reais"},
        {101, "um real e um centavo"},
        {200, "dois reais"},
        {10000, "cem reais"},
        {10100, "cento e um reais"},
        {11500, "cento e quinze reais"},
        {100000, "mil reais"},
        {110000, "mil e cem reais"},
        {105000, "mil e cinquenta reais"},
        {200099, "dois mil reais e noventa e nove centavos"},
        {1400000, "quatorze mil reais"},
        {1600000, "dezesseis mil reais"},
        {100000000, "um milhão de reais"},
        {250000000, "dois milhões e quinhentos mil reais"},
        {300000000, "três milhões de reais"},
        {100000100, "um milhão e um reais"},
        {123456789,
         "um milhão duzentos e trinta e quatro mil quinhentos e sessenta e sete reais e oitenta e nove centavos"},
        {100000000000, "um bilhão de reais"},
        {-150, "menos um real e cinquenta centavos"},
    };
    // Cents split into reais and centavos, so 123456 becomes 1234 reais and 56 centavos, each
    // spelled and joined by "e". A zero part is left out unless the whole amount is zero.
    for (const auto& c : cases)
        EXPECT_EQ(AmountInWords(Money::fromCents(c.cents)), QString::fromUtf8(c.words)) << c.cents;
    EXPECT_EQ(NumberInWords(12), "doze");
    EXPECT_EQ(NumberInWords(0), "zero");
    // The smallest qint64 has no positive counterpart in qint64, yet the amount must still produce
    // some text.
    EXPECT_FALSE(AmountInWords(Money::fromCents(std::numeric_limits<qint64>::min())).isEmpty());
}

}  // namespace

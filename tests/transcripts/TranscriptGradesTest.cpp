#include "transcripts/TranscriptRules.h"

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::transcripts;

namespace {

// "" is no grade.
std::optional<Fixed4> Grade(const char* text) {
    if (!*text) return std::nullopt;
    return Fixed4::parse(QString::fromLatin1(text));
}

TEST(TranscriptGrades, ClampedGradesAndTheirMean) {
    const struct {
        std::array<const char*, 4> typed;
        std::array<const char*, 4> stored;  // ignored when refused
        const char* resultado;              // nullptr: refused
        int refused;
    } cases[] = {
        {{"7,5", "8.5", "6", "9"}, {"7.5", "8.5", "6", "9"}, "7.75", -1},
        {{"10,5", "10", "", " "}, {"10", "10", "", ""}, "", -1},          // above 10 is 10; blank is no grade: no mean
        {{"10,5", "10", "0", "0"}, {"10", "10", "0", "0"}, "5", -1},      // a typed 0 is a grade
        {{"7", "8", "8", "8"}, {"7", "8", "8", "8"}, "7.75", -1},
        {{"6,33", "7", "7", "7"}, {"6.33", "7", "7", "7"}, "6.83", -1},   // 6.8325 stored to two decimals
        {{"6,35", "7", "7", "7"}, {"6.35", "7", "7", "7"}, "6.84", -1},   // 6.8375 half away from zero
        {{"7", "-1", "8", "8"}, {}, nullptr, 1},                           // negative refused
        {{"7", "8", "8", "sete"}, {}, nullptr, 3},                         // not a number refused
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed[0]) + "|" + c.typed[1] + "|" + c.typed[2] + "|" + c.typed[3]);
        std::array<QString, 4> texts;
        for (int k = 0; k < 4; ++k) texts[size_t(k)] = QString::fromLatin1(c.typed[size_t(k)]);
        int refused = -1;
        QString message;
        const auto g = ClampTranscriptGrades(texts, &refused, &message);
        ASSERT_EQ(g.has_value(), c.resultado != nullptr);
        if (!g) {
            EXPECT_EQ(refused, c.refused);
            EXPECT_FALSE(message.isEmpty());
            continue;
        }
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g->m[size_t(k)], Grade(c.stored[size_t(k)])) << k;
        EXPECT_EQ(g->resultado, Grade(c.resultado));
    }
}

}  // namespace

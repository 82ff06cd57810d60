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
        std::array<std::optional<QString>, 4> texts;  // every box typed in
        for (int k = 0; k < 4; ++k) texts[size_t(k)] = QString::fromLatin1(c.typed[size_t(k)]);
        int refused = -1;
        QString message;
        const auto g = RuleTranscriptGrades({}, texts, &refused, &message);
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

// Only a box typed in is taken by the rule: every other box keeps the grade it holds, whatever it is (a
// school that grades 0 to 100, an older line's 10.50), and the mean counts it as held.
TEST(TranscriptGrades, OnlyTheBoxTypedInIsChecked) {
    const struct {
        std::array<const char*, 4> held;
        std::array<const char*, 4> typed;  // nullptr: not typed in
        std::array<const char*, 4> after;
        const char* resultado;
    } cases[] = {
        {{"85", "90", "78", "88"}, {nullptr, nullptr, nullptr, "9"}, {"85", "90", "78", "9"}, "65.5"},
        {{"10.5", "8", "8", "8"}, {nullptr, "9", nullptr, nullptr}, {"10.5", "9", "8", "8"}, "8.88"},
        {{"10.5", "8", "", "8"},
         {nullptr, "11", nullptr, nullptr},
         {"10.5", "10", "", "8"},
         ""},                                                                              // the typed one capped
        {{"7", "8", "8", "8"}, {"", nullptr, nullptr, nullptr}, {"", "8", "8", "8"}, ""},  // cleared: no grade
    };
    for (const auto& c : cases) {
        std::array<std::optional<Fixed4>, 4> held;
        std::array<std::optional<QString>, 4> typed;
        for (size_t k = 0; k < 4; ++k) {
            held[k] = Grade(c.held[k]);
            if (c.typed[k]) typed[k] = QString::fromLatin1(c.typed[k]);
        }
        const auto g = RuleTranscriptGrades(held, typed);
        ASSERT_TRUE(g);
        for (size_t k = 0; k < 4; ++k) EXPECT_EQ(g->m[k], Grade(c.after[k])) << k;
        EXPECT_EQ(g->resultado, Grade(c.resultado));
    }
}

}  // namespace

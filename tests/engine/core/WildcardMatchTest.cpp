#include "engine/core/WildcardMatch.h"

#include <gtest/gtest.h>

#include <string>

TEST(WildcardMatch, StarsQuestionMarksAndCase)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"?", "", false},
        {"*.qvrep", "Game7.QVREP", true},
        {"game?.*", "GAME7.qvrep", true},
        {"game?.*", "game.qvrep", false},
        {"*7*", "game7.qvrep", true},
        {"a*b*c", "abbbc", true},
        {"a*b*c", "abcb", false},
        {"**x", "yyx", true},
        {"a\xb0\xa1*", "A\xb0\xa1z", true},
        {"\xb0\xa1", "\xb0\xc1", false},
        {"[a]", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

// Many stars against a long near miss: the match goes back only to the last star and
// never tries every way of splitting the name.
TEST(WildcardMatch, ManyStarsAgainstALongNearMiss)
{
    std::string pattern;
    for (int i = 0; i < 2000; ++i)
        pattern += "*a";
    const std::string near(4000, 'a');
    EXPECT_FALSE(WildcardMatch(pattern + "*b", near));
    EXPECT_TRUE(WildcardMatch(pattern, near));
    EXPECT_FALSE(WildcardMatch(pattern, std::string(1999, 'a')));
}

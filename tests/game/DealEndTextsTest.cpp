/*
 * Compares the numerals, chat lines and pause length shown at the end of a deal with exact
 * expected values, edge cases included.
 */
#include "game/DealEndTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DealEndTextsTest, ChineseNumerals)
{
    struct Case {
        int n;
        const char* text;
    };
    // Only 0 to 20 have a numeral; numbers outside that range give an empty string.
    const Case cases[] = {{0, "零"}, {1, "一"}, {10, "十"}, {11, "十一"}, {19, "十九"},
                          {20, "二十"}, {21, ""}, {-1, ""}, {1000000, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(NumberToChinese(c.n), c.text) << c.n;
}

TEST(DealEndTextsTest, ScoreLinesPadShortNamesToAColumn)
{
    const std::vector<DealEndSeatLine> seats = {
        {"Own", true, 12},
        {std::string(18, 'a'), false, 0},
        {std::string(19, 'b'), false, -6},
        {"<e=l>C:\\x<>", false, 3},
    };
    const std::vector<std::string> lines = DealEndChatLines(seats);
    std::vector<std::string> expected = {" <c=0><size=14>===本局得分===\r\n", " <c=255>[Own]"};
    // Name and brackets are padded to 21 columns, one list entry per space. "[Own]" takes 5, so 16
    // entries follow; the name of 19 letters fills all 21 and gets none.
    expected.insert(expected.end(), 21 - 5, " ");
    expected.push_back("<c=255>+12分\r\n");
    expected.push_back(" <c=2302755>[" + std::string(18, 'a') + "]");
    expected.push_back(" ");  // n = 20: one space line
    expected.push_back("<c=2302755>+0分\r\n");
    expected.push_back(" <c=2302755>[" + std::string(19, 'b') + "]");
    expected.push_back("<c=2302755>-6分\r\n");
    // A name cannot make a tag or a link.
    expected.push_back(" <c=2302755>[#<e=l#>C:\\x#<#>]");
    // The width counts the name before escaping: 11 characters and two brackets make 13, so the
    // added # signs do not shorten the padding.
    expected.insert(expected.end(), 21 - 13, " ");
    expected.push_back("<c=2302755>+3分\r\n");
    expected.push_back("\r\n");
    EXPECT_EQ(lines, expected);
}

TEST(DealEndTextsTest, MatchPauseIsClampedToAnHour)
{
    struct Case {
        int32_t seconds;
        uint32_t ms;
    };
    // The limit has to apply before the multiplication, since 3000000 * 1000 is already beyond
    // INT32_MAX.
    const Case cases[] = {{5, 5000},           {0, 0},          {-5, 0},         {3600, 3600000},
                          {3000000, 3600000}, {INT32_MAX, 3600000}, {INT32_MIN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MatchPauseMilliseconds(c.seconds), c.ms) << c.seconds;
}

}  // namespace

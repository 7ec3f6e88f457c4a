/*
 * Checks two text helpers of the user list without an engine: the title for an amount of wealth,
 * and the shortening of a text to a cell's width in bytes.
 */
#include "framework/frame/UserListRow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UserListRowTest, WealthTitlesAtEveryBound)
{
    const char* titles[] = {"临时工", "合同工", "正式工",   "副主管", "主管",     "副经理", "经理",
                            "副总经理", "总经理", "副总裁", "总裁",   "董事",     "副董事长", "董事长",
                            "富豪",   "大富豪", "超级富豪", "超级大富豪", "世界首富"};
    const char* below = "待业";
    for (int k = 0; k <= 18; ++k) {
        // The bounds double from 100 up to 100 << 18 = 26214400, which still fits 32 bits. A bound
        // itself earns the new title and one less keeps the previous one: 199 gives titles[0], 200
        // gives titles[1].
        const int32_t bound = 100 << k;
        EXPECT_STREQ(WealthTitle(bound), titles[k]) << bound;
        EXPECT_STREQ(WealthTitle(bound - 1), below) << bound;
        below = titles[k];
    }
    EXPECT_STREQ(WealthTitle(0), "待业");
    EXPECT_STREQ(WealthTitle(-1), "负债");
    EXPECT_STREQ(WealthTitle(INT32_MIN), "负债");
    EXPECT_STREQ(WealthTitle(INT32_MAX), "世界首富");
}

TEST(UserListRowTest, ShorteningKeepsWholeCharactersWithinTheCell)
{
    struct Case {
        std::string text;
        size_t n;
        std::string shown;
    };
    // A text longer than n is cut after n - 3 bytes and gets two dots. If that cut would split a
    // two-byte character, its second byte is kept too and one dot follows: with n = 10, six
    // letters and one such character make 8 bytes plus a dot. A text of exactly n bytes stays
    // whole.
    const Case cases[] = {
        {"abcdefghij", 10, "abcdefghij"},
        {"abcdefghijkl", 10, "abcdefg.."},
        {"abcdef\xBA\xDAxyz", 10, "abcdef\xBA\xDA."},
        {"abcde\xBA\xDAxyzw", 10, "abcde.."},
        {"\xBA\xDA\xBA\xDA\xBA\xDA\xBA\xDA\xBA\xDA\xBA\xDA", 10, "\xBA\xDA\xBA\xDA\xBA\xDA\xBA\xDA."},
        {"abcdefghijklmn", 12, "abcdefghi.."},
        {"", 10, ""},
    };
    for (const Case& c : cases) {
        const std::string shown = ShortenText(c.text, c.n);
        EXPECT_EQ(shown, c.shown) << c.text;
        EXPECT_LE(shown.size(), c.n) << c.text;
    }
}

}  // namespace

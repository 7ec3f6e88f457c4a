/*
 * Pins down the small text helpers: lower-casing, number parsing, quote and comma splitting, tag
 * values and durations. Most tests run a table of inputs and answers, with the edge cases among
 * them and the input printed on failure. Tag values build on the same ideas, a comma-separated
 * text turned into pieces that convert to int or bool.
 */
#include "engine/core/EngineText.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineText, LowerCaseAsciiKeepsTwoByteCharacters)
{
    // 0x81 0x41: the second byte lies in 'A'..'Z' but belongs to the character.
    std::string text = "AbC\x81\x41Z\x81";
    LowerCaseAscii(text);
    EXPECT_EQ(text, "abc\x81\x41z\x81");
    // Ends in a lead byte with the terminator right behind it, which is left as it stands.
    char raw[] = "X\x81Y\x82";
    LowerCaseAscii(raw);
    EXPECT_STREQ(raw, "x\x81Y\x82");
    LowerCaseAscii(static_cast<char*>(nullptr));
}

TEST(EngineText, TextToInt)
{
    // Leading blanks and one sign are accepted, text without digits gives 0, and values out of
    // range stop at the int limits.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"12", 12},  {"  -7x", -7},         {"+3", 3},           {"abc", 0},
                 {"", 0},     {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
    for (const Case& c : cases)
        EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
}

TEST(EngineText, QuotedText)
{
    EXPECT_EQ(GetQuotedText("宋体"), "宋体");
    EXPECT_EQ(GetQuotedText("a\"b"), "a\"b");
    // The answer runs from the first quote to the last, so inner quotes survive; with fewer than
    // two quotes the whole text comes back.
    EXPECT_EQ(GetQuotedText("face=\"黑体\" x"), "黑体");
    EXPECT_EQ(GetQuotedText("\"a\"b\""), "a\"b");
    EXPECT_EQ(GetQuotedText("\"\""), "");
}

TEST(EngineText, SplitCommaList)
{
    // A comma closes a piece, even an empty one, but text after the last comma counts only if
    // there is some: "," gives one piece and "a,b," two.
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b"}}, {",a", {"", "a"}}, {"", {}}, {",", {""}}, {"abc", {"abc"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> list;
        EXPECT_EQ(SplitCommaList(c.text, list), static_cast<int>(c.pieces.size())) << c.text;
        EXPECT_EQ(list, c.pieces) << c.text;
    }
    std::vector<std::string> list = {"kept"};
    // Pieces are appended, and the answer is the size of the whole list: 1 kept + 2 new.
    EXPECT_EQ(SplitCommaList("x,y", list), 3);
    EXPECT_EQ(list.front(), "kept");
}

TEST(EngineText, SplitTagValues)
{
    std::vector<TagValue> values;
    EXPECT_EQ(SplitTagValues("", values), 0);
    EXPECT_TRUE(values.empty());
    ASSERT_EQ(SplitTagValues("1,2,3", values), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(values[i].ToInt(), i + 1);
        EXPECT_EQ(values[i].GetKind(), 5);
        EXPECT_EQ(values[i].GetFlag(), 0);
    }
    TagValue copy = values[1];
    copy.SetKind(7, 1);
    TagValue again = copy;
    EXPECT_EQ(again.GetText(), "2");
    EXPECT_EQ(again.GetKind(), 7);
    EXPECT_EQ(again.GetFlag(), 1);
}

TEST(EngineText, TagValueToBool)
{
    // Only the exact upper-case word counts as true; other text goes by its number, so "7" stays 7
    // and "true" gives 0.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"TRUE", 1}, {"FALSE", 0}, {"true", 0}, {"True", 0}, {"7", 7}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TagValue(c.text).ToBool(), c.value) << c.text;
}

TEST(EngineText, FormatDuration)
{
    // Milliseconds are cut off, not rounded. The hour form starts above 3600000 ms, so a full hour
    // still reads 60:00 and one millisecond more switches it.
    struct Case {
        uint32_t ms;
        const char* text;
    } cases[] = {{0, "00:00"},           {59999, "00:59"},       {61000, "01:01"},
                 {3600000, "60:00"},     {3600001, "01:00:00"},  {3661000, "01:01:01"},
                 {4294967295u, "1193:02:47"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatDuration(c.ms), c.text) << c.ms;
}

}  // namespace

#include "framework/util/GbkText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(GbkText, CutsNeverSplitATwoByteCharacter)
{
    struct Case {
        std::string text;
        size_t max;
        std::string expected;
    };
    const std::string two = "\xC8\xB7\xB6\xA8";  // two characters
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {two, 4, two},
        {two, 3, "\xC8\xB7"},
        {two, 1, ""},
        {"a" + two, 2, "a"},
        {"a" + two, 3, "a\xC8\xB7"},
        // A lead byte without its second byte at the end stands alone.
        {"ab\xC8", 3, "ab\xC8"},
        // '|' (0x7C) as a second byte belongs to its character.
        {"\x81\x7C" "b", 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GbkCut(c.text, c.max), c.expected) << c.text << " " << c.max;
    }
}

TEST(GbkText, WholeCharactersDropALeadByteCutOffAtTheEnd)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"ab\xC8", "ab"},
        {"\xC8\xB7\xB6", "\xC8\xB7"},
        {"\xC8\xB7\xB6\xA8", "\xC8\xB7\xB6\xA8"},
        {"\x81\x7C", "\x81\x7C"},  // the second byte may be any byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(GbkWholeCharacters(c.text), c.expected) << c.text;
}

TEST(GbkText, FieldsEndInAZeroAndReadsStayInside)
{
    char field[6];
    std::memset(field, 'x', sizeof field);
    CopyToField(field, "ab\xC8\xB7\xB6\xA8");
    // Five bytes fit; the second character would be cut, so it is left out.
    EXPECT_EQ(std::string(field, sizeof field), std::string("ab\xC8\xB7\0\0", 6));
    EXPECT_EQ(FieldText(field), "ab\xC8\xB7");

    const char full[4] = {'w', 'x', 'y', 'z'};
    EXPECT_EQ(FieldText(full), "wxyz");
    EXPECT_EQ(FieldText(nullptr, 4), "");
    CopyToField(field, 0, "abc");  // nothing to write
    CopyToField(field, "");
    EXPECT_EQ(std::string(field, sizeof field), std::string(6, '\0'));
}

}  // namespace

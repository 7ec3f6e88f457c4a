#include "framework/app/NoticeText.h"

#include <gtest/gtest.h>

namespace {

TEST(NoticeText, EscapesAndCutsOnWholeCharactersAndEscapes)
{
    struct Case {
        std::string text;
        size_t max;
        std::string out;
    };
    const Case cases[] = {
        {"plain", 100, "plain"},
        {"<a>#b", 100, "#<a#>##b"},
        {"ab<", 3, "ab"},                       // an escape is never split
        {"中文", 3, "中"},                       // nor a character
        {std::string("x\xB0", 2), 10, "x"},     // a lead byte without its second byte
        {std::string("a\0b", 3), 10, "a"},      // the text ends at its zero
    };
    for (const Case& c : cases) {
        std::string out;
        AppendMarkupEscaped(out, c.text, c.max);
        EXPECT_EQ(out, c.out) << c.text;
    }
    std::string line = BoundedNoticeLine("[", std::string(300, 'x'), "]\r\n", 16);
    EXPECT_EQ(line, "[" + std::string(11, 'x') + "]\r\n");
    EXPECT_EQ(BoundedNoticeLine(std::string(20, 'p'), "t", "s", 16), std::string(20, 'p') + "s");
}

}  // namespace

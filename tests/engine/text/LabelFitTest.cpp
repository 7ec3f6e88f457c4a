/*
 * Checks how FitLabelText makes a label fit a box given by width and height. It picks a font size,
 * or takes the one passed as the last argument, writes size and spacing into the style, shortens
 * the text in place when it is too long, and returns where drawing starts. The expected numbers
 * follow from a letter being half the size wide and a Chinese character the full size.
 */
#include "engine/text/LabelFit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LabelFit, TwoCharactersSpreadAcrossAWideBox)
{
    FontInfo style{};
    std::string text = "确定";
    // Spacing counts twice before a two-byte character, so 15 + 20 + 2 * 15 + 20 + 15 fills the
    // width of 100. Down, (30 - 20) / 2 = 5 centres the row.
    const LabelOrigin origin = FitLabelText(100, 30, text, style, 0, 0, 0);
    EXPECT_EQ(style.size, 20); // two rows would give only 10
    EXPECT_EQ(style.charSpacing, 15);
    EXPECT_EQ(style.rowSpacing, 0);
    EXPECT_EQ(style.leftMargin, 15);
    EXPECT_EQ(origin.x, 15);
    EXPECT_EQ(origin.y, 5);
    EXPECT_EQ(text, "确定");
}

TEST(LabelFit, FourCharactersInASquareBoxGoOnTwoRows)
{
    FontInfo style{};
    std::string text = "开始游戏";
    // Across, 10 + 2 * 20 + 10 = 60; down, 6 + 20 + 8 + 20 + 6 = 60.
    const LabelOrigin origin = FitLabelText(60, 60, text, style, 0, 0, 0);
    EXPECT_EQ(style.size, 20);
    EXPECT_EQ(style.charSpacing, 0);
    EXPECT_EQ(style.rowSpacing, 8);
    EXPECT_EQ(style.leftMargin, 10);
    EXPECT_EQ(origin.x, 10);
    EXPECT_EQ(origin.y, 6);
}

TEST(LabelFit, EmptyLabelLeavesTheStyle)
{
    FontInfo style{};
    style.size = 33;
    std::string text;
    const LabelOrigin origin = FitLabelText(100, 30, text, style, 0, 0, 0);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(style.size, 33);
}

TEST(LabelFit, FixedSizeShortensALabelThatDoesNotFit)
{
    struct Case {
        std::string text;
        std::string fitted;
    };
    const Case cases[] = {
        {"ab", ""}, {"确", ""}, {"abc", "a"}, {"确定", "确"}, {"确定a", "确"}, // first "确..", still too long
    };
    for (const Case& c : cases) {
        FontInfo style{};
        std::string text = c.text;
        FitLabelText(30, 20, text, style, 0, 0, 20);
        EXPECT_EQ(text, c.fitted) << c.text;
    }
    // Two dots at the end; the cut never leaves half a character (\xC4\x40 has a low
    // trail byte).
    FontInfo style{};
    std::string text = "ab\xC4\xE3\xC4\x40";
    // Six bytes at 6 each are 36 wide, over the 30 of the box; the four that remain take 24.
    FitLabelText(30, 20, text, style, 0, 0, 12);
    EXPECT_EQ(text, "ab..");
}

TEST(LabelFit, FixedSizeBelowTheMinimumEndsWhenTheLabelFits)
{
    FontInfo style{};
    std::string text = "abcdefgh";
    // One row of 10 in a height of 100 starts at (100 - 10) / 2 = 45.
    const LabelOrigin origin = FitLabelText(200, 100, text, style, 0, 0, 10);
    EXPECT_EQ(style.size, 10);
    EXPECT_EQ(text, "abcdefgh");
    EXPECT_EQ(origin.y, 45);
}

TEST(LabelFit, LongLabelInASmallBoxIsShortenedUntilItFits)
{
    FontInfo style{};
    std::string text = "一二三四五六七八九十";
    // At size 12 the 20 bytes would be 120 wide; the eight that are left take 48 of the 60.
    FitLabelText(60, 20, text, style, 0, 0, 0);
    // Two bytes come off each pass until the size reaches the minimum, 12.
    EXPECT_EQ(text, "一二三..");
    EXPECT_EQ(style.size, 12);
    EXPECT_EQ(text.substr(0, 2), "一");
}

TEST(LabelFit, FixedMarginsAreKept)
{
    FontInfo style{};
    std::string text = "ab";
    const LabelOrigin origin = FitLabelText(100, 40, text, style, 10, 8, 0);
    // t = 2 * (100 - 20) / 2 = 80, u = 40 - 16 = 24: size 24.
    EXPECT_EQ(style.size, 24);
    EXPECT_EQ(origin.y, 8);
    EXPECT_GE(origin.x, 0);
}

} // namespace

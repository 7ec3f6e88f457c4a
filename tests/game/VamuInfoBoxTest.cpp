#include "game/VamuInfoBox.h"

#include "engine/objects/CanvasObject.h"
#include "tests/game/TableBoardHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using board_test::TableBoardHarness;

constexpr uint32_t kFrameColour = 0x102030;

class VamuInfoBoxTest : public TableBoardHarness {
protected:
    VamuInfoBoxTest()
    {
        Picture("str_基础分", 70, 24, {0x405060});
        Picture("digit_basescore", 12, 18, std::vector<uint32_t>(10, 0x0C0C0C));
        Picture("str_分", 16, 20, {0x0D0D0D});
        Picture(VamuInfoBox::kMatchImage, 260, 100, {kFrameColour});
        info = new VamuInfoBox();
        board->AddObject(info);
    }
    // The match header's format and description texts.
    void MatchFormat(const char* format, const char* description)
    {
        auto* bytes = reinterpret_cast<char*>(&app.matchTableHeader_);
        std::memset(bytes + 144, 0, 244 - 144);
        std::memcpy(bytes + 144, format, std::strlen(format));
        std::memcpy(bytes + 160, description, std::strlen(description));
    }
    // Whether anything but the frame lies in columns [x0, x1) of rows [y0, y1).
    bool Inked(int x0, int x1, int y0, int y1)
    {
        CanvasObject* c = info->GetCanvas();
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Rgb(c, x, y) != kFrameColour)
                    return true;
        return false;
    }
    // A line of text starts at x 20 and at row y.
    bool LineAt(int y) { return Inked(20, 30, y, y + 6) && !Inked(20, 30, y - 6, y); }
    void Seat()
    {
        app.match_ = 1;
        app.matchPlayers_[0].userId = app.userId_;
    }

    VamuInfoBox* info = nullptr;
};

TEST_F(VamuInfoBoxTest, BaseScoreLabelFadesInAtTheCorner)
{
    info->ShowBaseScore(35, kArea);
    CanvasObject* c = info->GetCanvas();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetSurfaceWidth(), VamuInfoBox::kBaseWidth);
    EXPECT_EQ(c->GetSurfaceHeight(), VamuInfoBox::kBaseHeight);
    EXPECT_DOUBLE_EQ(c->GetLeft(), kArea.left + 10);
    EXPECT_DOUBLE_EQ(c->GetTop(), kArea.top + 10);
    EXPECT_EQ(Rgb(c, 12, 12), 0x405060u);
    // "35分" from x 80: two digits in half cells of 12, then the glyph's whole cell.
    EXPECT_EQ(Rgb(c, 81, 12), 0x0C0C0Cu);
    EXPECT_EQ(Rgb(c, 93, 12), 0x0C0C0Cu);
    EXPECT_EQ(Rgb(c, 105, 12), 0x0D0D0Du);
    EXPECT_DOUBLE_EQ(c->GetAlpha(), 0.0);
    for (int i = 0; i < 20; ++i)
        Frame(30);
    EXPECT_DOUBLE_EQ(c->GetAlpha(), 1.0);
}

TEST_F(VamuInfoBoxTest, MatchInfoLinesDependOnTheFormat)
{
    // No match record: the frame only.
    info->ShowMatchInfo(2, 50, kArea);
    ASSERT_NE(info->GetCanvas(), nullptr);
    EXPECT_FALSE(Inked(0, 260, 0, 100));

    Seat();
    MatchFormat(VamuInfoBox::kRoundFormat, "desc");
    info->ShowMatchInfo(2, 50, kArea);
    // The title centred 25 pixels from the top, then the lines at 40, 60 and 80.
    EXPECT_TRUE(Inked(100, 160, 25, 30));
    EXPECT_FALSE(Inked(0, 260, 0, 25));
    for (int y : {40, 60, 80})
        EXPECT_TRUE(LineAt(y)) << y;

    MatchFormat("other", "desc");
    info->ShowMatchInfo(2, 50, kArea);
    EXPECT_FALSE(Inked(0, 260, 0, 30));
    for (int y : {30, 50, 70})
        EXPECT_TRUE(LineAt(y)) << y;
    // Faded in outside a replay, at once in one.
    EXPECT_DOUBLE_EQ(info->GetCanvas()->GetAlpha(), 0.0);
    app.replayFile_ = 1;
    info->ShowMatchInfo(2, 50, kArea);
    EXPECT_DOUBLE_EQ(info->GetCanvas()->GetAlpha(), 1.0);
}

}  // namespace

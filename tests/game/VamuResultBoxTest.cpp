/*
 * Shows a deal's result in the box and reads the drawn canvas back at single pixels, with flat
 * colours telling which picture was used. The record comes from a local deal with fixed random
 * seeds, ended early and then given known places, totals and changes. Two tests set the own seat
 * first, since it decides the order of the rows and which side counts as the winner. One of them
 * also compares a checksum of the whole canvas.
 */
#include "game/VamuResultBox.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "game/LocalDeal.h"
#include "platform/RandomSource.h"
#include "tests/game/TableBoardHarness.h"
#include "tools/zqrtool/PngFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using board_test::TableBoardHarness;

constexpr uint32_t kBoxColour = 0x203040;
constexpr uint32_t kWinFrame = 0x00C000;
constexpr uint32_t kLoseFrame = 0xC00000;

class VamuTableBoardResultTest : public TableBoardHarness {
protected:
    VamuTableBoardResultTest()
    {
        DigitPens();
        Picture(VamuResultBox::kImage, 560, 300, {kBoxColour});
        Picture("结果框名次", 28, 28, {0x500001, 0x500002, 0x500003, 0x500004});
        Picture("签", 20, 20, {0x600000});
        Picture("图标_胜败", 64, 40, {kWinFrame, kLoseFrame});
        Picture("win_te", 200, 60, {0x700001});
        Picture("win_dabai", 200, 60, {0x700002});
        Picture("win_xiaobai", 200, 60, {0x700003});
        Picture("下局基础银", 96, 20, {0x800001});
        Picture("下局基础分", 96, 20, {0x800002});
        Picture("结果框关闭按钮", 24, 24, {0x900000, 0x900001, 0x900002, 0x900003});
        Picture("结果框确定", 90, 32, {0x910000, 0x910001, 0x910002, 0x910003});
        Picture("分享按钮", 70, 28, {0x920000, 0x920001, 0x920002, 0x920003});
        // The colour ends in the character's number, so one pixel of an icon names the seat: seat
        // 0 has character 7 and seat 3 has character 10.
        for (int c = 7; c <= 10; ++c)
            Picture("Character" + std::to_string(c) + "Type1", 32, 32, {0x0F0000u + static_cast<uint32_t>(c)});
        Picture("Character8Type3", 135, 270, {0x0E0008});
        for (const char* s : {"Snd_clap", "Snd_lose"})
            Sound(s);
        box = new VamuResultBox(board->GetId());
        board->AddObject(box);
    }
    // A deal of the rules library at a local table, ended early, with two places and a
    // sign-in mark added.
    DealResultRecord Deal()
    {
        CVamuRules rules;
        // The seeds are fixed because the checksum test needs the same record in each run.
        platform::RandomSource shuffle(3);
        platform::RandomSource seats(4);
        rules.SetShuffleSource(shuffle);
        rules.SetRandomSource(seats);
        rules.SetLevelFace(1);
        std::string error;
        EXPECT_TRUE(StartLocalDeal(rules, error)) << error;
        rules.SetEndCodeAbandoned();
        DealResultRecord r{};
        EXPECT_TRUE(rules.BuildResult(&r, sizeof r));
        r.finishPositions[1] = 1;
        r.finishPositions[3] = 2;
        r.reserved936[2] = 1;
        r.nextBaseScore = 12;
        r.base.nextBaseSilver = 300;
        // The values cover different cases: unequal totals of 85 and 115, a transfer of 20 from
        // one side to the other, and score changes that are zero, positive and negative.
        r.sideTotals[0] = 85;
        r.sideTotals[1] = 115;
        r.sideTransfers[0] = -20;
        r.sideTransfers[1] = 20;
        r.base.scoreChange[0] = 0;
        r.base.scoreChange[1] = 4;
        r.base.scoreChange[2] = -4;
        r.base.scoreChange[3] = 1;
        r.winningSeat = 1;
        r.resultKind = 2;
        return r;
    }
    uint32_t Px(int x, int y) const { return Rgb(box->GetCanvas(), x, y); }
    std::vector<uint32_t> Pixels() const
    {
        CanvasObject* c = box->GetCanvas();
        std::vector<uint32_t> px;
        for (int y = 0; y < c->GetSurfaceHeight(); ++y)
            for (int x = 0; x < c->GetSurfaceWidth(); ++x)
                px.push_back(c->GetPixel(x, y));
        return px;
    }
    void WritePng(const std::string& path) const
    {
        CanvasObject* c = box->GetCanvas();
        // The channels are swapped in a copy, so the surface keeps its pixels. For the box colour
        // 0x203040 the surface holds 0x403020, which becomes 0xFF203040.
        std::vector<uint32_t> px = Pixels();
        // The surface holds 0x00BBGGRR; the PNG writer takes 0xAARRGGBB.
        for (uint32_t& p : px)
            p = 0xFF000000u | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
        const std::vector<uint8_t> png = zqrtool::EncodePng(
            zqrtool::ArgbToRgba(px.data(), uint32_t(c->GetSurfaceWidth()), uint32_t(c->GetSurfaceHeight())));
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                   std::streamsize(png.size()));
    }

    VamuResultBox* box = nullptr;
};

TEST_F(VamuTableBoardResultTest, ResultBoxShowsTheDeal)
{
    app.seat_ = 2;
    const DealResultRecord r = Deal();
    box->ShowResultBox(r);
    ASSERT_NE(box->GetCanvas(), nullptr);
    EXPECT_EQ(box->GetCanvas()->GetSurfaceWidth(), 560);
    // Rows: own seat 2, its partner 0, the next turn seat 1, its partner 3.
    const int characters[4] = {9, 7, 8, 10};
    // A seat's character is 7 plus the seat, and the turn runs downwards, so from own seat 2 the
    // rows hold seats 2, 0, 1, 3 and characters 9, 7, 8, 10. Rows are 40 pixels apart, which puts
    // the third icon at 94 + 80 = 174 below the top.
    for (int k = 0; k < 4; ++k) {
        CanvasObject* icon = box->GetIcon(k);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(Rgb(icon, 5, 5), 0x0F0000u + static_cast<uint32_t>(characters[k])) << k;
        EXPECT_DOUBLE_EQ(icon->GetX(), box->GetCanvas()->GetLeft() + 55);
        EXPECT_DOUBLE_EQ(icon->GetY(), box->GetCanvas()->GetTop() + 94 + 40 * k);
    }
    // Places: seat 1 (row 2) first, seat 3 (row 3) second; none for rows 0 and 1.
    EXPECT_EQ(Px(20, 87 + 80), 0x500001u);
    EXPECT_EQ(Px(20, 87 + 120), 0x500002u);
    EXPECT_EQ(Px(20, 87), kBoxColour);
    // The sign-in mark of the own seat.
    EXPECT_EQ(Px(495, 87 - 10), 0x600000u);
    // The winner (seat 1) is on the other side: loss frame, the picture at y 147, "Snd_lose".
    EXPECT_EQ(Px(460, 240), kLoseFrame);
    // Result kind 2 chose this picture; kind 3 in the next test chooses another.
    EXPECT_EQ(Px(200, 150), 0x700002u);
    EXPECT_EQ(Played(), std::vector<std::string>{"Snd_lose"});
    // Next deal's base score.
    EXPECT_EQ(Px(35, 245), 0x800002u);

    // The buttons stand at their places and send their messages to the board.
    CanvasObject* c = box->GetCanvas();
    EXPECT_DOUBLE_EQ(box->GetCloseButton()->GetX(), c->GetRight() - 27);
    EXPECT_DOUBLE_EQ(box->GetCloseButton()->GetY(), c->GetTop() + 21);
    EXPECT_DOUBLE_EQ(box->GetOkButton()->GetY(), c->GetBottom() - 31);
    EXPECT_DOUBLE_EQ(box->GetShareButton()->GetX(), c->GetX() + 210);

    // The checksum covers the pixels that the single checks miss. A deliberate change to the
    // drawing, a picture or the record gives another value, to be taken over only after looking at
    // the PNG.
    const uint32_t golden = 0xE2BD6B21;  // looked at once: rows, places, mark, sides, outcome
    const std::vector<uint32_t> px = Pixels();
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(px.data()), uInt(px.size() * 4)));
    const std::string png = testing::TempDir() + "result_box.png";
    // Written before the comparison, so the image is there to look at when the checksum differs.
    WritePng(png);
    EXPECT_EQ(crc, golden) << std::hex << crc << " (look at " << png << ")";
}

TEST_F(VamuTableBoardResultTest, ChangesAndSidesFollowTheRoom)
{
    app.seat_ = 1;
    DealResultRecord r = Deal();
    // Seat 3 is the partner of own seat 1, so the own side wins although another seat is named as
    // the winner.
    r.winningSeat = 3;
    r.resultKind = 3;
    app.roomRecord_.options |= kRoomOptionSilver;
    box->ShowResultBox(r);
    // The own side wins: frame 0, the picture at y 70, applause.
    EXPECT_EQ(Px(460, 240), kWinFrame);
    EXPECT_EQ(Px(200, 75), 0x700001u);
    EXPECT_EQ(Played(), std::vector<std::string>{"Snd_clap"});
    EXPECT_EQ(Px(35, 245), 0x800001u);
    // Places outside 1..4 draw no picture.
    r.finishPositions[1] = 9;
    r.finishPositions[3] = -1;
    // The box is drawn a second time over the first result. Seat 1 is row 0 here and had the
    // first-place picture, so the background must cover it for place 9 to leave the spot empty.
    box->ShowResultBox(r);
    EXPECT_EQ(Px(20, 87), kBoxColour);
    EXPECT_EQ(Px(20, 87 + 120), kBoxColour);
}

TEST_F(VamuTableBoardResultTest, PortraitBesideTheBoxAndSlidingIn)
{
    box->ShowResultBox(Deal());
    box->ShowPortrait(8);
    ASSERT_NE(box->GetPortrait(), nullptr);
    EXPECT_TRUE(box->GetPortrait()->IsShown());
    EXPECT_EQ(Rgb(box->GetPortrait(), 60, 100), 0x0E0008u);
    box->HidePortrait();
    EXPECT_FALSE(box->GetPortrait()->IsShown());

    box->SlideIn(kArea);
    EXPECT_TRUE(box->GetCanvas()->IsShown());
    // The box is shown at once but starts above the screen, and 100 frames of 30 ms give it three
    // seconds to arrive. The middle is worked out in whole pixels, so an odd sum loses its half.
    EXPECT_LT(box->GetCanvas()->GetY(), 0);
    for (int i = 0; i < 100; ++i)
        Frame(30);
    EXPECT_DOUBLE_EQ(box->GetCanvas()->GetX(), (kArea.left + kArea.right) / 2);
    EXPECT_DOUBLE_EQ(box->GetCanvas()->GetY(), (kArea.top + kArea.bottom) / 2);
    // The icons and buttons come along.
    EXPECT_DOUBLE_EQ(box->GetIcon(0)->GetX(), box->GetCanvas()->GetLeft() + 55);
    box->HideBox();
    EXPECT_FALSE(box->GetCanvas()->IsShown());
}

}  // namespace

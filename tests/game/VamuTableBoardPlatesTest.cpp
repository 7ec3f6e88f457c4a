/*
 * Puts a dealt table on the board and checks the four seat plates through the fields they expose:
 * counter position, side mark, label, and the sound that a status notification starts. The
 * fixture's constructor adds the deal, so a test can call a board method at once and read the
 * result from PlateOfSeat. Counter positions are worked out from the live card and digit sizes, so
 * changed artwork doesn't break them.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/PictureObject.h"
#include "engine/widgets/NumberText.h"
#include "game/VamuPlayerBoard.h"
#include "tests/support/BoardHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using testing_support::BoardHarness;

class VamuTableBoardPlatesTest : public BoardHarness {
protected:
    VamuTableBoardPlatesTest()
    {
        AddSoundingBoardWithDeal(3);
    }
};

TEST_F(VamuTableBoardPlatesTest, RestCountersStandBesideTheHandsEndCards)
{
    struct Case {
        int seat;
        int position;  // the hand card the counter is placed from
    };
    // Own seat 0: seat 1 at view 1, 2 at view 2, 3 at view 3.
    const Case cases[] = {{1, 0}, {2, 0}, {3, 26}};
    for (const Case& c : cases) {
        VamuPlayerBoard* plate = board->PlateOfSeat(c.seat);
        VamuCardSprite* card = board->FindHandCardAt(c.seat, c.position);
        ASSERT_NE(card, nullptr) << c.seat;
        NumberText* digits = plate->restDigits;
        ASSERT_TRUE(digits->IsShown()) << c.seat;
        EXPECT_EQ(digits->GetValue(), 27);
        const double cw = digits->GetWidth();
        const double ch = digits->GetHeight();
        const double w = card->GetWidth();
        // For seats 1 and 3 half the card's width counts along y: with w = 80 and ch = 20 the
        // counter stands 40 + 10 + 5 = 55 from the card's y.
        double x = card->GetX() + cw / 2;
        double y = card->GetY() + w / 2 + ch / 2 + 5;
        if (c.seat == 2) {
            x = card->GetX() + w / 2 + cw + 5;
            y = card->GetY();
        }
        // The qualified call reads the base class position even if NumberText has its own GetX.
        // Truncation to int is why a difference of 1 is allowed.
        EXPECT_NEAR(digits->EngineObject::GetX(), static_cast<int>(x), 1.0) << c.seat;
        EXPECT_NEAR(digits->EngineObject::GetY(), static_cast<int>(y), 1.0) << c.seat;
    }
    // The own hand has no counter.
    EXPECT_FALSE(board->PlateOfSeat(0)->restDigits->IsShown());
}

TEST_F(VamuTableBoardPlatesTest, TheLeadingSideIsMarked)
{
    auto* state = board->GetTableState();
    // With -1 no seat leads, and the marks must read 0.
    state->GetDealStart().leadSeat = -1;
    board->MarkLeadSide();
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(board->PlateOfSeat(seat)->sideMark, 0);
    state->GetDealStart().leadSeat = 1;
    board->MarkLeadSide();
    // Seat 1 leads, so its partner across the table, seat 3, is marked too.
    const int marks[4] = {0, 1, 0, 1};
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(board->PlateOfSeat(seat)->sideMark, marks[seat]) << seat;
}

TEST_F(VamuTableBoardPlatesTest, AStatusChangeRedrawsThePlateAndChimes)
{
    std::vector<uint8_t> record(16, 0);
    const int32_t seat = 2;
    // The seat is a 32-bit value at byte offset 4, so a usable record has at least 8 bytes.
    std::memcpy(record.data() + 4, &seat, 4);
    audio->ClearCalls();
    board->OnNotify211430(record.data(), record.size());
    EXPECT_EQ(SoundsStarted(), 1u);
    // A seat outside the table, or a record too short to hold one, does nothing.
    for (int32_t bad : {9, -1, 4}) {
        std::memcpy(record.data() + 4, &bad, 4);
        audio->ClearCalls();
        board->OnNotify211430(record.data(), record.size());
        EXPECT_EQ(SoundsStarted(), 0u) << bad;
    }
    board->OnNotify211430(record.data(), 6);
    board->OnNotify211430(nullptr, 0);
    EXPECT_EQ(SoundsStarted(), 0u);
}

TEST_F(VamuTableBoardPlatesTest, RefreshingThePlatesClearsTheirLabels)
{
    for (int seat = 0; seat < 4; ++seat)
        board->PlateOfSeat(seat)->ShowLabel("不出");
    board->RefreshPlayerBoards();
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_FALSE(board->PlateOfSeat(seat)->label->IsShown()) << seat;
}

}  // namespace

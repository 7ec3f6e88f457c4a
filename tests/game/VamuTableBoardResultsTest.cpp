/*
 * Follows the points from a trick to the end of the deal. CollectTrickPoints adds up the point
 * cards of a play, ShowTrickPoints puts the sum on the digits, and AwardTrickPoints credits it to
 * a seat and starts the flight, so they are called in that order. At the deal's end the totals
 * come from the result record instead. The tests reach into the board's table state to prepare
 * records and to read totals, and they move time forward in small frames because the digits, the
 * flight and the boxes are animated.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/NumberText.h"
#include "game/PointsFlight.h"
#include "game/TrickPoints.h"
#include "game/VamuInfoBox.h"
#include "game/VamuPlayerBoard.h"
#include "game/VamuResultBox.h"
#include "tests/support/BoardHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using testing_support::BoardHarness;

// Value v (1 the two .. 13 the ace) of suit s of the first deck.
int Card(int suit, int value)
{
    // Ids run from 0 with thirteen to a suit: Card(1, 9), a ten, is 13 + 9 - 1 = 21.
    return suit * 13 + value - 1;
}

class VamuTableBoardResultsTest : public BoardHarness {
protected:
    VamuTableBoardResultsTest()
    {
        AddSoundingBoardWithDeal(5);
        state = board->GetTableState();
    }
    static PlayRecord Play(int seat, std::vector<int> ids)
    {
        PlayRecord r{};
        r.seat = seat;
        // The combo is cleared before its fields are filled, as clearing it later would undo them.
        // The type is 0x1 even for several unlike cards: these tests need just the ids and their
        // count, and the ids must fit the cards array.
        ClearCombo(r.play);
        r.play.type = 0x1;
        r.play.count = static_cast<int32_t>(ids.size());
        std::copy(ids.begin(), ids.end(), r.play.cards);
        return r;
    }
    void Run(int milliseconds)
    {
        // Time is rounded up to whole frames of 10 ms, so Run(25) takes three frames, 30 ms.
        for (int t = 0; t < milliseconds; t += 10)
            Frame(10);
    }
    void Send(uint32_t code, uintptr_t param = 0)
    {
        // The message goes straight to OnMessage, so its effect can be checked as soon as Send
        // returns.
        EngineMessage m(board->GetId(), code, param, 0);
        board->OnMessage(m);
    }

    CVamuTableState* state = nullptr;
};

TEST_F(VamuTableBoardResultsTest, TrickPointsGoToTheWinnerWithTheirFlight)
{
    // A five, a ten and a king count 5 + 10 + 10 = 25.
    EXPECT_EQ(board->CollectTrickPoints(Play(2, {Card(0, 4), Card(1, 9), Card(2, 12)})), 25);
    board->ShowTrickPoints();
    ASSERT_NE(board->pointsDigits, nullptr);
    EXPECT_TRUE(board->pointsDigits->IsShown());
    Run(600);
    EXPECT_EQ(board->pointsDigits->GetValue(), 25);

    audio->ClearCalls();
    board->AwardTrickPoints(1);
    EXPECT_EQ(state->GetSnapshot()->seats[1].pointsWon, 25);
    // The log takes one entry for each of the three point cards, not one for the trick.
    EXPECT_EQ(state->GetDealStart().pointLogCount, 3);
    EXPECT_FALSE(board->pointsDigits->IsShown());
    ASSERT_NE(board->pointsFlight, nullptr);
    const EnginePoint target = PointsTarget(1, 4, board->GetArea());
    // The canvas is at its target as soon as the flight exists, before a frame has run.
    EXPECT_DOUBLE_EQ(board->pointsFlight->GetCanvas()->GetX(), target.x);
    EXPECT_DOUBLE_EQ(board->pointsFlight->GetCanvas()->GetY(), target.y);
    Run(2000);
    // The winning sound at the award and again as the flight starts; the flight ends hidden.
    EXPECT_EQ(SoundsStarted(), 2u);
    EXPECT_FALSE(board->pointsFlight->GetCanvas()->IsShown());
    // The point cards are laid out for seat 1.
    EXPECT_EQ(board->pointCards[0]->owner, 1);
    EXPECT_EQ(board->pointCards[2]->groupCount, 3);
}

TEST_F(VamuTableBoardResultsTest, ATrickWithoutPointsOnlyHidesTheDigits)
{
    board->CollectTrickPoints(Play(2, {Card(0, 6)}));
    // A seven carries no points. The digits are shown by hand so that the award has something to
    // hide.
    board->pointsDigits->Show();
    audio->ClearCalls();
    board->AwardTrickPoints(2);
    EXPECT_EQ(SoundsStarted(), 0u);
    EXPECT_EQ(board->pointsFlight, nullptr);
    EXPECT_EQ(state->GetDealStart().pointLogCount, 0);
    EXPECT_FALSE(board->pointsDigits->IsShown());
}

TEST_F(VamuTableBoardResultsTest, ThePointsButtonShowsThePointCardsForThreeSeconds)
{
    board->CollectTrickPoints(Play(3, {Card(0, 4)}));
    board->AwardTrickPoints(3);
    Send(MSG_BOARD_POINTS);
    EXPECT_EQ(board->pointCards[0]->shown, 1);
    EXPECT_FALSE(board->pointsButton->IsInputEnabled());
    // The two runs enclose the three seconds: the cards are still shown after 2.9 s and gone by
    // 3.2 s, and the button is unusable in between.
    Run(2900);
    EXPECT_EQ(board->pointCards[0]->shown, 1);
    Run(300);
    EXPECT_EQ(board->pointCards[0]->shown, 0);
    EXPECT_TRUE(board->pointsButton->IsInputEnabled());
}

TEST_F(VamuTableBoardResultsTest, TheDealEndShowsPointsAndTheResultBox)
{
    // This refers to the record inside the table state, so the values written here are the ones
    // the board finds.
    DealResultRecord& r = *state->GetResultRecord();
    r.pointsWon[0] = 60;
    r.pointsWon[1] = 40;
    r.pointsWon[2] = 0;
    r.pointsWon[3] = 100;
    r.winningSeat = 1;
    // The notification carries no data; the points come from the record filled above and replace
    // those in the snapshot.
    board->OnDealEnd(nullptr, 0);
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(state->GetSnapshot()->seats[seat].pointsWon, r.pointsWon[seat]) << seat;
    EXPECT_EQ(board->PlateOfSeat(0)->scoreDigits->GetValue(), 60);
    EXPECT_TRUE(board->PlateOfSeat(3)->scoreDigits->IsShown());
    ASSERT_NE(board->GetResultBox(), nullptr);
    CanvasObject* box = board->GetResultBox()->GetCanvas();
    EXPECT_TRUE(box->IsShown());
    // The box is given time to finish moving before its position is compared with the middle of
    // the area.
    Run(3000);
    const EngineRect area = board->GetArea();
    EXPECT_DOUBLE_EQ(box->GetX(), (area.left + area.right) / 2);
    EXPECT_DOUBLE_EQ(box->GetY(), (area.top + area.bottom) / 2);

    // Closing during a game only hides the box.
    app.SetPlayingFlag(1);
    Send(EV_RESULT_CLOSE);
    EXPECT_FALSE(box->IsShown());
}

TEST_F(VamuTableBoardResultsTest, InformationBoxesStandInTheCorner)
{
    state->GetDealStart().baseScore = 30;
    board->ShowBaseScore();
    ASSERT_NE(board->baseScoreCanvas, nullptr);
    EXPECT_DOUBLE_EQ(board->baseScoreCanvas->GetLeft(), board->GetArea().left + 10);
    EXPECT_DOUBLE_EQ(board->baseScoreCanvas->GetTop(), board->GetArea().top + 10);
    board->ShowMatchInfo();
    // Both boxes use the same corner, so after the match information baseScoreCanvas refers to the
    // information box's canvas.
    EXPECT_EQ(board->baseScoreCanvas, board->infoBox->GetCanvas());
}

}  // namespace

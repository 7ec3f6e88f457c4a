/*
 * Runs the points animation and the trick counter frame by frame on a table board and watches what
 * is drawn, played and reported. A flight draws its number on a canvas, moves and fades it, and
 * sends a message to the object whose id it was given. Tests step the frames themselves and stop
 * at that message or after a fixed number of frames.
 */
#include "game/PointsFlight.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/NumberText.h"
#include "game/TrickPoints.h"
#include "tests/game/TableBoardHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using board_test::TableBoardHarness;

class PointsFlightTest : public TableBoardHarness {
protected:
    PointsFlightTest()
    {
        // Digits, plus sign and trick digits have different colours, so one pixel tells which
        // picture was drawn there.
        Picture("digitScore", 14, 20, std::vector<uint32_t>(10, 0x0C0C0C));
        Picture("digitPlus", 14, 20, {0x0D0D0D});
        Picture("分数", 14, 20, std::vector<uint32_t>(11, 0x0E0E0E));
        Sound("Snd_WinScore");
        receiver = new testing_support::Actor();
        actor->AddObject(receiver);
        // The flight knows its receiver by id only, so the receiver is created and added first.
        flight = new PointsFlight(receiver->GetId());
        board->AddObject(flight);
    }
    bool Done() const
    {
        for (const EngineMessage& m : receiver->received)
            if (m.code == EV_POINTS_FLIGHT_DONE)
                return true;
        return false;
    }

    testing_support::Actor* receiver = nullptr;
    PointsFlight* flight = nullptr;
};

TEST_F(PointsFlightTest, TheLeftPlayersPointsRiseSixtyPixelsAndFade)
{
    const EnginePoint target = PointsTarget(1, 4, kArea);
    // Seat 1 of 4 lies a quarter across and 30 below the middle: 250 and 370 from the area's
    // corner.
    EXPECT_EQ(target, (EnginePoint{kArea.left + 1000 / 4, kArea.top + 680 / 2 + 30}));
    flight->FlyPoints(25, target);
    CanvasObject* c = flight->GetCanvas();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsShown());
    EXPECT_DOUBLE_EQ(c->GetX(), target.x);
    EXPECT_DOUBLE_EQ(c->GetY(), target.y);
    // "+25" in cells of 28, centred on x 50 by a quarter cell per byte: from x 29.
    EXPECT_EQ(Rgb(c, 30, 10), 0x0D0D0Du);
    EXPECT_EQ(Rgb(c, 44, 10), 0x0C0C0Cu);
    // Y grows downwards, so the highest point is the smallest y.
    double highest = c->GetY();
    for (int i = 0; i < 200 && !Done(); ++i) {
        Frame(30);
        highest = std::min(highest, c->GetY());
    }
    EXPECT_TRUE(Done());
    // Exact equality: the number reaches the full rise and never goes past it.
    EXPECT_DOUBLE_EQ(highest, target.y - PointsFlight::kRise);
    EXPECT_DOUBLE_EQ(c->GetAlpha(), 0.0);
    EXPECT_EQ(Played(), std::vector<std::string>{"Snd_WinScore"});
}

TEST_F(PointsFlightTest, NoPointsNoFlight)
{
    flight->FlyPoints(0, EnginePoint{100, 100});
    // The canvas exists even without points; it is just not shown, and no sound is played.
    ASSERT_NE(flight->GetCanvas(), nullptr);
    EXPECT_FALSE(flight->GetCanvas()->IsShown());
    for (int i = 0; i < 10; ++i)
        Frame(30);
    EXPECT_TRUE(Played().empty());
}

TEST_F(PointsFlightTest, TrickPointsCountUpInStepsOfFive)
{
    auto* digits = new NumberText();
    board->AddObject(digits);
    digits->CreateDigits("分数", 18);
    digits->Hide();
    ShowTrickPoints(digits, 0);
    EXPECT_FALSE(digits->IsShown());
    ShowTrickPoints(digits, 25);
    EXPECT_TRUE(digits->IsShown());
    std::vector<int32_t> seen;
    for (int i = 0; i < 80; ++i) {
        Frame(10);
        // Only changes are noted, so the list holds the steps and not the time each one stayed. 25
        // points give the starting 0 and five steps.
        if (seen.empty() || seen.back() != digits->GetValue())
            seen.push_back(digits->GetValue());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 5, 10, 15, 20, 25}));
}

}  // namespace

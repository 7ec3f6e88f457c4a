/*
 * Deals a local game with fixed seeds, shows it in a headless engine window and checks where the
 * cards lie and which pixels come out. The rules deal first, the scene takes the hands from them,
 * and the window then owns the scene. Layout is checked through the card objects at two window
 * sizes, drawing through one timer tick and one paint.
 */
#include "game/DealTableScene.h"

#include "engine/host/CCorvaneWnd.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/ObjectModule.h"
#include "engine/sound/MusicModule.h"
#include "platform/RandomSource.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/ScriptedWindowHost.h"
#include "tests/support/HeadlessBackends.h"

#include <gtest/gtest.h>

namespace {

class DealTableSceneTest : public ::testing::Test {
protected:
    DealTableSceneTest() : host(1024, 700), window(host, testing_support::HeadlessBackends(&clock))
    {
        // Both sources must be in place before the deal starts. Their fixed seeds give the same
        // hands in each run, so a failure can be repeated.
        rules.SetShuffleSource(shuffle);
        rules.SetRandomSource(seats);
        rules.SetLevelFace(1);
        std::string error;
        EXPECT_TRUE(StartLocalDeal(rules, error)) << error;
        EXPECT_TRUE(window.CreateEngineWindow("deal", 0, 0, {0, 0, 1024, 700}, nullptr));
        auto owned = std::make_unique<DealTableScene>(TakeDealtHands(rules));
        // The window takes ownership two lines below, so this pointer is fetched first and stays
        // usable only while the engine holds the scene.
        scene = owned.get();
        EXPECT_NE(window.StartEngine(std::move(owned), nullptr), 0u);
    }

    // Every card of every hand lies inside the view, each hand on its own side.
    void ExpectHandsAround(int width, int height)
    {
        for (int seat = 0; seat < 4; ++seat) {
            ASSERT_EQ(scene->GetCards(seat).size(), 27u) << seat;
            for (CanvasObject* card : scene->GetCards(seat)) {
                EXPECT_GE(card->GetLeft(), 0) << seat;
                EXPECT_GE(card->GetTop(), 0) << seat;
                EXPECT_LE(card->GetRight(), width) << seat;
                EXPECT_LE(card->GetBottom(), height) << seat;
                const double x = card->GetX();
                const double y = card->GetY();
                // Each hand must lie in the outer quarter on its side. At 1024 by 700 that means y
                // above 525 for seat 0, x above 768 for seat 1, y below 175 for seat 2 and x below
                // 256 for seat 3.
                switch (seat) {
                case 0: EXPECT_GT(y, height * 0.75) << "the own hand at the bottom"; break;
                case 1: EXPECT_GT(x, width * 0.75); break;
                case 2: EXPECT_LT(y, height * 0.25); break;
                case 3: EXPECT_LT(x, width * 0.25); break;
                }
            }
        }
    }

    // Members are built in this order and destroyed in reverse. The window uses both clock and
    // host, so it has to stay below them.
    platform::FakeClock clock{1000000};
    platform::RandomSource shuffle{11};
    platform::RandomSource seats{12};
    CVamuRules rules;
    platform::ScriptedWindowHost host;
    CCorvaneWnd window;
    DealTableScene* scene = nullptr;
};

TEST_F(DealTableSceneTest, TheFourHandsLieAroundTheTableAtEverySize)
{
    const DealtHands& deal = scene->GetDeal();
    EXPECT_EQ(deal.points[0] + deal.points[1] + deal.points[2] + deal.points[3], 200);
    ExpectHandsAround(1024, 700);
    // The same scene gets the new size as an event, so the cards must be laid out again and not
    // just once at the start.
    host.Send(platform::WindowEventKind::Size, 800, 600);
    ExpectHandsAround(800, 600);
}

TEST_F(DealTableSceneTest, TheCardsAndTheFeltReachTheScreen)
{
    clock.AdvanceMilliseconds(20);
    host.FireTimer(window.GetEngineTimerId());
    host.PaintIfNeeded();
    ASSERT_EQ(host.presenter.Presents(), 1);
    CanvasObject* card = scene->GetCards(0).front();
    // A card's corner is its border, a little inside it is the card's face.
    const int x = static_cast<int>(card->GetLeft()) + 2;
    const int y = static_cast<int>(card->GetBottom()) - 3;
    // The mask keeps the upper half of each colour byte, so values from F0 to FF pass and slight
    // shading does not matter.
    EXPECT_EQ(host.presenter.ScreenPixel(x, y) & 0xF0F0F0, 0xF0F0F0u) << "near white";
    EXPECT_EQ(host.presenter.ScreenPixel(2, 350) & 0xFFFFFF, 0x1F6B2Fu) << "the felt, as blue-green-red bytes";
}

}  // namespace

/*
 * Checks MatchListBar: where its parts go, its match clock, the sign-up count, the avatar, the
 * rank digits and the rebuilt ranking rows. NewBar registers the pictures and attaches a bar; a
 * test then fills in the application's match data or the bar's standing, calls the drawing or
 * placing method, and reads positions, pixels or values. Time passes only through Frame, so the
 * clock and the counting digits need explicit frames to move on.
 */
#include "framework/frame/MatchListBar.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/NumberText.h"
#include "framework/frame/GameFrameBase.h"
#include "framework/frame/MatchListBlock.h"
#include "framework/frame/MatchListView.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/TestGameApp.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::HeadlessEngineTest;

class MatchListBarTest : public HeadlessEngineTest {
protected:
    // The pictures are registered before the bar is attached, because a bar that finds no skin
    // creates none of its parts. The ten colours give one frame for each digit, and the skin makes
    // the bar 250 x 300.
    MatchListBar* NewBar()
    {
        const std::vector<uint32_t> digits(10, 0x123456);
        RegisterImage(MatchListBar::kRankDigits, 10, 12, digits);
        Image(MatchListBar::kRankDigits);
        RegisterImage(MatchListBar::kRestDigits, 8, 10, digits);
        Image(MatchListBar::kRestDigits);
        RegisterImage(MatchListBar::kDivision, 6, 12);
        Image(MatchListBar::kDivision);
        RegisterImage(MatchListBar::kSkin, 250, 300);
        auto* bar = new MatchListBar();
        actor->AddObject(bar);
        return bar;
    }
    // The point the digits are aligned on.
    struct Point {
        double x;
        double y;
    };
    // The qualified calls read the position stored in the base, whatever NumberText itself returns
    // for its place.
    static Point Anchor(NumberText* digits) { return {digits->EngineObject::GetX(), digits->EngineObject::GetY()}; }
    testing_support::TestGameApp app;
};

TEST_F(MatchListBarTest, LayoutPlacesTitleAndClock)
{
    MatchListBar* bar = NewBar();
    // The position is the centre, so the left edge is 200 - 125 = 75 and the top 300 - 150 = 150.
    // Layout works from it and has to follow: the title lands at y 180 and the clock at 217.
    bar->SetPosition(200, 300);
    bar->Layout();
    ASSERT_NE(bar->GetTitleCanvas(), nullptr);
    EXPECT_STREQ(bar->GetName(), "MatchListBar");
    EXPECT_DOUBLE_EQ(bar->GetTitleCanvas()->GetX(), bar->GetX());
    EXPECT_DOUBLE_EQ(bar->GetTitleCanvas()->GetY(), bar->GetTop() + 30);
    EXPECT_DOUBLE_EQ(bar->GetClockCanvas()->GetY(), bar->GetTop() + 67);
    EXPECT_EQ(bar->GetClockCanvas()->GetSurfaceWidth(), 230);
}

TEST_F(MatchListBarTest, MissingSkinCreatesNothing)
{
    // Made without NewBar, so no skin is registered. The two calls at the end have no canvas to
    // draw on, and the test passes if they return.
    auto* bar = new MatchListBar();
    actor->AddObject(bar);
    EXPECT_EQ(bar->GetTitleCanvas(), nullptr);
    bar->DrawMatchClock();
    bar->ShowSignUpCount(3);
}

TEST_F(MatchListBarTest, ClockTextSplitsTheElapsedTime)
{
    // 3726 seconds are 3600 + 2 * 60 + 6, shown as 01, 02 and 06. A game number of -1 leaves out
    // the part with the game, while 4 is padded to 04.
    EXPECT_EQ(MatchListBar::ClockText(3726, -1),
              "           <rgb=115,226,149>比赛进行:<rgb=198,255,10>01小时02分06秒");
    EXPECT_EQ(MatchListBar::ClockText(59, 4),
              " <rgb=115,226,149>总第<rgb=198,255,10> 04 <rgb=115,226,149>局   比赛进行:"
              "<rgb=198,255,10>00小时00分59秒");
}

TEST_F(MatchListBarTest, ClockStartedTwiceTicksOnce)
{
    MatchListBar* bar = NewBar();
    bar->StartMatchClock();
    // A second start must not add a second tick, or one second of frames would count as two.
    bar->StartMatchClock();
    Frame(20);
    Frame(1000);
    EXPECT_EQ(bar->GetElapsedSeconds(), 1);
    Frame(1000);
    EXPECT_EQ(bar->GetElapsedSeconds(), 2);
    bar->StopMatchClock();
    // Three more seconds without a change show that the stop ended the tick and kept the count.
    Frame(3000);
    EXPECT_EQ(bar->GetElapsedSeconds(), 2);
}

TEST_F(MatchListBarTest, SyncRunsOnFromTheMagnitudeOfANegativeValue)
{
    MatchListBar* bar = NewBar();
    // A positive value leaves the clock without an event. A negative one starts it: -3725 becomes
    // 3725 elapsed seconds, and one tick later 3726.
    bar->SyncMatchClock(5);
    EXPECT_EQ(bar->GetClockEvent(), 0u);
    bar->SyncMatchClock(-3725);
    EXPECT_EQ(bar->GetElapsedSeconds(), 3725);
    Frame(20);
    Frame(1000);
    EXPECT_EQ(bar->GetElapsedSeconds(), 3726);
    bar->StopMatchClock();
}

TEST_F(MatchListBarTest, ClockDrawsItsTwoRules)
{
    MatchListBar* bar = NewBar();
    bar->DrawMatchClock();
    CanvasObject* clock = bar->GetClockCanvas();
    // The rules are two neighbouring columns in different colours, each one pixel wide; the mask
    // drops the top byte.
    EXPECT_EQ(clock->GetPixel(74, 10) & 0xFFFFFF, 0x426E11u);
    EXPECT_EQ(clock->GetPixel(75, 10) & 0xFFFFFF, 0x2C4D09u);
}

TEST_F(MatchListBarTest, SignUpCountOnlyBeforeTheStart)
{
    MatchListBar* bar = NewBar();
    CanvasObject* clock = bar->GetClockCanvas();
    app.SetMatchStage(kMatchStageStarted);
    // Serves twice: as the value that must stay once the match has started, and as the background
    // against which the drawn pixels are counted afterwards.
    const uint32_t before = clock->GetPixel(40, 10);
    bar->ShowSignUpCount(12);
    EXPECT_EQ(clock->GetPixel(40, 10), before);
    app.SetMatchStage(0);
    int inked = 0;
    bar->ShowSignUpCount(12);
    for (int x = 0; x < 230; ++x)
        for (int y = 0; y < 20; ++y)
            inked += (clock->GetPixel(x, y) & 0xFFFFFF) != (before & 0xFFFFFF);
    EXPECT_GT(inked, 0);
}

TEST_F(MatchListBarTest, TitleUnitShrinksForLongNamesAndNeverDividesByZero)
{
    // A length of 20 shrinks the unit to 11, while 10 leaves it at 16. Length 0 also gives 16, so
    // an empty name never becomes a divisor.
    EXPECT_EQ(MatchListBar::TitleUnit(250, 20), 11);
    EXPECT_EQ(MatchListBar::TitleUnit(250, 10), 16);
    EXPECT_EQ(MatchListBar::TitleUnit(20, 0), 16);
    MatchListBar* bar = NewBar();
    bar->DrawTitle();  // empty match name: nothing drawn
}

TEST_F(MatchListBarTest, ViewAndAvatarTakeTheirPlaces)
{
    MatchListBar* bar = NewBar();
    bar->SetPosition(200, 300);
    bar->Layout();
    ASSERT_NE(bar->GetView(), nullptr);
    EXPECT_DOUBLE_EQ(bar->GetAvatar()->GetX(), bar->GetLeft() + 36);
    EXPECT_DOUBLE_EQ(bar->GetAvatar()->GetY(), bar->GetTop() + 120);
    EXPECT_DOUBLE_EQ(bar->GetView()->GetWidth(), 250 - 12);
    EXPECT_DOUBLE_EQ(bar->GetView()->GetHeight(), 168);
    EXPECT_DOUBLE_EQ(bar->GetView()->GetX(), bar->GetX());
    // The view's centre is 90 above the bottom and half its height is 84, so a margin of 6 remains
    // below it, the same as on each side of its 238 width.
    EXPECT_DOUBLE_EQ(bar->GetView()->GetY(), bar->GetBottom() - 90);
}

// A frame object that names one 48 x 48 picture per character.
struct CharacterFrame : GameFrameBase {
    std::string GetCharacterImageName(int characterId, int sizeKind) override
    {
        // Keeps each question, so a test can also prove that the frame was not asked. Character 12
        // alone has a picture; others get an empty name.
        asked.push_back({characterId, sizeKind});
        return characterId == 12 ? "Figure12" : std::string();
    }
    std::vector<std::pair<int, int>> asked;
};

TEST_F(MatchListBarTest, AvatarShowsTheOwnSeatsCharacterOrNothing)
{
    MatchListBar* bar = NewBar();
    RegisterImage("Figure12", 48, 48, {0x336633});
    Image("Figure12");
    CharacterFrame frame;
    app.SetFrameObject(&frame);
    app.seat_ = 2;
    // The seat's status is what reaches the frame as the character id, hence the expected 12.
    app.seatPlayers_[2].status = 12;
    bar->DrawAvatar();
    ASSERT_EQ(frame.asked.size(), 1u);
    EXPECT_EQ(frame.asked[0], std::make_pair(12, 2));
    // The first and the last pixel together show that the picture covers the canvas. This colour
    // reads the same with red and blue exchanged.
    EXPECT_EQ(bar->GetAvatar()->GetPixel(0, 0) & 0xFFFFFF, 0x336633u);
    EXPECT_EQ(bar->GetAvatar()->GetPixel(47, 47) & 0xFFFFFF, 0x336633u);

    // A character without a picture, then no seat at all: the canvas is cleared.
    app.seatPlayers_[2].status = 13;
    bar->DrawAvatar();
    // Two equal pixels that differ from the picture's colour show that the old avatar was wiped
    // and not left standing.
    EXPECT_EQ(bar->GetAvatar()->GetPixel(24, 24), bar->GetAvatar()->GetPixel(0, 0));
    EXPECT_NE(bar->GetAvatar()->GetPixel(24, 24) & 0xFFFFFF, 0x336633u);
    app.seat_ = -1;
    bar->DrawAvatar();
    // Without a seat the frame is not asked at all, so the count stays at the two earlier
    // questions.
    EXPECT_EQ(frame.asked.size(), 2u);
    // The frame is a local object, so the application must let go of it before the test returns.
    app.SetFrameObject(nullptr);
}

TEST_F(MatchListBarTest, DigitsFollowTheEntriesAndTheOwnState)
{
    MatchListBar* bar = NewBar();
    bar->SetPosition(200, 300);
    // With no entries in the ranking the two numbers and the division sign stay hidden.
    bar->PlaceRankDigits();
    EXPECT_FALSE(bar->GetRankDigits()->IsShown());
    EXPECT_FALSE(bar->GetDivision()->IsShown());
    EXPECT_FALSE(bar->GetRestDigits()->IsShown());

    app.MatchRanking().count = 2;
    bar->PlaceRankDigits();
    EXPECT_DOUBLE_EQ(Anchor(bar->GetRankDigits()).x, bar->GetLeft() + 170);
    EXPECT_DOUBLE_EQ(Anchor(bar->GetRankDigits()).y, bar->GetTop() + 115);
    EXPECT_DOUBLE_EQ(bar->GetDivision()->GetX(), bar->GetLeft() + 178);
    EXPECT_DOUBLE_EQ(bar->GetDivision()->GetY(), bar->GetTop() + 125);
    EXPECT_DOUBLE_EQ(Anchor(bar->GetRestDigits()).x, bar->GetLeft() + 185);
    EXPECT_DOUBLE_EQ(Anchor(bar->GetRestDigits()).y, bar->GetTop() + 127);
    EXPECT_TRUE(bar->GetRestDigits()->IsShown());

    // In these states the rank stands alone: the sign and the second number disappear, and the
    // rank moves by 10 both ways, from (170, 115) to (180, 125).
    for (int32_t state : {-1, -2, -4}) {
        bar->SetStanding({3, 10, state});
        bar->PlaceRankDigits();
        EXPECT_TRUE(bar->GetRankDigits()->IsShown()) << state;
        EXPECT_DOUBLE_EQ(Anchor(bar->GetRankDigits()).x, bar->GetLeft() + 180) << state;
        EXPECT_DOUBLE_EQ(Anchor(bar->GetRankDigits()).y, bar->GetTop() + 125) << state;
        EXPECT_FALSE(bar->GetDivision()->IsShown()) << state;
        EXPECT_FALSE(bar->GetRestDigits()->IsShown()) << state;
    }
}

TEST_F(MatchListBarTest, RowStylesMarkTheOwnEntryAndThePromotedGroup)
{
    // Row 0 is the own entry and has style 5. With a group of 4, rows 1 and 2 get different
    // styles, row 4 closes the group with 3, and row 5 lies beyond it with 4. When the flag is
    // false, row 1 also gets 4.
    EXPECT_EQ(MatchListBar::RowStyle(0, true, 4), 5);
    EXPECT_EQ(MatchListBar::RowStyle(1, true, 4), 2);
    EXPECT_EQ(MatchListBar::RowStyle(2, true, 4), 1);
    EXPECT_EQ(MatchListBar::RowStyle(4, true, 4), 3);
    EXPECT_EQ(MatchListBar::RowStyle(5, true, 4), 4);
    EXPECT_EQ(MatchListBar::RowStyle(1, false, 4), 4);
    // The step grows with the distance and is positive in both directions: 3 apart gives 1, 50
    // apart gives 10 whether counting up or down.
    EXPECT_EQ(MatchListBar::CountStep(0, 3), 1);
    EXPECT_EQ(MatchListBar::CountStep(0, 50), 10);
    EXPECT_EQ(MatchListBar::CountStep(50, 0), 10);
}

TEST_F(MatchListBarTest, RebuildMakesOneRowPerEntryAndCountsTheDigits)
{
    RegisterImage(MatchListBlock::kSkin, 20, 10, {0x101010, 0x202020, 0x303030, 0x404040, 0x505050});
    Image(MatchListBlock::kSkin);
    MatchListBar* bar = NewBar();
    MatchRankingBlock& ranking = app.MatchRanking();
    ranking.count = 3;
    for (int i = 0; i < 3; ++i)
        ranking.entries[i].userId = 100 + i;
    bar->SetStanding({2, 7, 0});
    bar->RebuildRanking();
    EXPECT_EQ(bar->GetView()->GetNodeCount(), 3);
    // The digits run towards their values over time instead of jumping, so 40 frames of 50 ms, two
    // seconds in all, pass before 2 and 7 are read.
    for (int i = 0; i < 40; ++i)
        Frame(50);
    EXPECT_EQ(bar->GetRankDigits()->GetValue(), 2);
    EXPECT_EQ(bar->GetRestDigits()->GetValue(), 7);
}

}  // namespace

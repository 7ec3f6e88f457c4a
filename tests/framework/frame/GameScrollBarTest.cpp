/*
 * Tests a scroll bar that turns position, page and total into a thumb on a track, and turns drags,
 * track presses and arrow clicks into messages for its target. The actor is that target, and its
 * handler sorts what arrives into scrolls, flags and arrows. Some tests pass the bar a message
 * directly through Send; others go through the input module, where a Frame has to follow each
 * mouse event before its effect can be read.
 */
#include "framework/frame/GameScrollBar.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/widgets/ImageButton.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/SkinBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using testing_support::HeadlessEngineTest;

class GameScrollBarTest : public HeadlessEngineTest {
protected:
    GameScrollBarTest()
    {
        actor->onMessage = [this](EngineMessage& m) {
            if (m.code == EV_SCROLL_CHANGED) {
                // The param points to three doubles: position, page and total. They are copied at
                // once, so nothing relies on the sender's array after the handler returns.
                const double* d = reinterpret_cast<const double*>(m.param);
                scrolls.push_back({d[0], d[1], d[2]});
                flags.push_back(m.data);
            } else if (m.code >= EV_SCROLL_RIGHT && m.code <= EV_SCROLL_DOWN) {
                // The range test works because the arrow codes lie together from EV_SCROLL_RIGHT
                // to EV_SCROLL_DOWN.
                arrows.push_back(m.code);
            }
        };
        EXPECT_TRUE(skin.Add("Arrow", 10, 10, 4, {0x203040, 0x304050, 0x405060, 0x506070}));
        EXPECT_TRUE(skin.Register(*actor));
    }
    // A 10 x 100 vertical bar at (50, 60): the track runs from y 10 to 110.
    GameScrollBar* NewBar(bool vertical = true)
    {
        // Width and height swap with the orientation, so the track is 100 long either way. The
        // closing 7 is the number that GetValue returns.
        auto* bar = new GameScrollBar();
        actor->AddObject(bar);
        if (vertical)
            bar->Create(actor->GetId(), 10, 100, 1, 7);
        else
            bar->Create(actor->GetId(), 100, 10, 0, 7);
        bar->SetPosition(50, 60);
        bar->Show();
        return bar;
    }
    int Send(GameScrollBar* bar, uint32_t code, InputMotion motion)
    {
        // The message holds a pointer to the motion parameter, which lives only until Send
        // returns. That is why OnMessage is called directly; a posted message would be read too
        // late.
        EngineMessage message(bar->GetId(), code, 0, MessageData(&motion));
        return bar->OnMessage(message);
    }
    // A real click through the input module at a view point.
    void Click(int x, int y)
    {
        // The pointer is moved first, so that the press finds the object under it. The extra frame
        // at the end gives a message sent by the click time to reach the actor.
        input->OnMouseMove(x, y, 0);
        Frame();
        input->OnLButtonDown(x, y, 1);
        Frame();
        input->OnLButtonUp(x, y, 0);
        Frame();
        Frame();
    }

    testing_support::SkinBuilder skin;
    std::vector<std::vector<double>> scrolls;
    std::vector<uintptr_t> flags;
    std::vector<uint32_t> arrows;
};

TEST_F(GameScrollBarTest, RangeTable)
{
    GameScrollBar* bar = NewBar();
    EXPECT_EQ(bar->GetValue(), 7);
    EXPECT_EQ(bar->GetTrackLength(), 100.0);
    struct Case {
        double position, page, total;
        double length, top, bottom, maxPosition;
    };
    // The thumb's length is track x page / total, but at least 15: 100 x 100 / 1000 = 10 becomes
    // 15, and 100 x 100 / 200 gives 50. Its top follows the share of the largest position, total -
    // page. In the last row 50 of 100 is half way, so the top is 10 + (100 - 50) / 2 = 35.
    const Case cases[] = {
        {0, 100, 1000, 15, 11, 26, 900},      // a tenth: the minimum, not 10; 1 pixel inside the start
        {900, 100, 1000, 15, 95, 110, 900},   // inside the end
        {50, 100, 200, 50, 35, 85, 100},      // half the total
    };
    for (const Case& c : cases) {
        bar->SetRange(c.position, c.page, c.total, -1);
        EXPECT_EQ(bar->GetThumbLength(), c.length) << c.position << "/" << c.page << "/" << c.total;
        EXPECT_EQ(bar->GetThumb()->GetTop(), c.top) << c.position << "/" << c.page << "/" << c.total;
        EXPECT_EQ(bar->GetThumb()->GetBottom(), c.bottom) << c.position << "/" << c.page << "/" << c.total;
        EXPECT_EQ(bar->GetMaxPosition(), c.maxPosition);
        EXPECT_EQ(bar->GetPosition(), static_cast<int>(c.position));
    }
    // A total of 0 cannot be divided by, so the call stops after storing it: the step 9 is not
    // taken and the thumb stays at 35 from the last table row.
    bar->SetRange(3, 4, 0, 9);  // total 0: stored, nothing else
    EXPECT_EQ(bar->GetTotal(), 0.0);
    EXPECT_EQ(bar->GetStep(), 0.0) << "no step taken either";
    EXPECT_EQ(bar->GetThumb()->GetTop(), 35.0);
}

TEST_F(GameScrollBarTest, PageNotSmallerThanTotalFillsTrack)
{
    GameScrollBar* bar = NewBar();
    // With a page equal to or above the total there is nothing to scroll, so the requested 120
    // becomes 0.
    for (double page : {300.0, 500.0}) {
        bar->SetRange(120, page, 300, -1);
        EXPECT_EQ(bar->GetThumbLength(), 100.0) << page;
        EXPECT_EQ(bar->GetThumb()->GetTop(), 10.0) << page;
        EXPECT_EQ(bar->GetThumb()->GetBottom(), 110.0) << page;
        EXPECT_EQ(bar->GetPosition(), 0) << page;
        EXPECT_EQ(bar->GetMaxPosition(), 0.0) << page;
        // The largest position is 0 here, and a share worked out as 0 / 0 would put the thumb at
        // NaN.
        EXPECT_TRUE(std::isfinite(bar->GetThumb()->GetY()));
    }
    bar->SetMinThumbLength(250);  // a minimum above the track length is cut to it
    bar->SetRange(0, 10, 300, -1);
    EXPECT_EQ(bar->GetThumbLength(), 100.0);
}

TEST_F(GameScrollBarTest, DragsEndExactlyAtTheEndsAndIgnoreThePointerOffTheTrack)
{
    GameScrollBar* bar = NewBar();
    bar->SetRange(0, 100, 1000, -1);
    // The motion holds the pointer's x and y, then its movement in x and y. A 15-pixel thumb can
    // travel only 85 pixels, so 500 overshoots and has to stop at exactly 900.
    Send(bar, GameScrollBar::kThumbDragged, {50, 60, 0, 500});
    // The base class's GetPosition is asked by name because the exact double matters here; the
    // table test compares the bar's own GetPosition with whole numbers.
    EXPECT_EQ(bar->ScrollBar::GetPosition(), 900.0);
    Send(bar, GameScrollBar::kThumbDragged, {50, 60, 0, -500});
    EXPECT_EQ(bar->ScrollBar::GetPosition(), 0.0);
    const size_t notified = scrolls.size();
    // y 9 and y 111 lie one pixel off the track, which runs from 10 to 110, so these drags neither
    // move the thumb nor send a message.
    Send(bar, GameScrollBar::kThumbDragged, {50, 9, 0, 30});
    Send(bar, GameScrollBar::kThumbDragged, {50, 111, 0, 30});
    EXPECT_EQ(scrolls.size(), notified);
    ASSERT_FALSE(flags.empty());
    EXPECT_EQ(flags.back(), 1u) << "the vertical flag rides along";

    // The thumb has no room to travel now, so turning the drag distance into a position must not
    // divide by that 0.
    bar->SetRange(0, 1000, 1000, -1);  // a thumb as long as the track
    Send(bar, GameScrollBar::kThumbDragged, {50, 60, 0, 40});
    EXPECT_EQ(bar->ScrollBar::GetPosition(), 0.0);
    EXPECT_FALSE(std::isnan(bar->ScrollBar::GetPosition()));
}

TEST_F(GameScrollBarTest, TrackPressesJumpToThePressedShare)
{
    GameScrollBar* bar = NewBar();
    bar->SetRange(0, 100, 200, -1);  // content twice the page
    // The pressed share is (60 - 10) / 100 = 0.5, and half of 200 is 100, just the largest
    // position allowed.
    Send(bar, GameScrollBar::kTrackPressed, {50, 60, 0, 0});
    EXPECT_EQ(bar->ScrollBar::GetPosition(), 100.0) << "total / 2, within total - page";
    bar->SetRange(0, 100, 1000, -1);
    // (35 - 10) / 100 of 1000 is 250. The press at y 109 below asks for 990 and is cut to 900.
    Send(bar, GameScrollBar::kTrackPressed, {50, 35, 0, 0});
    EXPECT_EQ(bar->ScrollBar::GetPosition(), 250.0);
    Send(bar, GameScrollBar::kTrackPressed, {50, 109, 0, 0});
    EXPECT_EQ(bar->ScrollBar::GetPosition(), 900.0);
    // Three presses, three messages: the SetRange calls in between send none.
    ASSERT_EQ(scrolls.size(), 3u);
    EXPECT_EQ(scrolls.back(), (std::vector<double>{900, 100, 1000}));
    // A real press on the track through the input module.
    bar->SetRange(0, 100, 1000, -1);
    Frame();
    // y 100 is well below the thumb, which ends at 26, so the press lands on the track. Its share
    // of 0.9 gives 900, and the jump comes with the press, before any release.
    input->OnMouseMove(50, 100, 0);
    Frame();
    input->OnLButtonDown(50, 100, 1);
    Frame();
    Frame();
    EXPECT_EQ(bar->ScrollBar::GetPosition(), 900.0);
}

TEST_F(GameScrollBarTest, StepsArePositiveOnly)
{
    GameScrollBar* bar = NewBar();
    bar->SetRange(0, 10, 100, 12);
    EXPECT_EQ(bar->GetStep(), 12.0);
    // Values of 0 or less leave the last positive step in place, so callers can pass -1 to change
    // the range alone.
    bar->SetRange(0, 10, 100, -1);
    EXPECT_EQ(bar->GetStep(), 12.0);
    bar->SetStep(0);
    EXPECT_EQ(bar->GetStep(), 12.0);
}

TEST_F(GameScrollBarTest, ArrowsSendTheirCodesAndLeaveTheBarAlone)
{
    ImageFrameInfo arrow{};
    actor->GetImage(&arrow, "Arrow", 0);
    ASSERT_NE(arrow.record, nullptr);
    GameScrollBar* horizontal = NewBar(false);
    // Up and down arrows are refused by a horizontal bar.
    horizontal->AddUpButton(arrow);
    horizontal->AddDownButton(arrow);
    EXPECT_EQ(horizontal->GetFirstArrow(), nullptr) << "wrong orientation";
    EXPECT_EQ(horizontal->GetSecondArrow(), nullptr);
    // Hidden because it would otherwise lie across the vertical bar created next.
    horizontal->Hide();

    // A shorter bar that fits the 90-pixel screen with its arrows: track 20 to 70.
    auto* bar = new GameScrollBar();
    actor->AddObject(bar);
    // Here 50 is the track alone. The 10-pixel arrows are put outside it, centred at 20 - 5 = 15
    // and 70 + 5 = 75, which makes the whole bar 70 long.
    bar->Create(actor->GetId(), 10, 50, 1, 0);
    bar->SetPosition(50, 45);
    bar->Show();
    bar->AddUpButton(arrow);
    bar->AddDownButton(arrow);
    // A left arrow does not belong on a vertical bar, and the first arrow keeps its place above
    // the track.
    bar->AddLeftButton(arrow);
    EXPECT_NE(bar->GetFirstArrow(), nullptr);
    bar->SetRange(0, 10, 100, -1);
    ASSERT_NE(bar->GetSecondArrow(), nullptr);
    EXPECT_EQ(bar->GetFirstArrow()->GetY(), 15.0);
    EXPECT_EQ(bar->GetSecondArrow()->GetY(), 75.0);
    EXPECT_EQ(bar->GetLength(), 70.0);
    Frame();
    Click(50, 75);
    Click(50, 15);
    EXPECT_EQ(arrows, (std::vector<uint32_t>{EV_SCROLL_DOWN, EV_SCROLL_UP}));
    EXPECT_EQ(bar->GetPosition(), 0) << "the target scrolls, not the bar";

    // Unlike in Create, 60 is the length with the arrows included, so 60 - 2 x 10 leaves 40 for
    // the track.
    bar->ResizeTo(10, 60);
    EXPECT_EQ(bar->GetTrackLength(), 40.0);
    EXPECT_EQ(bar->GetFirstArrow()->GetBottom(), bar->GetTrack()->GetTop());
    EXPECT_EQ(bar->GetSecondArrow()->GetTop(), bar->GetTrack()->GetBottom());
}

TEST_F(GameScrollBarTest, ThumbFramesFollowThePointer)
{
    GameScrollBar* bar = NewBar();
    bar->SetRange(0, 50, 100, -1);  // thumb from y 11 to 61
    Frame();
    std::vector<int> frames;
    // y 30 is on the thumb, whereas x 80 further down is off the 10-pixel-wide bar.
    input->OnMouseMove(50, 30, 0);  // enter
    Frame();
    frames.push_back(bar->GetThumbState());
    input->OnMouseMove(80, 30, 0);  // leave
    Frame();
    frames.push_back(bar->GetThumbState());
    input->OnMouseMove(50, 30, 0);
    Frame();
    input->OnLButtonDown(50, 30, 1);  // press
    Frame();
    frames.push_back(bar->GetThumbState());
    input->OnLButtonUp(50, 30, 0);  // click
    Frame();
    frames.push_back(bar->GetThumbState());
    // Hover is 1, no pointer 0 and pressed 2. After the release it is 1 again, as the pointer has
    // not left the thumb.
    EXPECT_EQ(frames, (std::vector<int>{1, 0, 2, 1}));
}

}  // namespace

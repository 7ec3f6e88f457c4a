/*
 * Tests a scroll bar's geometry and its input handling by sending it messages directly and reading
 * thumb, track and arrows. SetRange turns position, page and total into a thumb length and place;
 * presses and drags go the other way, from pixels to a position, and notify the owner with all
 * three values. The fixture's actor is that owner and records the notifications. Most expected
 * numbers come from a track of 100 pixels: the thumb's length is taken off to give its room, and
 * total - page is spread over that room.
 */
#include "engine/widgets/ScrollBar.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/widgets/ImageButton.h"
#include "tests/support/TestRecords.h"
#include "tests/engine/objects/ServiceObjectFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace service_test {
namespace {

class ScrollBarTest : public ServiceTest {
protected:
    ScrollBarTest()
    {
        // The actor's id is what bars are created with, so their messages end up here.
        actor->onMessage = [this](EngineMessage& m) {
            if (m.code == EV_SCROLL_CHANGED) {
                // param is an address in the sender's memory. The three doubles are copied at once
                // because nothing here keeps that array alive after the call.
                const double* d = reinterpret_cast<const double*>(m.param);
                scrolls.push_back({d[0], d[1], d[2]});
            } else if (m.code >= EV_SCROLL_RIGHT && m.code <= EV_SCROLL_DOWN) {
                arrows.push_back(m.code);
            }
        };
    }
    // A vertical bar 10 x 100 centred at (50, 60): the track runs from y 10 to 110.
    ScrollBar* NewBar(bool vertical = true)
    {
        auto* bar = new ScrollBar();
        actor->AddObject(bar);
        if (vertical)
            bar->Create(actor->GetId(), 10, 100, 1);
        else
            bar->Create(actor->GetId(), 100, 10, 0);
        bar->SetPosition(50, 60);
        bar->Show();
        return bar;
    }
    static double Top(ScrollBar* bar) { return bar->GetThumb()->GetTop(); }
    static double Bottom(ScrollBar* bar) { return bar->GetThumb()->GetBottom(); }
    // motion is a local copy whose address goes into the message. That works because OnMessage is
    // called directly and has finished before the copy ends.
    int Send(ScrollBar* bar, uint32_t code, InputMotion motion)
    {
        EngineMessage message(bar->GetId(), code, 0, MessageData(&motion));
        return bar->OnMessage(message);
    }

    std::vector<std::vector<double>> scrolls;
    std::vector<uint32_t> arrows;
};

TEST_F(ScrollBarTest, ThumbLengthAndPlaceFollowTheRange)
{
    ScrollBar* bar = NewBar();
    ASSERT_NE(bar->GetTrack(), nullptr);
    EXPECT_EQ(bar->GetLength(), 100.0);
    // Page 10 of 100 would give 10 pixels, raised to the minimum 15, which leaves a room of 85:
    // position 90 of 90 puts the top at 10 + 85 = 95. Page 50 gives 50 pixels, and 25 of 50 puts
    // the top at 10 + 25 = 35. With no room left, the stored position becomes 0.
    struct Case {
        double position, page, total;
        double length, top, bottom, stored;
    };
    const Case cases[] = {
        {0, 10, 100, 15, 11, 26, 0},        // a tenth: the minimum, not 10; one pixel below the start
        {90, 10, 100, 15, 95, 110, 90},     // the far end on the bar's end
        {25, 50, 100, 50, 35, 85, 25},      // half the bar, halfway along its room
        {0, 100, 100, 100, 10, 110, 0},     // page = total: the thumb fills the bar
        {40, 300, 100, 100, 10, 110, 0},    // page above total: the same, position 0
    };
    for (const Case& c : cases) {
        bar->SetRange(c.position, c.page, c.total);
        EXPECT_EQ(bar->GetThumbLength(), c.length) << c.position << "/" << c.page << "/" << c.total;
        EXPECT_EQ(Top(bar), c.top) << c.position << "/" << c.page << "/" << c.total;
        EXPECT_EQ(Bottom(bar), c.bottom) << c.position << "/" << c.page << "/" << c.total;
        EXPECT_EQ(bar->GetPosition(), c.stored);
        EXPECT_TRUE(std::isfinite(bar->GetThumb()->GetY()));
        EXPECT_EQ(bar->GetThumb()->GetX(), 50.0) << "on the bar's centre line";
    }
    // Total 0 stores the values and leaves the thumb alone.
    bar->SetRange(7, 3, 0);
    EXPECT_EQ(bar->GetTotal(), 0.0);
    EXPECT_EQ(bar->GetPosition(), 7.0);
    EXPECT_EQ(Top(bar), 10.0);
    EXPECT_EQ(bar->GetThumbLength(), 100.0);
}

TEST_F(ScrollBarTest, AMinimumAboveTheBarLengthStillFitsTheBar)
{
    ScrollBar* bar = NewBar();
    // The minimum is limited by the bar, so the thumb gets 100 pixels and no room; position 5 then
    // leaves it at the start.
    bar->SetMinThumbLength(400);
    bar->SetRange(5, 10, 100);
    EXPECT_EQ(bar->GetThumbLength(), 100.0);
    EXPECT_EQ(Top(bar), 10.0);
}

TEST_F(ScrollBarTest, TrackPressesJumpToThePressedShare)
{
    ScrollBar* bar = NewBar();
    // The pressed share of the track times the total: (60 - 10) / 100 x 1000 = 500. A press at 109
    // would give 990 and is held at total - page = 900.
    struct Case {
        int y;
        double position;
    };
    for (const Case& c : {Case{60, 500}, Case{109, 900}, Case{10, 0}, Case{35, 250}}) {
        bar->SetRange(0, 100, 1000);
        // Cleared after SetRange, so the list holds just what the press sends. The press at 10
        // notifies too, although the position was already 0.
        scrolls.clear();
        EXPECT_EQ(Send(bar, ScrollBar::kTrackPressed, {50, c.y, 0, 0}), 1);
        EXPECT_EQ(bar->GetPosition(), c.position) << c.y;
        ASSERT_EQ(scrolls.size(), 1u);
        EXPECT_EQ(scrolls[0], (std::vector<double>{c.position, 100, 1000}));
    }
    // A thumb that fills the bar: a press changes nothing.
    bar->SetRange(0, 1000, 1000);
    scrolls.clear();
    Send(bar, ScrollBar::kTrackPressed, {50, 100, 0, 0});
    EXPECT_EQ(bar->GetPosition(), 0.0);
    EXPECT_TRUE(scrolls.empty());
}

TEST_F(ScrollBarTest, DragsStayInsideTheRangeAndIgnoreThePointerOffTheBar)
{
    ScrollBar* bar = NewBar();
    bar->SetRange(0, 100, 1000);  // thumb 15, room 85
    Send(bar, ScrollBar::kThumbDragged, {50, 60, 0, 500});
    EXPECT_EQ(bar->GetPosition(), 900.0) << "the far end: exactly total - page";
    EXPECT_EQ(Bottom(bar), 110.0);
    Send(bar, ScrollBar::kThumbDragged, {50, 60, 0, -500});
    EXPECT_EQ(bar->GetPosition(), 0.0) << "past the start";
    // The count is kept because a drag from outside must also stay silent, not merely leave the
    // position alone.
    const size_t notified = scrolls.size();
    Send(bar, ScrollBar::kThumbDragged, {50, 5, 0, 40});    // above the bar
    Send(bar, ScrollBar::kThumbDragged, {50, 111, 0, 40});  // below it
    EXPECT_EQ(bar->GetPosition(), 0.0);
    EXPECT_EQ(scrolls.size(), notified);
    // At position 0 the thumb rests at 11. Moving it by 17 gives 28, which is 18 from the track's
    // start, and 18 x 900 / 85 is about 190.6. The ignored drags before must not have moved the
    // thumb, or this would differ.
    Send(bar, ScrollBar::kThumbDragged, {50, 30, 0, 17});
    EXPECT_NEAR(bar->GetPosition(), (11 + 17 - 10) * 900.0 / 85, 1e-9);

    // A thumb as long as the bar: the drag changes nothing and nothing turns into NaN.
    bar->SetRange(0, 1000, 1000);
    // Thumb and track are equally long, so the room is 0 and dividing by it has to be avoided.
    Send(bar, ScrollBar::kThumbDragged, {50, 60, 0, 30});
    EXPECT_EQ(bar->GetPosition(), 0.0);
    EXPECT_TRUE(std::isfinite(bar->GetThumb()->GetY()));
}

TEST_F(ScrollBarTest, HorizontalBarsWorkAlongX)
{
    ScrollBar* bar = NewBar(false);
    // The bar is 100 wide around x 50, so it runs from 0 to 100 and the far end of the range puts
    // the thumb's right edge at 100.
    bar->SetRange(90, 10, 100);
    EXPECT_EQ(bar->GetThumb()->GetRight(), 100.0);
    EXPECT_EQ(bar->GetThumb()->GetHeight(), 10.0);
    EXPECT_EQ(bar->GetThumb()->GetY(), 60.0);
    // Only x counts for the share: 50 of 100 pixels gives 50 of 100.
    Send(bar, ScrollBar::kTrackPressed, {50, 60, 0, 0});
    EXPECT_EQ(bar->GetPosition(), 50.0);
}

TEST_F(ScrollBarTest, ArrowsOnlyForTheirOrientationOutsideTheTrackAndTheyDoNotScroll)
{
    testing_support::TestRecord arrow{10, 12, 0x204080};
    ScrollBar* bar = NewBar();
    // Left and right arrows are refused by a vertical bar, which the two null checks prove.
    bar->AddLeftButton(arrow.info);
    bar->AddRightButton(arrow.info);
    EXPECT_EQ(bar->GetFirstArrow(), nullptr);
    EXPECT_EQ(bar->GetSecondArrow(), nullptr);
    bar->AddUpButton(arrow.info);
    bar->AddDownButton(arrow.info);
    bar->SetRange(0, 10, 100);  // a range places the arrows
    ASSERT_NE(bar->GetFirstArrow(), nullptr);
    ASSERT_NE(bar->GetSecondArrow(), nullptr);
    // The arrow is 12 high and its position is its centre, so it sits 6 outside the track's edge.
    // Two arrows bring the length to 100 + 24 = 124.
    EXPECT_EQ(bar->GetFirstArrow()->GetY(), 10 - 6.0);
    EXPECT_EQ(bar->GetSecondArrow()->GetY(), 110 + 6.0);
    EXPECT_EQ(bar->GetLength(), 124.0);

    // Resizing keeps the arrows outside the track.
    bar->ResizeTo(10, 124 + 20);
    EXPECT_EQ(bar->GetTrack()->GetHeight(), 120.0);
    EXPECT_EQ(bar->GetFirstArrow()->GetBottom(), bar->GetTrack()->GetTop());
    EXPECT_EQ(bar->GetSecondArrow()->GetTop(), bar->GetTrack()->GetBottom());
    bar->ResizeTo(10, 20);  // no room for a track: nothing changes
    EXPECT_EQ(bar->GetTrack()->GetHeight(), 120.0);

    bar->SetRange(10, 10, 100);
    const EngineMessage click = bar->GetFirstArrow()->GetClickMessage();
    EXPECT_EQ(click.receiver, actor->GetId());
    EXPECT_EQ(click.code, EV_SCROLL_UP);
    EXPECT_EQ(bar->GetSecondArrow()->GetClickMessage().code, EV_SCROLL_DOWN);
    EXPECT_EQ(bar->GetPosition(), 10.0) << "the target scrolls, not the bar";
}

TEST_F(ScrollBarTest, ThumbStatesFollowThePointer)
{
    ScrollBar* bar = NewBar();
    std::vector<int> states;
    // Entering gives 1, leaving 0 and pressing 2. A click ends in 1, not 0, since the pointer is
    // still over the thumb.
    for (uint32_t code :
         {ScrollBar::kThumbEntered, ScrollBar::kThumbLeft, ScrollBar::kThumbPressed, ScrollBar::kThumbClicked}) {
        Send(bar, code, {});
        states.push_back(bar->GetThumbState());
    }
    EXPECT_EQ(states, (std::vector<int>{1, 0, 2, 1}));
}

TEST_F(ScrollBarTest, WithoutSkinsBothPartsAreFlatWithABlackBorder)
{
    ScrollBar* bar = NewBar();
    // Half the range makes the thumb 50 long, so row 20 lies well inside it. Pixel positions count
    // from each canvas's own corner; column 0 and the track's row 99 are on the border. The mask
    // removes the top byte before the colours are compared.
    bar->SetRange(0, 50, 100);
    CanvasObject* thumb = bar->GetThumb();
    CanvasObject* track = bar->GetTrack();
    // GetPixel answers colour values (red in the low byte).
    EXPECT_EQ(thumb->GetPixel(5, 20) & 0xffffff, 0x808080u);
    EXPECT_EQ(thumb->GetPixel(0, 20) & 0xffffff, 0u);
    EXPECT_EQ(track->GetPixel(5, 80) & 0xffffff, 0x808040u);
    EXPECT_EQ(track->GetPixel(5, 99) & 0xffffff, 0u);
}

}  // namespace
}  // namespace service_test

/*
 * Tests a progress bar whose fill shows a value from 0 to 1 and which can be animated or dragged
 * by a thumb. The fixture's actor records scroll reports, releases and completions as they arrive.
 * Drag, press and release tests hand messages straight to OnMessage and so need no real pointer
 * input, while the animation tests advance time with Frame. With the usual placement the fill
 * spans x = 40 to 80, from which the expected thumb positions follow.
 */
#include "engine/widgets/ProgressSlider.h"

#include "engine/objects/InputModule.h"
#include "tests/support/TestRecords.h"
#include "tests/engine/objects/ServiceObjectFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace service_test {

using testing_support::TestRecord;
namespace {

constexpr uint32_t kFillColour = 0x30a030;
constexpr uint32_t kDone = 80000150;

class ProgressSliderTest : public ServiceTest {
protected:
    ProgressSliderTest()
    {
        actor->onMessage = [this](EngineMessage& m) {
            if (m.code == EV_SCROLL_CHANGED) {
                // The parameter is the address of the sender's doubles, so the values are copied
                // out while the message is being handled.
                const double* d = reinterpret_cast<const double*>(m.param);
                scrolls.push_back({d[0], d[1], d[2]});
            } else if (m.code == EV_SLIDER_RELEASED) {
                releases.push_back(*reinterpret_cast<const double*>(m.param));
            } else if (m.code == kDone) {
                ++completions;
            }
        };
    }
    // A 40 x 10 bar at (60, 45) with a fill 40 x 10.
    ProgressSlider* NewSlider(double value, bool withThumb)
    {
        // The position is the centre: a 40-wide bar at x = 60 begins at 40. The thumb is optional
        // because some behaviour depends on its absence.
        auto* slider = new ProgressSlider();
        actor->AddObject(slider);
        slider->Create(background.info, fill.info, value);
        slider->SetPosition(60, 45);
        if (withThumb)
            slider->SetThumb(thumb.info, actor->GetId());
        return slider;
    }
    // The message holds only the address of the motion. The motion must outlive the message, and a
    // later change to it is seen by a message built before.
    static EngineMessage Pointer(uint32_t code, InputMotion& motion) { return {0, code, 0, MessageData(&motion)}; }
    static uint32_t Rgb(CanvasObject* canvas, int x, int y) { return canvas->GetPixel(x, y) & 0xffffff; }

    TestRecord background{40, 10, 0x101010};
    TestRecord fill{40, 10, kFillColour};
    TestRecord thumb{6, 12, 0x505050};
    std::vector<std::vector<double>> scrolls;
    std::vector<double> releases;
    int completions = 0;
};

TEST_F(ProgressSliderTest, ValuesAreLimitedAndTheFillShowsTheShare)
{
    ProgressSlider* slider = NewSlider(0.5, true);
    CanvasObject* f = slider->GetFill();
    ASSERT_NE(f, nullptr);
    EXPECT_GT(f->GetDepth(), slider->GetBody()->GetDepth());
    // Half of 40 pixels is 20, so column 19 is the last one filled and column 20 the first one
    // not.
    EXPECT_EQ(Rgb(f, 19, 5), kFillColour);
    EXPECT_NE(Rgb(f, 20, 5), kFillColour);
    // The thumb's centre sits at the end of the filled part: 40 + 0.5 * 40 = 60.
    EXPECT_EQ(slider->GetThumb()->GetX(), 60.0);
    slider->SetValue(1.5);
    EXPECT_EQ(slider->GetValue(), 1.0);
    EXPECT_EQ(Rgb(f, 39, 5), kFillColour);
    slider->SetValue(-0.2);
    EXPECT_EQ(slider->GetValue(), 0.0);
    EXPECT_NE(Rgb(f, 0, 5), kFillColour);
    EXPECT_EQ(slider->GetThumb()->GetX(), 40.0);  // on the fill's left edge
    EXPECT_EQ(slider->GetThumb()->GetY(), 45.0);
    // Ordered comparisons with NaN are all false, so a limit built from them alone could let it
    // through. The value has to stay 0.
    slider->SetValue(std::nan(""));
    EXPECT_EQ(slider->GetValue(), 0.0);
}

TEST_F(ProgressSliderTest, AnimationStepsToTheTargetAndCompletesOnce)
{
    ProgressSlider* slider = NewSlider(0.30, false);
    const EngineMessage done(actor->GetId(), kDone, 0, 0);
    // The sign of the step is ignored; the target gives the direction. The values run 0.30, 0.32,
    // 0.34 and then 0.35, where a full step would overshoot.
    slider->AnimateTo(0.35, -0.02, 50, &done);
    std::vector<double> seen{0.30};
    for (int i = 0; i < 30; ++i) {
        Frame(30);
        if (seen.empty() || seen.back() != slider->GetValue())
            seen.push_back(slider->GetValue());
    }
    ASSERT_EQ(seen.size(), 4u);
    // Repeated addition leaves rounding errors, hence the tolerance; the last value must equal the
    // target exactly.
    EXPECT_NEAR(seen[1], 0.32, 1e-9);
    EXPECT_NEAR(seen[2], 0.34, 1e-9);
    EXPECT_EQ(seen[3], 0.35);
    EXPECT_EQ(completions, 1);
}

TEST_F(ProgressSliderTest, ALaterAnimationSupersedesAndOutOfRangeTargetsEnd)
{
    ProgressSlider* slider = NewSlider(0.0, false);
    const EngineMessage done(actor->GetId(), kDone, 0, 0);
    slider->AnimateTo(0.9, 0.1, 30, &done);
    // The target is limited to 1.0; otherwise the value could never reach it and the animation
    // would not end.
    slider->AnimateTo(1.5, 0.5, 30, &done);  // the first one's pending step is stale
    for (int i = 0; i < 20; ++i)
        Frame(40);
    EXPECT_EQ(slider->GetValue(), 1.0);
    // Both animations carry the same message, so a second completion would mean that the first one
    // had kept running.
    EXPECT_EQ(completions, 1);
}

TEST_F(ProgressSliderTest, DraggingStopsAtTheEndsAndHoldsTheValueUntilTheClick)
{
    ProgressSlider* slider = NewSlider(0.5, true);
    InputMotion motion{0, 0, 500, 0};
    // OnMessage takes a non-const reference, which a temporary cannot bind to. The heap object
    // supplies an lvalue and lives until the end of the full expression.
    EXPECT_EQ(slider->OnMessage(*std::make_unique<EngineMessage>(Pointer(ProgressSlider::kThumbDragged, motion))), 1);
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_EQ(slider->GetValue(), 1.0);
    // A movement of 500 would carry the thumb far beyond the bar, so it stops at the fill's right
    // edge, 40 + 40 = 80.
    EXPECT_EQ(slider->GetThumb()->GetX(), 80.0);
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(scrolls[0], (std::vector<double>{40.0, 0.0, 40.0}));
    motion.dx = -500;
    EngineMessage back = Pointer(ProgressSlider::kThumbDragged, motion);
    slider->OnMessage(back);
    EXPECT_EQ(slider->GetValue(), 0.0);
    EXPECT_EQ(slider->GetThumb()->GetX(), 40.0);
    slider->SetValue(0.7);  // the user holds the thumb
    // While dragging, SetValue is ignored, not postponed: the release below reports 0.0 and not
    // 0.7.
    EXPECT_EQ(slider->GetValue(), 0.0);
    EngineMessage click(0, ProgressSlider::kThumbClicked, 0, 0);
    slider->OnMessage(click);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(releases, (std::vector<double>{0.0}));
    slider->SetValue(0.7);
    EXPECT_EQ(slider->GetValue(), 0.7);
}

// The button may come up anywhere: the release ends the drag and reports once, also
// when the click on the thumb follows it.
TEST_F(ProgressSliderTest, AnyReleaseEndsTheDrag)
{
    ProgressSlider* slider = NewSlider(0.5, true);
    // Installs the listeners on the thumb and the bar; here their wiring is checked before the
    // same codes are delivered by hand.
    slider->SetDraggable(1);
    ASSERT_NE(slider->GetThumb()->FindListener(EV_LBUTTON_UP), nullptr);
    EXPECT_EQ(slider->GetThumb()->FindListener(EV_LBUTTON_UP)->code, ProgressSlider::kThumbReleased);
    InputMotion motion{0, 0, 500, 0};
    EngineMessage drag = Pointer(ProgressSlider::kThumbDragged, motion);
    slider->OnMessage(drag);
    ASSERT_TRUE(slider->IsDragging());
    EngineMessage up(0, ProgressSlider::kThumbReleased, 0, 0);
    slider->OnMessage(up); // released past the right end
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(releases, (std::vector<double>{1.0}));
    slider->SetValue(0.3);
    // The drag is over, so values set from outside count again.
    EXPECT_EQ(slider->GetValue(), 0.3);

    EngineMessage again = Pointer(ProgressSlider::kThumbDragged, motion);
    slider->OnMessage(again);
    slider->OnMessage(up); // released over the thumb: the click follows
    EngineMessage click(0, ProgressSlider::kThumbClicked, 0, 0);
    slider->OnMessage(click);
    // The second drag adds one report. The click after its release must not add another, or there
    // would be three entries here.
    EXPECT_EQ(releases, (std::vector<double>{1.0, 1.0}));
    // No drag came before this release, so it reports nothing and the click does, making the third
    // entry.
    slider->OnMessage(up); // a plain press and release on the thumb reports through the click
    slider->OnMessage(click);
    EXPECT_EQ(releases.size(), 3u);
}

TEST_F(ProgressSliderTest, PressingTheBarJumpsThere)
{
    ProgressSlider* slider = NewSlider(0.0, true);
    // The pointer is 10 pixels right of the fill's left edge at 40, and 10 / 40 = 0.25.
    InputMotion at{50, 45, 0, 0};
    EngineMessage press = Pointer(ProgressSlider::kBarPressed, at);
    slider->OnMessage(press);
    EXPECT_EQ(slider->GetValue(), 0.25);
    EXPECT_EQ(releases, (std::vector<double>{0.25}));
}

TEST_F(ProgressSliderTest, DraggableNeedsAThumb)
{
    ProgressSlider* slider = NewSlider(0.0, false);
    // Without a thumb the call has no effect, so it has to be repeated once the thumb is set.
    slider->SetDraggable(1);
    EXPECT_EQ(slider->GetFill()->FindListener(EV_LBUTTON_DOWN), nullptr);
    slider->SetThumb(thumb.info, actor->GetId());
    slider->SetDraggable(1);
    ASSERT_NE(slider->GetThumb()->FindListener(EV_LDRAG), nullptr);
    EXPECT_EQ(slider->GetThumb()->FindListener(EV_LDRAG)->code, ProgressSlider::kThumbDragged);
    EXPECT_EQ(slider->GetFill()->FindListener(EV_LBUTTON_DOWN)->code, ProgressSlider::kBarPressed);
    // Switching off takes the listeners away again, from the thumb as well as from the bar.
    slider->SetDraggable(0);
    EXPECT_EQ(slider->GetThumb()->FindListener(EV_CLICK), nullptr);
    EXPECT_EQ(slider->GetBody()->FindListener(EV_LBUTTON_DOWN), nullptr);
}

TEST_F(ProgressSliderTest, LabelTextSizeIsForThatTextOnly)
{
    ProgressSlider* slider = NewSlider(0.0, false);
    CanvasObject* label = slider->GetLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(slider->GetLabel(), label);
    // 10 * 2 / 3 is 6 in whole numbers.
    EXPECT_EQ(label->GetFontInfo().size, 6);  // two thirds of 10 is below the default 14
    EXPECT_EQ(label->GetWidth(), 40.0);
    EXPECT_GT(label->GetDepth(), slider->GetFill()->GetDepth());
    // The 9 applies while this text is drawn; afterwards the label's font is back at 6.
    slider->SetLabelText("50%", 0xffffff, 9);
    EXPECT_EQ(label->GetFontInfo().size, 6);
    slider->SetLabelText("50%", 0xffffff, 0);
    EXPECT_EQ(label->GetFontInfo().size, 6);
}

}  // namespace
}  // namespace service_test

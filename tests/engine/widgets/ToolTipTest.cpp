/*
 * Checks how a tool tip is sized, placed and shown, using plain actors as its targets. SetText
 * fixes the box size, which PlaceNear needs in order to keep the tip on the screen. Attach ties
 * both to the cursor, so entering the target starts a fade-in and leaving it hides the tip. Fades
 * advance with the frames the tests run.
 */
#include "engine/widgets/ToolTip.h"

#include "engine/objects/CanvasObject.h"
#include "tests/engine/objects/ServiceObjectFixture.h"

#include <gtest/gtest.h>

namespace service_test {
namespace {

class ToolTipTest : public ServiceTest {
protected:
    ToolTip* NewTip()
    {
        auto* tip = new ToolTip();
        actor->AddObject(tip);
        return tip;
    }
    // A 20 x 10 target centred on the point. It takes input and has been through a frame, so the
    // cursor can find it.
    Actor* Target(double x, double y)
    {
        auto* target = new Actor();
        actor->AddObject(target);
        target->SetSize(20, 10);
        target->SetPosition(x, y);
        target->SetInputEnabled(1);
        target->Show();
        target->Invalidate();
        Frame();
        return target;
    }
};

TEST_F(ToolTipTest, BoxIsSizedToTheText)
{
    ToolTip* tip = NewTip();
    ASSERT_NE(tip->GetCanvas(), nullptr);
    EXPECT_EQ(tip->IsShown(), 0);
    tip->SetText("abcd", 100);
    EXPECT_EQ(tip->GetWidth(), 30.0);
    const std::string forty(40, 'x');
    tip->SetText(forty.c_str(), 100);
    // 40 characters reach the width limit of 100, and 6 of padding are added; the height gets the
    // same 6.
    EXPECT_EQ(tip->GetWidth(), 106.0);
    EXPECT_EQ(tip->GetHeight(), tip->GetCanvas()->MeasureTextHeight(forty.c_str(), 100) + 6.0);
    EXPECT_EQ(tip->GetCanvas()->GetPixel(0, 0) & 0xffffff, 0xe7bfc8u);
}

TEST_F(ToolTipTest, PlacedAboveTheTargetInsideTheScreen)
{
    ToolTip* tip = NewTip();
    tip->SetText("abcd", 100);  // 30 wide
    Actor* middle = Target(40, 50);
    tip->PlaceNear(middle);
    // The tip starts at the target's centre, 40, not at its left edge, 30.
    EXPECT_EQ(tip->GetLeft(), 40.0);
    EXPECT_EQ(tip->GetBottom(), middle->GetTop());

    Actor* right = Target(kScreenWidth - 5, 50);
    tip->PlaceNear(right);
    // Starting at the target's centre, the 30 wide tip would run 25 past the screen, so it is
    // moved left.
    EXPECT_EQ(tip->GetRight(), double(kScreenWidth));

    Actor* top = Target(10, 5);
    tip->PlaceNear(top);
    // The target's top is already 0, so there is no room above it and the tip stops at the screen
    // edge.
    EXPECT_EQ(tip->GetTop(), 0.0);
    EXPECT_EQ(tip->GetLeft(), 10.0);
}

TEST_F(ToolTipTest, CursorOnTheTargetFadesTheTipInAndLeavingHidesIt)
{
    ToolTip* tip = NewTip();
    Actor* target = Target(40, 50);
    // A null target must be accepted and leave the tip usable for the next Attach.
    tip->Attach(nullptr, "nothing", 100);
    tip->Attach(target, "abcd", 100);
    input->OnMouseMove(40, 50, 0);
    Frame();
    EXPECT_EQ(tip->IsShown(), 1);
    // 20 frames of 40 ms, 800 ms, are enough to finish the fade.
    for (int i = 0; i < 20; ++i)
        Frame(40);
    EXPECT_DOUBLE_EQ(tip->GetAlpha(), 1.0);
    input->OnMouseMove(100, 85, 0);
    Frame();
    EXPECT_EQ(tip->IsShown(), 0);
    // Entering again starts from alpha 0.
    input->OnMouseMove(40, 50, 0);
    Frame();
    EXPECT_EQ(tip->IsShown(), 1);
    EXPECT_LT(tip->GetAlpha(), 1.0);
}

TEST_F(ToolTipTest, PopupWithAutoHideHidesAfterTheFade)
{
    ToolTip* tip = NewTip();
    tip->SetText("abcd", 100);
    tip->Popup(0.1, 1);
    EXPECT_EQ(tip->IsShown(), 1);
    // The limit of 40 frames turns a tip that does not hide into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 40 && tip->IsShown(); ++i)
        Frame(40);
    EXPECT_EQ(tip->IsShown(), 0);
    // The tip is hidden at full alpha; it does not fade back out.
    EXPECT_DOUBLE_EQ(tip->GetAlpha(), 1.0);
}

}  // namespace
}  // namespace service_test

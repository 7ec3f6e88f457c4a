/*
 * Exercises a two-state picture widget: which frame it shows, how a press or a call flips it, and
 * which of two messages it posts. NewBox builds a visible box that mouse input can hit, and Codes
 * picks the box's messages out of what the actor received. A press and the message it causes each
 * need their own Frame() to arrive, so the number of frames between an action and its check
 * matters.
 */
#include "engine/widgets/CheckBox.h"

#include "engine/objects/InputModule.h"
#include "engine/objects/PictureObject.h"
#include "tests/engine/objects/ServiceObjectFixture.h"

#include <gtest/gtest.h>

namespace service_test {
namespace {

constexpr uint32_t kOnCode = 80000110;
constexpr uint32_t kOffCode = 80000111;

class CheckBoxTest : public ServiceTest {
protected:
    CheckBoxTest() { RegisterImage("check", 16, 16, {0x000000, 0xFFFFFF}); }

    CheckBox* NewBox(int initial, bool withMessages = true)
    {
        auto* box = new CheckBox();
        actor->AddObject(box);
        // Create is expected to return the state as 0 or 1, so an initial value of 2 has to come
        // back as 1.
        EXPECT_EQ(box->Create(Image("check"), initial), initial ? 1 : 0);
        box->SetPosition(30, 30); // covers 22..38
        box->Show();
        box->Invalidate();
        if (withMessages) {
            box->SetOnMessage(EngineMessage(actor->GetId(), kOnCode, 0, 0));
            box->SetOffMessage(EngineMessage(actor->GetId(), kOffCode, 0, 0));
        }
        Frame(); // the object module records the picture for hit tests
        return box;
    }
    std::vector<uint32_t> Codes() const
    {
        // Arrival order is kept, so tests can compare whole sequences and catch a repeated or
        // swapped message.
        std::vector<uint32_t> codes;
        for (const EngineMessage& m : actor->received)
            if (m.code == kOnCode || m.code == kOffCode)
                codes.push_back(m.code);
        return codes;
    }
};

TEST_F(CheckBoxTest, CreateShowsTheInitialStateSilently)
{
    CheckBox* on = NewBox(1);
    CheckBox* off = NewBox(0);
    Frame();
    EXPECT_EQ(on->GetKind(), 6);
    EXPECT_EQ(on->IsChecked(), 1);
    EXPECT_EQ(on->GetPicture()->GetCurrentFrame(), 1);
    EXPECT_EQ(off->IsChecked(), 0);
    EXPECT_EQ(off->GetPicture()->GetCurrentFrame(), 0);
    EXPECT_EQ(on->GetBody(), on->GetPicture());
    EXPECT_EQ(on->GetPicture()->IsInputEnabled(), 1);
    EXPECT_TRUE(Codes().empty());
}

TEST_F(CheckBoxTest, EachPressFlipsOnceAndPostsForTheNextFrame)
{
    CheckBox* box = NewBox(0);
    input->OnMouseMove(30, 30, 0);
    Frame();
    input->OnLButtonDown(30, 30, 0);
    Frame(); // the press reaches the box
    EXPECT_EQ(box->IsChecked(), 1);
    EXPECT_EQ(box->GetPicture()->GetCurrentFrame(), 1);
    EXPECT_TRUE(Codes().empty()); // posted, not sent
    Frame();
    EXPECT_EQ(Codes(), std::vector<uint32_t>{kOnCode});
    input->OnLButtonUp(30, 30, 0); // the release does nothing
    Frame();
    Frame();
    EXPECT_EQ(box->IsChecked(), 1);
    input->OnLButtonDown(30, 30, 0);
    // The first frame delivers the press and flips the box, the second delivers the message posted
    // by that flip.
    Frame();
    Frame();
    EXPECT_EQ(box->IsChecked(), 0);
    EXPECT_EQ(box->GetPicture()->GetCurrentFrame(), 0);
    EXPECT_EQ(Codes(), (std::vector<uint32_t>{kOnCode, kOffCode}));
}

TEST_F(CheckBoxTest, SetCheckedPostsEvenWithoutAChange)
{
    CheckBox* box = NewBox(1);
    box->SetChecked(1);
    box->SetChecked(1);
    box->SetChecked(0);
    Frame();
    EXPECT_EQ(Codes(), (std::vector<uint32_t>{kOnCode, kOnCode, kOffCode}));
    EXPECT_EQ(box->GetPicture()->GetCurrentFrame(), 0);
}

TEST_F(CheckBoxTest, AnyNonzeroFlagIsOnAndStillToggles)
{
    CheckBox* box = NewBox(0);
    // Flipping only the low bit of a stored 5 would give 4, which is still on, so the toggle has
    // to treat the flag as plain on or off.
    box->SetChecked(5);
    EXPECT_EQ(box->IsChecked(), 1);
    box->Toggle();
    EXPECT_EQ(box->IsChecked(), 0);
    CheckBox* fromCreate = NewBox(2);
    EXPECT_EQ(fromCreate->GetPicture()->GetCurrentFrame(), 1);
    fromCreate->Toggle();
    EXPECT_EQ(fromCreate->IsChecked(), 0);
}

TEST_F(CheckBoxTest, EmptyOrHalfMessagesSwitchTheFrameOnly)
{
    CheckBox* box = NewBox(0, false);
    // The on message is never set and the off message has a code but receiver 0, so the two
    // toggles cover both kinds of unusable message.
    box->SetOffMessage(EngineMessage(0, kOffCode, 0, 0)); // no receiver
    box->Toggle();
    EXPECT_EQ(box->GetPicture()->GetCurrentFrame(), 1);
    box->Toggle();
    EXPECT_EQ(box->GetPicture()->GetCurrentFrame(), 0);
    Frame();
    EXPECT_TRUE(Codes().empty());
}

} // namespace
} // namespace service_test

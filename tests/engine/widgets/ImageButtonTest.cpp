/*
 * Checks a picture button with one frame per state: 0 idle, 1 hovered, 2 pressed or latched, 3
 * disabled. NewButton places a button and runs a frame so that hit tests can find it; Move, Press
 * and Release then send input through the input module and run the frame that delivers it. Other
 * tests hand messages straight to OnMessage to control the exact event. Results are read from the
 * button's frame, from the clicks the actor received and from the recorded audio and cursor calls.
 */
#include "engine/widgets/ImageButton.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/PictureObject.h"
#include "tests/engine/objects/ServiceObjectFixture.h"

#include <gtest/gtest.h>

namespace service_test {
namespace {

constexpr uint32_t kClickCode = 80000100;

class ImageButtonTest : public ServiceTest {
protected:
    ImageButtonTest()
    {
        // Each colour makes one 40 by 20 frame, in the order of the button states.
        RegisterImage("button", 40, 20, {0xFF0000, 0x00FF00, 0x0000FF, 0x808080});
        for (const char* name : {"leave", "enter", "press", "spare"}) {
            NameKey key;
            // Four zero bytes are enough, because the tests look at recorded play calls and not at
            // sound data.
            resources->AddData(&key, std::string(name) + ".wav", std::make_unique<uint8_t[]>(4), 4);
        }
        // Load every sound once so that each has a known channel.
        for (int i = 0; i < 4; ++i)
            channels[i] = actor->PlaySound(kSoundNames[i], 1, nullptr);
    }

    ImageButton* NewButton(uint32_t options = 0, bool withMessage = true)
    {
        auto* button = new ImageButton();
        actor->AddObject(button);
        // This message is gone when NewButton returns, so the button has to keep its own copy; a
        // later test reads it back through GetClickMessage.
        EngineMessage click(actor->GetId(), kClickCode, 7, 0);
        // A null message leaves the button with code 0, which it never sends.
        button->Create(Image("button"), withMessage ? &click : nullptr, options, 0);
        button->SetPosition(60, 45); // covers x 40..80, y 35..55
        button->Show();
        button->Invalidate();
        for (int i = 0; i < 4; ++i)
            button->SetSound(i, kSoundNames[i]);
        Frame(); // the object module records the picture for hit tests
        return button;
    }

    // Input through the input module, delivered at the next frame.
    void Move(int x, int y)
    {
        input->OnMouseMove(x, y, 0);
        Frame();
    }
    void Press(int x, int y)
    {
        input->OnLButtonDown(x, y, 0);
        Frame();
    }
    void Release(int x, int y)
    {
        input->OnLButtonUp(x, y, 0);
        Frame();
    }

    size_t Clicks() const
    {
        size_t count = 0;
        // The actor receives other messages too, so only the click code is counted.
        for (const EngineMessage& m : actor->received)
            count += m.code == kClickCode ? 1 : 0;
        return count;
    }
    // Plays of sound `index` since the fixture loaded it.
    int Plays(int index) const
    {
        // The constructor played each sound once, and that call is still in the record: two
        // recorded plays mean one made by the test.
        return static_cast<int>(audio->CountCalls("Play " + std::to_string(channels[index]))) - 1;
    }

    // The index is the slot given to SetSound: 0 plays on leaving, 1 on entering and 2 on
    // pressing. Slot 3 has a sound so that a test can show it stays silent.
    static constexpr const char* kSoundNames[4] = {"leave", "enter", "press", "spare"};
    uint32_t channels[4] = {};
};

TEST_F(ImageButtonTest, CreateMakesAPictureBodyOnFrameZero)
{
    ImageButton* button = NewButton(0);
    ASSERT_NE(button->GetPicture(), nullptr);
    EXPECT_EQ(button->GetKind(), 8);
    EXPECT_EQ(button->GetBody(), button->GetPicture());
    EXPECT_EQ(button->GetFrame(), 0);
    EXPECT_EQ(button->GetWidth(), 40.0);
    EXPECT_TRUE(button->GetPicture()->GetFlags() & OBJ_FLAG_TOPMOST);
    EXPECT_EQ(button->GetClickMessage().code, kClickCode);
    EXPECT_EQ(button->IsFocusable(), 0);
}

TEST_F(ImageButtonTest, HoverPressAndClickInsideSendTheMessageOnRelease)
{
    ImageButton* button = NewButton(0);
    Move(60, 45);
    EXPECT_EQ(button->GetFrame(), 1);
    EXPECT_EQ(Plays(1), 1);
    Press(60, 45);
    EXPECT_EQ(button->GetFrame(), 2);
    EXPECT_EQ(Plays(2), 1);
    EXPECT_EQ(Clicks(), 0u);
    Release(60, 45);
    // The cursor is still over the picture, so the release goes back to the hover frame and not to
    // frame 0.
    EXPECT_EQ(button->GetFrame(), 1);
    // One frame is enough: the click message arrives in the same frame that delivers the release.
    EXPECT_EQ(Clicks(), 1u);
    Move(5, 5);
    EXPECT_EQ(button->GetFrame(), 0);
    EXPECT_EQ(Plays(0), 1);
    EXPECT_EQ(Plays(3), 0); // index 3 is never played
}

TEST_F(ImageButtonTest, FireOnPressSendsOnceOnPressAndNotOnRelease)
{
    ImageButton* button = NewButton(IMAGE_BUTTON_FIRE_ON_PRESS);
    Move(60, 45);
    Press(60, 45);
    EXPECT_EQ(Clicks(), 1u);
    Release(60, 45);
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_EQ(button->GetFrame(), 1);
    // The option can be dropped on a live button. The press below then sends nothing and its
    // release sends one click, so the total is 2 and not 3.
    button->ClearFireOnPress();
    Press(60, 45);
    Release(60, 45);
    EXPECT_EQ(Clicks(), 2u);
}

TEST_F(ImageButtonTest, AClickWhoseReleaseMissesThePictureSendsNothing)
{
    ImageButton* button = NewButton(0);
    EngineMessage press(button->GetId(), EV_LBUTTON_DOWN, 0, 0);
    button->OnMessage(press);
    InputState outside{};
    outside.x = 5;
    outside.y = 5;
    // The click carries a pointer to the input state, which must outlive the OnMessage call. Its
    // point (5, 5) lies outside x 40..80 and y 35..55, so the button sends nothing.
    EngineMessage click(button->GetId(), EV_CLICK, 0, MessageData(&outside));
    button->OnMessage(click);
    EXPECT_EQ(Clicks(), 0u);
    // The missed click does not reset the picture either; the pressed frame stays until the leave
    // message below.
    EXPECT_EQ(button->GetFrame(), 2);
    EngineMessage leave(button->GetId(), EV_MOUSE_LEAVE, 0, 0);
    button->OnMessage(leave);
    EXPECT_EQ(button->GetFrame(), 0);
}

TEST_F(ImageButtonTest, ACodeZeroMessageIsNeverSent)
{
    // Both options are on so that the press, Click and the Enter key can each try to send the
    // empty message.
    ImageButton* button = NewButton(IMAGE_BUTTON_KEYBOARD | IMAGE_BUTTON_FIRE_ON_PRESS, false);
    Move(60, 45);
    Press(60, 45);
    Release(60, 45);
    button->Click();
    InputState enter{};
    enter.keyDown = 13;
    EngineMessage key(button->GetId(), EV_KEY_DOWN, 0, MessageData(&enter));
    button->OnMessage(key);
    Frame();
    EXPECT_EQ(Clicks(), 0u);
}

TEST_F(ImageButtonTest, EnterClicksOnlyAKeyboardButton)
{
    ImageButton* plain = NewButton(0);
    ImageButton* keyed = NewButton(IMAGE_BUTTON_KEYBOARD);
    EXPECT_EQ(plain->FindListener(EV_KEY_DOWN), nullptr);
    ASSERT_NE(keyed->FindListener(EV_KEY_DOWN), nullptr);
    EXPECT_EQ(keyed->IsFocusable(), 1);

    InputState state{};
    // Enter, 13, comes last for a reason: state still holds it after the loop, and the disabled
    // check below sends it again.
    for (uint32_t keyCode : {27u, 32u, 13u}) {
        state.keyDown = keyCode;
        EngineMessage key(keyed->GetId(), EV_KEY_DOWN, 0, MessageData(&state));
        keyed->OnMessage(key);
    }
    // No frame has run since the keys, so a keyboard click reaches the actor at once.
    EXPECT_EQ(Clicks(), 1u);
    keyed->SetEnabled(0);
    EngineMessage key(keyed->GetId(), EV_KEY_DOWN, 0, MessageData(&state));
    keyed->OnMessage(key);
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(ImageButtonTest, EmptySoundNamesPlayNothing)
{
    ImageButton* button = NewButton(0);
    for (int i = 0; i < 4; ++i)
        button->SetSound(i, "");
    button->SetSound(9, "enter"); // out of range: ignored
    // Drops the plays made by the fixture's constructor, which the loop at the end would otherwise
    // find.
    audio->ClearCalls();
    Move(60, 45);
    Press(60, 45);
    Release(60, 45);
    Move(5, 5);
    // Searching backwards from position 0 can match only at the very start, so this tests that no
    // recorded call begins with "Play".
    for (const std::string& call : audio->Calls())
        EXPECT_NE(call.rfind("Play", 0), 0u) << call;
}

TEST_F(ImageButtonTest, DisablingShowsFrameThreeAndBlocksInput)
{
    ImageButton* button = NewButton(0);
    button->SetEnabled(0);
    EXPECT_EQ(button->GetFrame(), 3);
    // Input is switched off on the picture itself, which is why the move, press and release below
    // leave frame 3 in place.
    EXPECT_EQ(button->GetPicture()->IsInputEnabled(), 0);
    Move(60, 45);
    Press(60, 45);
    Release(60, 45);
    EXPECT_EQ(button->GetFrame(), 3);
    EXPECT_EQ(Clicks(), 0u);
    button->SetEnabled(1);
    EXPECT_EQ(button->GetPicture()->IsInputEnabled(), 1);
    EXPECT_EQ(button->GetFrame(), 0); // not hovered when enabled: the cursor came while it was off
}

TEST_F(ImageButtonTest, ALatchedButtonIgnoresHoverButStillClicks)
{
    ImageButton* button = NewButton(0);
    button->SetLatched(1);
    EXPECT_EQ(button->IsLatched(), 1);
    EXPECT_EQ(button->GetFrame(), 2);
    Move(60, 45);
    // The latched frame wins over the hover frame, and the enter sound stays silent as well.
    EXPECT_EQ(button->GetFrame(), 2);
    EXPECT_EQ(Plays(1), 0);
    // The receiver latches again while handling the click: the button stays pressed.
    actor->onMessage = [button](EngineMessage& m) {
        if (m.code == kClickCode)
            button->SetLatched(1);
    };
    Press(60, 45);
    Release(60, 45);
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_EQ(button->GetFrame(), 2);
    // Without this the hook would go on latching the button at every later click.
    actor->onMessage = nullptr;
    button->SetLatched(0);
    // The hover is still tracked while the latch hides it, so unlatching picks the frame by where
    // the cursor is now: 1 over the button, 0 after it has moved away.
    EXPECT_EQ(button->GetFrame(), 1); // the cursor is over it
    Move(5, 5);
    button->SetLatched(1);
    button->SetLatched(0);
    EXPECT_EQ(button->GetFrame(), 0);
}

TEST_F(ImageButtonTest, OneFrameImagesRepeatTheirFrame)
{
    RegisterImage("flat", 10, 10);
    auto* button = new ImageButton();
    actor->AddObject(button);
    button->Create(Image("flat"), nullptr, 0, 0);
    // Asking for frame 3 of a single-frame image gives frame 0, so such an image can serve every
    // button state.
    button->SetFrame(3);
    EXPECT_EQ(button->GetFrame(), 0);
}

TEST_F(ImageButtonTest, HandCursorGoesToTheCursorObjectOrTheSystem)
{
    ImageButton* button = NewButton(0);
    button->SetHandOnHover(1);
    EXPECT_EQ(button->IsHandOnHover(), 1);
    Move(60, 45);
    ASSERT_FALSE(cursors.setCursors.empty());
    EXPECT_EQ(cursors.setCursors.back(), platform::RecordingCursorHost::kHand);
    Move(5, 5);
    EXPECT_EQ(cursors.setCursors.back(), platform::RecordingCursorHost::kArrow);

    auto* pointer = new Actor();
    actor->AddObject(pointer);
    // The button finds the cursor object by this name. Once it exists it gets the hand and arrow
    // messages, and the system cursor is left alone.
    pointer->SetName("object_cursor");
    // The hover above already set system cursors, so the test compares with this count and not
    // with zero.
    const size_t systemSets = cursors.setCursors.size();
    button->SetHandCursor();
    button->SetArrowCursor();
    ASSERT_EQ(pointer->received.size(), 2u);
    EXPECT_EQ(pointer->received[0].code, EV_CURSOR_HAND);
    EXPECT_EQ(pointer->received[1].code, EV_CURSOR_ARROW);
    EXPECT_EQ(cursors.setCursors.size(), systemSets);
}

TEST_F(ImageButtonTest, CaptionCanvasIsMadeOnceAndCaptionsAccumulate)
{
    ImageButton* button = NewButton(0);
    // The first call makes the canvas and later calls return the same one, so a pointer kept by a
    // caller stays good.
    CanvasObject* canvas = button->GetCaptionCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(button->GetCaptionCanvas(), canvas);
    EXPECT_EQ(canvas->GetSurfaceWidth(), 40);
    EXPECT_EQ(canvas->GetSurfaceHeight(), 20);
    EXPECT_EQ(canvas->GetX(), 60.0);
    // The canvas sits 0.01 away from the picture in depth. The comparison allows for rounding in
    // the floating point sum.
    EXPECT_NEAR(canvas->GetDepth(), button->GetPicture()->GetDepth() + 0.01, 1e-9);
    EXPECT_EQ(canvas->GetParent(), button->GetPicture());

    // Counts the pixels with any alpha. The exact number depends on the font, so the checks ask
    // only for none, some and more.
    auto opaque = [canvas] {
        int count = 0;
        for (int y = 0; y < canvas->GetSurfaceHeight(); ++y)
            for (int x = 0; x < canvas->GetSurfaceWidth(); ++x)
                count += canvas->GetPixelAlpha(x, y) != 0 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(opaque(), 0);
    button->SetCaption("A", 0x0000FF, 12);
    const int first = opaque();
    EXPECT_GT(first, 0);
    button->SetCaption("AAAA", 0x00FF00, 12);
    EXPECT_GT(opaque(), first);
    EXPECT_EQ(canvas->GetFontInfo().size, 12);

    button->MoveBy(10, 0); // the caption follows the picture
    // The canvas is a child of the picture, so moving the button by 10 takes it from 60 to 70
    // without a new caption.
    EXPECT_EQ(canvas->GetX(), 70.0);
}

} // namespace
} // namespace service_test

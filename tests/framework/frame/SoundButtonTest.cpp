/*
 * Creates a button through CreateSoundButton and checks its size, its two sounds, the flag passed
 * on to its picture and the message that a click brings to its owner.
 */
#include "framework/frame/SoundButton.h"

#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "tests/support/HeadlessEngine.h"

#include <gtest/gtest.h>

namespace {

class SoundButtonTest : public testing_support::HeadlessEngineTest {};

TEST_F(SoundButtonTest, ClickSendsTheCodeToTheOwnerWithTheButtonSounds)
{
    RegisterImage("btn", 30, 12, {0x102030, 0x203040, 0x304050, 0x808080});
    ImageButton* button = CreateSoundButton(*actor, "btn", 4321, OBJ_FLAG_PIXEL_HIT);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsAttached());
    EXPECT_DOUBLE_EQ(button->GetWidth(), 30);
    EXPECT_EQ(button->GetSound(IMAGE_BUTTON_SOUND_ENTER), "SndTouchButton");
    EXPECT_EQ(button->GetSound(IMAGE_BUTTON_SOUND_PRESS), "SndHitButton");
    EXPECT_TRUE(button->GetPicture()->GetFlags() & OBJ_FLAG_PIXEL_HIT);
    button->Click();
    // The click's message is looked for only after a frame has run, which gives the engine the
    // chance to deliver it.
    Frame();
    bool clicked = false;
    // Searches all received messages, since the owner may get others besides the click's.
    for (const EngineMessage& m : actor->received)
        clicked = clicked || m.code == 4321;
    EXPECT_TRUE(clicked);
}

}  // namespace

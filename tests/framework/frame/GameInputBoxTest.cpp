/*
 * Exercises an input box that wraps a GameEditBox and paints its own background from a skin
 * picture. The tests cover the default size, the nine slices that stretch with the box, fills cut
 * to the canvas, and the text, flags and focus handed on to the edit. Every test gets its box from
 * NewBox, which adds it to the actor, and then reads getters or, through Back, pixels of the
 * background canvas.
 */
#include "framework/frame/GameInputBox.h"

#include "engine/objects/CanvasObject.h"
#include "framework/frame/GameEditBox.h"
#include "tests/framework/frame/FrameBoxFixture.h"

namespace frame_box_test {
namespace {

class GameInputBoxTest : public FrameBoxTest {
protected:
    GameInputBox* NewBox()
    {
        auto* box = new GameInputBox();
        actor->AddObject(box);
        box->SetPosition(60, 40);
        return box;
    }
    // The top byte of GetPixel is masked off, so results compare with plain 24-bit colours.
    static uint32_t Back(GameInputBox* box, int x, int y) { return box->GetBackground()->GetPixel(x, y) & 0xFFFFFF; }
};

TEST_F(GameInputBoxTest, TakesThePictureSizeAndAnEditInside)
{
    GameInputBox* box = NewBox();
    ASSERT_NE(box->GetEdit(), nullptr);
    EXPECT_EQ(box->GetWidth(), kSkinWidth);
    EXPECT_EQ(box->GetHeight(), kSkinHeight);
    // A rim of 2 pixels on each side makes the 4, which is why the edit's colour is looked for
    // from (2, 2) to (kSkinWidth - 3, kSkinHeight - 3) below.
    EXPECT_EQ(box->GetEdit()->GetTextWidth(), kSkinWidth - 4);
    EXPECT_EQ(box->GetEdit()->GetTextHeight(), 14);
    EXPECT_DOUBLE_EQ(box->GetEdit()->GetX(), box->GetX());
    EXPECT_EQ(box->GetEdit()->GetStyleFlags() & 0x42000u, 0x42000u);
    // Nothing here calls Activate: adding the box has already made its edit the input target.
    EXPECT_EQ(input->GetInputTarget(), box->GetEdit()->GetId());
    // The inner area in the edit's colour, the skin's rim around it.
    EXPECT_EQ(Back(box, 2, 2), 0xDCF0E6u);
    EXPECT_EQ(Back(box, kSkinWidth - 3, kSkinHeight - 3), 0xDCF0E6u);
    EXPECT_EQ(Back(box, 1, 1), AsPixel(kRegionColours[0]));
    EXPECT_EQ(Back(box, kSkinWidth - 1, kSkinHeight - 1), AsPixel(kRegionColours[8]));
}

TEST_F(GameInputBoxTest, WiderBoxesStretchTheMiddleSlices)
{
    GameInputBox* box = NewBox();
    // Height 0 asks for the picture's own height, so the bottom right slice still ends at row 23.
    box->SetSize(90, 0);
    EXPECT_EQ(box->GetWidth(), 90);
    EXPECT_EQ(box->GetEdit()->GetTextWidth(), 86);
    // Corners of min(90, 30) / 3 = 10 by min(24, 24) / 3 = 8 keep their pixels.
    EXPECT_EQ(Back(box, 0, 0), AsPixel(kRegionColours[0]));
    EXPECT_EQ(Back(box, 9, 1), AsPixel(kRegionColours[0]));
    EXPECT_EQ(Back(box, 0, 7), AsPixel(kRegionColours[0]));
    EXPECT_EQ(Back(box, 0, 8), AsPixel(kRegionColours[3]));
    EXPECT_EQ(Back(box, 1, 16), AsPixel(kRegionColours[6]));
    EXPECT_EQ(Back(box, 10, 0), AsPixel(kRegionColours[1]));
    // The top middle slice runs from x 10 to 79, since 90 - 10 - 10 leaves 70 pixels to stretch
    // into.
    EXPECT_EQ(Back(box, 79, 1), AsPixel(kRegionColours[1]));
    EXPECT_EQ(Back(box, 80, 0), AsPixel(kRegionColours[2]));
    EXPECT_EQ(Back(box, 89, 23), AsPixel(kRegionColours[8]));
    // A negative width is ignored and 90 stays, while the 0 given to SetWidth below goes back to
    // the picture's width.
    box->SetSize(-1, 5);
    EXPECT_EQ(box->GetWidth(), 90);
    box->SetHeight(30);
    EXPECT_EQ(box->GetHeight(), 30);
    box->SetWidth(0);
    EXPECT_EQ(box->GetWidth(), kSkinWidth);
}

TEST_F(GameInputBoxTest, FillBackgroundStaysOnTheCanvas)
{
    GameInputBox* box = NewBox();
    const uint32_t before = Back(box, 0, 0);
    box->FillBackground(0, 0, 5, 5, 0xFF00FF);
    EXPECT_EQ(Back(box, 0, 0), before);
    // Reaches past the canvas on all sides, so it has to be cut to the canvas and still paint both
    // corners.
    box->FillBackground(-100, -100, 1000, 1000, 0x123456);
    EXPECT_EQ(Back(box, 0, 0), 0x123456u);
    EXPECT_EQ(Back(box, kSkinWidth - 1, kSkinHeight - 1), 0x123456u);
    box->FillBackground(20, 20, 10, 10, 0x654321);  // an empty rectangle paints nothing
    EXPECT_EQ(Back(box, 15, 15), 0x123456u);
}

TEST_F(GameInputBoxTest, TextAndFlagsGoToTheEdit)
{
    GameInputBox* box = NewBox();
    box->SetMaxLength(4);
    box->AddText("123456");
    EXPECT_STREQ(box->GetText().get(), "1234");
    box->Clear();
    EXPECT_STREQ(box->GetText().get(), "");
    box->SetEditFlags(0);
    EXPECT_EQ(box->GetEditFlags(), 0);
    // The new box already held the input target, so the focus is dropped first to show that
    // Activate brings it back.
    actor->SetFocus(0);
    box->Activate();
    EXPECT_EQ(input->GetInputTarget(), box->GetEdit()->GetId());
    // Taken before the removal, because neither the box nor its edit may be touched afterwards.
    const uint32_t editId = box->GetEdit()->GetId();
    actor->RemoveObject(box, 0);
    Frame();
    EXPECT_EQ(actor->FindObjectById(editId), nullptr);  // the pieces go with the box
}

}  // namespace
}  // namespace frame_box_test

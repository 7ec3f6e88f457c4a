/*
 * Draws a phrase balloon without a screen and reads back its size, pixels and entry positions. The
 * fixture registers three single-colour pictures, so the colour of a pixel tells which part of the
 * balloon produced it, and then attaches one box to the actor. Tests add entries through Fill,
 * after which the body surface and the entry labels show the result of layout and state changes.
 */
#include "game/VoicePhraseBox.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/EngineEvents.h"
#include "game/PhraseItem.h"
#include "game/PhraseTables.h"
#include "tests/support/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Colours that read the same in either byte order.
constexpr uint32_t kTopColour = 0x00FF00;
constexpr uint32_t kMiddleColour = 0x808080;
constexpr uint32_t kBottomColour = 0xFF00FF;
constexpr int kEntryWidth = 173;
constexpr int kEntryHeight = 20;

class VoicePhraseBoxTest : public testing_support::HeadlessEngineTest {
protected:
    // The view centre is half the view size, 400 of 800 and 350 of 700, so the view starts at 0,0.
    // The pictures are registered before the box that draws them is created.
    VoicePhraseBoxTest()
    {
        paint->SetSize(800, 700);
        objects->SetViewSize(800, 700);
        objects->SetViewCentre(400, 350);
        Picture(VoicePhraseBox::kTop, 200, 53, kTopColour);
        Picture(VoicePhraseBox::kMiddle, 200, 4, kMiddleColour);
        Picture(VoicePhraseBox::kBottom, 200, 19, kBottomColour);
        // The actor receives the raw pointer, and the fixture itself does not delete the box.
        box = new VoicePhraseBox();
        actor->AddObject(box);
        box->Create(kEntryWidth, kEntryHeight, 12, 0xFFFFFF);
        box->SetPosition(300, 320);
    }
    void Picture(const std::string& name, int w, int h, uint32_t colour)
    {
        RegisterImage(name, w, h, {colour});
        Image(name);
    }
    // The first n voiced phrases as entries.
    void Fill(size_t n)
    {
        // The temporary string gives AddItem a terminated text that lives until the call ends. The
        // index travels in the message, so entries can be told apart when they fire.
        for (size_t i = 0; i < n; ++i)
            box->AddItem(std::string(VoicedPhrases[i]).c_str(), EngineMessage(actor->GetId(), 80000200, i, 0), 0x000000);
    }
    // Gives null when the body is missing or is not a canvas, so the result needs a check before
    // its first use.
    CanvasObject* Body() { return dynamic_cast<CanvasObject*>(box->GetBody()); }

    VoicePhraseBox* box = nullptr;
};

TEST_F(VoicePhraseBoxTest, TwentyEntriesMakeABalloonWithAStretchedMiddle)
{
    Fill(VoicedPhrases.size());
    CanvasObject* body = Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetSurfaceWidth(), 200);
    // 20 entries of 20 rows plus 62 rows of frame make 462. Taking off the 53 rows of the top and
    // the 19 of the bottom leaves 390 for the middle, whose picture is only 4 rows high.
    EXPECT_EQ(body->GetSurfaceHeight(), 462);
    // Top 0..52, middle 53..442 (390 rows), bottom from 443.
    struct Row {
        int y;
        uint32_t colour;
    } rows[] = {{0, kTopColour},       {52, kTopColour},       {53, kMiddleColour},
                {442, kMiddleColour},  {443, kBottomColour},   {461, kBottomColour}};
    // The first and last row of each band are probed, so a seam that is off by one row shows up.
    for (const Row& row : rows)
        EXPECT_EQ(body->GetPixel(100, row.y) & 0xFFFFFF, row.colour) << row.y;

    const int left = static_cast<int>(box->GetLeft());
    const int top = static_cast<int>(box->GetTop());
    for (int i = 0; i < 20; ++i) {
        MenuItem* item = box->GetItem(i);
        ASSERT_NE(dynamic_cast<PhraseItem*>(item), nullptr) << i;
        // An entry is placed by its centre: half of 173 rounded up is 87, plus a 14 pixel margin
        // gives left + 101. Vertically, entry 0 lies at top + 10 + 47 and the following ones 20
        // rows apart.
        EXPECT_EQ(item->GetX(), left + (kEntryWidth + 1) / 2 + 14) << i;
        EXPECT_EQ(item->GetY(), top + (kEntryHeight + 1) / 2 + 47 + i * kEntryHeight) << i;
        EXPECT_EQ(item->GetText(), VoicedPhrases[static_cast<size_t>(i)]) << i;
    }
    // Searching by text must give the same object as the index, not an equal copy.
    EXPECT_EQ(box->FindItem("龙"), box->GetItem(10));
}

TEST_F(VoicePhraseBoxTest, NoEntriesHideTheBoxAndTheFocusKeepsItShown)
{
    box->Show();
    // Layout is what hides the box here, although Show was called just before it.
    box->Layout();
    EXPECT_FALSE(box->IsShown());
    Fill(3);
    box->Show();
    EXPECT_EQ(box->FindListener(EV_FOCUS_LOST), nullptr);
    // 3 * 20 + 62 gives 122 rows, so the middle shrinks to 50.
    EXPECT_EQ(Body()->GetSurfaceHeight(), 3 * kEntryHeight + 62);
}

TEST_F(VoicePhraseBoxTest, EntryStatesDrawFaintBoldInvertedAndFainter)
{
    Fill(1);
    MenuItem* item = box->GetItem(0);
    ASSERT_NE(item, nullptr);
    CanvasObject* label = item->GetLabel();
    ASSERT_NE(label, nullptr);
    struct Row {
        int state;
        double alpha;
        int weight;
        bool border;
    } rows[] = {{TextButton::kNormal, 0.6, 400, false},
                {TextButton::kHover, 1.0, 700, true},
                {TextButton::kDisabled, 0.3, 400, false}};
    for (const Row& row : rows) {
        item->SetState(row.state);
        EXPECT_DOUBLE_EQ(label->GetAlpha(), row.alpha) << row.state;
        EXPECT_EQ(label->GetFontInfo().weight, row.weight) << row.state;
        const uint32_t corner = label->GetPixel(0, 0) & 0xFFFFFF;
        if (row.border)
            EXPECT_TRUE(corner == 0xBB5B6Cu || corner == 0x6C5BBBu) << std::hex << corner;
        else
            EXPECT_NE(corner, 0xBB5B6Cu) << row.state;
    }
    // Hover tints the white face toward red.
    item->SetState(TextButton::kHover);
    // Three pixels in from the far corner lies inside the border, so this reads the face and not
    // the frame line.
    const uint32_t inside = label->GetPixel(kEntryWidth - 3, kEntryHeight - 3) & 0xFFFFFF;
    EXPECT_NE(inside, 0xFFFFFFu);
    // Pressed inverts what is there.
    const uint32_t before = label->GetPixel(kEntryWidth - 3, kEntryHeight - 3) & 0xFFFFFF;
    item->SetState(TextButton::kPressed);
    EXPECT_DOUBLE_EQ(label->GetAlpha(), 1.0);
    // The complement also sets the top byte, so the mask brings it back to the 24 colour bits.
    EXPECT_EQ(label->GetPixel(kEntryWidth - 3, kEntryHeight - 3) & 0xFFFFFF, ~before & 0xFFFFFF);
    // The mouse leaving returns it to 60 %.
    item->OnLeave();
    EXPECT_DOUBLE_EQ(label->GetAlpha(), 0.6);
}

}  // namespace

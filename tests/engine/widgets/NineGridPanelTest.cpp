/*
 * Exercises a panel that cuts a skin image into nine pieces around its transparent middle and
 * draws them as a frame around a client area. The fixture builds square skins in memory, adds each
 * panel to the scene root and then creates it with a client size, so outer sizes are the client
 * size plus both borders. The tests read back source, destination and client rectangles and single
 * canvas pixels, then change size, skin, content or caption and read again. Right and bottom edges
 * of rectangles are exclusive, which the sampled pixels rely on.
 */
#include "engine/widgets/NineGridPanel.h"

#include "engine/objects/CanvasObject.h"
#include "tests/engine/objects/SceneFixture.h"
#include "tests/support/TestRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace objects_test {
namespace {

constexpr uint32_t kCornerArgb = 0xffff0000u; // red
constexpr uint32_t kEdgeArgb = 0xff0000ffu;   // blue

// A square skin whose interior from `border` to side - border - 1 is transparent; the
// top-left corner is red and the rest of the frame blue.
struct Skin {
    // Paints the frame pixel by pixel. With side 30 and border 10, pixel (15, 15) is transparent,
    // (5, 5) is red, and (25, 5) is blue although it lies in a corner too; a single odd corner
    // shows whether pieces land in the right place.
    Skin(int side, int border)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(side) * side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const bool inside = x >= border && x < side - border && y >= border && y < side - border;
                const bool corner = x < border && y < border;
                pixels[static_cast<size_t>(y) * side + x] = inside ? 0u : corner ? kCornerArgb : kEdgeArgb;
            }
        image.Set(side, side, pixels);
    }
    testing_support::TestRecord image;
    // A reference into the record above, so that record has to outlive it. A copied Skin would
    // still refer to the original's image.
    ImageFrameInfo& info = image.info;
};

class NineGridPanelTest : public SceneTest {
protected:
    // The panel joins the scene before Create runs. The 200 x 100 is the client size: with the
    // 10-pixel borders of the default skin the canvas becomes 220 x 120.
    NineGridPanel* NewPanel(uint32_t fill = kNoColour)
    {
        auto* panel = new NineGridPanel();
        root->AddObject(panel);
        panel->Create(skin.info, fill, 200, 100);
        return panel;
    }
    static EngineRect Client(NineGridPanel* panel)
    {
        EngineRect r{};
        // The call hands back the pointer it was given, and this is checked on each use.
        EXPECT_EQ(panel->GetClientRect(&r), &r);
        return r;
    }

    Skin skin{30, 10};
};

TEST_F(NineGridPanelTest, TheTransparentMiddleSetsTheBorders)
{
    NineGridPanel* panel = NewPanel();
    EXPECT_EQ(panel->GetSourceRect(NineGridPanel::kTopLeft), (EngineRect{0, 0, 10, 10}));
    EXPECT_EQ(panel->GetSourceRect(NineGridPanel::kMiddle), (EngineRect{10, 10, 20, 20}));
    EXPECT_EQ(panel->GetSourceRect(NineGridPanel::kBottomRight), (EngineRect{20, 20, 30, 30}));
    // The client area starts after the left and top borders: 10 + 200 = 210 and 10 + 100 = 110.
    EXPECT_EQ(Client(panel), (EngineRect{10, 10, 210, 110}));
    CanvasObject* canvas = panel->GetSkinCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(panel->GetBody(), canvas);
    EXPECT_EQ(canvas->GetSurfaceWidth(), 220);
    EXPECT_EQ(canvas->GetSurfaceHeight(), 120);
    EXPECT_EQ(panel->GetWidth(), 220.0);
    // Corners keep their size, edges stretch.
    EXPECT_EQ(canvas->GetPixels()[5 * 220 + 5], kCornerArgb);
    EXPECT_EQ(canvas->GetPixels()[5 * 220 + 100], kEdgeArgb);
    EXPECT_EQ(canvas->GetPixels()[60 * 220 + 215], kEdgeArgb);
    // Point (215, 115) is in the bottom right corner piece, which is blue because the skin has red
    // only at the top left.
    EXPECT_EQ(canvas->GetPixels()[115 * 220 + 215], kEdgeArgb);
    // The default fill is the colour key: the client area stays transparent.
    EXPECT_EQ(canvas->GetPixelAlpha(100, 50), 0u);
    // The first client pixel; a frame piece drawn one pixel too wide would make it opaque.
    EXPECT_EQ(canvas->GetPixelAlpha(10, 10), 0u);
}

TEST_F(NineGridPanelTest, SizesPlaceTheFrameAroundTheClientArea)
{
    NineGridPanel* panel = NewPanel();
    panel->SetPosition(300, 200);
    panel->SetClientSize(50, 20);
    EXPECT_EQ(Client(panel), (EngineRect{10, 10, 60, 30}));
    // The corner keeps its 10 x 10 size and starts where the client area ends: 10 + 50 = 60
    // across, 10 + 20 = 30 down.
    EXPECT_EQ(panel->GetDestRect(NineGridPanel::kBottomRight), (EngineRect{60, 30, 70, 40}));
    EXPECT_EQ(panel->GetSkinCanvas()->GetSurfaceWidth(), 70);
    // The caption canvas covers the top band between the corners.
    CanvasObject* caption = panel->GetCaptionCanvas();
    // Canvas width without the two corners: 70 - 10 - 10 = 50.
    EXPECT_EQ(caption->GetSurfaceWidth(), 50);
    EXPECT_EQ(caption->GetSurfaceHeight(), 10);
    EXPECT_EQ(caption->GetLeft(), panel->GetLeft() + 10);
    EXPECT_EQ(caption->GetTop(), panel->GetTop());
    EXPECT_GT(caption->GetDepth(), panel->GetSkinCanvas()->GetDepth());
}

TEST_F(NineGridPanelTest, ANewSkinKeepsTheOuterSize)
{
    NineGridPanel* panel = NewPanel();
    // The border shrinks from 10 to 5 while the canvas stays 220 x 120, so the client area grows
    // to 220 - 5 - 5 = 210 by 120 - 5 - 5 = 110.
    Skin thin(30, 5);
    panel->SetSkin(thin.info);
    EXPECT_EQ(panel->GetSkinCanvas()->GetSurfaceWidth(), 220);
    EXPECT_EQ(panel->GetSkinCanvas()->GetSurfaceHeight(), 120);
    EXPECT_EQ(Client(panel), (EngineRect{5, 5, 215, 115}));
    // Row 7 was inside the old 10-pixel band but lies below the new 5-pixel one, so old frame
    // pixels left on the canvas would show up here.
    EXPECT_EQ(panel->GetSkinCanvas()->GetPixelAlpha(100, 7), 0u); // was the top edge
}

TEST_F(NineGridPanelTest, FillColourOrBackgroundImageFillTheClientArea)
{
    NineGridPanel* green = NewPanel(0x00ff00);
    EXPECT_EQ(green->GetSkinCanvas()->GetPixel(100, 50), 0x00ff00u);
    // The last client pixel, since right and bottom are 210 and 110. Pure green reads the same
    // with red and blue exchanged, so byte order plays no part here.
    EXPECT_EQ(green->GetSkinCanvas()->GetPixel(209, 109), 0x00ff00u);
    EXPECT_NE(green->GetSkinCanvas()->GetTextColour(), 0x00ff00u); // restored after the fill

    testing_support::TestRecord yellow(1, 1, 0xffff00u);
    ImageFrameInfo& background = yellow.info;
    auto* panel = new NineGridPanel();
    root->AddObject(panel);
    panel->CreateWithImage(skin.info, background, 40, 40);
    // The record holds 0xffff00 and GetPixel gives 0x00ffff: red and blue change places between
    // the two. The single background pixel has to cover the whole 40 x 40 client area, whose last
    // point is (49, 49).
    EXPECT_EQ(panel->GetSkinCanvas()->GetPixel(30, 30), 0x00ffffu);
    EXPECT_EQ(panel->GetSkinCanvas()->GetPixel(49, 49), 0x00ffffu);
}

TEST_F(NineGridPanelTest, ContentCanvasFollowsTheClientRectangle)
{
    NineGridPanel* panel = NewPanel();
    panel->SetPosition(300, 200);
    panel->Show();
    CanvasObject* content = panel->GetContentCanvas();
    ASSERT_NE(content, nullptr);
    // Asking again must return the same canvas, not a second one.
    EXPECT_EQ(panel->GetContentCanvas(), content);
    EXPECT_EQ(content->GetSurfaceWidth(), 200);
    EXPECT_EQ(content->GetLeft(), panel->GetLeft() + 10);
    EXPECT_EQ(content->GetTop(), panel->GetTop() + 10);
    EXPECT_EQ(content->IsShown(), 1);
    EXPECT_EQ(content->GetParent(), panel->GetSkinCanvas());
    // SetSize takes the client size as well: the content canvas ends up exactly 100 x 40.
    panel->SetSize(100, 40);
    EXPECT_EQ(content->GetSurfaceWidth(), 100);
    EXPECT_EQ(content->GetSurfaceHeight(), 40);
    EXPECT_EQ(content->GetLeft(), panel->GetLeft() + 10);
    EXPECT_EQ(content->GetTop(), panel->GetTop() + 10);
}

TEST_F(NineGridPanelTest, ANewContentRemovesTheOldAtALaterFrame)
{
    NineGridPanel* panel = NewPanel();
    CanvasObject* old = panel->GetContentCanvas();
    // The id is kept because the old canvas is destroyed during the frames below; after that only
    // a look-up by id is valid, not the pointer.
    const uint32_t oldId = old->GetId();
    CanvasObject* fresh = module->CreateCanvas(20, 20, kNoColour, root);
    fresh->SetPosition(1, 1);
    panel->SetContent(fresh);
    EXPECT_EQ(panel->GetContentCanvas(), fresh);
    EXPECT_EQ(fresh->GetX(), 1.0); // placed only by the next render
    EXPECT_EQ(fresh->GetParent(), panel->GetSkinCanvas());
    // If this repeat were treated as a replacement, the canvas would be scheduled for its own
    // removal and the look-up after the frames would fail.
    panel->SetContent(fresh); // the same canvas again stays
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(module->FindById(oldId), nullptr);
    EXPECT_EQ(module->FindById(fresh->GetId()), fresh);
    // Rendering gives the 20 x 20 canvas the client area's size and position, replacing the (1, 1)
    // set above.
    panel->Render();
    EXPECT_EQ(fresh->GetSurfaceWidth(), 200);
    EXPECT_EQ(fresh->GetLeft(), panel->GetLeft() + 10);
}

TEST_F(NineGridPanelTest, CaptionIsDrawnInTheTopBand)
{
    NineGridPanel* panel = NewPanel();
    panel->SetSize(200, 100);
    // With side 40 and border 20 no pixel is inside, as x >= 20 and x < 20 cannot both hold. The
    // middle then falls back to the centre point, 40 / 2 = 20, which still gives 20-pixel borders.
    Skin tall(40, 20); // a 20-pixel top band leaves room for the text
    panel->SetSkin(tall.info);
    panel->SetCaption("AB");
    EXPECT_EQ(panel->GetCaption(), "AB");
    CanvasObject* caption = panel->GetCaptionCanvas();
    EXPECT_EQ(caption->GetFontInfo().size, 14);
    int opaque = 0;
    // Counts pixels with any alpha, so the check does not depend on the font's exact shapes.
    for (int y = 0; y < caption->GetSurfaceHeight(); ++y)
        for (int x = 0; x < caption->GetSurfaceWidth(); ++x)
            opaque += caption->GetPixelAlpha(x, y) ? 1 : 0;
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(caption->GetPixelAlpha(3, 3), 0u); // the text starts at (7, 5)
}

TEST_F(NineGridPanelTest, ASkinWithoutTransparentMiddleDrawsWithoutPieces)
{
    testing_support::TestRecord solid(16, 16, kEdgeArgb & 0xffffffu); // nothing transparent
    auto* panel = new NineGridPanel();
    root->AddObject(panel);
    panel->Create(solid.info, 0x00ff00, 30, 20);
    // The middle is the single point at the centre column and half height.
    EXPECT_EQ(panel->GetSourceRect(NineGridPanel::kMiddle), (EngineRect{8, 8, 8, 8}));
    // The centre point splits the 16-pixel skin into borders of 8 and 8, which are added to the
    // client width of 30.
    EXPECT_EQ(panel->GetSkinCanvas()->GetSurfaceWidth(), 30 + 16);

    // A zeroed image record has no size, so there are no borders and the client area starts at (0,
    // 0).
    ImageFrameInfo none{};
    auto* bare = new NineGridPanel();
    root->AddObject(bare);
    bare->Create(none, kNoColour, 10, 10);
    EXPECT_EQ(Client(bare), (EngineRect{0, 0, 10, 10}));
    // Negative sizes are limited to 0 and give an empty rectangle, not an inverted one.
    bare->SetSize(-5, -5);
    EXPECT_EQ(Client(bare), (EngineRect{0, 0, 0, 0}));
}

} // namespace
} // namespace objects_test

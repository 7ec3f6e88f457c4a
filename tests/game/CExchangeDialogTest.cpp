/*
 * Drives an exchange dialog through the headless engine and checks its drawing, its geometry, its
 * dragging and its closing. The fixture writes the frame bitmaps before it creates the dialog,
 * then runs one engine frame, so each test starts with a panel that is already on the table. Input
 * and messages go in through the input module or the dialog itself, and the tests read back canvas
 * pixels, object positions and the object list. Positions inside the panel are relative to the
 * dialog's origin, which changes after a drag.
 */
#include "game/CExchangeDialog.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "framework/frame/EnginePageHost.h"
#include "framework/frame/HtmlPagePlace.h"
#include "tests/support/BoardHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr uint32_t kFrameColour = 0x6A1B9A;

class ExchangeDialogTest : public testing_support::BoardHarness {
protected:
    ExchangeDialogTest()
    {
        // The frame bitmaps, as the platform decoder gives them.
        decoder.image = testing_support::FakeImageDecoder::Solid(8, 8, {0xFF000000 | kFrameColour});
        for (const char* name : {"ExchAct_Top", "ExchAct_Bottom", "ExchAct_Left", "ExchAct_Right"}) {
            platform::CreateDirectories(folder / "skins/skin1");
            // The two bytes only make the file exist; the pixels come from the decoder image set
            // above.
            EXPECT_TRUE(platform::WriteWholeFile(folder / ("skins/skin1/" + std::string(name) + ".bmp"), "BM"));
        }
        dialog = new CExchangeDialog(app);
        objects->AddObject(dialog, nullptr);
        Frame();
    }
    // Takes panel coordinates and drops the top byte, so white compares as 0xFFFFFF and black as
    // 0.
    uint32_t Pixel(int x, int y) { return dialog->GetCanvas()->GetPixel(x, y) & 0xFFFFFF; }

    CExchangeDialog* dialog = nullptr;
};

TEST_F(ExchangeDialogTest, ThePanelSitsOverTheTableWithItsFrameAndTitle)
{
    ASSERT_NE(dialog->GetCanvas(), nullptr);
    EXPECT_TRUE(dialog->IsShown());
    // 290 is half of the width 580, so the panel is centred across. Half of the height would be
    // 230, so 301 puts its middle 71 pixels above the table's middle.
    EXPECT_EQ(dialog->GetOrigin(), (EnginePoint{kTableWidth / 2 - 290, kTableHeight / 2 - 301}));
    EXPECT_DOUBLE_EQ(dialog->GetWidth(), 580);
    EXPECT_DOUBLE_EQ(dialog->GetHeight(), 460);
    // The strips: top, left, right, bottom; the middle stays the panel's white.
    // The decoded frame colour, as the canvas reads it.
    const uint32_t frame = Pixel(2, 100);
    // The canvas may hold red and blue in either order, so 6A1B9A and 9A1B6A both pass. The strips
    // below are compared with the value read here, whichever it was.
    EXPECT_TRUE(frame == 0x6A1B9A || frame == 0x9A1B6A) << std::hex << frame;
    EXPECT_EQ(Pixel(300, 2), frame);
    EXPECT_EQ(Pixel(2, 200), frame);
    EXPECT_EQ(Pixel(577, 200), frame);
    EXPECT_EQ(Pixel(300, 458), frame);
    EXPECT_EQ(Pixel(300, 200), 0xFFFFFFu);
    // The title's glyphs are black, from (8, 7).
    int black = 0;
    for (int y = 7; y < 7 + 13; ++y)
        for (int x = 8; x < 8 + 4 * 13; ++x)
            black += Pixel(x, y) == 0 ? 1 : 0;
    // A lower bound is enough to show that text was drawn in the 52 x 13 box, without fixing the
    // shape of the glyphs.
    EXPECT_GT(black, 20);
    EXPECT_EQ(Pixel(4, 4), frame);
    // The close button at (540, 0) 34 x 23.
    CanvasObject* close = dialog->GetCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_DOUBLE_EQ(close->GetLeft(), dialog->GetOrigin().x + 540);
    EXPECT_DOUBLE_EQ(close->GetTop(), dialog->GetOrigin().y);
    EXPECT_DOUBLE_EQ(close->GetWidth(), 34);
}

TEST_F(ExchangeDialogTest, ThePageFillsItsRectangleAndFollowsADragOfTheFrame)
{
    // The address of a heap string travels as a number in the message, and the test keeps no
    // pointer to it.
    EngineMessage show(dialog->GetId(), MSG_EXCHANGE_SHOW_PAGE,
                       reinterpret_cast<uintptr_t>(new std::string("http://exchange.test/a")), 0);
    dialog->OnMessage(show);
    ASSERT_NE(dialog->GetPageView(), nullptr);
    auto& host = static_cast<EnginePageHost&>(dialog->GetPageView()->GetPageHost());
    ASSERT_NE(host.GetPlace(), nullptr);
    const EnginePoint origin = dialog->GetOrigin();
    // The page leaves the frame free: 5 pixels on the left, 30 on top, 580 - 575 = 5 on the right
    // and 460 - 456 = 4 at the bottom.
    EXPECT_DOUBLE_EQ(host.GetPlace()->GetLeft(), origin.x + 5);
    EXPECT_DOUBLE_EQ(host.GetPlace()->GetTop(), origin.y + 30);
    EXPECT_DOUBLE_EQ(host.GetPlace()->GetWidth(), 570);
    EXPECT_DOUBLE_EQ(host.GetPlace()->GetHeight(), 426);

    // A press on the left strip and a move drag the dialog, page and button with it.
    const int x = origin.x + 2;
    const int y = origin.y + 200;
    // A frame runs after each input step, so the press, the move and the release are handled one
    // by one.
    input->OnMouseMove(x, y, 0);
    Frame();
    input->OnLButtonDown(x, y, 0);
    Frame();
    input->OnMouseMove(x + 30, y + 20, 1);
    Frame();
    input->OnLButtonUp(x + 30, y + 20, 0);
    Frame();
    EXPECT_EQ(dialog->GetOrigin(), (EnginePoint{origin.x + 30, origin.y + 20}));
    EXPECT_DOUBLE_EQ(host.GetPlace()->GetLeft(), origin.x + 35);
    // The button keeps its place in the panel: 540 + 30 = 570 from the old origin.
    EXPECT_DOUBLE_EQ(dialog->GetCloseButton()->GetLeft(), origin.x + 570);
    // Only the frame drags: not the page, not outside the panel.
    const EnginePoint moved = dialog->GetOrigin();
    struct Case {
        int x, y;
        bool drags;
    };
    // Points are relative to the moved origin. Row 10 is inside the 30 pixel top strip and row 458
    // is below the page's end at 456, while -3 and 585 lie outside the width of 580.
    const Case cases[] = {{2, 200, true}, {300, 10, true}, {300, 458, true}, {300, 200, false}, {-3, 200, false},
                          {585, 10, false}};
    for (const Case& c : cases)
        EXPECT_EQ(dialog->OnNcHitTest(moved.x + c.x, moved.y + c.y), c.drags) << c.x << "," << c.y;
}

TEST_F(ExchangeDialogTest, TheCloseButtonAndTheCloseLinkCloseIt)
{
    // The id is kept because the dialog pointer must not be used once the object is gone.
    const uint32_t id = dialog->GetId();
    EngineMessage close(id, MSG_EXCHANGE_CLOSE, 0, 0);
    dialog->OnMessage(close);
    EXPECT_FALSE(dialog->IsShown());
    // Closing hides the dialog at once, but its removal from the object list is only expected
    // after the next frames.
    Frame();
    Frame();
    EXPECT_EQ(objects->FindById(id), nullptr);

    auto* second = new CExchangeDialog(app);
    objects->AddObject(second, nullptr);
    const uint32_t secondId = second->GetId();
    // Another platform link does nothing.
    second->OnOpenLink(std::make_unique<CHallLinkHandler>(nullptr, "qvaapp://changeclothing/"));
    Frame();
    Frame();
    EXPECT_NE(objects->FindById(secondId), nullptr);
    // This link differs from the one before only in its name, so the name decides whether the
    // dialog closes.
    second->OnOpenLink(std::make_unique<CHallLinkHandler>(nullptr, "qvaapp://memberclose/"));
    Frame();
    Frame();
    EXPECT_EQ(objects->FindById(secondId), nullptr);
}

}  // namespace

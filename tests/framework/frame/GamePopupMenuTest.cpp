/*
 * Tests a popup menu and its rows: layout, icons, enabling, hiding, state colours, dividers,
 * indents and removal. NewMenu adds a menu to the actor, and Add appends a row whose click message
 * is addressed to that actor. Many checks read pixels of a row's label canvas through Rgb. The
 * icon pictures come from a skin that the constructor registers, so GetImage can find them in the
 * tests.
 */
#include "framework/frame/GamePopupMenu.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/SkinBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::HeadlessEngineTest;

// The two codes only have to differ, so that EnableItemsFor can tell the rows apart.
constexpr uint32_t kOpen = 80000140;
constexpr uint32_t kKick = 80000141;

class GamePopupMenuTest : public HeadlessEngineTest {
protected:
    GamePopupMenuTest()
    {
        // One picture is above the 24-pixel icon limit and one below it. The results are checked
        // with EXPECT because gtest's ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(skin.Add("BigIcon", 48, 48, 1, {0x00FF00}));
        EXPECT_TRUE(skin.Add("SmallIcon", 16, 16, 1, {0x0000FF}));
        EXPECT_TRUE(skin.Register(*actor));
    }
    GamePopupMenu* NewMenu(int itemHeight = 30)
    {
        auto* menu = new GamePopupMenu();
        actor->AddObject(menu);
        // Rows are 100 wide, and 12 is the font size that the centring test calculates with.
        menu->Create(100, itemHeight, 12, 0xffffff);
        menu->SetPosition(60, 45);
        return menu;
    }
    GameMenuItem* Add(GamePopupMenu* menu, const char* text, uint32_t code, int bold = 0)
    {
        return menu->AddItem(text, EngineMessage(actor->GetId(), code, 0, 0), 0x000000, 0, bold);
    }
    static uint32_t Rgb(CanvasObject* canvas, int x, int y) { return canvas->GetPixel(x, y) & 0xffffff; }

    testing_support::SkinBuilder skin;
};

TEST_F(GamePopupMenuTest, EightRowsOf30WithMargin2Are244High)
{
    GamePopupMenu* menu = NewMenu();
    for (int i = 0; i < 8; ++i)
        ASSERT_NE(Add(menu, ("item" + std::to_string(i)).c_str(), kOpen), nullptr);
    // 8 x 30 plus a margin of 2 above and below makes 244; the width of 104 is 100 plus the same
    // margin on both sides.
    EXPECT_EQ(menu->GetBody()->GetHeight(), 244.0);
    EXPECT_EQ(menu->GetBody()->GetWidth(), 104.0);
    // Row i is centred (item height + 1) / 2 + margin + i x height below the box's top.
    const double top = menu->GetTop();
    // In integers (30 + 1) / 2 is 15, so row 0 is centred 17 below the top, row 1 at 47 and row 7
    // at 227.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(menu->GetItem(i)->GetY(), static_cast<int>(top + 15 + 2 + i * 30)) << i;
    EXPECT_EQ(menu->GetItem(8), nullptr);
    EXPECT_EQ(menu->FindItem("item3"), menu->GetItem(3));
    EXPECT_EQ(menu->FindItem("none"), nullptr);
}

TEST_F(GamePopupMenuTest, AnEmptyMenuHidesOnLayout)
{
    GamePopupMenu* menu = NewMenu();
    // Shown first, so that it is Layout that hides the menu again.
    menu->Show();
    menu->Layout();
    EXPECT_FALSE(menu->IsShown());
    EXPECT_EQ(menu->MarkLastDivider(), 0);
}

TEST_F(GamePopupMenuTest, IconsAreDrawnAtMost24Square)
{
    GamePopupMenu* menu = NewMenu();
    GameMenuItem* big = Add(menu, "big", kOpen);
    GameMenuItem* small = Add(menu, "small", kOpen);
    ImageFrameInfo bigIcon{};
    ImageFrameInfo smallIcon{};
    actor->GetImage(&bigIcon, "BigIcon", 0);
    actor->GetImage(&smallIcon, "SmallIcon", 0);
    ASSERT_NE(bigIcon.record, nullptr);
    big->SetIcon(bigIcon);
    small->SetIcon(smallIcon);
    // 48 is cut down to 24, while 16 stays as it is: small icons are not enlarged.
    EXPECT_EQ(big->GetIconSize(), 24);
    EXPECT_EQ(small->GetIconSize(), 16);
    big->SetState(MenuItem::kNormal);
    small->SetState(MenuItem::kNormal);
    // In the 40-pixel icon column of a 30-pixel row: 24 x 24 at (8, 3), 16 x 16 at (12, 7).
    CanvasObject* b = big->GetLabel();
    // (40 - 24) / 2 = 8 and (30 - 24) / 2 = 3, so the last icon pixel is (31, 26). The 16-pixel
    // icon runs from (12, 7) to (27, 22) in the same way. The pixels just outside show that
    // nothing spills over.
    EXPECT_EQ(Rgb(b, 8, 3), 0x00FF00u);
    EXPECT_EQ(Rgb(b, 31, 26), 0x00FF00u);
    EXPECT_NE(Rgb(b, 32, 27), 0x00FF00u);
    EXPECT_NE(Rgb(b, 7, 2), 0x00FF00u);
    // Blue (0xRRGGBB 0x0000FF) as a colour value, red in the low byte.
    CanvasObject* s = small->GetLabel();
    EXPECT_EQ(Rgb(s, 12, 7), 0xFF0000u);
    EXPECT_EQ(Rgb(s, 27, 22), 0xFF0000u);
    EXPECT_NE(Rgb(s, 28, 23), 0xFF0000u);
}

TEST_F(GamePopupMenuTest, EnablingByClickTargetLeavesOtherCodesAlone)
{
    GamePopupMenu* menu = NewMenu();
    GameMenuItem* open = Add(menu, "open", kOpen);
    GameMenuItem* kick = Add(menu, "kick", kKick);
    // A row is switched only if both the receiver and the code of its click message match; the
    // last argument 0 disables it.
    menu->EnableItemsFor(actor->GetId(), kKick, 0);
    EXPECT_EQ(kick->GetLabel()->GetAlpha(), GameMenuItem::kDisabledAlpha) << "disabled rows are faint";
    EXPECT_EQ(open->GetLabel()->GetAlpha(), 1.0);
    EXPECT_TRUE(open->IsInputEnabled());
    EXPECT_FALSE(kick->IsInputEnabled());
    menu->EnableItemsFor(actor->GetId() + 100, kOpen, 0);  // another receiver
    EXPECT_TRUE(open->IsInputEnabled());
}

TEST_F(GamePopupMenuTest, LosingTheFocusHidesTheMenu)
{
    GamePopupMenu* menu = NewMenu();
    Add(menu, "row", kOpen);
    menu->Show();
    actor->SetFocusable(1);
    // The menu is given the focus first, since it hides on losing it and would otherwise have
    // nothing to lose.
    actor->SetFocus(menu->GetId());
    Frame();
    EXPECT_TRUE(menu->IsShown());
    actor->SetFocus(actor->GetId());  // the focus goes elsewhere
    // Two frames leave room for the focus change to be noticed and for the hiding that follows
    // from it.
    Frame();
    Frame();
    EXPECT_FALSE(menu->IsShown());
}

TEST_F(GamePopupMenuTest, PressedWithoutAColourInvertsAndDrawsNoCaption)
{
    GamePopupMenu* menu = NewMenu();
    GameMenuItem* row = Add(menu, "row", kOpen);
    CanvasObject* canvas = row->GetLabel();
    // x 90 lies to the right of the short caption, so this pixel shows the bare background.
    const uint32_t background = Rgb(canvas, 90, 5);
    EXPECT_EQ(background, GameMenuItem::kNormalBackground);
    std::vector<uint32_t> before;
    // Row 15 is half way down and crosses the caption, so text pixels are compared along with the
    // background.
    for (int x = 0; x < 100; ++x)
        before.push_back(Rgb(canvas, x, 15));
    row->SetState(MenuItem::kPressed);
    // Each pixel has to be the exact complement, such as 0x000000 turned into 0xffffff. A caption
    // drawn again on top would break this for its pixels.
    for (int x = 0; x < 100; ++x)
        EXPECT_EQ(Rgb(canvas, x, 15), ~before[x] & 0xffffff) << x;

    // In order, the colours for the normal, hover and pressed states.
    menu->SetItemBackgrounds(0x111111, 0x222222, 0x333333);
    row->SetState(MenuItem::kPressed);
    EXPECT_EQ(Rgb(canvas, 90, 5), 0x333333u) << "a pressed colour fills instead";
    row->SetState(MenuItem::kHover);
    EXPECT_EQ(Rgb(canvas, 90, 5), 0x222222u);
}

TEST_F(GamePopupMenuTest, DividersAreTwoEngravedLines)
{
    GamePopupMenu* menu = NewMenu();
    Add(menu, "first", kOpen);
    GameMenuItem* last = Add(menu, "last", kOpen);
    // Returns 1 because there was a row to mark; the empty menu above gives 0.
    EXPECT_EQ(menu->MarkLastDivider(), 1);
    EXPECT_TRUE(last->HasDivider());
    CanvasObject* canvas = last->GetLabel();
    // The two lines fill the last two pixel rows of a 30-pixel row, dark at 28 and light at 29.
    EXPECT_EQ(Rgb(canvas, 50, 28), GameMenuItem::kDividerDark);
    EXPECT_EQ(Rgb(canvas, 50, 29), GameMenuItem::kDividerLight);
    EXPECT_EQ(Rgb(canvas, 2, 28), GameMenuItem::kNormalBackground) << "inset 4";
    // Both setters act on rows that already exist, and the new look is there without a SetState
    // call.
    menu->SetItemDividerColours(0x0000AA, 0x00BB00);
    menu->SetItemDividerInset(10);
    EXPECT_EQ(Rgb(canvas, 50, 28), 0x0000AAu);
    EXPECT_EQ(Rgb(canvas, 50, 29), 0x00BB00u);
    // x 8 lay on the line with the inset of 4 and is free with 10.
    EXPECT_EQ(Rgb(canvas, 8, 28), GameMenuItem::kNormalBackground);
    EXPECT_EQ(Rgb(menu->GetItem(0)->GetLabel(), 50, 28), GameMenuItem::kNormalBackground) << "no divider";
}

TEST_F(GamePopupMenuTest, BoldRowsIndentsAndCentredTexts)
{
    GamePopupMenu* menu = NewMenu();
    GameMenuItem* bold = Add(menu, "action", kOpen, 1);
    GameMenuItem* plain = Add(menu, "plain", kOpen);
    GameMenuItem* wide = Add(menu, "a caption far wider than its row", kOpen);
    EXPECT_EQ(bold->GetLabel()->GetFontInfo().weight, 600);
    EXPECT_EQ(plain->GetLabel()->GetFontInfo().weight, 400);
    EXPECT_EQ(plain->GetTextIndent(), 40);
    // The call returns the indent now in force, so a refused value gives back the old 40.
    EXPECT_EQ(plain->SetTextIndent(-3), 40) << "only positive indents";
    EXPECT_EQ(plain->SetTextIndent(12), 12);
    menu->CentreTexts();
    // Five letters at half of font size 12 are 30 pixels wide, which leaves (100 - 30) / 2 = 35.
    // The 32 letters of the wide caption need 192 pixels, and the negative result becomes 0.
    EXPECT_EQ(plain->GetTextIndent(), (100 - 12 * 5 / 2) / 2);
    EXPECT_EQ(wide->GetTextIndent(), 0) << "never negative";
    menu->DrawBorder(0x0000FF);
    EXPECT_EQ(Rgb(dynamic_cast<CanvasObject*>(menu->GetBody()), 0, 10), 0x0000FFu);
}

TEST_F(GamePopupMenuTest, ARemovedMenuTakesItsRowsAlong)
{
    const int before = objects->GetObjectCount();
    GamePopupMenu* menu = NewMenu();
    for (int i = 0; i < 3; ++i)
        Add(menu, "row", kOpen);
    // More than one object per row, as the menu itself comes on top.
    EXPECT_GT(objects->GetObjectCount(), before + 3);
    actor->RemoveObject(menu, 0);
    // No Frame runs in between: the rows have to be gone by the time RemoveObject returns.
    EXPECT_EQ(objects->GetObjectCount(), before);
}

}  // namespace

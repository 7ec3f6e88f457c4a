/*
 * Covers a popup menu that stacks its items in a framed box, finds them by index or caption, and
 * sends an item's message when it is clicked. Menus and their items live under the test actor,
 * which also receives the click messages. Layout, removal and look-up tests call the menu
 * directly, while the click and focus tests need Frame calls between actions so that queued input
 * and messages are handled.
 */
#include "engine/widgets/PopupMenu.h"

#include "engine/objects/CanvasObject.h"
#include "tests/engine/objects/ServiceObjectFixture.h"

#include <gtest/gtest.h>

namespace service_test {
namespace {

constexpr uint32_t kOpen = 80000010;
constexpr uint32_t kClose = 80000011;

class PopupMenuTest : public ServiceTest {
protected:
    // The menu is shown while still empty. The width is that of the items; the box adds a margin
    // of 2 on either side, so 50 becomes 54.
    PopupMenu* NewMenu(int width = 50)
    {
        auto* menu = new PopupMenu();
        actor->AddObject(menu);
        menu->Create(width, 20, 12, 0xffffff);
        menu->SetPosition(60, 40);
        menu->Show();
        return menu;
    }
    EngineMessage To(uint32_t code) { return EngineMessage(actor->GetId(), code, 0, 0); }
};

TEST_F(PopupMenuTest, ItemsAreStackedInsideTheMarginsOfTheBox)
{
    PopupMenu* menu = NewMenu();
    menu->AddItem("Open", To(kOpen), 0);
    menu->AddItem("Close", To(kClose), 0);
    MenuItem* third = menu->AddItem("Quit", To(kClose), 0x0000ff);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(menu->GetWidth(), 54.0);
    // Three items of 20 plus the two margins: 3 * 20 + 2 * 2 = 64.
    EXPECT_EQ(menu->GetHeight(), 64.0);
    const double top = menu->GetTop();
    const double tops[] = {2, 22, 42};
    for (int i = 0; i < 3; ++i) {
        MenuItem* item = menu->GetItem(i);
        ASSERT_NE(item, nullptr);
        // GetY is the item's vertical centre, half its height of 20 below its top.
        EXPECT_EQ(item->GetY() - top, tops[i] + 10) << i;
        EXPECT_EQ(item->GetTop() - top, tops[i]) << i;
        EXPECT_EQ(item->GetLeft() - menu->GetLeft(), 2.0) << i;
        EXPECT_GT(item->GetDepth(), menu->GetDepth());
    }
    EXPECT_EQ(menu->GetItem(2)->GetBottom() - top, 62.0);
    // An index past the end or below zero gives null, so callers can walk the items until null.
    EXPECT_EQ(menu->GetItem(3), nullptr);
    EXPECT_EQ(menu->GetItem(-1), nullptr);
    EXPECT_EQ(menu->GetItem(0)->GetNext(), menu->GetItem(1));
    // The box keeps a black frame.
    auto* box = static_cast<CanvasObject*>(menu->GetBody());
    // The mask drops the top byte, leaving only the colour to compare.
    EXPECT_EQ(box->GetPixel(0, 0) & 0xffffff, 0u);
    EXPECT_EQ(box->GetSurfaceHeight(), 64);
}

TEST_F(PopupMenuTest, ItemsMoveHideAndGoWithTheMenu)
{
    PopupMenu* menu = NewMenu();
    MenuItem* item = menu->AddItem("Open", To(kOpen), 0);
    const double x = item->GetX();
    menu->MoveBy(5, 3);
    EXPECT_EQ(item->GetX(), x + 5);
    menu->Hide();
    EXPECT_EQ(item->IsShown(), 0);
    menu->Show();
    EXPECT_EQ(item->IsShown(), 1);
    // Taken before the removal because the item is destroyed along with the menu, and its pointer
    // may not be used afterwards.
    const uint32_t itemId = item->GetId();
    actor->RemoveObject(menu, 0);
    EXPECT_EQ(actor->FindObjectById(itemId), nullptr); // owned by the menu
}

// An item removed on its own leaves the chain: look-ups and the layout skip it.
TEST_F(PopupMenuTest, AnItemRemovedOnItsOwnLeavesTheMenu)
{
    PopupMenu* menu = NewMenu();
    menu->AddItem("Open", To(kOpen), 0);
    MenuItem* middle = menu->AddItem("Close", To(kClose), 0);
    MenuItem* last = menu->AddItem("Quit", To(kClose), 0);
    // The item is removed through the actor, not through the menu, so the menu has to unlink it
    // without being asked to.
    actor->RemoveObject(middle, 0);
    EXPECT_EQ(menu->FindItem("Close"), nullptr);
    EXPECT_EQ(menu->FindItem("Quit"), last);
    EXPECT_EQ(menu->GetItem(1), last);
    EXPECT_EQ(menu->GetItem(2), nullptr);
    menu->Layout();
    // Two items are left: 2 * 20 + 2 * 2 = 44. The gap of the removed one is closed.
    EXPECT_EQ(menu->GetHeight(), 44.0);
    // Removing the first item is a case of its own, as the start of the chain has to move on to
    // the next.
    actor->RemoveObject(menu->GetItem(0), 0);
    EXPECT_EQ(menu->GetItem(0), last);
    const uint32_t lastId = last->GetId();
    actor->RemoveObject(menu, 0);
    EXPECT_EQ(actor->FindObjectById(lastId), nullptr);
}

TEST_F(PopupMenuTest, WithoutItemsTheMenuHidesAndKeepsItsBox)
{
    PopupMenu* menu = NewMenu();
    const double width = menu->GetWidth();
    // With nothing to stack, Layout hides the menu and leaves the width alone instead of shrinking
    // the box to its margins.
    menu->Layout();
    EXPECT_EQ(menu->IsShown(), 0);
    EXPECT_EQ(menu->GetWidth(), width);
}

TEST_F(PopupMenuTest, FindMatchesWholeCaptionsAndTheFirstOfTwins)
{
    PopupMenu* menu = NewMenu();
    MenuItem* a = menu->AddItem("Save", To(kOpen), 0);
    MenuItem* b = menu->AddItem("\xb1\xa3\xb4\xe6", To(kOpen), 0);  // two GBK characters
    menu->AddItem("Save", To(kClose), 0);
    EXPECT_EQ(menu->FindItem("Save"), a);
    EXPECT_EQ(menu->FindItem("Sav"), nullptr);
    EXPECT_EQ(menu->FindItem("\xb1\xa3\xb4\xe6"), b);
    // These two bytes are one complete character, yet a prefix of the caption is no match.
    EXPECT_EQ(menu->FindItem("\xb1\xa3"), nullptr);
    EXPECT_EQ(menu->FindItem(nullptr), nullptr);
}

TEST_F(PopupMenuTest, ClickingAnItemSendsItsMessageAndKeepsTheMenu)
{
    PopupMenu* menu = NewMenu();
    menu->AddItem("Open", To(kOpen), 0);
    MenuItem* close = menu->AddItem("Close", To(kClose), 0);
    menu->Show();  // the owner shows the menu once its items are in
    menu->Invalidate();
    // A frame passes before any input, so the items are laid out and drawn when the pointer
    // arrives.
    Frame();
    // The position is the item's centre, which puts the pointer well inside it.
    const int x = static_cast<int>(close->GetX());
    const int y = static_cast<int>(close->GetY());
    input->OnMouseMove(x, y, 0);
    Frame();
    // Press and release each get their own frame, so they are handled one after the other as a
    // click.
    input->OnLButtonDown(x, y, 1);
    Frame();
    input->OnLButtonUp(x, y, 0);
    Frame();
    int opens = 0, closes = 0;
    for (const EngineMessage& m : actor->received) {
        opens += m.code == kOpen;
        closes += m.code == kClose;
    }
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(menu->IsShown(), 1);
}

TEST_F(PopupMenuTest, EnableItemsForMatchesTheClickTarget)
{
    PopupMenu* menu = NewMenu();
    MenuItem* open = menu->AddItem("Open", To(kOpen), 0);
    MenuItem* close = menu->AddItem("Close", To(kClose), 0);
    // An item is disabled when both receiver and code match its click target; Open has the same
    // receiver but another code and stays enabled.
    menu->EnableItemsFor(actor->GetId(), kClose, 0);
    EXPECT_EQ(open->GetLabel()->IsInputEnabled(), 1);
    EXPECT_EQ(close->GetLabel()->IsInputEnabled(), 0);
    // An item's own click listener comes before its click message.
    open->Listen(EV_CLICK, 4242, kClose, 0, 0);
    // Open's message still has this code, but its listener now decides, so this does not match.
    // The pair 4242 and kClose below does.
    menu->EnableItemsFor(actor->GetId(), kOpen, 0);
    EXPECT_EQ(open->GetLabel()->IsInputEnabled(), 1);
    menu->EnableItemsFor(4242, kClose, 0);
    EXPECT_EQ(open->GetLabel()->IsInputEnabled(), 0);
}

TEST_F(PopupMenuTest, LosingTheFocusHidesTheMenu)
{
    PopupMenu* menu = NewMenu();
    menu->AddItem("Open", To(kOpen), 0);
    EXPECT_EQ(menu->IsFocusable(), 1);
    // The actor must be able to take the focus, because the menu hides only when the focus moves
    // elsewhere.
    actor->SetFocusable(1);
    menu->SetFocus(menu->GetId());
    Frame();
    EXPECT_EQ(menu->IsShown(), 1);
    menu->SetFocus(actor->GetId());
    Frame();
    Frame();
    EXPECT_EQ(menu->IsShown(), 0);
    EXPECT_EQ(menu->GetItem(0)->IsShown(), 0);
}

}  // namespace
}  // namespace service_test

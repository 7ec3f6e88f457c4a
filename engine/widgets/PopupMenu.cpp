/*
 * Shows a column of clickable items on a bordered box. The items form a singly linked list from
 * first_, in the order they were added, and are also owned children of the menu. Create has to
 * come before AddItem, because new items take their size and font from it; every added item
 * triggers Layout, which fits the box to the count and places the items.
 */
#include "engine/widgets/PopupMenu.h"

#include "engine/core/NumericCast.h"
#include "engine/objects/CanvasObject.h"

#include <cstring>

namespace {

constexpr uint32_t kItemBackground = 0xffffff;
constexpr uint32_t kItemBorder = 0;
constexpr double kItemDepthStep = 0.01;

}  // namespace

PopupMenu::~PopupMenu()
{
    // The items go after the menu (they are its owned children): they must not reach back.
    for (MenuItem* item = first_; item; item = item->GetNext())
        item->SetMenu(nullptr);
}

void PopupMenu::Create(int width, int itemHeight, int fontSize, uint32_t background)
{
    width_ = width;
    itemHeight_ = itemHeight;
    fontSize_ = fontSize;
    box_ = CreateCanvas(width, itemHeight, background);
    if (box_)
        AttachBody(box_, LINK_FULL);
    SetFocusable(1);
    // Losing the focus sends the menu its own hide event, so it closes when the user turns
    // elsewhere.
    Listen(EV_FOCUS_LOST, GetId(), EV_HIDE, 0, 0);
    BringToTop();
}

MenuItem* PopupMenu::AddItem(const char* text, const EngineMessage& click, uint32_t textColour)
{
    MenuItem* item = NewItem();
    AddObject(item);
    // An item that could not be attached has no other owner yet, so it is deleted here.
    if (!item->IsAttached()) {
        delete item;
        return nullptr;
    }
    item->Create(text, width_, itemHeight_, fontSize_, kItemBackground, kItemBorder, &click);
    item->SetDepth(GetDepth() + kItemDepthStep);
    item->SetTextColour(textColour);
    AddChild(item, kMenuItemLinks | LINK_OWNED);
    item->SetMenu(this);

    if (first_ == nullptr) {
        first_ = item;
    } else {
        // Appended at the end, so list order is display order from top to bottom.
        MenuItem* last = first_;
        while (last->GetNext())
            last = last->GetNext();
        last->SetNext(item);
    }
    Layout();
    return item;
}

void PopupMenu::EnableItemsFor(uint32_t receiver, uint32_t code, int enabled)
{
    for (MenuItem* item = first_; item; item = item->GetNext()) {
        // A listener for the click event takes precedence over the item's click message as the
        // target to compare. Receiver and code must both match.
        const EngineMessage* target = item->FindListener(EV_CLICK);
        if (target == nullptr)
            target = &item->GetClickMessage();
        if (target->receiver == receiver && target->code == code)
            item->SetEnabled(enabled);
    }
}

void PopupMenu::Layout()
{
    // A menu without items hides itself.
    if (first_ == nullptr) {
        Hide();
        return;
    }
    int count = 0;
    for (MenuItem* item = first_; item; item = item->GetNext())
        ++count;
    // The margin counts on both sides: three items of 100 by 20 with a margin of 2 need a box of
    // 104 by 64.
    const int m = margin_;
    const int w = width_;
    const int h = itemHeight_;
    if (box_) {
        const int boxWidth = w + 2 * m;
        const int boxHeight = count * h + 2 * m;
        box_->Resize(boxWidth, boxHeight);
        box_->ResizeTo(boxWidth, boxHeight);
        box_->Clear();
        box_->DrawBorder(0, 1);
    }
    const double left = GetLeft();
    const double top = GetTop();
    // Item positions are centres, with odd sizes rounded up. With a top of 50, height 20 and
    // margin 2, the items lie at y 61.. plus 1, that is 62, 82 and 102.
    const int x = TruncToInt32(left + (w + 1) / 2 + m);
    int y = TruncToInt32(top + (h + 1) / 2 + m);
    for (MenuItem* item = first_; item; item = item->GetNext()) {
        item->SetPosition(x, y);
        item->Invalidate();
        y += h;
    }
}

// An index that is negative or past the end gives null.
MenuItem* PopupMenu::GetItem(int index)
{
    if (index < 0)
        return nullptr;
    MenuItem* item = first_;
    for (int i = 0; item && i < index; ++i)
        item = item->GetNext();
    return item;
}

MenuItem* PopupMenu::FindItem(const char* text)
{
    if (text == nullptr)
        return nullptr;
    // With equal texts the item added first is found.
    for (MenuItem* item = first_; item; item = item->GetNext())
        if (item->GetText() == text)
            return item;
    return nullptr;
}

// Takes the item out of the list and cuts its link back to the menu, but neither deletes it nor
// lays out the rest. False when the item is null or not in this list.
bool PopupMenu::UnlinkItem(MenuItem* item)
{
    if (item == nullptr)
        return false;
    if (first_ == item) {
        first_ = item->GetNext();
        item->SetNext(nullptr);
        item->SetMenu(nullptr);
        return true;
    }
    for (MenuItem* before = first_; before; before = before->GetNext()) {
        if (before->GetNext() == item) {
            // The neighbour takes over the item's successor before that link is cleared, or the
            // rest of the list would be lost.
            before->SetNext(item->GetNext());
            item->SetNext(nullptr);
            item->SetMenu(nullptr);
            return true;
        }
    }
    return false;
}

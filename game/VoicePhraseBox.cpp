/*
 * Lays the popup's entries out inside a balloon whose height follows their number. Create sets up
 * the engine's menu and then takes its focus handling back, NewItem supplies the entry type, and
 * Layout redraws the balloon and places the entries in list order.
 */
#include "game/VoicePhraseBox.h"

#include "engine/core/NumericCast.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/EngineEvents.h"
#include "game/PhraseItem.h"

namespace {

// The balloon's rim around the entries: 62 pixels in all, the middle picture from 53.
constexpr int kBalloonExtra = 62;
// The middle picture ends where the bottom one starts: 53 + (n * h - 10) = n * h + 43. Twenty rows
// of 20 give a box 462 high, the middle from 53 to 443 and the bottom from 443.
constexpr int kMiddleTop = 53;
constexpr int kMiddleShorter = 10;
constexpr int kBottomOffset = 43;
constexpr int kEntryLeft = 14;
constexpr int kEntryTop = 47;

}  // namespace

void VoicePhraseBox::Create(int width, int itemHeight, int fontSize, uint32_t background)
{
    // The base class goes first, since the two calls after it change the state of a menu already
    // set up.
    PopupMenu::Create(width, itemHeight, fontSize, background);
    SetFocusable(0);
    RemoveListener(EV_FOCUS_LOST);
}

MenuItem* VoicePhraseBox::NewItem()
{
    return new PhraseItem();
}

void VoicePhraseBox::Layout()
{
    MenuItem* first = GetFirstItem();
    if (first == nullptr) {
        Hide();
        return;
    }
    int n = 0;
    for (MenuItem* item = first; item; item = item->GetNext())
        ++n;
    const int h = GetItemHeight();
    if (CanvasObject* body = GetBox()) {
        const int height = n * h + kBalloonExtra;
        body->Resize(kBalloonWidth, height);
        body->ResizeTo(kBalloonWidth, height);
        body->Clear();
        ImageFrameInfo top{};
        GetImage(&top, kTop, 0);
        if (top.record)
            body->DrawImage(top, 0, 0, top.width, top.height, 0, 1.0);
        ImageFrameInfo middle{};
        GetImage(&middle, kMiddle, 0);
        if (middle.record)
            body->DrawImage(middle, 0, kMiddleTop, kBalloonWidth, n * h - kMiddleShorter, 0, 1.0);
        ImageFrameInfo bottom{};
        GetImage(&bottom, kBottom, 0);
        if (bottom.record)
            body->DrawImage(bottom, 0, n * h + kBottomOffset, bottom.width, bottom.height, 0, 1.0);
    }
    // Entries are placed by their centres, with halves rounded up: an item width of 173 gives 87 +
    // 14 = 101 from the left, and a row height of 20 puts the first centre 10 + 47 = 57 below the
    // top.
    const int x = TruncToInt32(GetLeft()) + (GetItemWidth() + 1) / 2 + kEntryLeft;
    int y = TruncToInt32(GetTop()) + (h + 1) / 2 + kEntryTop;
    for (MenuItem* item = first; item; item = item->GetNext()) {
        item->SetPosition(x, y);
        item->Invalidate();
        y += h;
    }
}

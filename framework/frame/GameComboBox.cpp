/*
 * Runs an edit with a drop-down history. OnCreate builds the parts and the drop button, whose
 * press reaches OnMessage as COMBO_MSG_DROP and toggles the list; a chosen item arrives as
 * COMBO_MSG_CHOSEN with the address of its text. AddHistory makes the list on first use and keeps
 * its items in step with history_. Layout places the parts from the skin's size and width_, and
 * runs again when the width changes.
 */
#include "framework/frame/GameComboBox.h"

#include "engine/core/ModuleMessage.h"
#include "engine/core/NumericCast.h"
#include "engine/objects/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "framework/frame/GameComboDropList.h"
#include "framework/frame/GameEditBox.h"
#include "framework/frame/SkinDrawing.h"

#include <algorithm>

namespace {

constexpr uint32_t kButtonLinks = 0x1980A3;
constexpr int kButtonRoom = 20;
constexpr int kInset = 2;
constexpr int kEditLeftInset = 3;
constexpr int kListItemHeight = 20;
constexpr int kListFontSize = 12;
constexpr uint32_t kListBackground = 0x2E7412;
constexpr uint32_t kListTextColour = 0xA40755;
constexpr double kListDepth = 95000;

}  // namespace

int GameComboBox::OnCreate()
{
    ImageFrameInfo skin{};
    GetImage(&skin, kSkin, 0);
    // The button below takes its depth from the body, so creation stops here without one.
    if (!CreateParts(skin.width, skin.height, skin.width - kButtonRoom, skin.height - 2 * kInset))
        return 0;
    EngineObject* body = GetBody();

    ImageFrameInfo image{};
    GetImage(&image, kDropButton, 0);
    auto* button = new ImageButton();
    AddObject(button);
    if (button->IsAttached()) {
        const EngineMessage drop(GetId(), COMBO_MSG_DROP, 0, 0);
        button->Create(image, &drop, IMAGE_BUTTON_FIRE_ON_PRESS, 0);
        button->SetSound(IMAGE_BUTTON_SOUND_ENTER, "SndTouchButton");
        button->SetSound(IMAGE_BUTTON_SOUND_PRESS, "SndHitButton");
        button->SetDepth(body->GetDepth() + 0.2);
        body->AddChild(button, kButtonLinks);
        button_ = button;
    } else {
        delete button;
    }
    Layout();
    return 0;
}

void GameComboBox::SetWidth(int width)
{
    // A negative width is ignored and the last one stays in force.
    if (width < 0)
        return;
    width_ = width;
    Layout();
}

void GameComboBox::Layout()
{
    ImageFrameInfo skin{};
    GetImage(&skin, kSkin, 0);
    const int w = width_ > 0 ? width_ : skin.width;
    const int h = skin.height;
    if (w < 1 || h < 1)
        return;
    if (auto* body = dynamic_cast<CanvasObject*>(GetBody())) {
        body->Resize(w, h);
        body->ResizeTo(w, h);
    }
    if (background_ != nullptr) {
        background_->Resize(w, h);
        background_->ResizeTo(w, h);
        background_->Clear();
        const int half = skin.width / 2;
        if (skin.width < w) {
            // Both halves kept, a two-pixel column from the middle stretched between them.
            DrawImagePart(*background_, skin, 0, 0, half, h, 0, 0, half, h);
            // With a 100-pixel skin and w = 160, half is 50: columns 49 and 50 are stretched over
            // the 60 pixels from 50, and the right half starts at 110. The max keeps the source
            // column at 0 for a one-pixel skin.
            DrawImagePart(*background_, skin, std::max(half - 1, 0), 0, 2, h, half, 0, w - skin.width, h);
            DrawImagePart(*background_, skin, half, 0, skin.width - half, h, w - (skin.width - half), 0,
                          skin.width - half, h);
        } else {
            // A box no wider than the skin keeps the two outer ends and drops the middle: at w =
            // 61 a 100-pixel skin gives 30 columns from the left and 31 from column 69, so an odd
            // width leaves no gap.
            const int left = w / 2;
            DrawImagePart(*background_, skin, 0, 0, left, h, 0, 0, left, h);
            DrawImagePart(*background_, skin, skin.width - (w - left), 0, w - left, h, left, 0, w - left, h);
        }
        background_->SetPosition(GetX(), GetY());
        background_->Show();
        background_->Invalidate();
    }
    // Positions are centres, so the box's edges are worked out first and each part is then placed
    // by half its own width.
    const double left = GetX() - w / 2.0;
    const double right = left + w;
    const int buttonWidth = button_ ? TruncToInt32(button_->GetWidth()) : 0;
    if (edit_ != nullptr) {
        const int ew = std::max(w - buttonWidth, 1);
        const int eh = std::max(edit_->GetTextHeight(), 1);
        edit_->SetBackgroundSize(ew, eh);
        edit_->SetSize(ew, eh);
        edit_->SetPosition(left + kEditLeftInset + ew / 2.0, GetY());
        edit_->Show();
    }
    if (button_ != nullptr) {
        button_->SetPosition(right + 1 - buttonWidth / 2.0, GetY());
        button_->Show();
        button_->Invalidate();
    }
    Invalidate();
}

int GameComboBox::OnMessage(EngineMessage& message)
{
    if (message.code == COMBO_MSG_DROP) {
        ToggleDropList();
    } else if (message.code == COMBO_MSG_CHOSEN && message.param != 0) {
        // param is the address of a string held in history_; the copy keeps the text independent
        // of that entry while the edit changes.
        const std::string text(reinterpret_cast<const char*>(message.param));
        // AddText appends, so the edit is emptied first for the choice to replace what was there.
        if (edit_ != nullptr)
            edit_->Clear();
        AddText(text.c_str());
        if (list_ != nullptr) {
            list_->Hide();
            list_->Invalidate();
        }
    }
    return Widget::OnMessage(message);
}

void GameComboBox::AddHistory(const char* text)
{
    if (text == nullptr)
        return;
    if (list_ == nullptr) {
        auto* list = new GameComboDropList();
        AddObject(list);
        // The text is not recorded when the list cannot be attached; list_ stays null, so the next
        // call tries again.
        if (!list->IsAttached()) {
            delete list;
            return;
        }
        const int width = TruncToInt32(GetWidth());
        list->Create(std::max(width - 2, 1), kListItemHeight, kListFontSize, kListBackground);
        list->BringToTop();
        list->SetFocusable(1);
        list->SetDepth(kListDepth);
        list->Hide();
        list_ = list;
    }
    // The seventh entry pushes out the first. Its item goes before its string, because the item's
    // click message holds the string's address.
    if (history_.size() >= kHistoryLimit) {
        // The oldest entry's item is the first with its text: the list is in history order.
        list_->RemoveItem(history_.front().c_str());
        history_.pop_front();
    }
    history_.emplace_back(text);
    // The message points at the stored copy and not at the caller's text, which need not outlive
    // this call.
    const EngineMessage chosen(GetId(), COMBO_MSG_CHOSEN, MessageData(history_.back().c_str()), MessageData(list_));
    list_->AddItem(history_.back().c_str(), chosen, kListTextColour);
    // A new item of a closed list stays hidden with it.
    if (!list_->IsShown())
        list_->Hide();
}

void GameComboBox::ToggleDropList()
{
    if (list_ == nullptr)
        return;
    if (list_->IsShown()) {
        list_->Hide();
        list_->Invalidate();
        return;
    }
    SetFocus(list_->GetId());
    // Lines up the right edges and puts the list's top at the button's bottom: with the button's
    // right at 200 and a list 100 wide, the list's centre is at 150.
    if (button_ != nullptr)
        list_->SetPosition(button_->GetRight() - list_->GetWidth() / 2, button_->GetBottom() + list_->GetHeight() / 2);
    list_->Show();
    list_->Invalidate();
}

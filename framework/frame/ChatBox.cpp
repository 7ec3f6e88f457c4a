/*
 * Runs a chat view and an emote picker as children of one widget. OnCreate builds the view and
 * Relayout sizes it, paints its skin and moves the picker; lines and notices then go straight to
 * the view. The picker is made at the first toggle, and from then on the emote button's latch is
 * the record of whether it is open. Toggle and focus loss both change that latch, so they must
 * agree on who closes the picker.
 */
#include "framework/frame/ChatBox.h"

#include "engine/core/EngineText.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/resources/ResourceModule.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/HallSettings.h"
#include "framework/frame/ChatTextView.h"

#include <cmath>

namespace {

constexpr int kViewWidth = 100;
constexpr int kViewHeight = 50;
constexpr uint32_t kTransparent = 0xFF00FF;
constexpr int kFontSize = 12;
constexpr int kLineSpacing = 5;
constexpr int kPaddingY = 3;
constexpr int kTextInsetX = 12;
constexpr int kTextInsetY = 7;
constexpr int kPickerColumns = 10;
constexpr int kPickerRows = 8;
constexpr int kPickerCell = 32;
constexpr int kPickerMargin = 2;
constexpr int kPickerRightInset = 50;
constexpr double kPickerDepth = 10000;
constexpr int kMaxEmotes = 4096;

}  // namespace

std::vector<EmoteEntry> ReadEmoteIndex(std::string_view bytes)
{
    std::vector<std::string_view> items;
    std::optional<std::string_view> rest;
    SplitAtBar(bytes, items, kMaxEmotes, &rest);
    // Whatever the split leaves over is parsed as one more item.
    if (rest)
        items.push_back(*rest);
    std::vector<EmoteEntry> entries;
    for (std::string_view item : items) {
        // The first '=' divides the item: "wx=12" gives code "wx", text "#wx" and value 12.
        // Duplicate codes are kept as separate entries.
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            continue;
        EmoteEntry entry;
        entry.code = std::string(item.substr(0, equals));
        entry.text = "#" + entry.code;
        entry.value = TextToInt(item.substr(equals + 1));
        entries.push_back(std::move(entry));
    }
    return entries;
}

int ChatBox::OnCreate()
{
    view_ = new ChatTextView(app_);
    AddObject(view_);
    // A child that did not attach still belongs to the box and is deleted here; an attached one is
    // not deleted by this class. With view_ null, the text methods do nothing.
    if (!view_->IsAttached()) {
        delete view_;
        view_ = nullptr;
        return 0;
    }
    view_->Create(kViewWidth, kViewHeight, kViewStyle, kViewOption);
    view_->SetBackgroundColour(kTransparent);
    view_->Show();
    view_->SetMaxFontSize(kMaxFontSize);
    view_->SetFontSize(kFontSize);
    view_->SetTextColour(0);
    view_->SetLineSpacing(kLineSpacing);
    Relayout();
    return 0;
}

void ChatBox::Relayout()
{
    PlaceEmotePicker();
    if (view_ == nullptr)
        return;
    const int width = static_cast<int>(GetWidth());
    const int height = static_cast<int>(GetHeight());
    view_->SetPosition(GetX(), GetY());
    if (width > 0 && height > 0) {
        view_->SetBackgroundSize(width, height);
        ImageFrameInfo top{};
        GetImage(&top, kTopPiece, 0);
        int y = 0;
        if (top.record != nullptr) {
            view_->DrawBackgroundPiece(top, 0, 0, width, top.height);
            y = top.height;
        }
        ImageFrameInfo piece{};
        GetImage(&piece, kRepeatedPiece, 0);
        // The top piece keeps its own height and the second is repeated below it. For a box 200
        // high with pieces of 30 and 50, it is drawn at 30, 80, 130 and 180, the last running past
        // the bottom. The height test prevents an endless loop on an empty piece.
        while (piece.record != nullptr && piece.height > 0 && y < height) {
            view_->DrawBackgroundPiece(piece, 0, y, width, piece.height);
            y += piece.height;
        }
    }
    view_->SetPadding(0, kPaddingY);
    view_->SetSize(width - kTextInsetX, height - kTextInsetY);
    view_->Invalidate();
}

EngineRect ChatBox::HostArea(int* inputBarHeight)
{
    // The cast gives null both when no such object exists and when it is not a ChatBoxHost, and
    // the box's own edges serve in either case.
    if (auto* host = dynamic_cast<ChatBoxHost*>(FindObjectByName(EmotePicker::kContainer))) {
        *inputBarHeight = host->GetInputBarHeight();
        return host->GetBarArea();
    }
    *inputBarHeight = 0;
    return EngineRect{static_cast<int32_t>(GetLeft()), static_cast<int32_t>(GetTop()),
                      static_cast<int32_t>(GetRight()), static_cast<int32_t>(GetBottom())};
}

void ChatBox::PlaceEmotePicker()
{
    if (picker_ == nullptr)
        return;
    int inputBarHeight = 0;
    const EngineRect area = HostArea(&inputBarHeight);
    // Half the picker's size is subtracted because the position is treated as its centre. With a
    // right edge of 800 and a width of 324, x is 800 - 162 - 50 = 588; truncation keeps it on
    // whole pixels.
    const double x = std::trunc(area.right - picker_->GetWidth() / 2 - kPickerRightInset);
    const double y = std::trunc((area.bottom - inputBarHeight) - picker_->GetHeight() / 2);
    picker_->SetPosition(x, y);
    picker_->SetDepth(kPickerDepth);
    picker_->Invalidate();
}

ImageButton* ChatBox::EmoteButton()
{
    return dynamic_cast<ImageButton*>(FindObjectByName(kEmoteButton));
}

void ChatBox::ToggleEmotePicker()
{
    ImageButton* button = EmoteButton();
    if (picker_ == nullptr) {
        picker_ = new EmotePicker();
        AddObject(picker_);
        if (!picker_->IsAttached()) {
            delete picker_;
            picker_ = nullptr;
            return;
        }
        picker_->Create(kPickerColumns, kPickerRows, kPickerCell, kPickerMargin);
        picker_->Show();
        picker_->SetFocusable(1);
        picker_->Invalidate();
        picker_->Listen(EV_FOCUS_LOST, GetId(), CHAT_MSG_PICKER_BLUR, 0, 0);
        // Placement needs the picker's size, so it comes after Create.
        PlaceEmotePicker();
        LoadEmoteIndex();
        SetFocus(picker_->GetId());
        if (button != nullptr)
            button->SetLatched(1);
        return;
    }
    // The latch decides, not the picker's visibility. Without a button the picker can only be
    // opened from here, and losing focus closes it.
    if (button != nullptr && button->IsLatched()) {
        // Hidden before the focus is dropped, so a blur message that follows finds the picker
        // closed and has only the latch to clear.
        picker_->Hide();
        picker_->Invalidate();
        SetFocus(0);
        button->SetLatched(0);
        return;
    }
    picker_->Show();
    PlaceEmotePicker();
    SetFocus(picker_->GetId());
    if (button != nullptr)
        button->SetLatched(1);
}

void ChatBox::LoadEmoteIndex()
{
    if (picker_ == nullptr)
        return;
    // The resource module keeps the bytes; they are read only within their length.
    ResourceModule* resources = GetResourceModule();
    const NameKey key(kEmoteIndex);
    ResourceRecord* record = resources != nullptr && resources->HasResource(key) ? resources->LoadResource(key) : nullptr;
    if (record != nullptr && record->data != nullptr) {
        const std::string_view bytes(reinterpret_cast<const char*>(record->data.get()), record->length);
        for (const EmoteEntry& entry : ReadEmoteIndex(bytes))
            picker_->AddEntry(entry.code, entry.text, entry.value);
    }
    // Drawn even when the index is absent, so the picker still gets a page, just without entries
    // from it.
    picker_->DrawPage();
}

void ChatBox::Clear()
{
    if (view_ != nullptr)
        view_->Clear();
}

void ChatBox::AddLine(const char* text)
{
    if (view_ == nullptr)
        return;
    // Starts the line from the default style, not from what the previous text left behind.
    view_->ResetStyle();
    view_->AddText(text);
    view_->ScrollToEnd();
}

void ChatBox::AddNoticeText(const char* text)
{
    if (view_ == nullptr)
        return;
    view_->ResetStyle();
    // Links are switched on just for this text and only if they were off, so a view that already
    // had them keeps them.
    const bool linksOn = (view_->GetStyleFlags() & RTB_LINKS) != 0;
    if (!linksOn)
        view_->EnableLinks(1);
    view_->SetMaxFontSize(kNoticeMaxFontSize);
    view_->AddText(text);
    view_->ScrollToEnd();
    if (!linksOn)
        view_->EnableLinks(0);
    // The limit does not return to the 30 set in OnCreate: after the first notice, ordinary lines
    // are added under 300.
    view_->SetMaxFontSize(kAfterNoticeMaxFontSize);
}

int ChatBox::OnMessage(EngineMessage& message)
{
    if (message.code != CHAT_MSG_PICKER_BLUR)
        return Widget::OnMessage(message);
    ImageButton* button = EmoteButton();
    if (picker_ != nullptr && picker_->IsShown()) {
        const auto* state = reinterpret_cast<const InputState*>(message.data);
        // A press on the emote button toggles by the button's own click.
        if (state != nullptr && button != nullptr && button->HitTest(state->x, state->y))
            return 0;
        if (button != nullptr)
            button->SetLatched(0);
        picker_->Hide();
        picker_->Invalidate();
        return 0;
    }
    if (button != nullptr)
        button->SetLatched(0);
    return 0;
}

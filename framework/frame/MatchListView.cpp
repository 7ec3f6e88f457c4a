/*
 * Holds the ranking rows and turns their mouse messages into a selection, a context menu and
 * requests about the selected player. Rows report by object id, and FindRow accepts only ids that
 * AddRow recorded. The menu, copy, detail and call steps all work on the one selected row, which
 * Clear forgets together with the ids. CreateMenu builds the menu once and hides it; ShowMenu then
 * places it beside the selection.
 */
#include "framework/frame/MatchListView.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/TextButton.h"
#include "engine/widgets/TextFieldServices.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/app/CGameNotify.h"
#include "framework/frame/MatchListBlock.h"
#include "framework/frame/TablePlayerCall.h"
#include "platform/Clipboard.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr uint32_t kMenuBackground = 0xFFFFFF;
constexpr uint32_t kMenuBorder = 0xE7BFC8;
constexpr int kEntryWidth = 100;
constexpr int kEntryHeight = 30;

struct MenuEntry {
    const char* caption;
    uint32_t code;
    int offset;  // the entry's centre below the menu's top
};
// The offsets are 30 apart, the height of an entry, and the first centre at 16 leaves one unit
// above it for the border.
constexpr MenuEntry kEntries[] = {
    {"查看详细", EV_MATCH_MENU_DETAIL, 16},
    {"呼叫玩家", EV_MATCH_MENU_CALL, 46},
    {"复制玩家名", EV_MATCH_MENU_COPY, 76},
};

}  // namespace

void MatchListView::Create(int width, int height, uint32_t style, int option)
{
    RichTextBox::Create(width, height, style, option);
    SetFontSize(12);
}

void MatchListView::AddRow(MatchListBlock* row)
{
    if (row == nullptr)
        return;
    rows_.push_back(row->GetId());
    AddInlineObject(row);
}

MatchListBlock* MatchListView::FindRow(uintptr_t id) const
{
    // The id list is searched first, so the id of some other object is not taken for a row. The
    // cast then gives null if the object found is not a MatchListBlock.
    if (std::find(rows_.begin(), rows_.end(), id) == rows_.end())
        return nullptr;
    return dynamic_cast<MatchListBlock*>(const_cast<MatchListView*>(this)->FindObjectById(static_cast<uint32_t>(id)));
}

void MatchListView::Clear()
{
    RichTextBox::Clear();
    rows_.clear();
    // The pointer refers to a row of the old list and must not outlast it, or the next Select
    // would call SetHighlight on it.
    selected_ = nullptr;
}

void MatchListView::CreateMenu()
{
    if (menu_ != nullptr)
        return;
    menu_ = CreateCanvas(kMenuWidth, kMenuHeight, kMenuBackground);
    if (menu_ == nullptr)
        return;
    menu_->DrawBorder(kMenuBorder, 1);
    menu_->SetDepth(GetDepth() + 100);
    menu_->Hide();
    const double top = menu_->GetTop();
    for (const MenuEntry& entry : kEntries) {
        auto* button = new TextButton();
        AddObject(button);
        // An entry that cannot be attached is deleted and left out; the remaining entries are
        // still made.
        if (!button->IsAttached()) {
            delete button;
            continue;
        }
        // Each button carries a ready message addressed to this view, so a click comes back
        // through OnMessage under the entry's code.
        const EngineMessage click(GetId(), entry.code, 0, 0);
        button->Create(entry.caption, kEntryWidth, kEntryHeight, 12, kMenuBackground, 0, &click);
        // The name lets ShowMenu find this one button again to enable or disable it.
        if (entry.code == EV_MATCH_MENU_CALL)
            button->SetName(kCallButtonName);
        button->SetDepth(menu_->GetDepth() + 0.001);
        button->SetPosition(menu_->GetX(), top + entry.offset);
        // ShowMenu moves and shows only menu_, so the buttons depend on this link to go with it.
        menu_->AddChild(button, LINK_FULL);
    }
    selected_ = nullptr;
}

// Null is accepted because OnMessage passes FindRow's result straight in. Null or the row already
// selected changes nothing and plays no sound; otherwise the old row loses its highlight before
// the new one gets it.
void MatchListView::Select(MatchListBlock* row)
{
    if (row == nullptr || row == selected_)
        return;
    if (selected_ != nullptr)
        selected_->SetHighlight(0);
    row->SetHighlight(1);
    selected_ = row;
    PlaySound(kSelectSound, 0, nullptr);
}

void MatchListView::ShowMenu(int show)
{
    if (menu_ == nullptr)
        return;
    // A request to show with no row selected hides the menu, so the code below can use selected_
    // freely.
    if (!show || selected_ == nullptr) {
        menu_->Hide();
        return;
    }
    // Half the menu's width plus 20 is taken off, which leaves its right edge 20 units inside the
    // view's.
    menu_->SetPosition(GetRight() - kMenuWidth / 2.0 - 20, selected_->GetY());
    menu_->Show();
    if (auto* call = dynamic_cast<TextButton*>(FindObjectByName(kCallButtonName))) {
        CGameAppBase* app = GetApp();
        // A seat of -1 means the player has none here; calling is then disabled, as it is without
        // an application.
        const bool seated = app != nullptr && app->GetPlayerSeat(selected_->GetUserId()) != -1;
        call->SetEnabled(seated ? 1 : 0);
    }
}

// Without a selection or a clipboard service the clipboard keeps its contents.
void MatchListView::CopySelectedName()
{
    platform::Clipboard* clipboard = GetTextFieldServices().clipboard;
    if (selected_ != nullptr && clipboard != nullptr)
        clipboard->SetText(selected_->GetName());
}

void MatchListView::RequestSelectedDetail()
{
    CGameAppBase* app = GetApp();
    if (selected_ == nullptr || app == nullptr)
        return;
    if (CGameClient* client = app->GetClient())
        client->RequestPlayerDetail(selected_->GetUserId());
}

void MatchListView::CallSelected()
{
    CGameAppBase* app = GetApp();
    if (selected_ == nullptr || app == nullptr)
        return;
    CallTablePlayer(*app, selected_->GetUserId());
}

int MatchListView::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case EV_BLOCK_LEFT_PRESS:
        Select(FindRow(message.param));
        ShowMenu(0);
        RequestSelectedDetail();
        return 0;
    case EV_BLOCK_RIGHT_PRESS:
        // The row is selected before the menu opens, because ShowMenu reads its position and user
        // id from the selection. An unknown id leaves both menu and selection alone.
        if (MatchListBlock* row = FindRow(message.param)) {
            Select(row);
            ShowMenu(1);
        }
        return 0;
    case EV_MATCH_MENU_COPY:
        CopySelectedName();
        ShowMenu(0);
        return 0;
    case EV_MATCH_MENU_HIDE:
        ShowMenu(0);
        return 0;
    // Hiding the menu does not clear selected_, so the request that follows still has its row.
    case EV_MATCH_MENU_DETAIL:
        ShowMenu(0);
        RequestSelectedDetail();
        return 0;
    case EV_MATCH_MENU_CALL:
        CallSelected();
        ShowMenu(0);
        return 0;
    // Hovering sets the same highlight flag that Select uses but leaves selected_ unchanged.
    case EV_BLOCK_ENTER:
    case EV_BLOCK_LEAVE:
        if (MatchListBlock* row = FindRow(message.param))
            row->SetHighlight(message.code == EV_BLOCK_ENTER ? 1 : 0);
        return 0;
    default:
        return RichTextBox::OnMessage(message);
    }
}

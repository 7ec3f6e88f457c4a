/*
 * Paints the people at the table as rows on one canvas and turns mouse events into actions on a
 * row. Rows are replaced through ClearRows and AddRow, which draw nothing, so RedrawAll has to
 * follow. Mouse events and menu picks both arrive in OnMessage as the block's own codes; RowAt
 * maps a point to a row index, kept in selected_ or hovered_. Menu actions read selected_ later,
 * so a row must be selected before the menu opens. Permissions are held by user id, not by row,
 * and so outlive a rebuild of the list.
 */
#include "framework/frame/UserListBlock.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/widgets/TextFieldServices.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/app/NoticeText.h"
#include "framework/frame/ChatInputTarget.h"
#include "framework/frame/GamePopupMenu.h"
#include "framework/frame/TablePlayerCall.h"
#include "framework/util/GbkText.h"
#include "platform/Clipboard.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr const char* kFace = "宋体";
constexpr int kFontSize = 12;
constexpr int kWeight = 400;
constexpr int kOwnWeight = 700;
constexpr int kTextX = 4;
constexpr int kTextY = 12;
constexpr int kAvatarX = 1;
constexpr int kAvatarY = 1;
constexpr int kMarkY = 3;
constexpr int kAvatarWidth = 32;
constexpr int kAvatarHeight = 30;
// One pixel of margin, the 32 pixel avatar and one more pixel: 1 + 32 + 1 = 34, so the name starts
// clear of the picture.
constexpr int kNameX = 34;
constexpr size_t kShortCell = 10;
constexpr size_t kSecondNameCell = 12;
constexpr double kMenuAbove = 100;
constexpr int kMenuEdgeInset = 10;
constexpr const char* kContainer = "SubSystem";
constexpr const char* kBarName = "UserListBar";
constexpr size_t kNoticeNameBytes = 64;

std::string Name(const PlayerRecord& player)
{
    return std::string(FieldText(player.name));
}

}  // namespace

// An application passed to the constructor wins over the global one; the result can still be null,
// which is why the callers test it.
CGameAppBase* UserListBlock::App() const
{
    return app_ != nullptr ? app_ : GetApp();
}

void UserListBlock::Create(int width, int height)
{
    ResizeTo(width, height);
    // Sizes are raised to at least 1, so an empty list still gets a canvas. If creation fails,
    // canvas_ stays null, no listener is registered and the drawing methods return early.
    canvas_ = CreateCanvas(std::max(width, 1), std::max(height, 1), kTransparent);
    if (canvas_ == nullptr)
        return;
    AttachBody(canvas_, LINK_FULL);
    canvas_->SetTextColour(0);
    const std::pair<uint32_t, uint32_t> listeners[] = {{EV_LBUTTON_DOWN, USER_BLOCK_LEFT_PRESS},
                                                       {EV_RBUTTON_DOWN, USER_BLOCK_RIGHT_PRESS},
                                                       {EV_MOUSE_MOVE, USER_BLOCK_MOVE},
                                                       {EV_MOUSE_LEAVE, USER_BLOCK_LEAVE}};
    // The block listens to its own events under its private codes, so mouse input takes the same
    // route through OnMessage as the menu's picks.
    for (const auto& [event, code] : listeners)
        Listen(event, GetId(), code, 0, 0);
    SetFocusable(1);
}

void UserListBlock::CreateRowMenu()
{
    selected_ = -1;
    menu_ = new GamePopupMenu();
    AddObject(menu_);
    // An object that did not attach is deleted here, and menu_ goes back to null, the state that
    // ShowRowMenu and the hide message test for.
    if (!menu_->IsAttached()) {
        delete menu_;
        menu_ = nullptr;
        return;
    }
    menu_->Create(kMenuWidth, kMenuItemHeight, kFontSize, kMenuBackground);
    menu_->SetFocusable(1);
    // The menu lies 100 above the block's own depth, so that the rows do not cover it.
    menu_->SetDepth(GetDepth() + kMenuAbove);
    struct Item {
        const char* text;
        uint32_t code;
        int bold;
        bool divider;
    };
    // The order must match UserMenuItem, because FillMenu addresses the items by that index. The
    // blank entries get their text there (player, silver, score, level), and picking one of them
    // just closes the menu.
    const Item items[] = {
        {"", USER_BLOCK_HIDE_MENU, 0, true},
        {"查看详细", USER_BLOCK_DETAIL, 1, true},
        {"", USER_BLOCK_HIDE_MENU, 0, false},
        {"", USER_BLOCK_HIDE_MENU, 0, false},
        {"", USER_BLOCK_HIDE_MENU, 0, true},
        {"允许旁观看牌", USER_BLOCK_PERMISSION, 1, false},
        {"呼叫玩家", USER_BLOCK_CALL, 1, false},
        {"复制玩家名", USER_BLOCK_COPY_NAME, 1, false},
    };
    for (const Item& item : items) {
        menu_->AddItem(item.text, EngineMessage(GetId(), item.code, 0, 0), 0, 0, item.bold);
        if (item.divider)
            menu_->MarkLastDivider();
    }
    menu_->Hide();
}

// Only the index is stored. It stays valid until ClearRows, and hiding the menu does not reset it,
// so a menu action can hide first and act afterwards.
void UserListBlock::SelectRow(int row)
{
    selected_ = row;
    PlaySound(kSelectSound, 0, nullptr);
}

void UserListBlock::ShowRowMenu(int show, int x, int y)
{
    if (menu_ == nullptr)
        return;
    if (!show) {
        menu_->Hide();
        menu_->Invalidate();
        return;
    }
    // The menu takes the focus before it is placed and shown. Its contents are filled last, from
    // selected_, so the caller must have selected the row already.
    SetFocus(menu_->GetId());
    const double width = menu_->GetWidth();
    const double height = menu_->GetHeight();
    // A negative coordinate means no mouse point: the menu is then centred 10 pixels inside the
    // right edge of the bar, or of the block when no bar is found, with its top level with that
    // object's top.
    if (x < 0 || y < 0) {
        EngineObject* bar = FindObjectByName(kBarName);
        const double right = bar != nullptr ? bar->GetRight() : GetRight();
        const double top = bar != nullptr ? bar->GetTop() : GetTop();
        menu_->SetPosition(right - kMenuEdgeInset, top + height / 2);
    } else {
        // The corner starts one pixel right of and below the point, then is pulled back to fit the
        // container. With a 162 wide menu, a container ending at 1000 and x = 900, left becomes
        // min(901, 838) = 838. Only the right and bottom edges are enforced, and an edge of 0 or
        // less counts as unknown.
        double left = x + 1;
        double top = y + 1;
        if (EngineObject* area = FindObjectByName(kContainer)) {
            if (area->GetRight() > 0)
                left = std::min(left, area->GetRight() - width);
            if (area->GetBottom() > 0)
                top = std::min(top, area->GetBottom() - height);
        }
        // SetPosition is given the centre here, hence the added halves: a left of 838 and a width
        // of 162 give 919.
        menu_->SetPosition(left + width / 2, top + height / 2);
    }
    menu_->Show();
    FillMenu();
    menu_->Invalidate();
}

// Rewrites the variable items for the selected row. With no such row or no application the items
// keep their former text and state.
void UserListBlock::FillMenu()
{
    const UserListRow* row = GetRow(selected_);
    CGameAppBase* app = App();
    if (row == nullptr || app == nullptr)
        return;
    const PlayerRecord& target = row->player;
    char text[64];
    if (GameMenuItem* item = menu_->GetItem(USER_MENU_PLAYER)) {
        ImageFrameInfo icon{};
        GetImage(&icon, CharacterPicture(target.status).c_str(), 0);
        item->SetIcon(icon);
        item->SetText(Name(target).c_str());
    }
    std::snprintf(text, sizeof text, "银子：%d两", target.silver);
    if (GameMenuItem* item = menu_->GetItem(USER_MENU_SILVER))
        item->SetText(text);
    std::snprintf(text, sizeof text, "积分：%d分", target.score);
    if (GameMenuItem* item = menu_->GetItem(USER_MENU_SCORE))
        item->SetText(text);
    std::snprintf(text, sizeof text, "级别：%s", std::string(FieldText(target.levelText)).c_str());
    if (GameMenuItem* item = menu_->GetItem(USER_MENU_LEVEL))
        item->SetText(text);

    const int32_t ownId = app->GetUserId();
    const bool ownLooksOn = app->IsLookerOn(ownId);
    const bool targetLooksOn = app->IsLookerOn(target.userId);
    const int targetSeat = app->GetPlayerSeat(target.userId);
    // A looker-on can call nobody, and a target without a seat cannot be called. At the own seat
    // only somebody watching it qualifies, which rules out the user's own row.
    bool callable = !ownLooksOn && targetSeat != -1;
    if (callable && targetSeat == app->GetSeat())
        callable = targetLooksOn;
    if (GameMenuItem* item = menu_->GetItem(USER_MENU_CALL))
        item->SetEnabled(callable ? 1 : 0);

    // The permission concerns the own cards only, so the item is enabled just while playing, for a
    // looker-on at the own seat. For anybody else it shows the "allow" text, greyed, even if the
    // id is in permitted_.
    const bool watchesOwnSeat = app->IsPlaying() && targetLooksOn && !ownLooksOn && targetSeat == app->GetSeat();
    if (GameMenuItem* item = menu_->GetItem(USER_MENU_PERMISSION)) {
        const bool permitted = permitted_.count(target.userId) != 0;
        item->SetText(watchesOwnSeat && permitted ? "禁止旁观看牌" : "允许旁观看牌");
        item->SetEnabled(watchesOwnSeat ? 1 : 0);
    }
}

// Both indexes are dropped with the rows, since after a refill they could point at a different
// player. permitted_ is left alone.
void UserListBlock::ClearRows()
{
    rows_.clear();
    hovered_ = -1;
    selected_ = -1;
}

int UserListBlock::AddRow(const UserListRow& row)
{
    rows_.push_back(row);
    return GetRowCount();
}

void UserListBlock::RedrawAll()
{
    if (canvas_ == nullptr)
        return;
    canvas_->Clear();
    for (int i = 0; i < GetRowCount(); ++i)
        DrawRow(i);
    canvas_->Invalidate();
}

// Returns 0 while the row picture is unavailable; RowAt relies on this to avoid dividing by zero.
int UserListBlock::RowHeight()
{
    ImageFrameInfo picture{};
    GetImage(&picture, kRowPicture, 0);
    return picture.record != nullptr ? picture.height : 0;
}

std::string UserListBlock::CharacterPicture(int32_t character)
{
    return "Character" + std::to_string(character) + "Type1";
}

// Does nothing here; a derived class overrides it to show the details.
void UserListBlock::ShowUserDetail(int32_t) {}

// An empty result tells DrawRow to draw no text. The name column is not handled here, as it needs
// a picture as well and goes through DrawNameCell.
std::string UserListBlock::CellText(const UserListRow& row, int32_t kind)
{
    const PlayerRecord& player = row.player;
    switch (kind) {
    case USER_COLUMN_SCORE:
        return std::to_string(player.score);
    case USER_COLUMN_SILVER:
        return std::to_string(player.silver);
    case USER_COLUMN_LEVEL:
        return ShortenText(FieldText(player.levelText), kShortCell);
    case USER_COLUMN_WEALTH:
        return ShortenText(WealthTitle(player.silver), kShortCell);
    case USER_COLUMN_WATCHED: {
        CGameAppBase* app = App();
        // Only a looker-on has a watched player: the name comes from the record of the seat he
        // shares. Seated players leave the cell blank.
        if (player.lookOn == 0 || app == nullptr)
            return {};
        return ShortenText(FieldText(app->GetSeatRecord(player.seat).name), kShortCell);
    }
    case USER_COLUMN_SECOND_NAME:
        return ShortenText(FieldText(player.secondName), kSecondNameCell);
    case USER_COLUMN_GENDER:
        return player.sex == 1 ? "美女" : player.sex == 0 ? "帅哥" : "";
    default:
        return {};
    }
}

void UserListBlock::DrawNameCell(const UserListRow& row, int x, int y)
{
    ImageFrameInfo picture{};
    if (row.player.lookOn != 0) {
        GetImage(&picture, kLookOnMark, 0);
        // The mark keeps its own size and is centred in the 32 x 30 area: one of 20 x 20 lands at
        // x + 1 + 6 and y + 3 + 5. The character picture below is instead stretched to that area.
        if (picture.record != nullptr)
            canvas_->DrawImage(picture, x + kAvatarX + (kAvatarWidth - picture.width) / 2,
                               y + kMarkY + (kAvatarHeight - picture.height) / 2, picture.width, picture.height, 0,
                               1.0);
    } else {
        GetImage(&picture, CharacterPicture(row.player.status).c_str(), 0);
        if (picture.record != nullptr)
            canvas_->DrawImage(picture, x + kAvatarX, y + kAvatarY, kAvatarWidth, kAvatarHeight, 0, 1.0);
    }
    canvas_->DrawText(x + kNameX, y + kTextY, Name(row.player).c_str());
}

// Repaints a single strip, so a hover change need not redraw the whole list. The strip is filled
// first to remove the earlier text and highlight.
void UserListBlock::DrawRow(int index)
{
    const UserListRow* row = GetRow(index);
    if (row == nullptr || canvas_ == nullptr)
        return;
    CGameAppBase* app = App();
    const int height = RowHeight();
    const int width = canvas_->GetSurfaceWidth();
    const int y = index * height;
    canvas_->FillRect(0, y, width, y + height);
    canvas_->SetTextColour(app != nullptr ? app->GetPlayerViewTextColor() : 0);
    ImageFrameInfo background{};
    // Frame 0 is the highlight. Otherwise stripe 1 gives 1 % 2 + 1 = frame 2, and stripe 2 gives
    // frame 1.
    GetImage(&background, kRowPicture, row->hover ? 0 : (row->stripe % 2) + 1);
    if (background.record != nullptr)
        canvas_->DrawImage(background, 0, y, width, height, 0, 1.0);
    // An id below 1 marks a filler row, which shows its background and no cells.
    if (row->player.userId < 1) {
        canvas_->Invalidate();
        return;
    }
    const bool own = app != nullptr && row->player.userId == app->GetUserId();
    canvas_->SetFont(kFontSize, own ? kOwnWeight : kWeight, kFace);
    int x = 0;
    // The conditional yields a temporary vector, a copy of the columns or an empty one, which
    // lives as long as the loop; without columns the row simply has no cells.
    for (const UserListColumn& column : columns_ != nullptr ? *columns_ : std::vector<UserListColumn>{}) {
        if (column.kind == USER_COLUMN_NAME)
            DrawNameCell(*row, x, y);
        else if (const std::string text = CellText(*row, column.kind); !text.empty())
            canvas_->DrawText(x + kTextX, y + kTextY, text.c_str());
        // The width is added even when a cell stayed blank, to keep the later cells under their
        // headers.
        x += column.width;
    }
    canvas_->Invalidate();
}

// Changes sizes only and calls no row drawing; RedrawAll paints the rows for the new width.
void UserListBlock::Resize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    ResizeTo(width, height);
    if (canvas_ != nullptr) {
        canvas_->Resize(width, height);
        canvas_->ResizeTo(width, height);
    }
}

int UserListBlock::RowAt(int x, int y)
{
    const EngineRect clip = GetClipRect();
    // A clip rectangle without area counts as no clip. Otherwise points outside it are refused,
    // because the scrolled body can reach beyond the part that is visible.
    const bool clipped = clip.right > clip.left && clip.bottom > clip.top;
    if (clipped && (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom))
        return -1;
    EngineObject* body = GetBody();
    const double dx = x - body->GetLeft();
    const double dy = y - body->GetTop();
    if (dx < 0 || dy < 0 || dx >= body->GetWidth() || dy >= body->GetHeight())
        return -1;
    const int height = RowHeight();
    if (height <= 0)
        return -1;
    // With the body's top at 100 and rows 30 high, y = 165 gives 65 / 30 = row 2. The index is not
    // checked against the row count, so callers go on to HoldsPlayer or GetRow.
    return static_cast<int>(dy) / height;
}

const UserListRow* UserListBlock::GetRow(int row) const
{
    return row >= 0 && row < static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(row)] : nullptr;
}

const PlayerRecord& UserListBlock::PlayerOf(int row) const
{
    // One shared zero record stands in for a bad index. Its user id of 0 makes HoldsPlayer false,
    // so the getters need no range check of their own.
    static const PlayerRecord kNobody{};
    const UserListRow* r = GetRow(row);
    return r != nullptr ? r->player : kNobody;
}

std::string UserListBlock::GetRowName(int row)
{
    return Name(PlayerOf(row));
}

int32_t UserListBlock::GetRowUserId(int row)
{
    return PlayerOf(row).userId;
}

int32_t UserListBlock::GetRowCharacter(int row)
{
    return PlayerOf(row).status;
}

int32_t UserListBlock::GetRowSilver(int row)
{
    return PlayerOf(row).silver;
}

int32_t UserListBlock::GetRowScore(int row)
{
    return PlayerOf(row).score;
}

std::string UserListBlock::GetRowLevelText(int row)
{
    return std::string(FieldText(PlayerOf(row).levelText));
}

void UserListBlock::SetHover(int row, int on)
{
    // Out of range indexes are ignored, which lets OnMessage pass hovered_ while it is still -1.
    if (row < 0 || row >= GetRowCount())
        return;
    rows_[static_cast<size_t>(row)].hover = on;
    DrawRow(row);
}

void UserListBlock::CopySelectedName()
{
    platform::Clipboard* clipboard = GetTextFieldServices().clipboard;
    // The row is tested first so that a lost selection does not overwrite the clipboard with an
    // empty name.
    if (GetRow(selected_) != nullptr && clipboard != nullptr)
        clipboard->SetText(GetRowName(selected_));
}

void UserListBlock::CallSelected()
{
    CGameAppBase* app = App();
    const int32_t target = GetRowUserId(selected_);
    if (app == nullptr || !CanCallTablePlayer(*app, target))
        return;
    PlaySound(kCallSound, 0, nullptr);
    CallTablePlayer(*app, target);
}

// Flips the selected looker-on's right to see the own cards. The selection may have been cleared
// since the menu opened; the id is then 0 and nothing is sent.
void UserListBlock::TogglePermission()
{
    CGameAppBase* app = App();
    const int32_t target = GetRowUserId(selected_);
    if (app == nullptr || target < 1 || !app->IsLookerOn(target))
        return;
    const bool allow = permitted_.count(target) == 0;
    CGameClient* client = app->GetClient();
    // The request goes out before the set changes. If it fails, permitted_ and the menu text
    // derived from it keep the former state, and no notice appears.
    if (client == nullptr || !client->SetLookOnPermission(target, allow ? 1 : 0))
        return;
    if (allow)
        permitted_.insert(target);
    else
        permitted_.erase(target);
    // Player names are escaped: they make no tag.
    std::string notice = " <c=" + std::to_string(kNoticeColour) + ">";
    AppendMarkupEscaped(notice, Name(app->GetSeatRecord(app->GetSeat())), kNoticeNameBytes);
    notice += allow ? "允许" : "禁止";
    AppendMarkupEscaped(notice, GetRowName(selected_), kNoticeNameBytes);
    notice += "看牌 \r\n";
    app->AddChatNotice(notice);
}

// Reads the mouse position from the input state the message points to, or gives -1, -1 when it
// carries none.
void UserListBlock::PointOf(const EngineMessage& message, int* x, int* y) const
{
    const auto* state = reinterpret_cast<const InputState*>(message.data);
    *x = state != nullptr ? state->x : -1;
    *y = state != nullptr ? state->y : -1;
}

int UserListBlock::OnMessage(EngineMessage& message)
{
    int x = 0;
    int y = 0;
    switch (message.code) {
    case USER_BLOCK_LEFT_PRESS: {
        PointOf(message, &x, &y);
        const int row = RowAt(x, y);
        if (!HoldsPlayer(row))
            return 0;
        SelectRow(row);
        ShowRowMenu(0, 0, 0);
        // The chat input is optional: if no object has that name or it is of another type, the
        // cast gives null and the press only selects the row.
        if (auto* input = dynamic_cast<ChatInputTarget*>(FindObjectByName(ChatInputTarget::kName)))
            input->SetInputText(GetRowName(row) + "，");
        return 0;
    }
    case USER_BLOCK_RIGHT_PRESS: {
        PointOf(message, &x, &y);
        const int row = RowAt(x, y);
        if (!HoldsPlayer(row))
            return 0;
        SelectRow(row);
        ShowRowMenu(1, x, y);
        return 0;
    }
    case USER_BLOCK_COPY_NAME:
        CopySelectedName();
        ShowRowMenu(0, 0, 0);
        return 0;
    case USER_BLOCK_DETAIL:
        ShowRowMenu(0, 0, 0);
        ShowUserDetail(GetRowUserId(selected_));
        return 0;
    case USER_BLOCK_CALL:
        ShowRowMenu(0, 0, 0);
        CallSelected();
        return 0;
    case USER_BLOCK_LEAVE:
        SetHover(hovered_, 0);
        hovered_ = -1;
        return 0;
    case USER_BLOCK_HIDE_MENU:
        if (menu_ != nullptr && menu_->IsShown())
            ShowRowMenu(0, 0, 0);
        return 0;
    case USER_BLOCK_MOVE: {
        PointOf(message, &x, &y);
        const int row = RowAt(x, y);
        // Moves within the same row cost no redraw. Over a filler row the last highlight stays,
        // until another player's row is entered or the mouse leaves.
        if (row == hovered_ || !HoldsPlayer(row))
            return 0;
        SetHover(hovered_, 0);
        SetHover(row, 1);
        hovered_ = row;
        return 0;
    }
    case USER_BLOCK_PERMISSION:
        ShowRowMenu(0, 0, 0);
        TogglePermission();
        return 0;
    default:
        return Widget::OnMessage(message);
    }
}

/*
 * Shows a scrollable table of seated players and onlookers under a row of column titles. Columns
 * come first, because Create takes its initial width from their sum; it then builds the row block,
 * the header, two scroll bars and two corner pieces, and Layout places them. Scroll steps go
 * through ScrollBy to a bar, and OnScrollChanged moves the block and the header to the position a
 * bar reports. RebuildRows refills the rows from the application's records and places the block
 * again.
 */
#include "framework/frame/UserListBar.h"

#include "engine/objects/CanvasObject.h"
#include "framework/app/CGameAppBase.h"
#include "framework/frame/GameScrollBar.h"
#include "framework/frame/OperateBar.h"
#include "framework/frame/UserListBlock.h"

#include <algorithm>

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr double kAboveBar = 0.005;
constexpr double kCornersAboveBar = 0.001;
constexpr uint32_t kBarLinks = 0x180021;
constexpr int kBarLength = 100;
constexpr int kSeatSlots = 8;
constexpr int kLookerOns = 64;
constexpr int kEmptyRowsBeyondSeats = 3;
constexpr const char* kFace = "宋体";
constexpr int kFontSize = 12;
constexpr int kWeight = 400;
constexpr int kFirstTitleX = 3;
constexpr int kTitleX = 4;
constexpr int kTitleY = 3;
constexpr int kDividerY = 2;

ImageFrameInfo Skin(ServiceObject& owner, uint32_t property)
{
    ImageFrameInfo image{};
    const char* name = owner.GetStringProperty(property);
    // A property without a value becomes an empty name, so GetImage is not handed a null pointer.
    owner.GetImage(&image, name != nullptr ? name : "", 0);
    return image;
}

}  // namespace

CGameAppBase* UserListBar::App() const
{
    // The application set on this bar wins over the one GetApp finds. Callers still check the
    // result for null.
    return app_ != nullptr ? app_ : GetApp();
}

int UserListBar::OnCreate()
{
    SetName(kName);
    return 0;
}

int UserListBar::AddColumnRecord(const UserListColumn& column)
{
    columns_.push_back(column);
    // The running sum of the widths is the width of the header and the block; Layout may later
    // raise it to fill the bar.
    totalWidth_ += column.width;
    return GetColumnCount();
}

int UserListBar::AddColumn(int32_t kind, int32_t width, const char* title, int32_t a, int32_t b, int32_t c)
{
    // A null title becomes an empty one, because a std::string must not be built from a null
    // pointer.
    return AddColumnRecord(UserListColumn{kind, width, title != nullptr ? title : "", a, b, c});
}

int UserListBar::GetRowCount()
{
    CGameAppBase* app = App();
    if (app == nullptr)
        return kEmptyRowsBeyondSeats;
    int rows = 0;
    for (int seat = 0; seat < kSeatSlots; ++seat)
        rows += app->IsSeatTaken(seat) ? 1 : 0;
    for (int i = 0; i < kLookerOns; ++i)
        rows += app->GetLookerOnRecord(i).userId != 0 ? 1 : 0;
    // At least three rows more than the table has seats: with 4 seats and 5 people the result is
    // 7, with 9 people it is 9.
    return std::max(rows, app->GetSeatCount() + kEmptyRowsBeyondSeats);
}

CanvasObject* UserListBar::MakeCanvas(int width, int height)
{
    // Sizes are raised to 1 because CornerWidth and BarHeight return 0 when their scroll bar could
    // not be made.
    CanvasObject* canvas = CreateCanvas(std::max(width, 1), std::max(height, 1), kTransparent);
    if (canvas != nullptr) {
        canvas->Show();
        canvas->Invalidate();
    }
    return canvas;
}

GameScrollBar* UserListBar::MakeBar(int vertical)
{
    // The five pictures of a bar have consecutive property numbers: track, thumb, grip, then the
    // up or left button and the down or right button.
    const uint32_t skins = vertical ? kVerticalSkins : kHorizontalSkins;
    auto* bar = new GameScrollBar();
    AddObject(bar);
    // A bar that could not be attached still belongs to this method and is deleted here; the
    // caller stores null and the later code does without that bar.
    if (!bar->IsAttached()) {
        delete bar;
        return nullptr;
    }
    const ImageFrameInfo track = Skin(*this, skins);
    // The track picture sets the thickness of the bar. The length is provisional, since PlaceBlock
    // stretches the bar to the visible area.
    if (vertical)
        bar->Create(GetId(), std::max(track.width, 1), kBarLength, 1, 0);
    else
        bar->Create(GetId(), kBarLength, std::max(track.height, 1), 0, 0);
    bar->SetTrackImage(track);
    bar->SetThumbImage(Skin(*this, skins + 1));
    bar->SetGripImage(Skin(*this, skins + 2));
    if (vertical) {
        bar->AddUpButton(Skin(*this, skins + 3));
        bar->AddDownButton(Skin(*this, skins + 4));
    } else {
        bar->AddLeftButton(Skin(*this, skins + 3));
        bar->AddRightButton(Skin(*this, skins + 4));
    }
    // The bar becomes a child of the block, so block_ must exist before this method is called.
    block_->AddChild(bar, kBarLinks);
    bar->Show();
    bar->Invalidate();
    return bar;
}

void UserListBar::Create()
{
    ImageFrameInfo header{};
    GetImage(&header, kHeaderPicture, 0);
    if (header.record == nullptr) {
        ReportMissingSkin(*this, kHeaderPicture);
        return;
    }
    headerHeight_ = header.height;
    block_ = new UserListBlock(app_);
    AddObject(block_);
    if (!block_->IsAttached()) {
        delete block_;
        // Cleared so that the null checks in the other methods hold and no one uses the deleted
        // block.
        block_ = nullptr;
        return;
    }
    block_->Create(totalWidth_, GetRowCount() * block_->RowHeight());
    block_->SetColumns(&columns_);
    block_->CreateRowMenu();
    block_->SetDepth(GetDepth() + kAboveBar);
    block_->Show();

    header_ = MakeCanvas(totalWidth_, headerHeight_);
    if (header_ != nullptr) {
        header_->SetDepth(GetDepth() + kAboveBar);
        header_->SetFocusable(1);
        // The header listens to the wheel as the block does below, so the list also scrolls while
        // the pointer is over the titles.
        header_->Listen(EV_WHEEL_UP, GetId(), EV_SCROLL_UP, 0, 0);
        header_->Listen(EV_WHEEL_DOWN, GetId(), EV_SCROLL_DOWN, 0, 0);
    }
    // Both bars come before the corners, whose sizes are taken from the bars' width and height.
    horizontal_ = MakeBar(0);
    vertical_ = MakeBar(1);
    headerCorner_ = MakeCanvas(CornerWidth(), headerHeight_);
    scrollCorner_ = MakeCanvas(CornerWidth(), BarHeight());
    for (CanvasObject* corner : {headerCorner_, scrollCorner_})
        if (corner != nullptr)
            corner->SetDepth(GetDepth() + kCornersAboveBar);
    block_->Listen(EV_WHEEL_UP, GetId(), EV_SCROLL_UP, 0, 0);
    block_->Listen(EV_WHEEL_DOWN, GetId(), EV_SCROLL_DOWN, 0, 0);
    Layout();
}

int UserListBar::CornerWidth() const
{
    return vertical_ != nullptr ? static_cast<int>(vertical_->GetWidth()) : 0;
}

int UserListBar::BarHeight() const
{
    return horizontal_ != nullptr ? static_cast<int>(horizontal_->GetHeight()) : 0;
}

void UserListBar::Layout()
{
    const int width = static_cast<int>(GetWidth());
    if (width < 0 || block_ == nullptr)
        return;
    const int corner = CornerWidth();
    // Widens the table when the bar has room to spare: with a width of 300, a corner of 16 and
    // columns of 250 in total, 300 exceeds 266 and the total becomes 284. It is not reduced again
    // when the bar gets narrower.
    if (width > totalWidth_ + corner) {
        totalWidth_ = width - corner;
        if (header_ != nullptr) {
            header_->Resize(totalWidth_, std::max(headerHeight_, 1));
            header_->ResizeTo(totalWidth_, std::max(headerHeight_, 1));
        }
    }
    const double left = GetLeft();
    const double top = GetTop();
    if (header_ != nullptr) {
        // The header can be wider than the bar, so it is clipped to the bar's own edges. Positions
        // are centres, hence the halves added to left and top.
        header_->SetClipRect(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(GetRight()),
                             static_cast<int32_t>(top + headerHeight_));
        header_->SetPosition(left + totalWidth_ / 2.0, top + headerHeight_ / 2.0);
    }
    if (headerCorner_ != nullptr)
        headerCorner_->SetPosition(GetRight() - corner / 2.0, top + headerHeight_ / 2.0);
    PlaceBlock();
    if (scrollCorner_ != nullptr)
        scrollCorner_->SetPosition(GetRight() - corner / 2.0, GetBottom() - BarHeight() / 2.0);
    DrawHeader();
    RebuildRows();
}

void UserListBar::PlaceBlock()
{
    if (block_ == nullptr)
        return;
    const double left = GetLeft();
    const double top = GetTop() + headerHeight_;
    const int corner = CornerWidth();
    const int barHeight = BarHeight();
    block_->SetClipRect(static_cast<int32_t>(left), static_cast<int32_t>(top),
                        static_cast<int32_t>(GetRight() - corner), static_cast<int32_t>(GetBottom() - barHeight));
    // This is the place for scroll position 0. The offset is applied again when the bars report
    // their positions at the end, so that step cannot be left out.
    block_->SetPosition(left + block_->GetWidth() / 2, top + block_->GetHeight() / 2);
    const double visibleHeight = GetHeight() - headerHeight_ - barHeight;
    const double visibleWidth = GetWidth() - corner;
    if (vertical_ != nullptr) {
        vertical_->ResizeTo(corner, std::max(visibleHeight, 1.0));
        vertical_->SetPosition(GetRight() - corner / 2.0, top + visibleHeight / 2);
        // Keeps the scroll position and renews only the visible and the total height. The block
        // must already have its new size here, which is why RebuildRows resizes it before calling
        // this method.
        vertical_->SetRange(vertical_->ScrollBar::GetPosition(), visibleHeight, block_->GetHeight(), -1);
    }
    if (horizontal_ != nullptr) {
        horizontal_->ResizeTo(std::max(visibleWidth, 1.0), barHeight);
        horizontal_->SetPosition(left + visibleWidth / 2, GetBottom() - barHeight / 2.0);
        horizontal_->SetRange(horizontal_->ScrollBar::GetPosition(), visibleWidth, block_->GetWidth(), -1);
    }
    // The bars tell where the block stands now.
    if (vertical_ != nullptr)
        vertical_->NotifyTarget();
    if (horizontal_ != nullptr)
        horizontal_->NotifyTarget();
}

void UserListBar::DrawHeader()
{
    ImageFrameInfo picture{};
    GetImage(&picture, kHeaderPicture, 0);
    CGameAppBase* app = App();
    if (header_ != nullptr) {
        header_->Clear();
        header_->SetTextColour(app != nullptr ? app->GetPlayerViewHeaderColor() : 0);
        header_->SetFont(kFontSize, kWeight, kFace);
        if (picture.record != nullptr)
            header_->DrawImage(picture, 0, 0, header_->GetSurfaceWidth(), headerHeight_, 0, 1.0);
        ImageFrameInfo divider{};
        GetImage(&divider, kDivider, 0);
        // x is the left edge of the current column. With widths 80 and 60 the titles start at 3
        // and 84, and the divider of the second column stands at 80; the first column has none.
        int x = 0;
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (i == 0) {
                header_->DrawText(x + kFirstTitleX, kTitleY, columns_[i].title.c_str());
            } else {
                if (divider.record != nullptr)
                    header_->DrawImage(divider, x, kDividerY, divider.width, divider.height, 0, 1.0);
                header_->DrawText(x + kTitleX, kTitleY, columns_[i].title.c_str());
            }
            x += columns_[i].width;
        }
        header_->Invalidate();
    }
    DrawCorners();
}

void UserListBar::DrawCorners()
{
    ImageFrameInfo picture{};
    if (headerCorner_ != nullptr) {
        GetImage(&picture, kHeaderPicture, 0);
        headerCorner_->Clear();
        // The header picture is stretched over the corner too, so the header strip runs on above
        // the vertical bar.
        if (picture.record != nullptr)
            headerCorner_->DrawImage(picture, 0, 0, headerCorner_->GetSurfaceWidth(), headerHeight_, 0, 1.0);
        headerCorner_->Invalidate();
    }
    if (scrollCorner_ != nullptr) {
        ImageFrameInfo corner{};
        GetImage(&corner, kScrollCorner, 0);
        scrollCorner_->Clear();
        if (corner.record != nullptr)
            scrollCorner_->DrawImage(corner, 0, 0, scrollCorner_->GetSurfaceWidth(),
                                     scrollCorner_->GetSurfaceHeight(), 0, 1.0);
        scrollCorner_->Invalidate();
    }
}

void UserListBar::RebuildRows()
{
    CGameAppBase* app = App();
    if (block_ == nullptr || app == nullptr)
        return;
    block_->ClearRows();
    const int32_t own = app->GetUserId();
    // In a room with this setting a seated user sees only their own seat among the players;
    // someone looking on sees all taken seats. The onlookers are listed in both cases.
    const bool onlyOwnSeat = app->IsRoomConfigBit3() && !app->IsLookOn();
    auto add = [this](const PlayerRecord* player) {
        UserListRow row;
        if (player != nullptr)
            row.player = *player;
        // Taken before the row is added, so the stripes run 1, 2, 1, 2 from the top, blank rows
        // included.
        row.stripe = block_->GetRowCount() % 2 + 1;
        block_->AddRow(row);
    };
    for (int seat = 0; seat < kSeatSlots; ++seat) {
        if (!app->IsSeatTaken(seat))
            continue;
        const PlayerRecord& player = app->GetSeatRecord(seat);
        if (onlyOwnSeat && player.userId != own)
            continue;
        add(&player);
    }
    for (int i = 0; i < kLookerOns; ++i)
        if (app->GetLookerOnRecord(i).userId != 0)
            add(&app->GetLookerOnRecord(i));
    // Blank rows fill the list up to the minimum that GetRowCount also uses: 4 seats with 2
    // players and 1 onlooker give 3 filled rows and 4 blank ones.
    while (block_->GetRowCount() < app->GetSeatCount() + kEmptyRowsBeyondSeats)
        add(nullptr);
    block_->Resize(totalWidth_, block_->GetRowCount() * block_->RowHeight());
    PlaceBlock();
    block_->RedrawAll();
}

void UserListBar::OnScrollChanged(const double* record, int vertical)
{
    if (record == nullptr || block_ == nullptr)
        return;
    const double position = record[0];
    if (vertical) {
        // A larger position moves the block up, and half the height turns its top edge into the
        // centre. With a header bottom at 100, a position of 30 and a height of 400, the centre
        // lies at 270.
        const double top = GetTop() + headerHeight_ - position;
        block_->SetPosition(block_->GetX(), top + block_->GetHeight() / 2);
    } else {
        const double left = GetLeft() - position;
        block_->SetPosition(left + block_->GetWidth() / 2, block_->GetY());
        // The titles follow sideways so that they stay above their columns; vertical scrolling
        // leaves them in place.
        if (header_ != nullptr)
            header_->SetPosition(left + header_->GetWidth() / 2, header_->GetY());
    }
    block_->Invalidate();
}

void UserListBar::ScrollBy(GameScrollBar* bar, double delta, bool stopWhenUnchanged)
{
    if (bar == nullptr || block_ == nullptr)
        return;
    const double old = bar->ScrollBar::GetPosition();
    const double page = bar->GetPage();
    const double total = bar->GetTotal();
    // Fewer rows than the view holds leave nothing to scroll, never a negative position.
    const double position = std::clamp(old + delta, 0.0, std::max(0.0, total - page));
    // Steps left and up end here once the edge is reached. Steps right and down pass false, so
    // they set the range and notify even when the position stays the same.
    if (stopWhenUnchanged && position == old)
        return;
    bar->SetRange(position, page, total, -1);
    bar->NotifyTarget();
}

void UserListBar::ScrollLeft()
{
    ScrollBy(horizontal_, -kHorizontalStep, true);
}

void UserListBar::ScrollRight()
{
    ScrollBy(horizontal_, kHorizontalStep, false);
}

void UserListBar::ScrollUp()
{
    // One step is one row height. Without a block the step is 0, and ScrollBy returns at once.
    ScrollBy(vertical_, block_ != nullptr ? -block_->RowHeight() : 0, true);
}

void UserListBar::ScrollDown()
{
    ScrollBy(vertical_, block_ != nullptr ? block_->RowHeight() : 0, false);
}

int UserListBar::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case EV_SCROLL_CHANGED:
        // param carries the address of the bar's scroll record, whose first double is the
        // position, and a nonzero data means the vertical bar.
        OnScrollChanged(reinterpret_cast<const double*>(message.param), static_cast<int>(message.data));
        return 0;
    case EV_SCROLL_RIGHT:
        ScrollRight();
        return 0;
    case EV_SCROLL_LEFT:
        ScrollLeft();
        return 0;
    case EV_SCROLL_UP:
        ScrollUp();
        return 0;
    case EV_SCROLL_DOWN:
        ScrollDown();
        return 0;
    case USER_LIST_REBUILD:
        RebuildRows();
        return 0;
    case USER_LIST_RESET_PERMISSIONS:
        if (block_ != nullptr)
            block_->ClearPermitted();
        // Unlike the other cases, this message is also passed on to the base class after the block
        // has handled it.
        return EngineObject::OnMessage(message);
    default:
        return EngineObject::OnMessage(message);
    }
}

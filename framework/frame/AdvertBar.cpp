/*
 * Runs a two-tab bar in which an HTML page and a drawn score table take turns in the same area.
 * OnCreate makes the parts and opens the score tab; Layout places them from the bar's position and
 * its size properties. Tab, scroll and timer events come back through OnMessage, which calls the
 * matching method. The selected tab, the returns left and the pending timer are the shared state
 * that decides when the bar goes back to the advert. Parts may be null, as a bar with just the
 * advert tab never makes the others.
 */
#include "framework/frame/AdvertBar.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/EngineEvents.h"
#include "engine/objects/InputModule.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/HallSettings.h"
#include "framework/frame/DepositPanel.h"
#include "framework/frame/GameScrollBar.h"
#include "platform/IniFile.h"

#include <algorithm>

namespace {

// The key colour handed to the score canvas.
constexpr uint32_t kTransparent = 0xFF00FF;
constexpr uint32_t kScrollLinks = 0x180021;
constexpr uint32_t kPartLinks = 0x1980A3;
// Depth step of the tabs and the scroll bar from the bar itself; the score canvas takes half of
// it, 0.05, and so lies between.
constexpr double kPartDepth = 0.1;
// The pictures of the horizontal scroll bar are named by these string properties.
constexpr uint32_t kScrollTrackProperty = 27;
constexpr uint32_t kScrollThumbProperty = 28;
constexpr uint32_t kScrollGripProperty = 29;
constexpr uint32_t kScrollLeftProperty = 30;
constexpr uint32_t kScrollRightProperty = 31;
constexpr const char* kOfflineSettingsFile = "zabrik.ini";

}  // namespace

AdvertBar::AdvertBar(CGameAppBase& app, std::unique_ptr<HtmlPageHost> host) : app_(app), html_(std::move(host)) {}

AdvertBar::~AdvertBar() = default;

// A property that is zero or negative counts as unset and gives the fallback, so sizes taken from
// here are positive whenever the fallback is.
int AdvertBar::Property(uint32_t key, int fallback)
{
    const int32_t value = GetIntProperty(key);
    return value > 0 ? value : fallback;
}

// Tables with fewer than four seats still get the height of four rows.
int AdvertBar::SeatRows()
{
    return std::max(app_.GetSeatCount(), 4);
}

// True for a seated player in a room with config bit 3; a looker-on there still gets both tabs.
bool AdvertBar::OnlyAdvertTab()
{
    return !app_.IsLookOn() && app_.IsRoomConfigBit3();
}

ImageButton* AdvertBar::MakeTab(const char* picture, uint32_t code)
{
    ImageFrameInfo image{};
    GetImage(&image, picture, 0);
    auto* tab = MakeAttached<ImageButton>(*this);
    if (tab == nullptr)
        return nullptr;
    // The click and the mouse entering the tab carry the same code, so pointing at a tab selects
    // it just as a click does.
    const EngineMessage click(GetId(), code, 0, 0);
    tab->Create(image, &click, 0, OBJ_FLAG_PIXEL_HIT);
    tab->Listen(EV_MOUSE_ENTER, GetId(), code, 0, 0);
    tab->SetDepth(GetDepth() + kPartDepth);
    tab->Show();
    return tab;
}

int AdvertBar::OnCreate()
{
    SetName(kName);
    html_.EnableUrlFilter(1);
    html_.SetWhitelistFile(GetAdvertDomainFile());
    advertTab_ = MakeTab("btnAdvertTab", EV_ADVERT_TAB);
    if (advertTab_ != nullptr)
        advertTab_->SetLatched(0);
    // This early end leaves the score tab, canvas and scroll bar null, which is why the other
    // methods test them.
    if (OnlyAdvertTab()) {
        ShowAdvertTab();
        return Widget::OnCreate();
    }
    scoreTab_ = MakeTab(app_.IsSilverRoom() ? "btnDepositTab" : "btnScoreTab", EV_SCORE_TAB);

    scrollBar_ = MakeAttached<GameScrollBar>(*this);
    if (scrollBar_ != nullptr) {
        ImageFrameInfo track{};
        const char* trackName = GetStringProperty(kScrollTrackProperty);
        GetImage(&track, trackName ? trackName : "ScrollBar_HorzBack", 0);
        // The track picture gives the bar's thickness, at least 1 when the picture has no height.
        // The length of 100 lasts until Layout fits it to the width.
        scrollBar_->Create(GetId(), 100, std::max(track.height, 1), 0, 0);
        // Pairs a string property with the picture used when it is not set and the setter that
        // takes the image, so another skin part needs just another row.
        const struct {
            uint32_t property;
            const char* fallback;
            void (ScrollBar::*set)(const ImageFrameInfo&);
        } skins[] = {
            {kScrollTrackProperty, "ScrollBar_HorzBack", &ScrollBar::SetTrackImage},
            {kScrollThumbProperty, "ScrollBar_HorzBtn", &ScrollBar::SetThumbImage},
            {kScrollGripProperty, "ScrollBar_HorzPattern", &ScrollBar::SetGripImage},
            {kScrollLeftProperty, "ScrollBar_HorzLeftBtn", &ScrollBar::AddLeftButton},
            {kScrollRightProperty, "ScrollBar_HorzRightBtn", &ScrollBar::AddRightButton},
        };
        for (const auto& skin : skins) {
            const char* name = GetStringProperty(skin.property);
            ImageFrameInfo image{};
            GetImage(&image, name ? name : skin.fallback, 0);
            (scrollBar_->*skin.set)(image);
        }
        scrollBar_->SetDepth(GetDepth() + kPartDepth);
    }

    scoreCanvas_ = CreateCanvas(10, 10, kTransparent);
    if (scoreCanvas_ != nullptr) {
        scoreCanvas_->SetDepth(GetDepth() + kPartDepth / 2);
        scoreCanvas_->SetInputEnabled(1);
        scoreCanvas_->Listen(EV_LBUTTON_DOWN, GetId(), EV_SCORE_TABLE_PRESSED, 0, 0);
        DrawScoreTable();
        // The scroll bar becomes a child of the canvas, so it must exist before this point.
        if (scrollBar_ != nullptr)
            scoreCanvas_->AddChild(scrollBar_, kScrollLinks);
    }
    const std::string ini = app_.GetGameIniPath();
    // Both settings must be read before ShowScoreTab below, which already uses up one return and
    // starts the timer. With the defaults, a return is due after 10 seconds and 2 more remain.
    returnDelay_ = platform::IniGetInt(ini, kSettingsSection, "AdvertACSencond", 10);
    returnsLeft_ = platform::IniGetInt(ini, kSettingsSection, "AdvertACMaxCount", 3);
    ShowScoreTab();
    return Widget::OnCreate();
}

void AdvertBar::Navigate()
{
    const std::string url = app_.IsOffline()
                                ? platform::IniGetString(app_.GetExeDir() + kOfflineSettingsFile, "Web",
                                                         "OfflineAdvertUrl", "")
                                : app_.GetAdvertUrl();
    if (!url.empty())
        NavigateTo(url);
}

void AdvertBar::NavigateTo(const std::string& url)
{
    html_.Navigate(url);
}

void AdvertBar::RefreshPage()
{
    html_.GetPageHost().Reload();
}

void AdvertBar::PlaceHtmlWindow()
{
    const int tabHeight = Property(kTabHeightProperty, 24);
    // The page covers the header, the rows and the scroll bar. With the fallback sizes and four
    // seats that is 22 + 4 * 20 + 16 = 118 pixels, starting 24 below the bar's top.
    const int height = Property(kHeaderHeightProperty, 22) + SeatRows() * Property(kRowHeightProperty, 20) +
                       Property(kScrollHeightProperty, 16);
    const int left = static_cast<int>(GetLeft());
    const int top = static_cast<int>(GetTop()) + tabHeight;
    html_.GetPageHost().SetBounds(EngineRect{left, top, left + static_cast<int>(GetWidth()), top + height});
    html_.GetPageHost().Update();
}

void AdvertBar::Layout()
{
    const int tabHeight = Property(kTabHeightProperty, 24);
    const int tableHeight = Property(kHeaderHeightProperty, 22) + SeatRows() * Property(kRowHeightProperty, 20);
    const double left = GetLeft();
    const double top = GetTop();
    if (advertTab_ != nullptr) {
        // Positions are centres, so half the height is taken off to rest the tab's lower edge on
        // the table: a tab 20 high in a strip of 24 has its centre at top + 14. An odd table
        // height moves it down by one.
        const double y = top + tabHeight - advertTab_->GetHeight() / 2 + (tableHeight % 2 != 0 ? 1 : 0);
        advertTab_->SetPosition(left + advertTab_->GetWidth() / 2, y);
        advertTab_->Invalidate();
        if (scoreTab_ != nullptr) {
            // The second tab starts one pixel right of the first.
            scoreTab_->SetPosition(advertTab_->GetRight() + 1 + scoreTab_->GetWidth() / 2, y);
            scoreTab_->Invalidate();
        }
    }
    PlaceHtmlWindow();
    if (scoreCanvas_ != nullptr) {
        // Cuts the canvas to the area under the tabs, as the table can be wider than the bar and
        // slides to the left when scrolled.
        scoreCanvas_->SetClipRect(static_cast<int32_t>(left), static_cast<int32_t>(top + tabHeight),
                                  static_cast<int32_t>(GetRight()), static_cast<int32_t>(GetBottom()));
        scoreCanvas_->SetPosition(left + scoreCanvas_->GetWidth() / 2, top + tabHeight + scoreCanvas_->GetHeight() / 2);
        if (scrollBar_ != nullptr) {
            scrollBar_->ResizeTo(GetWidth(), scrollBar_->GetHeight());
            scrollBar_->SetPosition(GetX(), scoreCanvas_->GetBottom() + scrollBar_->GetHeight() / 2);
        }
    }
    // Drawn before the range is set, because the range is computed from the canvas width.
    DrawScoreTable();
    ApplyScrollRange();
}

void AdvertBar::ApplyScrollRange()
{
    if (scrollBar_ == nullptr || scoreCanvas_ == nullptr)
        return;
    // Widths from 1 to 99 count as 100; a zero width stays zero.
    int visible = static_cast<int>(GetWidth());
    if (visible > 0 && visible < 100)
        visible = 100;
    // The range is one column longer than the canvas: 400 pixels wide with columns of 40 gives
    // 440.
    const double total = scoreCanvas_->GetWidth() + Property(kColumnWidthProperty, 40);
    scrollBar_->SetRange(scrollBar_->GetPosition(), visible, total, -1);
    scrollBar_->Redraw();
}

void AdvertBar::RefreshScoreTable()
{
    DrawScoreTable();
    ApplyScrollRange();
}

void AdvertBar::OnScrollChanged(int position)
{
    // Slides the canvas left by the scrolled pixels. For a bar at 0 and a canvas 400 wide,
    // position 40 puts the centre at 160 and the left edge at -40.
    if (scoreCanvas_ != nullptr)
        scoreCanvas_->SetPosition(GetLeft() - position + scoreCanvas_->GetWidth() / 2, scoreCanvas_->GetY());
}

void AdvertBar::OnScrollRange()
{
    ApplyScrollRange();
}

void AdvertBar::OnScrollResize()
{
    ApplyScrollRange();
}

void AdvertBar::ShowAdvertTab()
{
    if (OnlyAdvertTab() && scoreTab_ != nullptr)
        return;
    if (advertTab_ != nullptr) {
        advertTab_->Show();
        advertTab_->SetLatched(1);
    }
    if (scoreTab_ != nullptr) {
        scoreTab_->Show();
        scoreTab_->SetLatched(0);
    }
    // Must be set before ShowHtmlWindow, which does nothing unless the advert tab is the selected
    // one.
    selectedTab_ = 0;
    ShowHtmlWindow();
    if (scoreCanvas_ != nullptr) {
        scoreCanvas_->Hide();
        scoreCanvas_->Invalidate();
    }
}

void AdvertBar::ShowScoreTab()
{
    if (OnlyAdvertTab())
        return;
    if (advertTab_ != nullptr)
        advertTab_->SetLatched(0);
    if (scoreTab_ != nullptr)
        scoreTab_->SetLatched(1);
    HideHtmlWindow();
    if (scoreCanvas_ != nullptr) {
        scoreCanvas_->Show();
        scoreCanvas_->Invalidate();
    }
    selectedTab_ = 1;
    // Counted on every opening, also when the tab is already selected, and the delay then starts
    // again. At zero no new timer is set and the score tab stays open.
    if (returnsLeft_ >= 1) {
        --returnsLeft_;
        SetReturnTimer();
    }
}

void AdvertBar::SetReturnTimer()
{
    // The latest opening's delay replaces a pending one.
    if (returnTimer_ != 0)
        CancelEvent(returnTimer_);
    const EngineMessage done(GetId(), EV_ADVERT_RETURN, 0, 0);
    // Seconds become milliseconds, 10 giving 10000; a negative setting counts as no delay.
    returnTimer_ = Delay(static_cast<uint32_t>(std::max(returnDelay_, 0)) * 1000u, &done);
}

void AdvertBar::OnAutoReturn()
{
    // This timer has just fired, so its handle is dropped first; otherwise SetReturnTimer below
    // would cancel an event that is already over.
    returnTimer_ = 0;
    // ShowAdvertTab leaves a pending timer running, so it can fire when the advert is already
    // open.
    if (selectedTab_ != 1)
        return;
    InputState state{};
    GetInputState(&state);
    // While the mouse is over the bar the return is put off by another full delay, without taking
    // from returnsLeft_. The right and bottom edges count as outside.
    const bool over = state.x >= GetLeft() && state.x < GetRight() && state.y >= GetTop() && state.y < GetBottom();
    if (!over)
        ShowAdvertTab();
    else
        SetReturnTimer();
}

bool AdvertBar::IsAdvertShowing()
{
    // Needs the tab button itself to be shown, not just selected, so without an advert tab the
    // page is never made visible.
    return advertTab_ != nullptr && advertTab_->IsShown() && selectedTab_ == 0;
}

void AdvertBar::HideHtmlWindow()
{
    htmlVisible_ = false;
    // The page lies over the scene and is not part of the canvas, so it has to be hidden
    // separately or it would cover the score table.
    html_.GetPageHost().SetVisible(false);
    html_.GetPageHost().Update();
}

void AdvertBar::ShowHtmlWindow()
{
    if (!IsAdvertShowing())
        return;
    htmlVisible_ = true;
    html_.GetPageHost().SetVisible(true);
    html_.GetPageHost().Update();
}

int AdvertBar::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case EV_SCROLL_CHANGED:
        // The parameter carries the address of an array of doubles whose first element is the new
        // position; its fraction is dropped. Zero means no data and is ignored.
        if (message.param != 0)
            OnScrollChanged(static_cast<int>(reinterpret_cast<const double*>(message.param)[0]));
        break;
    // This event and the next end in the same recalculation of the range, through separate virtual
    // methods that a derived bar can override.
    case EV_SCROLL_RIGHT:
        OnScrollResize();
        break;
    case EV_SCROLL_LEFT:
        OnScrollRange();
        break;
    case EV_ADVERT_TAB:
        ShowAdvertTab();
        break;
    case EV_SCORE_TAB:
        ShowScoreTab();
        break;
    case EV_ADVERT_RETURN:
        OnAutoReturn();
        break;
    case EV_SCORE_TABLE_PRESSED:
        // The player reads the table: no more returns, the pending one included.
        returnsLeft_ = 0;
        if (returnTimer_ != 0)
            CancelEvent(returnTimer_);
        returnTimer_ = 0;
        break;
    case EV_REFRESH_ADVERT_BAR:
        RefreshScoreTable();
        break;
    default:
        break;
    }
    // Handled messages go on to the base class too, and its result is the one returned.
    return Widget::OnMessage(message);
}

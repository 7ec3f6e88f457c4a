/*
 * Creates the bars at the side of a game frame, stacks them and passes messages on to them.
 * OnCreate picks the set: match rooms get a ranking list, others an advert and a user list over a
 * backdrop, and both get chat and input. Bars are not kept in members but looked up by name at
 * each use, so handlers simply do nothing when a bar is absent. The height functions feed Layout,
 * where the chat box takes whatever space the others leave. OnMessage is the hub for buttons,
 * server notices and chat.
 */
#include "framework/frame/SystemBarContainer.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/EngineEvents.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/PopupMenu.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/frame/AdvertBar.h"
#include "framework/frame/ChatToolButton.h"
#include "framework/frame/EnginePageHost.h"
#include "framework/frame/InputBar.h"
#include "framework/frame/MatchListBar.h"
#include "framework/frame/OperateBar.h"
#include "framework/frame/UserListBar.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kBackdropSize = 100;
constexpr uint32_t kTransparent = 0xFF00FF;
constexpr int kMinAdvertSeats = 4;
constexpr int kSafeBoxMenuWidth = 100;
constexpr int kSafeBoxMenuItemHeight = 20;

// A centre's y: top + offset + half the height, truncated toward zero.
double CentreY(int top, int offset, int height)
{
    // Top 10, offset 0 and height 25 give 22.5, cut to 22, so positions stay on whole pixels.
    return std::trunc(top + offset + height * 0.5);
}

template <class T>
T* Bar(ServiceObject& owner, const char* name)
{
    // Null when no object has the name or when the object found is of another type.
    return dynamic_cast<T*>(owner.FindObjectByName(name));
}

const char* Text(uintptr_t param)
{
    // Turns a null parameter into an empty string, so text handlers never receive null from here.
    const char* text = reinterpret_cast<const char*>(param);
    return text != nullptr ? text : "";
}

const uint8_t* Record(uintptr_t param)
{
    // Only reinterprets the value: null stays null, and the handlers that take a record receive it
    // that way.
    return reinterpret_cast<const uint8_t*>(param);
}

}  // namespace

SystemBarContainer::SystemBarContainer(CGameAppBase& app) : app_(app) {}

SystemBarContainer::~SystemBarContainer() = default;

// ---- creation ----

int SystemBarContainer::OnCreate()
{
    // The two kinds of room differ only in the upper bars. The backdrop belongs to the rooms with
    // a user list, because Layout draws it together with that bar.
    if (app_.IsMatch()) {
        CreateMatchListBar();
    } else {
        backdrop_ = CreateCanvas(kBackdropSize, kBackdropSize, kTransparent);
        if (backdrop_ != nullptr)
            AddChild(backdrop_, LINK_OWNED);
        CreateAdvertBar();
        CreateUserListBar();
    }
    CreateChatBox();
    CreateInputBar();
    return 0;
}

bool SystemBarContainer::Adopt(EngineObject* bar)
{
    // Attaching comes before linking as a child, because attaching can be refused. A refused bar
    // is deleted here, so after a false result the caller must not touch its pointer again.
    AddObject(bar);
    if (!bar->IsAttached()) {
        delete bar;
        return false;
    }
    AddChild(bar, LINK_OWNED);
    return true;
}

void SystemBarContainer::CreateAdvertBar()
{
    Adopt(new AdvertBar(app_, std::make_unique<EnginePageHost>(GetObjectModule())));
}

void SystemBarContainer::CreateOperateBar()
{
    Adopt(new OperateBar());
}

void SystemBarContainer::CreateUserListBar()
{
    auto* bar = new UserListBar(&app_);
    // On failure the bar is already deleted, hence the return before any column is added.
    if (!Adopt(bar))
        return;
    bar->AddColumn(0, 138, "用户名", 0, 0, 0);
    // Silver rooms show silver ahead of the score and add a wealth column. The first argument
    // stays with its title in both branches, 2 for silver and 1 for the score, so the order of the
    // calls can change without renumbering.
    if (app_.IsSilverRoom()) {
        bar->AddColumn(2, 60, "银子", 0, 0, 0);
        bar->AddColumn(1, 60, "积分", 0, 0, 0);
        bar->AddColumn(4, 80, "财富等级", 0, 0, 0);
        bar->AddColumn(3, 80, "级别", 0, 0, 0);
    } else {
        bar->AddColumn(1, 60, "积分", 0, 0, 0);
        bar->AddColumn(3, 80, "级别", 0, 0, 0);
        bar->AddColumn(2, 60, "银子", 0, 0, 0);
    }
    bar->AddColumn(5, 80, "旁观对象", 0, 0, 0);
    // Called once the whole set of columns is in place.
    bar->Create();
}

void SystemBarContainer::CreateMatchListBar()
{
    Adopt(new MatchListBar());
}

void SystemBarContainer::CreateChatBox()
{
    auto* box = new ChatBox(&app_);
    // The name is set only on an attached box; FindChatBox looks it up by that name.
    if (Adopt(box))
        box->SetName(ChatBox::kName);
}

void SystemBarContainer::CreateInputBar()
{
    auto* bar = new InputBar(app_);
    // The bar must be attached before the loop, since CreateSafeBoxMenu finds it by name.
    if (!Adopt(bar))
        return;
    for (const ChatToolButton& tool : kChatToolButtons) {
        // Where silver may not be moved during a game, neither the safe box button nor its menu is
        // made.
        if (tool.event == EV_BARS_SAFEBOX_BUTTON && !app_.CanMoveSilverInGame())
            continue;
        ImageButton* button = MakeChatToolButton(*this, tool);
        // The button was created beside this container, so one the bar does not take has to be
        // removed again.
        if (button != nullptr && bar->AddToolButton(button) == 0)
            RemoveObject(button, 0);
        if (tool.event == EV_BARS_SAFEBOX_BUTTON)
            CreateSafeBoxMenu();
    }
    // Comes last and is reached only when the input bar was attached.
    AddQuickPhrases();
}

// ---- finding the bars ----

ChatBox* SystemBarContainer::FindChatBox()
{
    return Bar<ChatBox>(*this, ChatBox::kName);
}

InputBar* SystemBarContainer::FindInputBar()
{
    return Bar<InputBar>(*this, InputBar::kName);
}

UserListBar* SystemBarContainer::FindUserListBar()
{
    return Bar<UserListBar>(*this, UserListBar::kName);
}

AdvertBar* SystemBarContainer::FindAdvertBar()
{
    return Bar<AdvertBar>(*this, AdvertBar::kName);
}

MatchListBar* SystemBarContainer::FindMatchListBar()
{
    return Bar<MatchListBar>(*this, MatchListBar::kName);
}

OperateBar* SystemBarContainer::FindOperateBar()
{
    return Bar<OperateBar>(*this, OperateBar::kName);
}

// ---- heights ----

int SystemBarContainer::PictureHeight(const char* name)
{
    // The heights of several bars come from their skin pictures; a missing picture counts as 0, so
    // the layout goes on without it.
    ImageFrameInfo image{};
    GetImage(&image, name, 0);
    return image.record != nullptr ? image.height : 0;
}

int SystemBarContainer::Property(uint32_t key)
{
    // A negative property counts as 0 and cannot shrink the sum of heights.
    return std::max(GetIntProperty(key), 0);
}

bool SystemBarContainer::IsHiddenTableRoom()
{
    // Spectators are excluded: for them the user list keeps its full number of rows.
    return app_.IsRoomConfigBit3() && !app_.IsLookOn();
}

int SystemBarContainer::GetOperateBarHeight()
{
    // Tests for the bar itself, so no space is reserved while there is none, even if the picture
    // exists.
    return FindOperateBar() != nullptr ? PictureHeight(kOperatePicture) : 0;
}

int SystemBarContainer::GetAdvertBarHeight()
{
    // Room for at least four rows: a table of two seats still gets four, one of six gets six. With
    // a row height of 20, scroll 16, header 20 and tabs 22, two seats give 16 + 80 + 20 + 22 + 1 =
    // 139.
    return Property(kScrollHeightProperty) +
           Property(kRowHeightProperty) * std::max(app_.GetSeatCount(), kMinAdvertSeats) +
           Property(kHeaderHeightProperty) + Property(kTabHeightProperty) + 1;
}

int SystemBarContainer::GetMatchListBarHeight()
{
    return PictureHeight(kMatchListPicture);
}

int SystemBarContainer::GetUserRowHeight()
{
    return PictureHeight(kUserRowPicture);
}

int SystemBarContainer::GetUserListBarHeight()
{
    // One row more than there are seats, or a fixed two in a hidden table room. Four seats with a
    // row height of 20 thus add 100 to the picture and scroll heights.
    const int rows = IsHiddenTableRoom() ? 2 : app_.GetSeatCount() + 1;
    return PictureHeight(kUserListPicture) + Property(kScrollHeightProperty) + GetUserRowHeight() * rows;
}

int SystemBarContainer::GetInputBarHeight()
{
    return PictureHeight(kInputBarPicture);
}

int SystemBarContainer::GetChatBoxHeight()
{
    // The rest of the area after the other bars. It can be zero or negative in a low window, which
    // Layout checks. For example 600 - 139 - 0 - 150 - 60 - 1 leaves 250. Match rooms subtract the
    // ranking list instead of the advert and the user list.
    const EngineRect area = GetArea();
    const int height = area.bottom - area.top;
    if (app_.IsMatch())
        return height - GetOperateBarHeight() - GetMatchListBarHeight() - GetInputBarHeight();
    return height - GetAdvertBarHeight() - GetOperateBarHeight() - GetUserListBarHeight() - GetInputBarHeight() - 1;
}

// ---- layout ----

int SystemBarContainer::Layout()
{
    // Bars are positioned by their centres, while the area is given by its edges, so each bar's
    // centre is derived from its offset and height. The upper bars are measured from the top, chat
    // and input from the bottom.
    const EngineRect area = GetArea();
    const int left = area.left;
    const int top = area.top;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // Integer division: an odd width of 201 gives 100 here, while the chat box below rounds up to
    // 101.
    const double centreX = left + width / 2;
    const int operate = GetOperateBarHeight();
    if (OperateBar* bar = FindOperateBar()) {
        bar->ResizeTo(width, operate);
        bar->SetPosition(centreX, CentreY(top, 0, operate));
        bar->Invalidate();
        bar->Layout();
    }
    const int advert = GetAdvertBarHeight();
    if (AdvertBar* bar = FindAdvertBar()) {
        // Two pixels narrower than the area but on the same centre, which leaves one pixel free on
        // each side, as for the user list.
        bar->ResizeTo(width - 2, advert);
        bar->SetPosition(centreX, CentreY(top, 0, advert));
        bar->Invalidate();
        bar->Layout();
    }
    if (MatchListBar* bar = FindMatchListBar()) {
        const int matchList = GetMatchListBarHeight();
        bar->ResizeTo(width, matchList);
        bar->SetPosition(centreX, CentreY(top, operate, matchList));
        bar->Show();
        bar->Invalidate();
        bar->Layout();
    }
    if (UserListBar* bar = FindUserListBar()) {
        const int users = GetUserListBarHeight();
        bar->ResizeTo(width - 2, users);
        // Starts below the operate and advert heights together. When there is no operate bar its
        // height is 0 and the list follows the advert directly.
        bar->SetPosition(centreX, CentreY(top, operate + advert, users));
        bar->Show();
        bar->Invalidate();
        bar->Layout();
        // The backdrop is laid out only along with a user list, so match rooms never reach this
        // call.
        LayoutBackdrop(left, top, width, operate);
    }
    const int input = GetInputBarHeight();
    if (ChatBox* box = FindChatBox()) {
        const int chat = GetChatBoxHeight();
        // No space is left for the chat, so it is hidden rather than given an empty or negative
        // size. A later layout with enough room shows it again.
        if (chat < 1) {
            box->Hide();
        } else {
            box->ResizeTo(width, chat);
            // The offset puts the chat's lower edge exactly on the input bar's upper edge: with
            // height 600, input 60 and chat 250 it covers 290 to 540.
            box->SetPosition(left + (width + 1) / 2, CentreY(top, height - input - chat, chat));
            box->Show();
            box->Invalidate();
            box->Relayout();
        }
    }
    if (InputBar* bar = FindInputBar()) {
        bar->ResizeTo(width, input);
        // The body may be an object of its own, which then needs the new size as well; when it is
        // the bar itself, the call above has done it.
        if (EngineObject* body = bar->GetBody(); body != bar)
            body->ResizeTo(width, input);
        bar->SetPosition(centreX, CentreY(top, height - input, input));
        bar->Invalidate();
        bar->Layout();
    }
    return 0;
}

void SystemBarContainer::LayoutBackdrop(int left, int top, int width, int offset)
{
    if (backdrop_ == nullptr)
        return;
    // Spans the advert and the user list together, with two pixels to spare.
    const int height = GetUserListBarHeight() + GetAdvertBarHeight() + 2;
    backdrop_->Clear();
    // Keeps both sides at 1 or more, even for a collapsed area.
    backdrop_->Resize(std::max(width, 1), std::max(height, 1));
    backdrop_->ResizeTo(width, height);
    ImageFrameInfo pieces[3]{};
    // Frames 0, 1 and 2 of one picture are the three slices. Only the first is checked before
    // drawing.
    for (int frame = 0; frame < 3; ++frame)
        GetImage(&pieces[frame], kBackdropPicture, frame);
    if (pieces[0].record != nullptr)
        backdrop_->DrawThreeSliceV(pieces[0], pieces[1], pieces[2]);
    // The backdrop takes the container's own depth, renewed at each layout.
    backdrop_->SetDepth(GetDepth());
    backdrop_->SetPosition(left + width / 2, CentreY(top, offset, height));
    backdrop_->Show();
    backdrop_->Invalidate();
}

// ---- events ----

int SystemBarContainer::OnMessage(EngineMessage& message)
{
    // The meaning of the parameter depends on the code: a number, a pointer to a record or a
    // pointer to text. Sender and case must agree on it, since the casts below check nothing but
    // null.
    const uintptr_t param = message.param;
    switch (message.code) {
    case EV_BARS_CLEAR_BUTTON: ClearChat(); break;
    case EV_BARS_EMOTE_BUTTON: ToggleEmotePicker(); break;
    case EV_BARS_SCREENSHOT_BUTTON: SaveScreenshot(); break;
    case EV_BARS_COMPLAINT_BUTTON: OpenComplaintPage(); break;
    case EV_BARS_SAFEBOX_BUTTON: ToggleSafeBoxMenu(); break;
    case EV_BARS_PLAYER_DETAIL:
        if (CGameClient* client = app_.GetClient())
            client->RequestPlayerDetail(static_cast<int32_t>(param));
        break;
    case EV_BARS_PLAYER_ENTERED:
        // The handler takes a reference, so a null pointer has to be stopped here; the next three
        // cases do the same.
        if (param != 0)
            OnPlayerEntered(*reinterpret_cast<const PlayerRecord*>(param));
        break;
    case EV_BARS_PLAYER_LEFT:
        if (param != 0)
            OnPlayerLeft(*reinterpret_cast<PlayerRecord*>(param));
        break;
    case EV_BARS_LOOKER_ENTERED:
        if (param != 0)
            OnLookerEntered(*reinterpret_cast<const int32_t*>(param));
        break;
    case EV_BARS_LOOKER_LEFT:
        if (param != 0)
            OnLookerLeft(*reinterpret_cast<const int32_t*>(param));
        break;
    case EV_BARS_TABLE_PLAYERS: OnTablePlayers(); break;
    case EV_BARS_TABLE_CHANGED: OnTableChanged(); break;
    case EV_BARS_REBUILD_USERS:
        if (UserListBar* bar = FindUserListBar())
            bar->RebuildRows();
        break;
    case EV_BARS_SILVER_NOTICE: OnSilverNotice(Record(param)); break;
    case EV_BARS_MATCH_RANKING:
        if (MatchListBar* bar = FindMatchListBar())
            bar->RebuildRanking();
        break;
    case EV_BARS_MATCH_CLOCK_START:
        if (MatchListBar* bar = FindMatchListBar())
            bar->StartMatchClock();
        break;
    case EV_BARS_MATCH_CLOCK_STOP:
        if (MatchListBar* bar = FindMatchListBar())
            bar->StopMatchClock();
        break;
    case EV_BARS_SIGN_UP_COUNT:
        if (MatchListBar* bar = FindMatchListBar())
            bar->ShowSignUpCount(static_cast<int>(param));
        break;
    case EV_BARS_MATCH_SEAT_DATA: OnMatchSeatData(param); break;
    case EV_BARS_CHAT_LINE:
        if (ChatBox* box = FindChatBox())
            box->AddLine(Text(param));
        break;
    case EV_BARS_PLAYER_CHAT: AddPlayerChatLine(Record(param)); break;
    case EV_BARS_TABLE_NOTICE: OnTableNotice(Record(param)); break;
    case EV_BARS_ADVERT_URL: {
        // The sender made the text with new[] and leaves it to this container.
        const std::unique_ptr<char[]> text(reinterpret_cast<char*>(param));
        // The text is released at the end of this case whether or not there is an advert bar, and
        // the bar receives a string built from it.
        if (AdvertBar* bar = FindAdvertBar(); bar != nullptr && text != nullptr)
            bar->NavigateTo(std::string(text.get()));
        break;
    }
    case EV_BARS_AMULET_NOTICE: OnAmuletNotice(Record(param)); break;
    case EV_BARS_NOTICE_62: OnNotice80000062(param); break;
    case EV_BARS_LOTTERY_STATE: OnLotteryState(Record(param)); break;
    case EV_BARS_LOTTERY_STATE2: OnLotteryState2(Record(param)); break;
    case EV_BARS_LOTTERY_RESULT: OnLotteryResult(Record(param)); break;
    case EV_BARS_LOTTERY_BROADCAST: OnLotteryBroadcast(Record(param)); break;
    case EV_BARS_SERVER_TEXT: OnServerText(Record(param)); break;
    case EV_BARS_TASK_AWARD_FAILED: OnTaskAwardFailed(Record(param)); break;
    case EV_BARS_NOTICE_TEXT: AddNoticeText(Text(param)); break;
    // This case and the next share one handler and differ only in the last argument, 0 or 1; the
    // message's data goes along with the text.
    case EV_BARS_ROUTE_TEXT: RouteText(Text(param), message.data, 0); break;
    case EV_BARS_INSERT_TEXT: RouteText(Text(param), message.data, 1); break;
    case EV_INPUTBAR_SEND_BUTTON:
        if (InputBar* bar = FindInputBar())
            bar->Submit();
        break;
    // The edit keeps its text; it is valid during this call only.
    case EV_INPUTBAR_SUBMIT: SendChatText(Text(param)); break;
    case EV_INPUTBAR_QUICK_CHAT:
        if (InputBar* bar = FindInputBar())
            bar->ToggleQuickChat();
        break;
    case EV_INPUTBAR_QUICK_PHRASE:
        // The phrase is sent before its list is hidden. The data field carries the list object,
        // and null means there is nothing to hide.
        SendChatText(Text(param));
        if (auto* list = reinterpret_cast<EngineObject*>(message.data)) {
            list->Hide();
            list->Invalidate();
        }
        break;
    case EV_BARS_CLEAR_CHAT:
        if (ChatBox* box = FindChatBox())
            box->Clear();
        break;
    case EV_BARS_TOP_UP_NOTICE: OnTopUpNotice(Record(param)); break;
    default: break;
    }
    // Every message is answered with 1, unknown codes included, and none is passed to a base
    // class.
    return 1;
}

// ---- the tool row's simple operations ----

void SystemBarContainer::OnMatchTableSnapshot(int32_t elapsedValue)
{
    // Has an effect only where a match list bar exists, so other rooms can call it without a
    // check.
    if (MatchListBar* bar = FindMatchListBar())
        bar->SyncMatchClock(elapsedValue);
}

void SystemBarContainer::ClearChat()
{
    if (ChatBox* box = FindChatBox())
        box->Clear();
}

void SystemBarContainer::ToggleEmotePicker()
{
    if (ChatBox* box = FindChatBox())
        box->ToggleEmotePicker();
}

void SystemBarContainer::AddNoticeText(const char* text)
{
    if (ChatBox* box = FindChatBox())
        box->AddNoticeText(text);
}

void SystemBarContainer::ToggleSafeBoxMenu()
{
    if (InputBar* bar = FindInputBar()) {
        bar->ShowSafeBoxMenu(1);
        // Loaded anew at each opening and before the update, so the menu is not refreshed from the
        // amounts loaded at its creation.
        bar->LoadFixAmounts();
        bar->UpdateSafeBoxMenu();
    }
}

void SystemBarContainer::CreateSafeBoxMenu()
{
    if (InputBar* bar = FindInputBar()) {
        // The amounts are loaded before the menu is built. Without an input bar nothing is made.
        bar->LoadFixAmounts();
        bar->CreateSafeBoxMenu(kSafeBoxMenuWidth, kSafeBoxMenuItemHeight);
    }
}

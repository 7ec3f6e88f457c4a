// The frame object's boxes, the box pop-up and the seat and table events it spreads to
// the table view and the side bars.
#include "framework/frame/GameFrameBase.h"

#include "framework/app/CGameAppBase.h"
#include "framework/frame/GameMessageBox.h"
#include "framework/frame/GameViewBase.h"
#include "framework/util/KvlWindow.h"

#include <cstring>

namespace {

constexpr uint32_t kBoxCounter = 50012;
// A box's depth grows with its number: number 3 lies at 90006 when opened in the centre and at
// 90030 when popped up in the corner.
constexpr double kBoxDepth = 90000;
constexpr double kBoxDepthStep = 2;
constexpr double kPopUpDepthStep = 10;
constexpr int kPopUpMargin = 4;
constexpr double kPopUpSpeed = 15.0;

constexpr uint32_t EV_SEAT_ENTER_OK = 80000011;
constexpr uint32_t EV_SEAT_LOOK_ON_OK = 80000012;
constexpr uint32_t EV_SEAT_GAME_RUNNING = 80000013;
constexpr uint32_t EV_SEAT_SEATED = 80000014;
constexpr uint32_t EV_SEAT_LOOKER_ON = 80000015;
constexpr uint32_t EV_SEAT_LEFT = 80000016;
constexpr uint32_t EV_SEAT_REMOVED = 80000017;
constexpr uint32_t EV_SEAT_TABLE_PLAYERS = 80000018;
constexpr uint32_t EV_SEAT_REFRESH_LIST = 80000019;
constexpr uint32_t EV_SEAT_TABLE_DATA = 80000020;
constexpr uint32_t EV_SEAT_VALUE = 80000021;
constexpr uint32_t EV_SEAT_NAMES = 80000062;
constexpr uint32_t EV_SEAT_SUBSYSTEM_104 = 80000104;

// Calls the target's handler directly, so the event has been handled when this returns and an
// address in param is still valid while the handler runs. A null target is skipped.
void SendEvent(EngineObject* to, uint32_t code, uintptr_t param)
{
    if (!to)
        return;
    EngineMessage message(0, code, param, 0);
    to->OnMessage(message);
}

uintptr_t Param(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

}  // namespace

int GameFrameBase::NextBoxNumber()
{
    // The count is kept as a property of the frame object. OpenBox and PopUpBox both draw from it,
    // so a number is not shared between the two kinds of box.
    const int n = GetIntProperty(kBoxCounter) + 1;
    SetIntProperty(kBoxCounter, n);
    return n;
}

GameMessageBox* GameFrameBase::OpenBox(const std::string& text, const EngineMessage& okEvent,
                                       const EngineMessage& cancelEvent, int seconds, uint32_t flags,
                                       const std::string& icon, const char* okPicture, const char* cancelPicture,
                                       const std::string& linkText, int linkKind)
{
    CGameAppBase* app = GetApp();
    // Tested before a number is taken, so a call without an application does not raise the
    // counter.
    if (!app)
        return nullptr;
    const int n = NextBoxNumber();
    auto* box = new GameMessageBox(*app);
    AddObject(box);
    // The box has no owner yet and is deleted here. Its number stays used, which only leaves a gap
    // in the depths.
    if (!box->IsAttached()) {
        delete box;
        return nullptr;
    }
    box->Create(text.c_str(), okEvent, cancelEvent, seconds, flags, icon.empty() ? nullptr : icon.c_str(), okPicture,
                cancelPicture);
    if (!linkText.empty())
        box->SetLink(linkText.c_str(), linkKind);
    box->Show();
    box->SetDraggable(1);
    box->SetPosition(GetScreenWidth() / 2, GetScreenHeight() / 2);
    box->SetDepth(kBoxDepth + kBoxDepthStep * n);
    PlaySound("Snd_msg", 0, nullptr);
    return box;
}

void GameFrameBase::ShowMessageBox(const std::string& text, const EngineMessage& okEvent,
                                   const EngineMessage& cancelEvent, int seconds, uint32_t flags,
                                   const std::string& icon)
{
    // The returned box is not kept: the answers come back through the two events.
    OpenBox(text, okEvent, cancelEvent, seconds, flags, icon, nullptr, nullptr, std::string(), 0);
}

void GameFrameBase::ShowTimedNotice(const std::string& text, int seconds, uint32_t flags, const std::string& icon)
{
    // The frame object itself answers both events, so the caller has nothing to handle.
    OpenBox(text, EngineMessage(GetId(), EV_FRAME_QUIT, 0, 0), EngineMessage(GetId(), EV_FRAME_CLOSE_WINDOW, 0, 0),
            seconds, flags, icon, nullptr, nullptr, std::string(), 0);
}

void GameFrameBase::ShowMessageBoxEx(const std::string& text, const std::string& linkText, int linkKind, int seconds,
                                     uint32_t flags, const std::string& icon, const std::string& okPicture,
                                     const std::string& cancelPicture)
{
    // Empty picture names become null, the same value that the other two openers pass.
    OpenBox(text, EngineMessage(GetId(), EV_FRAME_QUIT, 0, 0), EngineMessage(GetId(), EV_FRAME_CLOSE_WINDOW, 0, 0),
            seconds, flags, icon, okPicture.empty() ? nullptr : okPicture.c_str(),
            cancelPicture.empty() ? nullptr : cancelPicture.c_str(), linkText, linkKind);
}

void GameFrameBase::PopUpBox(EngineObject* box)
{
    if (!box)
        return;
    // The step of 10 puts a pop-up above centred boxes with later numbers too: number 3 at 90030
    // is still over a centred number 14 at 90028.
    const int n = NextBoxNumber();
    const double width = box->GetWidth();
    const double height = box->GetHeight();
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    // A 200 x 100 box on a 1024 x 768 screen gets x = 1024 - 100 - 4 = 920. It starts at y = 818,
    // its top edge just at the screen's bottom, and slides up to 768 - 50 - 4 = 714.
    const double x = w - width / 2 - kPopUpMargin;
    box->SetDepth(kBoxDepth + kPopUpDepthStep * n);
    // Moved below the screen before it is shown, so that it does not appear at its old place
    // first.
    box->SetPosition(x, h + height / 2);
    box->Show();
    MoveTo(box, static_cast<int32_t>(x), static_cast<int32_t>(h - height / 2 - kPopUpMargin), kPopUpSpeed, 0,
           kPopUpSpeed, nullptr);
    FlashMainWindowIfInactive();
}

// ---- seat and table events ----

void GameFrameBase::SendToChildren(uint32_t code, uintptr_t param)
{
    // The board has finished with the event before the side bars see it.
    SendEvent(mainGame_, code, param);
    SendEvent(subSystem_, code, param);
}

void GameFrameBase::OnEnterGameOk(const uint8_t*, size_t)
{
    // mainGame_ is held as a plain area, so the cast skips a missing board or one of another kind.
    // The load comes before the event, so the board's handler runs with it done.
    if (auto* view = dynamic_cast<GameViewBase*>(mainGame_))
        view->LoadIdleKickTime();
    SendToChildren(EV_SEAT_ENTER_OK, 0);
}

void GameFrameBase::OnEnterLookOnOk(const uint8_t*, size_t)
{
    SendToChildren(EV_SEAT_LOOK_ON_OK, 0);
}

void GameFrameBase::OnEnterGameRunning(const uint8_t*, size_t)
{
    SendToChildren(EV_SEAT_GAME_RUNNING, 0);
}

void GameFrameBase::OnPlayerSeated(PlayerRecord& record)
{
    // The event carries the address of the caller's record, not a copy. The refresh follows, so
    // the side bars update the list after both receivers have handled the seating.
    SendToChildren(EV_SEAT_SEATED, Param(&record));
    SendEvent(subSystem_, EV_SEAT_REFRESH_LIST, 0);
}

void GameFrameBase::OnLookerOnAdded(PlayerRecord& record)
{
    SendToChildren(EV_SEAT_LOOKER_ON, Param(&record));
    SendEvent(subSystem_, EV_SEAT_REFRESH_LIST, 0);
}

void GameFrameBase::OnPlayerLeft(PlayerRecord& record)
{
    // The record is passed on unchanged and stays filled afterwards, unlike in OnPlayerRemoved.
    SendToChildren(EV_SEAT_LEFT, Param(&record));
    SendEvent(subSystem_, EV_SEAT_REFRESH_LIST, 0);
}

void GameFrameBase::OnPlayerRemoved(PlayerRecord& record)
{
    SendToChildren(EV_SEAT_REMOVED, Param(&record));
    // Cleared between the two events: the receivers above can still read who is going, and the
    // refresh below runs with the entry already zeroed. Clearing it earlier would announce an
    // empty player.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    SendEvent(subSystem_, EV_SEAT_REFRESH_LIST, 0);
}

void GameFrameBase::OnTablePlayers(const uint8_t*, size_t)
{
    SendToChildren(EV_SEAT_TABLE_PLAYERS, 0);
    SendEvent(subSystem_, EV_SEAT_REFRESH_LIST, 0);
}

void GameFrameBase::OnTableData(const uint8_t*, size_t)
{
    SendToChildren(EV_SEAT_TABLE_DATA, 0);
    SendEvent(subSystem_, EV_SEAT_REFRESH_LIST, 0);
}

void GameFrameBase::OnSeatValueChanged(const uint8_t* data, size_t)
{
    // Only the address goes on, without the length, and the block must stay valid until both
    // receivers have returned.
    SendToChildren(EV_SEAT_VALUE, Param(data));
}

void GameFrameBase::OnSubSystemEvent104(const uint8_t* data, size_t)
{
    // This one goes to the side bars alone; the board is not told.
    SendEvent(subSystem_, EV_SEAT_SUBSYSTEM_104, Param(data));
}

void GameFrameBase::OnSeatNamesChanged(const uint8_t* data, size_t)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    // Uses the application's pointers instead of this object's own, and the side bars come first
    // here, the reverse of SendToChildren.
    SendEvent(app->GetSubSystem(), EV_SEAT_NAMES, Param(data));
    SendEvent(app->GetMainGame(), EV_SEAT_NAMES, Param(data));
}

void GameFrameBase::OnReplayTableRebuilt()
{
    // The board is looked up by name, not through mainGame_, and nothing is sent when there is
    // none. The message carries this object's id, where SendEvent puts 0.
    if (EngineObject* board = FindObjectByName("MainGame")) {
        EngineMessage message(GetId(), EV_REPLAY_TABLE_REBUILT, 0, 0);
        board->OnMessage(message);
    }
}

// The frame window's side of the hall: its copy-data records, and the close rules with
// the leave that ends them.
#include "framework/frame/CGameFrameWnd.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/app/CTableStateSink.h"
#include "framework/app/HallCipher.h"
#include "framework/frame/GameFrameBase.h"
#include "framework/util/KvlLog.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The countdown in AskBeforeLeavingGame subtracts from a literal 30, so this value and that
// literal must change together.
constexpr int64_t kForcedExitWaitMs = 30000;
constexpr int kForcedExitNoticeColour = 2906200;
constexpr int kLeaveBoxSeconds = 5;
constexpr uint32_t EV_CONFIRM_QUIT = 80000090;

}  // namespace

// Filters by kind before deciphering, so a record meant for another receiver costs nothing and
// leaves no log line. The handlers get only the deciphered copy and its length, and each checks
// that length before it reads.
void CGameFrameWnd::OnCopyData(const platform::CopyData& record)
{
    const uint32_t kind = static_cast<uint32_t>(record.number);
    if (kind != HALL_KIND_START_DATA && kind != HALL_KIND_LOOKER_ON_JOINED && kind != HALL_KIND_PLAYER_LEFT &&
        kind != HALL_KIND_PLAYER_DETAIL && kind != HALL_KIND_NOTHING)
        return;
    const size_t length = record.bytes.size();
    std::vector<uint8_t> plain(length);
    // An empty record is refused here as well, because an empty vector need not have a buffer to
    // write into.
    if (length == 0 || !DecryptHallRecord(length, plain.data(), record.bytes.data())) {
        KvlLogWrite("hall record of kind %u (%zu bytes) cannot be deciphered", kind, length);
        return;
    }
    switch (kind) {
    case HALL_KIND_START_DATA:
        OnStartData(plain.data(), length);
        break;
    case HALL_KIND_LOOKER_ON_JOINED:
        OnLookerOnJoined(plain.data(), length);
        break;
    case HALL_KIND_PLAYER_LEFT:
        OnPlayerLeftRecord(plain.data(), length);
        break;
    case HALL_KIND_PLAYER_DETAIL:
        OnPlayerDetail(plain.data(), length);
        break;
    default:
        break;  // kind 13: deciphered, nothing more
    }
}

// Hands the hall's start record to the app and reports the outcome: acceptance is posted to the
// host's queue, while rejection shows a text and starts the timer that closes later. The match and
// the plain game need different minimum lengths, so the mode is settled before anything is read.
void CGameFrameWnd::OnStartData(const uint8_t* record, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    const bool match = app->IsMatch() != 0;
    const size_t needed = match ? kMatchStartDataBytes : kStartDataPlayersAt;
    if (length < needed) {
        KvlLogWrite("start data of %zu bytes dropped", length);
        return;
    }
    bool accepted = false;
    if (match) {
        // Seconds become milliseconds in 64 bits, since a large 32-bit value times 1000 would
        // overflow. A period of 90 gives 90000 ms, zero or a negative value starts no timer, and
        // the cap is applied before narrowing to 32 bits.
        const int64_t period = static_cast<int64_t>(GetI32(record + kNoticePeriodAt)) * 1000;
        if (period > 0)
            noticeTimer_ = GetHost().SetTimer(kNoticeTimer, static_cast<uint32_t>(std::min(period, kMaxNoticePeriodMs)),
                                              GameFrameTimerProc);
        accepted = app->OnMatchStartData(record, length);
    } else {
        accepted = app->OnGameStartData(record, length);
    }
    if (accepted) {
        platform::PostToQueue(GetHost().GetQueueId(), MSG_START_ACCEPTED, 0, 0);
        return;
    }
    const char* text = match ? "比赛程序初始化失败!" : "游戏程序初始化失败!";
    KvlLogWrite("%s", text);
    app->ShowWaitText(text, true);
    // The pause runs on a timer, so the window keeps painting; then the close.
    GetHost().SetTimer(kRejectedCloseTimer, kRejectedCloseDelayMs, GameFrameTimerProc);
}

void CGameFrameWnd::OnLookerOnJoined(const uint8_t* record, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app || length < kHallPlayerRecordBytes)
        return;
    PlayerRecord player;
    std::memcpy(&player, record, sizeof player);
    // The frame is given the stored entry rather than the local copy, which ends with this call.
    PlayerRecord* stored = app->AddLookerOn(player);
    if (!stored)
        return;  // all 64 entries taken
    if (GameFrameBase* frame = app->GetFrameObject())
        frame->OnLookerOnAdded(*stored);
}

void CGameFrameWnd::OnPlayerLeftRecord(const uint8_t* record, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app || length < sizeof(HallPlayerLeft))
        return;
    HallPlayerLeft left;
    std::memcpy(&left, record, sizeof left);
    // The record must name both this table and this hall window; a match on the table number alone
    // is not enough to act on.
    if (!app->IsMainWindowInTable() || left.tableNo != app->GetTableNo() ||
        static_cast<uint32_t>(left.hallWindow) != app->GetHallWindow())
        return;
    // A looker-on sends no leave message to the server, but OnPlayerQuit below still runs for it.
    if (!app->IsLookOn())
        if (CGameClient* client = app->GetClient())
            client->SendLeaveTable(left.userId, left.seat);
    OnPlayerQuit(left);
}

void CGameFrameWnd::OnPlayerDetail(const uint8_t* record, size_t length)
{
    CGameAppBase* app = GetApp();
    GameFrameBase* frame = app ? app->GetFrameObject() : nullptr;
    if (!frame || length < kHallPlayerRecordBytes)
        return;
    PlayerRecord player;
    std::memcpy(&player, record, sizeof player);
    // Read before the card is shown, because showing it may change whose card is open. A card
    // already open for this player is refreshed where it stands; otherwise it is placed at the
    // cursor.
    const bool open = frame->GetDetailCardUserId() == player.userId;
    frame->ShowGameDetailCard(player);
    if (open)
        return;
    int32_t x = 0;
    int32_t y = 0;
    GetHost().GetCursorClientPoint(x, y);
    frame->PlacePlayerDetailAt(x, y, player.userId);
}

// ---- closing ----

bool CGameFrameWnd::OnClose()
{
    if (left_)
        return true;  // left already: nothing to ask again
    CGameAppBase* app = GetApp();
    if (!app)
        return true;
    if (app->IsMatch()) {
        if (app->IsMatchStarted() && !app->IsMatchFinished()) {
            if (GameFrameBase* frame = app->GetFrameObject())
                frame->ShowSureQuitBoard();
            return false;
        }
    } else if (AskBeforeLeavingGame()) {
        return false;
    }
    return LeaveTable();
}

// True means the close is held because the game is still running; false lets OnClose go on to
// LeaveTable. The order of the cases matters: a request still waiting comes first, then the offer
// of a forced exit, then the ban on quitting, and last the plain confirmation.
bool CGameFrameWnd::AskBeforeLeavingGame()
{
    CGameAppBase* app = GetApp();
    if (!app)
        return false;
    GameFrameBase* frame = app->GetFrameObject();
    CGameClient* client = app->GetClient();
    if (app->IsLookOn() || !client || !client->QueryTableRunning())
        return false;
    CTableStateSink* state = app->GetTableState();
    const uint32_t sent = state ? state->pendingRequestTick : 0;
    // The unsigned 32-bit difference stays right when the tick counter wraps: sent at 0xFFFFFF00
    // and read at 0x100 gives 512 ms. A sent tick of 0 stands for no pending request and is tested
    // separately below.
    const int64_t elapsed = static_cast<int64_t>(static_cast<uint32_t>(TickCount() - sent));
    if (app->IsPlaying() && sent != 0 && elapsed < kForcedExitWaitMs) {
        char buffer[160];
        // After 12500 ms the whole seconds are 12, so the text says 18; just before the wait ends
        // it says 1.
        std::snprintf(buffer, sizeof buffer, " <c=%d>已经请求退出，请耐心等候其他玩家回应(%d秒)。\r\n",
                      kForcedExitNoticeColour, static_cast<int>(30 - elapsed / 1000));
        app->AddChatNotice(buffer);
    } else if (app->CanRequestForcedExit()) {
        if (frame)
            frame->OfferForcedExit();
    } else if (app->IsQuitForbiddenWhilePlaying()) {
        app->ShowMessageBox("生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)",
                            EngineMessage(), EngineMessage(), kLeaveBoxSeconds, 0x31, "zqf打牌");
    } else {
        const uint32_t frameId = frame ? frame->GetId() : 0;
        // Only the first message carries EV_CONFIRM_QUIT and the frame's id. The close itself is
        // refused now, so leaving depends on that later answer.
        app->ShowMessageBox("游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？",
                            EngineMessage(frameId, EV_CONFIRM_QUIT, 0, 0), EngineMessage(), kLeaveBoxSeconds,
                            0x35, "zqf疑问");
    }
    return true;
}

// Ends the stay at the table once. A true result from RequestLeave is a refusal: its text is
// shown, left_ stays false and the player can try again. Without a client there is nobody to ask
// and the leave goes ahead.
bool CGameFrameWnd::LeaveTable()
{
    if (left_)
        return true;
    CGameAppBase* app = GetApp();
    if (!app)
        return false;
    if (CGameClient* client = app->GetClient()) {
        std::string text;
        if (client->RequestLeave(text, app->GetUserId(), app->GetSeat())) {
            app->ShowMessageBox(text, EngineMessage(), EngineMessage(), kLeaveBoxSeconds, 0, "");
            return false;
        }
    }
    // Set before the hall is told and the thread stopped, so a second close returns early and does
    // not repeat these steps.
    left_ = true;
    app->ReportToHall(GetHost().GetQueueId());
    app->StopCommThread();
    return true;
}

// The dispatcher's entry, its table of ids and the handlers of the seats, players and
// records.

#include "framework/app/CGameNotify.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/CTableStateSink.h"
#include "framework/app/HallRecords.h"
#include "framework/app/NoticeText.h"
#include "framework/frame/GameFrameBase.h"
#include "framework/util/BoundedBytes.h"
#include "framework/util/GbkText.h"
#include "engine/objects/EngineObject.h"
#include "platform/Clock.h"

#include <algorithm>
#include <vector>

namespace {

// The size of one player entry in the payload, used to step over the list in OnTablePlayers.
constexpr size_t kNetEntryBytes = sizeof(NetPlayerRecord);

// The wide parameter lets a seat number from a payload be tested before it is narrowed or used as
// an index.
bool ValidSeat(int64_t seat)
{
    return seat >= 0 && seat < kAppSeats;
}

// A null object is skipped, so callers can pass on the board or the subsystem without testing that
// it exists. The call is direct: the object has handled the message when this returns.
void Send(EngineObject* object, uint32_t code, uintptr_t parameter)
{
    if (!object)
        return;
    EngineMessage message(0, code, parameter, 0);
    object->OnMessage(message);
}

GameFrameBase* Frame()
{
    CGameAppBase* app = GetApp();
    return app ? app->GetFrameObject() : nullptr;
}

// Seat and leave notices wait while a game runs, unless the room applies them anyway.
bool SeatNoticesApply(CGameAppBase& app)
{
    return !app.IsPlaying() || app.IsRoomConfigBit12();
}

}  // namespace

// Copies the payload into a zeroed buffer of at least kNotifyPaddedBytes + 4 bytes, so handlers
// get a valid pointer even for null data, and at least four zero bytes follow the payload. The
// length passed on is still the real one. The buffer dies when Dispatch returns, so no handler may
// keep the pointer.
void CGameNotify::DispatchNotification(int32_t id, const uint8_t* data, size_t length)
{
    if (!data)
        length = 0;
    std::vector<uint8_t> padded(std::max(length, kNotifyPaddedBytes) + 4, 0);
    if (length > 0)
        std::copy(data, data + length, padded.begin());
    Dispatch(id, padded.data(), length);
}

void CGameNotify::RecordLastNotify(int32_t id, const uint8_t*, size_t length)
{
    last_.id = id;
    last_.subCode = 0;
    // The stored length is 32-bit, so a larger size is held at INT32_MAX instead of turning
    // negative.
    last_.length = static_cast<int32_t>(std::min<size_t>(length, INT32_MAX));
    last_.tick = platform::SystemClock().TickCount();
}

// The main game gets the message before the subsystem. Both receive the same parameter, so a
// pointer in it must stay valid through both calls.
void CGameNotify::SendToBoth(uint32_t code, uintptr_t parameter)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    Send(app->GetMainGame(), code, parameter);
    Send(app->GetSubSystem(), code, parameter);
}

void CGameNotify::SendToBoard(uint32_t code, uintptr_t parameter)
{
    if (CGameAppBase* app = GetApp())
        Send(app->GetMainGame(), code, parameter);
}

void CGameNotify::SendToSubSystem(uint32_t code, uintptr_t parameter)
{
    if (CGameAppBase* app = GetApp())
        Send(app->GetSubSystem(), code, parameter);
}

// Without a main window the notice is dropped, not kept for later.
void CGameNotify::TimedNotice(const std::string& text, int seconds, uint32_t flags, const std::string& icon)
{
    CGameAppBase* app = GetApp();
    if (app && app->GetMainWindow() != 0)
        app->ShowTimedNotice(text, seconds, flags, icon);
}

// Maps each known id to one handler and ignores the rest. The data is the padded copy from
// DispatchNotification, while length counts only the bytes that were received.
void CGameNotify::Dispatch(int32_t id, const uint8_t* data, size_t length)
{
    switch (id) {
    case 60031: OnNotify60031(data, length); break;
    case 201200: OnCallPlayer(data, length); break;
    case 201210: OnNotify201210(data, length); break;
    case 201212: OnForcedExitRequest(data, length); break;
    case 201213: OnForcedExitAnswer(data, length); break;
    case 210530: OnMessageBoxText(data, length); break;
    case 211000: OnLeaveTable(data, length); break;
    case 211010: OnPlayerLeft(data, length); break;
    case 211011: OnPlayerSeated(data, length); break;
    case 211020: OnNotify211020(data, length); break;
    case 211025: OnNotify211025(data, length); break;
    case 211028: OnTablePlayers(data, length); break;
    case 211030: OnPlayersInfo(data, length); break;
    case 211110: OnSilverShortEnd(data, length); break;
    case 211120: OnPlayerNotSeatedEnd(data, length); break;
    case 211130: OnScoreShortEnd(data, length); break;
    case 211132: OnScoreOverLimitEnd(data, length); break;
    case 211134: OnPlayerBoutLimitEnd(data, length); break;
    case 211136: OnTableBoutLimitEnd(data, length); break;
    case 211137: OnOutOfOpeningHours(data, length); break;
    case 211138: OnNotify211138(data, length); break;
    case 211150: OnMatchTableAssigned(data, length); break;
    case 211170: OnMatchRanking(data, length); break;
    case 211190: OnMatchFinished(data, length); break;
    case 211191: OnNotify211191(data, length); break;
    case 211199: OnMatchStarted(data, length); break;
    case 211200: OnTableNotice211200(data, length); break;
    case 211201: OnNotify211201(data, length); break;
    case 211202: OnNotify211202(data, length); break;
    case 211203: OnNotify211203(data, length); break;
    case 211204: OnNotify211204(data, length); break;
    case 211205: OnSignUpFailed(data, length); break;
    case 211206: OnWithdrawFailed(data, length); break;
    case 211210: OnEliminationFull(data, length); break;
    case 211220: OnNotify211220(data, length); break;
    case 211230: OnGameTimeout(data, length); break;
    case 211241: OnNotify211241(data, length); break;
    case 211242: OnNotify211242(data, length); break;
    case 211243: OnNotify211243(data, length); break;
    case 211400: OnNotify211400(data, length); break;
    case 211410: OnMatchOut(data, length); break;
    case 211430: OnPlayerStatus(data, length); break;
    case 211440: OnPlayerFlag(data, length); break;
    case 211510: OnBoutScores(data, length); break;
    case 211600: OnSilverValue(data, length); break;
    case 211601: OnScoreValue(data, length); break;
    case 211700: OnTableData(data, length); break;
    case 211800: OnIdleTooLong(data, length); break;
    case 211900: OnNotify211900(data, length); break;
    case 211910: OnSeatNames(data, length); break;
    case 211920: OnNotify211920(data, length); break;
    case 211930: OnBalanceChange(data, length); break;
    case 211931: OnBalanceChange2(data, length); break;
    case 214100: OnNotify214100(data, length); break;
    case 214101: OnNotify214101(data, length); break;
    case 214102: OnNotify214102(data, length); break;
    case 214103: OnNotify214103(data, length); break;
    case 214110: OnNotify214110(data, length); break;
    default: break;
    }
}

// ---- players and seats ----

void CGameNotify::OnCallPlayer(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    BoundedBytes v(data, length);
    int32_t caller = v.I32(0);
    int32_t callee = v.I32(16);
    // Names come from other players: escaped, so they make no tag.
    std::string line = " ";
    AppendMarkupEscaped(line, app->GetPlayerLabel(caller), 100);
    line += "呼叫 <c=32768>";
    AppendMarkupEscaped(line, app->GetPlayerLabel(callee), 100);
    line += "\n";
    app->AddChatNotice(line);
    // Only the called player hears the sound. The test for 0 keeps a notice without a callee from
    // matching a user id that is still 0.
    if (callee != 0 && callee == app->GetUserId())
        if (GameFrameBase* frame = app->GetFrameObject())
            frame->PlaySound("SndAhoo", 1, nullptr);
}

void CGameNotify::OnForcedExitRequest(const uint8_t* data, size_t length)
{
    if (GameFrameBase* frame = Frame())
        frame->ShowExitRequestBox(data, length);
}

void CGameNotify::OnForcedExitAnswer(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    BoundedBytes v(data, length);
    // Any nonzero word at 20 means consent. The line names the player at word 0 as the one who
    // answers and the one at word 16 as the one who asked.
    bool agreed = v.I32(20) != 0;
    std::string line = " <c=2906200>";
    AppendMarkupEscaped(line, app->GetPlayerName(v.I32(0)), 64);
    line += agreed ? "答应" : "拒绝";
    AppendMarkupEscaped(line, app->GetPlayerName(v.I32(16)), 64);
    line += "的退出请求 \r\n";
    app->AddChatNotice(line);
    // Only a refusal resets the pending request; consent leaves its tick as it is.
    if (!agreed)
        if (CTableStateSink* state = app->GetTableState())
            state->pendingRequestTick = 0;
}

// The payload is not looked at: the notice alone takes the window out of the table, ends the wait
// text and closes the connection.
void CGameNotify::OnLeaveTable(const uint8_t*, size_t)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    app->SetMainWindowInTable(0);
    app->ShowWaitText("", false);
    app->CloseConnection();
}

void CGameNotify::OnNotify211020(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    // The id is looked up among the known players; if it is not found, or there is no frame,
    // nothing happens.
    PlayerRecord* record = app->FindPlayer(BoundedBytes(data, length).I32(0));
    GameFrameBase* frame = app->GetFrameObject();
    if (record && frame)
        frame->OnPlayerRemoved(*record);
}

void CGameNotify::OnNotify211025(const uint8_t* data, size_t length)
{
    if (CGameAppBase* app = GetApp())
        app->PostToHallWindow(MSG_HALL_NOTIFY_211025, static_cast<int32_t>(app->GetMainWindow()),
                              BoundedBytes(data, length).I32(0));
}

void CGameNotify::OnTablePlayers(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    app->OnTablePlayers(data, length);
    if (GameFrameBase* frame = app->GetFrameObject())
        frame->OnTablePlayers(data, length);
    // The game's part behind the entries, never beyond the payload's end.
    int64_t count = std::max<int64_t>(BoundedBytes(data, length).I32(8), 0);
    // The entries begin at 64, so a count of 2 gives 64 plus two entry sizes, and a negative count
    // gives 64. A payload of only 40 bytes gives offset 40 and an extra part of length 0. The
    // 64-bit product keeps a huge count from overflowing.
    size_t offset = static_cast<size_t>(std::min<int64_t>(64 + count * static_cast<int64_t>(kNetEntryBytes),
                                                          static_cast<int64_t>(length)));
    OnTablePlayersExtra(data + offset, length - offset);
}

void CGameNotify::OnPlayersInfo(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    BoundedBytes v(data, length);
    constexpr size_t kEntries = 20, kEntryBytes = 52;
    // The entries start at 20 and take 52 bytes each: the id at 0, three numbers from 8 on and 32
    // bytes of text at 20, which end at 52. Entry 1 thus starts at 72.
    size_t count = v.WholeEntries(kEntries, kEntryBytes, v.I32(0));
    for (size_t i = 0; i < count; ++i) {
        size_t at = kEntries + kEntryBytes * i;
        PlayerRecord* record = app->FindPlayer(v.I32(at));
        // An unknown player's entry is skipped, and the entries after it are still applied.
        if (!record)
            continue;
        record->score = v.I32(at + 8);
        record->silver = v.I32(at + 12);
        record->level = v.I32(at + 16);
        CopyToField(record->levelText, v.Text(at + 20, 32));
    }
}

void CGameNotify::OnPlayerSeated(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app || length == 0 || !SeatNoticesApply(*app))
        return;
    NetPlayerRecord entry = BoundedBytes(data, length).Record<NetPlayerRecord>(0);
    // Checked before GetSeatPlayer, which takes the seat number from the payload.
    if (entry.userId <= 0 || !ValidSeat(entry.seat))
        return;
    PlayerRecord& seat = app->GetSeatPlayer(entry.seat);
    // Must come before NetToPlayerRecord, which fills the seat. Only an empty seat raises the
    // count, so a repeated notice for a taken seat does not count the player twice, and the count
    // stops at the number of seats.
    if (seat.userId == 0)
        app->SetTablePlayerCount(std::min(app->GetTablePlayerCount() + 1, app->GetSeatCount()));
    app->NetToPlayerRecord(seat, entry);
    if (GameFrameBase* frame = app->GetFrameObject())
        frame->OnPlayerSeated(seat);
}

void CGameNotify::OnPlayerLeft(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app || !SeatNoticesApply(*app))
        return;
    BoundedBytes v(data, length);
    int32_t seat = v.I32(4);
    PlayerRecord* record = app->FindPlayer(v.I32(0));
    // The notice has to agree with the stored record on table and seat, and the player must not be
    // an onlooker. A notice that comes late, after the player has moved, therefore clears nothing.
    if (!record || !ValidSeat(seat) || record->tableNo != v.I32(28) || record->seat != seat || record->lookOn != 0)
        return;
    // For an onlooker this seat is the one being watched, so the watching ends. For a player it is
    // the own seat, and a nonzero word at 32 means that the others agreed to the exit.
    if (seat == app->GetSeat()) {
        if (app->IsLookOn())
            TimedNotice(app->GetSeatPlayerLabel(seat) + " 已经离开，旁观结束。", 10, 48, "zqf抱歉");
        else if (v.I32(32) != 0)
            TimedNotice("其他玩家同意您退出游戏！", 10, 48, "zqf胜利");
    }
    // The frame is told while the seat still holds the player, because the record is emptied right
    // after and the handler could no longer tell who left.
    PlayerRecord& seatRecord = app->GetSeatPlayer(seat);
    if (seatRecord.userId != 0)
        if (GameFrameBase* frame = app->GetFrameObject())
            frame->OnPlayerLeft(seatRecord);
    seatRecord = PlayerRecord{};
    // Held at 0, so a leave notice that finds the count already at 0 cannot make it negative.
    app->SetTablePlayerCount(std::max(app->GetTablePlayerCount() - 1, 0));
    *record = PlayerRecord{};
}

void CGameNotify::OnSeatNames(const uint8_t* data, size_t length)
{
    if (CGameAppBase* app = GetApp())
        app->SetSeatNames(data, length);
}

void CGameNotify::OnTableData(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    // The app takes in the table data before the frame gets it, and it does so even when there is
    // no frame.
    app->OnTableData(data, length);
    if (GameFrameBase* frame = app->GetFrameObject())
        frame->OnTableData(data, length);
}

void CGameNotify::OnPlayerStatus(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    // The event goes out only if the app accepted the change, so both receivers run after the app
    // has handled it. The parameter points into the dispatcher's buffer and is valid only during
    // the call.
    if (app && app->SetPlayerStatus(data, length))
        SendToBoth(EV_NOTIFY_PLAYER_STATUS, reinterpret_cast<uintptr_t>(data));
}

void CGameNotify::OnPlayerFlag(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    // Follows the same rule as OnPlayerStatus: the app goes first, and a false result stops the
    // event.
    if (app && app->SetPlayerFlag0(data, length))
        SendToBoth(EV_NOTIFY_PLAYER_FLAG, reinterpret_cast<uintptr_t>(data));
}

// This handler and the four after it read nothing from the payload themselves. They pass it on
// with its real length, and without an app the notice is dropped.
void CGameNotify::OnBoutScores(const uint8_t* data, size_t length)
{
    if (CGameAppBase* app = GetApp())
        app->OnBoutScores(data, length);
}

void CGameNotify::OnSilverValue(const uint8_t* data, size_t length)
{
    if (CGameAppBase* app = GetApp())
        app->SetPlayerSilver(data, length);
}

void CGameNotify::OnScoreValue(const uint8_t* data, size_t length)
{
    if (CGameAppBase* app = GetApp())
        app->SetPlayerScore(data, length);
}

void CGameNotify::OnBalanceChange(const uint8_t* data, size_t length)
{
    if (CGameAppBase* app = GetApp())
        app->OnBalanceChange(data, length);
}

void CGameNotify::OnBalanceChange2(const uint8_t* data, size_t length)
{
    if (CGameAppBase* app = GetApp())
        app->OnBalanceChange2(data, length);
}

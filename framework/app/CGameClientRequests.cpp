// The framework's requests: version, entering, leaving, ready, chat and the small
// notices to the server.
#include "framework/app/CGameClient.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/HallSettings.h"
#include "framework/app/NotifyErrorReport.h"
#include "framework/app/RequestBody.h"
#include "framework/frame/GameViewBase.h"
#include "framework/util/BoundedBytes.h"
#include "framework/util/GbkText.h"
#include "platform/ByteOrder.h"

#include <cstdio>
#include <cstring>

namespace {

// The own player's fields both enter records share; the application, or null without an
// own player entry.
template <typename EnterRecord>
CGameAppBase* FillEnterHead(EnterRecord& out)
{
    CGameAppBase* app = GetApp();
    PlayerRecord* own = app ? app->FindPlayer(app->GetUserId()) : nullptr;
    // On null the record stays as the caller zeroed it. That leaves userId at 0, which EnterGame
    // and EnterMatch test instead of the fill methods' results.
    if (!own)
        return nullptr;
    out.userId = app->GetUserId();
    out.userFlags = own->flags;
    out.gameId = app->GetGameId();
    out.roomId = app->GetRoomId();
    out.tableNo = app->GetTableNo();
    out.seat = app->GetSeat();
    CopyToField(out.machineId, GetMachineId());
    out.lookOn = app->IsLookOn();
    return app;
}

// At most the record's size of the data into it; the rest of the record is zeroed.
void CopyIntoRecord(std::span<uint8_t> record, const uint8_t* data, size_t length)
{
    BoundedBytes(data, length).Copy(0, record.data(), record.size());
}

// The format must hold exactly one int conversion. Text beyond 255 bytes is cut.
std::string Format(const char* format, int value)
{
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// reply.length has two uses: it takes the body's size in and brings the reply's size out. After a
// failure it may still hold the body's size, so read it only when this returned true.
bool CGameClient::SendBody(std::string& text, int32_t id, const std::vector<uint8_t>& body, int wait, Reply& reply)
{
    reply.length = static_cast<int32_t>(body.size());
    return SendRequestAndWait(text, id, reply.length, body.data(), reply.code, reply.data, wait);
}

// For notices that need no answer: text and reply are thrown away, and true means only that the
// request was written.
bool CGameClient::SendBody(int32_t id, const std::vector<uint8_t>& body)
{
    std::string text;
    Reply reply;
    return SendBody(text, id, body, 0, reply);
}

// The head fills bytes 0 to 15, so callers place their own fields from 16 on. Without an
// application the head stays zero and the request still goes out.
std::vector<uint8_t> CGameClient::HeadBody(size_t size)
{
    std::vector<uint8_t> body(size, 0);
    if (CGameAppBase* app = GetApp()) {
        PutBodyWord(body, 0, app->GetUserId());
        PutBodyWord(body, 4, app->GetRoomId());
        PutBodyWord(body, 8, app->GetTableNo());
        PutBodyWord(body, 12, app->GetSeat());
    }
    return body;
}

bool CGameClient::QueryTableRunning()
{
    std::string text;
    Reply reply;
    if (!SendBody(text, 201130, HeadBody(32), 1, reply))
        return false;
    // The options are taken from any reply with at least four bytes, whatever its code; only the
    // return value depends on 210030.
    if (reply.length >= 4)
        if (CGameAppBase* app = GetApp())
            app->SetRoomOptions(BoundedBytes(reply.data.get(), reply.length).I32(0));
    return reply.code == 210030;
}

bool CGameClient::RequestTableRecord()
{
    std::string text;
    Reply reply;
    CGameAppBase* app = GetApp();
    if (!app || !SendBody(text, 201140, HeadBody(32), 1, reply))
        return false;
    // A reply of code 10 without data counts as a failure, and the table record keeps its
    // contents.
    if (reply.code != 10 || reply.length <= 0)
        return false;
    CopyIntoRecord(app->GetTableRecord(), reply.data.get(), static_cast<size_t>(reply.length));
    return true;
}

bool CGameClient::CheckVersion(std::string& text, int& major, int& minor)
{
    CGameAppBase* app = GetApp();
    Reply reply;
    // This text replaces whatever the send left, including a timeout text or the server's own
    // words, so every failure to get a version reads the same.
    if (!app || !SendBody(text, 201001, {}, 1, reply) || reply.length <= 0) {
        text = "服务器繁忙，请稍候再试。";
        return false;
    }
    BoundedBytes data(reply.data.get(), static_cast<size_t>(reply.length));
    const int serverMajor = data.I32(0);
    const int serverMinor = data.I32(4);
    const int ownMajor = app->GetVersionMajor();
    const int ownMinor = app->GetVersionMinor();
    // Only an exact match passes; a program newer than the server is refused too.
    if (ownMajor == serverMajor && ownMinor == serverMinor)
        return true;
    // The major number decides before the minor one is looked at. Own 2.5 against 2.7 asks for an
    // update and sets minor to 7. Own 3.0 against 2.9 reports a server being updated and sets
    // neither number.
    if (ownMajor < serverMajor) {
        text = "您的游戏程序太旧了,必须下载新的程序才能玩游戏。";
        major = serverMajor;
    } else if (ownMajor > serverMajor) {
        text = "服务正在更新中，请稍候再试。";
    } else if (ownMinor < serverMinor) {
        text = "您的游戏程序需要更新。";
        minor = serverMinor;
    } else {
        text = "服务正在更新中，请稍候再试。";
    }
    return false;
}

bool CGameClient::FillEnterPlayerEntry(NetPlayerRecord& out)
{
    out = NetPlayerRecord{};
    CGameAppBase* app = GetApp();
    PlayerRecord* own = app ? app->FindPlayer(app->GetUserId()) : nullptr;
    if (!own)
        return false;
    app->PlayerToNetRecord(out, *own);
    return true;
}

bool CGameClient::FillEnterGameRecord(EnterGameRecord& out)
{
    // Zeroed before the head is filled, so a missing own player leaves no leftovers from an
    // earlier use of the record.
    out = EnterGameRecord{};
    CGameAppBase* app = FillEnterHead(out);
    if (!app)
        return false;
    out.enterParam = app->GetEnterParam();
    out.roomValue304 = app->GetRoomEnterValue304();
    return true;
}

bool CGameClient::FillEnterMatchRecord(EnterMatchRecord& out)
{
    out = EnterMatchRecord{};
    CGameAppBase* app = FillEnterHead(out);
    if (!app)
        return false;
    out.matchId = app->GetMatchId();
    out.roomValue296 = app->GetRoomEnterValue296();
    out.roomValue304 = app->GetRoomEnterValue304();
    return true;
}

void CGameClient::OnEnterGameData(const uint8_t* data, size_t length)
{
    // The length test matters because CopyIntoRecord zeroes what the data does not cover: an empty
    // reply would otherwise wipe the start record.
    if (CGameAppBase* app = GetApp(); app && length > 0)
        CopyIntoRecord(app->GetStartRecord(), data, length);
}

void CGameClient::OnEnterRunningData(const uint8_t* data, size_t length)
{
    // As with the start record, an empty reply must leave the table record alone.
    if (CGameAppBase* app = GetApp(); app && length > 0)
        CopyIntoRecord(app->GetTableRecord(), data, length);
}

void CGameClient::OnEnterLookOnData(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app || length == 0)
        return;
    // Outside such a room, or for someone who is already looking on, the data is the table alone
    // and is stored from its first byte.
    if (!app->IsRoomConfigBit3() || app->IsLookOn()) {
        CopyIntoRecord(app->GetTableRecord(), data, length);
        return;
    }
    // A hidden-data room: a 60-byte head with the player count, the players, the table.
    constexpr size_t kHead = 60;
    BoundedBytes view(data, length);
    // The count is the word at offset 8, held to kAppSeats and to the entries that fit whole, so a
    // wrong count cannot move the table's start past the real entries.
    size_t players = view.WholeEntries(kHead, sizeof(NetPlayerRecord), std::min<int64_t>(view.I32(8), kAppSeats));
    app->UpdateOtherPlayers(data, length);
    // Two players put the table at 60 plus twice the size of NetPlayerRecord. When nothing follows
    // the players, the table record is left as it was.
    size_t tableAt = kHead + sizeof(NetPlayerRecord) * players;
    if (tableAt < length)
        CopyIntoRecord(app->GetTableRecord(), data + tableAt, length - tableAt);
}

// Sends the own data and acts on one of three accepted answers: seated, let in to look on, or back
// in a running game. Each stores its data before the application's handler is called, so the
// handler finds the records already updated.
bool CGameClient::EnterGame(std::string& text)
{
    CGameAppBase* app = GetApp();
    EnterGameRecord record;
    NetPlayerRecord player;
    // The results of both fills are not looked at; the test for userId 0 below catches a missing
    // player.
    FillEnterGameRecord(record);
    FillEnterPlayerEntry(player);
    if (!app || record.userId == 0) {
        text = "对象不存在。";
        return false;
    }
    std::vector<uint8_t> body(sizeof record);
    // The record goes out as its bytes in memory, so a changed member order or size in the struct
    // changes what the server receives.
    std::memcpy(body.data(), &record, sizeof record);
    // The player entry follows the record directly and only in rooms with this bit; elsewhere the
    // body ends with the record.
    if (app->IsRoomConfigBit6()) {
        body.resize(sizeof record + sizeof player);
        std::memcpy(body.data() + sizeof record, &player, sizeof player);
    }
    Reply reply;
    if (!SendBody(text, 200110, body, 1, reply)) {
        // A fresh Reply holds code 0, so a send failure, a timeout and a lost connection all get
        // this general text, while a text sent by the server is kept.
        if (reply.code != kCodeServerText)
            text = "服务器未回应登入请求!";
        return false;
    }
    const uint8_t* data = reply.data.get();
    // A negative length becomes 0 here, before it could turn into a huge unsigned size.
    const size_t length = reply.length > 0 ? static_cast<size_t>(reply.length) : 0;
    switch (reply.code) {
    case 210200:
        app->SetLookedOnInstead(0);
        OnEnterGameData(data, length);
        app->OnEnterGameOk(data, length);
        return true;
    case 210210:
        // 1 marks someone who asked to play but was let in to look on; for someone who asked to
        // look on from the start it is 0.
        app->SetLookedOnInstead(app->IsLookOn() ? 0 : 1);
        OnEnterLookOnData(data, length);
        app->OnEnterLookOnOk(data, length);
        return true;
    case 210220:
        app->SetLookedOnInstead(0);
        OnEnterRunningData(data, length);
        app->OnEnterGameRunning(data, length);
        return true;
    case 210087:
        text = "进入游戏失败，请等待本局结果提交。";
        return false;
    default:
        return false;  // the reply code's text is already set
    }
}

// Builds and sends like EnterGame but has no player entry to append, and hands each known answer
// to its own handler in the application.
bool CGameClient::EnterMatch(std::string& text)
{
    CGameAppBase* app = GetApp();
    EnterMatchRecord record;
    FillEnterMatchRecord(record);
    if (!app || record.userId == 0) {
        text = "对象不存在。";
        return false;
    }
    std::vector<uint8_t> body(sizeof record);
    std::memcpy(body.data(), &record, sizeof record);
    Reply reply;
    if (!SendBody(text, 201220, body, 1, reply)) {
        if (reply.code != kCodeServerText)
            text = "服务器未回应登入请求!";
        return false;
    }
    const uint8_t* data = reply.data.get();
    const size_t length = reply.length > 0 ? static_cast<size_t>(reply.length) : 0;
    // True means that the answer was recognised and handled, not that the user has a seat: an
    // ended or cancelled match returns true as well. Only an unlisted code makes the caller show
    // its failure text and close.
    switch (reply.code) {
    case 210500: app->OnMatchSeatData(data, length); return true;
    case 210521: app->OnMatchNoSignUp(data, length); return true;
    // This blocks for the closing pause and posts the close itself, so the caller has nothing left
    // to do and gets true.
    case 210530: app->ShowTextAndClose(std::string(BoundedBytes(data, length).Text(0))); return true;
    case 210531: app->OnMatchWashout(data, length); return true;
    case 210533: app->OnMatchStartedAlready(data, length); return true;
    case 210534: app->OnMatchEnded(data, length); return true;
    case 210536: app->OnMatchSystemCancel(data, length); return true;
    case 210537: app->OnMatchSelfCancel(data, length); return true;
    case 210538: app->OnMatchSignUpChecking(data, length); return true;
    case 210539: app->OnMatchSignUpRejected(data, length); return true;
    case 210540: app->OnMatchLate(data, length); return true;
    default: return false;
    }
}

// Waits for the server's verdict, unlike SendReady, so true means the ready state was accepted.
bool CGameClient::SendReadyChecked(std::string& text)
{
    CGameAppBase* app = GetApp();
    Reply reply;
    if (!app || !SendBody(text, 201165, HeadBody(32), 1, reply))
        return false;
    const size_t length = reply.length > 0 ? static_cast<size_t>(reply.length) : 0;
    switch (reply.code) {
    // Both silver refusals go to the application with the reply's data, which may be empty, and
    // text keeps what the reply code gave it.
    case 210541: app->OnSilverBelowRoomMin(reply.data.get(), length); return false;
    case 210542: app->OnSilverAboveRoomMax(reply.data.get(), length); return false;
    case 10:
        // The idle timer stops only after the server agreed; on a refusal it runs on. A main game
        // of another type makes the cast null and is skipped.
        if (auto* view = dynamic_cast<GameViewBase*>(app->GetMainGame()))
            view->StopIdleKickTimer();
        return true;
    default: return false;
    }
}

bool CGameClient::CheckSilverRange(std::string& text)
{
    CGameAppBase* app = GetApp();
    // False also comes back when nothing was sent, so a caller cannot take it as a refusal; text
    // is untouched in that case.
    if (!app || app->IsLookOn() || !app->IsRoomConfigBit1() || !app->IsRoomConfigBit7())
        return false;
    Reply reply;
    if (!SendBody(text, 201302, HeadBody(32), 1, reply))
        return false;
    const size_t length = reply.length > 0 ? static_cast<size_t>(reply.length) : 0;
    switch (reply.code) {
    case 10:
        if (auto* view = dynamic_cast<GameViewBase*>(app->GetMainGame()))
            view->StopIdleKickTimer();
        return true;
    case 210541: app->OnSilverBelowRoomMin(reply.data.get(), length); return false;
    case 210542: app->OnSilverAboveRoomMax(reply.data.get(), length); return false;
    default: return false;
    }
}

// Returns once the request is written. The idle timer is not touched here, because no answer is
// seen.
bool CGameClient::SendReady(std::string& text)
{
    Reply reply;
    return SendBody(text, 201160, HeadBody(32), 0, reply);
}

bool CGameClient::SendRequest201161(std::string& text)
{
    Reply reply;
    return SendBody(text, 201161, HeadBody(32), 0, reply);
}

namespace {

// The body that 201120 and 201125 share.
std::vector<uint8_t> LeaveBody(CGameAppBase* app, int32_t userId, int32_t value)
{
    // Two users can be involved: the one who leaves at 0 and the own user at 28, with the word at
    // 16 set to 1 when they differ. Own user 500 and leaving user 700 give 700, 1 and 500. The
    // machine id fills bytes 32 to 95, the end of the body.
    std::vector<uint8_t> body(96, 0);
    PutBodyWord(body, 0, userId);
    // Without an application these words stay zero, but the leaving user, the value and the
    // machine id are still sent.
    if (app) {
        PutBodyWord(body, 4, app->GetRoomId());
        PutBodyWord(body, 8, app->GetTableNo());
        PutBodyWord(body, 16, userId != app->GetUserId() ? 1 : 0);
        PutBodyWord(body, 20, app->GetTableNo());
        PutBodyWord(body, 24, app->GetSeat());
        PutBodyWord(body, 28, app->GetUserId());
    }
    PutBodyWord(body, 12, value);
    PutBodyText(body, 32, 64, GetMachineId());
    return body;
}

}  // namespace

bool CGameClient::SendLeaveTable(int32_t userId, int32_t value)
{
    // Waits for no reply, which lets LeaveAndClose disconnect right after it.
    return SendBody(201120, LeaveBody(GetApp(), userId, value));
}

bool CGameClient::RequestLeave(std::string& text, int32_t userId, int32_t value)
{
    // Cleared so that a text from an earlier call cannot pass for the reason of this one.
    text.clear();
    Reply reply;
    // A failed request counts as not refused, so a lost connection does not keep the player at the
    // table.
    if (!SendBody(text, 201125, LeaveBody(GetApp(), userId, value), 1, reply))
        return false;
    switch (reply.code) {
    case 210086:
        text = "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)";
        return true;
    case 210085:
        // The seconds are the reply's first word: 45 there shows as 45 in the text, and a reply
        // without data shows 0.
        text = Format("系统已经为您分配了随机桌位，\r\n\r\n必须再等 %d 秒钟才能离开。",
                      BoundedBytes(reply.data.get(), static_cast<size_t>(std::max(reply.length, 0))).I32(0));
        return true;
    case 210087:
        text = "离开游戏失败，请等待本局结果提交。";
        return true;
    default:
        return false;
    }
}

namespace {

// 201210 and 201211: the head, the machine id and the text (61 bytes at most and a zero).
std::vector<uint8_t> TextBody(std::vector<uint8_t> body, const std::string& text)
{
    // The fields lie end to end behind the 16-byte head: the machine id from 16 to 47, the text
    // from 48 to 109. The rest of the 128 bytes stays zero.
    PutBodyText(body, 16, 32, GetMachineId());
    PutBodyText(body, 48, 62, text);
    return body;
}

}  // namespace

bool CGameClient::SendRequest201210(const std::string& text)
{
    return SendBody(201210, TextBody(HeadBody(128), text));
}

bool CGameClient::SendChat(const std::string& text)
{
    // The body is laid out as for 201210; only the request id tells the two apart.
    return SendBody(201211, TextBody(HeadBody(128), text));
}

bool CGameClient::CallPlayer(int32_t userId)
{
    std::vector<uint8_t> body = HeadBody(40);
    PutBodyWord(body, 16, userId);
    CGameAppBase* app = GetApp();
    // Without an application the seat is sent as -1, which cannot be mistaken for seat 0.
    PutBodyWord(body, 20, app ? app->GetPlayerSeat(userId) : -1);
    return SendBody(201200, body);
}

bool CGameClient::SendRequest201180(int32_t value)
{
    std::vector<uint8_t> body = HeadBody(36);
    PutBodyWord(body, 16, value);
    return SendBody(201180, body);
}

bool CGameClient::SendMatchRequest201221()
{
    CGameAppBase* app = GetApp();
    // Built by hand because the head differs from HeadBody's: the match id takes the second word
    // and moves the room id to the third.
    std::vector<uint8_t> body(32, 0);
    if (app) {
        PutBodyWord(body, 0, app->GetUserId());
        PutBodyWord(body, 4, app->GetMatchId());
        PutBodyWord(body, 8, app->GetRoomId());
        PutBodyWord(body, 12, app->GetRoomEnterValue304());
    }
    return SendBody(201221, body);
}

bool CGameClient::ReportNotifyError(int32_t id, const uint8_t*, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return false;
    CGameNotify* notify = app->GetNotify();
    // A copy of the last record, or an all-zero one when there is no notification object, so the
    // report can be built either way.
    LastNotifyRecord last = notify ? notify->GetLastNotify() : LastNotifyRecord{};
    // The card-game layer fills the sub-code of its own notification.
    auto body = BuildNotifyErrorBody(*app, last, id, 0, length, platform::SystemClock().TickCount());
    // Only the id and the length describe the failed notification; its bytes are not sent.
    return SendBody(kRequestNotifyError, std::vector<uint8_t>(body.begin(), body.end()));
}

bool CGameClient::RequestPlayerDetail(int32_t userId)
{
    CGameAppBase* app = GetApp();
    std::vector<uint8_t> body(32, 0);
    if (app) {
        // The room id comes before the user id here, the reverse of HeadBody, so that helper
        // cannot be used for this request.
        PutBodyWord(body, 0, app->GetRoomId());
        PutBodyWord(body, 4, app->GetUserId());
    }
    PutBodyWord(body, 8, userId);
    return SendBody(201230, body);
}

namespace {

std::vector<uint8_t> MatchSignBody(CGameAppBase* app)
{
    // Shared by 201231 and 201232, which differ only in their id. Three words are filled and the
    // other 44 bytes stay zero.
    std::vector<uint8_t> body(56, 0);
    if (app) {
        PutBodyWord(body, 0, app->GetUserId());
        PutBodyWord(body, 4, app->GetGameId());
        PutBodyWord(body, 8, app->GetRoomId());
    }
    return body;
}

}  // namespace

bool CGameClient::SendMatchRequest201231()
{
    return SendBody(201231, MatchSignBody(GetApp()));
}

bool CGameClient::SendMatchRequest201232()
{
    return SendBody(201232, MatchSignBody(GetApp()));
}

bool CGameClient::SendForcedExitRequest(const std::string& reason)
{
    std::vector<uint8_t> body = HeadBody(84);
    // The reason fills bytes 20 to 83, the end of the body; the word at 16 between head and text
    // stays zero.
    PutBodyText(body, 20, 64, reason);
    return SendBody(201212, body);
}

bool CGameClient::AnswerExitRequest(int32_t userId, int32_t answer)
{
    // The same layout as in SetLookOnPermission: the other player's id at 16, the decision at 20,
    // and zeros up to 40.
    std::vector<uint8_t> body = HeadBody(40);
    PutBodyWord(body, 16, userId);
    PutBodyWord(body, 20, answer);
    return SendBody(201213, body);
}

bool CGameClient::SetLookOnPermission(int32_t userId, int32_t allow)
{
    std::vector<uint8_t> body = HeadBody(40);
    PutBodyWord(body, 16, userId);
    PutBodyWord(body, 20, allow);
    return SendBody(229560, body);
}

namespace {

std::string OwnName(CGameAppBase* app)
{
    // An empty name without an application, so the requests below still go out with a zeroed name
    // field.
    return app ? app->GetPlayerName(app->GetUserId()) : std::string();
}

}  // namespace

bool CGameClient::SendRequest214102()
{
    std::vector<uint8_t> body = HeadBody(428);
    // The name takes bytes 28 to 59 and the machine id 60 to 95. The gap from 16 to 27 and
    // everything from 96 on stay zero. SendRequest214104 uses the same offsets and must be kept in
    // step.
    PutBodyText(body, 28, 32, OwnName(GetApp()));
    PutBodyText(body, 60, 36, GetMachineId());
    return SendBody(214102, body);
}

bool CGameClient::SendRequest214104()
{
    std::vector<uint8_t> body = HeadBody(428);
    PutBodyText(body, 28, 32, OwnName(GetApp()));
    PutBodyText(body, 60, 36, GetMachineId());
    return SendBody(214104, body);
}

bool CGameClient::SendRequest214110(int32_t value)
{
    std::vector<uint8_t> body = HeadBody(380);
    // Here the name starts right behind the head, at 16, and its 36 bytes end where the value
    // begins, at 52. The offsets of 214102 do not apply.
    PutBodyText(body, 16, 36, OwnName(GetApp()));
    PutBodyWord(body, 52, value);
    return SendBody(214110, body);
}

// Only code 10 means that the change was accepted. An onlooker gets false with nothing sent and
// text unchanged.
bool CGameClient::ChangeTable(std::string& text)
{
    CGameAppBase* app = GetApp();
    if (!app || app->IsLookOn())
        return false;
    Reply reply;
    if (!SendBody(text, 201300, HeadBody(32), 1, reply))
        return false;
    if (reply.code == 10)
        return true;
    // This refusal is also put into the chat as a notice, so the player sees it there even if the
    // caller does not show text.
    if (reply.code == 210550)
        app->AddChatNotice(" <z=qv系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n");
    return false;
}

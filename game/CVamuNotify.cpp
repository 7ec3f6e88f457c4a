/*
 * Routes server notifications to the application, the table state and the table board. Dispatch
 * first turns ids that carry a game payload into their read record; DispatchRecord then picks a
 * handler by id or leaves the id to the card table's layer. The board is looked up afresh for each
 * notification, and its step is skipped when there is none, while the application and the table
 * state are still updated. At a deal's start and end the state is stored before the board is told,
 * so the board can already read the new values.
 */
#include "game/CVamuNotify.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/CTableStateSink.h"
#include "framework/app/NoticeText.h"
#include "framework/app/PlayerRecord.h"
#include "framework/frame/SystemBarContainer.h"
#include "framework/util/BoundedBytes.h"
#include "game/GamePayload.h"
#include "game/QrCodePanel.h"
#include "game/SignInRecord.h"
#include "game/VamuTableBoard.h"
#include "platform/WindowHost.h"
#include "rules/TableRecords.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t kNotifyVoiceCall = 19840340;
constexpr int32_t kNotifyShareInfo = 19840341;
constexpr int32_t kNotifyQuickCall = 19840345;
// The match clock's value handed to the side bars with a match table's snapshot: no
// record the client receives carries the match's elapsed time, and a value that is not
// negative leaves the clock as it runs.
constexpr int32_t kNoMatchClockValue = 0;

}  // namespace

void CVamuNotify::Dispatch(int32_t id, const uint8_t* data, size_t length)
{
    if (!IsGamePayloadId(id)) {
        DispatchRecord(id, data, length);
        return;
    }
    // The payload has to stay in this scope while the handlers run, because they get a pointer to
    // its bytes. An ignored one stops here and reaches neither a handler nor the recorder.
    const GamePayload payload = ReadGamePayload(id, data, length);
    if (!payload.Ignored())
        DispatchRecord(id, payload.Data(), payload.Size());
}

void CVamuNotify::DispatchRecord(int32_t id, const uint8_t* data, size_t length)
{
    switch (id) {
    case kNotifyDealStart: HandleDealStart(data, length); break;
    case 211080: HandleDealResult(data, length); break;
    case 211160: HandleTableSnapshot(data, length); break;
    case 400001: HandleCoupon(data, length); break;
    case 400002: HandleExchangeCoupon(data, length); break;
    case kNotifyVoiceCall:
    case kNotifyQuickCall: HandleCall(id, data, length); break;
    case kNotifyShareInfo: HandleShareInfo(data, length); break;
    case GAME_MSG_SIGN_IN_ANSWER:
    case GAME_MSG_SIGN_IN_PANEL: HandleSignIn(id, data, length); break;
    default: CCardGameNotify::Dispatch(id, data, length); return;  // it hands the id on itself
    }
    // Reached after the game's own handlers even when one of them returned early for want of a
    // board, so a recording does not depend on the board. For payload ids the recorder gets the
    // read record, not the raw bytes.
    HandToRecorder(id, data, length);
}

void CVamuNotify::OnTablePlayersExtra(const uint8_t* data, size_t length)
{
    if (length == 0)
        return;
    // The bytes are read as if they had come under the deal start's own id, so both ways end in
    // the same handler. It is called directly, not through DispatchRecord, so this deal head is
    // not handed to the recorder here.
    const GamePayload head = ReadGamePayload(kNotifyDealStart, data, length);
    HandleDealStart(head.Data(), head.Size());
}

namespace {

// The table board, while the frame holds one.
VamuTableBoard* Board()
{
    CGameAppBase* app = GetApp();
    // Null also when the main game is missing or of another class. Callers ask again for each
    // notification instead of keeping the pointer, so they never hold on to a board that has been
    // replaced.
    return app != nullptr ? dynamic_cast<VamuTableBoard*>(app->GetMainGame()) : nullptr;
}

}  // namespace

void CVamuNotify::HandleDealStart(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    // From here until the deal result clears the mark, HandleResetSeats leaves the player boards
    // alone.
    app->SetPlaying();
    if (CTableStateSink* state = app->GetTableState())
        state->StoreDealStart(data, length);
    if (VamuTableBoard* board = Board())
        board->OnDealStart(data, length);
}

void CVamuNotify::HandleDealResult(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    // The playing mark goes first, and storing the result zeroes the table status, so the
    // application and the board hear of the result when the deal no longer counts as running.
    app->ClearPlaying();
    if (CTableStateSink* state = app->GetTableState())
        state->StoreDealResult(data, length);
    app->OnGameResult(data, length);
    if (VamuTableBoard* board = Board())
        board->OnDealEnd(data, length);
}

void CVamuNotify::HandleTableSnapshot(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    VamuTableBoard* board = Board();
    if (board != nullptr)
        board->ResetTable();
    // What arrived, at most the record's size; the rest of the record zero.
    std::span<uint8_t> record = app->GetTableRecord();
    // The span is the table state's own snapshot, so this copy replaces it in place and no
    // separate store call is needed. The side bars and the board are told only afterwards, when
    // the getters already answer from the new record.
    BoundedBytes(data, length).Copy(0, record.data(), record.size());
    if (auto* bars = dynamic_cast<SystemBarContainer*>(app->GetSubSystem())) {
        if (app->IsMatch())
            bars->OnMatchTableSnapshot(kNoMatchClockValue);
        else
            bars->OnTableSnapshot();
    }
    if (board != nullptr)
        board->OnEnterLookOnOk();
}

void CVamuNotify::HandleCall(int32_t id, const uint8_t* data, size_t length)
{
    VamuTableBoard* board = Board();
    if (board == nullptr)
        return;
    const BoundedBytes call(data, length);
    // DispatchRecord sends just two ids here, so whatever is not a voice call is a quick call. A
    // third id added to that case would need its own branch.
    if (id == kNotifyVoiceCall)
        board->OnVoiceCall(call.I32(0), call.I32(4));
    else
        board->OnQuickCall(call.I32(0), call.I32(4));
}

void CVamuNotify::HandleShareInfo(const uint8_t* data, size_t length)
{
    if (VamuTableBoard* board = Board())
        board->OnShareInfo(data, length);
}

void CVamuNotify::HandleSignIn(int32_t id, const uint8_t* data, size_t length)
{
    VamuTableBoard* board = Board();
    if (board == nullptr)
        return;
    // The same holds here: the other id that DispatchRecord sends is the panel's data.
    if (id == GAME_MSG_SIGN_IN_ANSWER)
        board->OnSignInAnswer(data, length);
    else
        board->OnSignInPanelData(data, length);
}

void CVamuNotify::OnTableNotice211200(const uint8_t* data, size_t length)
{
    if (VamuTableBoard* board = Board())
        board->OnTableChat(data, length);
    CCardGameNotify::OnTableNotice211200(data, length);
}

void CVamuNotify::HandlePlayerOffline(const uint8_t* data, size_t length)
{
    if (VamuTableBoard* board = Board())
        board->OnPlayerOffline(data, length);
}

void CVamuNotify::HandleGameData(const uint8_t* data, size_t length)
{
    if (VamuTableBoard* board = Board())
        board->OnGameData(data, length);
}

void CVamuNotify::HandleResetSeats(const uint8_t*, size_t)
{
    CGameAppBase* app = GetApp();
    // During a deal the player boards are not refreshed.
    if (app == nullptr || app->IsPlaying())
        return;
    if (VamuTableBoard* board = Board())
        board->RefreshPlayerBoards();
}

void CVamuNotify::HandlePlayerReady(const uint8_t* data, size_t length)
{
    CCardGameNotify::HandlePlayerReady(data, length);
    if (VamuTableBoard* board = Board())
        board->OnPlayerStarted(data, length);
}

void CVamuNotify::HandleThrowPhase(const uint8_t* data, size_t length)
{
    CCardGameNotify::HandleThrowPhase(data, length);
    if (VamuTableBoard* board = Board())
        board->OnPlayPhase(data, length);
}

void CVamuNotify::HandleTurn(const uint8_t* data, size_t length)
{
    if (VamuTableBoard* board = Board())
        board->OnTurnChanged(data, length);
}

void CVamuNotify::HandlePlay(const uint8_t* data, size_t length)
{
    if (VamuTableBoard* board = Board())
        board->OnPlay(data, length);
}

void CVamuNotify::HandlePass(const uint8_t* data, size_t length)
{
    if (VamuTableBoard* board = Board())
        board->OnPass(data, length);
}

void CVamuNotify::HandleCardViewAsk(const uint8_t* data, size_t length)
{
    // The board refuses when the player's setting rejects such requests; an asker whose
    // record refuses card views is not heard either.
    CGameAppBase* app = GetApp();
    // The asker's user id is the first value of the record. An asker who is not found is not held
    // back here: the request still goes to the board.
    const PlayerRecord* asker = app != nullptr ? app->FindPlayer(BoundedBytes(data, length).I32(0)) : nullptr;
    if (asker != nullptr && asker->cardViewRefused != 0)
        return;
    if (VamuTableBoard* board = Board())
        board->OnCardViewRequest(data, length);
}

void CVamuNotify::HandleCardViewAnswer(const uint8_t* data, size_t length)
{
    if (VamuTableBoard* board = Board())
        board->OnCardViewAnswer(data, length);
}

void CVamuNotify::HandleShowCards(const uint8_t* data, size_t length)
{
    if (VamuTableBoard* board = Board())
        board->OnShowCards(data, length);
}

namespace {

constexpr int kLeaveNoticeSeconds = 10;
constexpr uint32_t kLeaveNoticeFlags = 48;
constexpr size_t kLabelBytes = 128;

}  // namespace

void CVamuNotify::OnLeaveTable(const uint8_t* data, size_t length)
{
    CCardGameNotify::OnLeaveTable(data, length);
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    if (platform::WindowHost* host = app->GetWindowHost())
        host->Raise();
    const BoundedBytes bytes(data, length);
    std::string label;
    // The name goes into a text that the notice reads as markup, so it is escaped first; otherwise
    // characters in a player's name could act as tags.
    AppendMarkupEscaped(label, app->GetSeatPlayerLabel(bytes.I32(4)), kLabelBytes);
    char text[384];
    // A non-zero value at +8 means a forced exit. The deductions arrive as negative numbers and
    // are negated for the text: -50 at +24 and -3 at +20 read as 50两 and 3分. The text is cut at
    // 383 bytes if it grows longer.
    if (bytes.I32(8) != 0)
        std::snprintf(text, sizeof text, "%s 已经强行退出，游戏结束。(扣除%d两,%d分)", label.c_str(),
                      -bytes.I32(24), -bytes.I32(20));
    else
        std::snprintf(text, sizeof text, "%s 已经离开，游戏结束。", label.c_str());
    TimedNotice(text, kLeaveNoticeSeconds, kLeaveNoticeFlags, "zqf抱歉");
}

void CVamuNotify::OnNotify211920(const uint8_t* data, size_t length)
{
    CCardGameNotify::OnNotify211920(data, length);
    VamuTableBoard* board = Board();
    // Without a board, or when its QR module is not a QrCodePanel, nothing is shown; the
    // framework's handling above has run in either case.
    if (auto* panel = board ? dynamic_cast<QrCodePanel*>(board->FindQrModule()) : nullptr)
        panel->ShowUrl(ReadQrCodeNotice(data, length));
}

std::string TicketsChatLine(int32_t tickets)
{
    char text[160];
    // Even the longest 32-bit number, 11 characters with its sign, fits the buffer with the fixed
    // text.
    std::snprintf(text, sizeof text, " <z=qv系统通知> 恭喜您获得<c=255> %d <>张兑换券 \r\n", tickets);
    return text;
}

void CVamuNotify::HandleCoupon(const uint8_t* data, size_t length)
{
    if (VamuTableBoard* board = Board())
        board->OnExchangeActivity(data, length);
}

void CVamuNotify::HandleExchangeCoupon(const uint8_t* data, size_t length)
{
    if (VamuTableBoard* board = Board()) {
        // With a board the record goes to it as it came, and the return keeps the chat line from
        // announcing the same tickets a second time.
        board->OnTicketsWon(data, length);
        return;
    }
    CGameAppBase* app = GetApp();
    const BoundedBytes bytes(data, length);
    // Only the own user's tickets are announced, and an empty record is dropped before its id is
    // compared.
    if (!app || length == 0 || bytes.I32(0) != app->GetUserId())
        return;
    app->AddChatNotice(TicketsChatLine(bytes.I32(16)));
}

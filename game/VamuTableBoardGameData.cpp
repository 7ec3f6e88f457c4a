// The table board's side of the game data channel: sending with or without a reply,
// the routing of incoming sub-codes, and the players going offline and coming back.

#include "engine/widgets/NumberText.h"
#include "framework/app/CGameNotify.h"
#include "framework/util/BoundedBytes.h"
#include "game/CVamuApp.h"
#include "game/CVamuTableState.h"
#include "game/GameDataHeader.h"
#include "game/PlayCalls.h"
#include "game/VamuPlayerBoard.h"
#include "game/VamuTableBoard.h"
#include "rules/TableRecords.h"

#include <algorithm>

namespace {

// The two ranges choose the handler in OnGameData. The codes between them, 19840333 and 19840334,
// belong to neither and are dropped.
constexpr int32_t kTableDataFirst = 19840324;
constexpr int32_t kTableDataLast = 19840332;
constexpr int32_t kGameGameDataFirst = 19840335;
constexpr int32_t kGameGameDataLast = 19840337;
constexpr uint32_t PROPERTY_BACK_COLOUR = 50014;

}  // namespace

// Returns the client's result code, or kCodeCardRequestFailed when there is no application to send
// through.
int32_t VamuTableBoard::SendGameData(int32_t code, const void* data, size_t length, bool wantReply)
{
    CVamuApp* app = GetVamuApplication();
    if (app == nullptr)
        return kCodeCardRequestFailed;
    // Capped so that the length fits the signed 32-bit size the client takes.
    int32_t size = static_cast<int32_t>(std::min<size_t>(length, 0x7fffffff));
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!wantReply)
        return app->Client().SendGameData(code, size, bytes, 0);
    int32_t result = 0;
    // Here size is the length of the request, but after the call it is read as the length of the
    // reply. The reply is owned by this function and freed on return, so a handler must copy
    // whatever it wants to keep.
    const std::unique_ptr<uint8_t[]> reply = app->Client().SendGameDataForReply(code, result, size, bytes);
    // The reply takes the path of the server's messages, then it is freed.
    if (reply != nullptr && size > 0)
        if (CGameNotify* notify = app->GetNotify())
            notify->DispatchNotification(kNotifyGameData, reply.get(), static_cast<size_t>(size));
    return result;
}

// Splits a record into head and body and routes it by sub-code. Null data or a record shorter than
// the head is dropped.
void VamuTableBoard::OnGameData(const uint8_t* data, size_t length)
{
    if (data == nullptr || length < sizeof(GameDataHeader))
        return;
    const BoundedBytes record(data, length);
    const int32_t subCode = record.I32(offsetof(GameDataHeader, subCode));
    // The data length never reaches past what followed the head.
    const size_t behind = length - sizeof(GameDataHeader);
    // A negative length becomes 0 and one that is too large is cut: a head announcing 100 bytes
    // with 40 behind it gives 40.
    const size_t dataLength =
        std::min(static_cast<size_t>(std::max(record.I32(offsetof(GameDataHeader, dataLength)), 0)), behind);
    const uint8_t* body = data + sizeof(GameDataHeader);
    if (subCode >= kTableDataFirst && subCode <= kTableDataLast)
        OnTableGameData(subCode, body, dataLength);
    else if (subCode >= kGameGameDataFirst && subCode <= kGameGameDataLast)
        OnGameGameData(subCode, body, dataLength);
}

void VamuTableBoard::OnTableGameData(int32_t subCode, const uint8_t* data, size_t length)
{
    // The body begins with the seat. The value is used only after the next test has confirmed that
    // four bytes were there.
    const int seat = BoundedBytes(data, length).I32(0);
    if (length < 4 || seat < 0 || seat >= kSeats)
        return;
    switch (subCode) {
    case GAME_DATA_PLAYER_BACK: OnPlayerBack(seat); break;
    case GAME_DATA_AUTO_PLAY_ON: OnAutoPlayOn(seat); break;
    case GAME_DATA_AUTO_PLAY_OFF: OnAutoPlayOff(seat); break;
    // Other sub-codes inside the table range are accepted by the routing but have no effect here.
    default: break;
    }
}

void VamuTableBoard::OnGameGameData(int32_t subCode, const uint8_t* data, size_t length)
{
    if (subCode == GAME_DATA_SHOW_CARDS)
        OnShowCards(data, length);
}

// Acts only on a board marked offline, so a repeated message adds no second chat line.
void VamuTableBoard::OnPlayerBack(int seat)
{
    CVamuApp* app = GetVamuApplication();
    VamuPlayerBoard* plate = seat >= 0 && seat < seatCount ? PlateOfSeat(seat) : nullptr;
    if (app == nullptr || plate == nullptr || !plate->IsOffline())
        return;
    AddChatLine(PlayerBackLine(static_cast<uint32_t>(GetIntProperty(PROPERTY_BACK_COLOUR)),
                               app->GetSeatPlayerName(seat)));
    plate->SetOffline(0);
    if (clockDigits != nullptr) {
        clockDigits->Show();
        // Despite its name, unused0 is read here: it supplies the clock's number when the
        // returning player has the turn. Otherwise the clock is shown with the number it had.
        if (CVamuTableState* state = GetTableState(); state != nullptr && state->GetTurnSeat() == seat)
            clockDigits->SetValue(state->GetSnapshot()->seats[seat].unused0);
        clockDigits->Invalidate();
    }
}

// The record names a user, not a seat, so the seat is searched for. User id 0 and users not at the
// table are ignored.
void VamuTableBoard::OnPlayerOffline(const uint8_t* data, size_t length)
{
    CVamuApp* app = GetVamuApplication();
    const int32_t userId = BoundedBytes(data, length).I32(0);
    if (app == nullptr || userId == 0)
        return;
    int seat = 0;
    // Stops at the first match or at the smaller of the two limits; reaching a limit means not
    // found.
    while (seat < seatCount && seat < kSeats && app->GetSeatUserId(seat) != userId)
        ++seat;
    if (seat >= seatCount || seat >= kSeats)
        return;
    // The own client is here: it tells the server so instead.
    if (seat == OwnSeat() && !IsLookerOn()) {
        // Returning here keeps the own board from being marked offline. An onlooker does not enter
        // this branch, so the seat being watched can be marked.
        SendGameData(GAME_DATA_PLAYER_ONLINE, nullptr, 0);
        return;
    }
    AddChatLine(PlayerOfflineLine(app->GetSeatPlayerName(seat)));
    // This mark is what OnPlayerBack later requires before it reacts.
    if (VamuPlayerBoard* plate = PlateOfSeat(seat))
        plate->SetOffline(1);
}

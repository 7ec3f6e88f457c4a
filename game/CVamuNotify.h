#pragma once
// The game's notification object, the one the frame window hands every server
// notification: the game's own ids, then the card table's layer, then the framework's
// dispatcher. The handlers update the application and the table state; the table
// board's side of each joins it with the board.

#include "game/CCardGameNotify.h"

#include <string>

constexpr int32_t kNotifyDealStart = 211040;

// The chat line of tickets won.
std::string TicketsChatLine(int32_t tickets);

class CVamuNotify : public CCardGameNotify {
public:
    void Dispatch(int32_t id, const uint8_t* data, size_t length) override;
    // The part behind the player entries of 211028 is the table's current deal head;
    // nothing when no bytes are left behind the entries.
    void OnTablePlayersExtra(const uint8_t* data, size_t length) override;
    // The framework's handling, the main window to the front, then a notice naming who
    // left (forced: with what was deducted); the label is escaped for the markup, a seat
    // outside 0..7 names nobody.
    void OnLeaveTable(const uint8_t* data, size_t length) override;

    // The card table's ids: the table state's part, then the table board's.
    void HandlePlayerReady(const uint8_t* data, size_t length) override;
    void HandleThrowPhase(const uint8_t* data, size_t length) override;
    void HandleTurn(const uint8_t* data, size_t length) override;
    void HandlePlay(const uint8_t* data, size_t length) override;
    void HandlePass(const uint8_t* data, size_t length) override;
    void HandleCardViewAsk(const uint8_t* data, size_t length) override;
    void HandleCardViewAnswer(const uint8_t* data, size_t length) override;
    void HandleShowCards(const uint8_t* data, size_t length) override;
    // The framework's handling, then the QR code panel on the table board shows it.
    void OnNotify211920(const uint8_t* data, size_t length) override;
    void HandlePlayerOffline(const uint8_t* data, size_t length) override;
    void HandleGameData(const uint8_t* data, size_t length) override;
    // Only while not playing: the plates drawn again.
    void HandleResetSeats(const uint8_t* data, size_t length) override;
    // The board's chat line (spoken phrase and bubble), then the framework's handling.
    void OnTableNotice211200(const uint8_t* data, size_t length) override;

    // ---- the game's handlers, in slot order ----
    // Playing; the deal start (what arrived, zero-filled to its 532 bytes) into the table state.
    virtual void HandleDealStart(const uint8_t* data, size_t length);
    // An exchange activity (+16) for the table board.
    virtual void HandleCoupon(const uint8_t* data, size_t length);
    // Tickets won by the own user (+0): the table board's notice and animation, or
    // without a board a chat notice with the count at +16.
    virtual void HandleExchangeCoupon(const uint8_t* data, size_t length);

private:
    // The game's ids on their read records; every other id to the card table's layer.
    void DispatchRecord(int32_t id, const uint8_t* data, size_t length);
    void HandleDealResult(const uint8_t* data, size_t length);
    // The board reset, the snapshot kept, the side bars told (in a match its clock's
    // value, else the plain hook), then the board rebuilt from it.
    void HandleTableSnapshot(const uint8_t* data, size_t length);
    // The game's server messages: voice and quick calls {seat, index}, the share record.
    void HandleCall(int32_t id, const uint8_t* data, size_t length);
    void HandleShareInfo(const uint8_t* data, size_t length);
    // The sign-in answer and the sign-in panel's data for the table board.
    void HandleSignIn(int32_t id, const uint8_t* data, size_t length);
};

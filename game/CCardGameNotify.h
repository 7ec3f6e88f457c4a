#pragma once
// The card-game layer of the notification object: the card table's notification ids
// between the game's own ids and the framework's dispatcher. Each handler updates the
// table state; the table board's side of each joins it with the board.

#include "framework/app/CGameNotify.h"

class CCardGameNotify : public CGameNotify {
public:
    // The card table's ids; any other id goes to the framework's dispatcher.
    void Dispatch(int32_t id, const uint8_t* data, size_t length) override;
    // As the framework's; for 229500 the second word is the game data's sub-code.
    void RecordLastNotify(int32_t id, const uint8_t* data, size_t length) override;

    // ---- the layer's handlers, in slot order ----
    virtual void HandlePlayerReady(const uint8_t* data, size_t length);
    virtual void HandleGameData(const uint8_t*, size_t) {}
    virtual void HandlePlayerOffline(const uint8_t*, size_t) {}
    virtual void HandleCardViewAsk(const uint8_t*, size_t) {}
    virtual void HandleCardViewAnswer(const uint8_t*, size_t) {}
    virtual void HandleShowCards(const uint8_t*, size_t) {}
    virtual void HandlePass(const uint8_t*, size_t) {}
    virtual void HandlePlay(const uint8_t*, size_t) {}
    virtual void HandleTurn(const uint8_t*, size_t) {}
    // The throw phase: the table status becomes 257 (deal running, throw phase).
    virtual void HandleThrowPhase(const uint8_t* data, size_t length);
    virtual void HandleResetSeats(const uint8_t*, size_t) {}

protected:
    // Once for every dispatched id: to the table view's recording hook while the
    // application records replays and no replay file plays.
    void HandToRecorder(int32_t id, const uint8_t* data, size_t length);
};

// Table status of the throw phase: a deal is running (bit 0) in its throw phase (bit 8).
constexpr int32_t kTableStatusThrowPhase = 257;

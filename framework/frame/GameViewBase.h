#pragma once
// The framework's base of the table view ("MainGame"): the replay board, the idle-kick
// delay, the silver-range check, the subsidy and silver-reward requests with their wait
// texts, and a few platform notifications routed to hooks the game's board fills.

#include "engine/objects/AreaObject.h"

#include <cstddef>
#include <cstdint>

class ReplayBoard;

// The view's own events.
constexpr uint32_t EV_VIEW_IDLE_KICK = 80000103;

class GameViewBase : public AreaObject {
public:
    static constexpr double kReplayBoardDepth = 10000;
    static constexpr int32_t kReplayMaxStepDelay = 5000;

    GameViewBase() = default;
    ~GameViewBase() override = default;

    // Only while the application records replays or plays a replay file: the board of
    // the room's format as the view's child, on the top layer, shown only for a file.
    virtual void CreateReplayBoard();

    int OnMessage(EngineMessage& message) override;

    // Hooks of the game's board; empty here.
    virtual void OnTableArranged() {}
    virtual void OnTableChanged() {}
    virtual void ResetTable() {}
    virtual void ResetBoards() {}

    // The idle kick of rooms with configuration bits 6 and 7: the seconds a seated
    // player may wait without starting come from the start record.
    virtual void LoadIdleKickTime();
    // A new delay of the idle seconds (none while one is pending or for 0 or less); when
    // it runs out the player is asked to leave.
    virtual void StartIdleKickTimer();
    virtual void StopIdleKickTimer();
    // The silver-range check of rooms with configuration bit 1.
    virtual void CheckSilverRange();
    // Requests that wait for their replies behind a wait text, then hand the result to
    // the application (a failed reward shows its text).
    virtual void RequestSubsidyConfig(int32_t value);
    virtual void RequestSubsidy(int32_t value, int32_t kind);
    virtual void RequestSubsidyEx(int32_t value, int32_t kind);
    virtual void RequestSilverReward(int32_t value);

    // Notification hooks: the notification's data as the dispatcher copied it.
    virtual void OnNotify211920(const uint8_t*) {}
    // A player's status changed (notification 211430): the record as received.
    virtual void OnNotify211430(const uint8_t*, size_t) {}
    virtual void OnNotify214100(const uint8_t*) {}
    virtual void OnNotify214101() {}
    virtual void OnNotify214102() {}
    virtual void OnNotify214103() {}
    virtual void OnNotify60031() {}
    virtual void OnNotify214110() {}

    int32_t GetIdleSeconds() const { return idleSeconds_; }
    uint64_t GetIdleEvent() const { return idleEvent_; }

    // The recording hook's work: a notification the dispatcher handled while the
    // application records and no replay file plays goes to the replay board's rules.
    virtual void RecordForReplay(int32_t id, const uint8_t* data, size_t length);

    ReplayBoard* GetReplayBoard() const { return replayBoard_; }

protected:
    void OnLinkDropped(EngineObject* child) override;

private:
    ReplayBoard* replayBoard_ = nullptr;
    uint64_t idleEvent_ = 0;
    int32_t idleSeconds_ = -1;
};

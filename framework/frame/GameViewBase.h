#pragma once
// The framework's base of the table view ("MainGame"). Declared with the operations the
// client calls; their bodies come with the view itself.

#include "engine/objects/AreaObject.h"

#include <cstddef>
#include <cstdint>

class ReplayBoard;

class GameViewBase : public AreaObject {
public:
    static constexpr double kReplayBoardDepth = 10000;
    static constexpr int32_t kReplayMaxStepDelay = 5000;

    GameViewBase() = default;
    ~GameViewBase() override = default;

    // Only while the application records replays or plays a replay file: the board of
    // the room's format as the view's child, on the top layer, shown only for a file.
    virtual void CreateReplayBoard();

    // The kick timer of an idle player (rooms with configuration bits 6 and 7).
    virtual void StartIdleKickTimer() {}
    virtual void StopIdleKickTimer() {}
    // A player's status changed (notification 211430): the record as received.
    virtual void OnNotify211430(const uint8_t*, size_t) {}
    // The recording hook's work: a notification the dispatcher handled while the
    // application records and no replay file plays goes to the replay board's rules.
    virtual void RecordForReplay(int32_t id, const uint8_t* data, size_t length);

    ReplayBoard* GetReplayBoard() const { return replayBoard_; }

protected:
    void OnLinkDropped(EngineObject* child) override;

private:
    ReplayBoard* replayBoard_ = nullptr;
};

#pragma once
// The framework's base of the table view ("MainGame"). Declared with the operations the
// client calls; their bodies come with the view itself.

#include "engine/objects/AreaObject.h"

class GameViewBase : public AreaObject {
public:
    GameViewBase() = default;
    ~GameViewBase() override = default;

    // The kick timer of an idle player (rooms with configuration bits 6 and 7).
    virtual void StartIdleKickTimer() {}
    virtual void StopIdleKickTimer() {}
};

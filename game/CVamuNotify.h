#pragma once
// The game's notification object, the one the frame window hands every server
// notification. The game's and the card table's own ids join it with the table board;
// everything else goes to the framework's dispatcher.

#include "framework/app/CGameNotify.h"

class CVamuNotify : public CGameNotify {
public:
    CVamuNotify() = default;
};

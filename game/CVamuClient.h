#pragma once
// The game's server client: the card table's requests and the game's user-info request.

#include "game/CCardGameClient.h"

constexpr int32_t kRequestUserInfo = 400003;

class CVamuClient : public CCardGameClient {
public:
    // Request 400003: the head and the own player name in 32 bytes (at most 31 of text,
    // cut on a whole character).
    virtual bool SendUserInfo();
};

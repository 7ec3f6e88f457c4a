#pragma once
// The share record the server sends before a share (game message 19840341): the game's
// page link and a picture link.

#include "game/GamePayload.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr uint32_t GAME_MSG_SHARE_INFO = 19840341;
inline constexpr size_t kSharePageLinkAt = 4;
inline constexpr size_t kSharePictureLinkAt = kSharePageLinkAt + kShareLinkBytes;

struct ShareLinks {
    std::string pageLink;
    std::string pictureLink;
};

// Each link ends at its first zero byte, at 127 bytes or at the payload's end.
ShareLinks ReadShareLinks(const uint8_t* payload, size_t length);

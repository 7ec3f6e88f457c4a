#pragma once
// Posts {receiver, code, text, 0} where the text is a copy that travels with the message:
// the object module delivers it on its next frame and frees the copy afterwards, so the
// param stays valid while the receiver handles it, whatever happened to the sender.

#include "engine/objects/EngineObject.h"

#include <cstdint>
#include <string>

// False (and nothing posted) without a core.
bool PostTextMessage(EngineObject& sender, uint32_t receiver, uint32_t code, const std::string& text);

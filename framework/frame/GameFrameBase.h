#pragma once
// The frame object: the root engine object of the main window, which holds the frame
// skin, the table board ("MainGame") and the system-bar container ("SubSystem"), and
// shows the frame's boxes. Operations that the application and the notifications call
// are virtual; each does nothing until the frame's own code fills it.

#include "engine/core/EngineMessage.h"
#include "engine/objects/AreaObject.h"

#include <cstdint>
#include <string>

class GameFrameBase : public AreaObject {
public:
    GameFrameBase() = default;
    ~GameFrameBase() override = default;

    // A box with the text, an optional icon picture and a countdown of `seconds`; its
    // answers send okEvent or cancelEvent (a code of 0 sends nothing).
    virtual void ShowMessageBox(const std::string& text, const EngineMessage& okEvent,
                                const EngineMessage& cancelEvent, int seconds, uint32_t flags,
                                const std::string& icon);
    // A box whose OK leaves the table and whose cancel closes the window.
    virtual void ShowTimedNotice(const std::string& text, int seconds, uint32_t flags, const std::string& icon);
    // As ShowTimedNotice, with a link and the two button pictures.
    virtual void ShowMessageBoxEx(const std::string& text, const std::string& linkText, int linkKind, int seconds,
                                  uint32_t flags, const std::string& icon, const std::string& okPicture,
                                  const std::string& cancelPicture);
};

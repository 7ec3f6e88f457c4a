#pragma once
// The chat tool row's buttons on the input bar: a picture button with the button sounds,
// a tool tip, and a click that sends its event to the system-bar container.

#include <cstdint>

class ImageButton;
class ServiceObject;

struct ChatToolButton {
    const char* picture;
    uint32_t event;
    const char* name;  // null: unnamed
    const char* toolTip;
};

constexpr int kChatToolTipWidth = 120;

// Emote, clear, screenshot, complaint and safe box, in the row's order.
extern const ChatToolButton kChatToolButtons[5];

// The button attached beside the container, pixel hit tested, shown, its click {container,
// event, 0, 0} and its tool tip attached; null when the object module takes no object.
ImageButton* MakeChatToolButton(ServiceObject& container, const ChatToolButton& tool);

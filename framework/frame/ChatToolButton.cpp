/*
 * Holds the table of chat tool buttons and builds one button from an entry: the button is made,
 * named and shown first, then a tool tip is attached to it.
 */
#include "framework/frame/ChatToolButton.h"

#include "engine/objects/EngineEvents.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ToolTip.h"
#include "framework/frame/InputBar.h"
#include "framework/frame/SoundButton.h"
#include "framework/frame/SystemBarContainer.h"

const ChatToolButton kChatToolButtons[5] = {
    {"btnFace", EV_BARS_EMOTE_BUTTON, ChatBox::kEmoteButton, " 表情 "},
    {"qv清屏按钮", EV_BARS_CLEAR_BUTTON, nullptr, "清除聊天"},
    {"qv截屏按钮", EV_BARS_SCREENSHOT_BUTTON, nullptr, " 截图 "},
    {"qv投诉按钮", EV_BARS_COMPLAINT_BUTTON, nullptr, " 投诉 "},
    {"qv保险箱按钮", EV_BARS_SAFEBOX_BUTTON, InputBar::kSafeBoxButton, " 保险箱 "},
};

ImageButton* MakeChatToolButton(ServiceObject& container, const ChatToolButton& tool)
{
    ImageButton* button = CreateSoundButton(container, tool.picture, tool.event, OBJ_FLAG_PIXEL_HIT);
    if (button == nullptr)
        return nullptr;
    if (tool.name != nullptr)
        button->SetName(tool.name);
    button->Show();
    auto* tip = new ToolTip();
    container.AddObject(tip);
    // A tip that could not be attached is deleted, and the button is still returned, working
    // without one.
    if (!tip->IsAttached()) {
        delete tip;
        return button;
    }
    tip->Attach(button, tool.toolTip, kChatToolTipWidth);
    // Links the tip to its button as an owned child, although the container was what took it in.
    button->AddChild(tip, LINK_OWNED);
    return button;
}

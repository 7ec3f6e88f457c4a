#pragma once
// The chat box of the side bars: the chat view with its skin background, the lines and
// notices the system-bar container writes, and the emote picker that the emote button
// toggles (created on first use, filled from the emote index).

#include "engine/objects/Widget.h"
#include "engine/paint/DrawList.h"
#include "framework/frame/EmotePicker.h"

#include <string>
#include <string_view>
#include <vector>

class CGameAppBase;
class ChatTextView;
class ImageButton;

// The picker's loss of the keyboard focus, as the chat box hears it.
constexpr uint32_t CHAT_MSG_PICKER_BLUR = 80001000;

// What the chat box asks of the container it lives in (found by the name "SubSystem").
class ChatBoxHost {
public:
    virtual ~ChatBoxHost() = default;
    // The container's area in scene coordinates.
    virtual EngineRect GetBarArea() = 0;
    virtual int GetInputBarHeight() = 0;
};

// The entries of an emote index "code=value|code=value|..." (read within its bytes); an
// item without '=' is skipped.
std::vector<EmoteEntry> ReadEmoteIndex(std::string_view bytes);

class ChatBox : public Widget {
public:
    static constexpr const char* kName = "ChatBox";
    static constexpr const char* kEmoteButton = "系统栏表情按钮";
    static constexpr const char* kEmoteIndex = "表情索引.text";
    static constexpr const char* kTopPiece = "SystemChatBox1";
    static constexpr const char* kRepeatedPiece = "SystemChatBox2";
    static constexpr int kViewStyle = 0x40F;
    static constexpr int kViewOption = 0x200;
    static constexpr int kMaxFontSize = 30;
    static constexpr int kNoticeMaxFontSize = 3000;
    static constexpr int kAfterNoticeMaxFontSize = 300;

    explicit ChatBox(CGameAppBase* app = nullptr) : app_(app) {}
    ~ChatBox() override = default;

    int OnCreate() override;
    int OnMessage(EngineMessage& message) override;

    virtual void Relayout();
    virtual void ToggleEmotePicker();
    virtual void LoadEmoteIndex();
    virtual void PlaceEmotePicker();
    virtual void Clear();
    virtual void AddLine(const char* text);
    virtual void AddNoticeText(const char* text);

    ChatTextView* GetView() const { return view_; }
    EmotePicker* GetPicker() const { return picker_; }

private:
    ImageButton* EmoteButton();
    // The container's area and its input bar's height; the box itself without a container.
    EngineRect HostArea(int* inputBarHeight);

    CGameAppBase* app_;
    ChatTextView* view_ = nullptr;
    EmotePicker* picker_ = nullptr;
};

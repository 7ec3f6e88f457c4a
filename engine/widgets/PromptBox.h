#pragma once
// The engine's message box: a panel canvas on which the caller draws its text, up to two
// text buttons, OK ("确定") and Cancel ("取消"), and an optional countdown of at most 99
// seconds that answers Cancel when it runs out. The box posts the caller's message for
// the answer, fades out and removes itself; it answers once. It is dragged by its panel
// and lies in the top-most layer.

#include "engine/core/EngineMessage.h"
#include "engine/objects/Widget.h"

#include <cstdint>

class CanvasObject;
class TextButton;

// Link flags of the buttons and the countdown: everything but scaling.
constexpr uint32_t kPromptChildLinks = LINK_FULL & ~LINK_SCALE;
static_assert(kPromptChildLinks == 0x1bc0ab);

class PromptBox : public Widget {
public:
    static constexpr int kMaxCountdown = 99;

    PromptBox() = default;
    ~PromptBox() override = default;

    int OnMessage(EngineMessage& message) override;

    // Builds the panel (the body), the buttons for the messages given (null: none) and,
    // for a countdown above 0, the countdown and its first tick. Answers the panel.
    virtual CanvasObject* Create(int width, int height, const EngineMessage* ok, const EngineMessage* cancel,
                                 int countdown);
    virtual CanvasObject* GetPanel() { return panel_; }
    virtual TextButton* GetOkButton() { return okButton_; }
    virtual TextButton* GetCancelButton() { return cancelButton_; }
    // Nothing sets it: always none.
    virtual EngineObject* GetExtraChild() { return nullptr; }
    virtual CanvasObject* GetCountdownCanvas() { return countdown_; }
    virtual void DrawCountdown();
    // Ends the countdown and the box's own fades, fades out and removes the box; a box
    // that is closing answers nothing more.
    virtual void Close();

    int GetSeconds() const { return seconds_; }
    bool IsClosing() const { return closing_; }

private:
    void Answer(const EngineMessage& message);
    void NextTick();

    CanvasObject* panel_ = nullptr;
    TextButton* okButton_ = nullptr;
    TextButton* cancelButton_ = nullptr;
    CanvasObject* countdown_ = nullptr;
    int seconds_ = 0;
    EngineMessage okMessage_{};
    EngineMessage cancelMessage_{};
    uint64_t tickEvent_ = 0;  // the pending tick's delay, 0 when none
    bool closing_ = false;
};

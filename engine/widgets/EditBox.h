#pragma once
// The engine's text input field: a rich text box with the keyboard focus that takes typed
// characters and editing keys, pastes, shows a placeholder, keeps to a maximum length,
// recalls submitted texts with Up and Down, submits with Enter and hands the focus to a
// linked box with Tab. Text added to it never makes inline objects.

#include "engine/widgets/RichTextBox.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

struct InputState;

class EditBox : public RichTextBox {
public:
    // What an inline object of the content counts for and stands for in the text.
    static constexpr int kObjectLength = 6;

    EditBox() = default;
    ~EditBox() override = default;

    int OnMessage(EngineMessage& message) override;
    int ParseObjectTag(const std::string&) override { return 0; }
    // Keeps the content within the maximum length: text added at the maximum is refused,
    // and what passes it is cut from the end of the text just added.
    int AddText(const char* text) override;
    void OnButtonDown(int x, int y) override;

    using RichTextBox::Create;
    virtual void Create(int width, int height, uint32_t style);
    virtual void SetEnterOptions(uint32_t receiver, uint32_t code, int hideAfterSubmit);
    // 1 when the key was taken.
    virtual int OnKey(uint32_t key, uint32_t flags);
    virtual void OnEnter();
    // Sends {receiver, code, the content as plain text, the box} at once; the text is valid
    // during the call (the receiver copies what it keeps). Nothing while either is 0.
    virtual void Submit();
    virtual void AddHistory(const char* text);
    virtual void OnChar(const InputState& state);
    virtual void OnKeyDown(const InputState& state);
    virtual void PasteKey();
    virtual void ActivateLinkedBox();
    virtual void DropFocus();
    virtual int OnLengthLimit() { return 0; }
    // The content as plain text, an inline object as "[控件]"; NUL-terminated.
    virtual std::unique_ptr<char[]> GetText();
    virtual int GetTextLength();
    virtual void SetPasswordMode(int password);
    virtual void SetLinkedBox(EditBox* box);
    virtual void Activate();
    virtual void DisableInput();
    virtual void EnableInput();
    virtual void SetPlaceholder(const char* text, uint32_t colour);

    // -1 or 0: no limit.
    void SetMaxLength(int bytes) { maxLength_ = bytes; }
    int GetMaxLength() const { return maxLength_; }
    bool IsPlaceholderShown() const { return placeholderShown_ != 0; }
    const std::list<std::string>& GetHistory() const { return history_; }
    int GetHistoryPosition() const { return historyPosition_; }

protected:
    // Empties the box when it shows the placeholder, and forgets it.
    void ClearPlaceholder();

private:
    static int NodeLength(const RichTextNode* node);
    void RecallHistory(int step);
    void SubmitIfEachChange();

    int placeholderShown_ = 0;
    int hideAfterSubmit_ = 0;
    uint32_t linkedBox_ = 0;
    uint32_t submitReceiver_ = 0;
    uint32_t submitCode_ = 0;
    std::list<std::string> history_;
    int historyPosition_ = 0;
    int maxLength_ = -1;
};

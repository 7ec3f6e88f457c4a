/*
 * Adds typed input to the rich text box, whose content is a chain of nodes rather than a string.
 * OnMessage sends key presses to OnKeyDown and characters to OnChar; typed characters, recalled
 * history and line breaks then go through AddText, which enforces the maximum length in bytes.
 * Submit flattens the chain with GetText, records it in the history and sends it to the receiver
 * set by SetEnterOptions. Create must run before use, since it adds the edit styles and listens
 * for characters.
 */
#include "engine/widgets/EditBox.h"

#include "engine/objects/InputModule.h"
#include "engine/widgets/TextFieldServices.h"
#include "platform/TextInput.h"

#include <cstring>
#include <iterator>

namespace {

constexpr uint32_t kEditStyle = RTB_FOLLOW | RTB_SELECT | RTB_EDIT | RTB_REDRAW_NOW;
constexpr const char* kObjectText = "[控件]";

constexpr uint32_t kKeyBackspace = 8;
constexpr uint32_t kKeyTab = 9;
constexpr uint32_t kKeyEnter = 13;
constexpr uint32_t kKeyEscape = 27;
constexpr uint32_t kKeyLeft = 37;
constexpr uint32_t kKeyUp = 38;
constexpr uint32_t kKeyRight = 39;
constexpr uint32_t kKeyDown = 40;
constexpr uint32_t kKeyDelete = 46;
constexpr uint32_t kKeyV = 86;

bool ControlDown()
{
    platform::TextInput* input = GetTextFieldServices().textInput;
    return input != nullptr && input->IsControlDown();
}

}  // namespace

void EditBox::Create(int width, int height, uint32_t style)
{
    // The edit styles are added to whatever the caller asks for, so they cannot be left out. A
    // height of 20 then gives font size 18.
    RichTextBox::Create(width, height, style | kEditStyle, 0);
    SetFontSize(height - 2);
    SetFocusable(1);
    RemoveListener(EV_CHAR);
    ListenSelf(EV_CHAR);
    RequestRedraw();
}

int EditBox::OnMessage(EngineMessage& message)
{
    const auto* state = reinterpret_cast<const InputState*>(message.data);
    if (message.code == EV_KEY_DOWN && state != nullptr) {
        OnKeyDown(*state);
        return 1;
    }
    if (message.code == EV_CHAR && state != nullptr) {
        OnChar(*state);
        return 1;
    }
    return RichTextBox::OnMessage(message);
}

int EditBox::NodeLength(const RichTextNode* node)
{
    if (node->flags & RTN_DOUBLE)
        return 2;
    if (node->flags & RTN_SINGLE)
        return 1;
    return kObjectLength;
}

int EditBox::GetTextLength()
{
    int length = 0;
    for (RichTextNode* node = FirstNode(); node; node = node->next)
        length += NodeLength(node);
    return length;
}

int EditBox::AddText(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    if (maxLength_ > 0 && GetTextLength() >= maxLength_)
        return OnLengthLimit();
    ReplaceSelection();
    // The text goes in before `after` (none: at the end), behind `before`.
    RichTextNode* after = caretNode_;
    // The neighbours of the insertion point are remembered because they are the marks by which the
    // new nodes are told apart afterwards.
    RichTextNode* before = after ? (after == firstNode_ ? nullptr : PrevNode(after)) : LastNode();
    const int added = RichTextBox::AddText(text);
    if (maxLength_ <= 0)
        return added;
    // The line limit may have dropped the nodes around the insertion.
    if (before != nullptr && !InChain(before))
        before = nullptr;
    if (after != nullptr && !InChain(after))
        after = nullptr;
    int length = 0;
    RichTextNode* node = FirstNode();
    if (before != nullptr) {
        // Counts up to and including `before`, which leaves `node` on the first new node. With no
        // `before` the walk starts at the head of the chain.
        for (; node != before->next; node = node->next)
            length += NodeLength(node);
    }
    for (RichTextNode* rest = after; rest; rest = rest->next)
        length += NodeLength(rest);
    // Walk the new nodes; the first one that would pass the limit goes with all after it.
    for (; node && node != after; node = node->next) {
        // With a limit of 10 and 8 bytes already there, adding "xyz" counts 9, 10, 11 and cuts the
        // z. A two-byte character that would end at 11 goes whole, never by half.
        length += NodeLength(node);
        if (length > maxLength_)
            break;
    }
    if (node == nullptr || node == after)
        return GetTextLength();
    DeleteNodes(node, after);
    return RequestRedraw();
}

void EditBox::OnButtonDown(int x, int y)
{
    RichTextBox::OnButtonDown(x, y);
    if (placeholderShown_)
        Clear();
}

void EditBox::SetEnterOptions(uint32_t receiver, uint32_t code, int hideAfterSubmit)
{
    submitReceiver_ = receiver;
    submitCode_ = code;
    hideAfterSubmit_ = hideAfterSubmit;
}

void EditBox::SubmitIfEachChange()
{
    if (style_ & RTB_SUBMIT_EACH)
        Submit();
}

void EditBox::OnChar(const InputState& state)
{
    // Control characters of the editing keys arrive as keys, not as text.
    if (state.character[0] < 0x20)
        return;
    char text[3] = {static_cast<char>(state.character[0]), 0, 0};
    // A trail byte is taken only behind a lead byte of 0x81 or above; the zeroed array ends the
    // string either way.
    if (state.character[0] >= 0x81 && state.character[1] != 0)
        text[1] = static_cast<char>(state.character[1]);
    AddText(text);
    SubmitIfEachChange();
}

void EditBox::ClearPlaceholder()
{
    if (!placeholderShown_)
        return;
    Clear();
    placeholderShown_ = 0;
}

void EditBox::OnKeyDown(const InputState& state)
{
    ClearPlaceholder();
    // A key that OnKey does not take, such as V without Control, is offered to CopyKey.
    if (!OnKey(state.keyDown, state.keyFlags))
        CopyKey(state.keyDown, state.keyFlags);
}

int EditBox::OnKey(uint32_t key, uint32_t)
{
    // Recall needs a single-line box, the history style and at least one entry; the last condition
    // also keeps RecallHistory from dividing by zero.
    const bool recall = (style_ & RTB_SINGLE_LINE) && (style_ & RTB_HISTORY) && !history_.empty();
    switch (key) {
    case kKeyBackspace:
        Backspace();
        SubmitIfEachChange();
        return 1;
    case kKeyTab:
        ActivateLinkedBox();
        return 1;
    case kKeyEnter:
        OnEnter();
        return 1;
    case kKeyEscape:
        DropFocus();
        return 1;
    case kKeyLeft:
        MoveCaretLeft();
        return 1;
    case kKeyUp:
        if (recall)
            RecallHistory(-1);
        else
            MoveCaretUp();
        return 1;
    case kKeyRight:
        MoveCaretRight();
        return 1;
    case kKeyDown:
        if (recall)
            RecallHistory(1);
        else
            MoveCaretDown();
        return 1;
    case kKeyDelete:
        Delete();
        SubmitIfEachChange();
        return 1;
    case kKeyV:
        if (!ControlDown())
            return 0;
        PasteKey();
        return 1;
    default:
        return 0;
    }
}

void EditBox::RecallHistory(int step)
{
    const int n = static_cast<int>(history_.size());
    // Wraps both ways: with 3 entries, stepping -1 from position 0 gives (-1 + 3) % 3 = 2. Adding
    // n is needed because the remainder of a negative number is never positive.
    historyPosition_ = ((historyPosition_ + step) % n + n) % n;
    const std::string entry = *std::next(history_.begin(), historyPosition_);
    Clear();
    AddText(entry.c_str());
    SelectAll();
}

void EditBox::OnEnter()
{
    // Enter submits only in a single-line box with both receiver and code set; otherwise it adds a
    // line break.
    if ((style_ & RTB_SINGLE_LINE) && submitReceiver_ != 0 && submitCode_ != 0) {
        Submit();
        if (hideAfterSubmit_) {
            Hide();
            Invalidate();
        }
        return;
    }
    AddText("\r\n");
}

void EditBox::Submit()
{
    const std::unique_ptr<char[]> text = GetText();
    // History is recorded before the receiver is checked, so the text can be recalled even when
    // there is no receiver.
    AddHistory(text.get());
    if (submitReceiver_ == 0 || submitCode_ == 0 || FindObjectById(submitReceiver_) == nullptr)
        return;
    SendMessage(EngineMessage(submitReceiver_, submitCode_, MessageData(text.get()), MessageData(this)));
}

void EditBox::AddHistory(const char* text)
{
    if (!(style_ & RTB_HISTORY))
        return;
    history_.emplace_back(text ? text : "");
    historyPosition_ = static_cast<int>(history_.size()) - 1;
}

void EditBox::PasteKey()
{
    PasteText();
    SubmitIfEachChange();
}

void EditBox::ActivateLinkedBox()
{
    // The link is an id looked up at each use, so a linked box that is gone is skipped rather than
    // reached through a stale pointer.
    if (auto* box = dynamic_cast<EditBox*>(FindObjectById(linkedBox_)))
        box->Activate();
}

void EditBox::DropFocus()
{
    SetFocus(0);
}

std::unique_ptr<char[]> EditBox::GetText()
{
    const int length = GetTextLength();
    // The loop below writes for each node just as many bytes as NodeLength counts, so the buffer
    // fits; the two must change together.
    auto text = std::make_unique<char[]>(static_cast<size_t>(length) + 1);
    size_t at = 0;
    for (RichTextNode* node = FirstNode(); node; node = node->next) {
        if (node->flags & (RTN_SINGLE | RTN_DOUBLE)) {
            const size_t bytes = (node->flags & RTN_DOUBLE) ? 2 : 1;
            std::memcpy(text.get() + at, node->data, bytes);
            at += bytes;
        } else {
            std::memcpy(text.get() + at, kObjectText, kObjectLength);
            at += kObjectLength;
        }
    }
    text[at] = '\0';
    return text;
}

void EditBox::SetPasswordMode(int password)
{
    if (password)
        style_ |= RTB_PASSWORD;
    else
        style_ &= ~RTB_PASSWORD;
}

void EditBox::SetLinkedBox(EditBox* box)
{
    linkedBox_ = box ? box->GetId() : 0;
}

void EditBox::Activate()
{
    BringToFront();
    SetFocus(GetId());
    PlaceCaret(caretNode_);
    ClearPlaceholder();
}

void EditBox::DisableInput()
{
    style_ &= ~RTB_SELECT;
    RemoveListener(EV_CHAR);
    RemoveListener(EV_KEY_DOWN);
}

void EditBox::EnableInput()
{
    style_ |= RTB_SELECT;
    for (uint32_t code : {EV_CHAR, EV_KEY_DOWN}) {
        // Removing first means a repeated call leaves no second listener behind.
        RemoveListener(code);
        ListenSelf(code);
    }
}

void EditBox::SetPlaceholder(const char* text, uint32_t colour)
{
    Clear();
    // The former colour is put back after the placeholder is added, so later text does not take
    // the placeholder's.
    const uint32_t kept = GetColour();
    SetTextColour(colour);
    AddText(text);
    placeholderShown_ = 1;
    SetTextColour(kept);
}

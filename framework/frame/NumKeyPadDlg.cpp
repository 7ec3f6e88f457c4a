/*
 * Takes a password on shuffled keys and turns it into a numeric answer to a challenge. Clicks
 * return to OnMessage as events; a digit event carries the key's position, and digits_ translates
 * it, so label and typed character agree. The display receives stars in place of the characters,
 * and password_ is wiped once the answer is computed or the pad closes. Create has to run before
 * keys can be pressed, and the asker collects the result with GetAnswer after the answered event.
 */
#include "framework/frame/NumKeyPadDlg.h"

#include "engine/core/EngineText.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/CGameAppBase.h"
#include "framework/frame/GameInputBox.h"
#include "framework/frame/TakeDepositDlg.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr uint32_t kChildLinks = 0x1980A3;
constexpr double kPartDepth = 0.02;
constexpr int kDisplayWidth = 166;
constexpr int kDisplayHeight = 32;
constexpr int kKeyWidth = 34;
constexpr int kKeyHeight = 30;
constexpr int kKeyColumns = 4;
// The pitch is measured from centre to centre: 44 - 34 leaves 10 pixels between columns, 41 - 30
// leaves 11 between rows.
constexpr int kKeyPitchX = 44;
constexpr int kKeyPitchY = 41;
constexpr int kKeyOffsetX = 29;
constexpr int kKeyOffsetY = 71;
constexpr int kKeyFontSize = 12;
constexpr int32_t kTypingOptions = 0x7;
constexpr int kGroupLength = 4;
// Four groups of four cover the 16 characters of kMaxLength.
constexpr int kMaxGroups = 4;

// A wipe the compiler may not drop: the buffer held a secret.
void Wipe(char* bytes, size_t count)
{
    // Volatile writes must be carried out even when nothing reads the buffer afterwards, as in the
    // destructor.
    volatile char* p = bytes;
    for (size_t i = 0; i < count; ++i)
        p[i] = 0;
}

}  // namespace

NumKeyPadDlg::NumKeyPadDlg(CGameAppBase& app, std::unique_ptr<platform::RandomSource> random)
    : DepositPanel(app), random_(std::move(random))
{
}

NumKeyPadDlg::~NumKeyPadDlg()
{
    Wipe(password_, sizeof password_);
    answer_ = 0;
}

void NumKeyPadDlg::Create(int32_t challenge)
{
    challenge_ = challenge;
    if (!CreatePanel(kName, "请输入保护密码", kWidth, kHeight))
        return;
    CreateDisplay();
    CreateKeys();
    MakeCloseButton(EV_KEYPAD_CLOSE);
}

void NumKeyPadDlg::CreateDisplay()
{
    auto* display = MakeAttached<GameInputBox>(*this);
    if (display == nullptr)
        return;
    display->SetSize(kDisplayWidth, kDisplayHeight);
    display->SetMaxLength(kMaxLength);
    // Typing goes through the keys only.
    display->SetEditFlags(display->GetEditFlags() & ~kTypingOptions);
    const EngineRect& client = GetDestRect(kClient);
    // The position is the display's centre, so half its height is added: its top edge lies 4
    // pixels below the top of the client area.
    display->SetPosition(GetX(), GetTop() + client.top + 4 + kDisplayHeight / 2.0);
    display->SetDepth(GetDepth() + kPartDepth);
    AddChild(display, kChildLinks);
    display_ = display;
}

void NumKeyPadDlg::CreateKeys()
{
    // Key centres from the pad's top-left corner: three rows of four under the display.
    const double left = GetLeft();
    const double top = GetTop();
    for (int n = 0; n < kKeyCount; ++n) {
        // Positions 0 to 9 are digits, 10 is backspace and 11 confirms.
        const uint32_t code = n < kDigitKeys ? EV_KEYPAD_DIGIT : n == kDigitKeys ? EV_KEYPAD_BACK : EV_KEYPAD_OK;
        ImageButton* key = MakeButton(kButtonPicture, code, nullptr);
        if (key == nullptr)
            continue;
        // The click carries the position n and not the digit shown, so it stays valid when
        // ShuffleKeys changes the labels.
        if (n < kDigitKeys)
            key->SetClickMessage(EngineMessage(GetId(), code, static_cast<uintptr_t>(n), 0));
        if (PictureObject* picture = key->GetPicture())
            picture->ResizeTo(kKeyWidth, kKeyHeight);
        // For n = 6 the column is 2 and the row 1, so the centre is at left + 88 + 29 = left + 117
        // and top + 41 + 71 = top + 112.
        key->SetPosition(left + kKeyPitchX * (n % kKeyColumns) + kKeyOffsetX,
                         top + kKeyPitchY * (n / kKeyColumns) + kKeyOffsetY);
        keys_[n] = key;
        if (n == kDigitKeys)
            LabelKey(n, "←");
        else if (n > kDigitKeys)
            LabelKey(n, "确定");
    }
    ShuffleKeys();
}

void NumKeyPadDlg::LabelKey(int key, const char* text)
{
    ImageButton* button = keys_[key];
    if (button == nullptr)
        return;
    if (CanvasObject* caption = button->GetCaptionCanvas()) {
        caption->Clear();
        caption->SetFont(kKeyFontSize, 400, "宋体");
    }
    button->SetCaption(text, kButtonTextColour, kKeyFontSize);
}

void NumKeyPadDlg::ShuffleKeys()
{
    // One missing key leaves order and labels as they are, so digits_ never changes without the
    // labels following.
    for (ImageButton* key : keys_)
        if (key == nullptr)
            return;
    // Fisher-Yates: each position takes one of the entries at or below it, uniformly.
    for (int i = kDigitKeys - 1; i > 0; --i) {
        // The bound is i + 1 so that i itself can be drawn and an entry may stay in place; for i =
        // 9 the draw covers 0 to 9.
        const int j = static_cast<int>(random_->Below(static_cast<uint32_t>(i + 1)));
        std::swap(digits_[i], digits_[j]);
    }
    for (int n = 0; n < kDigitKeys; ++n) {
        char label[4];
        std::snprintf(label, sizeof label, "%d", digits_[n]);
        LabelKey(n, label);
    }
}

void NumKeyPadDlg::Show()
{
    ShuffleKeys();
    DepositPanel::Show();
}

size_t NumKeyPadDlg::GetPasswordLength() const
{
    // No separate count is kept: the first zero byte marks the end. PressKey and Backspace
    // therefore change the length by writing a terminator.
    return strnlen(password_, sizeof password_);
}

void NumKeyPadDlg::DrawDisplay()
{
    if (display_ == nullptr)
        return;
    display_->Clear();
    const std::string stars(GetPasswordLength(), '*');
    if (!stars.empty())
        display_->AddText(stars.c_str());
    display_->Invalidate();
}

void NumKeyPadDlg::PressKey(int key)
{
    if (key < 0 || key >= kDigitKeys || display_ == nullptr)
        return;
    const size_t length = GetPasswordLength();
    if (length >= static_cast<size_t>(kMaxLength))
        return;
    password_[length] = static_cast<char>('0' + digits_[key]);
    // length is at most 15 here, so the terminator lands at index 16 or below, inside the 20-byte
    // buffer.
    password_[length + 1] = '\0';
    DrawDisplay();
}

void NumKeyPadDlg::Backspace()
{
    const size_t length = GetPasswordLength();
    if (length < 1 || length > static_cast<size_t>(kMaxLength))
        return;
    password_[length - 1] = '\0';
    DrawDisplay();
}

void NumKeyPadDlg::ClearPassword()
{
    Wipe(password_, sizeof password_);
    if (display_ != nullptr)
        display_->Clear();
}

// Example: "123456789" with challenge 50007 splits into 1234 + 5678 + 9 = 6921; the challenge adds
// 50007 / 10000 = 5 and 50007 % 10000 = 7, giving 6933.
int32_t NumKeyPadDlg::AnswerFor(const char* password, int32_t challenge)
{
    std::string_view rest(password);
    int32_t sum = 0;
    for (int groups = 0; !rest.empty() && groups < kMaxGroups; ++groups) {
        // A rest of four characters or fewer is the last group, and so is the fourth group
        // whatever its length, so no character is left out.
        const bool last = rest.size() <= static_cast<size_t>(kGroupLength) || groups == kMaxGroups - 1;
        const size_t take = last ? rest.size() : static_cast<size_t>(kGroupLength);
        sum += TextToInt(rest.substr(0, take));
        rest.remove_prefix(take);
    }
    return sum + challenge / 10000 + challenge % 10000;
}

void NumKeyPadDlg::ComputeAnswer()
{
    const size_t length = GetPasswordLength();
    // On a wrong length the typed characters stay in place, so the player can go on typing or
    // delete some.
    if (length < static_cast<size_t>(kMinLength) || length > static_cast<size_t>(kMaxLength)) {
        char text[128];
        std::snprintf(text, sizeof text, "保护密码至少要有%d位,不能超过%d位。", kMinLength, kMaxLength);
        ShowBox(text, 0);
        return;
    }
    // The order matters: the answer is taken from password_ before the wipe, and it is stored
    // before the event goes out, because the receiver may call GetAnswer while handling it.
    answer_ = AnswerFor(password_, challenge_);
    ClearPassword();
    if (mode_ == kModeTake)
        SendToObject(TakeDepositDlg::kName, EV_TAKE_ANSWERED);
    else if (mode_ == kModeQuickSet)
        SendToObject(TakeDepositDlg::kInputBarName, EV_QUICKSET_ANSWERED);
    Close();
}

int32_t NumKeyPadDlg::GetAnswer()
{
    const int32_t answer = answer_;
    answer_ = 0;
    return answer;
}

void NumKeyPadDlg::Close()
{
    // This covers closing without an answer; after ComputeAnswer the password is already empty and
    // a second wipe does no harm.
    ClearPassword();
    DepositPanel::Close();
}

int NumKeyPadDlg::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case EV_KEYPAD_OK:
        ComputeAnswer();
        break;
    case EV_KEYPAD_CLOSE:
        Close();
        break;
    case EV_KEYPAD_DIGIT:
        PressKey(static_cast<int>(message.param));
        break;
    case EV_KEYPAD_BACK:
        Backspace();
        break;
    default:
        break;
    }
    // The pad's own codes are passed on to the base too, after they have been handled here.
    return DepositPanel::OnMessage(message);
}

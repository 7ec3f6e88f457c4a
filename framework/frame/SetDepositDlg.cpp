/*
 * Lets the user edit six preset amounts and keeps them in an INI section. Create builds the panel,
 * its text, the input boxes and the buttons, in that order; SetAmounts fills the boxes, so it has
 * an effect on them only after Create. OnOk reads the boxes back into amounts_ and writes one key
 * for each, and the static ReadAmounts loads the same keys without needing a dialog.
 */
#include "framework/frame/SetDepositDlg.h"

#include "engine/core/EngineText.h"
#include "engine/objects/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/CGameAppBase.h"
#include "framework/frame/GameInputBox.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kChildLinks = 0x1980A3;
constexpr double kBoxDepth = 0.02;
constexpr int kFirstRowY = 40;
constexpr int kRowPitch = 25;
constexpr int kLabelX = 40;
constexpr int kBoxCentreX = 110;
constexpr int kUnitX = 165;
constexpr int kFontSize = 12;

std::string KeyOf(int index)
{
    // Shared by the writer and the reader, so both agree on the keys: index 0 gives "Fix0".
    return "Fix" + std::to_string(index);
}

}  // namespace

void SetDepositDlg::Create()
{
    if (!CreatePanel(kName, "快速设银", kWidth, kHeight))
        return;
    CreateContentCanvas();
    DrawText();
    CreateInputs();
    CreateButtons();
}

void SetDepositDlg::DrawText()
{
    CanvasObject* canvas = Content();
    if (canvas == nullptr)
        return;
    canvas->Clear();
    canvas->SetTextColour(0);
    canvas->SetFont(kFontSize, 400, "宋体");
    canvas->SetSpacing(-1, 4);
    canvas->DrawText(0, 0, "你可以直接把游戏当前银子设置为下面六个设定值中的一个。");
    for (int i = 0; i < kCount; ++i) {
        char label[8];
        std::snprintf(label, sizeof label, "%d.", i + 1);
        // Rows are centred on y = 40, 65 and so on to 165. Subtracting half the font size puts the
        // first label's top at 34.
        canvas->DrawText(kLabelX, kFirstRowY + kRowPitch * i - kFontSize / 2, label);
        canvas->DrawText(kUnitX, kFirstRowY + kRowPitch * i - kFontSize / 2, "两");
    }
    // A surface 200 high gets the line at 200 * 5 / 6 + 5 = 171, in integer arithmetic.
    DrawSeparator(*canvas, canvas->GetSurfaceHeight() * 5 / 6 + 5);
    canvas->Invalidate();
}

void SetDepositDlg::CreateInputs()
{
    const EngineRect& client = GetDestRect(kClient);
    const double left = GetLeft() + client.left + kContentInset / 2;
    const double top = GetTop() + client.top + kContentInset / 2;
    for (int i = 0; i < kCount; ++i) {
        auto* box = MakeAttached<GameInputBox>(*this);
        // A box that could not be made leaves its slot null, which SetAmounts and OnOk both check
        // for.
        if (box == nullptr)
            continue;
        box->SetWidth(kBoxWidth);
        box->SetMaxLength(kBoxChars);
        // Uses the same row constants as DrawText, so each box lines up with its label; here they
        // are added to the panel's own position.
        box->SetPosition(left + kBoxCentreX, top + kFirstRowY + kRowPitch * i);
        box->SetDepth(GetDepth() + kBoxDepth);
        AddChild(box, kChildLinks);
        inputs_[i] = box;
    }
}

void SetDepositDlg::CreateButtons()
{
    ImageButton* ok = MakeButton(kButtonPicture, EV_SETDEPOSIT_OK, "确定");
    ImageButton* cancel = MakeButton(kButtonPicture, EV_SETDEPOSIT_CANCEL, "取消");
    const EngineRect& client = GetDestRect(kClient);
    // Nine tenths down the client area: with top 30 and bottom 230 the pair sits at 210.
    PlaceButtonPair(ok, cancel, client.top + (client.bottom - client.top) * 9.0 / 10.0);
    MakeCloseButton(EV_SETDEPOSIT_CANCEL);
}

void SetDepositDlg::SetAmounts(const Amounts& amounts)
{
    amounts_ = amounts;
    for (int i = 0; i < kCount; ++i) {
        if (inputs_[i] == nullptr)
            continue;
        // Emptied first, so that the new number replaces the old text.
        inputs_[i]->Clear();
        inputs_[i]->AddText(std::to_string(amounts[i]).c_str());
    }
}

void SetDepositDlg::OnOk()
{
    const std::string path = App().GetUserDataPath();
    // The hall makes the users' folder; a missing one is made rather than losing the amounts.
    const std::string disk = platform::ResolvePath(path);
    const size_t slash = disk.rfind('/');
    if (slash != std::string::npos && !platform::PathExists(disk.substr(0, slash), true))
        platform::CreateDirectories(disk.substr(0, slash));
    for (int i = 0; i < kCount; ++i) {
        // A missing box or missing text is stored as 0, and its key is still written.
        std::unique_ptr<char[]> text = inputs_[i] ? inputs_[i]->GetText() : nullptr;
        amounts_[i] = text ? TextToInt(text.get()) : 0;
        platform::IniWriteString(path, kSection, KeyOf(i), std::to_string(amounts_[i]));
    }
    Close();
}

SetDepositDlg::Amounts SetDepositDlg::ReadAmounts(const std::string& userDataPath)
{
    Amounts amounts{};
    std::string last;
    for (int i = 0; i < kCount; ++i) {
        std::string value = platform::IniGetString(userDataPath, kSection, KeyOf(i), "");
        // Cuts an overlong value to 31 characters before it is converted.
        value.resize(std::min(value.size(), kValueBytes - 1));
        amounts[i] = TextToInt(value);
        last = value;
    }
    // After the loop this holds the last key's value. OnOk writes that key last, so a file with
    // the first five keys but no sixth yields the defaults for all six.
    return last.empty() ? kDefaults : amounts;
}

int SetDepositDlg::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case EV_SETDEPOSIT_OK:
        OnOk();
        break;
    case EV_SETDEPOSIT_CANCEL:
        Close();
        break;
    default:
        break;
    }
    return DepositPanel::OnMessage(message);
}

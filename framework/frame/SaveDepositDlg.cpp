/*
 * Builds the panel that moves silver from a game into the safe box and runs the transfer in two
 * steps. Create lays out text, amount box and buttons. The OK button's message leads to OnOk,
 * which stores the amount, asks for confirmation and closes the panel; the confirmation message
 * then starts DoSave. The object must therefore outlive its closing, with amount_ unchanged in
 * between.
 */
#include "framework/frame/SaveDepositDlg.h"

#include "engine/objects/CanvasObject.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/frame/SafeBoxDlg.h"

#include <cstdio>

namespace {

constexpr int kFirstLineY = 8;
constexpr int kSecondLineY = 52;
constexpr int kBoxLeft = 28;

}  // namespace

void SaveDepositDlg::Create(const std::string& source)
{
    if (!CreateTransferPanel(kName, "存入保险箱", source, kHistoryKey))
        return;
    DrawText();
    // The box is placed by its centre, hence half its width and half the text size are added.
    CreateAmountBox(kBoxLeft + kAmountBoxWidth / 2, kSecondLineY + kTextFontSize / 2);
    CreateButtons();
}

void SaveDepositDlg::DrawText()
{
    CanvasObject* canvas = Content();
    if (canvas == nullptr)
        return;
    canvas->Clear();
    canvas->SetFont(kTextFontSize, 400, "宋体");
    // Half the size difference lowers the small text to the middle of the larger name beside it.
    canvas->DrawText(0, kFirstLineY + (kNameFontSize - kTextFontSize) / 2, "从");
    canvas->SetFont(kNameFontSize, 800, "宋体");
    canvas->DrawText(kTextFontSize + 4, kFirstLineY, name_.c_str());
    canvas->SetFont(kTextFontSize, 400, "宋体");
    canvas->DrawText(0, kSecondLineY, "划出");
    canvas->DrawText(kBoxLeft + kAmountBoxWidth + 4, kSecondLineY, "两存入保险箱");
    DrawSeparator(*canvas, canvas->GetSurfaceHeight() * 2 / 3);
    canvas->Invalidate();
}

void SaveDepositDlg::CreateButtons()
{
    CreateTransferButtons(EV_SAVE_OK, EV_SAVE_CANCEL);
}

void SaveDepositDlg::OnOk()
{
    // Kept in the member because the confirmation message carries only zeros. Zero or less stops
    // here with the panel still open.
    amount_ = ReadAmount();
    if (amount_ <= 0) {
        ShowBox("请输入银子数额。", 0);
        return;
    }
    char text[256];
    std::snprintf(text, sizeof text, "确定要从【%s】划出【%d两】银子到保险箱?", name_.c_str(), amount_);
    App().ShowMessageBox(text, EngineMessage(GetId(), EV_SAVE_CONFIRMED, 0, 0), EngineMessage(), kBoxSeconds,
                         kConfirmFlags, kBoxIcon);
    Close();
}

void SaveDepositDlg::DoSave()
{
    App().ShowWaitText("正在存银子，请您稍候......", true);
    std::string text = "操作失败！";
    int32_t code = 0;
    CGameClient* client = Client();
    // The call can change text, amount_ and code, so the history below records the amount as it
    // stands afterwards.
    const bool saved = client != nullptr && client->SaveSilver(text, amount_, code);
    // Taken down before either result box appears, on success and failure alike.
    App().ShowWaitText("", false);
    if (saved) {
        SendToObject(SafeBoxDlg::kName, EV_SAFEBOX_REFRESH);
        AddToHistory(amount_);
        ShowBox("银子已经存入保险箱！", EV_DEPOSIT_SUCCESS_OK);
        return;
    }
    ShowBox(text, 0);
    // Part of the silver was a welcome gift: the client lowered the amount to what may go.
    if (code == 60092)
        SetAmountText(amount_);
}

int SaveDepositDlg::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case EV_DEPOSIT_SUCCESS_OK:
        SendToObject(SafeBoxDlg::kName, EV_SAFEBOX_CLOSE);
        break;
    case EV_SAVE_OK:
        OnOk();
        break;
    case EV_SAVE_CANCEL:
        Close();
        break;
    case EV_SAVE_CONFIRMED:
        DoSave();
        break;
    default:
        break;
    }
    return DepositPanel::OnMessage(message);
}

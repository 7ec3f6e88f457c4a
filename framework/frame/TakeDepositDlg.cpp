/*
 * Runs the dialog that moves silver from the safe box into the game. OnOk reads the amount into
 * amount_ and asks the server about protection; the outcome either leads straight to DoTake or
 * hands over to the key pad and closes the dialog, in which case EV_TAKE_ANSWERED starts DoTake
 * later. amount_ therefore has to keep its value after OnOk returns. A successful take refreshes
 * the safe box dialog, and confirming the success message closes it.
 */
#include "framework/frame/TakeDepositDlg.h"

#include "engine/objects/CanvasObject.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/frame/ProtectionKeyPadHost.h"
#include "framework/frame/SafeBoxDlg.h"
#include "framework/frame/SaveDepositDlg.h"
#include "framework/util/BoundedBytes.h"

#include <cstdio>

namespace {

constexpr int kFirstLineY = 8;
constexpr int kSecondLineY = 48;
constexpr int kBoxLeft = 88;

}  // namespace

void TakeDepositDlg::Create(const std::string& target)
{
    if (!CreateTransferPanel(kName, "划拨到游戏", target, kHistoryKey))
        return;
    DrawText();
    // The box is placed by its centre, so half its width and half the font size are added to the
    // left edge and line top that DrawText uses.
    CreateAmountBox(kBoxLeft + kAmountBoxWidth / 2, kFirstLineY + kTextFontSize / 2);
    CreateButtons();
}

void TakeDepositDlg::DrawText()
{
    CanvasObject* canvas = Content();
    if (canvas == nullptr)
        return;
    canvas->Clear();
    canvas->SetFont(kTextFontSize, 400, "宋体");
    canvas->DrawText(0, kFirstLineY, "从保险箱中取出");
    canvas->DrawText(kBoxLeft + kAmountBoxWidth + 4, kFirstLineY, "两");
    // Half the difference of the two font sizes lowers the small character to the middle of the
    // larger name beside it.
    canvas->DrawText(0, kSecondLineY + (kNameFontSize - kTextFontSize) / 2, "到");
    canvas->SetFont(kNameFontSize, 800, "宋体");
    canvas->DrawText(kTextFontSize + 4, kSecondLineY, name_.c_str());
    canvas->SetFont(kTextFontSize, 400, "宋体");
    DrawSeparator(*canvas, canvas->GetSurfaceHeight() * 2 / 3);
    canvas->Invalidate();
}

void TakeDepositDlg::CreateButtons()
{
    CreateTransferButtons(EV_TAKE_OK, EV_TAKE_CANCEL);
}

ProtectionKeyPadHost* TakeDepositDlg::KeyPadHost()
{
    // Null both when no object has that name and when the object found does not offer the key pad,
    // so callers check the result.
    return dynamic_cast<ProtectionKeyPadHost*>(FindObjectByName(kInputBarName));
}

void TakeDepositDlg::OnOk()
{
    amount_ = ReadAmount();
    if (amount_ <= 0) {
        ShowBox("请输入银子数额。", 0);
        return;
    }
    App().ShowWaitText("正在查询保护密码，请稍等......", true);
    // This text is what the user sees when there is no client or when the query fails without
    // setting its own.
    std::string text = "操作失败！";
    uint8_t reply[24] = {};
    int32_t code = 0;
    CGameClient* client = Client();
    const bool asked = client != nullptr && client->QueryProtection(text, reply, code);
    // The wait text goes before the outcome is looked at, so no branch below can leave it
    // standing.
    App().ShowWaitText("", false);
    if (asked) {
        if (ProtectionKeyPadHost* host = KeyPadHost())
            host->ShowProtectionKeyPad(1, BoundedBytes(reply, sizeof reply).I32(4), 0);
        Close();
        return;
    }
    if (code == kCodeNoProtection) {
        // The dialog closes even when the take fails; DoTake has shown the reason by then.
        DoTake();
        Close();
        return;
    }
    ShowBox(text, 0);
}

void TakeDepositDlg::DoTake()
{
    App().ShowWaitText("正在取银子，请您稍等......", true);
    ProtectionKeyPadHost* host = KeyPadHost();
    const int32_t answer = host != nullptr ? host->GetProtectionAnswer() : 0;
    std::string text = "操作失败！";
    CGameClient* client = Client();
    const bool taken = client != nullptr && client->TakeSilver(text, amount_, answer);
    App().ShowWaitText("", false);
    if (!taken) {
        ShowBox(text, 0);
        return;
    }
    // Reached only after a successful take, so failed amounts do not enter the history.
    AddToHistory(amount_);
    char done[256];
    std::snprintf(done, sizeof done, "银子已经成功划入 %s", name_.c_str());
    ShowBox(done, EV_DEPOSIT_SUCCESS_OK);
    SendToObject(SafeBoxDlg::kName, EV_SAFEBOX_REFRESH);
}

int TakeDepositDlg::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case EV_DEPOSIT_SUCCESS_OK:
        SendToObject(SafeBoxDlg::kName, EV_SAFEBOX_CLOSE);
        break;
    case EV_TAKE_OK:
        OnOk();
        break;
    case EV_TAKE_CANCEL:
        Close();
        break;
    case EV_TAKE_ANSWERED:
        DoTake();
        break;
    default:
        break;
    }
    // The base class sees every message, including those handled above.
    return DepositPanel::OnMessage(message);
}

/*
 * Builds the parts a transfer dialog needs and keeps its amount box in step with the stored
 * history. CreateTransferPanel has to run first, since it loads the history and makes the panel
 * whose client rectangle places the box and the buttons. CreateAmountBox then copies the history
 * into the drop list, and the later amount calls tolerate a missing box.
 */
#include "framework/frame/DepositTransferDlg.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/CGameAppBase.h"
#include "framework/frame/GameComboBox.h"
#include "engine/core/EngineText.h"

#include <string>

namespace {

constexpr uint32_t kChildLinks = 0x1980A3;
constexpr double kBoxDepth = 0.02;

}  // namespace

bool DepositTransferDlg::CreateTransferPanel(const char* name, const char* caption, const std::string& target,
                                             const char* historyKey)
{
    name_ = target;
    history_.Load(App().GetGameIniPath(), historyKey);
    if (!CreatePanel(name, caption, kWidth, kHeight))
        return false;
    CreateContentCanvas();
    return true;
}

double DepositTransferDlg::ContentLeft()
{
    // The client rectangle is relative to the panel, so the panel's own left edge is added to
    // reach scene coordinates.
    const EngineRect& client = GetDestRect(kClient);
    return GetLeft() + client.left + kContentInset / 2;
}

double DepositTransferDlg::ContentTop()
{
    const EngineRect& client = GetDestRect(kClient);
    return GetTop() + client.top + kContentInset / 2;
}

void DepositTransferDlg::CreateAmountBox(int x, int y)
{
    auto* box = MakeAttached<GameComboBox>(*this);
    if (box == nullptr)
        return;
    box->SetWidth(kAmountBoxWidth);
    box->SetMaxLength(kAmountBoxChars);
    box->SetPosition(ContentLeft() + x, ContentTop() + y);
    box->SetDepth(GetDepth() + kBoxDepth);
    AddChild(box, kChildLinks);
    for (int32_t amount : history_.Amounts())
        box->AddHistory(std::to_string(amount).c_str());
    amountBox_ = box;
}

void DepositTransferDlg::CreateTransferButtons(uint32_t okCode, uint32_t cancelCode)
{
    ImageButton* ok = MakeButton(kButtonPicture, okCode, "确定");
    ImageButton* cancel = MakeButton(kButtonPicture, cancelCode, "取消");
    const EngineRect& client = GetDestRect(kClient);
    // With a client top of 30 and bottom of 190, the pair goes to 30 + 160 x 7 / 8 = 170.
    PlaceButtonPair(ok, cancel, client.top + (client.bottom - client.top) * 7.0 / 8.0);
    MakeCloseButton(cancelCode);
}

void DepositTransferDlg::Open()
{
    CentreOnScreen();
    Show();
    if (amountBox_ != nullptr)
        amountBox_->Activate();
    Invalidate();
}

int32_t DepositTransferDlg::ReadAmount()
{
    // A missing box and missing text both read as 0, which callers cannot tell from a typed zero.
    if (amountBox_ == nullptr)
        return 0;
    std::unique_ptr<char[]> text = amountBox_->GetText();
    return text ? TextToInt(text.get()) : 0;
}

void DepositTransferDlg::SetAmountText(int32_t amount)
{
    if (amountBox_ == nullptr)
        return;
    amountBox_->Clear();
    amountBox_->AddText(std::to_string(amount).c_str());
}

void DepositTransferDlg::AddToHistory(int32_t amount)
{
    // Add is tested first, so the history takes the amount even without a box; when it returns
    // false the drop list stays unchanged too.
    if (history_.Add(amount) && amountBox_ != nullptr)
        amountBox_->AddHistory(std::to_string(amount).c_str());
}

CGameClient* DepositTransferDlg::Client()
{
    return App().GetClient();
}

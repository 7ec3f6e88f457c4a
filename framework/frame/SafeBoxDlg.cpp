/*
 * Shows the safe box balance on a panel with a clickable advert and opens the dialogs that move
 * silver in and out. Create builds the panel, then its canvas, then the content and the buttons.
 * Buttons and advert post messages that OnMessage turns into actions. A new balance passes through
 * SetBalance, which redraws the whole content, and the two transfer dialogs are made on first use
 * and kept in members.
 */
#include "framework/frame/SafeBoxDlg.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/EngineEvents.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/frame/SaveDepositDlg.h"
#include "framework/frame/TakeDepositDlg.h"
#include "framework/util/BoundedBytes.h"

#include <cstdio>

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr uint32_t kChildLinks = 0x1980A3;
constexpr double kPictureDepth = 0.02;
constexpr int kTextLeftGap = 12;
constexpr int kNoteColour = 0x96AFA5;
constexpr int kButtonGap = 8;
constexpr int kButtonBottomInset = 8;

}  // namespace

void SafeBoxDlg::Create(int32_t balance)
{
    // A negative start balance shows as 0, whereas SetBalance ignores a negative value and keeps
    // the old one.
    balance_ = balance < 0 ? 0 : balance;
    if (!CreatePanel(kName, "保险箱", width_, height_))
        return;
    CreateContentCanvas();
    DrawContent();
    CreateButtons();
}

CanvasObject* SafeBoxDlg::CreateContentCanvas()
{
    // A second call returns the existing canvas instead of making another.
    if (Content() != nullptr)
        return Content();
    const EngineRect& client = GetDestRect(kClient);
    // At least one pixel each way, even when the skin's client area is empty or inverted.
    CanvasObject* canvas = CreateCanvas(std::max(client.right - client.left, 1),
                                        std::max(client.bottom - client.top, 1), kTransparent);
    if (canvas != nullptr) {
        canvas->SetTextColour(0);
        SetContent(canvas);
        Render();
    }
    return canvas;
}

void SafeBoxDlg::DrawContent()
{
    CanvasObject* canvas = GetContentCanvas();
    if (canvas == nullptr)
        return;
    const EngineRect& client = GetDestRect(kClient);
    ImageFrameInfo advert{};
    GetImage(&advert, kAdvertPicture, 0);
    // DrawContent runs on each balance change, so the advert object is made only while there is
    // none.
    if (advert_ == nullptr && advert.width > 0) {
        advert_ = CreatePicture(advert);
        if (advert_ != nullptr) {
            // Positions name a picture's centre, hence the half sizes.
            advert_->SetPosition(GetLeft() + client.left + advert.width / 2.0,
                                 GetTop() + client.top + advert.height / 2.0);
            advert_->SetDepth(GetDepth() + kPictureDepth);
            advert_->SetInputEnabled(1);
            // The click comes back to this dialog as EV_CLICK, which opens the pay page.
            advert_->Listen(EV_CLICK, GetId(), EV_CLICK, 0, 0);
            AddChild(advert_, kChildLinks);
        }
    }
    // With an advert 100 wide on a canvas of 400, the text starts at 112 and has 400 - 112 - 12 =
    // 276 left. Without an advert it starts at 12.
    const int left = std::max(advert.width, 0) + kTextLeftGap;
    const int width = canvas->GetSurfaceWidth() - left - kTextLeftGap;
    canvas->Clear();
    ImageFrameInfo frame{};
    GetImage(&frame, kFramePicture, 0);
    // The frame reaches 6 pixels past the text column on both sides.
    if (frame.width > 0)
        canvas->DrawImage(frame, left - kTextLeftGap / 2, 4, width + kTextLeftGap, frame.height, 0, 1.0);
    canvas->SetTextColour(0);
    canvas->SetFont(12, 400, "宋体");
    canvas->DrawText(left, 14, "您在保险箱存有现银：");
    char balance[32];
    std::snprintf(balance, sizeof balance, "%d 两", balance_);
    canvas->SetFont(25, 1200, "宋体");
    canvas->DrawText(left, 36, balance);
    canvas->SetTextColour(kNoteColour);
    canvas->SetFont(12, 400, "宋体");
    const char* note = "您可以在游戏开始之前取出银子划拨到某个游戏，或者从游戏中划出银子存入到保险箱中，确保安全。";
    canvas->SetSpacing(-1, 4);
    // The left margin keeps wrapped lines of the note in the text column instead of under the
    // advert; it is reset after the note.
    canvas->SetMargins(left, kTextLeftGap);
    canvas->DrawText(left, 80, note);
    canvas->SetMargins(0, 0);
    canvas->SetTextColour(0);
    canvas->Invalidate();
}

void SafeBoxDlg::CreateButtons()
{
    ImageButton* buttons[3] = {
        MakeButton(kButtonPicture, EV_SAFEBOX_TAKE, "划拨到游戏"),
        MakeButton(kButtonPicture, EV_SAFEBOX_SAVE, "存入保险箱"),
        MakeButton(kButtonPicture, EV_SAFEBOX_CLOSE, "关闭"),
    };
    const EngineRect& client = GetDestRect(kClient);
    // The buttons are laid from the right edge leftwards. With the edge at 400 and widths of 80,
    // the centres fall at 352, 264 and 176. A button that could not be made leaves no gap.
    double x = GetLeft() + client.right - kButtonGap;
    for (int i = 2; i >= 0; --i) {
        if (buttons[i] == nullptr)
            continue;
        const double w = buttons[i]->GetWidth();
        buttons[i]->SetPosition(x - w / 2, GetTop() + client.bottom - kButtonBottomInset - buttons[i]->GetHeight() / 2);
        x -= w + kButtonGap;
    }
    MakeCloseButton(EV_SAFEBOX_CLOSE);
}

void SafeBoxDlg::SetBalance(int32_t balance)
{
    if (balance < 0)
        return;
    balance_ = balance;
    DrawContent();
}

void SafeBoxDlg::RefreshBalance()
{
    std::string text;
    uint8_t reply[32] = {};
    CGameClient* client = App().GetClient();
    // On failure the old balance stays on display.
    if (client == nullptr || !client->QuerySafeBox(text, reply)) {
        ShowBox("保险箱打开失败。", 0);
        return;
    }
    // The balance is the 32-bit word at byte 4 of the reply.
    const int32_t balance = BoundedBytes(reply, sizeof reply).I32(4);
    if (balance != balance_)
        SetBalance(balance);
}

namespace {

// Made once: named by its Create with the game title, at its depth, draggable.
template <class Dialog>
void OpenTransferDialog(SafeBoxDlg& owner, CGameAppBase& app, Dialog*& dialog, double depth)
{
    // The pointer is a reference to the owner's member, so the dialog outlives this call. If
    // making it fails, the member stays null and the next click tries again.
    if (dialog == nullptr) {
        dialog = MakeAttached<Dialog>(owner, app);
        if (dialog == nullptr)
            return;
        dialog->Create(app.GetGameTitle());
        dialog->SetDepth(depth);
        dialog->SetDraggable(1);
    }
    // Runs on each request, while the naming, depth and dragging above are set once.
    dialog->Open();
}

}  // namespace

void SafeBoxDlg::OpenSaveDialog()
{
    OpenTransferDialog(*this, App(), saveDlg_, kSaveDepth);
}

void SafeBoxDlg::OpenTakeDialog()
{
    OpenTransferDialog(*this, App(), takeDlg_, kTakeDepth);
}

void SafeBoxDlg::CentreDialogs()
{
    // Hidden or unmade dialogs are passed over.
    if (saveDlg_ != nullptr && saveDlg_->IsShown())
        saveDlg_->CentreOnScreen();
    if (takeDlg_ != nullptr && takeDlg_->IsShown())
        takeDlg_->CentreOnScreen();
}

void SafeBoxDlg::OpenPayPage()
{
    const std::string url = App().GetPayUrl();
    // Without a pay address the click does nothing.
    if (!url.empty())
        App().SendUrlToHall(url, 1);
}

int SafeBoxDlg::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case EV_SAFEBOX_TAKE:
        OpenTakeDialog();
        break;
    case EV_SAFEBOX_SAVE:
        OpenSaveDialog();
        break;
    case EV_SAFEBOX_CLOSE:
        Close();
        break;
    case EV_SAFEBOX_REFRESH:
        RefreshBalance();
        break;
    case EV_CLICK:
        OpenPayPage();
        break;
    default:
        break;
    }
    // The base panel receives each message too, including those handled above.
    return DepositPanel::OnMessage(message);
}

/*
 * Draws the sign-in panel from a received record, and handles the exchange activity with its
 * ticket animation and web dialog. Sign-in data flows from OnSignInPanelData into DrawSignInPanel,
 * which creates the panel on first use and repaints it each time; the day buttons it enables then
 * decide whether the shine is shown. For the exchange, OnExchangeActivity stores a value and shows
 * the button, and OpenExchange later puts that value into the page address. The On methods ignore
 * null data.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/NumberText.h"
#include "framework/app/CGameAppBase.h"
#include "framework/frame/SoundButton.h"
#include "framework/util/KvlLog.h"
#include "game/CExchangeDialog.h"
#include "game/CVamuNotify.h"
#include "game/QrCodePanel.h"
#include "game/WebHost.h"
#include "platform/IniFile.h"

#include <cstdio>

namespace {

constexpr const char* kPanelImage = "Sign_卷轴";
constexpr double kPanelDepth = 60100;
// Links of a day button to the panel: move, depth, size, invalidate and rotate follow.
constexpr uint32_t kDayLinks = 0x190A2;

void DrawDigits(NumberText* digits, CanvasObject& canvas, int x, int y, int32_t value)
{
    if (digits == nullptr)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    // The text's cells centred on x.
    digits->DrawText(&canvas, x, y, text, BITMAP_DRAW_HALF_CELLS);
}

void Picture(ServiceObject& owner, CanvasObject& canvas, const char* image, int frame, int x, int y)
{
    ImageFrameInfo info{};
    owner.GetImage(&info, image, frame);
    canvas.DrawImage(info, x, y, -1, -1, 0, 1.0);
}

}  // namespace

EngineObject* VamuTableBoard::FindQrModule()
{
    // The cast gives null both when no object has the name and when the object is of another type.
    return dynamic_cast<QrCodePanel*>(FindObjectByName(QrCodePanel::kName));
}

void VamuTableBoard::OnSignInPanelData(const uint8_t* data, size_t length)
{
    if (data == nullptr)
        return;
    signInRecord = ReadSignInRecord(data, length);
    // A disabled sign-in hides the shine, the panel and the button. The shine's pending events are
    // cancelled first, so a queued one cannot act on it after it is hidden.
    if (signInRecord.Enabled() == 0) {
        if (signInShine != nullptr)
            CancelObjectEvents(signInShine->GetId());
        for (EngineObject* object : {static_cast<EngineObject*>(signInShine), static_cast<EngineObject*>(signInPanel),
                                     static_cast<EngineObject*>(signInButton)})
            if (object != nullptr) {
                object->Hide();
                object->Invalidate();
            }
        return;
    }
    if (signInButton != nullptr) {
        signInButton->Show();
        signInButton->Invalidate();
    }
    // Taken before drawing and put back afterwards, so new data neither opens a closed panel nor
    // closes an open one. A panel created by this call stays hidden.
    const bool shown = signInPanel != nullptr && signInPanel->IsShown();
    DrawSignInPanel();
    if (signInPanel != nullptr) {
        if (shown)
            signInPanel->Show();
        else
            signInPanel->Hide();
        signInPanel->Invalidate();
    }
    bool claimable = false;
    // DrawSignInPanel has just set the day buttons from the new record, so this has to come after
    // it; before, it would read the previous record's state.
    for (ImageButton* day : signInDays)
        claimable = claimable || (day != nullptr && day->IsInputEnabled());
    if (signInShine == nullptr)
        return;
    CancelObjectEvents(signInShine->GetId());
    if (!claimable || signInButton == nullptr || signInShine->GetFrameCount() < 1) {
        signInShine->Hide();
        signInShine->Invalidate();
        return;
    }
    Animate(signInShine, 0, -1, 0, 0, nullptr);
    const EngineRect area = GetArea();
    signInShine->SetPosition(area.left + 40, area.bottom - 68);
    signInShine->Show();
    signInShine->Invalidate();
}

void VamuTableBoard::OnSignInAnswer(const uint8_t* data, size_t length)
{
    if (data == nullptr)
        return;
    OnSignInPanelData(data, length);
    PlaySound("snd_score.mp3", 0, nullptr);
}

void VamuTableBoard::DrawSignInPanel()
{
    // The panel and its children are built once. If the image or the canvas is not to be had,
    // signInPanel stays null and the next call tries again. A single button that fails leaves only
    // its own slot unset, and the painting below skips null buttons.
    if (signInPanel == nullptr) {
        ImageFrameInfo image{};
        GetImage(&image, kPanelImage, 0);
        if (image.record == nullptr)
            return;
        signInPanel = CreateCanvas(image.width, image.height, kNoColour);
        if (signInPanel == nullptr)
            return;
        signInPanel->BringToTop();
        signInPanel->SetDepth(kPanelDepth);
        signInPanel->Hide();
        // The panel must stand in its place before left and top are read, because the buttons are
        // positioned in board coordinates from them. The drawing further down uses coordinates
        // inside the canvas instead.
        CentreSignInPanel();
        const double left = signInPanel->GetLeft();
        const double top = signInPanel->GetTop();
        for (int k = 0; k < kSignInDays; ++k) {
            ImageButton* day = CreateSoundButton(*this, "Sign_领取", MSG_BOARD_SIGN_IN_DAY, OBJ_FLAG_PIXEL_HIT);
            if (day == nullptr)
                continue;
            day->SetPosition(left + 96 + 105 * k, top + 229);
            day->MoveDepth(signInPanel->GetDepthAbove() - day->GetDepth());
            signInPanel->AddChild(day, kDayLinks);
            signInDays[static_cast<size_t>(k)] = day;
        }
        signInClose = CreateSoundButton(*this, "Sign_关闭", MSG_BOARD_SIGN_IN_CLOSE, OBJ_FLAG_PIXEL_HIT);
        if (signInClose != nullptr) {
            signInClose->SetPosition(signInPanel->GetRight() - 53, top + 65);
            signInClose->MoveDepth(signInPanel->GetDepthAbove() - signInClose->GetDepth());
            signInPanel->AddChild(signInClose, LINK_FULL);
        }
        for (NumberText** digits : {&signInDigits2, &signInDigits3}) {
            auto* text = new NumberText();
            AddObject(text);
            // An object the board did not take still belongs to this code and is deleted here. Its
            // pointer then stays unset, and DrawDigits draws nothing for it.
            if (!text->IsAttached()) {
                delete text;
                continue;
            }
            text->CreateDigits(digits == &signInDigits2 ? "Sign_数字_2" : "Sign_数字_3", 18);
            // The object itself stays hidden: it only supplies the digits that DrawDigits paints
            // onto the canvas.
            text->Hide();
            *digits = text;
        }
    }
    CanvasObject& panel = *signInPanel;
    panel.Clear();
    Picture(*this, panel, kPanelImage, 0, 0, 0);
    panel.SetFont(15, 600, "宋体");
    panel.SetTextColour(0x193407);
    panel.DrawText(115, 275, SignInPeriodText(signInRecord).c_str());
    panel.SetFont(15, 1000, "宋体");
    panel.SetTextColour(0xA3835C);
    DrawDigits(signInDigits3, panel, 245, 102, signInRecord.Points());
    for (int k = 0; k < kSignInDays; ++k) {
        // Columns are 105 apart: day index 2 is drawn around x = 86 + 210 = 296, and its button
        // stands at 96 + 210 = 306 from the panel's left edge. Changing the spacing means changing
        // both.
        const int x = 86 + 105 * k;
        const SignInDay state = SignInDayOf(signInRecord, k);
        const bool claimable = state == SignInDay::Claimable;
        Picture(*this, panel, "Sign_底框", claimable ? 1 : 0, x - 47, 125);
        Picture(*this, panel, "Sign_积分", claimable ? 1 : 0, x, 172);
        DrawDigits(claimable ? signInDigits3 : signInDigits2, panel, x - 15, claimable ? 177 : 178,
                   signInRecord.Reward(k));
        Picture(*this, panel, "Sign_天", k, x - 29, 135);
        ImageButton* day = signInDays[static_cast<size_t>(k)];
        if (day != nullptr)
            day->SetEnabled(claimable ? 1 : 0);
        // A claimed day gets a mark in place of its button. Other days keep the button, which is
        // enabled only when the day can be claimed.
        if (state == SignInDay::Claimed) {
            Picture(*this, panel, "已领取", 0, x - 31, 192);
            if (day != nullptr)
                day->Hide();
        } else if (day != nullptr) {
            day->Show();
        }
    }
    panel.Invalidate();
}

void VamuTableBoard::CentreSignInPanel()
{
    if (signInPanel == nullptr)
        return;
    const EngineRect area = GetArea();
    // The position is the panel's middle. Dividing by 2.0 keeps halves: an area from 0 to 1023
    // gives 511.5.
    signInPanel->SetPosition((area.left + area.right) / 2.0, (area.top + area.bottom) / 2.0);
    signInPanel->Invalidate();
}

void VamuTableBoard::OnExchangeActivity(const uint8_t* data, size_t length)
{
    if (data == nullptr)
        return;
    const ExchangeNotice notice = ReadExchangeNotice(data, length);
    // A value of 0 or less changes nothing, so an activity announced earlier stays usable.
    if (notice.value <= 0)
        return;
    exchangeValue = notice.value;
    if (exchangeButton != nullptr) {
        exchangeButton->Show();
        exchangeButton->Invalidate();
    }
}

void VamuTableBoard::OnTicketsWon(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApplication();
    if (data == nullptr || app == nullptr)
        return;
    const ExchangeNotice notice = ReadExchangeNotice(data, length);
    if (notice.userId != app->GetUserId())
        return;
    // The chat line comes before the test of the animation objects, so the player is told of the
    // win even if the pictures are missing.
    app->AddChatNotice(TicketsChatLine(notice.value));
    PictureObject* first = ticketAnimations[0];
    PictureObject* second = ticketAnimations[1];
    PictureObject* third = ticketAnimations[2];
    if (first == nullptr || second == nullptr || third == nullptr || ticketDigits == nullptr)
        return;
    for (EngineObject* object : {static_cast<EngineObject*>(first), static_cast<EngineObject*>(second),
                                 static_cast<EngineObject*>(third), static_cast<EngineObject*>(ticketDigits)})
        object->Hide();
    ticketDigits->SetValue(notice.value);
    // Three stages follow one another: the first picture alone, the second with the number, the
    // third alone. Each stage begins by hiding what the previous one showed, and the last group
    // only hides the third picture.
    BeginGroup();
    ShowLater(first, 1, nullptr);
    Animate(first, 0, 1, 0, 0, nullptr);
    NextGroup();
    ShowLater(ticketDigits, 1, nullptr);
    ShowLater(first, 0, nullptr);
    ShowLater(second, 1, nullptr);
    Animate(second, 0, 1, 0, 0, nullptr);
    NextGroup();
    ShowLater(ticketDigits, 0, nullptr);
    ShowLater(second, 0, nullptr);
    ShowLater(third, 1, nullptr);
    Animate(third, 0, 1, 0, 0, nullptr);
    NextGroup();
    ShowLater(third, 0, nullptr);
    EndGroup();
}

void VamuTableBoard::OpenExchange()
{
    CGameAppBase* app = GetApplication();
    if (app == nullptr)
        return;
    if (exchangeValue < 0) {
        app->ShowMessageBox("兑换活动已失效！", EngineMessage{}, EngineMessage{}, 10, 0x34, "zqf抱歉");
        return;
    }
    // The button works as a switch: a dialog that is shown is closed and nothing more happens,
    // while one that exists but is hidden is closed and replaced. The dialog is kept by id, so one
    // that is already gone is simply not found.
    if (auto* open = dynamic_cast<CExchangeDialog*>(FindObjectById(exchangeDialog))) {
        const bool shown = open->IsShown();
        open->OnClose();
        exchangeDialog = 0;
        if (shown)
            return;
    }
    exchangeDialog = 0;
    auto* dialog = new CExchangeDialog(*app, app->GetShell());
    AddObject(dialog);
    if (!dialog->IsAttached()) {
        delete dialog;
        return;
    }
    exchangeDialog = dialog->GetId();
    const std::string host =
        platform::IniGetString(kWebSettingsFile, kWebSettingsSection, "ExchangeHost", "");
    const std::optional<std::string> base = WebHostBase(host);
    // Without a usable host the dialog stays open and empty; its id is already stored, so the next
    // press can close it.
    if (!base) {
        KvlLogWrite(host.empty() ? "no exchange host: the exchange dialog opens without a page"
                                 : "the exchange host is not usable: the exchange dialog opens without a page");
        return;
    }
    char path[96];
    // Fits the buffer: 27 characters of path, up to 10 digits of a value that is not negative
    // here, 4 for the time's name and up to 20 for the time make 61.
    std::snprintf(path, sizeof path, "/Activity/Index?activityId=%d&_t=%ld", exchangeValue,
                  static_cast<long>(GetTime()));
    // The sign goes only to hosts of the allow list.
    auto url = std::make_unique<std::string>(app->BuildSignedUrl(*base + path, true));
    // release hands the string over to the message as a plain number. From here on this method no
    // longer frees it; the handler of the message has to.
    EngineMessage show(dialog->GetId(), MSG_EXCHANGE_SHOW_PAGE, reinterpret_cast<uintptr_t>(url.release()), 0);
    dialog->OnMessage(show);
}

/*
 * Builds the QR button and its panel from a server notice and reacts to their clicks. ShowUrl
 * makes the button if needed, replaces the panel and its code picture, then lets Relayout place
 * them; the buttons' messages come back through OnMessage to toggle, close or open the stored
 * link. Parts are remembered by id and looked up again at each use, so every step copes with a
 * missing one.
 */
#include "game/QrCodePanel.h"

#include "engine/objects/AreaObject.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/CGameAppBase.h"
#include "framework/frame/SoundButton.h"
#include "game/QrCodeImage.h"

namespace {

constexpr double kButtonDepth = 60000;
constexpr double kPanelDepth = 60200;
constexpr double kWebsiteDepth = 70000;
// The button's place from the table's top right corner.
constexpr double kButtonFromRight = 50;
constexpr double kButtonFromTop = 45;
// The panel's centre from the button's.
constexpr double kPanelDx = -115;
constexpr double kPanelDy = 140;

// Id 0 stands for a part not made. An object of another type under the id also comes back as null.
template <typename T>
T* FindPart(ServiceObject& owner, uint32_t id)
{
    return id != 0 ? dynamic_cast<T*>(owner.FindObjectById(id)) : nullptr;
}

}  // namespace

int QrCodePanel::OnCreate()
{
    buttonId_ = 0;
    panelId_ = 0;
    codeId_ = 0;
    link_.clear();
    SetName(kName);
    return 0;
}

ImageButton* QrCodePanel::GetButton()
{
    return FindPart<ImageButton>(*this, buttonId_);
}

CanvasObject* QrCodePanel::GetPanel()
{
    return FindPart<CanvasObject>(*this, panelId_);
}

PictureObject* QrCodePanel::GetCode()
{
    return FindPart<PictureObject>(*this, codeId_);
}

int QrCodePanel::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case QR_MSG_TOGGLE:
        if (CanvasObject* panel = GetPanel()) {
            if (panel->IsShown())
                panel->Hide();
            else
                panel->Show();
            panel->Invalidate();
        }
        break;
    case QR_MSG_CLOSE:
        if (CanvasObject* panel = GetPanel()) {
            panel->Hide();
            panel->Invalidate();
        }
        break;
    case QR_MSG_WEBSITE:
        // The opener signs only hosts of the allow list and opens only http and https.
        if (!link_.empty())
            app_.OpenWebPage(link_, true);
        break;
    default:
        break;
    }
    // Returned for every message, including codes not handled above.
    return 1;
}

EngineRect QrCodePanel::TableArea()
{
    if (auto* table = dynamic_cast<AreaObject*>(FindObjectByName("MainGame")))
        return table->GetArea();
    EngineRect view{};
    GetViewRect(&view);
    return view;
}

void QrCodePanel::MakeButtonOnce()
{
    if (GetButton() != nullptr)
        return;
    if (ImageButton* button = CreateSoundButton(*this, kButtonImage, QR_MSG_TOGGLE)) {
        // MoveDepth takes a difference, so the present depth is subtracted to land on the wanted
        // one.
        button->MoveDepth(kButtonDepth - button->GetDepth());
        buttonId_ = button->GetId();
    }
}

void QrCodePanel::RemovePanel()
{
    // The close and website buttons and the code picture are owned by the panel.
    if (CanvasObject* panel = GetPanel())
        RemoveObject(panel, 0);
    // Cleared even when the panel was already gone, so no stale id outlives it.
    panelId_ = 0;
    codeId_ = 0;
}

void QrCodePanel::MakePanel()
{
    CanvasObject* panel = CreateCanvas(kPanelWidth, kPanelHeight, kNoColour);
    if (panel == nullptr)
        return;
    panelId_ = panel->GetId();
    panel->BringToTop();
    panel->SetDepth(kPanelDepth);
    ImageFrameInfo skin{};
    GetImage(&skin, kPanelImage, 0);
    panel->DrawImage(skin, 0, 0, 0, 0, 0, 1.0);
    // Starts hidden, as do its children; the toggle message shows it.
    panel->Hide();
    if (ImageButton* close = CreateSoundButton(*this, kCloseImage, QR_MSG_CLOSE)) {
        // Placed from the panel's present position before being linked, since Relayout later sets
        // the position of the panel alone.
        close->SetPosition(panel->GetX() + 73, panel->GetY() - 113);
        close->MoveDepth(panel->GetDepth() + 1 - close->GetDepth());
        panel->AddChild(close, LINK_FULL);
        close->Hide();
    }
    if (ImageButton* website = CreateSoundButton(*this, kWebsiteImage, QR_MSG_WEBSITE)) {
        website->SetPosition(panel->GetX() + 50, panel->GetY() + 118);
        website->MoveDepth(kWebsiteDepth - website->GetDepth());
        panel->AddChild(website, LINK_FULL);
        website->Hide();
    }
    panel->Invalidate();
}

void QrCodePanel::MakeCode(const std::string& url)
{
    CanvasObject* panel = GetPanel();
    ResourceModule* resources = GetResourceModule();
    // Registration has to succeed before GetImage below, which looks the picture up by name.
    if (panel == nullptr || resources == nullptr || !RegisterQrImage(*resources, url))
        return;
    ImageFrameInfo info{};
    GetImage(&info, kCodeImage, 0);
    if (info.record == nullptr)
        return;
    PictureObject* code = CreatePicture(info);
    if (code == nullptr)
        return;
    // The bitmap's size varies with the URL's length, but the picture is brought to 112 pixels: 25
    // modules make 200 pixels, shrunk to 112.
    code->ResizeTo(kCodeSide, kCodeSide);
    code->Hide();
    code->SetPosition(panel->GetX() - 3, panel->GetY() - 40);
    code->SetDepth(panel->GetDepth() + 1);
    panel->AddChild(code, LINK_FULL);
    // Stored last, so a code that could not be made leaves the id at 0.
    codeId_ = code->GetId();
}

void QrCodePanel::ShowUrl(const QrCodeNotice& notice)
{
    if (notice.qrFlag > 0) {
        MakeButtonOnce();
        // Must be read before RemovePanel, which resets the id.
        const bool hadCode = codeId_ != 0;
        RemovePanel();
        // The paint module keeps the decoded code under its name: dropped, with its
        // bytes, before the new code is registered, or the old code would show.
        if (hadCode)
            ReleaseImage(kCodeImage, 1);
        MakePanel();
        MakeCode(notice.url);
        // Needed after MakePanel, because the new panel has not been placed yet.
        Relayout();
    }
    // Independent of the QR flag. Without the link flag the earlier link stays; with it an empty
    // link replaces the old one and the website button then does nothing.
    if (notice.linkFlag > 0)
        link_ = notice.link;
}

void QrCodePanel::Relayout()
{
    ImageButton* button = GetButton();
    if (button == nullptr)
        return;
    const EngineRect area = TableArea();
    button->Show();
    button->SetPosition((area.right - area.left) - kButtonFromRight, area.top + kButtonFromTop);
    button->Invalidate();
    if (CanvasObject* panel = GetPanel()) {
        // A button at (950, 45) puts the panel at (835, 185).
        panel->SetPosition(button->GetX() + kPanelDx, button->GetY() + kPanelDy);
        panel->Invalidate();
    }
}

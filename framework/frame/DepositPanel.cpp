/*
 * Builds the shared frame of the safe box dialogs and the parts placed on it. CreatePanel comes
 * first, since the content canvas is measured from the client area and the buttons from the
 * panel's edges and depth. Positions are centres throughout, which is why half widths and heights
 * appear in the placing code. Buttons send their clicks to the panel's own id, while ShowBox and
 * SendToObject carry results outward to the application and to named objects.
 */
#include "framework/frame/DepositPanel.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/CGameAppBase.h"

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr uint32_t kChildLinks = 0x1980A3;
constexpr double kButtonDepth = 0.02;
constexpr int kCaptionSize = 12;
constexpr int kCaptionX = 5;
constexpr int kCaptionY = 6;
constexpr int kButtonFontSize = 12;
constexpr int kCloseRightInset = 7;
constexpr int kCloseTopInset = 1;

}  // namespace

void DepositPanel::DrawCaption()
{
    CanvasObject* caption = GetCaptionCanvas();
    if (caption == nullptr)
        return;
    // Cleared first so that a changed caption is not drawn over the old one.
    caption->Clear();
    caption->SetFont(kCaptionSize, 400, "宋体");
    caption->DrawText(kCaptionX, kCaptionY, GetCaption().c_str());
    caption->Invalidate();
}

bool DepositPanel::CreatePanel(const char* name, const char* caption, int width, int height)
{
    SetName(name);
    ImageFrameInfo skin{};
    ImageFrameInfo background{};
    GetImage(&skin, kSkin, 0);
    GetImage(&background, kSkin, 1);
    CreateWithImage(skin, background, width, height);
    if (GetSkinCanvas() == nullptr)
        return false;
    // The size given is the outer one: the client area takes what the borders leave.
    const int borderWidth = static_cast<int>(GetWidth()) - width;
    const int borderHeight = static_cast<int>(GetHeight()) - height;
    // The first creation used the wanted size, so whatever the panel measures beyond it is border.
    // Asked for 300 and measuring 320, the border is 20 and the size is set again to 280. The
    // floor of 1 keeps a panel smaller than its borders from getting a zero or negative size.
    if (borderWidth != 0 || borderHeight != 0)
        SetSize(std::max(width - borderWidth, 1), std::max(height - borderHeight, 1));
    SetCaption(caption);
    // The panel starts hidden, so the caller can add its content before showing it.
    Hide();
    return true;
}

CanvasObject* DepositPanel::CreateContentCanvas()
{
    const EngineRect& client = GetDestRect(kClient);
    // The inset is the total per direction, not per side: a client width of 200 gives a canvas of
    // 170.
    const int width = std::max(client.right - client.left - kContentInset, 1);
    const int height = std::max(client.bottom - client.top - kContentInset, 1);
    content_ = CreateCanvas(width, height, kTransparent);
    if (content_ != nullptr) {
        content_->SetTextColour(0);
        SetContent(content_);
        Render();
    }
    return content_;
}

void DepositPanel::Close()
{
    Hide();
    Invalidate();
}

void DepositPanel::CentreOnScreen()
{
    EngineRect view{};
    GetViewRect(&view);
    // The mean of opposite edges also holds for a view that does not start at 0: 100 and 900 give
    // 500.
    SetPosition((view.left + view.right) / 2.0, (view.top + view.bottom) / 2.0);
}

ImageButton* DepositPanel::MakeButton(const char* picture, uint32_t code, const char* caption)
{
    ImageFrameInfo image{};
    GetImage(&image, picture, 0);
    auto* button = MakeAttached<ImageButton>(*this);
    if (button == nullptr)
        return nullptr;
    const EngineMessage click(GetId(), code, 0, 0);
    button->Create(image, &click, 0, 0);
    button->SetSound(IMAGE_BUTTON_SOUND_ENTER, "SndTouchButton");
    button->SetSound(IMAGE_BUTTON_SOUND_PRESS, "SndHitButton");
    // Set relative to the panel's depth at this moment, so the panel needs its own depth before
    // its buttons are made.
    button->SetDepth(GetDepth() + kButtonDepth);
    if (caption != nullptr) {
        if (CanvasObject* canvas = button->GetCaptionCanvas())
            canvas->SetFont(kButtonFontSize, 400, "宋体");
        button->SetCaption(caption, kButtonTextColour, kButtonFontSize);
    }
    AddChild(button, kChildLinks);
    return button;
}

ImageButton* DepositPanel::MakeCloseButton(uint32_t code)
{
    ImageButton* close = MakeButton(kClosePicture, code, nullptr);
    // With the panel's right edge at 400 and a picture 20 wide, the centre lands at 383 and the
    // button's right edge at 393, 7 inside the panel.
    if (close != nullptr)
        close->SetPosition(GetRight() - kCloseRightInset - close->GetWidth() / 2,
                           GetTop() + kCloseTopInset + close->GetHeight() / 2);
    return close;
}

void DepositPanel::PlaceButtonPair(ImageButton* ok, ImageButton* cancel, double centreY)
{
    const double y = GetTop() + centreY;
    const double okWidth = ok ? ok->GetWidth() : 0;
    const double cancelWidth = cancel ? cancel->GetWidth() : 0;
    // Two buttons 60 wide with the gap of 24 span 144. Around a panel centre of 200 that starts at
    // 128 and puts the centres at 158 and 242. A null button counts as width 0, but the gap is
    // still included.
    const double left = GetX() - (okWidth + kButtonGap + cancelWidth) / 2;
    if (ok != nullptr)
        ok->SetPosition(left + okWidth / 2, y);
    if (cancel != nullptr)
        cancel->SetPosition(left + okWidth + kButtonGap + cancelWidth / 2, y);
}

void DepositPanel::ShowBox(const std::string& text, uint32_t okCode)
{
    const EngineMessage ok = okCode != 0 ? EngineMessage(GetId(), okCode, 0, 0) : EngineMessage();
    app_.ShowMessageBox(text, ok, EngineMessage(), kBoxSeconds, kBoxFlags, kBoxIcon);
}

bool DepositPanel::SendToObject(const char* name, uint32_t code, uintptr_t param)
{
    EngineObject* target = FindObjectByName(name);
    if (target == nullptr)
        return false;
    EngineMessage message(target->GetId(), code, param, 0);
    // The target's handler runs to its end before this returns; true means the message was
    // delivered, not that it was acted on.
    target->OnMessage(message);
    return true;
}

void DepositPanel::DrawSeparator(CanvasObject& canvas, int y)
{
    canvas.SetTextColour(kSeparatorColour);
    canvas.DrawLine(0, y, canvas.GetSurfaceWidth() - 1, y);
    // Lines are drawn in the text colour, so it is put back to 0, the colour CreateContentCanvas
    // sets, or later text would take the separator's colour.
    canvas.SetTextColour(0);
}

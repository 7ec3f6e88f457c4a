/*
 * Builds a message box around a measured text and turns a button press or an expired countdown
 * into one answer. Create runs in a fixed order, since the text size decides the panel size, the
 * panel places the text, icon and buttons, and the countdown lines up with the OK button. Buttons
 * and timer send codes to the box itself, and OnMessage leads them to OnOk, OnCancel or the tick.
 * The first answer sets answered_, closes the box and sends the message the caller supplied for
 * it; later ones are ignored.
 */
#include "framework/frame/GameMessageBox.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/CGameAppBase.h"
#include "framework/frame/SoundButton.h"
#include "framework/util/KvlLog.h"
#include "platform/Shell.h"

#include <algorithm>
#include <string>

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr uint32_t kChildLinks = 0x1980A3;
constexpr double kButtonDepth = 0.02;
// The text lies at half this offset from the box, 0.005, and the number at this offset from the
// text, 0.015 in all, which keeps both below the 0.02 of buttons and icon.
constexpr double kCountdownDepth = 0.01;
constexpr int kCaptionSize = 12;
constexpr int kCaptionX = 5;
constexpr int kCaptionY = 6;
constexpr int kButtonGap = 10;
constexpr int kCloseRightInset = 7;
constexpr int kCloseTopInset = 1;
// Expiry needs one tick more than the number of seconds, because zero is shown for a tick before
// the count turns negative; the rest is reserve.
constexpr int kExtraTicks = 3;

// Counts decimal digits by repeated division: 120, 12, 1 gives 3. Zero and negative values count
// as one digit.
int Digits(int value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

}  // namespace

int GameMessageBox::GetFontSize()
{
    return GetIntProperty(kFontSizeProperty);
}

std::string GameMessageBox::GetCaption()
{
    return app_.GetGameTitle();
}

void GameMessageBox::DrawCaption()
{
    CanvasObject* caption = GetCaptionCanvas();
    if (caption == nullptr)
        return;
    caption->Clear();
    caption->SetFont(kCaptionSize, 400, "宋体");
    // The qualified call asks the base panel for its caption; a plain GetCaption would run this
    // class's own, which returns the game title.
    caption->DrawText(kCaptionX, kCaptionY, NineGridPanel::GetCaption().c_str());
    caption->Invalidate();
}

void GameMessageBox::Create(const char* text, const EngineMessage& ok, const EngineMessage& cancel, int seconds,
                            uint32_t flags, const char* icon, const char* okPicture, const char* cancelPicture)
{
    flags_ = flags;
    const int font = GetFontSize();
    const int margin = GetMargin();
    const bool withIcon = (flags_ & GAME_BOX_ICON) != 0 && icon != nullptr && icon[0] != '\0';
    if (withIcon) {
        ImageFrameInfo picture{};
        GetImage(&picture, icon, 0);
        iconWidth_ = std::max(picture.width, 0);
    }
    const char* shown = text ? text : "";
    boxText_ = shown;

    // Measured on a scratch canvas of the line width; the text canvas is made at its size.
    CanvasObject* scratch = CreateCanvas(GetLineChars() * font, font, kTransparent);
    if (scratch != nullptr) {
        scratch->SetFont(font, 400, "宋体");
        // Font and spacing here must match those given to text_ below, or the text would wrap
        // differently from what was measured.
        scratch->SetSpacing(-1, font / 3);
        // Zero from MeasureText means the standard measuring is wanted. Any other result leaves
        // textWidth_ and textHeight_ untouched here, so they must already hold the size.
        if (MeasureText(scratch, shown, font) == 0) {
            textWidth_ = GetLineChars() * font;
            textHeight_ = std::max(scratch->MeasureTextHeight(shown, textWidth_), GetMinLines() * font);
        }
        RemoveObject(scratch, 0);
    }

    // An icon takes half a margin on its left. With margin 20, icon 32 and text 240 the client is
    // 10 + 32 + 240 + 20 = 302 wide, and 280 without an icon.
    const int leftPart = withIcon ? margin / 2 : margin;
    const int clientWidth = leftPart + textWidth_ + iconWidth_ + margin;
    const int clientHeight = GetButtonHeight() + 2 * GetSpacing() + textHeight_ + font;
    ImageFrameInfo skin{};
    ImageFrameInfo background{};
    GetImage(&skin, GetSkinName(), 0);
    GetImage(&background, GetSkinName(), 1);
    CreateWithImage(skin, background, clientWidth, clientHeight);
    SetCaption(GetCaption().c_str());

    const EngineRect& client = GetDestRect(kClient);
    textLeft_ = client.left + leftPart + iconWidth_;
    textTop_ = client.top + font;
    text_ = CreateCanvas(std::max(textWidth_, 1), std::max(textHeight_, 1), kTransparent);
    if (text_ != nullptr) {
        text_->SetTextColour(0);
        text_->SetFont(font, 400, "宋体");
        text_->SetSpacing(-1, font / 3);
        // Positions name an object's centre, hence the half width and height added to the top left
        // corner.
        text_->SetPosition(GetLeft() + textLeft_ + text_->GetWidth() / 2, GetTop() + textTop_ + text_->GetHeight() / 2);
        text_->SetDepth(GetDepth() + kCountdownDepth / 2);
        AddChild(text_, kChildLinks);
        DrawText(text_, shown);
        text_->Invalidate();
    }
    if (withIcon)
        CreateIcon(icon);
    CreateButtons(ok, cancel, okPicture, cancelPicture);
    StartCountdown(seconds);
    Invalidate();
}

ImageButton* GameMessageBox::MakeButton(const char* picture, uint32_t code)
{
    ImageButton* button = CreateSoundButton(*this, picture, code, OBJ_FLAG_PIXEL_HIT);
    if (button == nullptr)
        return nullptr;
    button->SetDepth(GetDepth() + kButtonDepth);
    AddChild(button, kChildLinks);
    return button;
}

void GameMessageBox::CreateOkButton(const char* picture)
{
    okButton_ = MakeButton(picture ? picture : kOkPicture, GAME_BOX_MSG_OK);
}

void GameMessageBox::CreateCancelButton(const char* picture)
{
    cancelButton_ = MakeButton(picture ? picture : kCancelPicture, GAME_BOX_MSG_CANCEL);
}

void GameMessageBox::CreateButtons(const EngineMessage& ok, const EngineMessage& cancel, const char* okPicture,
                                   const char* cancelPicture)
{
    // Leaves one font height above the text and one below it. With font 12, text 36 and buttons 24
    // high, the text runs from 12 to 48 in the client, the buttons start at 60 and their centre is
    // at 72.
    const double centreY = GetTop() + GetDestRect(kClient).top + textHeight_ + 2 * GetFontSize() +
                           GetButtonHeight() / 2.0;
    CreateOkButton(okPicture);
    if (flags_ & GAME_BOX_TWO_BUTTONS) {
        CreateCancelButton(cancelPicture);
        // The pair stands on both sides of the box's centre with twice the gap between them.
        // Around x 400, buttons 80 wide get the centres 350 and 450.
        if (okButton_)
            okButton_->SetPosition(GetX() - kButtonGap - okButton_->GetWidth() / 2, centreY);
        if (cancelButton_)
            cancelButton_->SetPosition(GetX() + kButtonGap + cancelButton_->GetWidth() / 2, centreY);
    } else if (okButton_) {
        okButton_->SetPosition(GetX(), centreY);
    }
    ok_ = ok;
    cancel_ = cancel;
    CreateCloseButton();
}

// The close button answers like Cancel when there are two buttons and like OK when there is one,
// so closing a one-button box also opens its link and sends the OK message.
void GameMessageBox::CreateCloseButton()
{
    closeButton_ = MakeButton(kClosePicture, (flags_ & GAME_BOX_TWO_BUTTONS) ? GAME_BOX_MSG_CANCEL : GAME_BOX_MSG_OK);
    if (closeButton_)
        closeButton_->SetPosition(GetRight() - kCloseRightInset - closeButton_->GetWidth() / 2,
                                  GetTop() + kCloseTopInset + closeButton_->GetHeight() / 2);
}

void GameMessageBox::CreateIcon(const char* picture)
{
    if (!(flags_ & GAME_BOX_ICON) || picture == nullptr || picture[0] == '\0')
        return;
    ImageFrameInfo image{};
    GetImage(&image, picture, 0);
    icon_ = CreatePicture(image);
    if (icon_ == nullptr)
        return;
    const EngineRect& client = GetDestRect(kClient);
    // The icon's left edge is half a margin into the client, so its right edge meets the place
    // where Create starts the text.
    icon_->SetPosition(GetLeft() + client.left + GetMargin() / 2 + icon_->GetWidth() / 2,
                       GetTop() + client.top + GetSpacing() + icon_->GetHeight() / 2);
    icon_->SetDepth(GetDepth() + kButtonDepth);
    icon_->Show();
    AddChild(icon_, kChildLinks);
    if (flags_ & GAME_BOX_ICON_ANIMATED)
        Animate(icon_, 0, -1, 0, 0, nullptr);
}

// Zero or fewer seconds means the box waits without a limit. The ticks run even when no number is
// shown, so expiry does not depend on the canvas.
void GameMessageBox::StartCountdown(int seconds)
{
    if (seconds <= 0)
        return;
    countdown_ = seconds;
    if (ShowsCountdownNumber() && text_ != nullptr) {
        const int font = GetFontSize();
        // Allows half a font size per digit of the starting value, the longest to be shown: 120
        // seconds at font 12 need 12 * 3 / 2 = 18.
        countdownCanvas_ = CreateCanvas(std::max(font * Digits(seconds) / 2, 1), std::max(font, 1), kTransparent);
        if (countdownCanvas_ != nullptr) {
            const double buttonY = okButton_ ? okButton_->GetY()
                                             : GetTop() + GetDestRect(kClient).top + textHeight_ + 2 * font +
                                                   GetButtonHeight() / 2.0;
            countdownCanvas_->SetPosition(text_->GetRight() - countdownCanvas_->GetWidth() / 2, buttonY);
            countdownCanvas_->SetDepth(text_->GetDepth() + kCountdownDepth);
            AddChild(countdownCanvas_, kChildLinks);
            DrawCountdown();
        }
    }
    const EngineMessage tick(GetId(), GAME_BOX_MSG_TICK, 0, 0);
    countdownEvent_ = RepeatMessage(kTickMilliseconds, seconds + kExtraTicks, &tick);
}

void GameMessageBox::DrawCountdown()
{
    if (countdownCanvas_ == nullptr)
        return;
    countdownCanvas_->Clear();
    countdownCanvas_->SetFont(GetFontSize(), 400, "宋体");
    countdownCanvas_->SetTextColour(0);
    countdownCanvas_->DrawTextCentred(countdownCanvas_->GetSurfaceWidth() / 2, countdownCanvas_->GetSurfaceHeight() / 2,
                                      std::to_string(std::max(countdown_, 0)).c_str());
    countdownCanvas_->Invalidate();
}

// Does no measuring; the 0 tells Create to do it.
int GameMessageBox::MeasureText(CanvasObject*, const char*, int)
{
    return 0;
}

void GameMessageBox::DrawText(CanvasObject* canvas, const char* text)
{
    if (canvas == nullptr || text == nullptr)
        return;
    const int height = canvas->MeasureTextHeight(text, textWidth_);
    // Centres the text vertically in the reserved height, which the minimum line count can make
    // larger than the text: 12 in 36 starts at 12. Taller text starts at 0.
    canvas->DrawText(0, std::max((textHeight_ - height) / 2, 0), text);
}

// Measures the standard OK picture, even if Create was given other button pictures, so those do
// not change the layout.
int GameMessageBox::GetButtonHeight()
{
    ImageFrameInfo image{};
    GetImage(&image, kOkPicture, 0);
    return std::max(image.height, 0);
}

void GameMessageBox::SetLink(const char* text, int kind)
{
    linkText_ = text ? text : "";
    linkKind_ = kind;
}

// A tick can arrive after the answer and must not count then. Starting from 10, the tenth tick
// shows 0 and the eleventh reaches -1 and answers.
void GameMessageBox::OnCountdownTick()
{
    if (answered_)
        return;
    --countdown_;
    DrawCountdown();
    if (countdown_ >= 0)
        return;
    if (flags_ & GAME_BOX_EXPIRY_CANCELS)
        OnCancel();
    else
        OnOk();
}

void GameMessageBox::OnOk()
{
    if (!TakeAnswer())
        return;
    if (!linkText_.empty()) {
        // Only web addresses reach the browser; the sign goes only to hosts the application trusts.
        if (platform::Shell::IsWebAddress(linkText_))
            app_.OpenWebPage(linkText_, linkKind_ != 0);
        else
            KvlLogWrite("a box's link was not opened: it is not an http or https address");
    }
    // Close comes before the answer is sent, so its cancelling of this object's events is over by
    // then.
    Close();
    SendMessage(ok_);
}

void GameMessageBox::OnCancel()
{
    if (!TakeAnswer())
        return;
    Close();
    SendMessage(cancel_);
}

// Gives true to the first caller only. OnOk and OnCancel both pass through it, so a click together
// with an expiring countdown still sends one answer.
bool GameMessageBox::TakeAnswer()
{
    if (answered_)
        return false;
    answered_ = true;
    return true;
}

// Stops the ticks before removing the box, and clears the event number so that it is not cancelled
// twice.
void GameMessageBox::Close()
{
    if (countdownEvent_ != 0)
        CancelEvent(countdownEvent_);
    countdownEvent_ = 0;
    CancelObjectEvents(GetId());
    RemoveObject(this, 1);
}

int GameMessageBox::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case GAME_BOX_MSG_TICK:
        OnCountdownTick();
        break;
    case GAME_BOX_MSG_OK:
        OnOk();
        break;
    case GAME_BOX_MSG_CANCEL:
        OnCancel();
        break;
    default:
        break;
    }
    // Messages handled above go on to the base class as well, like unknown codes.
    return EngineObject::OnMessage(message);
}

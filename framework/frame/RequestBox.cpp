/*
 * Builds the parts shared by boxes in which another player asks for something: the coloured name
 * line, the title with its two rules, and the picture on its background. CreateRequest keeps the
 * name's byte length and hands the finished text to the base box. TitleWidth later works from that
 * length, so it counts the name only once CreateRequest has run.
 */
#include "framework/frame/RequestBox.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"

#include <algorithm>

namespace {

constexpr uint32_t kTitleLineDark = 0xBDD0B4;
constexpr uint32_t kTitleLineLight = 0xDEEED7;
constexpr uint32_t kAvatarLinks = 0x1980A3;
constexpr double kBelowIcon = 0.0000001;
constexpr size_t kNamePadding = 10;
constexpr int kMinWidthFonts = 12;

}  // namespace

void RequestBox::CreateRequest(const std::string& name, const char* asks, const char* icon, const EngineMessage& agree,
                               const EngineMessage& refuse, int seconds)
{
    // Stored before Create, so a width asked for during creation already counts the name.
    nameBytes_ = name.size();
    const std::string text = "<c=255>" + name + "<c=0> " + asks;
    Create(text.c_str(), agree, refuse, seconds, GAME_BOX_TWO_BUTTONS | GAME_BOX_EXPIRY_CANCELS | GAME_BOX_ICON, icon,
           kAgreePicture, kRefusePicture);
}

void RequestBox::DrawTitle(CanvasObject& canvas, const char* text)
{
    const int fontSize = GetFontSize();
    const int width = GetTextWidth();
    const FontInfo before = canvas.GetFontInfo();
    canvas.SetFont(fontSize, 700, "宋体");
    canvas.DrawText(0, 0, text ? text : "");
    canvas.SetFontInfo(before);
    canvas.SetTextColour(kTitleLineDark);
    canvas.DrawLine(0, fontSize + 5, width - 1, fontSize + 5);
    canvas.SetTextColour(kTitleLineLight);
    canvas.DrawLine(0, fontSize + 6, width - 1, fontSize + 6);
    // The line colours went through the text colour, so the caller's is put back.
    canvas.SetTextColour(before.colour);
}

int RequestBox::TitleWidth(int fontSize) const
{
    // Two bytes count as one font size of width: 20 bytes at size 12 give 15 * 12 = 180, while 4
    // bytes fall to the minimum, 144. The cap keeps huge names within int.
    const int halves = static_cast<int>(std::min<size_t>((nameBytes_ + kNamePadding) / 2, 1 << 16));
    return fontSize * std::max(halves, kMinWidthFonts);
}

void RequestBox::CreateIcon(const char* picture)
{
    GameMessageBox::CreateIcon(picture);
    PictureObject* icon = GetIcon();
    if (icon == nullptr)
        return;
    ImageFrameInfo image{};
    GetImage(&image, kAvatarBackground, 0);
    PictureObject* background = CreatePicture(image);
    if (background == nullptr)
        return;
    background->SetPosition(icon->GetX(), icon->GetY());
    // A tiny step keeps the background behind the icon without passing other layers.
    background->SetDepth(icon->GetDepth() - kBelowIcon);
    background->Show();
    icon->AddChild(background, kAvatarLinks);
}

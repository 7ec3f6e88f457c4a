/*
 * Offers the title, width and avatar background of a request box as free functions. They keep no
 * state: the caller passes the font size, width, name length, box and icon on each call.
 */
#include "framework/frame/RequestBoxParts.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "framework/frame/GameMessageBox.h"

#include <algorithm>

namespace {

constexpr uint32_t kTitleLineDark = 0xBDD0B4;
constexpr uint32_t kTitleLineLight = 0xDEEED7;
constexpr uint32_t kAvatarLinks = 0x1980A3;
constexpr double kBelowIcon = 0.0000001;
constexpr size_t kNamePadding = 10;
constexpr int kMinWidthFonts = 12;

}  // namespace

void DrawRequestTitle(CanvasObject& canvas, const char* text, int fontSize, int width)
{
    const FontInfo before = canvas.GetFontInfo();
    canvas.SetFont(fontSize, 700, "宋体");
    canvas.DrawText(0, 0, text ? text : "");
    // The title's font ends here; the two rules below only need a colour.
    canvas.SetFontInfo(before);
    canvas.SetTextColour(kTitleLineDark);
    canvas.DrawLine(0, fontSize + 5, width - 1, fontSize + 5);
    canvas.SetTextColour(kTitleLineLight);
    canvas.DrawLine(0, fontSize + 6, width - 1, fontSize + 6);
    canvas.SetTextColour(before.colour);
}

int RequestBoxWidth(int fontSize, size_t nameBytes)
{
    // Half the padded byte count is the width in font sizes, at least 12: 30 bytes at size 12 give
    // 20 * 12 = 240.
    const int halves = static_cast<int>(std::min<size_t>((nameBytes + kNamePadding) / 2, 1 << 16));
    return fontSize * std::max(halves, kMinWidthFonts);
}

void AddAvatarBackground(GameMessageBox& box, PictureObject& icon)
{
    ImageFrameInfo image{};
    box.GetImage(&image, kAvatarBackground, 0);
    PictureObject* background = box.CreatePicture(image);
    // Without a background picture the icon simply stays as it is.
    if (background == nullptr)
        return;
    background->SetPosition(icon.GetX(), icon.GetY());
    background->SetDepth(icon.GetDepth() - kBelowIcon);
    background->Show();
    // Attached as the icon's child, so it belongs to the icon and not to the box directly.
    icon.AddChild(background, kAvatarLinks);
}

/*
 * Redraws a phrase entry's caption on its label canvas for each state, leaving only the pressed
 * look to MenuItem.
 */
#include "game/PhraseItem.h"

#include "engine/objects/CanvasObject.h"

namespace {

constexpr const char* kFace = "宋体";
constexpr int kCaptionX = 0;
constexpr int kCaptionY = 3;
constexpr int kNormalWeight = 400;
constexpr int kBoldWeight = 700;
constexpr uint32_t kHoverTint = 0xFF0000;
constexpr double kHoverTintAmount = 0.2;
constexpr uint32_t kHoverBorder = 0xBB5B6C;

}  // namespace

void PhraseItem::SetState(int state)
{
    CanvasObject* canvas = GetLabel();
    if (canvas == nullptr)
        return;
    switch (state) {
    case kNormal:
        // The canvas keeps its earlier drawing, so it is cleared before the caption is drawn
        // again; otherwise the bold hover text and its frame would show through.
        canvas->Clear();
        canvas->SetAlpha(kNormalAlpha);
        canvas->SetFont(GetFontSize(), kNormalWeight, kFace);
        canvas->DrawText(kCaptionX, kCaptionY, Caption().c_str());
        break;
    case kHover:
        canvas->SetFont(GetFontSize(), kBoldWeight, kFace);
        canvas->Clear();
        canvas->SetAlpha(1.0);
        canvas->DrawText(kCaptionX, kCaptionY, Caption().c_str());
        // Tinting follows the text so that it colours caption and background alike, and the border
        // comes last to keep its own colour.
        canvas->Tint(kHoverTint, kHoverTintAmount);
        canvas->DrawBorder(kHoverBorder, 1);
        break;
    case kPressed:
        // Opaque and inverted, as every menu item.
        MenuItem::SetState(kPressed);
        break;
    case kDisabled:
        canvas->Clear();
        canvas->SetFont(GetFontSize(), kNormalWeight, kFace);
        canvas->SetAlpha(kDisabledAlpha);
        canvas->DrawText(kCaptionX, kCaptionY, Caption().c_str());
        break;
    // An unknown state leaves the canvas as it was.
    default:
        break;
    }
    Invalidate();
}

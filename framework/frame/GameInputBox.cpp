/*
 * Keeps a skinned background, an edit and the body object at one common size. Creation and the
 * size setters all end in Layout, which resizes the parts, redraws the skin and then paints the
 * edit's colour over its inside. The stored width and height may stay 0, in which case Layout
 * takes that measure from the skin picture.
 */
#include "framework/frame/GameInputBox.h"

#include "engine/objects/CanvasObject.h"
#include "framework/frame/GameEditBox.h"
#include "framework/frame/SkinDrawing.h"

#include <algorithm>

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr int kInset = 2;
constexpr int kEditTextHeight = 14;

}  // namespace

int GameInputBox::OnCreate()
{
    ImageFrameInfo skin{};
    GetImage(&skin, kSkin, 0);
    if (CreateParts(skin.width, skin.height, skin.width - 2 * kInset, skin.height - 2 * kInset))
        Layout();
    return 0;
}

void GameInputBox::SetSize(int width, int height)
{
    if (width < 0 || height < 0)
        return;
    width_ = width;
    height_ = height;
    Layout();
}

// Passes the stored height on unchanged, so a height of 0 goes on following the picture.
void GameInputBox::SetWidth(int width)
{
    if (width >= 0)
        SetSize(width, height_);
}

void GameInputBox::SetHeight(int height)
{
    if (height >= 0)
        SetSize(width_, height);
}

void GameInputBox::Layout()
{
    ImageFrameInfo skin{};
    GetImage(&skin, kSkin, 0);
    const int w = width_ > 0 ? width_ : skin.width;
    const int h = height_ > 0 ? height_ : skin.height;
    if (w < 1 || h < 1)
        return;
    auto* body = dynamic_cast<CanvasObject*>(GetBody());
    if (body != nullptr) {
        body->Resize(w, h);
        body->ResizeTo(w, h);
    }
    if (background_ != nullptr) {
        background_->Resize(w, h);
        background_->ResizeTo(w, h);
        background_->Clear();
        // The corner size is a third of the smaller of box and picture, so opposite corners cannot
        // overlap: a 90-wide picture gives 30 in a 200-wide box but 20 in a 60-wide one.
        DrawNineSlice(*background_, skin, std::min(w, skin.width) / 3, std::min(h, skin.height) / 3);
        background_->SetPosition(GetX(), GetY());
        background_->Show();
        background_->Invalidate();
    }
    if (edit_ != nullptr) {
        const bool pixelHit = (edit_->GetBody()->GetFlags() & OBJ_FLAG_PIXEL_HIT) != 0;
        const int ew = std::max(w - 2 * kInset, 1);
        // Only an edit whose body has the pixel-hit flag fills the box's height; others stay 14
        // high. A box 24 high gives 20 or 14.
        const int eh = pixelHit ? std::max(h - 2 * kInset, 1) : kEditTextHeight;
        edit_->SetBackgroundSize(ew, eh);
        edit_->SetSize(ew, eh);
        edit_->SetPosition(GetX(), GetY());
        edit_->Show();
        // Must follow the nine-slice drawing, which would otherwise cover the colour. In a box
        // under 4 wide or high the range is empty and nothing is painted.
        FillBackground(kInset, kInset, w - kInset, h - kInset, edit_->GetBackgroundCanvas()->GetBackgroundColour());
    }
    Invalidate();
}

void GameInputBox::FillBackground(int x0, int y0, int x1, int y1, uint32_t colour)
{
    if (background_ == nullptr || colour == kTransparent)
        return;
    const int left = std::max(x0, 0);
    const int top = std::max(y0, 0);
    const int right = std::min(x1, background_->GetSurfaceWidth());
    const int bottom = std::min(y1, background_->GetSurfaceHeight());
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            background_->SetPixel(x, y, colour);
    background_->Invalidate();
}

// Without an edit the flags are dropped, not kept for later.
void GameInputBox::SetEditFlags(int32_t flags)
{
    if (edit_ != nullptr)
        edit_->SetInputFlags(flags);
}

int32_t GameInputBox::GetEditFlags() const
{
    return edit_ ? edit_->GetInputFlags() : 0;
}

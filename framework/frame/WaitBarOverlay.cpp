/*
 * Composes the wait bar as a block of pixels and hands it to the presenter as an overlay centred
 * in the client area. Refresh takes a snapshot of the bar's state, and Render then paints
 * background, text and colour strip into one buffer, in that order. The serial and client size of
 * the last overlay are remembered, so an unchanged bar is not painted again.
 */
#include "framework/frame/WaitBarOverlay.h"

#include "engine/text/TextRenderer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kFace[] = "宋体";
constexpr int kNormalWeight = 400;

void DrawBackground(const WaitBarBackground* background, std::vector<uint32_t>& pixels)
{
    if (background == nullptr || background->width <= 0 || background->height <= 0) {
        std::fill(pixels.begin(), pixels.end(), WaitBarOverlay::kButtonFace);
        return;
    }
    // The whole picture stretched over the whole bar.
    for (int y = 0; y < WaitBarOverlay::kHeight; ++y) {
        // Nearest-pixel scaling: a picture half as wide as the bar has each column used twice. The
        // integer division keeps sx and sy below the picture's size.
        const int sy = y * background->height / WaitBarOverlay::kHeight;
        for (int x = 0; x < WaitBarOverlay::kWidth; ++x) {
            const int sx = x * background->width / WaitBarOverlay::kWidth;
            // The alpha byte is forced to 255, so the picture is opaque whatever its own top byte
            // holds.
            pixels[static_cast<size_t>(y) * WaitBarOverlay::kWidth + static_cast<size_t>(x)] =
                0xFF000000u |
                background->pixels[static_cast<size_t>(sy) * static_cast<size_t>(background->width) +
                                   static_cast<size_t>(sx)];
        }
    }
}

void DrawText(const std::string& text, TextRenderer& renderer, std::vector<uint32_t>& pixels)
{
    if (text.empty())
        return;
    const platform::PresentRect box = WaitBarOverlay::kTextBox;
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    // The text goes over the background of its box.
    std::vector<uint32_t> area(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + (box.top + y) * WaitBarOverlay::kWidth + box.left, width,
                    area.begin() + y * width);
    // The renderer's font is shared state, so it is saved and put back while the lock is held;
    // otherwise later text would appear in this style.
    renderer.Lock();
    FontInfo saved{};
    renderer.GetFont(saved);
    FontInfo style{};
    // sizeof counts the terminating zero, so the face name is copied complete with its end.
    std::memcpy(style.faceName, kFace, sizeof(kFace));
    style.colour = 0;  // black
    style.size = WaitBarOverlay::kFontSize;
    style.weight = kNormalWeight;
    style.wrap = 1;
    style.opacity = 255;
    renderer.SetFont(style);
    // The box holds two lines; the rest of the text falls below it.
    renderer.RenderText(area.data(), width, height, 0, 0, text);
    renderer.SetFont(saved);
    renderer.Unlock();
    for (int y = 0; y < height; ++y)
        std::copy_n(area.begin() + y * width, width,
                    pixels.begin() + (box.top + y) * WaitBarOverlay::kWidth + box.left);
}

}  // namespace

WaitBarOverlay::WaitBarOverlay(const CWaitBarDlg& bar, TextRenderer& renderer) : bar_(bar), renderer_(renderer)
{
}

std::vector<uint32_t> WaitBarOverlay::Render(const WaitBarState& state, TextRenderer& renderer)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    DrawBackground(state.background.get(), pixels);
    DrawText(state.text, renderer, pixels);
    // Painted last, the strip covers whatever the background left in its box.
    CColorStripCtrl::Paint(state.bands, state.baseColor, pixels.data(), kWidth, kStripBox.left, kStripBox.top,
                           kStripBox.right - kStripBox.left, kStripBox.bottom - kStripBox.top);
    return pixels;
}

void WaitBarOverlay::Refresh(platform::Presenter& presenter, int32_t clientWidth, int32_t clientHeight)
{
    WaitBarState state = bar_.Snapshot();
    if (!state.shown) {
        // The overlay is removed only if one may be present, so a hidden bar does not call
        // SetOverlay on each refresh.
        if (shown_ || presenter.HasOverlay())
            presenter.SetOverlay(nullptr);
        shown_ = false;
        return;
    }
    // HasOverlay is part of the test because the presenter may no longer hold the overlay even
    // though nothing changed here; it is then built again.
    if (shown_ && state.serial == serial_ && clientWidth == width_ && clientHeight == height_ &&
        presenter.HasOverlay())
        return;
    platform::PresentOverlay overlay;
    overlay.width = kWidth;
    overlay.height = kHeight;
    // A client 40 pixels wider than the bar gives a left of 20; a narrower client gives a negative
    // one.
    overlay.left = (clientWidth - kWidth) / 2;
    overlay.top = (clientHeight - kHeight) / 2;
    overlay.pixels = Render(state, renderer_);
    presenter.SetOverlay(&overlay);
    shown_ = true;
    serial_ = state.serial;
    width_ = clientWidth;
    height_ = clientHeight;
}

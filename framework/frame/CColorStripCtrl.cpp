/*
 * Builds a fade around one lit band, turns it by one place per tick and paints it into a pixel
 * buffer. SetColors writes the fade into the same array that OnTimer rotates, so the motion lives
 * in that array and a new SetColors puts the lit colour back at its starting index. Paint uses no
 * object state: the caller hands it the bands and the base colour.
 */
#include "framework/frame/CColorStripCtrl.h"

#include "framework/app/CGameCommThread.h"

#include <algorithm>

namespace {

int Channel(uint32_t colour, int channel)
{
    return static_cast<int>((colour >> (8 * channel)) & 0xFF);
}

// One step from `from` towards `base` in every channel, never past the base.
uint32_t Toward(uint32_t from, uint32_t base, const std::array<int32_t, 3>& steps)
{
    uint32_t result = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const int value = Channel(from, channel);
        const int target = Channel(base, channel);
        int moved = value - steps[channel];
        // The step is signed, so subtracting it moves either way. From lit 0 to base 255 the step
        // is -85 and the value goes 85, 170, 255, then stays at 255.
        moved = value <= target ? std::min(moved, target) : std::max(moved, target);
        result |= static_cast<uint32_t>(std::clamp(moved, 0, 255)) << (8 * channel);
    }
    return result;
}

// COLORREF to a 32-bit pixel 0xFFRRGGBB.
uint32_t PixelOf(uint32_t colour)
{
    return 0xFF000000u | (static_cast<uint32_t>(Channel(colour, 0)) << 16) |
           (static_cast<uint32_t>(Channel(colour, 1)) << 8) | static_cast<uint32_t>(Channel(colour, 2));
}

}  // namespace

CColorStripCtrl::CColorStripCtrl()
{
    bands_.fill(base_);
}

void CColorStripCtrl::SetColors(uint32_t lit, uint32_t base)
{
    lit_ = lit & 0xFFFFFF;
    base_ = base & 0xFFFFFF;
    for (int channel = 0; channel < 3; ++channel)
        steps_[channel] = (Channel(lit_, channel) - Channel(base_, channel)) / 3;
    bands_[litIndex_] = lit_;
    // Works outwards from the lit band, because each band is computed from the neighbour just
    // written.
    for (int band = litIndex_ - 1; band >= 0; --band)
        bands_[band] = Toward(bands_[band + 1], base_, steps_);
    for (int band = litIndex_ + 1; band < kBandCount; ++band)
        bands_[band] = Toward(bands_[band - 1], base_, steps_);
}

void CColorStripCtrl::StartTimer(CommThreadTimers& timers, uint32_t milliseconds)
{
    timers.KillTimer(kTimerId);
    timers.SetTimer(kTimerId, milliseconds);
}

void CColorStripCtrl::StopTimer(CommThreadTimers& timers)
{
    timers.KillTimer(kTimerId);
}

void CColorStripCtrl::OnTimer()
{
    // Rotating through reverse iterators shifts right: 0 1 2 3 4 5 becomes 5 0 1 2 3 4.
    if (rotateRight_)
        std::rotate(bands_.rbegin(), bands_.rbegin() + 1, bands_.rend());
    else
        std::rotate(bands_.begin(), bands_.begin() + 1, bands_.end());
}

void CColorStripCtrl::Paint(const Bands& bands, uint32_t base, uint32_t* pixels, int stride, int left, int top,
                            int width, int height)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    // The last band takes the remainder: a width of 100 gives five bands of 16 pixels and a last
    // one of 20. The rectangle must lie inside the buffer, as nothing is clipped.
    const int bandWidth = width / kBandCount;
    for (int y = top; y < top + height; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        std::fill(row + left, row + left + width, PixelOf(base));
        for (int band = 0; band < kBandCount; ++band) {
            const int from = left + band * bandWidth;
            const int to = band == kBandCount - 1 ? left + width : from + bandWidth;
            std::fill(row + from, row + to, PixelOf(bands[band]));
        }
    }
}

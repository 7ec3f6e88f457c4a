#pragma once
// The wait bar's strip of six coloured bands: the lit band and the bands beside it
// fading towards the base colour, rotated by one place at every tick of its timer so
// the strip shows activity. Colours are COLORREF values (red in the low byte).

#include <array>
#include <cstdint>

class CommThreadTimers;

class CColorStripCtrl {
public:
    static constexpr int kBandCount = 6;
    static constexpr int kLitBand = 3;
    static constexpr uint32_t kTimerId = 1;
    static constexpr uint32_t kDefaultBaseColor = 0xFFFFFF;

    using Bands = std::array<uint32_t, kBandCount>;

    CColorStripCtrl();

    // Band 3 takes the lit colour; bands 2, 1, 0 and 4, 5 each take their lit-side
    // neighbour's colour moved by (lit - base) / 3 per channel towards the base colour,
    // never past it.
    void SetColors(uint32_t lit, uint32_t base);
    // Kills and sets timer 1 with the period; StopTimer kills it.
    void StartTimer(CommThreadTimers& timers, uint32_t milliseconds);
    void StopTimer(CommThreadTimers& timers);
    // The timer's tick: the colours move one place in the rotation direction (to the
    // right: the last becomes the first).
    void OnTimer();

    const Bands& GetBands() const { return bands_; }
    uint32_t GetLitColor() const { return lit_; }
    uint32_t GetBaseColor() const { return base_; }
    bool RotatesRight() const { return rotateRight_; }
    // The per-channel steps of the last SetColors: red, green, blue.
    const std::array<int32_t, 3>& GetSteps() const { return steps_; }

    // Paints the strip into 32-bit pixels (0xAARRGGBB, `stride` pixels a row): the
    // rectangle in the base colour, then the six bands, the last one to the right edge.
    static void Paint(const Bands& bands, uint32_t base, uint32_t* pixels, int stride, int left, int top, int width,
                      int height);

private:
    Bands bands_{};
    uint32_t lit_ = 0;
    uint32_t base_ = kDefaultBaseColor;
    bool horizontal_ = true;
    bool rotateRight_ = true;
    int litIndex_ = kLitBand;
    std::array<int32_t, 3> steps_{};
};

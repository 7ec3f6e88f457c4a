#pragma once
// Shows the engine's finished picture in the host window. The presenter keeps one bitmap
// of the window's size in the screen's pixel layout; the paint module replaces the
// rectangles that changed after each rendered frame, marks them for repainting, and the
// bitmap is copied to the window when the window paints. GUI thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A rectangle of window pixels: left and top inside, right and bottom outside.
struct PresentRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    friend bool operator==(const PresentRect&, const PresentRect&) = default;
};

// A picture drawn over the window's bitmap at every present (a status bar over the
// scene): 32-bit pixels 0xAARRGGBB (bytes blue, green, red, alpha; alpha not drawn),
// rows top to bottom, placed with its top-left corner at (left, top) of the window.
struct PresentOverlay {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // width x height

    PresentRect Rect() const { return PresentRect{left, top, left + width, top + height}; }
    // Whether its pixels fill its size.
    bool IsWhole() const
    {
        return width > 0 && height > 0 && pixels.size() == size_t(width) * size_t(height);
    }
};

class Presenter {
public:
    virtual ~Presenter() = default;

    // Bits per pixel of the screen. Bitmap bytes are laid out by it: 32 = blue, green,
    // red, alpha; 24 = blue, green, red; 16 = 5-6-5 words (blue in the low bits); rows
    // top to bottom, not padded.
    virtual int GetScreenDepth() const = 0;
    // Makes a new blank bitmap of width x height, replacing any previous one; false when
    // it cannot be made (then there is no bitmap).
    virtual bool CreateBitmap(int width, int height) = 0;
    virtual void DeleteBitmap() = 0;
    virtual bool HasBitmap() const = 0;
    // Replaces the bitmap's pixels with `length` bytes in the screen's layout; fewer bytes
    // than the bitmap holds change only its start. False without a bitmap.
    virtual bool SetBitmapBits(const void* bits, size_t length) = 0;
    // Replaces the pixels of the given rectangles (cut to the bitmap) with those at the
    // same places of `frame`, a whole picture of the bitmap's size and layout; the rest
    // of the bitmap keeps its pixels. False without a bitmap.
    virtual bool SetBitmapRects(const void* frame, const PresentRect* rectangles, size_t count) = 0;
    // The bitmap's own pixels, when the presenter keeps them in memory, for a painter that
    // draws straight into them (rows of width x bytes per pixel); it then hands the
    // changed rectangles over with SetBitmapRects(BitmapPixels(), ...), which copies
    // nothing. Null without a bitmap or such memory; valid until the bitmap changes.
    virtual void* BitmapPixels() { return nullptr; }
    // Marks a rectangle of the window as needing a repaint (no erase).
    virtual void Invalidate(const PresentRect& rectangle) = 0;
    // True while some rectangle is marked; the window host then paints.
    virtual bool NeedsRepaint() const = 0;
    // Copies the whole bitmap to the window's top-left corner and clears the marks.
    // `target` is the host's drawing target for a paint it is already doing, or null for
    // the window itself. True when the copy was made.
    virtual bool Present(void* target) = 0;

    // Sets the overlay composited after the bitmap at every present, or with null
    // removes it; either marks the window for a repaint. An overlay whose pixels do not
    // fill its size is refused (false).
    virtual bool SetOverlay(const PresentOverlay* overlay) = 0;
    // The colour (0xRRGGBB) shown where no bitmap is, and before the first one.
    virtual void SetClearColour(uint32_t rgb) { (void)rgb; }
    virtual bool HasOverlay() const = 0;
};

// Renders into an SDL window (an SDL_Window*) through a streaming texture. Null when
// the window or its renderer cannot be had.
std::unique_ptr<Presenter> CreateWindowPresenter(void* sdlWindow);

}  // namespace platform

// The window presenter: the bitmap is a streaming texture of the window's renderer.
#include "platform/Presenter.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Keeps a bitmap twice, as bytes in mirror_ and as a streaming texture, and draws it to the window
// with an optional overlay on top. Uploads go through the mirror to the texture, whole or by
// rectangle, while Present clears, copies the bitmap, then the overlay, and flips. Uploads alone
// do not ask for a repaint: Invalidate, SetClearColour and SetOverlay set the pending flag, and
// Present clears it. CreateBitmap must come before uploads, which fail without a texture.
class SdlPresenter final : public Presenter {
public:
    SdlPresenter(SDL_Window* window, SDL_Renderer* renderer, bool ownsRenderer)
        : window_(window), renderer_(renderer), ownsRenderer_(ownsRenderer)
    {
        const Uint32 format = SDL_GetWindowPixelFormat(window_);
        const int bytes = format == SDL_PIXELFORMAT_UNKNOWN ? 4 : int(SDL_BYTESPERPIXEL(format));
        // Two or three bytes per pixel give a depth of 16 or 24; all else, an unknown format
        // included, is treated as 32.
        depth_ = bytes == 2 || bytes == 3 ? bytes * 8 : 32;
    }
    ~SdlPresenter() override
    {
        // Both textures belong to the renderer and must go before it. A renderer that the window
        // already had is left alone.
        DeleteBitmap();
        SetOverlay(nullptr);
        if (ownsRenderer_)
            SDL_DestroyRenderer(renderer_);
    }

    int GetScreenDepth() const override { return depth_; }

    bool CreateBitmap(int width, int height) override
    {
        // The old bitmap goes first, so a failed call leaves no bitmap at all.
        DeleteBitmap();
        if (width <= 0 || height <= 0)
            return false;
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;  // bytes blue, green, red, alpha
        if (depth_ == 24)
            format = SDL_PIXELFORMAT_BGR24;  // bytes blue, green, red
        else if (depth_ == 16)
            format = SDL_PIXELFORMAT_RGB565;
        texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (texture_ == nullptr)
            return false;
        // The alpha byte of the engine's pixels is not a window transparency.
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        width_ = width;
        height_ = height;
        // Rows are packed without padding, and callers must supply them that way: 101 pixels at
        // depth 24 make a pitch of 303 bytes.
        const size_t pitch = size_t(width) * size_t(depth_ / 8);
        mirror_.assign(pitch * size_t(height), 0);
        // A new texture's contents are undefined; uploading the zeroed mirror makes both copies
        // agree.
        SDL_UpdateTexture(texture_, nullptr, mirror_.data(), int(pitch));
        return true;
    }

    void DeleteBitmap() override
    {
        if (texture_)
            SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        width_ = 0;
        height_ = 0;
        mirror_.clear();
    }

    bool HasBitmap() const override { return texture_ != nullptr; }

    bool SetBitmapBits(const void* bits, size_t length) override
    {
        if (texture_ == nullptr || bits == nullptr)
            return false;
        const size_t pitch = size_t(width_) * size_t(depth_ / 8);
        const size_t whole = pitch * size_t(height_);
        // With a whole of 4000 bytes and a length of 1000, the first 1000 are merged into the
        // mirror and all 4000 uploaded, so the rest keeps its old pixels. When the caller drew
        // straight into the mirror through BitmapPixels, source and target are the same and the
        // copy is skipped.
        if (length < whole) {
            // A short upload changes only the start of the bitmap.
            if (bits != mirror_.data())
                std::copy_n(static_cast<const uint8_t*>(bits), length, mirror_.begin());
            bits = mirror_.data();
        } else if (bits != mirror_.data()) {
            std::copy_n(static_cast<const uint8_t*>(bits), whole, mirror_.begin());
        }
        return SDL_UpdateTexture(texture_, nullptr, bits, int(pitch)) == 0;
    }

    bool SetBitmapRects(const void* frame, const PresentRect* rectangles, size_t count) override
    {
        if (texture_ == nullptr || frame == nullptr || (rectangles == nullptr && count > 0))
            return false;
        const size_t bpp = size_t(depth_ / 8);
        const size_t pitch = size_t(width_) * bpp;
        const uint8_t* from = static_cast<const uint8_t*>(frame);
        bool ok = true;
        for (size_t i = 0; i < count; ++i) {
            const PresentRect& r = rectangles[i];
            // Right and bottom are clamped from left and top up, so a size never turns negative.
            // At width 100, -5 to 20 becomes 0 to 20, while 120 to 150 becomes 100 to 100 and is
            // skipped.
            const int left = std::clamp(r.left, 0, width_), top = std::clamp(r.top, 0, height_);
            const int right = std::clamp(r.right, left, width_), bottom = std::clamp(r.bottom, top, height_);
            if (right <= left || bottom <= top)
                continue;
            const size_t span = size_t(right - left) * bpp;
            if (from != mirror_.data()) {
                for (int row = top; row < bottom; ++row) {
                    const size_t at = size_t(row) * pitch + size_t(left) * bpp;
                    std::copy_n(from + at, span, mirror_.begin() + std::ptrdiff_t(at));
                }
            }
            // Only the rectangle goes to the texture.
            const SDL_Rect area{left, top, right - left, bottom - top};
            // Byte offset of the rectangle's first pixel: at width 100 and depth 32, left 10 and
            // top 2 give 2 x 400 + 40 = 840. The pitch stays that of the full row, so SDL steps
            // over the pixels outside.
            const size_t first = size_t(top) * pitch + size_t(left) * bpp;
            // The upload stands before "&& ok", so one failure does not keep the later rectangles
            // from being sent.
            ok = SDL_UpdateTexture(texture_, &area, mirror_.data() + first, int(pitch)) == 0 && ok;
        }
        return ok;
    }

    // The pointer holds until the bitmap is created anew or deleted.
    void* BitmapPixels() override { return texture_ != nullptr && !mirror_.empty() ? mirror_.data() : nullptr; }

    void Invalidate(const PresentRect& rectangle) override
    {
        // The area itself is not kept, as Present redraws the whole window; empty rectangles ask
        // for nothing.
        if (rectangle.right > rectangle.left && rectangle.bottom > rectangle.top)
            pending_ = true;
    }

    bool NeedsRepaint() const override { return pending_; }

    bool Present(void*) override
    {
        pending_ = false;
        // The colour is 0xRRGGBB: 0x102030 clears to red 16, green 32, blue 48.
        SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(clear_ >> 16), static_cast<Uint8>(clear_ >> 8),
                               static_cast<Uint8>(clear_), 255);
        SDL_RenderClear(renderer_);
        // Without a bitmap just the background is shown, without the overlay, and the result is
        // false.
        if (texture_ == nullptr) {
            SDL_RenderPresent(renderer_);
            return false;
        }
        // The bitmap is drawn unscaled at the top left; window space beyond it keeps the clear
        // colour.
        const SDL_Rect whole{0, 0, width_, height_};
        const bool copied = SDL_RenderCopy(renderer_, texture_, nullptr, &whole) == 0;
        if (overlayTexture_) {
            const SDL_Rect place{overlayRect_.left, overlayRect_.top, overlayRect_.right - overlayRect_.left,
                                 overlayRect_.bottom - overlayRect_.top};
            SDL_RenderCopy(renderer_, overlayTexture_, nullptr, &place);
        }
        SDL_RenderPresent(renderer_);
        return copied;
    }

    void SetClearColour(uint32_t rgb) override
    {
        clear_ = rgb;
        pending_ = true;
    }

    bool SetOverlay(const PresentOverlay* overlay) override
    {
        // An overlay that is not whole is refused before anything changes.
        if (overlay && !overlay->IsWhole())
            return false;
        pending_ = true;
        if (overlay == nullptr) {
            if (overlayTexture_)
                SDL_DestroyTexture(overlayTexture_);
            overlayTexture_ = nullptr;
            return true;
        }
        const PresentRect place = overlay->Rect();
        // A texture of the same size is reused, so moving the overlay or changing its pixels costs
        // just an upload.
        if (overlayTexture_ && (place.right - place.left != overlayRect_.right - overlayRect_.left ||
                                place.bottom - place.top != overlayRect_.bottom - overlayRect_.top)) {
            SDL_DestroyTexture(overlayTexture_);
            overlayTexture_ = nullptr;
        }
        if (overlayTexture_ == nullptr) {
            overlayTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                overlay->width, overlay->height);
            if (overlayTexture_ == nullptr)
                return false;
            // Without blending, the overlay's pixels replace the bitmap beneath, whatever their
            // alpha.
            SDL_SetTextureBlendMode(overlayTexture_, SDL_BLENDMODE_NONE);
        }
        overlayRect_ = place;
        return SDL_UpdateTexture(overlayTexture_, nullptr, overlay->pixels.data(), overlay->width * 4) == 0;
    }

    bool HasOverlay() const override { return overlayTexture_ != nullptr; }

private:
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool ownsRenderer_;
    SDL_Texture* texture_ = nullptr;
    int depth_ = 32;
    int width_ = 0;
    uint32_t clear_ = 0;
    int height_ = 0;
    std::vector<uint8_t> mirror_;  // the bitmap's bytes, for short uploads and painters
    bool pending_ = false;
    SDL_Texture* overlayTexture_ = nullptr;
    PresentRect overlayRect_{0, 0, 0, 0};
};

}  // namespace

std::unique_ptr<Presenter> CreateWindowPresenter(void* sdlWindow)
{
    SDL_Window* window = static_cast<SDL_Window*>(sdlWindow);
    if (window == nullptr)
        return nullptr;
    bool owns = false;
    // A window has at most one renderer, so an existing one is borrowed and only one made here is
    // owned.
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, 0);
        owns = true;
    }
    if (renderer == nullptr)
        return nullptr;
    return std::make_unique<SdlPresenter>(window, renderer, owns);
}

}  // namespace platform

// The desktop's cursors through SDL. SDL shows or hides the cursor without a count, so
// the count is kept here.
#include "platform/CursorHost.h"

#include "platform/Files.h"
#include "platform/ImageDecoder.h"
#include "platform/media/SystemMedia.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace {

// Handles are SDL_Cursor pointers cast to integers, with 0 for no cursor. Nothing here frees a
// cursor once its handle is given out, so callers may keep handles and set them again. Each method
// checks that SDL video has started, since SDL cursors need it.
class SdlCursorHost final : public CursorHost {
public:
    CursorHandle GetArrowCursor() override
    {
        // Made on the first request and reused after that. If video is not up yet or creation
        // fails, the field stays null, the caller gets 0 and the next call tries again.
        if (arrow_ == nullptr && SDL_WasInit(SDL_INIT_VIDEO))
            arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        return reinterpret_cast<CursorHandle>(arrow_);
    }

    CursorHandle GetHandCursor() override
    {
        if (hand_ == nullptr && SDL_WasInit(SDL_INIT_VIDEO))
            hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        return reinterpret_cast<CursorHandle>(hand_);
    }

    CursorHandle GetWaitCursor() override
    {
        if (wait_ == nullptr && SDL_WasInit(SDL_INIT_VIDEO))
            wait_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        return reinterpret_cast<CursorHandle>(wait_);
    }

    void SetCursor(CursorHandle cursor) override
    {
        // A zero handle, such as a failed load returns, leaves the present cursor in place.
        if (cursor != 0 && SDL_WasInit(SDL_INIT_VIDEO))
            SDL_SetCursor(reinterpret_cast<SDL_Cursor*>(cursor));
    }

    // A cursor (.cur), icon or picture file; see DecodeCursorFile.
    CursorHandle LoadCursorFile(std::string_view path) override
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return 0;
        std::string bytes;
        if (!ReadWholeFile(ResolvePath(path), bytes) || bytes.empty())
            return 0;
        CursorImage image;
        if (!DecodeCursorFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image))
            return 0;
        // The surface borrows the pixels of image.argb instead of copying them, so image must
        // outlive it. SDL copies them into the cursor, which is why the surface can be freed right
        // after that call.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            image.argb.data(), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface == nullptr)
            return 0;
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
        SDL_FreeSurface(surface);
        if (cursor == nullptr)
            return 0;
        loaded_.push_back(cursor);
        return reinterpret_cast<CursorHandle>(cursor);
    }

    int ShowCursor(bool show) override
    {
        // The count moves even before video starts. From 0, two hides give -2, and the cursor
        // shows again only after two shows bring it back to 0.
        count_ += show ? 1 : -1;
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_ShowCursor(count_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
        return count_;
    }

    bool IsCursorInWindow(void* window) override
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return false;
        SDL_Window* focus = SDL_GetMouseFocus();
        // A null window asks whether the mouse is over any window of this program.
        return focus != nullptr && (window == nullptr || focus == static_cast<SDL_Window*>(window));
    }

private:
    SDL_Cursor* arrow_ = nullptr;  // kept for the program's life
    SDL_Cursor* hand_ = nullptr;
    SDL_Cursor* wait_ = nullptr;
    std::vector<SDL_Cursor*> loaded_;  // the same
    int count_ = 0;
};

// The format of a cursor file by its first bytes; nullopt for any other file.
std::optional<ImageFormat> SniffCursorFormat(const uint8_t* d, size_t n)
{
    // Two zero bytes, then a little-endian type: 1 for an icon, 2 for a cursor. Each test checks
    // the length before it reads.
    if (n >= 4 && d[0] == 0 && d[1] == 0 && (d[2] == 1 || d[2] == 2) && d[3] == 0)
        return ImageFormat::Ico;
    if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0)
        return ImageFormat::Png;
    if (n >= 3 && std::memcmp(d, "GIF", 3) == 0)
        return ImageFormat::Gif;
    if (n >= 2 && d[0] == 'B' && d[1] == 'M')
        return ImageFormat::Bmp;
    if (n >= 2 && d[0] == 0xFF && d[1] == 0xD8)
        return ImageFormat::Jpg;
    return std::nullopt;
}

}  // namespace

bool DecodeCursorFile(const uint8_t* data, size_t length, CursorImage& out)
{
    out = CursorImage{};
    const std::optional<ImageFormat> format = SniffCursorFormat(data, length);
    if (!format)
        return false;
    // A cursor file is an icon file of type 2 whose entries give the hot spot where an
    // icon's give planes and bit count; the icon reader reads the rest alike.
    std::vector<uint8_t> bytes(data, data + length);
    // An Ico result means at least four bytes were present, so index 2 exists.
    const bool cursor = *format == ImageFormat::Ico && bytes[2] == 2;
    if (cursor)
        bytes[2] = 1;
    DecodedImage image;
    if (!SdlImageDecoderInstance().Decode(bytes.data(), bytes.size(), *format, image) || image.frames.empty() ||
        image.width <= 0 || image.height <= 0)
        return false;
    out.width = image.width;
    out.height = image.height;
    // Only the first frame is used, so an animated GIF gives a still cursor.
    out.argb = image.frames[0].colours;
    // The first directory entry starts at byte 6 and holds its hot spot at offsets 4 and 6, hence
    // bytes 10 to 13, low byte first.
    if (cursor && length >= 14) {
        out.hotX = data[10] | (data[11] << 8);
        out.hotY = data[12] | (data[13] << 8);
        // SDL refuses a cursor whose hot spot lies outside the picture. For a 32 by 32 picture,
        // (40, 5) becomes (0, 0), not (31, 5).
        if (out.hotX >= out.width || out.hotY >= out.height)
            out.hotX = out.hotY = 0;
    }
    return true;
}

CursorHost& SdlCursorHostInstance()
{
    static SdlCursorHost host;
    return host;
}

}  // namespace platform

// The system image decoder on SDL2_image.
#include "platform/ImageDecoder.h"

#include "platform/GifDelays.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <mutex>

namespace platform {
namespace {

// Decoded images above this many bytes of 32-bit pixels (all frames) are refused.
constexpr uint64_t kMaxDecodedBytes = uint64_t{1} << 30;

const char* TypeName(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Bmp: return "BMP";
    case ImageFormat::Gif: return "GIF";
    case ImageFormat::Jpg: return "JPG";
    case ImageFormat::Png: return "PNG";
    case ImageFormat::Ico: return "ICO";
    case ImageFormat::Tif: return "TIF";
    case ImageFormat::Tga: return "TGA";
    case ImageFormat::Pcx: return "PCX";
    default: return nullptr;
    }
}

void InitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_TIF); });
}

uint32_t Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return uint32_t{a} << 24 | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}

bool SizeAllowed(int w, int h, size_t frames)
{
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535)
        return false;
    return uint64_t(w) * uint64_t(h) * 4 * frames <= kMaxDecodedBytes;
}

// The palette index of pixel x of a row of an indexed surface.
uint16_t IndexAt(const SDL_Surface* s, const uint8_t* row, int x)
{
    switch (s->format->format) {
    case SDL_PIXELFORMAT_INDEX1MSB: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case SDL_PIXELFORMAT_INDEX1LSB: return (row[x >> 3] >> (x & 7)) & 1;
    case SDL_PIXELFORMAT_INDEX4MSB: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case SDL_PIXELFORMAT_INDEX4LSB: return (row[x >> 1] >> ((x & 1) ? 4 : 0)) & 0xF;
    default: return row[x];
    }
}

// A frame of 32-bit colours from any surface.
bool ReadColours(SDL_Surface* s, DecodedFrame& frame)
{
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr)
        return false;
    frame.colours.resize(size_t(argb->w) * argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            frame.colours[size_t(y) * argb->w + x] = row[x];
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return true;
}

bool FromSurface(SDL_Surface* s, DecodedImage& out)
{
    if (!SizeAllowed(s->w, s->h, 1))
        return false;
    out.width = s->w;
    out.height = s->h;
    DecodedFrame frame;
    Uint32 key = 0;
    const bool keyed = SDL_GetColorKey(s, &key) == 0;
    const SDL_Palette* palette = s->format->palette;
    if (SDL_ISPIXELFORMAT_INDEXED(s->format->format) && palette != nullptr) {
        for (int i = 0; i < palette->ncolors; ++i) {
            const SDL_Color& c = palette->colors[i];
            out.palette.push_back(PaletteColour{c.b, c.g, c.r, c.a});
            if (c.a != 255 && !(keyed && Uint32(i) == key))
                out.alphaValid = true;
        }
        out.transparent = keyed;
        out.transIndex = keyed ? int(key) : -1;
        frame.indices.resize(size_t(s->w) * s->h);
        frame.colours.resize(frame.indices.size());
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                uint16_t index = IndexAt(s, row, x);
                if (index >= palette->ncolors)
                    index = 0;
                const SDL_Color& c = palette->colors[index];
                frame.indices[size_t(y) * s->w + x] = index;
                frame.colours[size_t(y) * s->w + x] = Pack(c.r, c.g, c.b, out.alphaValid ? c.a : 255);
            }
        }
        SDL_UnlockSurface(s);
    } else {
        out.alphaValid = s->format->Amask != 0;
        if (keyed) {
            Uint8 r, g, b;
            SDL_GetRGB(key, s->format, &r, &g, &b);
            out.transparent = true;
            out.transColour = PaletteColour{b, g, r, 0};
        }
        if (!ReadColours(s, frame))
            return false;
        if (!out.alphaValid)
            for (uint32_t& c : frame.colours)
                c |= 0xFF000000u;
    }
    out.frames.push_back(std::move(frame));
    return true;
}

// The library gives frame delays in milliseconds and replaces a missing one by its own
// default, so the delays are taken from the file when its frames can be matched.
bool FromAnimation(const IMG_Animation* anim, const std::vector<uint32_t>& fileDelays, DecodedImage& out)
{
    if (!SizeAllowed(anim->w, anim->h, size_t(anim->count)))
        return false;
    out.width = anim->w;
    out.height = anim->h;
    out.alphaValid = true;  // frames come composed, transparent pixels with alpha 0
    for (int i = 0; i < anim->count; ++i) {
        SDL_Surface* s = anim->frames[i];
        if (s == nullptr || s->w != anim->w || s->h != anim->h)
            return false;
        DecodedFrame frame;
        if (!ReadColours(s, frame))
            return false;
        if (fileDelays.size() == size_t(anim->count))
            frame.delayHundredths = fileDelays[i];
        else
            frame.delayHundredths = anim->delays[i] > 0 ? uint32_t(anim->delays[i]) / 10 : 0;
        out.frames.push_back(std::move(frame));
    }
    return true;
}

class SdlImageDecoder final : public ImageDecoder {
public:
    bool Decode(const uint8_t* data, size_t length, ImageFormat format, DecodedImage& out) override
    {
        out = DecodedImage{};
        const char* type = TypeName(format);
        if (type == nullptr || data == nullptr || length == 0 || length > size_t(INT_MAX))
            return false;
        InitOnce();
        if (format == ImageFormat::Gif) {
            IMG_Animation* anim =
                IMG_LoadAnimationTyped_RW(SDL_RWFromConstMem(data, int(length)), 1, type);
            if (anim != nullptr && anim->count >= 2) {
                const bool ok = FromAnimation(anim, ReadGifFrameDelays(data, length), out);
                IMG_FreeAnimation(anim);
                if (!ok)
                    out = DecodedImage{};
                return ok;
            }
            if (anim != nullptr)
                IMG_FreeAnimation(anim);
        }
        SDL_Surface* surface = IMG_LoadTyped_RW(SDL_RWFromConstMem(data, int(length)), 1, type);
        if (surface == nullptr)
            return false;
        const bool ok = FromSurface(surface, out);
        SDL_FreeSurface(surface);
        if (!ok)
            out = DecodedImage{};
        return ok;
    }
};

}  // namespace

ImageDecoder& SystemImageDecoder()
{
    static SdlImageDecoder decoder;
    return decoder;
}

}  // namespace platform

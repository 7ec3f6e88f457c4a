// The system image decoder on SDL2_image.
#include "platform/ImageDecoder.h"
#include "platform/ByteOrder.h"
#include "platform/media/SystemMedia.h"

#include "platform/GifDelays.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

// Images larger than this many pixels a frame, or this many bytes of 32-bit pixels in
// all frames, are refused before the library allocates anything for them.
constexpr uint64_t kMaxPixels = uint64_t{1} << 22;
// A frame at the pixel limit takes 16 MiB as 32-bit colours, so this total of 128 MiB allows eight
// such frames.
constexpr uint64_t kMaxDecodedBytes = uint64_t{1} << 27;

// Sizes are 64-bit so that 32-bit header fields can be held and compared without being cut short.
// A header too short to read leaves 0 by 0 and one frame.
struct DeclaredSize {
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t frames = 1;
};

// Each side grows on its own, so several declarations add up to a box that covers them all: 16 by
// 256 and 256 by 16 give 256 by 256.
void Widen(DeclaredSize& size, uint64_t w, uint64_t h)
{
    if (w > size.width)
        size.width = w;
    if (h > size.height)
        size.height = h;
}

// Walks the marker segments from just after the two-byte start marker until a frame header gives
// the size. The position grows on every pass, so the loop ends on any input.
void JpegSize(const uint8_t* d, size_t n, DeclaredSize& size)
{
    size_t pos = 2;
    while (pos + 4 <= n && d[pos] == 0xFF) {
        const uint8_t marker = d[pos + 1];
        // A marker may be preceded by extra 0xFF fill bytes, which are stepped over one at a time.
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        const size_t segment = GetBe16(d + pos + 2);
        // The markers 0xC0 to 0xCF start a frame, except 0xC4, 0xC8 and 0xCC, which have other
        // uses. Height comes before width in the frame header, at offsets 5 and 7 from the marker.
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader && pos + 9 <= n) {
            Widen(size, GetBe16(d + pos + 7), GetBe16(d + pos + 5));
            return;
        }
        // After the end marker or the start of scan data there are no more headers to walk. A
        // length below 2 cannot be valid, because the length counts its own two bytes.
        if (marker == 0xD9 || marker == 0xDA || segment < 2)
            return;
        // The length leaves out the two marker bytes, so a segment of length 16 at position 2 is
        // followed by one at 20.
        pos += 2 + segment;
    }
}

// Reads width and height from the first image directory only, in the byte order that the leading
// II or MM names.
void TiffSize(const uint8_t* d, size_t n, DeclaredSize& size)
{
    if (n < 8 || !((d[0] == 'I' && d[1] == 'I') || (d[0] == 'M' && d[1] == 'M')))
        return;
    const bool le = d[0] == 'I';
    auto u16 = [&](size_t at) { return le ? GetU16(d + at) : GetBe16(d + at); };
    auto u32 = [&](size_t at) { return le ? GetU32(d + at) : GetBe32(d + at); };
    const size_t ifd = u32(4);
    // The first test keeps n - ifd from wrapping below zero in the second.
    if (ifd > n || n - ifd < 2)
        return;
    const size_t count = u16(ifd);
    for (size_t i = 0; i < count && ifd + 2 + (i + 1) * 12 <= n; ++i) {
        const size_t e = ifd + 2 + i * 12;
        const uint32_t tag = u16(e);
        // Type 3 is a 16-bit value at the front of the four-byte field. In a big-endian file 640
        // is stored as 02 80 00 00, which a 32-bit read would take for 41943040.
        const uint32_t value = u16(e + 2) == 3 ? u16(e + 8) : u32(e + 8);
        if (tag == 256)
            Widen(size, value, 0);
        else if (tag == 257)
            Widen(size, 0, value);
    }
}

// Takes the largest width and height over the directory entries and the bitmap headers they point
// to, since the two may disagree.
void IcoSize(const uint8_t* d, size_t n, DeclaredSize& size)
{
    if (n < 6)
        return;
    const size_t count = GetU16(d + 4);
    for (size_t i = 0; i < count && 6 + (i + 1) * 16 <= n; ++i) {
        const uint8_t* entry = d + 6 + i * 16;
        // One byte cannot hold 256, so the format writes it as 0.
        Widen(size, entry[0] ? entry[0] : 256, entry[1] ? entry[1] : 256);
        const size_t offset = GetU32(entry + 12);
        // The height in an icon's bitmap header counts the colour rows and the mask rows together:
        // 64 stands for a picture 32 high.
        if (offset <= n && n - offset >= 12)
            Widen(size, GetU32(d + offset + 4), GetU32(d + offset + 8) / 2);
    }
}

// The size the file's header declares, read before the library decodes it.
DeclaredSize ReadDeclaredSize(const uint8_t* d, size_t n, ImageFormat format)
{
    DeclaredSize size;
    switch (format) {
    case ImageFormat::Gif: {
        const GifLayout layout = ReadGifLayout(d, n);
        Widen(size, layout.maxWidth, layout.maxHeight);
        size.frames = layout.delays.empty() ? 1 : layout.delays.size();
        break;
    }
    case ImageFormat::Png:
        // The 8-byte signature and the first chunk's length and type come before the width at 16
        // and the height at 20.
        if (n >= 24)
            Widen(size, GetBe32(d + 16), GetBe32(d + 20));
        break;
    case ImageFormat::Bmp:
        // A header size of 12 marks the old bitmap header with 16-bit sizes. The others hold
        // signed 32-bit sizes, where a negative height means rows from the top down; widening to
        // 64 bits first lets abs take even the lowest 32-bit value.
        if (n >= 26 && GetU32(d + 14) == 12)
            Widen(size, GetU16(d + 18), GetU16(d + 20));
        else if (n >= 26)
            Widen(size, uint64_t(std::abs(int64_t(int32_t(GetU32(d + 18))))),
                  uint64_t(std::abs(int64_t(int32_t(GetU32(d + 22))))));
        break;
    case ImageFormat::Tga:
        if (n >= 16)
            Widen(size, GetU16(d + 12), GetU16(d + 14));
        break;
    case ImageFormat::Pcx:
        // PCX stores first and last coordinates, so this is one less than the size: 0 to 639 gives
        // 639. DeclaredSizeAllowed makes up for it by adding one to each side.
        if (n >= 12)
            Widen(size, (GetU16(d + 8) - GetU16(d + 4)) & 0xFFFF, (GetU16(d + 10) - GetU16(d + 6)) & 0xFFFF);
        break;
    case ImageFormat::Jpg:
        JpegSize(d, n, size);
        break;
    case ImageFormat::Tif:
        TiffSize(d, n, size);
        break;
    case ImageFormat::Ico:
        IcoSize(d, n, size);
        break;
    default:
        break;
    }
    return size;
}

// Header fields the library's PCX reader trusts: only the layouts it reads correctly.
bool PcxHeaderSound(const uint8_t* d, size_t n)
{
    // The order of the corners is checked here, so the subtractions below cannot wrap.
    if (n < 128 || d[0] != 10 || d[2] > 1 || GetU16(d + 8) < GetU16(d + 4) || GetU16(d + 10) < GetU16(d + 6))
        return false;
    const uint32_t bits = d[3];
    const uint32_t planes = d[65];
    const uint32_t bytesPerLine = GetU16(d + 66);
    const uint32_t width = ((GetU16(d + 8) - GetU16(d + 4)) & 0xFFFF) + 1;
    const bool layout = (bits == 1 && planes >= 1 && planes <= 4) || (bits == 8 && (planes == 1 || planes == 3)) ||
                        ((bits == 2 || bits == 4) && planes == 1);
    // A line holds its pixels and at most the padding to an even count (and one more).
    const uint32_t needed = (width * bits + 7) / 8;
    return layout && bytesPerLine >= needed && bytesPerLine <= needed + 2;
}

bool DeclaredSizeAllowed(const DeclaredSize& size)
{
    // With one added to each side, 2047 by 2047 comes to exactly kMaxPixels and is the largest
    // square that passes. The product can wrap for huge 32-bit sizes, so the separate limits on
    // each side must stay.
    const uint64_t pixels = (size.width + 1) * (size.height + 1);
    return size.width <= 65535 && size.height <= 65535 && pixels <= kMaxPixels &&
           pixels * 4 * size.frames <= kMaxDecodedBytes;
}

using SurfaceLoader = SDL_Surface* (*)(SDL_RWops*);

// Each format goes to its own loader only, so that data of another format is never
// decoded in its place.
SurfaceLoader LoaderOf(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Bmp: return IMG_LoadBMP_RW;
    case ImageFormat::Gif: return IMG_LoadGIF_RW;
    case ImageFormat::Jpg: return IMG_LoadJPG_RW;
    case ImageFormat::Png: return IMG_LoadPNG_RW;
    case ImageFormat::Ico: return IMG_LoadICO_RW;
    case ImageFormat::Tif: return IMG_LoadTIF_RW;
    case ImageFormat::Tga: return IMG_LoadTGA_RW;
    case ImageFormat::Pcx: return IMG_LoadPCX_RW;
    default: return nullptr;
    }
}

void InitOnce()
{
    // Decodes on several threads may arrive here together; call_once lets one initialise the
    // library while the others wait.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_TIF); });
}

uint32_t Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // Each channel is widened before its shift, as a shift by 24 could overflow a signed int. Red
    // 0x12, green 0x34, blue 0x56 and alpha 0xFF give 0xFF123456.
    return uint32_t{a} << 24 | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}

// The same limits applied to what the library really produced, where DeclaredSizeAllowed had only
// the header's word. Here the sizes are exact, so 2048 by 2048 passes for one frame.
bool SizeAllowed(int w, int h, size_t frames)
{
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535)
        return false;
    return uint64_t(w) * uint64_t(h) <= kMaxPixels && uint64_t(w) * uint64_t(h) * 4 * frames <= kMaxDecodedBytes;
}

// The palette index of pixel x of a row of an indexed surface.
uint16_t IndexAt(const SDL_Surface* s, const uint8_t* row, int x)
{
    // Small indices share bytes, and the format says which end comes first. Pixel 10 at one bit
    // lies in byte 1, at bit 5 for MSB and bit 2 for LSB; pixel 3 at four bits is the low half of
    // byte 1 for MSB.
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
        // Rows are found by pitch, as SDL may pad a row beyond its pixels; the frame's own rows
        // are packed without gaps.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            frame.colours[size_t(y) * argb->w + x] = row[x];
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return true;
}

// An indexed surface keeps its palette and indices beside the 32-bit colours; any other surface
// gives colours alone. The caller must clear out first, because palette entries and frames are
// appended.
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
            // The key entry's own alpha does not count. If it is the only entry that is not
            // opaque, alphaValid stays false, its pixels are written with alpha 255, and
            // transIndex alone tells which are transparent.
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
                // An index past the palette's end would read outside its colours, so it falls back
                // to entry 0, in the stored index as well.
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
        // Without an alpha channel in the source, every pixel is made opaque.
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
    // The limit covers all frames together, so many small frames can exceed it as well as one
    // large one.
    if (!SizeAllowed(anim->w, anim->h, size_t(anim->count)))
        return false;
    out.width = anim->w;
    out.height = anim->h;
    out.alphaValid = true;  // frames come composed, transparent pixels with alpha 0
    for (int i = 0; i < anim->count; ++i) {
        SDL_Surface* s = anim->frames[i];
        // Every frame must fill the whole canvas, since the image has one width and height for all
        // of them.
        if (s == nullptr || s->w != anim->w || s->h != anim->h)
            return false;
        DecodedFrame frame;
        if (!ReadColours(s, frame))
            return false;
        // File delays are matched by position, so they are used only when the counts agree.
        // Otherwise milliseconds become hundredths, rounded down: 95 gives 9, and zero or less
        // gives 0.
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
        // Cleared before any check, so a refused file leaves an empty image in which at most
        // tooLarge is set.
        out = DecodedImage{};
        const SurfaceLoader loader = LoaderOf(format);
        // SDL_RWFromConstMem takes the length as an int, hence the upper limit.
        if (loader == nullptr || data == nullptr || length == 0 || length > size_t(INT_MAX))
            return false;
        // This must come before any loader call, as the loaders allocate by the sizes in the
        // header.
        if (!DeclaredSizeAllowed(ReadDeclaredSize(data, length, format))) {
            out.tooLarge = true;
            return false;
        }
        if (format == ImageFormat::Pcx && !PcxHeaderSound(data, length))
            return false;
        // The library's GIF readers skip what they do not understand and may then decode
        // frames no size check saw; they only get files whose blocks were followed whole.
        if (format == ImageFormat::Gif && !ReadGifLayout(data, length).wellFormed)
            return false;
        InitOnce();
        if (format == ImageFormat::Gif) {
            SDL_RWops* rw = SDL_RWFromConstMem(data, int(length));
            IMG_Animation* anim = rw ? IMG_LoadGIFAnimation_RW(rw) : nullptr;
            if (rw)
                SDL_RWclose(rw);
            // A GIF with fewer than two frames, or one the animation loader refuses, goes on to
            // the still loader below, whose surface can also give a palette and indices.
            if (anim != nullptr && anim->count >= 2) {
                const bool ok = FromAnimation(anim, ReadGifFrameDelays(data, length), out);
                // Read before the animation is freed. It separates a size refusal from other
                // failures, which clearing out would otherwise hide.
                const bool tooLarge = !SizeAllowed(anim->w, anim->h, size_t(anim->count));
                IMG_FreeAnimation(anim);
                if (!ok) {
                    out = DecodedImage{};
                    out.tooLarge = tooLarge;
                }
                return ok;
            }
            if (anim != nullptr)
                IMG_FreeAnimation(anim);
        }
        // A new stream over the same bytes, as the GIF attempt has closed its own.
        SDL_RWops* rw = SDL_RWFromConstMem(data, int(length));
        if (rw == nullptr)
            return false;
        SDL_Surface* surface = loader(rw);
        SDL_RWclose(rw);
        if (surface == nullptr)
            return false;
        const bool ok = FromSurface(surface, out);
        const bool tooLarge = !SizeAllowed(surface->w, surface->h, 1);
        SDL_FreeSurface(surface);
        // A failure can leave palette entries or sizes behind, so the result is cleared and only
        // the size verdict is kept.
        if (!ok) {
            out = DecodedImage{};
            out.tooLarge = tooLarge;
        }
        return ok;
    }
};

}  // namespace

ImageDecoder& SdlImageDecoderInstance()
{
    // Runs on each request for the decoder, before the caller can decode with it.
    LimitSdlAllocations();
    static SdlImageDecoder decoder;
    return decoder;
}

}  // namespace platform

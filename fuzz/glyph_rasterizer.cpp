// The FreeType glyph path on text and font choices from outside (chat text, face names
// and sizes from markup): characters drawn straight by the installed rasteriser into an
// exact-size surface, whose every pixel must stay grey, and a line drawn through the
// text renderer on it. Bytes: size, style bits, cell width, face name length, the face
// name (GBK), then the text.
#include "engine/text/FontInfo.h"
#include "engine/text/TextRenderer.h"
#include "platform/GlyphRasterizer.h"
#include "platform/media/SystemMedia.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

platform::GlyphRasterizer& Rasterizer()
{
    static const std::unique_ptr<platform::GlyphRasterizer> rasterizer = platform::CreateFreeTypeGlyphRasterizer();
    if (!rasterizer)
        __builtin_trap();
    return *rasterizer;
}

// One byte, or the two bytes of a GBK character.
size_t CharacterLength(std::string_view text, size_t at)
{
    return static_cast<unsigned char>(text[at]) >= 0x81 && at + 1 < text.size() ? 2 : 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const size_t faceLength = std::min<size_t>(data[3] % 32, size - 4);
    const std::string face(reinterpret_cast<const char*>(data + 4), faceLength);
    const std::string_view text(reinterpret_cast<const char*>(data + 4 + faceLength), size - 4 - faceLength);

    platform::GlyphFont font;
    font.face = face;
    font.size = data[0] % (TextRenderer::kMaxFontSize + 1);
    font.weight = 100 * (data[1] % 10);
    font.italic = data[1] & 0x10;
    font.underline = data[1] & 0x20;
    const int cellWidth = data[2] % 128 - 8;  // a few below 0
    platform::GlyphRasterizer& rasterizer = Rasterizer();
    rasterizer.SelectFont(font);
    const int width = std::max(1, std::min(cellWidth + 4, 140));
    const int height = std::max(1, std::min(font.size + 4, 140));
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (size_t at = 0, n = 0; at < text.size() && n < 16; at += CharacterLength(text, at), ++n) {
        std::fill(pixels.begin(), pixels.end(), 0u);
        rasterizer.DrawCharacter(text.substr(at, CharacterLength(text, at)), cellWidth,
                                 platform::GlyphSurface{pixels.data(), width, height});
        for (const uint32_t p : pixels)
            if ((p & 0xff) != ((p >> 8) & 0xff) || (p & 0xff) != ((p >> 16) & 0xff))
                __builtin_trap();
    }

    // The renderer's own path: its glyph cache and surfaces around the same rasteriser.
    TextRenderer renderer(platform::CreateFreeTypeGlyphRasterizer());
    FontInfo style{};
    std::memcpy(style.faceName, face.data(), std::min(face.size(), sizeof style.faceName - 1));
    style.size = font.size;
    style.weight = font.weight;
    style.italic = font.italic ? 1 : 0;
    style.underline = font.underline ? 1 : 0;
    style.opacity = 255;
    style.wrap = (data[1] & 0x40) ? 1 : 0;
    std::vector<uint32_t> line(96 * 48, 0x80000000u);
    renderer.SetFont(style);
    renderer.RenderText(line.data(), 96, 48, 2, 2, text.substr(0, 64));
    return 0;
}

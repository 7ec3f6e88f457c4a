// GBK text from outside bytes measured and drawn with bitmap glyphs.
#include "engine/widgets/BitmapFontText.h"
#include "engine/objects/CanvasObject.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    ImageRecord record{};
    record.width = 4;
    record.height = 4;
    record.frameCount = 1;
    record.colourKey = kNoColour;
    record.byteSize = 4 * 4 * 4;
    record.pixels = new uint8_t[record.byteSize]();
    const ImageFrameInfo glyph{1, &record, 0, 0, data[1] % 9, data[2] % 9, 0, kNoColour, NameKey{}};
    {
        BitmapFontText text;
        text.Create(8, 6, data[0]);
        text.SetSpacing(static_cast<int8_t>(data[1]));
        const std::string bytes(reinterpret_cast<const char*>(data + 3), size - 3);
        // Every character of the input gets a glyph, then the whole input is drawn.
        text.AddGlyph(bytes.c_str(), glyph);
        if (bytes.size() > 1)
            text.AddGlyph(bytes.c_str() + 1, glyph);
        CanvasObject canvas;
        canvas.Create(64, 8, kNoColour, nullptr);
        text.MeasureText(bytes.c_str());
        text.DrawText(&canvas, 3, 1, bytes.c_str(), data[0] & 3);
    }
    FreeImageRecord(&record);
    return 0;
}

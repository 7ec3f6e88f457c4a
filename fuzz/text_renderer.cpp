// Marked-up text from outside (chat lines, notices, captions) laid out, drawn and
// fitted: by the renderer, and by a canvas (its tag scan, line breaking with the dots
// cut, centring and fitting).
#include "engine/objects/CanvasObject.h"
#include "engine/text/LabelFit.h"
#include "engine/text/TextRenderer.h"
#include "platform/headless/BoxGlyphRasterizer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6) {
        return 0;
    }
    // A renderer of this input's own: nothing it draws is kept for the next input.
    TextRenderer renderer(std::make_unique<platform::BoxGlyphRasterizer>());
    FontInfo style{};
    std::strcpy(style.faceName, "song");
    style.size = data[0] % 40;
    style.charSpacing = static_cast<int8_t>(data[1]) % 8;
    style.rowSpacing = static_cast<int8_t>(data[2]) % 8;
    style.rightMargin = data[3] % 64;
    style.leftMargin = data[4] % 32;
    style.wrap = data[5] & 1;
    style.underline = data[5] & 2;
    style.opacity = 255;
    const int width = 8 + data[1] % 120;
    const int height = 8 + data[2] % 120;
    const std::string text(reinterpret_cast<const char*>(data + 6), size - 6);

    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0x80000000u);
    renderer.SetFont(style);
    renderer.RenderText(pixels.data(), width, height, data[3] % 16, data[4] % 16, text);
    renderer.SetFont(style);
    int w = 0;
    int h = 0;
    renderer.MeasureText(0, 0, text, w, h);
    renderer.SetFont(style);
    renderer.MeasureHeight(width, text);

    CanvasObject canvas;
    canvas.Create(width, height, kNoColour, &renderer);
    canvas.SetFont(style.size, 400, nullptr);
    canvas.SetSpacing(style.charSpacing, style.rowSpacing);
    canvas.DrawTextLines(text.c_str(), data[4] % 16);
    canvas.DrawText(data[3] % 16, data[4] % 16, text.c_str());
    canvas.DrawTextCentred(width / 2, height / 2, text.c_str());
    canvas.MeasureTextHeight(text.c_str(), width);
    canvas.FitText(text.c_str(), data[0] % 3 == 0 ? 0 : data[0] % 30, data[3] % 8, data[4] % 8);

    std::string label = text.substr(0, 40);
    FitLabelText(width, height, label, style, data[3] % 8, data[4] % 8, data[0] % 3 == 0 ? 0 : data[0] % 30);
    return 0;
}

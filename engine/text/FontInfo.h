#pragma once
// The text style record of the text renderer, kept by every canvas.

#include <cstdint>

struct FontInfo {
    char faceName[32] = {};  // NUL-terminated GBK face name
    uint32_t colour = 0;     // red in the low byte, then green, blue; the top byte is not drawn
    int32_t size = 0;        // font height in pixels
    int32_t fullAdvance = 0; // advance of a two-byte character
    int32_t weight = 0;      // 400 normal, 700 bold
    int32_t charSpacing = 0; // extra pixels before every character but a line's first (twice for two-byte)
    int32_t rowSpacing = 0;  // extra pixels between two lines
    int32_t leftMargin = 0;  // x at which a new line starts, and the smallest x of a text's start
    int32_t rightMargin = 0; // distance from the right edge that no character may cross
    uint32_t wrap = 0;       // nonzero: break at the right margin; zero: the text ends there
    uint32_t underline = 0;
    uint32_t italic = 0;
    uint32_t opacity = 0; // 0..255; coverage is scaled by it unless 255
};

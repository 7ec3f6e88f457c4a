#pragma once
// Fits a short GBK label into a box: its size, spacings and left margin, and the point
// at which it is drawn.

#include "engine/text/FontInfo.h"

#include <cstdint>
#include <string>

struct LabelOrigin {
    int32_t x = 0;
    int32_t y = 0;
};

// Sets the style's size, character spacing, row spacing and left margin so the label
// fills the box (spread on one row, or on two rows of half the characters each when that
// allows a larger size) and answers the origin of the text. A label too long for the fixed
// size, or for the minimum size, is shortened and ends in two dots. A fixed margin or size
// of 0 means not fixed. An empty label answers (0, 0) and leaves the style alone.
LabelOrigin FitLabelText(int boxWidth, int boxHeight, std::string& text, FontInfo& style,
                         int fixedHorizontalMargin, int fixedVerticalMargin, int fixedSize);

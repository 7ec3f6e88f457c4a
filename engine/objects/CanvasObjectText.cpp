// The canvas's text operations.

#include "engine/core/NumericCast.h"
#include "engine/objects/CanvasObject.h"
#include "engine/text/LabelFit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Bytes of the character at `text[i]`: 2 for a GBK lead byte with its trail inside the text.
size_t CharacterBytes(const char* text, size_t i, size_t length)
{
    // The cast matters where char is signed: a lead byte would compare as negative and never reach
    // 129. A lead byte at the very end counts as one, so walks never step past the length.
    return (static_cast<unsigned char>(text[i]) >= 129 && i + 1 < length) ? 2 : 1;
}

// Runs `work` with the renderer in the canvas's style, restoring the renderer's own after.
template <typename Work>
void WithStyle(TextRenderer* renderer, const FontInfo& style, Work work)
{
    // The renderer is shared, so the lock spans the whole swap: nobody else who takes it sees this
    // canvas's style between the two SetFont calls.
    renderer->Lock();
    FontInfo saved{};
    renderer->GetFont(saved);
    renderer->SetFont(style);
    work();
    renderer->SetFont(saved);
    renderer->Unlock();
}

}  // namespace

void CanvasObject::SetTextColour(uint32_t colour, double alpha)
{
    style_.colour = colour;
    style_.opacity = ShareToByte(alpha);
}

void CanvasObject::SetFont(int size, int weight, const char* faceName)
{
    style_.size = size;
    style_.weight = weight;
    // Clearing the whole buffer supplies the terminator for any shorter name, and leaves an empty
    // name when faceName is null.
    std::memset(style_.faceName, 0, sizeof(style_.faceName));
    if (faceName) {
        // At most 31 bytes, never half a two-byte character.
        const size_t length = std::strlen(faceName);
        size_t kept = 0;
        while (kept < length) {
            const size_t bytes = CharacterBytes(faceName, kept, length);
            // With 30 bytes kept, a two-byte character would make 32 against the limit of 31, so
            // the name ends at 30.
            if (kept + bytes > sizeof(style_.faceName) - 1)
                break;
            kept += bytes;
        }
        std::memcpy(style_.faceName, faceName, kept);
    }
}

void CanvasObject::SetSpacing(int charSpacing, int rowSpacing)
{
    if (charSpacing >= 0)
        style_.charSpacing = charSpacing;
    if (rowSpacing >= 0)
        style_.rowSpacing = rowSpacing;
}

void CanvasObject::SetMargins(int left, int right)
{
    style_.leftMargin = left;
    style_.rightMargin = right;
}

void CanvasObject::DrawText(int x, int y, const char* text)
{
    if (text == nullptr || renderer_ == nullptr || !record_ || !record_->pixels)
        return;
    WithStyle(renderer_, style_, [&] { renderer_->RenderText(GetPixels(), width_, height_, x, y, text); });
    MarkDirty();
}

int CanvasObject::CharacterAdvance(bool twoByte) const
{
    // A two-byte character takes the full size and the spacing twice, a single byte half the size
    // rounded up and the spacing once. Size 15 with spacing 1 gives 17 and 9.
    return twoByte ? style_.size + 2 * style_.charSpacing : (style_.size + 1) / 2 + style_.charSpacing;
}

void CanvasObject::DrawTextCentred(int cx, int cy, const char* text)
{
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    int width = 0;
    for (size_t i = 0; i < length;) {
        const size_t bytes = CharacterBytes(text, i, length);
        width += CharacterAdvance(bytes == 2);
        i += bytes;
    }
    // DrawText takes the top left corner: an estimated width of 40 at size 16, centred on (100,
    // 50), starts at (80, 42).
    DrawText(cx - width / 2, cy - style_.size / 2, text);
}

bool CanvasObject::IsTag(const char* text, size_t length)
{
    if (renderer_ == nullptr)
        return false;
    int accepted = 0;
    // Runs under the canvas's style, and WithStyle puts the renderer's font back, so a font change
    // made by parsing does not outlast the test.
    WithStyle(renderer_, style_, [&] { accepted = renderer_->ParseTag(text, static_cast<int>(length)); });
    return accepted != 0;
}

void CanvasObject::DrawTextLines(const char* text, int y)
{
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    const int size = style_.size;
    // The right limit for pen, which starts at the left margin: a width of 200 with margins of 10
    // lets characters run from 10 to 190.
    const int usable = width_ - style_.rightMargin;
    int centre = y + size / 2;
    int pen = style_.leftMargin;
    std::string line;
    for (size_t i = 0; i < length;) {
        if (text[i] == '<') {
            // Looks at no more than 256 bytes after the '<', and never beyond the text. Without a
            // '>' in that range, or when IsTag refuses it, the '<' is laid out as an ordinary
            // character.
            const size_t limit = std::min(length, i + 257);
            const char* close = static_cast<const char*>(std::memchr(text + i + 1, '>', limit - (i + 1)));
            if (close) {
                const size_t end = static_cast<size_t>(close - text);
                if (IsTag(text + i + 1, end - i - 1)) {
                    // The tag goes into the line with its brackets but pen stays put, so it takes
                    // no room when lines are broken.
                    line.append(text + i, end - i + 1);
                    i = end + 1;
                    continue;
                }
            }
        }
        const size_t bytes = CharacterBytes(text, i, length);
        const int advance = CharacterAdvance(bytes == 2);
        if (pen + advance > usable) {
            if (line.empty())
                return;  // not even one character fits a line
            // True when one more line would end below the surface. With height 50, size 16 and row
            // spacing 2 the limit is 16: a line whose top is 17 is the last, as the next would
            // span 35 to 51.
            const bool lastLine = height_ - 2 * size - style_.rowSpacing < centre - size / 2;
            if (lastLine && line.size() > 2) {
                // Dots over the end, never over half a two-byte character.
                std::vector<bool> starts(line.size(), false);
                for (size_t k = 0; k < line.size();) {
                    starts[k] = true;
                    k += CharacterBytes(line.data(), k, line.size());
                }
                // If the third byte from the end is a trail byte, the last two bytes form one
                // whole character and two dots replace just that.
                if (starts[line.size() - 3])
                    line.replace(line.size() - 3, 3, "...");
                else
                    line.replace(line.size() - 2, 2, "..");
            }
            DrawTextCentred(width_ / 2, centre, line.c_str());
            line.clear();
            centre += style_.rowSpacing + size;
            pen = style_.leftMargin;
            if (lastLine || height_ - size < centre - size / 2)
                return;
            continue;  // the character starts the new line
        }
        line.append(text + i, bytes);
        pen += advance;
        i += bytes;
    }
    // Text that ran out before the width did is complete, so this line gets no dots.
    if (!line.empty())
        DrawTextCentred(width_ / 2, centre, line.c_str());
}

void CanvasObject::FitText(const char* text, int fixedSize, int horizontalMargin, int verticalMargin)
{
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    size_t kept = 0;
    while (kept < length) {
        const size_t bytes = CharacterBytes(text, kept, length);
        if (kept + bytes > 255)
            break;
        kept += bytes;
    }
    std::string copy(text, kept);
    FontInfo style = style_;
    const LabelOrigin origin = FitLabelText(width_, height_, copy, style, horizontalMargin, verticalMargin, fixedSize);
    // Stored before drawing because DrawText reads style_. The fitted style stays in force for
    // later text too.
    style_ = style;
    DrawText(origin.x, origin.y, copy.c_str());
}

int CanvasObject::MeasureTextHeight(const char* text, int width)
{
    if (text == nullptr || renderer_ == nullptr)
        return 0;
    int height = 0;
    WithStyle(renderer_, style_, [&] { height = renderer_->MeasureHeight(width, text); });
    return height;
}

int CanvasObject::FitHeightToText(const char* text, int width)
{
    const int height = MeasureTextHeight(text, width);
    // ResizeTo changes the object's geometry and its scaling children, Resize the surface, so both
    // calls need the same size. Without text or a renderer that height is 0.
    ResizeTo(width, height);
    Resize(width, height);
    return height;
}

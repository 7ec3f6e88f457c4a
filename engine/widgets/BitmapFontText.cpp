/*
 * Turns GBK text into glyph frames drawn side by side on a canvas that serves as the widget's
 * body. Create must come first, because it makes the canvas and stores the cell size and flags
 * that later steps read. LoadGlyphs or AddGlyph then fill the glyph map, and SetText measures,
 * resizes, clears, draws and aligns. Loading, measuring and drawing all split text with
 * NextCharacter, so they agree on where characters begin. The text itself is not stored, so new
 * glyphs or spacing need another SetText to show.
 */
#include "engine/widgets/BitmapFontText.h"

#include "engine/core/NumericCast.h"

#include <algorithm>
#include <cstring>

namespace {

std::string_view View(const char* text)
{
    return text ? std::string_view(text) : std::string_view();
}

}  // namespace

bool BitmapFontText::NextCharacter(std::string_view text, size_t& pos, Character& out)
{
    if (pos >= text.size())
        return false;
    const auto lead = static_cast<uint8_t>(text[pos]);
    if (lead <= 0x80) {
        out = Character{lead, false};
        pos += 1;
        return true;
    }
    if (pos + 1 >= text.size()) {
        pos = text.size();  // a lead byte cut off from its trail byte
        return false;
    }
    // For the bytes 0xB0 0xA1 the key is 176 * 256 + 161 = 45217. Two-byte keys lie far above the
    // one-byte ones, so the two kinds cannot collide in the map.
    out = Character{lead * 256u + static_cast<uint8_t>(text[pos + 1]), true};
    pos += 2;
    return true;
}

void BitmapFontText::MoveBy(double dx, double dy)
{
    // The base moves the anchor first, since Align reads it to place the canvas.
    Widget::MoveBy(dx, dy);
    Align();
}

void BitmapFontText::OnLinkDropped(EngineObject* child)
{
    if (child == canvas_)
        canvas_ = nullptr;
    Widget::OnLinkDropped(child);
}

void BitmapFontText::Create(int cellWidth, int cellHeight, uint32_t flags)
{
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    flags_ = flags;
    // A repeated call changes only the cell size and flags; the existing canvas stays and takes
    // the new height at the next SetText.
    if (canvas_ != nullptr)
        return;
    canvas_ = CreateCanvas(cellWidth, cellHeight, kNoColour);
    if (canvas_ != nullptr)
        AttachBody(canvas_, LINK_FULL);
}

void BitmapFontText::AddGlyph(const char* character, const ImageFrameInfo& glyph)
{
    size_t pos = 0;
    Character c{};
    if (NextCharacter(View(character), pos, c))
        glyphs_[c.key] = glyph;
}

void BitmapFontText::LoadGlyphs(const char* characters, const char* imageName)
{
    ImageFrameInfo image{};
    GetImage(&image, imageName, 0);
    if (image.record == nullptr)
        return;
    const int fullWidth = image.width;
    const int frameCount = image.record->frameCount;
    const std::string_view text = View(characters);
    size_t pos = 0;
    Character c{};
    for (int i = 0; i < frameCount; ++i) {
        const size_t start = pos;
        if (!NextCharacter(text, pos, c))
            break;
        ImageFrameInfo glyph{};
        GetImage(&glyph, imageName, i);
        // The character is already consumed here, so a missing frame leaves only that character
        // without a glyph and the later pairs stay in step.
        if (glyph.record == nullptr)
            continue;
        // Widths come from frame 0: with 16 pixels there, a fixed-pitch one-byte glyph gets 8, and
        // a two-byte or proportional one gets 16.
        if (!c.twoByte && !(flags_ & BITMAP_TEXT_PROPORTIONAL))
            glyph.width = fullWidth / 2;
        else
            glyph.width = fullWidth;
        const std::string one(text.substr(start, pos - start));
        AddGlyph(one.c_str(), glyph);
    }
}

const ImageFrameInfo* BitmapFontText::FindGlyph(uint32_t key) const
{
    auto it = glyphs_.find(key);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFontText::MeasureText(const char* text) const
{
    const std::string_view view = View(text);
    const bool proportional = (flags_ & BITMAP_TEXT_PROPORTIONAL) != 0;
    int64_t width = 0;
    size_t pos = 0;
    Character c{};
    while (NextCharacter(view, pos, c)) {
        // A cut-off lead byte at the end is no character: it is not "more text".
        size_t peek = pos;
        Character following{};
        const bool more = NextCharacter(view, peek, following);
        if (proportional) {
            const ImageFrameInfo* glyph = FindGlyph(c.key);
            width += glyph ? glyph->width : (c.twoByte ? cellWidth_ : cellWidth_ / 2);
            if (more)
                width += spacing_;
        } else {
            // With cell width 16 and spacing 2, a one-byte character followed by a two-byte one
            // measures 8 + 1 + 16 = 25; the last character adds no gap.
            width += c.twoByte ? cellWidth_ : cellWidth_ / 2;
            if (more)
                width += c.twoByte ? spacing_ : spacing_ / 2;
        }
        if (width >= CanvasObject::kMaxSurfaceSide)
            return CanvasObject::kMaxSurfaceSide;
    }
    return static_cast<int>(std::max<int64_t>(width, 0));
}

void BitmapFontText::SetText(const char* text)
{
    if (canvas_ == nullptr)
        return;
    const int width = MeasureText(text);
    canvas_->Resize(width, cellHeight_);
    canvas_->ResizeTo(width, cellHeight_);
    canvas_->Clear();
    DrawText(canvas_, 0, 0, text, BITMAP_DRAW_FROM_LEFT);
    Align();
}

void BitmapFontText::DrawText(CanvasObject* target, double x, double y, const char* text, uint32_t drawFlags)
{
    if (target == nullptr)
        return;
    const std::string_view view = View(text);
    double pen = x;
    if (!(drawFlags & BITMAP_DRAW_FROM_LEFT)) {
        // Counts bytes, not glyphs: cell width 16, spacing 2 and 4 bytes give 72, so the pen
        // starts 36 left of x, or 18 with BITMAP_DRAW_HALF_CELLS.
        const int64_t estimate = int64_t(cellWidth_ + spacing_) * int64_t(view.size());
        pen = x - static_cast<double>((drawFlags & BITMAP_DRAW_HALF_CELLS) ? estimate / 4 : estimate / 2);
    }
    const bool proportional = (flags_ & BITMAP_TEXT_PROPORTIONAL) != 0;
    size_t pos = 0;
    Character c{};
    while (NextCharacter(view, pos, c)) {
        const ImageFrameInfo* glyph = FindGlyph(c.key);
        const int cell = c.twoByte ? cellWidth_ : cellWidth_ / 2;
        const int gap = c.twoByte ? spacing_ : spacing_ / 2;
        if (glyph == nullptr) {
            pen += cell + gap;
            continue;
        }
        if (proportional) {
            // Centres the glyph in the line: cell height 16 and glyph height 10 put its top 3
            // pixels below y.
            const int top = TruncToInt32(y + cellHeight_ / 2 - glyph->height / 2);
            // Width 0 would mean the whole target to the canvas: an empty glyph draws nothing.
            if (glyph->width > 0 && glyph->height > 0)
                target->DrawImage(*glyph, TruncToInt32(pen), top, glyph->width, glyph->height, 0.0, 1.0);
            pen += glyph->width + spacing_;
        } else {
            if (cell > 0 && cellHeight_ > 0)
                target->DrawImage(*glyph, TruncToInt32(pen), TruncToInt32(y), cell, cellHeight_, 0.0, 1.0);
            pen += cell + gap;
        }
    }
}

void BitmapFontText::Align()
{
    if (canvas_ == nullptr)
        return;
    const double x0 = EngineObject::GetX();
    const double y0 = EngineObject::GetY();
    const double w = canvas_->GetWidth();
    double x = x0;
    // The canvas is placed by its middle, so half its width is added to start at the anchor or
    // subtracted to end there. With neither flag it is centred, and left wins when both are set.
    if (flags_ & BITMAP_TEXT_ALIGN_LEFT)
        x = x0 + w / 2;
    else if (flags_ & BITMAP_TEXT_ALIGN_RIGHT)
        x = x0 - w / 2;
    canvas_->SetPosition(x, y0);
    canvas_->Invalidate();
}

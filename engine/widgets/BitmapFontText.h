#pragma once
// A line of text drawn with glyphs taken from image frames instead of a system font. The
// body is a canvas sized to the text; the widget's own position is the anchor at which the
// text is aligned left, right or centred.
//
// Text is GBK: a byte of 0x80 or below is a one-byte character keyed by its value; a byte
// above 0x80 starts a two-byte character keyed lead * 256 + trail. A lead byte without its
// trail byte at the end of the text is no character and is ignored.

#include "engine/objects/CanvasObject.h"
#include "engine/objects/Widget.h"

#include <cstdint>
#include <map>
#include <string_view>

constexpr uint32_t BITMAP_TEXT_ALIGN_LEFT = 0x1;
constexpr uint32_t BITMAP_TEXT_ALIGN_RIGHT = 0x4;
constexpr uint32_t BITMAP_TEXT_SUFFIX = 0x8;
constexpr uint32_t BITMAP_TEXT_PROPORTIONAL = 0x10;

// DrawText flags: the pen starts at x; otherwise the text is centred on x by an estimate
// (a quarter of a cell per byte with BITMAP_DRAW_HALF_CELLS, half a cell without).
constexpr uint32_t BITMAP_DRAW_FROM_LEFT = 0x1;
constexpr uint32_t BITMAP_DRAW_HALF_CELLS = 0x2;

class BitmapFontText : public Widget {
public:
    BitmapFontText() = default;
    ~BitmapFontText() override = default;

    void MoveBy(double dx, double dy) override;

    virtual void Create(int cellWidth, int cellHeight, uint32_t flags);
    // `character` is one character of one or two bytes; a copy of the glyph is kept.
    virtual void AddGlyph(const char* character, const ImageFrameInfo& glyph);
    // One glyph per character from consecutive frames of the image.
    virtual void LoadGlyphs(const char* characters, const char* imageName);
    virtual void SetText(const char* text);
    virtual void DrawText(CanvasObject* target, double x, double y, const char* text, uint32_t drawFlags);
    virtual void Align();
    virtual void SetSpacing(int pixels) { spacing_ = pixels; }

    CanvasObject* GetCanvas() const { return canvas_; }
    uint32_t GetTextFlags() const { return flags_; }
    int GetCellWidth() const { return cellWidth_; }
    int GetCellHeight() const { return cellHeight_; }
    int GetSpacing() const { return spacing_; }
    size_t GetGlyphCount() const { return glyphs_.size(); }
    // The glyph of the key, or null.
    const ImageFrameInfo* FindGlyph(uint32_t key) const;
    // The width SetText gives the canvas for the text.
    int MeasureText(const char* text) const;

protected:
    void SetTextFlags(uint32_t flags) { flags_ = flags; }
    void OnLinkDropped(EngineObject* child) override;

private:
    struct Character {
        uint32_t key;
        bool twoByte;
    };
    // The next whole character at `pos`, advancing it; false at the end of the text.
    static bool NextCharacter(std::string_view text, size_t& pos, Character& out);

    CanvasObject* canvas_ = nullptr;
    std::map<uint32_t, ImageFrameInfo> glyphs_;
    uint32_t flags_ = 0;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    int spacing_ = 0;
};

#pragma once
// Proportional GBK text with inline style tags, laid out line by line and composited
// glyph by glyph into 32-bit BGRA pixels. Every line is laid out twice: a measuring pass
// finds its tallest character, then a drawing pass sets every glyph on the line's bottom.
// Rasterised glyphs are kept per font (face, size, weight, style), character and cell
// width, so text drawn again is only composited.

#include "engine/text/FontInfo.h"
#include "platform/GlyphRasterizer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <string_view>
#include <unordered_map>
#include <thread>
#include <vector>

class TextRenderer {
public:
    static constexpr int kSurfaceHeight = 300;
    static constexpr int kSurfaceHalfWidth = 150;
    static constexpr int kSurfaceWidth = 2 * kSurfaceHalfWidth;
    static constexpr int kMaxFontSize = 300;
    static constexpr uint32_t kDefaultColour = 0xff7d327d;
    static constexpr int kMaxTagLength = 255;

    // With the system's fonts.
    TextRenderer();
    // With the given rasteriser; a null one leaves the renderer without a surface, which
    // still lays out and measures but draws nothing.
    explicit TextRenderer(std::unique_ptr<platform::GlyphRasterizer> rasterizer);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // (Re)creates the surface and resets the style.
    void Create();
    void Destroy();
    bool HasSurface() const { return !surface_.empty() && rasterizer_ != nullptr; }

    void SetFont(const FontInfo& info);
    void GetFont(FontInfo& info) const;

    // Serialises the users of a shared renderer. Taking the lock again on the thread that
    // holds it is a fault: debug builds stop there; release builds log it and go on without
    // waiting (the matching Unlock then only undoes the nesting), so nothing deadlocks.
    // Only the holding thread releases it: Unlock on any other thread is ignored.
    void Lock();
    void Unlock();
    bool IsLockedByCurrentThread() const { return holder_.load() == std::this_thread::get_id(); }

    // Lays the text out from (x, y) into target (width x height pixels, rows top to
    // bottom); afterwards WidestExtent and FinalBottom hold the text's extent.
    void RenderText(uint32_t* target, int width, int height, int x, int y, std::string_view text);
    // Lays the text out without drawing and without a width limit. A style of size 300
    // or more lays nothing out: width 0, height y.
    void MeasureText(int x, int y, std::string_view text, int& width, int& height);
    // The bottom of the text laid out from (0, 0) at the given width.
    int MeasureHeight(int width, std::string_view text);
    // Applies the tag (the bytes between '<' and '>') to the style and layout state;
    // nonzero when it was a tag.
    int ParseTag(const char* tag, int length);

    // The glyphs kept, and how many were rasterised since the renderer was made.
    size_t CachedGlyphs() const { return glyphs_.size(); }
    size_t RasterisedGlyphs() const { return rasterised_; }
    // Lets every kept glyph go.
    void ClearGlyphCache();

    int WidestExtent() const { return widest_; }
    int FinalBottom() const { return finalBottom_; }

private:
    void SelectFont(int size, int weight, const char* face, uint32_t italic, uint32_t underline);
    void SetColour(uint32_t colour);
    void SetSize(int size);
    void UpdateAdvances();
    void DrawGlyph(int penX, int topY, const char* character, int byteCount);
    // The pixels of the character's cell (rows x columns, as the rasteriser gave them)
    // in the current font; rasterised on first use.
    const std::vector<uint32_t>& GlyphPixels(std::string_view character, int advance, int rows, int columns);
    void NewLine();
    void RewindLine();
    bool ApplyTagAttribute(const char* key, const char* value);
    void EndTextEarly();

    std::unique_ptr<platform::GlyphRasterizer> rasterizer_;
    std::vector<uint32_t> surface_;
    bool fontMade_ = false;
    platform::GlyphFont rasterFont_;  // the font the rasteriser has selected
    std::unordered_map<std::string, std::vector<uint32_t>> glyphs_;
    size_t glyphBytes_ = 0;
    std::vector<uint32_t> unkept_;  // the last glyph of a rasteriser that allows no cache
    size_t rasterised_ = 0;

    FontInfo style_{};
    int halfAdvance_ = 0;
    uint8_t blue_ = 0;
    uint8_t green_ = 0;
    uint8_t red_ = 0;

    // Layout state of the text in progress.
    uint32_t* target_ = nullptr;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
    int penX_ = 0;
    int lineTop_ = 0;
    int lineHeight_ = 0;
    int lineBottom_ = 0;
    size_t position_ = 0;
    size_t lineStartPosition_ = 0;
    // Where the last drawn line broke; a second break there would repeat that line for ever.
    size_t lastBreakPosition_ = SIZE_MAX;
    bool stalled_ = false;
    int lineStartX_ = 0;
    FontInfo textStartStyle_{}; // its colour also serves as the colour tags' previous colour
    FontInfo lineStartStyle_{};
    bool drawingPass_ = false;
    bool measureOnly_ = false;
    int widest_ = 0;
    int finalBottom_ = 0;

    std::binary_semaphore semaphore_{1};
    std::atomic<std::thread::id> holder_{};
    int nested_ = 0;
};

#pragma once
// An object with its own 32-bit surface that code draws into: fills, pixels, lines,
// rectangles, borders, images (also stretched in three parts) and colour effects.
// Colours given to it are 0x00BBGGRR; a surface pixel reads 0xAARRGGBB.

#include "engine/text/FontInfo.h"
#include "engine/resources/ImageHandle.h"
#include "engine/text/TextRenderer.h"
#include "engine/objects/EngineObject.h"

#include <cstdint>

class CanvasObject : public EngineObject {
public:
    // The largest surface side: the image record keeps 16-bit sizes.
    static constexpr int kMaxSurfaceSide = 0xffff;

    CanvasObject() = default;
    // Hands the record to the paint module to be freed (or frees it without one).
    ~CanvasObject() override;

    int GetKind() override { return OBJECT_KIND_CANVAS; }
    ImageHandle* GetDrawable() override { return &handle_; }

    virtual void Create(int width, int height, uint32_t background, TextRenderer* renderer);
    virtual uint32_t ToArgb(uint32_t colour, uint32_t key) const;
    virtual void FillRect(int left, int top, int right, int bottom);
    virtual void Clear();
    virtual void SetPixel(int x, int y, uint32_t colour);
    virtual void SetPixelAlpha(int x, int y, double alpha);
    virtual void DrawBorder(uint32_t colour, int thickness);
    virtual void DrawDottedBorder(uint32_t colour);
    virtual void DrawLine(int x0, int y0, int x1, int y1);
    virtual void DrawRect(int x0, int y0, int x1, int y1, int filled);
    virtual void DrawDottedRect(int x0, int y0, int x1, int y1);
    virtual void DrawImage(const ImageFrameInfo& image, int x, int y, int width, int height, double angle, double alpha);
    virtual void DrawThreeSliceV(const ImageFrameInfo& top, const ImageFrameInfo& middle, const ImageFrameInfo& bottom);
    virtual void StretchByHotSpotV(ImageFrameInfo image);
    virtual void StretchByHotSpotH(ImageFrameInfo image);
    virtual void InvertRect(int x0, int y0, int x1, int y1);
    virtual void Resize(int width, int height);
    virtual void ApplyColourKey();
    virtual void Tint(uint32_t colour, double amount);
    virtual void MaskAlpha(const ImageFrameInfo& image);
    virtual void Darken();
    virtual void SetBackgroundColour(uint32_t colour) { background_ = colour; }
    virtual void SetColourKey(uint32_t matte) { handle_.SetMatteColour(matte); }
    virtual void SetSurfaceKey(uint32_t colour);
    virtual uint32_t GetSurfaceKey() const { return handle_.GetColorKey(); }
    virtual uint32_t GetBackgroundColour() const { return background_; }
    virtual uint32_t GetColourKey() const { return handle_.GetMatteColour(); }
    virtual uint32_t GetPixel(int x, int y) const;
    virtual uint32_t GetPixelAlpha(int x, int y) const;
    virtual int GetSurfaceWidth() { return handle_.GetWidth(); }
    virtual int GetSurfaceHeight() { return handle_.GetHeight(); }
    virtual ImageFrameInfo GetFrameInfo() const;
    virtual uint32_t* GetPixels() const;
    virtual FontInfo GetFontInfo() const { return style_; }

    // Text, drawn with the shared renderer in the canvas's own style. The drawing
    // operations mark the record dirty; the caller invalidates when done.
    virtual void SetTextColour(uint32_t colour, double alpha = 1.0);
    virtual void SetFont(int size, int weight, const char* faceName);
    // Negative values keep the stored ones.
    virtual void SetSpacing(int charSpacing, int rowSpacing);
    virtual void SetItalic(uint32_t on) { style_.italic = on; }
    virtual void SetUnderline(uint32_t on) { style_.underline = on; }
    virtual void SetMargins(int left, int right);
    virtual void SetFontInfo(const FontInfo& info) { style_ = info; }
    virtual void DrawText(int x, int y, const char* text);
    // Centred on (cx, cy) by an estimate of the text's width.
    virtual void DrawTextCentred(int cx, int cy, const char* text);
    // Breaks the text into lines that fit the surface, each drawn centred; the last line
    // that fits ends in dots when text remains.
    virtual void DrawTextLines(const char* text, int y);
    // Chooses size, spacing and margin so the label fills the surface, then draws it.
    virtual void FitText(const char* text, int fixedSize, int horizontalMargin, int verticalMargin);
    virtual uint32_t GetTextColour() const { return style_.colour; }
    virtual int MeasureTextHeight(const char* text, int width);
    // Sizes the object and the surface to the text's height at that width; answers it.
    virtual int FitHeightToText(const char* text, int width);
    TextRenderer* GetTextRenderer() const { return renderer_; }

private:
    void StretchByHotSpot(ImageFrameInfo image, bool vertical);
    int CharacterAdvance(bool twoByte) const;
    bool IsTag(const char* text, size_t length);
    bool Inside(int x, int y) const;
    void Put(int x, int y, uint32_t pixel);
    void MarkDirty() { handle_.MarkDirty(); }
    void FreeRecord();

    ImageHandle handle_;
    FontInfo style_{};
    TextRenderer* renderer_ = nullptr;
    uint32_t background_ = kNoColour;
    ImageRecord* record_ = nullptr;  // owned until handed to the paint module
    int width_ = 0;
    int height_ = 0;
};

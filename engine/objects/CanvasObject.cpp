/*
 * Keeps a surface of 32-bit 0xAARRGGBB pixels in an image record and draws lines, frames, images
 * and whole-surface effects on it. Create must come first: until then, or on an empty canvas,
 * drawing changes no pixels. Colours come in as 0x00BBGGRR and are swapped on the way in and out;
 * a colour equal to the surface key is stored with alpha 0. Shapes go pixel by pixel through
 * SetPixel, which checks bounds, and then mark the canvas dirty once. Images go through DrawImage,
 * which ends by applying the key to the whole surface.
 */
#include "engine/objects/CanvasObject.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameCore.h"
#include "engine/core/NumericCast.h"
#include "engine/core/PixelBudget.h"
#include "engine/paint/PaintModule.h"
#include "engine/paint/SpriteBlitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The swap is its own inverse, so it works in both directions. The top byte is dropped: 0xff0000ff
// and 0x000000ff both give 0x00ff0000.
uint32_t KeyRgb(uint32_t key)
{
    // 0x00BBGGRR to the pixel's 0x00RRGGBB.
    return ((key & 0xff) << 16) | (key & 0xff00) | ((key >> 16) & 0xff);
}

}  // namespace

CanvasObject::~CanvasObject()
{
    FreeRecord();
}

void CanvasObject::FreeRecord()
{
    if (record_ == nullptr)
        return;
    ImageRecord* record = record_;
    // Cleared before the release, so a second call does nothing. A loaded paint module is handed
    // the record to release; without one, FreeImageRecord frees the contents and the record itself
    // is deleted here.
    record_ = nullptr;
    EngineModule* paint = GetCore() ? GetCore()->FindModule(CORVANE_MODULE_PAINT) : nullptr;
    if (paint) {
        paint->OnMessage(CORVANE_MSG_PAINT_RELEASE, MessageData(record), 0);
    } else {
        FreeImageRecord(record);
        delete record;
    }
}

void CanvasObject::Create(int width, int height, uint32_t background, TextRenderer* renderer)
{
    // Negative sides become 0 before the budget check casts them to unsigned, where -1 would turn
    // into a huge number. At 4 bytes a pixel the budget holds exactly 8192 x 8192.
    width = std::clamp(width, 0, kMaxSurfaceSide);
    height = std::clamp(height, 0, kMaxSurfaceSide);
    if (!FitsPixelBudget(uint64_t(width), uint64_t(height), 4)) {
        WriteEngineLog(
            "CanvasObject::Create: %d x %d pixels are over the pixel budget; the canvas stays empty", width,
            height);
        width = 0;
        height = 0;
    }
    background_ = background;
    renderer_ = renderer;
    // These style fields start over with each Create: the size is half the canvas height, so 50
    // rows give 25, and colour 0, black, is what DrawLine and DrawRect use until it is changed.
    style_.size = height / 2;
    style_.weight = 400;
    style_.colour = 0;
    style_.wrap = 1;
    style_.opacity = 255;

    FreeRecord();
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    record_ = new ImageRecord{};
    record_->serial = 1;
    record_->width = static_cast<uint16_t>(width);
    record_->height = static_cast<uint16_t>(height);
    // The array starts zeroed. Pixels are null only when a side is 0, which the drawing methods
    // rely on.
    record_->pixels = bytes ? new uint8_t[bytes]() : nullptr;
    record_->byteSize = static_cast<uint32_t>(bytes);
    record_->colourKey = kNoColour;
    record_->frameCount = 1;
    record_->flags = IMAGE_FLAG_KEY | IMAGE_FLAG_ALPHA;
    record_->framesPerRow = 1;
    width_ = width;
    height_ = height;

    ImageFrameInfo info{};
    info.serial = 1;
    info.record = record_;
    info.width = width;
    info.height = height;
    info.matteColour = kNoColour;
    // Until this call the handle may still describe the record that was just released.
    handle_.SetFrameInfo(info);

    Geometry().width = width;
    Geometry().height = height;
    // Needs the record and both sides to be set, as it fills width_ x height_ pixels with the
    // background.
    Clear();
    Invalidate();
}

uint32_t* CanvasObject::GetPixels() const
{
    return record_ ? reinterpret_cast<uint32_t*>(record_->pixels) : nullptr;
}

ImageFrameInfo CanvasObject::GetFrameInfo() const
{
    ImageFrameInfo info{};
    handle_.GetFrameInfo(&info);
    return info;
}

// A key colour keeps its colour bits and loses only its alpha: 0x000000ff becomes 0xffff0000, or
// 0x00ff0000 when it is the key.
uint32_t CanvasObject::ToArgb(uint32_t colour, uint32_t key) const
{
    const uint32_t alpha = colour == key ? 0u : 0xff000000u;
    return alpha | KeyRgb(colour);
}

bool CanvasObject::Inside(int x, int y) const
{
    return record_ && record_->pixels && x >= 0 && y >= 0 && x < width_ && y < height_;
}

// Checks nothing: the caller must have clipped the position or asked Inside. Rows follow each
// other without padding.
void CanvasObject::Put(int x, int y, uint32_t pixel)
{
    GetPixels()[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = pixel;
}

// Right and bottom are exclusive, unlike in DrawRect: (0, 0, 2, 2) fills four pixels. An empty
// canvas needs no check of its own, as the clipped loops then never run.
void CanvasObject::FillRect(int left, int top, int right, int bottom)
{
    if (!record_)
        return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    const uint32_t pixel = ToArgb(background_, GetSurfaceKey());
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            Put(x, y, pixel);
    MarkDirty();
}

void CanvasObject::Clear()
{
    if (!record_ || !record_->pixels)
        return;
    const uint32_t key = GetSurfaceKey();
    // A background in the key colour clears to all zero bits, whereas FillRect would keep its
    // colour bits.
    const uint32_t pixel = background_ == key ? 0u : ToArgb(background_, key);
    std::fill_n(GetPixels(), static_cast<size_t>(width_) * static_cast<size_t>(height_), pixel);
    MarkDirty();
}

// Positions outside are dropped, so the line and border methods need not clip. The canvas is not
// marked dirty here; a caller that sets single pixels has to see to that.
void CanvasObject::SetPixel(int x, int y, uint32_t colour)
{
    if (Inside(x, y))
        Put(x, y, ToArgb(colour, GetSurfaceKey()));
}

void CanvasObject::SetPixelAlpha(int x, int y, double alpha)
{
    if (!Inside(x, y))
        return;
    uint32_t* p = &GetPixels()[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    const uint32_t a = ShareToByte(alpha);  // held to 0..1; NaN counts as 0
    *p = (*p & 0x00ffffffu) | (a << 24);
}

// Answers 0x00BBGGRR without the alpha. A position outside gives 0, the same as black, so the
// result alone cannot tell them apart.
uint32_t CanvasObject::GetPixel(int x, int y) const
{
    if (!Inside(x, y))
        return 0;
    const uint32_t p = GetPixels()[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    return ((p >> 16) & 0xff) | (p & 0xff00) | ((p & 0xff) << 16);
}

uint32_t CanvasObject::GetPixelAlpha(int x, int y) const
{
    if (!Inside(x, y))
        return 0;
    return GetPixels()[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] >> 24;
}

void CanvasObject::DrawBorder(uint32_t colour, int thickness)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (std::min(std::min(x, y), std::min(width_ - 1 - x, height_ - 1 - y)) < thickness)
                SetPixel(x, y, colour);
    MarkDirty();
}

void CanvasObject::DrawDottedBorder(uint32_t colour)
{
    for (int x = 0; x < width_; x += 2) {
        SetPixel(x, 0, colour);
        SetPixel(x, height_ - 1, colour);
    }
    for (int y = 0; y < height_; y += 2) {
        SetPixel(0, y, colour);
        SetPixel(width_ - 1, y, colour);
    }
    MarkDirty();
}

// Slanted lines step along the longer axis, so they have no gaps, and work out the other
// coordinate from the slope. Going from (0, 0) to (4, 2) the slope is 0.5 and x 0 to 3 get y 0, 0,
// 1, 1; the far end is not drawn. Horizontal and vertical lines include both ends, and handling
// them first keeps the divisors below from being 0.
void CanvasObject::DrawLine(int x0, int y0, int x1, int y1)
{
    const uint32_t colour = style_.colour;
    if (x0 == x1) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            SetPixel(x0, y, colour);
    } else if (y0 == y1) {
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
            SetPixel(x, y0, colour);
    } else if (std::abs(y0 - y1) < std::abs(x0 - x1)) {
        const int xs = std::min(x0, x1);
        const int xe = std::max(x0, x1);
        const int ys = x0 < x1 ? y0 : y1;
        const int ye = x0 < x1 ? y1 : y0;
        const double f = static_cast<double>(ye - ys) / (xe - xs);
        for (int k = 0; k < xe - xs; ++k)
            SetPixel(xs + k, TruncToInt32(k * f + ys), colour);
    } else {
        const int ys = std::min(y0, y1);
        const int ye = std::max(y0, y1);
        const int xs = y0 < y1 ? x0 : x1;
        const int xe = y0 < y1 ? x1 : x0;
        const double f = static_cast<double>(xe - xs) / (ye - ys);
        for (int k = 0; k < ye - ys; ++k)
            SetPixel(TruncToInt32(k * f + xs), ys + k, colour);
    }
    MarkDirty();
    Invalidate();
}

void CanvasObject::DrawRect(int x0, int y0, int x1, int y1, int filled)
{
    // Corners may come in either order. Clipping moves a side that lies outside onto the canvas
    // edge, where it is still drawn: x from -5 to 3 puts the left side in column 0. A rectangle
    // left with a single row or column draws nothing.
    const int left = std::max(std::min(x0, x1), 0);
    const int right = std::min(std::max(x0, x1), width_ - 1);
    const int top = std::max(std::min(y0, y1), 0);
    const int bottom = std::min(std::max(y0, y1), height_ - 1);
    if (left >= right || top >= bottom)
        return;
    const uint32_t colour = style_.colour;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (filled || y == top || y == bottom || x == left || x == right)
                SetPixel(x, y, colour);
    MarkDirty();
    Invalidate();
}

void CanvasObject::DrawDottedRect(int x0, int y0, int x1, int y1)
{
    const int left = std::max(std::min(x0, x1), 0);
    const int right = std::min(std::max(x0, x1), width_ - 1);
    const int top = std::max(std::min(y0, y1), 0);
    const int bottom = std::min(std::max(y0, y1), height_ - 1);
    if (left >= right || top >= bottom)
        return;
    const uint32_t colour = style_.colour;
    // Dots are counted from the clipped corner: columns 3 to 8 get dots at 3, 5 and 7.
    for (int x = left; x <= right; x += 2) {
        SetPixel(x, top, colour);
        SetPixel(x, bottom, colour);
    }
    for (int y = top; y <= bottom; y += 2) {
        SetPixel(left, y, colour);
        SetPixel(right, y, colour);
    }
    MarkDirty();
    Invalidate();
}

void CanvasObject::DrawImage(const ImageFrameInfo& image, int x, int y, int width, int height, double angle,
                             double alpha)
{
    if (image.record == nullptr || !record_ || !record_->pixels)
        return;
    // A size of 0 means the whole canvas side and a negative one the image's own side, so callers
    // must keep a computed size of 0 from getting here.
    if (width == 0)
        width = width_;
    else if (width < 0)
        width = image.width;
    if (height == 0)
        height = height_;
    else if (height < 0)
        height = image.height;
    const SpriteSurface surface{GetPixels(), width_, height_, 4, GetSurfaceKey()};
    SpriteDrawRecord draw{};
    draw.angle = angle;
    // Half the size is rounded up: x 10 with width 5 gives centre 13. The sum is made in 64 bits
    // so that it cannot overflow before it is clamped.
    draw.centreX = ClampToInt32(int64_t{x} + (int64_t{width} + 1) / 2);
    draw.centreY = ClampToInt32(int64_t{y} + (int64_t{height} + 1) / 2);
    draw.width = width;
    draw.height = height;
    // The distance from centre to corner: 6 x 8 gives 5.
    if (width > 0 && height > 0)
        draw.halfDiagonal =
            TruncToInt32(std::sqrt((width / 2.0) * (width / 2.0) + (height / 2.0) * (height / 2.0)));
    const ImageRecord& source = *image.record;
    // Frames laid out in rows are first copied out into an image of their own, freed after
    // drawing. Otherwise frames lie below each other and the origin moves down: height 20, frame 2
    // and origin 3 give row 43.
    if (source.framesPerRow > 1) {
        ImageRecord frame = ExtractImageFrame(source, image.frame);
        DrawSprite(surface, draw, frame, image.originX, image.originY, image.width, image.height, alpha,
                   image.matteColour);
        FreeImageRecord(&frame);
    } else {
        DrawSprite(surface, draw, source, image.originX, image.originY + source.height * image.frame, image.width,
                   image.height, alpha, image.matteColour);
    }
    // Drawn pixels may happen to have the key colour and must turn transparent too; this also
    // marks the canvas dirty.
    ApplyColourKey();
}

void CanvasObject::DrawThreeSliceV(const ImageFrameInfo& top, const ImageFrameInfo& middle,
                                   const ImageFrameInfo& bottom)
{
    const int h = TruncToInt32(GetHeight());
    const int a = top.height;
    const int b = bottom.height;
    // With ends of 10 and 15 on a height of 100, the middle takes 75 rows from row 10 and the
    // bottom starts at 85. The comparison is strict because an exact fit would leave the middle a
    // height of 0, which DrawImage takes as the whole canvas.
    if (a + b < h) {
        DrawImage(top, 0, 0, 0, a, 0, 1.0);
        DrawImage(middle, 0, a, 0, h - a - b, 0, 1.0);
        DrawImage(bottom, 0, h - b, 0, b, 0, 1.0);
    } else {
        // Too short for the middle: the top's upper half over the bottom's lower half.
        const int half = h / 2;
        // The bottom gets the odd row: a height of 25 splits into 12 and 13.
        DrawImage(top, 0, 0, 0, half, 0, 1.0);
        DrawImage(bottom, 0, half, 0, h - half, 0, 1.0);
    }
}

void CanvasObject::StretchByHotSpotV(ImageFrameInfo image)
{
    StretchByHotSpot(image, true);
}

void CanvasObject::StretchByHotSpotH(ImageFrameInfo image)
{
    StretchByHotSpot(image, false);
}

void CanvasObject::StretchByHotSpot(ImageFrameInfo image, bool vertical)
{
    if (image.record == nullptr)
        return;
    // Along the stretched axis: the object's extent, the view's extent (every part comes
    // from inside the view), the size of the fixed ends around the hot spot.
    const int h = TruncToInt32(vertical ? GetHeight() : GetWidth());
    const int c = vertical ? image.height : image.width;
    // The hot spot counts from the image's middle: an extent of 30 with a hot spot of -5 gives
    // ends of 10.
    const int e = (vertical ? image.record->hotSpotY : image.record->hotSpotX) + (c + 1) / 2;
    const int origin = vertical ? image.originY : image.originX;
    // Takes a run of the image, from and rows, and where it goes on the canvas, at and size;
    // across the other axis it fills the whole canvas.
    auto draw = [&](int from, int rows, int at, int size) {
        if (rows <= 0 || size <= 0 || from < 0)
            return;  // an empty part (a size of 0 would mean the whole surface)
        ImageFrameInfo part = image;
        if (vertical) {
            part.originY = origin + from;
            part.height = rows;
            DrawImage(part, 0, at, 0, size, 0, 1.0);
        } else {
            part.originX = origin + from;
            part.width = rows;
            DrawImage(part, at, 0, size, 0, 0, 1.0);
        }
    };
    // With extent 30, ends of 10 and an object of 100, the first 10 rows stay at 0, the middle 10
    // stretch over 80 and the last 10 go to 90.
    if (2 * e < h) {
        draw(0, e, 0, e);
        draw(e, c - 2 * e, e, h - 2 * e);
        draw(c - e, e, h - e, e);
    } else {
        // Too short: the first half of the image, then its last rows right after it.
        const int t = (h + 1) / 2;
        // An object extent of 15 takes the first 8 rows and then the last 7, unscaled.
        const int r = h - t;
        draw(0, t, 0, t);
        draw(c - r, r, t, r);
    }
}

void CanvasObject::InvertRect(int x0, int y0, int x1, int y1)
{
    if (!record_ || !record_->pixels)
        return;
    const int left = std::max(std::min(x0, x1), 0);
    const int right = std::min(std::max(x0, x1), width_ - 1);
    const int top = std::max(std::min(y0, y1), 0);
    const int bottom = std::min(std::max(y0, y1), height_ - 1);
    uint32_t* pixels = GetPixels();
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            uint32_t& p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
            // Transparent pixels are left alone and alpha is kept: 0xff102030 becomes 0xffefdfcf.
            // The key is applied afterwards because an inverted colour may now match it.
            if (p >> 24)
                p = (p & 0xff000000u) | (~p & 0x00ffffffu);
        }
    }
    ApplyColourKey();
}

void CanvasObject::Resize(int width, int height)
{
    if (width < 1 || height < 1 || !record_ || !record_->pixels)
        return;
    width = std::min(width, kMaxSurfaceSide);
    height = std::min(height, kMaxSurfaceSide);
    std::unique_ptr<uint8_t[]> resampled =
        ResampleImageRegion(record_->pixels, width_, height_, 0, 0, width_, height_, width, height);
    // The old pixels are deleted only once the new ones exist, so a failed resampling leaves the
    // canvas as it was. The record itself stays in place, so pointers to it remain valid.
    if (!resampled)
        return;
    delete[] record_->pixels;
    record_->pixels = resampled.release();
    record_->width = static_cast<uint16_t>(width);
    record_->height = static_cast<uint16_t>(height);
    record_->byteSize = static_cast<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    width_ = width;
    height_ = height;
    handle_.SetSize(width, height);
    MarkDirty();
    Invalidate();
}

void CanvasObject::ApplyColourKey()
{
    if (!record_ || !record_->pixels)
        return;
    const uint32_t rgb = KeyRgb(GetSurfaceKey());
    uint32_t* pixels = GetPixels();
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // Alpha is ignored in the comparison and only alpha is cleared, so the colour bits survive.
    for (size_t i = 0; i < count; ++i)
        if ((pixels[i] & 0x00ffffffu) == rgb)
            pixels[i] &= 0x00ffffffu;
    MarkDirty();
    Invalidate();
}

void CanvasObject::Tint(uint32_t colour, double amount)
{
    if (!record_ || !record_->pixels)
        return;
    const uint32_t weight = ShareToByte(amount);
    const uint32_t tint = KeyRgb(colour);
    uint32_t* pixels = GetPixels();
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    for (size_t i = 0; i < count; ++i) {
        uint32_t p = pixels[i];
        if (!(p >> 24))
            continue;
        uint32_t out = p & 0xff000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t c = (p >> shift) & 0xff;
            const uint32_t t = (tint >> shift) & 0xff;
            // Each channel is mixed by weight, the shift dividing by 256: tint 200 over 100 at
            // weight 51 gives 30600 >> 8 = 119.
            out |= (((t * weight + c * (255 - weight)) >> 8) & 0xff) << shift;
        }
        pixels[i] = out;
    }
    MarkDirty();
}

void CanvasObject::MaskAlpha(const ImageFrameInfo& image)
{
    // The canvas's own record at the described frame serves as the mask.
    if (!record_ || !record_->pixels || record_->width != width_ || record_->height != height_)
        return;
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    const size_t frameOffset = count * static_cast<size_t>(std::max(image.frame, 0));
    const uint32_t bytesPerPixel = ImageBytesPerPixel(*record_);
    uint32_t* pixels = GetPixels();
    for (size_t i = 0; i < count; ++i) {
        // Finds the pixel's last byte, its alpha: pixel 10 is read at byte 43 with 4 bytes a
        // pixel, at 21 with 2. Positions past the end of the record count as transparent.
        const size_t at = (frameOffset + i) * bytesPerPixel + (bytesPerPixel == 2 ? 1 : 3);
        const bool opaque = at < record_->byteSize && record_->pixels[at] != 0;
        if (!opaque)
            pixels[i] &= 0x00ffffffu;
    }
    MarkDirty();
}

void CanvasObject::Darken()
{
    if (!record_ || !record_->pixels)
        return;
    uint32_t* pixels = GetPixels();
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // Halves all three channels in one shift; the mask drops the bit each channel receives from
    // the one above it. 0xff804020 becomes 0xff402010.
    for (size_t i = 0; i < count; ++i)
        if (pixels[i] >> 24)
            pixels[i] = (pixels[i] & 0xff000000u) | ((pixels[i] >> 1) & 0x007f7f7fu);
    MarkDirty();
}

void CanvasObject::SetSurfaceKey(uint32_t colour)
{
    if (!record_)
        return;
    // Pixels made transparent by an earlier key stay so, since applying a key never gives alpha
    // back.
    record_->colourKey = colour;
    ApplyColourKey();
}

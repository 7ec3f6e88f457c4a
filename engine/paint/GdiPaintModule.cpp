/*
 * Composes frames from 32-bit pixels in memory and hands the changed areas to the presenter.
 * SetSize must run first, since it allocates the base layer and picks where frame_ points: the
 * presenter's bitmap or the module's own buffer. Clear and DrawImage change only the base layer,
 * which RenderDrawList then copies under the sprites. RenderDrawList fills pieces_ and raises
 * drawingFrame_, and PaintNode reads both, by way of DrawObject, to clip its drawing. UploadRects
 * then converts the pieces to the screen's depth, and Present shows the bitmap when its message
 * arrives.
 */
#include "engine/paint/GdiPaintModule.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameCore.h"
#include "engine/core/NumericCast.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The core's int property that tells the engine a paint module is loaded.
constexpr uint32_t kPaintLoadedProperty = 18;

}  // namespace

GdiPaintModule::GdiPaintModule(platform::Presenter& presenter, platform::ImageDecoder& decoder)
    : PaintModule(decoder), presenter_(presenter)
{
}

GdiPaintModule::~GdiPaintModule() = default;

int GdiPaintModule::Init()
{
    // The depth has to be known before SetSize, which chooses the buffers by it.
    SetScreenDepth(presenter_.GetScreenDepth());
    const int result = PaintModule::Init();
    if (result)
        WriteRunLog("GDI PaintModule Load!");
    if (GameCore* core = GetCore())
        core->SetIntProperty(kPaintLoadedProperty, 1);
    return result;
}

// frame_ may point into frameBuffer_ or into the presenter's bitmap, so it is nulled together with
// the buffers and before either caller deletes the bitmap.
void GdiPaintModule::FreeBuffers()
{
    baseLayer_ = {};
    frameBuffer_ = {};
    frame_ = nullptr;
    converted_ = {};
}

void GdiPaintModule::Release()
{
    FreeBuffers();
    presenter_.DeleteBitmap();
    PaintModule::Release();
}

int32_t GdiPaintModule::OnMessage(uint32_t type, uintptr_t data, uint32_t extra)
{
    if (type == CORVANE_MSG_PAINT_PRESENT) {
        Present(MessagePointer<void>(data));
        return 0;
    }
    return PaintModule::OnMessage(type, data, extra);
}

void GdiPaintModule::SetSize(int width, int height)
{
    // Negative sizes become 0 here, so that the size_t products below cannot turn into huge
    // counts.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == GetWidth() && height == GetHeight())
        return;
    SetSurfaceSize(width, height);
    FreeBuffers();
    presenter_.DeleteBitmap();

    const size_t pixels = size_t(width) * size_t(height);
    baseLayer_.assign(pixels, 0);
    frame_ = nullptr;
    // Only depths other than 32 need the conversion buffer: a 100 x 50 surface at 24 bits takes
    // 100 * 50 * 3 = 15000 bytes. A depth below 8 gives 0 and allocates none.
    const int bytesPerPixel = GetScreenDepth() / 8;
    if (bytesPerPixel != 4 && bytesPerPixel > 0)
        converted_.assign(pixels * size_t(bytesPerPixel), 0);
    presenter_.CreateBitmap(width, height);
    // A 32-bit screen whose presenter keeps its bitmap in memory is drawn straight into.
    if (bytesPerPixel == 4 && presenter_.HasBitmap())
        frame_ = static_cast<uint32_t*>(presenter_.BitmapPixels());
    // Reached for other depths, and for a 32-bit screen whose presenter gave no pixel memory.
    if (frame_ == nullptr) {
        frameBuffer_.assign(pixels, 0);
        frame_ = frameBuffer_.data();
    }
}

SpriteSurface GdiPaintModule::SurfaceOf(uint32_t* pixels)
{
    // The buffers are 32-bit whatever the screen's depth.
    return SpriteSurface{pixels, GetWidth(), GetHeight(), 4, kNoColour};
}

void GdiPaintModule::GetSurface(SpriteSurface* out)
{
    if (out)
        *out = SurfaceOf(baseLayer_.data());
}

void GdiPaintModule::Clear(uint32_t colour)
{
    // Swaps red and blue, because the buffers hold 0xAARRGGBB: pure red arrives as 0x000000FF and
    // is stored as 0xFFFF0000.
    const uint32_t red = colour & 0xFF;
    const uint32_t green = (colour >> 8) & 0xFF;
    const uint32_t blue = (colour >> 16) & 0xFF;
    std::fill(baseLayer_.begin(), baseLayer_.end(), 0xFF000000u | red << 16 | green << 8 | blue);
}

void GdiPaintModule::DrawImage(const ImageFrameInfo& info, int x, int y, int width, int height, double angle)
{
    // An empty base layer means that SetSize has not run yet or that the surface has no area. What
    // is drawn here shows only once a dirty rectangle covers it, as RenderDrawList copies nothing
    // else.
    if (info.record == nullptr || baseLayer_.empty())
        return;
    SpriteDrawRecord draw{};
    draw.angle = angle;
    // Rounded up, so that the unturned rectangle starts exactly at (x, y).
    draw.centreX = ClampToInt32(int64_t{x} + (int64_t{width} + 1) / 2);
    draw.centreY = ClampToInt32(int64_t{y} + (int64_t{height} + 1) / 2);
    draw.width = width;
    draw.height = height;
    const ImageRecord& record = *info.record;
    // Frames lie one below another in the record, so the source row is originY plus frame times
    // the height: with originY 4, frame 2 of a 32-pixel-high image starts at row 68. The product
    // is made in 64 bits and clamped, so it cannot overflow.
    DrawSprite(SurfaceOf(baseLayer_.data()), draw, record, info.originX,
               ClampToInt32(int64_t{info.originY} + int64_t{info.frame} * record.height), info.width, info.height,
               1.0, info.matteColour);
}

void GdiPaintModule::CopyRect(EngineRect& r, const uint32_t* source, uint32_t* destination) const
{
    const int32_t w = GetWidth();
    const int32_t h = GetHeight();
    // Left and top are clamped first because they serve as the lower bounds for right and bottom.
    // A rectangle that is inverted or wholly outside therefore comes out empty: on a 640-wide
    // surface, left 700 and right 900 both become 640.
    r.left = std::clamp(r.left, 0, w);
    r.top = std::clamp(r.top, 0, h);
    r.right = std::clamp(r.right, r.left, w);
    r.bottom = std::clamp(r.bottom, r.top, h);
    // With null pointers the method only cuts the rectangle, which is how RenderDrawList first
    // uses it.
    if (source == nullptr || destination == nullptr)
        return;
    const size_t count = size_t(r.right - r.left);
    if (count == 0)
        return;
    for (int32_t row = r.top; row < r.bottom; ++row) {
        // Both buffers are surface-wide with no padding between rows, so one index serves source
        // and destination.
        const size_t at = size_t(row) * size_t(w) + size_t(r.left);
        std::memcpy(destination + at, source + at, count * sizeof(uint32_t));
    }
}

// Takes the rectangles in order and keeps of each one only what the pieces gathered so far leave
// free. PaintNode draws a sprite once per piece, so an overlap would blend translucent pixels
// twice.
std::vector<EngineRect> GdiPaintModule::DisjointRects(const EngineRect* rectangles, int32_t count)
{
    std::vector<EngineRect> pieces;
    std::vector<EngineRect> left;
    for (int32_t i = 0; i < count; ++i) {
        const EngineRect& r = rectangles[i];
        if (r.right <= r.left || r.bottom <= r.top)
            continue;
        // What the earlier pieces do not cover yet, in at most four bands each.
        std::vector<EngineRect> rest{r};
        for (const EngineRect& p : pieces) {
            left.clear();
            for (const EngineRect& q : rest) {
                // Edges that only touch do not overlap, since right and bottom are exclusive; q
                // then stays whole.
                if (q.right <= p.left || p.right <= q.left || q.bottom <= p.top || p.bottom <= q.top) {
                    left.push_back(q);
                    continue;
                }
                // The bands above and below p take q's full width, and the side bands only the
                // rows that p shares with q, so no two bands overlap. Cutting p (3,3,6,6) out of q
                // (0,0,10,10) leaves (0,0,10,3), (0,6,10,10), (0,3,3,6) and (6,3,10,6): 91 pixels,
                // which is 100 less the 9 covered.
                if (q.top < p.top)
                    left.push_back(EngineRect{q.left, q.top, q.right, p.top});
                if (p.bottom < q.bottom)
                    left.push_back(EngineRect{q.left, p.bottom, q.right, q.bottom});
                const int32_t top = std::max(q.top, p.top), bottom = std::min(q.bottom, p.bottom);
                if (q.left < p.left)
                    left.push_back(EngineRect{q.left, top, p.left, bottom});
                if (p.right < q.right)
                    left.push_back(EngineRect{p.right, top, q.right, bottom});
            }
            // The remainder of q becomes the input for the next piece; swapping lets both vectors
            // reuse their storage.
            rest.swap(left);
        }
        pieces.insert(pieces.end(), rest.begin(), rest.end());
    }
    return pieces;
}

// Takes ownership of any list that is not null and frees it at the end, even when nothing was
// drawn.
void GdiPaintModule::RenderDrawList(DrawList* list)
{
    if (list == nullptr)
        return;
    // Must come before the nodes are drawn, because BuildSpriteDrawRecord subtracts this view
    // centre.
    SetViewCentre(list->viewCentreX, list->viewCentreY);
    const int32_t count = list->rectangles ? std::max(list->rectangleCount, 0) : 0;
    for (int32_t i = 0; i < count; ++i)
        CopyRect(list->rectangles[i], nullptr, nullptr);  // cut to the surface
    pieces_ = DisjointRects(list->rectangles, count);
    // Putting the base layer back wipes the last frame's sprites from the dirty areas, so it has
    // to precede the nodes.
    for (EngineRect& piece : pieces_)
        CopyRect(piece, baseLayer_.data(), frame_);
    if (frame_ != nullptr && !pieces_.empty()) {
        // While this is set, PaintNode draws only inside pieces_; otherwise it draws over the
        // whole surface.
        drawingFrame_ = true;
        for (DrawNode* node = list->firstNode; node; node = node->next)
            DrawObject(node, node->drawable);
        drawingFrame_ = false;
    }
    UploadRects(pieces_);
    // The rectangles as cut above are invalidated rather than the pieces: they cover the same
    // pixels and are often fewer.
    for (int32_t i = 0; i < count; ++i) {
        const EngineRect& r = list->rectangles[i];
        if (r.right > r.left && r.bottom > r.top)
            presenter_.Invalidate(platform::PresentRect{r.left, r.top, r.right, r.bottom});
    }
    pieces_.clear();
    FreeDrawList(list);
}

void GdiPaintModule::DrawObject(DrawNode* node, ImageHandle* drawable)
{
    if (node == nullptr || drawable == nullptr)
        return;
    // RefreshHandle is tried only for a handle that is no longer current, and it limits itself to
    // one attempt per second.
    if (drawable->IsCurrent() == 0 && RefreshHandle(drawable) == 0)
        return;
    if (drawable->SkipsDrawing() != 0)
        return;
    PaintNode(node, drawable);
}

SpriteDrawRecord GdiPaintModule::BuildSpriteDrawRecord(const DrawNode& node, int surfaceWidth,
                                                       int surfaceHeight) const
{
    const GeometryBlock& g = node.geometry;
    SpriteDrawRecord draw{};
    draw.angle = g.angle;
    // Moves the view centre to the middle of the surface: x 150 with the view centre at 100 on a
    // 640-wide surface gives 150 - 100 + 320 = 370. positionX and positionY keep the node's own
    // coordinates.
    draw.centreX = TruncToInt32(g.x - GetViewCentreX() + surfaceWidth / 2);
    draw.centreY = TruncToInt32(g.y - GetViewCentreY() + surfaceHeight / 2);
    draw.positionX = TruncToInt32(g.x);
    draw.positionY = TruncToInt32(g.y);
    draw.width = TruncToInt32(g.width);
    draw.height = TruncToInt32(g.height);
    if (g.width > 0 && g.height > 0) {
        const double hw = g.width / 2;
        const double hh = g.height / 2;
        // A 30 x 40 sprite gives sqrt(15 * 15 + 20 * 20) = 25. Without a positive width and height
        // the value stays 0.
        draw.halfDiagonal = TruncToInt32(std::sqrt(hw * hw + hh * hh));
    }
    draw.flags = g.flags;
    draw.clipLeft = g.clip.left;
    draw.clipTop = g.clip.top;
    draw.clipRight = g.clip.right;
    draw.clipBottom = g.clip.bottom;
    return draw;
}

void GdiPaintModule::PaintNode(DrawNode* node, ImageHandle* drawable)
{
    if (node == nullptr || drawable == nullptr || frame_ == nullptr)
        return;
    const SpriteSurface surface = SurfaceOf(frame_);
    ImageFrameInfo info;
    drawable->GetFrameInfo(&info);
    const ImageRecord* record = drawable->GetRecord();
    if (record == nullptr)
        return;
    SpriteDrawRecord draw = BuildSpriteDrawRecord(*node, surface.width, surface.height);
    const int sourceY = ClampToInt32(int64_t{info.originY} + int64_t{info.frame} * record->height);
    if (!drawingFrame_) {
        DrawSprite(surface, draw, *record, info.originX, sourceY, info.width, info.height, node->geometry.alpha,
                   info.matteColour);
        return;
    }
    // Whatever the angle, the sprite stays within half its width plus half its height of
    // its centre (a pixel more for rounding).
    const int64_t reach = (std::abs(int64_t{draw.width}) + std::abs(int64_t{draw.height})) / 2 + 2;
    const int64_t left = int64_t{draw.centreX} - reach, right = int64_t{draw.centreX} + reach;
    const int64_t top = int64_t{draw.centreY} - reach, bottom = int64_t{draw.centreY} + reach;
    // A sprite crossing several pieces is drawn once for each, clipped to it. As the pieces are
    // disjoint, no pixel is blended twice.
    for (const EngineRect& piece : pieces_) {
        if (right <= piece.left || piece.right <= left || bottom <= piece.top || piece.bottom <= top)
            continue;
        DrawSpriteClipped(surface, SpriteRect{piece.left, piece.top, piece.right, piece.bottom}, draw, *record,
                          info.originX, sourceY, info.width, info.height, node->geometry.alpha, info.matteColour);
    }
}

// Expects rectangles already cut to the surface, because they index frame_ and converted_
// directly.
void GdiPaintModule::UploadRects(const std::vector<EngineRect>& rectangles)
{
    std::vector<platform::PresentRect> marks;
    marks.reserve(rectangles.size());
    for (const EngineRect& r : rectangles)
        marks.push_back(platform::PresentRect{r.left, r.top, r.right, r.bottom});
    const size_t width = size_t(GetWidth());
    const size_t pixels = width * size_t(GetHeight());
    switch (GetScreenDepth()) {
    case 32:
        // No conversion is needed here; frame_ may already be the presenter's own bitmap memory.
        if (frame_ != nullptr)
            presenter_.SetBitmapRects(frame_, marks.data(), marks.size());
        return;
    case 24:
        // The buffer has the layout of a whole frame, so pixel i always lands at byte i * 3 and
        // only the pixels inside the rectangles are rewritten.
        converted_.resize(pixels * 3);
        for (const EngineRect& r : rectangles)
            for (int32_t y = r.top; y < r.bottom; ++y)
                for (size_t i = size_t(y) * width + size_t(r.left), end = i + size_t(r.right - r.left); i < end; ++i) {
                    const uint32_t p = frame_[i];
                    // Stored as blue, green, red; the alpha byte is dropped.
                    converted_[i * 3] = static_cast<uint8_t>(p);
                    converted_[i * 3 + 1] = static_cast<uint8_t>(p >> 8);
                    converted_[i * 3 + 2] = static_cast<uint8_t>(p >> 16);
                }
        presenter_.SetBitmapRects(converted_.data(), marks.data(), marks.size());
        return;
    case 16:
        converted_.resize(pixels * 2);
        for (const EngineRect& r : rectangles)
            for (int32_t y = r.top; y < r.bottom; ++y)
                for (size_t i = size_t(y) * width + size_t(r.left), end = i + size_t(r.right - r.left); i < end; ++i) {
                    const uint32_t p = frame_[i];
                    const uint32_t blue = p & 0xFF;
                    const uint32_t green = (p >> 8) & 0xFF;
                    const uint32_t red = (p >> 16) & 0xFF;
                    // Packs five bits of blue, six of green and five of red, from the lowest bit
                    // up. Red 255, green 128, blue 0 gives 31 << 11 | 32 << 5 = 0xFC00, written
                    // low byte first.
                    const uint16_t word = static_cast<uint16_t>((blue >> 3) | (green >> 2) << 5 | (red >> 3) << 11);
                    converted_[i * 2] = static_cast<uint8_t>(word);
                    converted_[i * 2 + 1] = static_cast<uint8_t>(word >> 8);
                }
        presenter_.SetBitmapRects(converted_.data(), marks.data(), marks.size());
        return;
    default:
        // The log is written only when the notice returned 0.
        if (SendEngineMessage(CORVANE_MODULE_NOTICE, CORVANE_NOTICE_BAD_SCREEN_DEPTH, 0, 0) == 0 && !depthReported_) {
            // Logged once: the notice comes every frame.
            depthReported_ = true;
            WriteEngineLog("GdiPaintModule::UploadFrame---->bad screen depth %d", GetScreenDepth());
        }
        return;
    }
}

int GdiPaintModule::Present(void* target)
{
    return presenter_.Present(target) ? 1 : 0;
}

void GdiPaintModule::CopyRecord(ImageRecord* destination, const ImageRecord* source)
{
    CopyImageRecord(source, destination, true);
}

void GdiPaintModule::FreeRecordData(ImageRecord* record)
{
    FreeImageRecord(record);
}

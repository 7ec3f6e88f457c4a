/*
 * Exercises ImageHandle, a view made of a copied frame description and a pointer to an
 * ImageRecord. The tests build a record, pass it through InfoFor into SetFrameInfo, then change
 * one side to see which answers follow the record and which were copied. Changing the frame sets
 * the dirty flag on the shared record. Pixel reads combine the frame's cell with the record's
 * pixel memory and its byte size.
 */
#include "engine/resources/ImageHandle.h"

#include "tests/support/TestRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::TestRecord;

// Takes the values the record has now, so a later change to the record, such as a new serial,
// leaves the info behind. A null record gives a zero serial and size. Frame and origin stay 0 from
// the value initialisation until a test sets them.
ImageFrameInfo InfoFor(ImageRecord* r)
{
    ImageFrameInfo info{};
    info.record = r;
    info.serial = r ? r->serial : 0;
    info.width = r ? r->width : 0;
    info.height = r ? r->height : 0;
    info.matteColour = kNoColour;
    return info;
}

// The frame count comes from the number of delays, so the two cannot disagree.
void MakeAnimation(TestRecord& t, const std::vector<uint32_t>& delays)
{
    t.Set(1, 1, {}, static_cast<int>(delays.size()));
    t.SetDelays(delays);
}

TEST(ImageHandle, WithoutRecordAnswersZero)
{
    ImageHandle h;
    EXPECT_EQ(h.IsCurrent(), 0);
    EXPECT_EQ(h.HitTestPixel(0, 0), 0);
    EXPECT_EQ(h.GetPixelAlpha(0, 0), 0u);
    EXPECT_EQ(h.GetPixelColor(0, 0), 0u);
    EXPECT_EQ(h.GetFrameCount(), 0);
    EXPECT_EQ(h.GetHotSpotX(), 0);
    EXPECT_EQ(h.GetHotSpotY(), 0);
    EXPECT_EQ(h.SetFrame(3), 0u);
    EXPECT_EQ(h.NextFrame(), 0u);
    EXPECT_EQ(h.GetColorKey(), kNoColour);
    // With no delays to walk, the start frame comes back, here 2.
    EXPECT_EQ(h.FrameAtTime(500, 2), 2u);
    EXPECT_EQ(h.GetFrameDelay(0), 0u);
    EXPECT_EQ(h.GetTotalDuration(), 0u);
    EXPECT_EQ(h.SkipsDrawing(), 0);
    // Neither call may touch the missing record; getting past them without a crash is the check.
    h.MarkDirty();
    h.ClearDirty();
}

TEST(ImageHandle, SerialDecidesWhetherTheViewIsCurrent)
{
    TestRecord o;
    o.record.serial = 5;
    ImageHandle h;
    h.SetFrameInfo(InfoFor(&o.record));
    EXPECT_EQ(h.IsCurrent(), 1);
    EXPECT_EQ(h.GetSerial(), 5u);
    o.record.serial = 6;  // the cache replaced the image
    EXPECT_EQ(h.IsCurrent(), 0);
    ImageRecord other{};
    // Only the pointer is swapped: the serial 5 stored by SetFrameInfo remains, although the new
    // record's serial is 0.
    h.SetRecord(&other);
    EXPECT_EQ(h.GetRecord(), &other);
    EXPECT_EQ(h.GetSerial(), 5u);
}

TEST(ImageHandle, SetFrameWrapsAndMarksDirty)
{
    TestRecord o;
    MakeAnimation(o, {10, 20, 30});
    ImageHandle h;
    h.SetFrameInfo(InfoFor(&o.record));
    // The index wraps over three frames: 5 mod 3 = 2, whose delay 30 is returned.
    EXPECT_EQ(h.SetFrame(5), 30u);
    EXPECT_EQ(h.GetCurrentFrame(), 2);
    EXPECT_TRUE(o.record.flags & IMAGE_FLAG_DIRTY);
    h.ClearDirty();
    EXPECT_EQ(h.SetFrame(2), 30u);  // same frame: not dirty
    EXPECT_FALSE(o.record.flags & IMAGE_FLAG_DIRTY);
    // From the last frame the step wraps to frame 0 and returns its delay.
    EXPECT_EQ(h.NextFrame(), 10u);
    EXPECT_EQ(h.GetCurrentFrame(), 0);
    EXPECT_EQ(h.GetTotalDuration(), 60u);
    // Large indices wrap here too, 4 mod 3 = 1, but a negative one gives 0.
    EXPECT_EQ(h.GetFrameDelay(4), 20u);
    EXPECT_EQ(h.GetFrameDelay(-1), 0u);
    EXPECT_EQ(h.GetFrameCount(), 3);

    TestRecord single;
    MakeAnimation(single, {50});
    ImageHandle s;
    s.SetFrameInfo(InfoFor(&single.record));
    // A single frame does not animate: the answer is 0, not the delay 50, and the record stays
    // unmarked.
    EXPECT_EQ(s.SetFrame(1), 0u);
    EXPECT_EQ(s.GetCurrentFrame(), 0);
    EXPECT_FALSE(single.record.flags & IMAGE_FLAG_DIRTY);
}

TEST(ImageHandle, FrameAtTimeFollowsTheDelays)
{
    TestRecord o;
    MakeAnimation(o, {100, 100, 100});
    ImageHandle h;
    h.SetFrameInfo(InfoFor(&o.record));
    struct Case {
        uint32_t elapsed;
        int start;
        // Holds the delay of the frame switched to, or the start frame's number when no switch
        // happens.
        uint32_t result;
        int frame;
    };
    // The rows share one handle and run in order. Each starts with the frame the row before left
    // current, so reordering them changes the results: the fourth gives 2 only because the third
    // ended on frame 0.
    const Case cases[] = {
        {0, 0, 0, 0},      // already current: the start comes back
        {150, 0, 100, 1},  // switches: the new frame's delay
        {350, 0, 100, 0},  // 350 mod 300 = 50
        {150, 2, 2, 0},    // 2 covers 0-99, 0 covers 100-199: frame 0 is already current
        {150, 1, 100, 2},  // 1 covers 0-99, 2 covers 100-199
    };
    for (const Case& c : cases) {
        EXPECT_EQ(h.FrameAtTime(c.elapsed, c.start), c.result) << c.elapsed << " " << c.start;
        EXPECT_EQ(h.GetCurrentFrame(), c.frame) << c.elapsed << " " << c.start;
    }
    TestRecord zeros;
    MakeAnimation(zeros, {0, 0});
    ImageHandle z;
    z.SetFrameInfo(InfoFor(&zeros.record));
    // The delays add up to 0, which cannot serve as a divisor for the elapsed time, so the start
    // frame comes back.
    EXPECT_EQ(z.FrameAtTime(99, 1), 1u);
}

TEST(ImageHandle, HitTestOfIndexedPixelsHonoursTheKey)
{
    TestRecord o;
    ImageRecord& r = o.record;
    r.width = 3;
    r.height = 1;
    r.frameCount = 1;
    // Indexed pixels with alpha take two bytes, the index and then the alpha, so three pixels fill
    // 6 bytes.
    r.flags = IMAGE_FLAG_PALETTE | IMAGE_FLAG_ALPHA | IMAGE_FLAG_KEY;
    r.paletteCount = 256;
    r.palette = new uint8_t[768]();
    // A palette entry is three bytes, so index 7 starts at byte 21. GetPixelColor puts the first
    // byte lowest: 0x11, 0x22, 0x33 read as 0x332211.
    r.palette[7 * 3] = 0x11;
    r.palette[7 * 3 + 1] = 0x22;
    r.palette[7 * 3 + 2] = 0x33;
    r.colourKey = 4;
    r.byteSize = 6;
    r.pixels = new uint8_t[6]{4, 255, 7, 255, 7, 0};
    ImageHandle h;
    h.SetFrameInfo(InfoFor(&r));
    EXPECT_EQ(h.HitTestPixel(0, 0), 0);  // key, even with alpha 255
    EXPECT_EQ(h.HitTestPixel(1, 0), 1);
    EXPECT_EQ(h.HitTestPixel(2, 0), 0);  // alpha 0
    EXPECT_EQ(h.HitTestPixel(3, 0), 0);  // bound is exclusive
    EXPECT_EQ(h.HitTestPixel(-1, 0), 0);
    EXPECT_EQ(h.GetPixelColor(1, 0), 0x332211u);
    EXPECT_EQ(h.GetPixelAlpha(2, 0), 0u);
    EXPECT_EQ(h.GetPixelAlpha(1, 0), 255u);

    r.colourKey = kNoPaletteKey;  // 256 never matches
    // Without the alpha flag a pixel is a single index byte, so the same memory is now read with a
    // step of one byte and alpha reads as 255.
    r.flags &= ~IMAGE_FLAG_ALPHA;
    r.pixels[0] = 4;
    EXPECT_EQ(h.HitTestPixel(0, 0), 1);
    EXPECT_EQ(h.GetPixelAlpha(0, 0), 255u);
}

TEST(ImageHandle, HitTestAddsTheOriginAndReadsGridCells)
{
    TestRecord o;
    ImageRecord& r = o.record;
    r.width = 64;
    r.height = 1;
    r.frameCount = 1;
    r.byteSize = 64 * 4;
    r.pixels = new uint8_t[r.byteSize]();
    // A pixel has four bytes with alpha at offset 3, so this makes x = 32 the only opaque pixel.
    r.pixels[32 * 4 + 3] = 255;
    r.pixels[32 * 4 + 2] = 0xAB;  // red
    ImageHandle h;
    ImageFrameInfo info = InfoFor(&r);
    // The view covers the right half of the image: HitTestPixel(0, 0) adds the origin and reads x
    // = 32.
    info.originX = 32;
    info.width = 32;
    h.SetFrameInfo(info);
    EXPECT_EQ(h.HitTestPixel(0, 0), 1);
    EXPECT_EQ(h.HitTestPixel(1, 0), 0);
    // Unlike the hit test, the colour and alpha reads do not add the origin, so the caller passes
    // x = 32 itself.
    EXPECT_EQ(h.GetPixelColor(32, 0), 0xABu);
    EXPECT_EQ(h.GetPixelAlpha(32, 0), 255u);

    // The same memory as a grid of two 32x1 cells: frame 1 is the right half.
    r.width = 32;
    r.frameCount = 2;
    r.framesPerRow = 2;
    info = InfoFor(&r);
    // Frame 1 is column 1 of the only cell row, so its left edge is again pixel 32 of the memory.
    info.frame = 1;
    h.SetFrameInfo(info);
    EXPECT_EQ(h.HitTestPixel(0, 0), 1);
    EXPECT_EQ(h.GetPixelAlpha(0, 0), 255u);
}

TEST(ImageHandle, PixelReadsStayInsideThePixelMemory)
{
    TestRecord o;
    ImageRecord& r = o.record;
    r.width = 2;
    r.height = 2;
    r.frameCount = 4;  // claims four frames, holds one
    r.byteSize = 16;
    r.pixels = new uint8_t[16];
    std::fill(r.pixels, r.pixels + 16, 0xff);
    ImageHandle h;
    ImageFrameInfo info = InfoFor(&r);
    // Frame 3 would start at byte 3 * 16 = 48, beyond the 16 bytes held, so the reads give 0.
    info.frame = 3;
    h.SetFrameInfo(info);
    EXPECT_EQ(h.HitTestPixel(1, 1), 0);
    EXPECT_EQ(h.GetPixelAlpha(1, 1), 0u);
    EXPECT_EQ(h.GetPixelColor(1, 1), 0u);
    // Frame coordinates outside the frame, and a missing pixel buffer.
    info.frame = 0;
    h.SetFrameInfo(info);
    // x = 2 is one past the width. Without a check against the frame it would land on the first
    // pixel of the next row and read 255.
    EXPECT_EQ(h.GetPixelAlpha(2, 0), 0u);
    EXPECT_EQ(h.GetPixelAlpha(1, 1), 255u);
    // The handle reaches the pixels through the record pointer, so the null buffer takes effect
    // without another SetFrameInfo.
    delete[] r.pixels;
    r.pixels = nullptr;
    EXPECT_EQ(h.GetPixelAlpha(1, 1), 0u);
    EXPECT_EQ(h.HitTestPixel(1, 1), 0);
}

TEST(ImageHandle, AccessorsCopyTheInfo)
{
    TestRecord o;
    // InfoFor does not copy the hot spot or the colour key, so the handle has to fetch them from
    // the record.
    o.record.hotSpotX = -4;
    o.record.hotSpotY = 9;
    o.record.colourKey = 0x10203;
    ImageHandle h;
    ImageFrameInfo info = InfoFor(&o.record);
    info.nameKey = NameKey{1, 2, 3};
    info.originY = 6;
    h.SetFrameInfo(info);
    // Replaces the size that came with the info; GetFrameInfo below hands out the new width.
    h.SetSize(10, 11);
    h.SetMatteColour(0x80ffffff);
    EXPECT_EQ(h.GetHotSpotX(), -4);
    EXPECT_EQ(h.GetHotSpotY(), 9);
    EXPECT_EQ(h.GetColorKey(), 0x10203u);
    EXPECT_EQ(h.GetWidth(), 10);
    EXPECT_EQ(h.GetHeight(), 11);
    EXPECT_EQ(h.GetOriginY(), 6);
    EXPECT_EQ(h.GetMatteColour(), 0x80ffffffu);
    NameKey key{};
    h.GetNameKey(&key);
    EXPECT_EQ(key, (NameKey{1, 2, 3}));
    ImageFrameInfo out{};
    h.GetFrameInfo(&out);
    EXPECT_EQ(out.width, 10);
    EXPECT_EQ(out.record, &o.record);
}

}  // namespace

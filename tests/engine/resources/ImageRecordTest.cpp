/*
 * Tests the ownership of ImageRecord memory when a record is freed, copied or cut down to one
 * frame. The record is a plain struct with raw arrays, so an ordinary assignment shares them and
 * each array must be released through one record only. Helpers build records with recognisable
 * contents, and the tests compare both bytes and pointers to tell a separate copy from a shared
 * one.
 */
#include "engine/resources/ImageRecord.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A 32-bit record of `frames` stacked frames whose pixel i holds the bytes i, i+1, i+2, 255.
ImageRecord MakeRecord(uint16_t w, uint16_t h, uint16_t frames)
{
    ImageRecord r{};
    r.width = w;
    r.height = h;
    r.frameCount = frames;
    r.byteSize = uint32_t(w) * h * frames * 4;
    // The array passes to the caller with the returned struct, and the caller has to release it.
    r.pixels = new uint8_t[r.byteSize];
    for (uint32_t i = 0; i < r.byteSize / 4; ++i) {
        r.pixels[i * 4] = uint8_t(i);
        r.pixels[i * 4 + 1] = uint8_t(i + 1);
        r.pixels[i * 4 + 2] = uint8_t(i + 2);
        r.pixels[i * 4 + 3] = 255;
    }
    return r;
}

// Needs frameCount set, since it sizes the delays: 100, 200, 300 and so on. The palette is two
// colours of three bytes.
void AddPaletteAndDelays(ImageRecord& r)
{
    r.flags |= IMAGE_FLAG_PALETTE | IMAGE_FLAG_DELAYS;
    r.paletteCount = 2;
    r.palette = new uint8_t[6]{1, 2, 3, 4, 5, 6};
    r.delays = new uint32_t[r.frameCount];
    for (unsigned i = 0; i < r.frameCount; ++i)
        r.delays[i] = 100 * (i + 1);
}

TEST(ImageRecord, FreeReleasesOwnedMemoryAndZeroes)
{
    ImageRecord r = MakeRecord(2, 2, 3);
    AddPaletteAndDelays(r);
    r.serial = 7;
    FreeImageRecord(&r);
    const ImageRecord zero{};
    // Comparing the whole struct covers its pointers too, so no stale address is left in a freed
    // record.
    EXPECT_EQ(std::memcmp(&r, &zero, sizeof r), 0);
    FreeImageRecord(nullptr);
}

TEST(ImageRecord, FreesTheBlockPaletteOfAnIndexedImage)
{
    // Only IMAGE_FLAG_INDEXED_BLOCK: the palette memory is still the record's own (no leak under ASan).
    ImageRecord r{};
    r.flags = IMAGE_FLAG_INDEXED_BLOCK;
    r.palette = new uint8_t[32]();
    FreeImageRecord(&r);
    EXPECT_EQ(r.palette, nullptr);
}

TEST(ImageRecord, CopyWithoutPixelsKeepsPaletteAndDelays)
{
    ImageRecord a = MakeRecord(2, 2, 3);
    AddPaletteAndDelays(a);
    a.serial = 9;
    a.framesPerRow = 4;
    a.cacheTime = 1234;
    ImageRecord b = MakeRecord(1, 1, 1);  // freed by the copy
    CopyImageRecord(&a, &b, false);
    EXPECT_EQ(b.pixels, nullptr);
    EXPECT_EQ(b.byteSize, 0u);
    ASSERT_NE(b.palette, nullptr);
    // Different pointers with equal bytes mean b has arrays of its own, so a and b can both be
    // freed below.
    EXPECT_NE(b.palette, a.palette);
    EXPECT_EQ(std::memcmp(b.palette, a.palette, 6), 0);
    ASSERT_NE(b.delays, nullptr);
    EXPECT_NE(b.delays, a.delays);
    EXPECT_EQ(b.delays[2], 300u);
    EXPECT_EQ(b.serial, 9u);
    // The grid layout and cache time are not carried over: 4 per row becomes 1, and 1234 becomes
    // 0.
    EXPECT_EQ(b.framesPerRow, 1);
    EXPECT_EQ(b.cacheTime, 0u);

    ImageRecord c{};
    CopyImageRecord(&a, &c, true);
    ASSERT_NE(c.pixels, nullptr);
    EXPECT_NE(c.pixels, a.pixels);
    EXPECT_EQ(c.byteSize, a.byteSize);
    EXPECT_EQ(std::memcmp(c.pixels, a.pixels, a.byteSize), 0);

    // A null on either side makes the call do nothing, so c keeps the pixels it already had.
    CopyImageRecord(nullptr, &c, true);
    CopyImageRecord(&a, nullptr, true);
    EXPECT_NE(c.pixels, nullptr);
    FreeImageRecord(&a);
    FreeImageRecord(&b);
    FreeImageRecord(&c);
}

TEST(ImageRecord, CopyOntoItselfIsSafe)
{
    ImageRecord a = MakeRecord(3, 2, 2);
    AddPaletteAndDelays(a);
    // The same arguments give the same bytes, so this is the reference for a after it is copied
    // onto itself.
    const ImageRecord before = MakeRecord(3, 2, 2);
    // Source and target share their arrays here, so releasing the target before duplicating the
    // source would read freed memory.
    CopyImageRecord(&a, &a, true);
    ASSERT_NE(a.pixels, nullptr);
    EXPECT_EQ(std::memcmp(a.pixels, before.pixels, before.byteSize), 0);
    EXPECT_EQ(a.palette[5], 6);
    EXPECT_EQ(a.delays[1], 200u);
    // The self copy without pixels drops them, but the delays must survive.
    CopyImageRecord(&a, &a, false);
    EXPECT_EQ(a.pixels, nullptr);
    EXPECT_EQ(a.delays[1], 200u);
    FreeImageRecord(&a);
    // The record is const and FreeImageRecord zeroes what it is given, so its only array is
    // deleted directly.
    delete[] before.pixels;
}

TEST(ImageRecord, ExtractTakesTheGridCell)
{
    // Grid of 4 frames per row, 2 cell rows, cells 2x2: frame 5 = column 1, cell row 1.
    ImageRecord grid = MakeRecord(8, 4, 1);
    // The 8x4 image is relabelled as eight 2x2 cells over the same 128 bytes.
    grid.width = 2;
    grid.height = 2;
    grid.frameCount = 8;
    grid.framesPerRow = 4;
    grid.flags = IMAGE_FLAG_DELAYS | IMAGE_FLAG_KEY;
    grid.delays = new uint32_t[8]();
    grid.hotSpotX = -3;
    grid.colourKey = 0x123456;
    ImageRecord cell = ExtractImageFrame(grid, 5);
    EXPECT_EQ(cell.frameCount, 1);
    EXPECT_EQ(cell.framesPerRow, 1);
    // A single frame carries no delays, so that flag goes while the key flag stays.
    EXPECT_EQ(cell.flags, IMAGE_FLAG_KEY);
    EXPECT_EQ(cell.delays, nullptr);
    EXPECT_EQ(cell.hotSpotX, -3);
    EXPECT_EQ(cell.colourKey, 0x123456u);
    ASSERT_EQ(cell.byteSize, 16u);
    // Row 2 of the grid array (8 px wide), x from 2: pixel index 18, 19; then row 3: 26, 27.
    const uint8_t want[] = {18, 19, 26, 27};
    // The first byte of source pixel i is i itself, so it tells which pixel was copied.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cell.pixels[i * 4], want[i]) << i;
    FreeImageRecord(&cell);
    FreeImageRecord(&grid);
}

TEST(ImageRecord, ExtractFromStackedOrShortRecordsStaysInBounds)
{
    ImageRecord stacked = MakeRecord(2, 2, 3);
    stacked.framesPerRow = 0;  // stacked: a grid one cell wide, no division by zero
    ImageRecord second = ExtractImageFrame(stacked, 1);
    // Frame 1 begins after one frame of 2 * 2 pixels, at pixel 4.
    EXPECT_EQ(second.pixels[0], 4);
    FreeImageRecord(&second);

    // A frame past the pixel memory gives a zeroed image, not a read past the end.
    ImageRecord past = ExtractImageFrame(stacked, 40);
    ASSERT_NE(past.pixels, nullptr);
    for (uint32_t i = 0; i < past.byteSize; ++i)
        ASSERT_EQ(past.pixels[i], 0);
    FreeImageRecord(&past);

    // The struct copy shares the delays and palette pointers and owns nothing, so it is not freed;
    // stacked still holds the pixels.
    ImageRecord noPixels = stacked;
    noPixels.pixels = nullptr;
    ImageRecord empty = ExtractImageFrame(noPixels, 0);
    // The size follows from the cell, 2 * 2 pixels of 4 bytes, even with nothing to copy.
    EXPECT_EQ(empty.byteSize, 16u);
    FreeImageRecord(&empty);
    FreeImageRecord(&stacked);
}

}  // namespace

/*
 * Reads numbers, text and raw bytes from a fixed 14-byte view at offsets inside, across and beyond
 * its end. Whatever lies outside reads as zero or empty.
 */
#include "framework/util/BoundedBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BoundedBytes, ReadsStayInsideTheView)
{
    const uint8_t bytes[] = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'h', 'i', 0, 'x', 0x34, 0x12};
    BoundedBytes v(bytes, sizeof bytes);
    EXPECT_EQ(v.I32(0), 1);
    EXPECT_EQ(v.I32(4), -1);
    EXPECT_EQ(v.U32(4), 0xFFFFFFFFu);
    EXPECT_EQ(v.I32(12), 0x1234);  // half a word: the missing bytes are 0
    EXPECT_EQ(v.I32(14), 0);
    // Adding the word size to this offset would wrap around to a small number, so a naive bounds
    // check would pass.
    EXPECT_EQ(v.I32(SIZE_MAX - 1), 0);
    EXPECT_EQ(v.I64(0), 0xFFFFFFFF00000001ll);
    EXPECT_EQ(v.Text(8), "hi");
    EXPECT_EQ(v.Text(8, 1), "h");
    EXPECT_EQ(v.Text(11), std::string_view("x\x34\x12", 3));  // ends at the view's end
    EXPECT_EQ(v.Text(100), "");
    uint8_t out[6];
    v.Copy(10, out, sizeof out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{0, 'x', 0x34, 0x12, 0, 0}));
    EXPECT_TRUE(v.Has(10, 4));
    EXPECT_FALSE(v.Has(10, 5));
    EXPECT_FALSE(v.Has(SIZE_MAX, 1));
    // From offset 2 there are 12 bytes left, room for three entries of 4, although 10 are asked
    // for.
    EXPECT_EQ(v.WholeEntries(2, 4, 10), 3u);
    EXPECT_EQ(v.WholeEntries(2, 4, 2), 2u);
    EXPECT_EQ(v.WholeEntries(2, 4, -1), 0u);
    EXPECT_EQ(v.WholeEntries(20, 4, 5), 0u);

    BoundedBytes none(nullptr, 100);
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_EQ(none.I32(0), 0);
    EXPECT_EQ(none.Text(0), "");
}

}  // namespace

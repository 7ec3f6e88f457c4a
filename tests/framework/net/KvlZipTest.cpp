/*
 * Packs and unpacks through one CKvlZip, where flag 0x401 compresses and 0x402 inflates, and uses
 * zlib directly for a stream that CKvlZip did not make. The same object serves many calls, so each
 * Process must start afresh.
 */
#include "framework/net/KvlZip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace {

// The fixed start value gives the same bytes in each run. They use only the letters a to k, so
// they compress, though not to almost nothing.
std::vector<uint8_t> Sample(size_t n)
{
    std::vector<uint8_t> bytes(n);
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = static_cast<uint8_t>((x >> 16) % 11 + 'a');
    }
    return bytes;
}

TEST(KvlZip, StreamsAreFlushedButNotFinishedAndInflateBack)
{
    CKvlZip zip;
    // 32768 and 32769 lie on both sides of the piece size, where a loop over pieces is most easily
    // off by one.
    for (size_t n : {size_t(1), size_t(4096), size_t(32768), size_t(32769), size_t(200000)}) {
        std::vector<uint8_t> input = Sample(n);
        std::vector<uint8_t> packed, unpacked;
        ASSERT_TRUE(zip.Process(input.data(), input.size(), packed, 0x401)) << n;
        // Two header bytes and the four marker bytes are the least a flushed stream holds, and the
        // marker check needs those four.
        ASSERT_GE(packed.size(), 6u);
        EXPECT_EQ(packed[0], 0x78);  // zlib header
        const uint8_t marker[] = {0, 0, 0xFF, 0xFF};
        EXPECT_TRUE(std::equal(marker, marker + 4, packed.end() - 4)) << n;  // sync flush, no trailer
        ASSERT_TRUE(zip.Process(packed.data(), packed.size(), unpacked, 0x402)) << n;
        EXPECT_EQ(unpacked, input) << n;
    }
    std::vector<uint8_t> out;
    EXPECT_FALSE(zip.Process(Sample(10).data(), 10, out, 0x001));  // no compression flag
}

TEST(KvlZip, OutputThatFillsPiecesExactlyIsNotCutShort)
{
    // Highly compressible input: whole 32768-byte output pieces from small input pieces.
    std::vector<uint8_t> input(32768 * 5, 'q');
    CKvlZip zip;
    std::vector<uint8_t> packed, unpacked;
    ASSERT_TRUE(zip.Process(input.data(), input.size(), packed, 0x401));
    ASSERT_TRUE(zip.Process(packed.data(), packed.size(), unpacked, 0x402));
    EXPECT_EQ(unpacked.size(), input.size());
}

TEST(KvlZip, HostileStreamsFailOrStopSafely)
{
    CKvlZip zip;
    std::vector<uint8_t> out;
    const uint8_t garbage[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    EXPECT_FALSE(zip.Process(garbage, sizeof garbage, out, 0x402));
    EXPECT_FALSE(zip.Process(nullptr, 0, out, 0x402));

    // A finished stream with a trailer inflates too (the end stops it).
    std::vector<uint8_t> input = Sample(1000);
    // compressBound gives the worst case; compress then sets size to the real length, and the
    // buffer is cut to it.
    uLongf size = compressBound(static_cast<uLong>(input.size()));
    std::vector<uint8_t> finished(size);
    ASSERT_EQ(compress(finished.data(), &size, input.data(), static_cast<uLong>(input.size())), Z_OK);
    finished.resize(size);
    ASSERT_TRUE(zip.Process(finished.data(), finished.size(), out, 0x402));
    EXPECT_EQ(out, input);

    // A bomb beyond the limit fails instead of eating memory.
    std::vector<uint8_t> huge(kKvlMaxInflated + 1, 0);
    std::vector<uint8_t> bomb;
    ASSERT_TRUE(zip.Process(huge.data(), huge.size(), bomb, 0x401));
    // The packed form stays small, so the limit must act on the output while inflating and not on
    // the input's size.
    EXPECT_LT(bomb.size(), 100000u);
    EXPECT_FALSE(zip.Process(bomb.data(), bomb.size(), out, 0x402));
    // The vector still held the 1000 bytes of the earlier success, so being empty shows that a
    // failure clears it.
    EXPECT_TRUE(out.empty());
}

}  // namespace

/*
 * Packs buffers and unpacks them again, checking that the bytes survive and that failures come
 * back as an empty optional. The caller has to remember the original length, because
 * UncompressBuffer takes it as the limit for its output.
 */
#include "engine/core/Compression.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(Compression, RoundTripsIncludingEmptyAndIncompressibleInput)
{
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 gen(7);
    std::vector<uint8_t> noise(5000);
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(gen());
    const std::string text(10000, 'a');
    struct Case {
        const void* data;
        size_t length;
    } cases[] = {{"", 0}, {"x", 1}, {noise.data(), noise.size()}, {text.data(), text.size()}};
    for (const Case& c : cases) {
        std::optional<std::vector<uint8_t>> packed = CompressBuffer(c.data, c.length);
        ASSERT_TRUE(packed) << c.length;
        // Holds for the empty input too: a zlib stream has a header and a checksum even around no
        // data.
        ASSERT_FALSE(packed->empty());
        std::optional<std::vector<uint8_t>> back = UncompressBuffer(c.length, packed->data(), packed->size());
        ASSERT_TRUE(back) << c.length;
        ASSERT_EQ(back->size(), c.length);
        EXPECT_TRUE(std::equal(back->begin(), back->end(), static_cast<const uint8_t*>(c.data)));
    }
    EXPECT_LT(CompressBuffer(text.data(), text.size())->size(), 100u);
}

TEST(Compression, UncompressReportsZlibFailures)
{
    const std::string text = "some text that compresses, some text that compresses";
    std::vector<uint8_t> packed = *CompressBuffer(text.data(), text.size());
    // Too small a target, a cut stream, a corrupt stream.
    EXPECT_FALSE(UncompressBuffer(text.size() - 1, packed.data(), packed.size()));
    // A zlib stream ends in a four-byte checksum, so losing three bytes leaves the check
    // incomplete even if all the text came out.
    EXPECT_FALSE(UncompressBuffer(text.size(), packed.data(), packed.size() - 3));
    std::vector<uint8_t> bad = packed;
    bad[bad.size() / 2] ^= 0x55;
    EXPECT_FALSE(UncompressBuffer(text.size(), bad.data(), bad.size()));
    EXPECT_FALSE(UncompressBuffer(10, nullptr, 0));
    // A larger target than needed holds just what zlib produced.
    std::optional<std::vector<uint8_t>> roomy = UncompressBuffer(text.size() + 100, packed.data(), packed.size());
    ASSERT_TRUE(roomy);
    EXPECT_EQ(roomy->size(), text.size());
}

}  // namespace

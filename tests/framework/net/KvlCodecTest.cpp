/*
 * Runs CKvlCodec in place on a buffer, with mode 1 to encode and mode 2 to decode, for each mix of
 * its cipher and compression layers. Each layer puts a 20-byte header of five words in front of
 * its payload, even when the layer is off; the cipher layer is the outer one. The tests use this
 * layout to read headers at fixed offsets, and to falsify single words that decoding must then
 * refuse.
 */
#include "framework/net/KvlCodec.h"

#include "framework/util/KvlBuffer.h"
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

std::vector<uint8_t> Bytes(const CKvlBuffer& buffer)
{
    const uint8_t* p = buffer.GetData();
    // A null data pointer becomes an empty vector, so no range is built from it.
    return p ? std::vector<uint8_t>(p, p + buffer.GetSize()) : std::vector<uint8_t>();
}

std::vector<int32_t> Words(const std::vector<uint8_t>& bytes, size_t at, size_t count)
{
    std::vector<int32_t> words;
    for (size_t i = 0; i < count; ++i)
        words.push_back(GetI32(bytes.data() + at + 4 * i));
    return words;
}

TEST(KvlCodec, BothLayersOffAddFortyBytes)
{
    std::vector<uint8_t> payload = {'a', 'b', 'c', 'd', 'e'};
    CKvlBuffer buffer;
    buffer.Append(payload.data(), payload.size());
    CKvlCodec codec(nullptr, 0, 0, 0);
    ASSERT_TRUE(codec.Run(buffer, 1));
    std::vector<uint8_t> encoded = Bytes(buffer);
    ASSERT_EQ(encoded.size(), 45u);
    // The words are flags, original size, two zeros and payload size. The outer layer wraps the
    // inner header and the data, 20 + 5 = 25; the inner one wraps the 5 bytes alone. In total 5 +
    // 20 + 20 = 45.
    EXPECT_EQ(Words(encoded, 0, 5), (std::vector<int32_t>{0, 25, 0, 0, 25}));
    EXPECT_EQ(Words(encoded, 20, 5), (std::vector<int32_t>{0, 5, 0, 0, 5}));
    ASSERT_TRUE(codec.Run(buffer, 2));
    EXPECT_EQ(Bytes(buffer), payload);
    EXPECT_FALSE(codec.Run(buffer, 3));
}

TEST(KvlCodec, GameChannelSettingsGiveEightyFourBytesForAnEmptyMessage)
{
    std::vector<uint8_t> payload(28, 0);
    payload[4] = 0x39;  // a request id
    CKvlBuffer buffer;
    buffer.Append(payload.data(), payload.size());
    CKvlCodec codec(kKey, 128, 0x100, 0);
    ASSERT_TRUE(codec.Run(buffer, 1));
    std::vector<uint8_t> encoded = Bytes(buffer);
    // The 28 bytes and the inner header make 48. That is already a multiple of 16, so the cipher
    // adds a whole block and gives 64, and the outer header brings it to 84. The header keeps 48
    // as the original size, by which decoding cuts off the padding.
    ASSERT_EQ(encoded.size(), 84u);
    EXPECT_EQ(Words(encoded, 0, 5), (std::vector<int32_t>{0x100, 48, 0, 0, 64}));
    ASSERT_TRUE(codec.Run(buffer, 2));
    EXPECT_EQ(Bytes(buffer), payload);

    // Another key does not give the message back.
    CKvlBuffer again;
    again.Append(encoded.data(), encoded.size());
    const uint8_t otherKey[16] = {9};
    CKvlCodec other(otherKey, 128, 0x100, 0);
    // A wrong key may make decoding fail or may yield other bytes. Both are accepted; only getting
    // the payload back is an error.
    if (other.Run(again, 2)) {
        EXPECT_NE(Bytes(again), payload);
    }
}

TEST(KvlCodec, CompressionOnAndBothOnRoundTrip)
{
    std::vector<uint8_t> payload(5000);
    // A pattern that repeats every 13 bytes shrinks far enough to outweigh the two headers and the
    // cipher's padding.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i % 13);
    for (uint32_t cipher : {0u, 0x100u}) {
        CKvlBuffer buffer;
        buffer.Append(payload.data(), payload.size());
        CKvlCodec codec(kKey, 128, cipher, 0x400);
        ASSERT_TRUE(codec.Run(buffer, 1));
        EXPECT_LT(buffer.GetSize(), payload.size());
        // The inner header can be read at offset 20 only while the cipher is off. Its flags come
        // first and the original size, 5000, four bytes later.
        if (cipher == 0) {
            std::vector<uint8_t> encoded = Bytes(buffer);
            EXPECT_EQ(GetI32(encoded.data() + 20), 0x400);
            EXPECT_EQ(GetI32(encoded.data() + 24), 5000);
        }
        ASSERT_TRUE(codec.Run(buffer, 2));
        EXPECT_EQ(Bytes(buffer), payload);
    }
}

// Worst inputs: every size field lies in turn.
TEST(KvlCodec, DecodeRefusesHeadersThatDisagreeWithTheBytes)
{
    std::vector<uint8_t> payload(40, 'p');
    CKvlBuffer buffer;
    buffer.Append(payload.data(), payload.size());
    CKvlCodec codec(kKey, 128, 0x100, 0x400);
    ASSERT_TRUE(codec.Run(buffer, 1));
    const std::vector<uint8_t> good = Bytes(buffer);

    // The offsets are those of the outer header: 0 for the flags, 4 for the original size, 16 for
    // the payload size. The true payload size is the total minus 20, so minus 36 is exactly one
    // block less. It still divides by 16, and only the comparison with the bytes present can
    // refuse it.
    struct Lie {
        size_t offset;
        int32_t value;
        const char* what;
    } lies[] = {
        {4, 1000, "original size above the payload"},
        {4, -1, "negative original size"},
        {16, static_cast<int32_t>(good.size()) - 36, "payload size below the bytes"},
        {16, 1 << 30, "payload size above the bytes"},
        {16, -16, "negative payload size"},
        {0, 0x200, "cipher flags without the AES bit"},
    };
    for (const Lie& lie : lies) {
        std::vector<uint8_t> bytes = good;
        PutI32(bytes.data() + lie.offset, lie.value);
        CKvlBuffer bad;
        bad.Append(bytes.data(), bytes.size());
        EXPECT_FALSE(codec.Run(bad, 2)) << lie.what;
    }
    // Cuts at 0, 5 and 19 leave no complete header, 20 leaves a header without payload, and the
    // last cut loses a single byte.
    for (size_t cut : {size_t(0), size_t(5), size_t(19), size_t(20), good.size() - 1}) {
        CKvlBuffer shorter;
        shorter.Append(good.data(), cut);
        EXPECT_FALSE(codec.Run(shorter, 2)) << cut;
    }
    // The cipher off but the inner layer's payload size wrong.
    CKvlCodec plain(nullptr, 0, 0, 0x400);
    CKvlBuffer inner;
    inner.Append(payload.data(), payload.size());
    ASSERT_TRUE(plain.Run(inner, 1));
    std::vector<uint8_t> bytes = Bytes(inner);
    // Offset 36 is the inner header's payload size, 20 + 16. The outer header stays correct, so
    // the inner layer has to notice the extra byte.
    PutI32(bytes.data() + 36, GetI32(bytes.data() + 36) + 1);
    CKvlBuffer lying;
    lying.Append(bytes.data(), bytes.size());
    EXPECT_FALSE(plain.Run(lying, 2));
}

// A peer's layer header that also carries the direction bits is still decoded: the
// cipher must not run the other way and write a padded block past the plain text.
TEST(KvlCodec, DirectionBitsInAPeersHeaderAreIgnored)
{
    std::vector<uint8_t> payload(32, 0x5a);
    CKvlBuffer buffer;
    buffer.Append(payload.data(), payload.size());
    CKvlCodec codec(kKey, 128, 0x100, 0);
    ASSERT_TRUE(codec.Run(buffer, 1));
    std::vector<uint8_t> encoded = Bytes(buffer);
    ASSERT_EQ(GetU32(encoded.data()), 0x100u);  // the cipher layer is outermost
    // 32 bytes and the inner header make 52, sealed as 64. Encrypting those again would produce 80
    // bytes, so decoding has to choose the direction itself, whichever low bits the header
    // carries.
    for (uint32_t bits : {1u, 2u, 3u}) {
        std::vector<uint8_t> tampered = encoded;
        PutU32(tampered.data(), 0x100u | bits);
        CKvlBuffer again;
        again.Append(tampered.data(), tampered.size());
        ASSERT_TRUE(codec.Run(again, 2)) << bits;
        EXPECT_EQ(Bytes(again), payload) << bits;
    }
}

}  // namespace

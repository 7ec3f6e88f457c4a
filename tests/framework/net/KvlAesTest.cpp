/*
 * Tests AES at two levels: single 16-byte blocks against the standard example vectors, and whole
 * buffers through Crypt, which pads, reports sizes and picks the direction from its flags. Both
 * directions are run, so the expected cipher text and the way back are covered.
 */
#include "framework/net/KvlAes.h"

#include "framework/net/KvlZip.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> Hex(const char* text)
{
    std::vector<uint8_t> bytes;
    // Reads two digits at a time and stops at the terminator; a single digit left at the end is
    // ignored.
    for (const char* p = text; p[0] && p[1]; p += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    return bytes;
}

TEST(KvlAes, BlockCipherMatchesTheStandardVectors)
{
    struct Case {
        const char* key;
        const char* cipher;
    } cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
    };
    std::vector<uint8_t> plain = Hex("00112233445566778899aabbccddeeff");
    for (const Case& c : cases) {
        std::vector<uint8_t> key = Hex(c.key);
        CKvlAesBlock block;
        // The key size is passed in bits: 16, 24 and 32 bytes become 128, 192 and 256.
        ASSERT_TRUE(block.SetKey(key.data(), static_cast<int>(key.size() * 8)));
        uint8_t out[16], back[16];
        ASSERT_TRUE(block.EncryptBlock(plain.data(), out));
        EXPECT_EQ(std::vector<uint8_t>(out, out + 16), Hex(c.cipher)) << c.key;
        ASSERT_TRUE(block.DecryptBlock(out, back));
        EXPECT_EQ(std::vector<uint8_t>(back, back + 16), plain);
    }
    CKvlAesBlock bad;
    EXPECT_FALSE(bad.SetKey(plain.data(), 64));
    uint8_t out[16];
    // After a refused key the object holds no key schedule to use, so encryption must report
    // failure.
    EXPECT_FALSE(bad.EncryptBlock(plain.data(), out));
}

TEST(KvlAes, CryptPadsTheLastBlockWithZeros)
{
    const std::vector<uint8_t> key(16, 7);
    CKvlAes aes;
    size_t size = 0;
    // With null buffers Crypt only works out the output size. At least one padding byte is added:
    // 47 becomes 48, but 48, already a multiple of 16, becomes 64.
    EXPECT_TRUE(aes.Crypt(key.data(), 128, nullptr, 47, nullptr, size, 0x101));
    EXPECT_EQ(size, 48u);
    EXPECT_TRUE(aes.Crypt(key.data(), 128, nullptr, 48, nullptr, size, 0x101));
    EXPECT_EQ(size, 64u);

    std::vector<uint8_t> input(48);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> sealed(64);
    ASSERT_TRUE(aes.Crypt(key.data(), 128, input.data(), input.size(), sealed.data(), size, 0x101));
    std::vector<uint8_t> opened(64);
    // 0x100 is the cipher flag and the low bits give the direction, 1 to encrypt and 2 to decrypt.
    ASSERT_TRUE(aes.Crypt(key.data(), 128, sealed.data(), 64, opened.data(), size, 0x102));
    // Decryption returns the padding as well: 48 bytes went in and 64 come out. The caller has to
    // keep the true length itself.
    EXPECT_EQ(size, 64u);
    EXPECT_TRUE(std::equal(input.begin(), input.end(), opened.begin()));
    EXPECT_EQ(std::vector<uint8_t>(opened.begin() + 48, opened.end()), std::vector<uint8_t>(16, 0));

    EXPECT_FALSE(aes.Crypt(key.data(), 128, sealed.data(), 63, opened.data(), size, 0x102));  // partial block
    EXPECT_FALSE(aes.Crypt(key.data(), 128, input.data(), 48, sealed.data(), size, 0x001));   // no cipher flag
    EXPECT_FALSE(aes.Crypt(key.data(), 100, input.data(), 48, sealed.data(), size, 0x101));   // no AES size
}

}  // namespace

/*
 * Checks Base64 in both directions: known texts, every byte value, and malformed input. Encode is
 * called with a string and with a byte vector as target, and both must give the same text.
 */
#include "framework/util/Base64Coder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Base64Coder, EncodesGroupsWithPadding)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"}};
    for (const Case& c : cases) {
        std::string text;
        CBase64Coder::Encode(reinterpret_cast<const uint8_t*>(c.in), std::strlen(c.in), text);
        EXPECT_EQ(text, c.out);
        std::vector<uint8_t> bytes;
        CBase64Coder::Encode(reinterpret_cast<const uint8_t*>(c.in), std::strlen(c.in), bytes);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.out);
        std::vector<uint8_t> back;
        ASSERT_TRUE(CBase64Coder::Decode(c.out, back)) << c.out;
        EXPECT_EQ(std::string(back.begin(), back.end()), c.in);
    }
    // 60 bytes of credentials: one line of 80 characters.
    std::string credentials = std::string(30, 'u') + ":" + std::string(29, 'p');
    // 60 bytes are 20 full groups of three, so 80 characters without padding. A line break inside
    // would spoil an HTTP header.
    std::string token;
    CBase64Coder::Encode(reinterpret_cast<const uint8_t*>(credentials.data()), credentials.size(), token);
    EXPECT_EQ(token.size(), 80u);
    EXPECT_EQ(token.find_first_of("\r\n="), std::string::npos);

    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    // 256 is 85 * 3 + 1, so the last group is padded. The token still holds the earlier text,
    // which Encode must replace.
    CBase64Coder::Encode(all.data(), all.size(), token);
    std::vector<uint8_t> back;
    ASSERT_TRUE(CBase64Coder::Decode(token, back));
    EXPECT_EQ(back, all);
}

TEST(Base64Coder, DecodeRefusesWhatIsNotBase64)
{
    for (const char* bad : {"Z", "Zg=", "Zg=a", "Z===", "====", "Zm9v\r\nZg==", "Zg==Zm9v", "Zm 9", "Zm9\x80"}) {
        // Starts with one byte in it, so the check for empty shows that a refused input clears the
        // target.
        std::vector<uint8_t> out = {1};
        EXPECT_FALSE(CBase64Coder::Decode(bad, out)) << bad;
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace

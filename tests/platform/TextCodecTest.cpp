/*
 * Checks the conversion between GBK and UTF-8, and first that the compiler stores narrow literals
 * as GBK, which the round trip's own literal relies on.
 */
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TextCodec, NarrowLiteralsAreGbk)
{
    const char* ok = "确定";
    // Two characters of two bytes each; in UTF-8 they would take six.
    ASSERT_EQ(std::strlen(ok), 4u);
    EXPECT_EQ(static_cast<unsigned char>(ok[0]), 0xC8);
    EXPECT_EQ(static_cast<unsigned char>(ok[1]), 0xB7);
    EXPECT_EQ(static_cast<unsigned char>(ok[2]), 0xB6);
    EXPECT_EQ(static_cast<unsigned char>(ok[3]), 0xA8);
}

TEST(TextCodec, RoundTripsBetweenGbkAndUtf8)
{
    const std::string gbk = "确定 ok 两";
    const std::string utf8 = platform::GbkToUtf8(gbk);
    EXPECT_EQ(utf8, "\xE7\xA1\xAE\xE5\xAE\x9A ok \xE4\xB8\xA4");
    EXPECT_EQ(platform::Utf8ToGbk(utf8), gbk);
}

TEST(TextCodec, BadBytesBecomeQuestionMarks)
{
    // A lone lead byte at the end and an invalid UTF-8 byte never stop the conversion.
    EXPECT_EQ(platform::GbkToUtf8(std::string("ab\xC8", 3)), "ab?");
    // The valid y after the bad byte must survive, so only one byte is replaced.
    EXPECT_EQ(platform::Utf8ToGbk(std::string("x\xFFy", 3)), "x?y");
    EXPECT_EQ(platform::GbkToUtf8(""), "");
}

}  // namespace

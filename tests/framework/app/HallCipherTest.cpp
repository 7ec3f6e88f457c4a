#include "framework/app/HallCipher.h"

#include "framework/net/ChannelKeyTable.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HallCipherTest, RecordsRoundTripAndTheCipherStaysInItsOutput)
{
    HallRecordKeyBytes key{};
    std::string error;
    ASSERT_TRUE(LoadHallRecordKey(key, error));
    for (size_t n : {size_t{16}, size_t{160}, size_t{544}, size_t{620}, size_t{1}}) {
        std::string plain(n, '\0');
        for (size_t i = 0; i < n; ++i)
            plain[i] = static_cast<char>(i * 7);
        std::string sent = EncipherHallRecord(plain, true, key);
        ASSERT_EQ(sent.size() % 16, 0u);
        std::string back = DecipherHallRecord(sent, key);
        ASSERT_GE(back.size(), n);
        EXPECT_EQ(back.substr(0, n), plain) << n;
        // Whole-block records go out at their own length.
        if (n % 16 == 0) {
            EXPECT_EQ(EncipherHallRecord(plain, false, key).size(), n);
        }
    }
    // The output of EncryptHallRecord is one block longer than a whole-block record;
    // a heap block of exactly that size takes it (the sanitizer build checks).
    std::vector<uint8_t> in(544, 1);
    std::vector<uint8_t> out(560);
    EXPECT_EQ(EncryptHallRecord(in.size(), in.data(), out.data(), key), 1);
    std::vector<uint8_t> plainOut(544);
    EXPECT_EQ(DecryptHallRecord(544, plainOut.data(), out.data(), key), 1);
    EXPECT_EQ(plainOut, in);
    EXPECT_EQ(DecryptHallRecord(543, plainOut.data(), out.data(), key), 0);
    EXPECT_EQ(DecipherHallRecord(std::string(17, 'x'), key), "");
}

TEST(HallCipherTest, TheKeyIsASettingWithTheShippedDefault)
{
    testing_support::TempFolder home(true);
    HallRecordKeyBytes key{};
    std::string error;
    ASSERT_TRUE(LoadHallRecordKey(key, error));
    EXPECT_EQ(key[0], 0x5E);
    EXPECT_EQ(key[15], 0x18);
    ASSERT_TRUE(WriteDefaultChannelKeyIni());
    EXPECT_EQ(platform::IniGetString("KvlChannel.ini", "HallKeys", "HallRecord", ""), kShippedHallRecordKey);
    ASSERT_TRUE(platform::IniWriteString("KvlChannel.ini", "HallKeys", "HallRecord",
                                         std::string("00112233445566778899aabbccddeeff")));
    ASSERT_TRUE(LoadHallRecordKey(key, error));
    EXPECT_EQ(key[1], 0x11);
    ASSERT_TRUE(platform::IniWriteString("KvlChannel.ini", "HallKeys", "HallRecord", std::string("not hex")));
    EXPECT_FALSE(LoadHallRecordKey(key, error));
    EXPECT_EQ(error.find("not hex"), std::string::npos);  // the reason, never the value
}

}  // namespace

/*
 * Checks where a channel's keys come from. The first test loads the key table without an ini file,
 * from the written default file, from a changed entry and from malformed ones. The second follows
 * keys from the table into a channel's codec parameters, by index and by direct setting.
 */
#include "framework/net/ChannelKeyTable.h"

#include "framework/net/GameChannel.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ChannelKeyTable, ShippedIniGivesTheDefaultsAndSettingsOverrideThem)
{
    // The ini name is relative, and the path check below shows that it resolves inside this
    // temporary folder.
    testing_support::TempFolder folder(true);
    ChannelKeyTable defaults = ChannelKeyTable::Defaults();
    ASSERT_EQ(defaults.Count(), 4);
    // Valid indexes run from 0 to 3; outside them Key returns null, so a caller has to check
    // before reading 16 bytes.
    EXPECT_EQ(defaults.Key(4), nullptr);
    EXPECT_EQ(defaults.Key(-1), nullptr);

    // No file: the shipped keys.
    ChannelKeyTable loaded;
    std::string error;
    ASSERT_TRUE(ChannelKeyTable::Load(loaded, error));
    EXPECT_EQ(std::memcmp(loaded.Key(2), defaults.Key(2), 16), 0);

    ASSERT_TRUE(WriteDefaultChannelKeyIni());
    ASSERT_TRUE(platform::PathExists(folder / kChannelKeyIniName, false));
    ASSERT_TRUE(ChannelKeyTable::Load(loaded, error));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::memcmp(loaded.Key(i), defaults.Key(i), 16), 0) << i;

    // The number in the entry's name is the table index, and two hex digits make one byte, in the
    // order written.
    ASSERT_TRUE(platform::IniWriteString(kChannelKeyIniName, "channelkeys", "key2", "00112233445566778899AABBCCDDEEFF"));
    ASSERT_TRUE(ChannelKeyTable::Load(loaded, error));
    const uint8_t expected[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                  0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(std::memcmp(loaded.Key(2), expected, 16), 0);

    // Too short, right length but not hex, and one byte too long. Loading fails as a whole for
    // these, with an error that names the entry.
    for (const char* broken : {"0011", "zz112233445566778899aabbccddeeff", "00112233445566778899aabbccddeeff00"}) {
        ASSERT_TRUE(platform::IniWriteString(kChannelKeyIniName, kChannelKeySection, "Key1", broken));
        EXPECT_FALSE(ChannelKeyTable::Load(loaded, error)) << broken;
        EXPECT_NE(error.find("Key1"), std::string::npos);
        EXPECT_EQ(error.find(broken), std::string::npos);  // the value is not repeated
    }
}

TEST(GameChannel, KeysComeFromTheTableByIndex)
{
    ChannelKeyTable table = ChannelKeyTable::Defaults();
    // The second argument is the key index, so the channel starts with entry 0.
    CGameChannel channel(nullptr, 0, 0x100, 0, table);
    EXPECT_EQ(channel.CodecParams().keyBits, 128);
    EXPECT_EQ(std::memcmp(channel.CodecParams().KeyPointer(), table.Key(0), 16), 0);

    ASSERT_TRUE(channel.SelectKey(CGameChannel::kGameServerKeyIndex, 0x100, 0));
    EXPECT_EQ(std::memcmp(channel.CodecParams().KeyPointer(), table.Key(2), 16), 0);
    EXPECT_EQ(channel.CodecParams().cipherFlags, 0x100u);
    EXPECT_EQ(channel.CodecParams().compressFlags, 0u);
    // Index 9 is outside the table. The call fails and the key selected before stays in use.
    EXPECT_FALSE(channel.SelectKey(9, 0x100, 0));
    EXPECT_EQ(std::memcmp(channel.CodecParams().KeyPointer(), table.Key(2), 16), 0);

    // The remaining 29 bytes are zero. Setting parameters directly bypasses the table, and the
    // length goes from 128 to 256 bits, so 32 bytes are compared.
    const uint8_t own[32] = {5, 6, 7};
    channel.SetCodecParams(own, 256, 0x100, 0x400);
    EXPECT_EQ(channel.CodecParams().keyBits, 256);
    EXPECT_EQ(std::memcmp(channel.CodecParams().KeyPointer(), own, 32), 0);
    EXPECT_EQ(channel.MaxChunk(), 4000);
    EXPECT_TRUE(channel.CrcAlways());
}

}  // namespace

#include "framework/app/HallSettings.h"

#include "platform/IniFile.h"
#include "platform/headless/FixedNetworkInfo.h"
#include "tests/framework/app/AppFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using app_test::AppFixture;

class HallSettingsTest : public AppFixture {};

TEST_F(HallSettingsTest, HallFolderFromTheChannelIni)
{
    EXPECT_EQ(GetChannelIniPath(), system.Path() + "wnhb.ini");
    EXPECT_EQ(GetHallExePath(), "");
    EXPECT_EQ(GetHallDir(), "");
    EXPECT_EQ(GetAdvertDomainFile(), "Share/advert/domain.dat");

    WriteChannelIni("/opt/hall/bin/ZoduZari.exe");
    EXPECT_EQ(GetHallExePath(), "/opt/hall/bin/ZoduZari.exe");
    EXPECT_EQ(GetHallDir(), "/opt/hall/bin/");
    EXPECT_EQ(GetAdvertDomainFile(), "/opt/hall/bin/Share/advert/domain.dat");
    WriteChannelIni("ZoduZari.exe");  // no folder at all
    EXPECT_EQ(GetHallDir(), "");
}

TEST_F(HallSettingsTest, MachineIdFromAdaptersOrTheChannelIni)
{
    platform::FixedNetworkInfo network;
    network.addresses = {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};
    std::string id = GetMachineId(network);
    EXPECT_EQ(id, "001a2b3c4d5e" + std::string(19, '0'));
    EXPECT_EQ(id.size(), 31u);

    // Two adapters: their digits one after the other, still 31 characters.
    network.addresses.push_back({0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA});
    EXPECT_EQ(GetMachineId(network), "001a2b3c4d5effeeddccbbaa" + std::string(7, '0'));

    // No adapter: the channel ini's UniqueID, cut to 31 characters.
    network.addresses.clear();
    Write(system, "wnhb.ini", "[SYSTEM]\nUniqueID=" + std::string(40, 'c') + "\n");
    EXPECT_EQ(GetMachineId(network), std::string(31, 'c'));
    Write(system, "wnhb.ini", "[SYSTEM]\nUniqueID=0123abc\n");
    EXPECT_EQ(GetMachineId(network), "0123abc");

    // Interfaces that cannot be read count as none.
    network.readable = false;
    EXPECT_EQ(GetMachineId(network), "0123abc");

    // Neither: a new random id of 30 hexadecimal digits, kept in the channel ini.
    platform::RemoveFile(system / "wnhb.ini");
    std::string fresh = GetMachineId(network);
    ASSERT_EQ(fresh.size(), 30u);
    EXPECT_EQ(fresh.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(platform::IniGetString(GetChannelIniPath(), "SYSTEM", "UniqueID", ""), fresh);
    EXPECT_EQ(GetMachineId(network), fresh);
}

TEST_F(HallSettingsTest, SplitAtBar)
{
    struct Case {
        const char* text;  // nullptr: no text
        int max;
        std::vector<std::string> parts;
        std::optional<std::string> rest;
    };
    const Case cases[] = {
        {"one|two|three", 2, {"one", "two"}, "three"},
        {"one|two|three", 3, {"one", "two", "three"}, std::nullopt},
        {"one|two|three", 30, {"one", "two", "three"}, std::nullopt},
        {"one|two|", 2, {"one", "two"}, std::nullopt},
        {"one||", 5, {"one", "", ""}, std::nullopt},
        {"", 30, {""}, std::nullopt},
        {nullptr, 30, {}, std::nullopt},
        {"a|b", 0, {}, "a|b"},
        // The second byte of a two-byte character is not a bar.
        {"\x81|x|y", 5, {"\x81|x", "y"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> parts;
        std::optional<std::string_view> rest = "stale";
        int count = SplitAtBar(c.text, parts, c.max, &rest);
        std::string label = c.text ? c.text : "(none)";
        EXPECT_EQ(count, static_cast<int>(c.parts.size())) << label;
        EXPECT_EQ(std::vector<std::string>(parts.begin(), parts.end()), c.parts) << label;
        EXPECT_EQ(rest ? std::optional<std::string>(std::string(*rest)) : std::nullopt, c.rest) << label;
    }
}

TEST_F(HallSettingsTest, TrimmingNumbersAndColourTexts)
{
    std::string text = "  a b  ";
    TrimBlanks(text);
    EXPECT_EQ(text, "a b");
    text = "\ta\t";  // only blanks are trimmed
    TrimBlanks(text);
    EXPECT_EQ(text, "\ta\t");
    text = "   ";
    TrimBlanks(text);
    EXPECT_EQ(text, "");

    struct Colour {
        const char* text;
        uint32_t expected;
    };
    const Colour colours[] = {
        {"255 0 0", 0x0000FF},   {"0 255 0", 0x00FF00}, {"0 0 255", 0xFF0000},
        {"1 2 3", 0x030201},     {"256 257 511", 0xFF0100}, {"  7   8   9 ", 0x090807},
        {"", 0xABCDEF},          {"12", 0x00000C},      {"x", 0},
    };
    for (const Colour& c : colours) {
        EXPECT_EQ(ParseRgbText(c.text, 0xABCDEF), c.expected) << c.text;
    }
    EXPECT_EQ(IntToText(-42), "-42");
    EXPECT_EQ(IntToText(0), "0");
}

}  // namespace

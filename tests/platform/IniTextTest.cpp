#include "platform/IniText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Text no editor makes: stray bytes, unclosed sections, keys without values, NUL
// bytes, bare carriage returns and numbers past 32 bits.
TEST(IniText, ReadsBrokenTextWithoutLosingIt)
{
    static const char kText[] = "\xff\xfe\n[a\n=x\nk\n[b]]]\nn=99999999999\r\rm= \"q\nz=a\0b\n[";
    const std::string bytes(kText, sizeof kText - 1);
    const platform::IniText ini(bytes);
    EXPECT_EQ(ini.Bytes(), bytes);  // read and written back unchanged
    struct Case {
        const char* section;
        const char* key;
        const char* value;  // null: missing
    } cases[] = {
        {"a", "", "x"},        // an empty key is a key
        {"a", "k", nullptr},   // a line without '=' is none
        {"b", "n", "99999999999\r\rm= \"q"},  // a bare carriage return ends no line
        {"b", "m", nullptr},
        {"b", "z", "a"},       // the value keeps its NUL byte (compared up to it here)
        {"B]]", "n", nullptr},
        {"", "z", nullptr},
    };
    for (const Case& c : cases) {
        const auto value = ini.Get(c.section, c.key);
        EXPECT_EQ(value.has_value(), c.value != nullptr) << c.section << "/" << c.key;
        if (value && c.value) {
            EXPECT_EQ(std::string(value->c_str()), c.value);
        }
    }
    EXPECT_EQ(ini.Get("b", "z")->size(), 3u);
    EXPECT_EQ(ini.GetInt("b", "n", 5), -1);  // saturates at 32 bits, as the classic reader does
}

TEST(IniText, ChangesKeepEveryOtherLine)
{
    platform::IniText ini(std::string_view("; top\n[s]\na=1\n\n[t]\nb=2"));
    EXPECT_TRUE(ini.Set("S", "c", "3"));
    EXPECT_TRUE(ini.Set("t", "B", std::nullopt));
    EXPECT_FALSE(ini.Set("none", "x", std::nullopt));
    EXPECT_TRUE(ini.Set("new", "gbk", "\xc1\xbd"));
    EXPECT_EQ(ini.Bytes(), "; top\n[s]\na=1\nc=3\n\n[t]\n\n[new]\ngbk=\xc1\xbd\n");
    EXPECT_TRUE(ini.DeleteSection("t"));
    EXPECT_FALSE(ini.DeleteSection("t"));
    EXPECT_EQ(ini.Keys("s"), (std::vector<std::string>{"a", "c"}));
}

}  // namespace

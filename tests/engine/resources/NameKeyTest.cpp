/*
 * Pins the three-word key that NameKey computes from the bytes of a name, and the ordering that
 * lets it serve as a std::map key. Changing a hash step makes the listed values fail.
 */
#include "engine/resources/NameKey.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(NameKey, HashesOfKnownNames)
{
    struct Case {
        const char* text;
        NameKey key;
    };
    // Values computed independently from the hash definitions.
    const Case cases[] = {
        {"", {0, 1315423911, 0}},
        {"Button.imge", {0x60b934f6, 0x0c5d6cc0, 0xf7d3ca1e}},
        {"button.imge", {0x16b76bd6, 0x697b206d, 0x946a223e}},  // case matters
        {"bg.sound", {0x0e6720b8, 0x22867e73, 0x61dcba26}},
        {"\xc8\xb7\xb6\xa8.imge", {0x504f6f97, 0x5f47d244, 0xd483aeef}},  // GBK bytes hash as signed
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameKey(c.text), c.key) << c.text;
    EXPECT_EQ(NameKey("确定.imge"), NameKey("\xc8\xb7\xb6\xa8.imge"));  // literals are GBK
}

TEST(NameKey, OrdersWordByWordAsUnsigned)
{
    // The first differing word decides, so the larger later words on the left do not count.
    EXPECT_TRUE(NameKey::Less({1, 9, 9}, {2, 0, 0}));
    EXPECT_TRUE(NameKey::Less({1, 1, 9}, {1, 2, 0}));
    // Compared as signed, 0x80000000 would be negative and sort before 1; the 0xffffffff below
    // would likewise be -1.
    EXPECT_TRUE(NameKey::Less({1, 1, 1}, {1, 1, 0x80000000}));
    EXPECT_FALSE(NameKey::Less({1, 1, 1}, {1, 1, 1}));
    EXPECT_FALSE(NameKey::Less({0xffffffff, 0, 0}, {1, 0, 0}));
    std::map<NameKey, int> table{{NameKey("b"), 2}, {NameKey("a"), 1}};
    EXPECT_EQ(table.at(NameKey("a")), 1);
    EXPECT_TRUE(NameKey().IsZero());
}

}  // namespace

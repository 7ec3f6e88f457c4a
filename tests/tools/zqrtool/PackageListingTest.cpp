/*
 * Checks that a package can be listed and read back through its member keys. The tests build a
 * small package in memory, open it as a MemoryResourcePackage and then look up members by name or
 * by written key. The last test damages the index bytes before opening, so it covers an index that
 * opens but points at bytes the package doesn't hold.
 */
#include "tools/zqrtool/PackageListing.h"

#include "engine/resources/NameKey.h"
#include "engine/resources/ResourcePackage.h"
#include "tools/zqrtool/PackageWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A package of two members, "a.imge" (3 bytes) and "b.wave" (empty).
std::vector<uint8_t> TwoMembers()
{
    zqrtool::PackageWriter writer;
    EXPECT_TRUE(writer.AddMember("a.imge", ".png", {1, 2, 3}));
    EXPECT_TRUE(writer.AddMember("b.wave", ".wav", {}));
    std::vector<uint8_t> image;
    EXPECT_TRUE(writer.Build(&image));
    return image;
}

// Gives the key in the written form ParseMemberKey reads. Zero padding makes the text 3 * 8 digits
// and 2 colons, 26 characters, so it fits the buffer with its zero.
std::string KeyText(const NameKey& key)
{
    char text[32];
    std::snprintf(text, sizeof text, "%08x:%08x:%08x", key.a, key.b, key.c);
    return text;
}

TEST(PackageListing, WrittenKeysAreThreeGroupsOfEightHexDigits)
{
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"0123abcd:89ABCDEF:00000000", true},
        {"0123abcd:89ABCDEF:0000000", false},
        {"0123abcd:89ABCDEF:000000000", false},
        {"-123abcd:89ABCDEF:00000000", false},
        {" 123abcd:89ABCDEF:00000000", false},
        {"+123abcd:89ABCDEF:00000000", false},
        {"0123abcd-89ABCDEF:00000000", false},
        {"0x23abcd:89ABCDEF:00000000", false},
        {"0123abcg:89ABCDEF:00000000", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // The key starts as 1, 2, 3 so that a refused text can be shown to leave the caller's key
        // untouched.
        NameKey key(1, 2, 3);
        EXPECT_EQ(zqrtool::ParseMemberKey(c.text, &key), c.valid) << c.text;
        if (c.valid)
            EXPECT_EQ(key, NameKey(0x0123abcd, 0x89abcdef, 0));
        else
            EXPECT_EQ(key, NameKey(1, 2, 3)) << c.text;
    }
}

TEST(PackageListing, MembersAreFoundByNameOrKey)
{
    std::vector<uint8_t> image = TwoMembers();
    MemoryResourcePackage package(image.data(), image.size());
    ASSERT_TRUE(package.IsOpen());
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(zqrtool::ExtractMember(package, "a.imge", &bytes, &error));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    // A leftover byte goes in first, so the empty result below proves that extraction replaces the
    // old contents even for a member of no bytes.
    bytes = {9};
    EXPECT_TRUE(zqrtool::ExtractMember(package, KeyText(NameKey("b.wave")), &bytes, &error));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(zqrtool::ExtractMember(package, "A.imge", &bytes, &error));
    EXPECT_EQ(error, "no member A.imge");
}

// The worst package: an index whose entries point past the end and wrap around. The
// listing marks them, and extracting them fails instead of reading outside.
TEST(PackageListing, MembersOutsideThePackageAreMarkedAndNotRead)
{
    std::vector<uint8_t> image = TwoMembers();
    // Overwrites one 32-bit field of an index entry; the entries are 32 bytes each and begin right
    // after the package header.
    const auto patch = [&](uint32_t entry, size_t field, uint32_t value) {
        std::memcpy(image.data() + kPackageHeaderSize + 32 * entry + field, &value, 4);
    };
    // In 32 bits 0xfffffffe + 3 gives 1, which would pass a plain "end within the package" check.
    patch(0, offsetof(PackageIndexEntry, offset), 0xfffffffeu);  // offset + length wraps
    // One byte starting at the package's size is the first byte past the end, the smallest overrun
    // there is.
    patch(1, offsetof(PackageIndexEntry, offset), uint32_t(image.size()));
    patch(1, offsetof(PackageIndexEntry, length), 1);
    MemoryResourcePackage package(image.data(), image.size());
    ASSERT_TRUE(package.IsOpen());

    const std::string listing = zqrtool::ListPackage(package);
    const std::string heading = "key                         ext           offset      length\n";
    ASSERT_EQ(listing.compare(0, heading.size(), heading), 0) << listing;
    EXPECT_NE(listing.find("\n" + KeyText(NameKey("a.imge")) + "  "), std::string::npos) << listing;
    EXPECT_NE(listing.find("4294967294           3  (outside the package)\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find(std::to_string(image.size()) + "           1  (outside the package)\n"), std::string::npos)
        << listing;

    std::vector<uint8_t> bytes;
    std::string error;
    for (const char* name : {"a.imge", "b.wave"}) {
        EXPECT_FALSE(zqrtool::ExtractMember(package, name, &bytes, &error)) << name;
        EXPECT_EQ(error, "the member lies outside the package");
    }
}

}  // namespace

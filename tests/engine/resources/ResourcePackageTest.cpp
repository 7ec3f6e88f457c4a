/*
 * Checks the package reader on its own, below the module: opening by path or from memory, walking
 * the index with a cursor, and reading members by number. The tests build one small valid image,
 * overwrite chosen header or index fields, and open the result. Damage to the counts or the index
 * extent is judged at opening, while a bad member stays in the index and is refused when it is
 * read.
 */
#include "engine/resources/ResourcePackage.h"

#include "engine/resources/ExtensionKindTable.h"
#include "platform/Files.h"
#include "tests/support/TempFolder.h"
#include "tools/zqrtool/PackageWriter.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempFolder;

std::vector<uint8_t> Bytes(std::string_view text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Gives entries 0, 1 and 2 with 9, 3 and 4 bytes. The numbers in the tests below depend on this
// order, and the upper-case extension of the last one shows that .PNG gets the same kind and hash
// as .png.
std::vector<uint8_t> ThreeMembers()
{
    zqrtool::PackageWriter writer;
    EXPECT_TRUE(writer.AddBytesAs("Button.png", Bytes("png-bytes")));
    EXPECT_TRUE(writer.AddBytesAs("bg.ogg", Bytes("ogg")));
    EXPECT_TRUE(writer.AddBytesAs("Card.PNG", Bytes("card")));
    std::vector<uint8_t> out;
    EXPECT_TRUE(writer.Build(&out));
    return out;
}

void Write(const std::string& disk, const std::vector<uint8_t>& bytes)
{
    ASSERT_TRUE(platform::WriteWholeFile(disk, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

// Writes the low byte first, as the package stores its numbers: 1000000 is 0x000F4240 and becomes
// 40 42 0F 00. The four bytes must already exist.
void Set32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(v >> (8 * i));
}

TEST(ResourcePackage, WalksEveryEntryOnce)
{
    TempFolder home(true);
    Write(home / "pack.zqr", ThreeMembers());
    ResourcePackage package("pack.zqr");
    ASSERT_EQ(package.IsOpen(), 1);
    package.Rewind();
    PackageIndexEntry entry;
    ASSERT_TRUE(package.GetCurrentEntry(&entry));
    EXPECT_EQ(entry.Key(), NameKey("Button.imge"));
    EXPECT_EQ(entry.extensionHash, RsHash(".png"));
    // A zero argument means no filter. The result is 1 when the cursor moved and 0 when there is
    // nothing further, so a loop must handle the current entry before calling Next.
    EXPECT_EQ(package.Next(0), 1);
    EXPECT_EQ(package.Next(0), 1);
    ASSERT_TRUE(package.GetCurrentEntry(&entry));
    EXPECT_EQ(entry.Key(), NameKey("Card.imge"));
    EXPECT_EQ(package.Next(0), 0);
    EXPECT_EQ(package.GetCurrentEntryNumber(), 2u);  // stays on the last one

    package.Rewind();
    // The search starts behind the current entry: entry 0 is a .png too but is not found again,
    // entry 1 does not match, and entry 2 does.
    EXPECT_EQ(package.Next(RsHash(".png")), 1);  // skips the .ogg entry
    EXPECT_EQ(package.GetCurrentEntryNumber(), 2u);
    package.Rewind();
    EXPECT_EQ(package.Next(RsHash(".ogg")), 1);
    EXPECT_EQ(package.Next(RsHash(".ogg")), 0);
}

TEST(ResourcePackage, ReadsMembersWithinCapacity)
{
    TempFolder home(true);
    // The folder is created as Skins but opened as skins, with either separator, so the lookup on
    // disk must ignore case. The stored path uses backslashes and keeps the case the caller gave.
    ASSERT_TRUE(platform::CreateDirectories(home / "Skins"));
    Write(home / "Skins/pack.zqr", ThreeMembers());
    for (const char* path : {"skins\\pack.zqr", "skins/pack.zqr"}) {
        ResourcePackage package(path);
        ASSERT_EQ(package.IsOpen(), 1) << path;
        EXPECT_EQ(package.GetPath(), "skins\\pack.zqr");
        uint8_t buffer[9] = {};
        // The member needs 9 bytes, so a capacity of 8 fails as a whole and nothing is copied, not
        // even the first 8.
        EXPECT_EQ(package.ReadInto(0, buffer, 8), 0);
        EXPECT_EQ(buffer[0], 0);  // untouched
        EXPECT_EQ(package.ReadInto(0, buffer, 9), 1);
        // The buffer is exactly full and has no terminator, hence the explicit length.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 9), "png-bytes");
        EXPECT_EQ(package.ReadInto(3, buffer, 9), 0);  // entry number equal to the count
        const auto member = package.ReadNew(2);
        ASSERT_TRUE(member);
        EXPECT_EQ(*member, Bytes("card"));
        EXPECT_FALSE(package.ReadNew(3));
    }
}

TEST(ResourcePackage, MissingOrDamagedPackagesDoNotOpen)
{
    TempFolder home(true);
    EXPECT_EQ(ResourcePackage("missing.zqr").IsOpen(), 0);

    std::vector<uint8_t> bytes = ThreeMembers();
    // A hundred bytes end inside the header, before the counts at 100 and 104 can be read.
    Write(home / "short.zqr", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100));
    EXPECT_EQ(ResourcePackage("short.zqr").IsOpen(), 0);

    // An index that runs past the end of the file.
    std::vector<uint8_t> huge = bytes;
    // At 32 bytes an entry, a million entries would need 32 million bytes of index. Both counts
    // are raised because the smaller one is used.
    Set32(huge, 100, 1000000);
    Set32(huge, 104, 1000000);
    Write(home / "huge.zqr", huge);
    EXPECT_EQ(ResourcePackage("huge.zqr").IsOpen(), 0);
    EXPECT_EQ(MemoryResourcePackage(huge.data(), huge.size()).IsOpen(), 0);
    EXPECT_EQ(MemoryResourcePackage(nullptr, 0).IsOpen(), 0);
}

TEST(ResourcePackage, CountsDisagreeingWalkTheSmaller)
{
    std::vector<uint8_t> bytes = ThreeMembers();
    // The other count, at 104, is still 3, so the smaller value 2 wins.
    Set32(bytes, 100, 2);  // bounds entry numbers
    MemoryResourcePackage a(bytes.data(), bytes.size());
    ASSERT_EQ(a.IsOpen(), 1);
    EXPECT_EQ(a.GetEntryCount(), 2u);
    // The counts are now 50 and 1, the opposite way round. The same vector is patched for each
    // package, so the earlier package must be finished with before the next change.
    Set32(bytes, 100, 50);  // more than the index holds
    Set32(bytes, 104, 1);
    MemoryResourcePackage b(bytes.data(), bytes.size());
    ASSERT_EQ(b.IsOpen(), 1);
    EXPECT_EQ(b.GetEntryCount(), 1u);
    EXPECT_EQ(b.Next(0), 0);
    // Entry 1 is past the count of 1 and is refused before anything is copied, so the image can
    // double as the destination.
    EXPECT_EQ(b.ReadInto(1, bytes.data(), bytes.size()), 0);

    Set32(bytes, 100, 0);
    MemoryResourcePackage empty(bytes.data(), bytes.size());
    PackageIndexEntry entry;
    // With no entries there is no current one either, so callers must check this result before
    // using the entry.
    EXPECT_FALSE(empty.GetCurrentEntry(&entry));
    EXPECT_EQ(empty.Next(0), 0);
}

TEST(ResourcePackage, MembersOutsideThePackageAreNotRead)
{
    TempFolder home(true);
    std::vector<uint8_t> bytes = ThreeMembers();
    const size_t first = kPackageHeaderSize;
    Set32(bytes, first + 12, 0xfffffff0);  // offset far past the end
    // Any offset plus this length wraps in 32 bits to one less than the offset, which would look
    // as if it lay inside the package. The refusal below therefore needs a check that cannot wrap.
    Set32(bytes, first + 32 + 16, 0xffffffff);  // second member's length
    Write(home / "bad.zqr", bytes);
    ResourcePackage file("bad.zqr");
    MemoryResourcePackage memory(bytes.data(), bytes.size());
    // The casts give the list a single pointer type, so file and memory packages pass through the
    // same checks.
    for (ResourcePackage* p : {static_cast<ResourcePackage*>(&file), static_cast<ResourcePackage*>(&memory)}) {
        ASSERT_EQ(p->IsOpen(), 1);
        EXPECT_FALSE(p->MemberFits(*p->GetEntry(0)));
        EXPECT_FALSE(p->MemberFits(*p->GetEntry(1)));
        // The third entry was left alone: bad neighbours do not keep a good member from being
        // read.
        EXPECT_TRUE(p->MemberFits(*p->GetEntry(2)));
        std::vector<uint8_t> buffer(64);
        EXPECT_EQ(p->ReadInto(0, buffer.data(), buffer.size()), 0);
        EXPECT_FALSE(p->ReadNew(0));
        EXPECT_FALSE(p->ReadNew(1));
        EXPECT_TRUE(p->ReadNew(2));
    }
}

}  // namespace

/*
 * Checks how paths are put together from chosen parts, how files and folders are looked up in the
 * program folder, and how a host text is cut. The composing and cutting tests work on text alone;
 * the lookup test creates real entries in a temporary program folder.
 */
#include "framework/util/KvlPath.h"

#include "platform/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(KvlPath, ComposePathJoinsTheChosenParts)
{
    // Only the last dot of the file name starts the extension: "x.tar.gz" gives ".gz", and the dot
    // in the folder "a.b" counts for nothing.
    struct Case {
        const char* path;
        int flags;
        const char* result;
    } cases[] = {
        {"C:\\games\\zabrik\\Game.exe", kPathDrive | kPathDirectory, "C:\\games\\zabrik\\"},
        {"C:\\games\\zabrik\\Game.exe", kPathFileName, "Game"},
        {"C:\\games\\zabrik\\Game.exe", kPathFileName | kPathExtension, "Game.exe"},
        {"C:\\games\\zabrik\\Game.exe", 15, "C:\\games\\zabrik\\Game.exe"},
        {"/home/a.b/replay", kPathFileName | kPathExtension, "replay"},
        {"/home/a.b/replay", kPathDirectory, "/home/a.b/"},
        {"temp\\x.tar.gz", kPathExtension, ".gz"},
        {"noext", kPathDrive | kPathExtension, ""},
        // 0xD5 0x5C is one GBK character, not a separator
        {"dir\\\xD5\\name.txt", kPathFileName, "\xD5\\name"},
    };
    // One string serves all the cases, so a call must replace the old text: "noext" expects an
    // empty result right after ".gz".
    std::string out;
    for (const Case& c : cases) {
        ComposePath(c.path, c.flags, out);
        EXPECT_EQ(out, c.result) << c.path << " " << c.flags;
    }
}

TEST(KvlPath, ModuleDirAndPathExistsWorkInTheProgramFolder)
{
    // Must exist before GetModuleDir and the relative lookups below, which resolve against it.
    testing_support::TempFolder folder(true);
    std::string dir;
    GetModuleDir(dir);
    EXPECT_EQ(dir, folder.Path());
    ASSERT_TRUE(platform::CreateDirectories(folder / "Skins"));
    ASSERT_TRUE(platform::WriteWholeFile(folder / "Game.ini", "x"));
    // The case differs from the created "Skins" on purpose. The second argument asks for a folder
    // (true) or a file (false), and an entry of the other kind is a miss.
    EXPECT_TRUE(PathExists("skins", true));
    EXPECT_FALSE(PathExists("skins", false));
    EXPECT_TRUE(PathExists("game.ini", false));
    EXPECT_FALSE(PathExists("game.ini", true));
    EXPECT_FALSE(PathExists("missing", false));
    EXPECT_FALSE(PathExists("", true));
}

TEST(KvlPath, CopyHostPartStopsAtTheLengthOrTheText)
{
    std::string out;
    CopyHostPart(out, "game.example.org:3000", -1);
    EXPECT_EQ(out, "game.example.org:3000");
    CopyHostPart(out, "game.example.org:3000", 16);
    EXPECT_EQ(out, "game.example.org");
    CopyHostPart(out, "short", 100);
    EXPECT_EQ(out, "short");
    // Only -1 is tested as "the whole text"; -7 yields an empty one.
    CopyHostPart(out, "short", -7);
    EXPECT_EQ(out, "");
    CopyHostPart(out, nullptr, -1);
    EXPECT_EQ(out, "");
}

}  // namespace

/*
 * Checks the engine's file helpers against real files in a temporary folder that serves as the
 * program folder, so relative paths resolve inside it. Lookups ignore case and take either slash.
 * Failures come back as false or an empty optional; a failed read also reaches the daily log, and
 * a folder that cannot be made raises a message box, which the test records instead of showing.
 */
#include "engine/core/EngineFiles.h"

#include "engine/core/EngineLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/headless/RecordingMessageBoxes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempFolder;

TEST(EngineFiles, ProgramFolderPaths)
{
    TempFolder home(true);
    EXPECT_EQ(GetProgramFolder(), home.Path());
    EXPECT_EQ(GetProgramFilePath("a.ini"), home / "a.ini");
    // The first result is held across a second call, which would spoil it if both shared one
    // static buffer.
    const std::string first = GetProgramFilePath("one");
    EXPECT_EQ(GetProgramFilePath("two"), home / "two");
    EXPECT_EQ(first, home / "one");  // each answer is the caller's own

    ASSERT_TRUE(platform::WriteWholeFile(home / "Skin.ZQR", "z"));
    EXPECT_TRUE(ProgramFileExists("skin.zqr"));
    EXPECT_FALSE(ProgramFileExists("other.zqr"));
}

TEST(EngineFiles, ExistenceWithWildcards)
{
    TempFolder home(true);
    ASSERT_TRUE(platform::CreateDirectories(home / "Replays"));
    ASSERT_TRUE(platform::WriteWholeFile(home / "Replays/Game7.QVREP", "r"));
    // Wildcards apply to the last component, and a folder counts as existing with or without its
    // trailing slash. A pattern in a missing folder and an empty path both answer false.
    struct Case {
        const char* path;
        bool exists;
    } cases[] = {
        {"replays\\game7.qvrep", true}, {"replays/*.qvrep", true}, {"replays\\game?.qvrep", true},
        {"replays\\*.zqr", false},      {"replays", true},         {"replays\\", true},
        {"*", true},                    {"nothing\\*", false},     {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
    EXPECT_TRUE(FileExists(home / "replays"));
}

TEST(EngineFiles, ReadWholeFile)
{
    TempFolder home(true);
    ASSERT_TRUE(platform::CreateDirectories(home / "data"));
    // The explicit length of 4 keeps the zero in the middle; a plain literal would end the string
    // after "ab".
    ASSERT_TRUE(platform::WriteWholeFile(home / "data/a.bin", std::string("ab\0c", 4)));
    ASSERT_TRUE(platform::WriteWholeFile(home / "data/empty", ""));

    const std::string path = "data/a.bin";
    std::optional<std::string> bytes = ReadWholeFile(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, std::string("ab\0c", 4));
    EXPECT_EQ(bytes->c_str()[4], '\0');
    EXPECT_EQ(path, "data/a.bin");  // the caller's path is left as it was

    std::optional<std::string> empty = ReadWholeFile("DATA\\EMPTY");
    // An empty file is a success with no bytes, which callers must tell apart from the empty
    // optional of a failed read.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0u);
    EXPECT_EQ(empty->c_str()[0], '\0');

    EXPECT_FALSE(ReadWholeFile(""));
    EXPECT_FALSE(ReadWholeFile("data\\missing.bin"));
    platform::LocalTime now = platform::LocalNow();
    std::string log;
    // The failed read above writes its message to the log of the day, naming the path as the
    // caller spelled it, backslash included.
    platform::ReadWholeFile(home / EngineLogName(now.year, now.month, now.day), log);
    EXPECT_NE(log.find("文件data\\missing.bin 打开失败!"), std::string::npos);
}

TEST(EngineFiles, WriteWholeFile)
{
    TempFolder home(true);
    EXPECT_TRUE(WriteWholeFile("out.bin", "hello"));
    EXPECT_EQ(*ReadWholeFile("out.bin"), "hello");
    // A length of 0 leaves an empty file and reports that nothing was written.
    EXPECT_FALSE(WriteWholeFile("out.bin", nullptr, 0));
    // The false result above does not mean the file was left alone: its earlier "hello" is gone.
    EXPECT_TRUE(platform::PathExists(home / "out.bin", false));
    EXPECT_EQ(*ReadWholeFile("out.bin"), "");
    EXPECT_FALSE(WriteWholeFile("no\\such\\folder\\x.bin", "x"));
    EXPECT_FALSE(WriteWholeFile("", "x"));
}

TEST(EngineFiles, MakeDirectoryChain)
{
    TempFolder home(true);
    platform::RecordingMessageBoxes boxes;
    ASSERT_TRUE(platform::CreateDirectories(home / "a/b"));

    // Existing folders: nothing to create, with or without create.
    EXPECT_TRUE(MakeDirectoryChain(home.Path() + "a\\b", false));
    // Doubled and trailing separators add no empty components, so this names the same folder as
    // a\b.
    EXPECT_TRUE(MakeDirectoryChain(home.Path() + "a\\\\b\\", true));
    EXPECT_TRUE(MakeDirectoryChain("a/b", false));

    EXPECT_FALSE(MakeDirectoryChain(home.Path() + "a\\c\\d", false));
    // Without create, a missing component only gives false, and the disk stays unchanged.
    EXPECT_FALSE(platform::PathExists(home / "a/c", true));

    // The last component is a folder too, even when it reads like a file name.
    EXPECT_TRUE(MakeDirectoryChain(home.Path() + "a\\\\\\c\\shot.jpg", true));
    EXPECT_TRUE(platform::PathExists(home / "a/c/shot.jpg", true));
    EXPECT_TRUE(MakeDirectoryChain("temp\\replays\\", true));
    EXPECT_TRUE(platform::PathExists(home / "temp/replays", true));
    EXPECT_TRUE(boxes.Boxes().empty());

    // A file in the way cannot become a folder.
    ASSERT_TRUE(platform::WriteWholeFile(home / "file", "x"));
    EXPECT_FALSE(MakeDirectoryChain(home.Path() + "file\\sub", true));
    // One box for the whole chain: it names "file", the component that failed, and not the "sub"
    // below it.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Build   Directory   " + home.Path() + "file   Fail!");
    EXPECT_FALSE(MakeDirectoryChain("", true));
}

TEST(EngineFiles, PartsOfAPath)
{
    // Only the last dot of the last component starts an extension, so a.tar.GZ splits into a.tar
    // and .gz, while the dot in the folder x.y counts for nothing. The extension is lowered, also
    // inside the full name, but the base name keeps its case.
    struct Case {
        const char* path;
        const char* ext;
        const char* base;
        const char* nameWithExt;
    } cases[] = {
        {"skins\\Frame.ZQR", ".zqr", "Frame", "Frame.zqr"},
        {"c:/x.y/Name", "", "Name", "Name"},
        {"a.tar.GZ", ".gz", "a.tar", "a.tar.gz"},
        {"dir\\", "", "", ""},
        {"", "", "", ""},
        // The second byte of 表 is 0x5C, a backslash: it does not cut the name.
        {"res\\表.PPS", ".pps", "表", "表.pps"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetExtensionLower(c.path), c.ext) << c.path;
        EXPECT_EQ(GetFileBaseName(c.path), c.base) << c.path;
        EXPECT_EQ(GetFileNameWithExt(c.path), c.nameWithExt) << c.path;
    }
}

}  // namespace

/*
 * Tests reading and editing of INI files, with exact bytes compared after each group of edits.
 * Lookups ignore case and fall back to the caller's default, while edits touch only the lines
 * concerned and keep comments, blank lines and line ends. Files are prepared with WriteWholeFile,
 * changed through the INI functions, and read back raw.
 */
#include "platform/IniFile.h"

#include "platform/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempFolder;

// Returns raw bytes, so comparisons also cover line ends and the spelling of keys.
std::string Read(const std::string& path)
{
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

TEST(IniFile, MissingFileReadsAsDefaults)
{
    TempFolder dir;
    const std::string ini = dir / "none.ini";
    EXPECT_EQ(platform::IniGetString(ini, "GAMESET", "Music", "1"), "1");
    EXPECT_EQ(platform::IniGetInt(ini, "GAMESET", "Music", 7), 7);
    EXPECT_TRUE(platform::IniGetKeys(ini, "GAMESET").empty());
}

TEST(IniFile, ReadsWithoutRegardToCaseAndTrims)
{
    TempFolder dir;
    const std::string ini = dir / "a.ini";
    // The same key stands in two sections, so a lookup that ran past its section would be noticed.
    // Spaces around names and values and the quotes around a value are not part of the result.
    ASSERT_TRUE(platform::WriteWholeFile(ini, "; comment\r\n[Throwwait]\r\n ThrowTime = 40 \r\n"
                                              "name=\"两 个\"\r\nneg=-12x\r\nword=abc\r\nempty=\r\n"
                                              "[other]\r\nthrowtime=1\r\n"));
    EXPECT_EQ(platform::IniGetInt(ini, "throwwait", "throwtime", 0), 40);
    EXPECT_EQ(platform::IniGetString(ini, "THROWWAIT", "NAME", ""), "两 个");
    struct Case {
        const char* key;
        // A number is read up to the first character that does not fit, so -12x gives -12 and abc
        // gives 0. The default of 5 applies only to an empty value or a missing key.
        int expected;
    } cases[] = {{"neg", -12}, {"word", 0}, {"empty", 5}, {"missing", 5}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::IniGetInt(ini, "throwwait", c.key, 5), c.expected) << c.key;
    EXPECT_EQ(platform::IniGetInt(ini, "other", "throwtime", 0), 1);
    // Keys come in file order and in their original spelling, although the section was found
    // regardless of case.
    EXPECT_EQ(platform::IniGetKeys(ini, "throwwait"),
              (std::vector<std::string>{"ThrowTime", "name", "neg", "word", "empty"}));
}

TEST(IniFile, WritingKeepsOtherLinesAndComments)
{
    TempFolder dir;
    const std::string ini = dir / "b.ini";
    ASSERT_TRUE(platform::WriteWholeFile(ini, "; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"));
    ASSERT_TRUE(platform::IniWriteString(ini, "a", "X", "9"));
    ASSERT_TRUE(platform::IniWriteString(ini, "A", "z", "3"));
    ASSERT_TRUE(platform::IniWriteString(ini, "C", "w", "4"));
    ASSERT_TRUE(platform::IniWriteString(ini, "B", "y", std::nullopt));
    // Replacing x keeps its place but takes the spelling X from the call. The new key z goes
    // before the blank line that ends section A, the new section C is set off by a blank line, and
    // nullopt removes y but leaves its header.
    EXPECT_EQ(Read(ini), "; keep me\r\n[A]\r\nX=9\r\nz=3\r\n\r\n[B]\r\n\r\n[C]\r\nw=4\r\n");
    ASSERT_TRUE(platform::IniDeleteSection(ini, "b"));
    // The blank line that followed the header goes together with section B.
    EXPECT_EQ(Read(ini), "; keep me\r\n[A]\r\nX=9\r\nz=3\r\n\r\n[C]\r\nw=4\r\n");
}

TEST(IniFile, WritingCreatesTheFileAndKeepsGbkBytes)
{
    TempFolder dir;
    const std::string ini = dir / "new.ini";
    ASSERT_TRUE(platform::IniWriteString(ini, "FIXDEPOSIT", "Fix0", "一万两"));
    // A new file gets Windows line ends, and the value's bytes are stored unconverted.
    EXPECT_EQ(Read(ini), "[FIXDEPOSIT]\r\nFix0=一万两\r\n");
    EXPECT_EQ(platform::IniGetString(ini, "fixdeposit", "fix0", ""), "一万两");
    // Unix line ends of an existing file are kept.
    const std::string unixIni = dir / "unix.ini";
    ASSERT_TRUE(platform::WriteWholeFile(unixIni, "[S]\nk=v\n"));
    ASSERT_TRUE(platform::IniWriteString(unixIni, "S", "n", "m"));
    EXPECT_EQ(Read(unixIni), "[S]\nk=v\nn=m\n");
}

}  // namespace

/*
 * Tests path lookup, whole-file access and the choice of the system folder on a real file system.
 * Temporary folders keep the files apart, and ScopedEnv puts environment variables back after use.
 * Paths written with backslashes, another case or GBK names have to lead to the file as it is
 * spelled on disk. The folder tests change process-wide settings, so each change is undone before
 * the test ends.
 */
#include "platform/Files.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using testing_support::TempFolder;

TEST(Files, ResolvesProgramPathsWithEitherSlashAndAnyCase)
{
    TempFolder home(true);
    ASSERT_TRUE(platform::CreateDirectories(home / "Skins/Deep"));
    ASSERT_TRUE(platform::WriteWholeFile(home / "Skins/Deep/Frame.ZQR", "x"));

    // The answer has the spelling found on disk, not the one asked for, so it can be opened on a
    // file system that tells case apart.
    EXPECT_EQ(platform::ResolvePath("skins\\deep\\frame.zqr"), home / "Skins/Deep/Frame.ZQR");
    EXPECT_EQ(platform::ResolvePath("SKINS/deep/FRAME.zqr"), home / "Skins/Deep/Frame.ZQR");
    // Missing components are kept as given, after the part that matched.
    EXPECT_EQ(platform::ResolvePath("skins\\new\\a.pps"), home / "Skins/new/a.pps");
    // Absolute paths are not put under the program folder.
    EXPECT_EQ(platform::ResolvePath(home.Path() + "skins/DEEP"), home / "Skins/Deep");
}

TEST(Files, GbkNamesBecomeUtf8OnDisk)
{
    TempFolder home(true);
    const std::string gbkName = "回放.qvrep";
    const std::string disk = platform::ResolvePath(gbkName);
    // The expected name is written as UTF-8 byte escapes, three bytes for each of the two
    // characters, so it does not depend on the encoding of this source.
    EXPECT_EQ(disk, home / "\xE5\x9B\x9E\xE6\x94\xBE.qvrep");
    ASSERT_TRUE(platform::WriteWholeFile(disk, "data"));
    std::string back;
    // The extension differs in case from the stored file, so conversion and case matching have to
    // work together.
    ASSERT_TRUE(platform::ReadWholeFile(platform::ResolvePath("回放.QVREP"), back));
    EXPECT_EQ(back, "data");
}

TEST(Files, ReadWriteAppendAndExistence)
{
    TempFolder dir;
    const std::string file = dir / "a.bin";
    std::string bytes;
    EXPECT_FALSE(platform::ReadWholeFile(file, bytes));
    EXPECT_FALSE(platform::PathExists(file, false));
    ASSERT_TRUE(platform::WriteWholeFile(file, std::string("a\0b", 3)));
    ASSERT_TRUE(platform::AppendToFile(file, "c"));
    ASSERT_TRUE(platform::ReadWholeFile(file, bytes));
    // Four bytes are expected: the zero in the middle must survive both the write and the append.
    EXPECT_EQ(bytes, std::string("a\0bc", 4));
    EXPECT_TRUE(platform::PathExists(file, false));
    // The second argument selects the kind: true asks for a folder, false for a file, and a path
    // of the other kind does not count.
    EXPECT_FALSE(platform::PathExists(file, true));
    EXPECT_TRUE(platform::PathExists(dir.Path(), true));
    // Empty writes are writes too (and hand no null pointer to the C library).
    ASSERT_TRUE(platform::AppendToFile(file, std::string_view()));
    ASSERT_TRUE(platform::WriteWholeFile(dir / "empty.bin", std::string_view()));
    ASSERT_TRUE(platform::ReadWholeFile(dir / "empty.bin", bytes));
    EXPECT_EQ(bytes, "");
    ASSERT_TRUE(platform::ReadWholeFile(file, bytes));
    // A write into a folder that does not exist fails and leaves nothing behind.
    EXPECT_FALSE(platform::WriteWholeFile(dir / "none/b.bin", "x"));
    EXPECT_TRUE(platform::RemoveFile(file));
    EXPECT_FALSE(platform::PathExists(file, false));
}

// Sets or clears an environment variable for its own lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The old value is copied because a later setenv may invalidate the pointer from getenv.
        if (const char* old = std::getenv(name))
            old_ = old;
        // Null removes the variable, while an empty text leaves it set but empty; the cases below
        // need both.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; string literals do.
    const char* name_;
    // Empty when the variable was not set before, which differs from being set to an empty text.
    std::optional<std::string> old_;
};

TEST(Files, SystemFolderFromTheEnvironment)
{
    struct Case {
        const char* systemDir;
        const char* configHome;
        const char* home;
        const char* expected;
    };
    // The program's own variable comes first, then the configuration folder, then the home folder.
    // An empty first variable counts as not set, and the result ends in exactly one slash whether
    // or not the input had one.
    const Case cases[] = {
        {"/srv/sys", "/cfg", "/home/u", "/srv/sys/"},
        {"/srv/sys/", nullptr, "/home/u", "/srv/sys/"},
        {"", "/cfg", "/home/u", "/cfg/zabrik/"},
        {nullptr, "/cfg/", "/home/u", "/cfg/zabrik/"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/zabrik/"},
    };
    for (const Case& c : cases) {
        ScopedEnv a("ZABRIK_SYSTEM_DIR", c.systemDir);
        ScopedEnv b("XDG_CONFIG_HOME", c.configHome);
        ScopedEnv d("HOME", c.home);
        EXPECT_EQ(platform::SystemFolder(), c.expected) << c.expected;
    }
    // A folder set by the program wins until it is cleared.
    ScopedEnv a("ZABRIK_SYSTEM_DIR", "/srv/sys");
    platform::SetSystemFolder("/tmp/x");
    EXPECT_EQ(platform::SystemFolder(), "/tmp/x/");
    // Clearing also keeps the setting from reaching tests that run later in the same process.
    platform::SetSystemFolder("");
    EXPECT_EQ(platform::SystemFolder(), "/srv/sys/");
}

}  // namespace

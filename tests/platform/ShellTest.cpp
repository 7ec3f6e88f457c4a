/*
 * Checks which web addresses and local paths are passed on to the opener, and in what form. The
 * recording shell keeps what would have been opened in a list and can be told to fail the launch,
 * so no real program starts. A refused input must both return false and leave that list empty.
 */
#include "platform/Shell.h"

#include "platform/Files.h"
#include "platform/headless/RecordingShell.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ShellTest, OnlyPlainWebAddressesReachTheOpener)
{
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"http://example.org/a?b=1", true},
        {"HTTPS://example.org", true},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-e http://example.org", false},
        {"http://example.org/a b", false},
        {"http://example.org/\n--help", false},
        {"http://example.org/\x7f", false},
        {"ftp://example.org", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A new shell per case keeps the count at 0 or 1, whatever earlier cases opened.
        platform::RecordingShell shell;
        EXPECT_EQ(shell.OpenWebPage(c.url), c.opens) << c.url;
        EXPECT_EQ(shell.opened.size(), c.opens ? 1u : 0u) << c.url;
    }
}

TEST(ShellTest, GbkAddressesGoOutAsUtf8AndAFailedStartIsReported)
{
    platform::RecordingShell shell;
    ASSERT_TRUE(shell.OpenWebPage("http://example.org/\xC5\xC6"));  // GBK 牌
    ASSERT_EQ(shell.opened.size(), 1u);
    // The two GBK bytes become three UTF-8 bytes, while the ASCII part stays as it was.
    EXPECT_EQ(shell.opened[0], "http://example.org/\xE7\x89\x8C");
    shell.failLaunch = true;
    EXPECT_FALSE(shell.OpenWebPage("http://example.org/"));
}

TEST(ShellTest, LocalPathsOpenOnlyWhenAbsoluteAndExistingAndGoOutCanonical)
{
    testing_support::TempFolder home;
    ASSERT_TRUE(platform::CreateDirectories(home / "temp"));
    ASSERT_TRUE(platform::WriteWholeFile(home / "temp/a.jpg", "x"));
    // Taken from the platform rather than pasted together, because the temporary folder may itself
    // lie behind a symbolic link.
    const std::string canonical = platform::CanonicalPath(home / "temp/a.jpg");
    ASSERT_FALSE(canonical.empty());
    ASSERT_EQ(canonical[0], '/');
    struct Case {
        std::string path;
        std::string opened;  // empty: nothing opens
    };
    // The dotted path must come out the same as the direct one, and a folder opens as a file does.
    // "temp/a.jpg" is refused for being relative.
    const Case cases[] = {
        {home / "temp/a.jpg", canonical},
        {home / "temp/../temp/./a.jpg", canonical},
        {home / "temp", platform::CanonicalPath(home / "temp")},
        {home / "temp/missing.jpg", ""},
        {"temp/a.jpg", ""},
        {"-e", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        platform::RecordingShell shell;
        EXPECT_EQ(shell.OpenLocalPath(c.path), !c.opened.empty()) << c.path;
        EXPECT_EQ(shell.opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened})
            << c.path;
    }
    platform::RecordingShell failing;
    // The path is one that opened above, so the false result comes from the launch alone.
    failing.failLaunch = true;
    EXPECT_FALSE(failing.OpenLocalPath(home / "temp/a.jpg"));
}

}  // namespace

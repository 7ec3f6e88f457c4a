#include "platform/Shell.h"

#include "platform/headless/RecordingShell.h"

#include <gtest/gtest.h>

#include <string>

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
    EXPECT_EQ(shell.opened[0], "http://example.org/\xE7\x89\x8C");
    shell.failLaunch = true;
    EXPECT_FALSE(shell.OpenWebPage("http://example.org/"));
}

}  // namespace

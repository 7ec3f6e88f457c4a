/*
 * Compares whole Exec lines: the path is quoted, reserved characters gain two backslashes, and %f
 * stays outside the quotes.
 */
#include "game/DesktopEntry.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopEntryTest, ExecLineQuotesTheProgramPath)
{
    EXPECT_EQ(DesktopExecLine("/opt/my game/zabrik"), "\"/opt/my game/zabrik\" %f");
    EXPECT_EQ(DesktopExecLine("/opt/a\"b/zabrik"), "\"/opt/a\\\\\"b/zabrik\" %f");
    // A backslash becomes four, and a percent sign is doubled.
    EXPECT_EQ(DesktopExecLine("/opt/$x`y\\z/100%"), "\"/opt/\\\\$x\\\\`y\\\\\\\\z/100%%\" %f");
}

}  // namespace

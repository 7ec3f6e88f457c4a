/*
 * Stores a usable screen size, reads both fields back, and restores the earlier size because the
 * setting outlives the test.
 */
#include "platform/Screen.h"

#include <gtest/gtest.h>

namespace {

TEST(Screen, KeepsTheReportedUsableSize)
{
    platform::ScreenSize before = platform::UsableScreenSize();
    platform::SetUsableScreenSize({1280, 720});
    EXPECT_EQ(platform::UsableScreenSize().width, 1280);
    EXPECT_EQ(platform::UsableScreenSize().height, 720);
    platform::SetUsableScreenSize(before);
}

}  // namespace

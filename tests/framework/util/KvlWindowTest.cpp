/*
 * Checks that the main window flashes only when a host is set and its window is not in the
 * foreground.
 */
#include "framework/util/KvlWindow.h"

#include <gtest/gtest.h>

namespace {

class RecordingHost : public MainWindowAttention {
public:
    bool IsMainWindowForeground() override { return foreground; }
    void FlashMainWindow() override { ++flashes; }
    bool foreground = false;
    int flashes = 0;
};

TEST(KvlWindow, FlashesOnlyAnInactiveMainWindow)
{
    FlashMainWindowIfInactive();  // no host: nothing
    RecordingHost host;
    SetMainWindowAttention(&host);
    FlashMainWindowIfInactive();
    EXPECT_EQ(host.flashes, 1);
    host.foreground = true;
    FlashMainWindowIfInactive();
    EXPECT_EQ(host.flashes, 1);
    // The host is a local object, so it is unset before it goes away.
    SetMainWindowAttention(nullptr);
}

}  // namespace

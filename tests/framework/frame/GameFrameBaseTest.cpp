#include "framework/frame/GameFrameBase.h"

#include "tests/support/RecordingFrameObject.h"

#include <gtest/gtest.h>

namespace {

TEST(GameFrameBaseTest, BoxOperationsAreVirtualAndEmptyInTheBase)
{
    GameFrameBase base;
    base.ShowMessageBox("a", EngineMessage(), EngineMessage(), 5, 0, "");
    base.ShowTimedNotice("b", 10, 1, "");
    base.ShowMessageBoxEx("c", "d", 1, 60, 1, "", "", "");

    testing_support::RecordingFrameObject recording;
    GameFrameBase& frame = recording;
    frame.ShowTimedNotice("b", 10, 0x31, "zqf大哭");
    ASSERT_EQ(recording.boxes.size(), 1u);
    EXPECT_EQ(recording.boxes[0].kind, "TimedNotice");
    EXPECT_EQ(recording.boxes[0].flags, 0x31u);
    EXPECT_EQ(recording.boxes[0].icon, "zqf大哭");
}

}  // namespace

/*
 * Drives an engine clock from a fake one to check its millisecond readings, counted from
 * construction or from the value given to Reset.
 */
#include "engine/core/EngineClock.h"

#include "platform/headless/FakeClock.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineClock, StartsAtZeroAndFollowsTheClock)
{
    platform::FakeClock clock(5000000);
    EngineClock engine(clock);
    EXPECT_EQ(engine.GetTime(), 0);
    clock.AdvanceMicroseconds(1500);
    // 1500 microseconds read as 1, yet the odd 500 are not lost from the source: the next total,
    // 1001500, reads 1001.
    EXPECT_EQ(engine.GetTime(), 1);
    clock.AdvanceMilliseconds(1000);
    EXPECT_EQ(engine.GetTime(), 1001);
    engine.Reset(300);
    EXPECT_EQ(engine.GetTime(), 300);
}

TEST(EngineClock, NeverRunsBackwards)
{
    platform::FakeClock clock(5000000);
    EngineClock engine(clock);
    clock.AdvanceMilliseconds(1000);
    EXPECT_EQ(engine.GetTime(), 1000);
    clock.AdvanceMilliseconds(-400);  // the counter steps back
    EXPECT_EQ(engine.GetTime(), 1000);
    clock.AdvanceMilliseconds(300);
    // The source stands at 1000 - 400 + 300 = 900, still below the highest reading, so 1000 is
    // held. Another 200 makes 1100 and time moves on.
    EXPECT_EQ(engine.GetTime(), 1000);
    clock.AdvanceMilliseconds(200);
    EXPECT_EQ(engine.GetTime(), 1100);
}

class SteppedClock : public EngineClock {
public:
    using EngineClock::EngineClock;
    int64_t GetTime() override { return EngineClock::GetTime() + 1000; }
};

TEST(EngineClock, TimeIsVirtual)
{
    platform::FakeClock clock;
    SteppedClock stepped(clock);
    EngineClock& base = stepped;
    EXPECT_EQ(base.GetTime(), 1000);
}

}  // namespace

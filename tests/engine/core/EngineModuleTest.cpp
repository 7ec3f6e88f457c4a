#include "engine/core/EngineModule.h"

#include "engine/core/GameCore.h"
#include "platform/headless/FakeClock.h"
#include "tests/support/ScriptedModule.h"

#include <gtest/gtest.h>

namespace {

using testing_support::ScriptedModule;

TEST(EngineModule, Construction)
{
    ScriptedModule m(1);
    EXPECT_EQ(m.GetFlags(), MODULE_FLAG_BUILT);
    EXPECT_EQ(m.GetTickInterval(), 10u);
    EXPECT_EQ(m.GetLastTickTime(), 0u);
    EXPECT_EQ(m.GetReferenceCount(), 0);
    EXPECT_EQ(m.GetRing().GetCapacity(), 16u);
    EXPECT_EQ(m.GetCore(), nullptr);
    EXPECT_EQ(m.SendEngineMessage(1, 1, 0, 0), 0);
    EXPECT_EQ(m.PostEngineMessage(1, 1, 0, 0), 0u);
    EXPECT_EQ(m.FindModule(1), nullptr);
}

TEST(EngineModule, TickPacing)
{
    ScriptedModule m(1);
    EXPECT_EQ(m.Tick(100), 0);  // inactive
    EXPECT_EQ(m.GetLastTickTime(), 0u);
    EXPECT_TRUE(m.updates.empty());
    m.Activate();
    EXPECT_EQ(m.Tick(100), 1);
    EXPECT_EQ(m.updates, std::vector<uint32_t>{100});
    EXPECT_EQ(m.Tick(110), 1);  // interval + 10: not yet
    EXPECT_EQ(m.updates.size(), 1u);
    EXPECT_EQ(m.Tick(111), 1);  // interval + 11
    EXPECT_EQ(m.updates, (std::vector<uint32_t>{100, 111}));
    m.SetTickInterval(100);
    EXPECT_EQ(m.Tick(211), 1);
    EXPECT_EQ(m.updates.size(), 2u);
    EXPECT_EQ(m.Tick(212), 1);
    EXPECT_EQ(m.updates.size(), 3u);
    // The unsigned difference also paces across the wrap of the 32-bit time.
    m.SetTickInterval(10);
    EXPECT_EQ(m.Tick(0xFFFFFFF0u), 1);
    EXPECT_EQ(m.Tick(5), 1);
    EXPECT_EQ(m.updates.back(), 5u);
    m.Deactivate();
    EXPECT_EQ(m.Tick(1000), 0);
    EXPECT_EQ(m.GetLastTickTime(), 5u);
    m.SetFaultTrap(true);
    EXPECT_EQ(m.IsFaultTrapped(), 1);
    m.SetFaultTrap(false);
    EXPECT_EQ(m.IsFaultTrapped(), 0);
}

TEST(EngineModule, OverlongRingIsDroppedWithANotice)
{
    platform::FakeClock clock;
    GameCore core(clock);
    auto inputOwned = std::make_unique<ScriptedModule>(CORVANE_MODULE_INPUT);
    ScriptedModule* input = inputOwned.get();
    input->maxQueue = 1024;
    input->dispatchOnUpdate = false;
    core.LoadModule(std::move(inputOwned), 1, 1);
    auto noticesOwned = std::make_unique<ScriptedModule>(CORVANE_MODULE_NOTICE);
    ScriptedModule* notices = noticesOwned.get();
    core.LoadModule(std::move(noticesOwned), 1, 1);

    for (int i = 0; i < 1025; ++i)
        core.PostEngineMessage(CORVANE_MODULE_INPUT, 1044, i, 0);
    clock.AdvanceMilliseconds(20);
    core.Update();
    EXPECT_EQ(input->GetRing().GetSize(), 1025u);
    EXPECT_TRUE(notices->messages.empty());

    core.PostEngineMessage(CORVANE_MODULE_INPUT, 1045, 1, 0);
    core.PostEngineMessage(CORVANE_MODULE_INPUT, 1046, 2, 0);
    clock.AdvanceMilliseconds(20);
    core.Update();
    ASSERT_EQ(notices->messages.size(), 1u);
    EXPECT_EQ(notices->messages[0].type, CORVANE_NOTICE_QUEUE_OVERFLOW);
    EXPECT_EQ(notices->messages[0].data, CORVANE_MODULE_INPUT);
    // Only the new messages are left, in posting order.
    input->DispatchQueuedMessages();
    ASSERT_EQ(input->messages.size(), 2u);
    EXPECT_EQ(input->messages[0].type, 1045u);
    EXPECT_EQ(input->messages[1].type, 1046u);
    EXPECT_EQ(input->GetRing().GetSize(), 0u);
}

TEST(EngineModule, InactiveModuleStillPullsItsMessages)
{
    platform::FakeClock clock;
    GameCore core(clock);
    auto owned = std::make_unique<ScriptedModule>(CORVANE_MODULE_PAINT);
    ScriptedModule* paint = owned.get();
    core.LoadModule(std::move(owned), 0, 1);
    core.PostEngineMessage(CORVANE_MODULE_PAINT, 1033, 0, 0);
    clock.AdvanceMilliseconds(20);
    core.Update();
    EXPECT_TRUE(paint->updates.empty());
    EXPECT_EQ(paint->GetRing().GetSize(), 1u);
    EXPECT_TRUE(core.GetQueuedMessages().empty());
}

}  // namespace

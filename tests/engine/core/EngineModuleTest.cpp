/*
 * Checks a module on its own and inside a GameCore: how it paces its updates, pulls messages into
 * its ring, and gives back data that a message owns. The first two tests drive a bare module by
 * hand, while the others load scripted modules into a core and step a fake clock. A posted message
 * waits in the core's queue, moves to the target's ring when the core updates, and reaches the
 * module when the ring is dispatched. The 20 ms steps exceed the default tick interval of 10, so
 * active modules are due in each of those frames.
 */
#include "engine/core/EngineModule.h"

#include "engine/core/GameCore.h"
#include "platform/headless/FakeClock.h"
#include "tests/support/ScriptedModule.h"

#include <gtest/gtest.h>

#include <vector>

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
    // Without a core there is nobody to route through, so sending and posting both answer 0 and a
    // lookup answers null, even for the module's own id.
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
    // Tick answers whether the module is active, not whether it updated: the calls at 110 and 211
    // also give 1 although no update runs.
    EXPECT_EQ(m.Tick(100), 1);
    EXPECT_EQ(m.updates, std::vector<uint32_t>{100});
    EXPECT_EQ(m.Tick(110), 1);  // interval + 10: not yet
    EXPECT_EQ(m.updates.size(), 1u);
    // A skipped tick must leave the last tick time alone. It is still 100 here, so 111 is 11 past
    // it; had the call at 110 moved it, the difference would be 1.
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
    // 5 minus 0xFFFFFFF0 is 21 in unsigned 32-bit arithmetic, which is more than the interval of
    // 10, so the update runs.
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
    // The core takes ownership in LoadModule, so the raw pointer is fetched before the move and
    // holds only while the module stays loaded.
    ScriptedModule* input = inputOwned.get();
    input->maxQueue = 1024;
    input->dispatchOnUpdate = false;
    core.LoadModule(std::move(inputOwned), 1, 1);
    auto noticesOwned = std::make_unique<ScriptedModule>(CORVANE_MODULE_NOTICE);
    ScriptedModule* notices = noticesOwned.get();
    core.LoadModule(std::move(noticesOwned), 1, 1);

    // One more than maxQueue, and with dispatching off nothing drains the ring between the two
    // frames.
    for (int i = 0; i < 1025; ++i)
        core.PostEngineMessage(CORVANE_MODULE_INPUT, 1044, i, 0);
    clock.AdvanceMilliseconds(20);
    core.Update();
    EXPECT_EQ(input->GetRing().GetSize(), 1025u);
    // No notice yet, because the length is tested before new messages are pulled: this frame
    // tested an empty ring and then took in 1025.
    EXPECT_TRUE(notices->messages.empty());

    core.PostEngineMessage(CORVANE_MODULE_INPUT, 1045, 1, 0);
    core.PostEngineMessage(CORVANE_MODULE_INPUT, 1046, 2, 0);
    clock.AdvanceMilliseconds(20);
    core.Update();
    // The second frame finds 1025 waiting, above the limit of 1024, clears the ring, reports it
    // once and then pulls the two new messages.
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

// Whatever happens to a message that owns its data, the data comes back once: delivered,
// dropped by an overlong ring, or still queued when its sender is unloaded.
TEST(EngineModule, OwnedMessagesAreReleasedOnceWhateverBecomesOfThem)
{
    // Static, so that the lambda can count without a capture. Statics outlive the test body, hence
    // the reset for a repeated run.
    static int released = 0;
    static int releasedTwice = 0;
    released = releasedTwice = 0;
    const MessageRelease count = [](const ModuleMessage& m) {
        int* marks = MessagePointer<int>(m.data);
        // Compares the mark's old value: the first release of a message sees 0 and adds nothing, a
        // second one would see 1 and be counted.
        releasedTwice += (*marks)++ > 0;
        ++released;
    };
    platform::FakeClock clock;
    GameCore core(clock);
    auto receiverOwned = std::make_unique<ScriptedModule>(CORVANE_MODULE_OBJECT);
    ScriptedModule* receiver = receiverOwned.get();
    receiver->maxQueue = 8;
    core.LoadModule(std::move(receiverOwned), 1, 1);
    core.LoadModule(std::make_unique<ScriptedModule>(CORVANE_MODULE_NOTICE), 1, 1);
    auto senderOwned = std::make_unique<ScriptedModule>(CORVANE_MODULE_INPUT);
    ScriptedModule* sender = senderOwned.get();
    core.LoadModule(std::move(senderOwned), 1, 1);

    // The messages carry addresses into this vector, so it gets its full size up front and must
    // not grow while they are under way.
    std::vector<int> marks(40, 0);
    // Delivered: released after the receiver's OnMessage.
    sender->PostOwnedMessage(CORVANE_MODULE_OBJECT, 1, MessageData(&marks[0]), 0, count);
    clock.AdvanceMilliseconds(20);
    core.Update();
    EXPECT_EQ(receiver->messages.size(), 1u);
    EXPECT_EQ(released, 1);
    // Dropped with an overlong ring: more than 8 wait while the receiver does not dispatch.
    receiver->dispatchOnUpdate = false;
    for (int i = 1; i < 11; ++i)
        sender->PostOwnedMessage(CORVANE_MODULE_OBJECT, 2, MessageData(&marks[i]), 0, count);
    clock.AdvanceMilliseconds(20);
    core.Update(); // pulled: 10 in the ring
    clock.AdvanceMilliseconds(20);
    core.Update(); // overlong: cleared
    // 1 delivered earlier plus the 10 cleared from the ring.
    EXPECT_EQ(released, 11);
    // Still queued when the sender goes: in the core's queue and in the receiver's ring.
    sender->PostOwnedMessage(CORVANE_MODULE_OBJECT, 3, MessageData(&marks[11]), 0, count);
    clock.AdvanceMilliseconds(20);
    core.Update();
    sender->PostOwnedMessage(CORVANE_MODULE_OBJECT, 3, MessageData(&marks[12]), 0, count);
    ASSERT_EQ(core.UnloadModule(CORVANE_MODULE_INPUT), CORVANE_RETURN_OK);
    // Unloading the sender takes back mark 11 from the receiver's ring and mark 12 from the core's
    // queue, which no frame has pulled yet: 11 + 2 = 13.
    EXPECT_EQ(released, 13);
    // A message without an owner module goes back when the core goes.
    {
        GameCore other(clock);
        ModuleMessage loose{CORVANE_MODULE_OBJECT, 4, MessageData(&marks[13]), 0, count, nullptr};
        other.PostModuleMessage(loose);
    }
    EXPECT_EQ(released, 14);
    EXPECT_EQ(releasedTwice, 0);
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
    // Pulling does not depend on the active flag: the message has left the core's queue and waits
    // in the ring, undispatched because no update ran.
    EXPECT_EQ(paint->GetRing().GetSize(), 1u);
    EXPECT_TRUE(core.GetQueuedMessages().empty());
}

}  // namespace

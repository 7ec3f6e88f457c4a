#include "engine/objects/TimedEvent.h"

#include "engine/objects/ObjectModule.h"
#include "tests/engine/objects/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace objects_test {
namespace {

// What the test events record: every run as (name, elapsed).
struct RunLog {
    std::vector<std::pair<char, uint32_t>> runs;
    std::string Names() const
    {
        std::string s;
        for (auto& r : runs)
            s += r.first;
        return s;
    }
};

// params: 0 the log, 1 the name, 2 the run count after which the event is done (0: never).
int RecordRun(EngineObject*, uintptr_t* params, GameCore*, uint32_t elapsed)
{
    auto* log = MessagePointer<RunLog>(params[0]);
    log->runs.emplace_back(static_cast<char>(params[1]), elapsed);
    ++params[3];
    return (params[2] != 0 && params[3] >= params[2]) ? 1 : 0;
}

class TimedEventTest : public SceneTest {
protected:
    TimedEvent* Event(char name, uint32_t runs, uint32_t interval = 0, EngineObject* target = nullptr)
    {
        TimedEvent* e = module->NewTimedEvent();
        e->params[0] = MessageData(&log);
        e->params[1] = static_cast<uintptr_t>(name);
        e->params[2] = runs;
        e->interval = interval;
        e->target = target;
        e->callback = RecordRun;
        return e;
    }
    void Post(uint32_t type, uintptr_t data = 0) { core.PostEngineMessage(CORVANE_MODULE_OBJECT, type, data, 0); }
    void PostEvent(TimedEvent* e) { Post(OM_ADD_TIMED_EVENT, MessageData(e)); }
    EventGroup* Begin()
    {
        EventGroup* g = module->NewEventGroup();
        Post(OM_BEGIN_GROUP, MessageData(g));
        return g;
    }
    void Next() { Post(OM_NEXT_GROUP, MessageData(module->NewEventGroup())); }
    void End() { Post(OM_END_GROUP); }

    RunLog log;
};

TEST_F(TimedEventTest, RunsAtOnceThenEveryIntervalWithElapsedFromTheFirstRun)
{
    PostEvent(Event('a', 0, 30));
    Frame(20);  // added and run: elapsed 0
    Frame(20);  // 20 ms: too early
    Frame(20);  // 40 ms
    Frame(20);  // 20 ms after that run: too early
    Frame(20);  // 80 ms
    ASSERT_EQ(log.runs.size(), 3u);
    EXPECT_EQ(log.runs[0].second, 0u);
    EXPECT_EQ(log.runs[1].second, 40u);
    EXPECT_EQ(log.runs[2].second, 80u);
    EXPECT_EQ(module->CountLiveEvents(), 1);
}

TEST_F(TimedEventTest, IdsComeFromOneCounterForEventsAndGroups)
{
    TimedEvent* e = module->NewTimedEvent();
    EventGroup* g = module->NewEventGroup();
    TimedEvent* f = module->NewTimedEvent();
    EXPECT_EQ(g->id, e->id + 1);
    EXPECT_EQ(f->id, e->id + 2);
}

TEST_F(TimedEventTest, CompletionMessageOnDoneAndQueryOnCancelToo)
{
    ProbeObject* receiver = Add(0, 0, 1, 1);
    TimedEvent* done = Event('d', 1);
    done->completion = EngineMessage(receiver->GetId(), 80000020, 0, 0);
    TimedEvent* cancelled = Event('c', 0, 1000);
    cancelled->completion = EngineMessage(receiver->GetId(), 80000021, 0, 0);
    PostEvent(done);
    PostEvent(cancelled);
    Frame();
    Post(OM_CANCEL_EVENT, static_cast<uint32_t>(cancelled->id));
    Frame();
    ASSERT_EQ(receiver->received.size(), 1u);
    EXPECT_EQ(receiver->received[0].code, 80000020u);
    ASSERT_EQ(receiver->queried.size(), 2u);
    EXPECT_EQ(receiver->queried[1].code, 80000021u);
    EXPECT_EQ(module->CountLiveEvents(), 0);
    EXPECT_EQ(log.Names(), "dc");  // the cancelled one never ran again
}

TEST_F(TimedEventTest, RemovingAnObjectCancelsItsEventsWithoutAnotherRun)
{
    ProbeObject* target = Add(0, 0, 1, 1);
    PostEvent(Event('t', 0, 0, target));
    PostEvent(Event('u', 0, 0));  // no target: never hit
    Frame();
    module->RemoveObject(target->GetId());
    Frame();
    Frame();
    EXPECT_EQ(log.Names(), "tuuu");
    EXPECT_EQ(module->CountLiveEvents(), 1);
}

TEST_F(TimedEventTest, CancelObjectEventsByMessage)
{
    ProbeObject* target = Add(0, 0, 1, 1);
    PostEvent(Event('t', 0, 0, target));
    Post(OM_CANCEL_OBJECT_EVENTS, target->GetId());
    Frame();  // cancelled before the runner's first pass
    EXPECT_EQ(log.Names(), "");
    EXPECT_EQ(module->CountLiveEvents(), 0);
}

TEST_F(TimedEventTest, SecondStepWaitsForEveryItemOfTheFirst)
{
    Begin();
    TimedEvent* a = Event('a', 0);
    PostEvent(a);
    PostEvent(Event('b', 2));
    Next();
    PostEvent(Event('c', 1));
    End();
    Frame();  // a and b run; c waits
    EXPECT_EQ(log.Names(), "ab");
    Post(OM_CANCEL_EVENT, static_cast<uint32_t>(a->id));
    Frame();  // b done, a ended as cancelled: c is woken and runs in the same pass
    EXPECT_EQ(log.Names(), "abbc");
    Frame();
    EXPECT_EQ(log.Names(), "abbc");
    EXPECT_EQ(module->GetLiveGroupCount(), 0u);
    EXPECT_EQ(module->GetOpenGroup(), nullptr);
}

TEST_F(TimedEventTest, EmptyFirstStepDoesNotWaitAndEmptyLastStepIsDropped)
{
    Begin();
    Next();  // replaces the empty first step
    PostEvent(Event('a', 1));
    Next();
    End();  // drops the empty last step
    Frame();
    EXPECT_EQ(log.Names(), "a");
    EXPECT_EQ(module->GetLiveGroupCount(), 0u);
}

TEST_F(TimedEventTest, SubGroupInAWaitingStepWakesWithIt)
{
    Begin();
    PostEvent(Event('a', 2));
    Next();
    Begin();
    PostEvent(Event('s', 1));
    End();
    PostEvent(Event('c', 1));
    End();
    // After the whole group, a top-level event.
    Frame();
    EXPECT_EQ(log.Names(), "a");
    Frame();
    EXPECT_EQ(log.Names(), "aasc");
    EXPECT_EQ(module->GetLiveGroupCount(), 0u);
}

TEST_F(TimedEventTest, ParentStepEndsAfterItsSubGroup)
{
    Begin();
    Begin();
    PostEvent(Event('s', 2));
    End();
    Next();
    PostEvent(Event('n', 1));
    End();
    Frame();
    EXPECT_EQ(log.Names(), "s");
    Frame();
    EXPECT_EQ(log.Names(), "ssn");
    EXPECT_EQ(module->GetLiveGroupCount(), 0u);
}

TEST_F(TimedEventTest, CancellingAGroupByItsFirstStepAfterThatStepEnded)
{
    EventGroup* handle = Begin();
    PostEvent(Event('a', 1));
    Next();
    PostEvent(Event('b', 0));
    Next();
    PostEvent(Event('c', 0));
    End();
    Frame();  // a runs and is done; b is woken and runs
    EXPECT_EQ(log.Names(), "ab");
    const uint64_t handleId = handle->id;
    Post(OM_CANCEL_GROUP, handleId);
    Frame();
    Frame();
    EXPECT_EQ(log.Names(), "ab");  // b ended as cancelled; c was cancelled while waiting
    EXPECT_EQ(module->CountLiveEvents(), 0);
    EXPECT_EQ(module->GetLiveGroupCount(), 0u);
    Post(OM_CANCEL_GROUP, handleId);  // the whole group has ended: ignored
    Frame();
}

// The cancel names a group by id: once the group has ended, its record may serve a new
// group, and the old id cancels nothing of that one.
TEST_F(TimedEventTest, CancellingAnEndedGroupSparesTheGroupThatReusesItsRecord)
{
    EventGroup* first = Begin();
    const uint64_t firstId = first->id;
    PostEvent(Event('a', 1));
    End();
    Frame(); // a runs and is done: the group ends and its record goes back
    EXPECT_EQ(module->GetLiveGroupCount(), 0u);
    EventGroup* second = Begin();
    EXPECT_EQ(second, first); // the same record again
    PostEvent(Event('b', 3));
    End();
    Frame();
    Post(OM_CANCEL_GROUP, firstId);
    Frame();
    Frame();
    EXPECT_EQ(log.Names(), "abbb");
    Post(OM_CANCEL_GROUP, 0); // no group has id 0
    Frame();
}

TEST_F(TimedEventTest, MisusedGroupCallsPostNoticesAndChangeNothing)
{
    End();
    Next();
    PostEvent(Event('a', 1));
    Frame();
    EXPECT_EQ(log.Names(), "a");
    ASSERT_EQ(notices->messages.size(), 2u);
    EXPECT_EQ(notices->messages[0].type, CORVANE_NOTICE_MODULE_FAULT);
    EXPECT_STREQ(MessagePointer<const char>(notices->messages[0].data), "can't EndGroup without BeginGroup!");
    EXPECT_STREQ(MessagePointer<const char>(notices->messages[1].data), "can't NextGroup without BeginGroup!");
}

TEST_F(TimedEventTest, EventsAddedToAWokenStepRunAtOnce)
{
    Begin();
    PostEvent(Event('a', 1));
    Next();
    PostEvent(Event('b', 0));
    Frame();  // a done, step 2 woken; the step is still open
    PostEvent(Event('c', 1));
    End();
    Frame();
    EXPECT_EQ(log.Names(), "abbc");
}

TEST_F(TimedEventTest, CancellingAnUnknownIdChangesNothing)
{
    PostEvent(Event('a', 0));
    Post(OM_CANCEL_EVENT, 999999);
    Post(OM_CANCEL_OBJECT_EVENTS, 424242);
    Frame();
    Frame();
    EXPECT_EQ(log.Names(), "aa");
}

}  // namespace
}  // namespace objects_test

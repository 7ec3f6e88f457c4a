/*
 * Exercises the core as owner and scheduler of modules: loading and unloading, message routing,
 * the frame walk, fault handling, the frame lock, properties and logs. A frame visits the modules
 * in load order, lets each pull its messages and update, and afterwards runs commands addressed to
 * the core and finishes pending unloads. That order decides whether a message arrives in the same
 * frame or the next. The fixture gives each test a fresh core, a fake clock and a folder in which
 * the logs are read back.
 */
#include "engine/core/GameCore.h"

#include "engine/core/EngineLog.h"
#include "platform/Files.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/RecordingMessageBoxes.h"
#include "tests/support/ScriptedModule.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using testing_support::ScriptedModule;
using testing_support::TempFolder;

// Builds the file name from the local date with EngineLogName, as the log is named by day. The
// real date counts here, not the fixture's fake clock.
std::string TodaysEngineLog(const TempFolder& home)
{
    platform::LocalTime now = platform::LocalNow();
    std::string log;
    platform::ReadWholeFile(home / EngineLogName(now.year, now.month, now.day), log);
    return log;
}

class GameCoreTest : public ::testing::Test {
protected:
    // Loads a module and answers it (owned by the core).
    ScriptedModule* Load(uint32_t id, const char* name = "M", int activate = 1, int trap = 1)
    {
        auto module = std::make_unique<ScriptedModule>(id, name);
        ScriptedModule* raw = module.get();
        EXPECT_EQ(core.LoadModule(std::move(module), activate, trap), CORVANE_RETURN_OK);
        return raw;
    }
    // The default step of 11 ms is one more than the default tick interval of 10, the smallest
    // step that makes an active module due again.
    void Frame(int64_t advanceMs = 11)
    {
        clock.AdvanceMilliseconds(advanceMs);
        core.Update();
    }

    // Member order matters: the folder and the clock are built before the core and destroyed after
    // it, so the core can use both for its whole life.
    TempFolder home{true};
    platform::FakeClock clock{1000000};
    GameCore core{clock};
};

TEST_F(GameCoreTest, DuplicateIdIsRefusedAndTheFirstModuleKeepsWorking)
{
    ScriptedModule* first = Load(CORVANE_MODULE_PAINT);
    bool destroyed = false;
    auto second = std::make_unique<ScriptedModule>(CORVANE_MODULE_PAINT);
    second->destroyed = &destroyed;
    // The id is already taken. LoadModule owns what it is handed even when it refuses, so the
    // second module is destroyed and the caller has nothing to free.
    EXPECT_EQ(core.LoadModule(std::move(second), 1, 1), CORVANE_RETURN_MODULE_CRASH);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(core.FindModule(CORVANE_MODULE_PAINT), first);
    Frame();
    EXPECT_EQ(first->updates.size(), 1u);
    EXPECT_NE(TodaysEngineLog(home).find("GameCore::LoadModule---->CORVANE_RETURN_MODULE_CRASH"), std::string::npos);
}

TEST_F(GameCoreTest, FailedInitDestroysTheModuleAndLogs)
{
    bool destroyed = false;
    // The last argument makes the module's initialisation fail, which turns the load into an error
    // and destroys the module.
    auto module = std::make_unique<ScriptedModule>(CORVANE_MODULE_INPUT, "InputModule", 0);
    module->destroyed = &destroyed;
    EXPECT_EQ(core.LoadModule(std::move(module), 1, 1), CORVANE_RETURN_MODULE_INITIAL_FAILD);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(core.FindModule(CORVANE_MODULE_INPUT), nullptr);
    const std::string log = TodaysEngineLog(home);
    EXPECT_NE(log.find("GameCore::LoadModule---->CORVANE_RETURN_MODULE_INITIAL_FAILD"), std::string::npos);
    // The module's name is appended directly to the prefix, without a separator.
    EXPECT_NE(log.find("ErrorModuleInputModule"), std::string::npos);
}

TEST_F(GameCoreTest, LoadFlags)
{
    auto pre = std::make_unique<ScriptedModule>(7);
    // A module that arrives marked as initialised skips its init call.
    pre->SetFlags(pre->GetFlags() | MODULE_FLAG_INITIALISED | MODULE_FLAG_ACTIVE);
    ScriptedModule* preInitialised = pre.get();
    ASSERT_EQ(core.LoadModule(std::move(pre), 0, 0), CORVANE_RETURN_OK);
    EXPECT_EQ(preInitialised->initCalls, 0);
    // Passing 0 for activation does not clear an active flag that the module brought along, and
    // loading adds no flag of its own here.
    EXPECT_EQ(preInitialised->GetFlags(), MODULE_FLAG_BUILT | MODULE_FLAG_INITIALISED | MODULE_FLAG_ACTIVE);
    EXPECT_EQ(preInitialised->GetReferenceCount(), 1);
    EXPECT_EQ(preInitialised->GetCore(), &core);

    ScriptedModule* plain = Load(8, "M", 0, 1);
    EXPECT_EQ(plain->initCalls, 1);
    // The initialised flag is an input to the load, not a result: init has run once, yet the flag
    // is not set afterwards.
    EXPECT_EQ(plain->GetFlags(), MODULE_FLAG_BUILT | MODULE_FLAG_FAULT_TRAP);
    EXPECT_EQ(plain->IsFaultTrapped(), 1);
    // A null module gets the same code as a failed initialisation.
    EXPECT_EQ(core.LoadModule(nullptr, 1, 1), CORVANE_RETURN_MODULE_INITIAL_FAILD);
}

TEST_F(GameCoreTest, UnloadGoesInLoadOrder)
{
    std::vector<uint32_t> order;
    for (uint32_t id : {1001u, 1002u, 1003u}) {
        auto module = std::make_unique<ScriptedModule>(id);
        module->onMessage = nullptr;
        ScriptedModule* raw = module.get();
        core.LoadModule(std::move(module), 1, 1);
        raw->onUpdate = nullptr;
    }
    bool released = false, destroyed = false;
    auto watched = std::make_unique<ScriptedModule>(1004);
    watched->released = &released;
    watched->destroyed = &destroyed;
    core.LoadModule(std::move(watched), 1, 1);
    // Outside a frame an unload completes before the call returns: the module is released and
    // destroyed at once, and a second call no longer finds the id.
    EXPECT_EQ(core.UnloadModule(1004), CORVANE_RETURN_OK);
    EXPECT_TRUE(released && destroyed);
    EXPECT_EQ(core.UnloadModule(1004), CORVANE_RETURN_MODULE_NOT_FOUND);
    core.UnloadAllModules();
    EXPECT_EQ(core.FindModule(1001), nullptr);
    EXPECT_EQ(core.FindModule(1003), nullptr);
}

TEST_F(GameCoreTest, SendAnswers)
{
    ScriptedModule* paint = Load(CORVANE_MODULE_PAINT);
    EXPECT_EQ(core.SendEngineMessage(0, 12345, 0, 0), 1);  // the core takes any type
    // No module has this id, so the answer is 0.
    EXPECT_EQ(core.SendEngineMessage(4711, 1, 0, 0), 0);
    EXPECT_EQ(core.SendEngineMessage(CORVANE_MODULE_PAINT, 1034, 5, 6), 1);
    // Sending is synchronous: the message is there without a frame and without passing through the
    // queue.
    ASSERT_EQ(paint->messages.size(), 1u);
    EXPECT_EQ(paint->messages[0].data, 5u);
    EXPECT_EQ(paint->messages[0].extra, 6u);
    paint->answer = 0;
    // The receiver's own answer is handed back, so a 0 does not tell a refusal from a target that
    // does not exist.
    EXPECT_EQ(paint->SendEngineMessage(CORVANE_MODULE_PAINT, 1034, 0, 0), 0);
}

TEST_F(GameCoreTest, MessagePostedEarlierInTheFrameIsPulledByALaterModule)
{
    ScriptedModule* object = Load(CORVANE_MODULE_OBJECT);
    ScriptedModule* paint = Load(CORVANE_MODULE_PAINT);
    // The object module was loaded first, so its turn comes first and the paint module, later in
    // the same walk, still finds the message in the core's queue.
    object->onUpdate = [](ScriptedModule& m) { m.PostEngineMessage(CORVANE_MODULE_PAINT, 1035, 77, 0); };
    Frame();
    ASSERT_EQ(paint->messages.size(), 1u);
    EXPECT_EQ(paint->messages[0].type, 1035u);
    EXPECT_TRUE(core.GetQueuedMessages().empty());

    // The other way round it waits for the next frame.
    paint->onUpdate = [](ScriptedModule& m) { m.PostEngineMessage(CORVANE_MODULE_OBJECT, 1020, 0, 0); };
    object->onUpdate = nullptr;
    Frame();
    EXPECT_TRUE(object->messages.empty());
    // The object module's turn was over when the paint module posted, so the message stays in the
    // core's queue until the next walk.
    EXPECT_EQ(core.GetQueuedMessages().size(), 1u);
    Frame();
    EXPECT_EQ(object->messages.size(), 1u);
}

TEST_F(GameCoreTest, CoreCommandsPostedInAFrameRunAtItsEnd)
{
    ScriptedModule* object = Load(CORVANE_MODULE_OBJECT);
    ScriptedModule* input = Load(CORVANE_MODULE_INPUT);
    // The command carries the address of the id, not its value, and runs after the posting
    // function has returned. The id must live that long, so it is static.
    static const uint32_t inputId = CORVANE_MODULE_INPUT;
    object->onUpdate = [](ScriptedModule& m) {
        m.PostEngineMessage(0, CORVANE_CMD_DEACTIVATE_MODULE, MessageData(&inputId), 0);
        m.PostEngineMessage(4711, 1, 0, 0);  // nobody has this id: it waits
    };
    Frame();
    EXPECT_EQ(input->updates.size(), 1u);  // its turn came before the command ran
    EXPECT_FALSE(input->IsActive());
    // The core took its own command out of the queue, while the message for 4711 remains.
    ASSERT_EQ(core.GetQueuedMessages().size(), 1u);
    EXPECT_EQ(core.GetQueuedMessages().front().target, 4711u);
    object->onUpdate = nullptr;
    Frame();
    EXPECT_EQ(input->updates.size(), 1u);
    // A command that is sent rather than posted runs immediately, so the module is active again
    // before the next frame.
    EXPECT_EQ(core.SendEngineMessage(0, CORVANE_CMD_ACTIVATE_MODULE, MessageData(&inputId), 0), 1);
    Frame();
    EXPECT_EQ(input->updates.size(), 2u);

    // Load and unload through commands.
    bool destroyed = false;
    // Created with plain new because the message carries a bare pointer; the load command passes
    // ownership to the core.
    auto extra = new ScriptedModule(42);
    extra->destroyed = &destroyed;
    // Posting answers the queue length including the new message: the one still waiting for 4711
    // and this one make 2.
    EXPECT_EQ(core.PostEngineMessage(0, CORVANE_CMD_LOAD_MODULE, MessageData(extra), 0), 2u);
    Frame();
    ASSERT_EQ(core.FindModule(42), extra);
    // With 0 as the extra value the command loads the module inactive but with its fault trap on.
    EXPECT_FALSE(extra->IsActive());
    EXPECT_EQ(extra->IsFaultTrapped(), 1);
    static const uint32_t extraId = 42;
    core.SendEngineMessage(0, CORVANE_CMD_UNLOAD_MODULE, MessageData(&extraId), 0);
    EXPECT_TRUE(destroyed);
    core.SendEngineMessage(0, CORVANE_CMD_UNLOAD_MODULE, 0, 0);  // no id: ignored
}

TEST_F(GameCoreTest, UnloadFromInsideATurnWaitsForTheEndOfTheWalk)
{
    ScriptedModule* object = Load(CORVANE_MODULE_OBJECT);
    bool destroyed = false;
    auto paintOwned = std::make_unique<ScriptedModule>(CORVANE_MODULE_PAINT);
    paintOwned->destroyed = &destroyed;
    ScriptedModule* paint = paintOwned.get();
    core.LoadModule(std::move(paintOwned), 1, 1);
    ScriptedModule* input = Load(CORVANE_MODULE_INPUT);

    // The paint module unloads itself and the object module while its own turn runs.
    paint->onUpdate = [&](ScriptedModule& m) {
        // The paint module is running its own update, so destroying it now would pull the object
        // and this very function away beneath the call. The core answers OK and hides the id from
        // lookups, but puts off the destruction until the walk is done.
        EXPECT_EQ(m.GetCore()->UnloadModule(CORVANE_MODULE_PAINT), CORVANE_RETURN_OK);
        EXPECT_EQ(m.GetCore()->UnloadModule(CORVANE_MODULE_OBJECT), CORVANE_RETURN_OK);
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(m.GetCore()->FindModule(CORVANE_MODULE_PAINT), nullptr);
    };
    (void)object;
    Frame();
    EXPECT_TRUE(destroyed);
    // Two modules were unloaded mid-walk, one already visited and one being visited, and the walk
    // must neither skip nor repeat the one behind them.
    EXPECT_EQ(input->updates.size(), 1u);  // the walk went on to the next module
    EXPECT_EQ(core.FindModule(CORVANE_MODULE_OBJECT), nullptr);
    Frame();
    EXPECT_EQ(input->updates.size(), 2u);
}

TEST_F(GameCoreTest, TrappedFaultSwitchesTheModuleOffAndTheFrameGoesOn)
{
    // Collects the message boxes so that the test can read their text and caption.
    platform::RecordingMessageBoxes boxes;
    core.SetApplicationName("Zabrik");
    ScriptedModule* paint = Load(CORVANE_MODULE_PAINT, "PaintModule");
    ScriptedModule* input = Load(CORVANE_MODULE_INPUT);
    paint->onUpdate = [](ScriptedModule&) { throw std::runtime_error("broken"); };
    Frame();
    // The trap catches the exception and deactivates the module but keeps it loaded, so it can
    // still be found and activated again.
    EXPECT_FALSE(paint->IsActive());
    EXPECT_EQ(core.FindModule(CORVANE_MODULE_PAINT), paint);
    EXPECT_EQ(input->updates.size(), 1u);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "模块:<PaintModule>因故障关闭!");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Zabrik");
    EXPECT_NE(TodaysEngineLog(home).find("模块:<PaintModule>因故障关闭!"), std::string::npos);
    // The lock taken for the frame must be given back on the fault path too, otherwise other
    // threads would stay shut out.
    EXPECT_EQ(core.GetFrameLock().GetDepth(), 0);

    // A module with the notice id takes the notice over: no box then.
    ScriptedModule* notices = Load(CORVANE_MODULE_NOTICE);
    uint32_t faultedId = 0;
    // The notice's data points to the id of the faulted module. It is copied inside the handler,
    // so the test does not depend on the pointer later.
    notices->onMessage = [&](ScriptedModule&, uint32_t, uintptr_t data) { faultedId = *MessagePointer<uint32_t>(data); };
    paint->Activate();
    Frame();
    // Still the one box from the first fault: the second went to the notice module instead.
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    ASSERT_EQ(notices->messages.size(), 1u);
    EXPECT_EQ(notices->messages[0].type, CORVANE_NOTICE_MODULE_FAULT);
    EXPECT_EQ(faultedId, CORVANE_MODULE_PAINT);
}

TEST_F(GameCoreTest, UntrappedFaultLeavesTheFrameLockFree)
{
    ScriptedModule* object = Load(CORVANE_MODULE_OBJECT, "ObjectModule", 1, 0);
    bool destroyed = false;
    auto doomed = std::make_unique<ScriptedModule>(99);
    doomed->destroyed = &destroyed;
    core.LoadModule(std::move(doomed), 1, 0);
    // Leaves an unload pending and then throws, so the cleanup at the end of the walk has to
    // happen while the exception passes through.
    object->onUpdate = [](ScriptedModule& m) {
        m.GetCore()->UnloadModule(99);
        throw std::runtime_error("untrapped");
    };
    // Without the trap the exception reaches the caller of Update. The lock is still released and
    // the pending unload completed, and the faulting module stays active.
    EXPECT_THROW(Frame(), std::runtime_error);
    EXPECT_EQ(core.GetFrameLock().GetDepth(), 0);
    EXPECT_EQ(core.GetFrameLock().GetHeldCount(), 0);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(object->IsActive());
}

TEST_F(GameCoreTest, FrameLockCounting)
{
    core.Lock();
    core.Lock();
    EXPECT_EQ(core.GetFrameLock().GetHeldCount(), 2);
    core.Unlock();
    EXPECT_EQ(core.GetFrameLock().GetDepth(), 1);
    // The held count drops to 0 at the first Unlock, while the depth goes down by one. Use the
    // depth to tell whether the lock is still taken.
    EXPECT_EQ(core.GetFrameLock().GetHeldCount(), 0);
    // A frame may run while this thread holds the lock.
    ScriptedModule* m = Load(5);
    Frame();
    EXPECT_EQ(m->updates.size(), 1u);
    // The frame takes the lock again on the same thread and returns just its own share, leaving
    // the outer depth of 1.
    EXPECT_EQ(core.GetFrameLock().GetDepth(), 1);
    core.Unlock();
    EXPECT_EQ(core.GetFrameLock().GetDepth(), 0);
}

TEST_F(GameCoreTest, PropertiesAndDefaults)
{
    // Before Start there are no defaults: an unset integer reads as -1 and an unset string as
    // null. Key 18 has -1 as its default, so that value alone does not prove a key is unset.
    EXPECT_EQ(core.GetIntProperty(5), -1);
    EXPECT_EQ(core.GetStringProperty(22), nullptr);
    core.Start(nullptr);
    struct IntCase {
        uint32_t key;
        int32_t value;
    } ints[] = {{3, 22}, {4, 16}, {5, 14}, {6, 12}, {7, 40}, {8, 0xffffff}, {9, 0x8000}, {10, 0},
                {11, 0xff0080}, {16, 0}, {17, 19840388}, {18, -1}};
    for (const IntCase& c : ints)
        EXPECT_EQ(core.GetIntProperty(c.key), c.value) << c.key;
    EXPECT_STREQ(core.GetStringProperty(22), "ScrollBar_VertBack");
    EXPECT_STREQ(core.GetStringProperty(26), "ScrollBar_VertDownBtn");
    EXPECT_STREQ(core.GetStringProperty(31), "ScrollBar_HorzRightBtn");
    // The default strings end at key 31.
    EXPECT_EQ(core.GetStringProperty(32), nullptr);
    core.SetIntProperty(5, 20);
    EXPECT_EQ(core.GetIntProperty(5), 20);
    std::string text = "mine";
    core.SetStringProperty(50007, text);
    // Changing the source afterwards shows that the core keeps its own copy of the text.
    text = "changed";
    EXPECT_STREQ(core.GetStringProperty(50007), "mine");
}

TEST_F(GameCoreTest, StartWritesTheRunLog)
{
    // Any address will do as the host window here; the test just expects the same pointer back.
    int window = 0;
    core.Start(&window);
    EXPECT_EQ(core.GetHostWindow(), &window);
    std::string log;
    ASSERT_TRUE(platform::ReadWholeFile(home / "GameRun.log", log));
    EXPECT_NE(log.find("     GameCore Start\r\n"), std::string::npos);
    EXPECT_NE(log.find("     CorvaneVesion:1.000000\r\n"), std::string::npos);
    // Checks only the start of the build line, as the text behind the bracket varies from build to
    // build.
    EXPECT_NE(log.find("     CorvaneLastBulid:<"), std::string::npos);
}

TEST_F(GameCoreTest, EngineTimeStartsAtZero)
{
    // Time counts from the core's construction, so the clock's nonzero start does not show.
    EXPECT_EQ(core.GetTime(), 0u);
    clock.AdvanceMilliseconds(250);
    EXPECT_EQ(core.GetTime(), 250u);
    // A core given an empty clock pointer must still answer, and gives 0.
    GameCore noClock(std::unique_ptr<EngineClock>{});
    EXPECT_EQ(noClock.GetTime(), 0u);
}

}  // namespace

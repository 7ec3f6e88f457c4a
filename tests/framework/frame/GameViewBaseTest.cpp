/*
 * Runs GameViewBase inside a headless application and checks its idle delay, its notification
 * hooks, its server requests with their wait texts, and its silver-range check. The fixture joins
 * a recording frame, a chat listener, a communication thread with a recorded wait bar, and a
 * client that Serve connects to a scripted server. A test sets the room's flags or a scenario,
 * calls the view, lets frames or the other thread run, and then reads what was recorded. Boxes and
 * chat texts pile up in the fixture until a test clears them, so counts depend on the order of
 * steps.
 */
#include "framework/frame/GameViewBase.h"

#include "framework/app/CGameClient.h"
#include "framework/app/CGameCommThread.h"
#include "framework/app/CGameNotify.h"
#include "platform/ThreadQueue.h"
#include "tests/framework/frame/MessageBoxFixture.h"
#include "tests/support/RecordingFrameObject.h"
#include "tests/support/RecordingWaitBar.h"
#include "tests/support/ScriptedGameServer.h"
#include "tools/gameserver/GameServer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A view that records the hooks the base calls.
class HookedView : public GameViewBase {
public:
    void OnNotify211920(const uint8_t*) override { hooks.push_back("211920"); }
    void OnNotify211430(const uint8_t* data, size_t length) override
    {
        // A null pointer is written as length 0, so an expected "211430 12" proves both that a
        // block arrived and that its length was 12.
        hooks.push_back("211430 " + std::to_string(data != nullptr ? length : 0));
    }
    void OnNotify214100(const uint8_t*) override { hooks.push_back("214100"); }
    void OnNotify214101() override { hooks.push_back("214101"); }
    void OnNotify214102() override { hooks.push_back("214102"); }
    void OnNotify214103() override { hooks.push_back("214103"); }
    void OnNotify60031() override { hooks.push_back("60031"); }
    void OnNotify214110() override { hooks.push_back("214110"); }
    std::vector<std::string> hooks;
};

// The engine and application with a recording frame object and "SubSystem", the
// communication thread's wait bar, and the client connected to the test game server.
class GameViewBaseTest : public message_box_test::MessageBoxTest {
protected:
    // The frame joins the actor before the sub-system and the view are hung below it. A
    // constructor cannot use the ASSERT macros, which return from the function, so a thread that
    // fails to start is reported by EXPECT and the test still runs.
    GameViewBaseTest()
    {
        frame = new testing_support::RecordingFrameObject();
        actor->AddObject(frame);
        app.SetFrameObject(frame);
        subSystem = new testing_support::Actor();
        frame->AddObject(subSystem);
        subSystem->SetName("SubSystem");
        // The text is copied while the message is being handled, so a test can still compare it
        // after the sender's buffer is gone.
        subSystem->onMessage = [this](EngineMessage& m) {
            if (m.code == EV_CHAT_NOTICE)
                chat.emplace_back(reinterpret_cast<const char*>(m.param));
        };
        view = new HookedView();
        frame->AddObject(view);
        EXPECT_TRUE(thread.Start());
        // Requests reach the communication thread through this application-wide queue id. It is
        // set after Start and put back to 0 in the destructor, so the next test does not inherit
        // it.
        CGameAppBase::SetCommThreadQueue(thread.GetQueueId());
        app.client = &client;
    }
    // The order matters: the queue id is withdrawn first so that nothing new is directed to the
    // thread, then the quit message ends it and Join waits for it. After that the application
    // drops its pointers to the client and the frame, before the members themselves are destroyed.
    ~GameViewBaseTest() override
    {
        CGameAppBase::SetCommThreadQueue(0);
        platform::PostToQueue(thread.GetQueueId(), MSG_COMM_QUIT, 0, 0);
        thread.Join();
        app.client = nullptr;
        app.SetFrameObject(nullptr);
        client.Disconnect();
        server.Stop();
    }

    void Serve(const char8_t* scenario)
    {
        // A failed ASSERT returns from Serve alone and the calling test goes on, so a failed
        // connection is followed by further failures in the caller.
        ASSERT_TRUE(testing_support::ConnectToScenario(server, client, queue.Id(), scenario));
    }
    // Prepares the application's data and starts nothing; LoadIdleKickTime has to run afterwards
    // to pick the value up. The record is 64 zero bytes with the seconds copied as a 32-bit
    // integer to bytes 56 to 59, and each call replaces the whole record.
    void KickingRoom(int32_t idleSeconds, int32_t configs = kRoomConfigBit6 | kRoomConfigBit7)
    {
        app.roomRecord_.configs = configs;
        app.startRecord.assign(64, 0);
        std::memcpy(app.startRecord.data() + 56, &idleSeconds, 4);
    }
    // Counts by the exact text, so other boxes do not disturb the result. The count runs over the
    // whole test unless the boxes are cleared.
    size_t IdleNotices() const
    {
        size_t n = 0;
        for (const auto& box : frame->boxes)
            n += box.text == "由于您长时间没有开始游戏，系统请您离开游戏" ? 1 : 0;
        return n;
    }
    std::vector<std::string> WaitBarCalls() const
    {
        std::vector<std::string> calls = bar.Snapshot().calls;
        // Dropping "create" leaves the show and hide calls, so the last two entries belong to the
        // latest request.
        std::erase(calls, "create");
        return calls;
    }

    testing_support::RecordingFrameObject* frame = nullptr;
    testing_support::Actor* subSystem = nullptr;
    HookedView* view = nullptr;
    std::vector<std::string> chat;
    // The thread below is constructed from this bar, so the bar has to be declared first; members
    // are destroyed in reverse order, which also lets it outlive the thread.
    testing_support::RecordingWaitBar bar;
    CGameCommThread thread{bar};
    CGameClient client;
    platform::ThreadQueue queue;
    gameserver::GameServer server;
};

TEST_F(GameViewBaseTest, TheIdleDelayStartsOnlyInKickingRoomsWithSeconds)
{
    // The delay needs a positive number of seconds and both bits together. The last two rows keep
    // 30 seconds and drop one bit each, so neither bit is enough by itself.
    struct Row {
        const char* what;
        int32_t seconds;
        int32_t configs;
        bool pending;
    } rows[] = {
        {"30 s", 30, kRoomConfigBit6 | kRoomConfigBit7, true},
        {"0 s", 0, kRoomConfigBit6 | kRoomConfigBit7, false},
        {"negative", -5, kRoomConfigBit6 | kRoomConfigBit7, false},
        {"bit 6 only", 30, kRoomConfigBit6, false},
        {"bit 7 only", 30, kRoomConfigBit7, false},
    };
    for (const Row& row : rows) {
        // A new view for each row starts without an idle event, so a pending delay cannot come
        // from the row before.
        auto* fresh = new HookedView();
        actor->AddObject(fresh);
        KickingRoom(row.seconds, row.configs);
        fresh->LoadIdleKickTime();
        fresh->StartIdleKickTimer();
        EXPECT_EQ(fresh->GetIdleEvent() != 0, row.pending) << row.what;
        // Stops the delay of the "30 s" row, which would otherwise run out during the later frames
        // and add a notice to the count.
        fresh->StopIdleKickTimer();
    }
    // Entering as a player loads the table view's idle time.
    auto* entered = new HookedView();
    frame->SetMainGame(entered);
    KickingRoom(45);
    // The qualified name calls the base version directly and passes by any override in the
    // recording frame, so the idle time is loaded by the real code.
    frame->GameFrameBase::OnEnterGameOk(nullptr, 0);
    EXPECT_EQ(entered->GetIdleSeconds(), 45);

    // The delay runs out after the idle seconds and asks the player to leave.
    KickingRoom(30);
    view->LoadIdleKickTime();
    EXPECT_EQ(view->GetIdleSeconds(), 30);
    view->StartIdleKickTimer();
    Frame();
    // 29,000 ms stay short of the 30 seconds; the next 1,100 ms bring the sum to 30,100 ms, just
    // past them.
    Frame(29'000);
    EXPECT_EQ(IdleNotices(), 0u);
    Frame(1'100);
    ASSERT_EQ(IdleNotices(), 1u);
    const auto& notice = frame->boxes.back();
    EXPECT_EQ(notice.kind, "TimedNotice");
    EXPECT_EQ(notice.seconds, 10);
    EXPECT_EQ(notice.flags, 0x30u);
    EXPECT_EQ(notice.icon, "zqf抱歉");
    // After firing, the event id is 0 again, which is how the view shows that no delay is pending
    // and lets it be started anew below.
    EXPECT_EQ(view->GetIdleEvent(), 0u);
    // Stopped, it never fires.
    view->StartIdleKickTimer();
    view->StopIdleKickTimer();
    // 31 seconds would be enough to fire a running delay. The expected count of 1 is the notice
    // from before, since the boxes were not cleared.
    Frame(31'000);
    EXPECT_EQ(IdleNotices(), 1u);
}

TEST_F(GameViewBaseTest, TheLargestIdleTimeDoesNotKickAtOnce)
{
    // 2,147,483,647 seconds do not fit into 32 bits once turned into milliseconds. A wrapped
    // product could give a short or negative delay that fires in the first frames, while three
    // hours are only 10,800 of those seconds.
    KickingRoom(INT32_MAX);
    view->LoadIdleKickTime();
    view->StartIdleKickTimer();
    ASSERT_NE(view->GetIdleEvent(), 0u);
    for (int i = 0; i < 3; ++i)
        Frame(3'600'000);  // three hours
    EXPECT_EQ(IdleNotices(), 0u);
    EXPECT_NE(view->GetIdleEvent(), 0u);
}

TEST_F(GameViewBaseTest, NotificationEventsReachTheirHooks)
{
    // The block is all zeros, so a text read from it is empty until byte 32 is set further down.
    std::vector<uint8_t> block(8192 + 4, 0);
    struct Row {
        uint32_t code;
        const uint8_t* param;
        std::vector<std::string> hooks;
    } rows[] = {
        {EV_NOTIFY_211920, block.data(), {}},  // an empty text at byte 32
        {EV_NOTIFY_211920, nullptr, {}},       // no block at all
        {EV_NOTIFY_PLAYER_STATUS, block.data(), {"211430 12"}},
        {EV_NOTIFY_214100, block.data(), {"214100"}},
        {EV_NOTIFY_214101, nullptr, {"214101"}},
        {EV_NOTIFY_214102, nullptr, {"214102"}},
        {EV_NOTIFY_214103, nullptr, {"214103"}},
        {EV_NOTIFY_60031, nullptr, {"60031"}},
        {EV_NOTIFY_214110, nullptr, {"214110"}},
        {80000065, block.data(), {}},
    };
    for (const Row& row : rows) {
        view->hooks.clear();
        EngineMessage message(view->GetId(), row.code, reinterpret_cast<uintptr_t>(row.param), 0);
        // The result is 1 on every row, including the three that expect no hook, so it cannot tell
        // whether a hook was called; the recorded list does that.
        EXPECT_EQ(view->OnMessage(message), 1) << row.code;
        EXPECT_EQ(view->hooks, row.hooks) << row.code;
    }
    // One character followed by the zeros of the block makes the text "x", which is enough for the
    // hook that the empty text held back.
    block[32] = 'x';
    EngineMessage withText(view->GetId(), EV_NOTIFY_211920, reinterpret_cast<uintptr_t>(block.data()), 0);
    view->OnMessage(withText);
    // The list was cleared for the last row, which added nothing, so this single entry comes from
    // the message just handled.
    EXPECT_EQ(view->hooks, (std::vector<std::string>{"211920"}));
}

TEST_F(GameViewBaseTest, EachRequestHidesItsWaitTextWhateverTheReply)
{
    const std::string config = "正在获取低保配置，请稍等......";
    const std::string subsidy = "正在领取低保，请稍等......";
    const std::string reward = "正在领取银子奖励，请稍等......";
    // In these scenarios reply 10 is the success, while 1 and 60031 are failures. The word after a
    // subsidy's reply is the amount shown in the box: "words 500" becomes "已赠送银子500两到游戏中!".
    struct Row {
        const char* what;
        const char8_t* scenario;
        std::function<void(GameViewBase&)> request;
        int32_t id;
        std::string waitText;
        std::string box;   // the box the result shows, if any
        bool chatNotice;   // a failure reported in the chat
    } rows[] = {
        {"config ok", u8"on 214010 reply 10 zero 124", [](GameViewBase& v) { v.RequestSubsidyConfig(3); }, 214010, config, "",
         false},
        {"config failed", u8"on 214010 reply 1", [](GameViewBase& v) { v.RequestSubsidyConfig(3); }, 214010, config, "",
         true},
        {"subsidy ok", u8"on 214000 reply 10 words 500", [](GameViewBase& v) { v.RequestSubsidy(3, 1); }, 214000,
         subsidy, "已赠送银子500两到游戏中!", false},
        {"subsidy failed", u8"on 214000 reply 1", [](GameViewBase& v) { v.RequestSubsidy(3, 1); }, 214000, subsidy,
         "", true},
        {"subsidy 2 ok", u8"on 214001 reply 10 words 700", [](GameViewBase& v) { v.RequestSubsidyEx(3, 0); }, 214001,
         subsidy, "已赠送银子700两到游戏中!", false},
        {"subsidy 2 failed", u8"on 214001 reply 1", [](GameViewBase& v) { v.RequestSubsidyEx(3, 0); }, 214001,
         subsidy, "", true},
        {"reward ok", u8"on 201303 reply 10", [](GameViewBase& v) { v.RequestSilverReward(2); }, 201303, reward, "",
         false},
        {"reward failed", u8"on 201303 reply 60031 text 64 \"今天已经领过了\"",
         [](GameViewBase& v) { v.RequestSilverReward(2); }, 201303, reward, "今天已经领过了", false},
    };
    // Counts the show and hide calls of the finished rows. The bar's record is never cleared, so
    // the first row waits for 3 calls, the second for 5 and the eighth for 17.
    size_t calls = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Serve(row.scenario);
        // Cleared after connecting, so anything recorded while the connection was made does not
        // count for the request.
        frame->boxes.clear();
        chat.clear();
        row.request(*view);
        // The wait bar belongs to the communication thread, so its calls are waited for instead of
        // being read as soon as the request returns.
        ASSERT_TRUE(bar.WaitForCalls(calls + 3));  // "create" first, then show and hide
        calls += 2;
        std::vector<std::string> seen = WaitBarCalls();
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen[seen.size() - 2], "show " + row.waitText + " 0");
        EXPECT_EQ(seen.back(), "hide");
        bool sent = false;
        // Looks for the id anywhere in the transcript, so other requests around it do not matter.
        for (const gameserver::RequestEntry& entry : server.Transcript())
            sent = sent || entry.id == row.id;
        EXPECT_TRUE(sent);
        if (row.box.empty()) {
            EXPECT_TRUE(frame->boxes.empty());
        } else {
            ASSERT_EQ(frame->boxes.size(), 1u);
            EXPECT_EQ(frame->boxes[0].text, row.box);
        }
        // A failed config or subsidy request is reported in the chat, a failed reward in a box, so
        // no row expects both.
        EXPECT_EQ(chat.size(), row.chatNotice ? 1u : 0u);
    }
    // The failed reward's box: 10 seconds, no events, the apology icon.
    ASSERT_EQ(frame->boxes.size(), 1u);
    // These values are read from the box the last row left behind, so "reward failed" has to stay
    // at the end of the table.
    EXPECT_EQ(frame->boxes[0].seconds, 10);
    EXPECT_EQ(frame->boxes[0].flags, 0x30u);
    EXPECT_EQ(frame->boxes[0].icon, "zqf抱歉");
    EXPECT_EQ(frame->boxes[0].okEvent.code, 0u);
}

TEST_F(GameViewBaseTest, TheSilverRangeIsCheckedOnlyInItsRooms)
{
    Serve(u8"on 201302 reply 10");
    app.roomRecord_.configs = kRoomConfigBit7;
    // With bit 7 alone this call must send nothing; adding bit 1 makes the next call send request
    // 201302.
    view->CheckSilverRange();
    app.roomRecord_.configs = kRoomConfigBit1 | kRoomConfigBit7;
    view->CheckSilverRange();
    // Waits for the request to arrive before counting. A count of 1 then means that the first call
    // added none.
    ASSERT_TRUE(server.WaitForRequest(201302, 5000));
    size_t sent = 0;
    for (const gameserver::RequestEntry& entry : server.Transcript())
        sent += entry.id == 201302 ? 1 : 0;
    EXPECT_EQ(sent, 1u);
}

}  // namespace

/*
 * Drives the game's main window without a display: a scripted window host supplies events and
 * timers, a fake hall link collects what goes to the hall, and a game server on a loopback port
 * answers the client. Start() has to come first in a window test, since it creates the window, the
 * frame object and the actor that the checks read. Tests then push in hall records through
 * OnCopyData, server messages through OnGameMessage, timers through FireTimer and window events
 * through Send. Work the window posts to itself takes effect when Deliver() runs the host's loop.
 * Outcomes are read back from the recorded frame calls and boxes, the server's transcript and the
 * host's state.
 */
#include "framework/frame/CGameFrameWnd.h"

#include "engine/objects/ObjectModule.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/app/CGameNotify.h"
#include "framework/app/CTableStateSink.h"
#include "framework/app/HallCipher.h"
#include "framework/frame/GameFrameBase.h"
#include "framework/net/KvlMessage.h"
#include "framework/util/KvlWindow.h"
#include "platform/ByteOrder.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/Process.h"
#include "platform/ThreadQueue.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/FakeHallLink.h"
#include "platform/headless/LoopbackServer.h"
#include "platform/headless/ScriptedWindowHost.h"
#include "tests/support/HeadlessBackends.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/RecordingFrameObject.h"
#include "tests/support/RecordingWaitBar.h"
#include "tests/support/StubTableState.h"
#include "tests/support/TempFolder.h"
#include "tools/gameserver/GameServer.h"
#include "tools/hallstandin/StartDataBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <chrono>
#include <string>
#include <vector>

namespace {

// These four values go into the command line and come back in the test records. A "player left"
// record has to name this hall window and this table, and start data has to list this user, or the
// window turns the record down.
constexpr uint32_t kHallWindow = 1234;
constexpr int kUserId = 4711;
constexpr int kTable = 5;
constexpr int kSeat = 2;

// Stands in for the game's frame object: the overrides note that they were called and do none of
// the real drawing, so a test can compare the order of calls by name.
class WindowFrame : public testing_support::RecordingFrameObject {
public:
    void OnGameStart() override { Record("OnGameStart"); }
    void OpenAdvertPage() override { Record("OpenAdvertPage"); }
    void OnLookerOnAdded(PlayerRecord& r) override { RecordPlayer("OnLookerOnAdded", r); }
    void ShowGameDetailCard(const PlayerRecord& r) override
    {
        RecordPlayer("ShowGameDetailCard", r);
        // Marks whose card is open. The window tells by this that a second detail record for the
        // same user needs no new placement, so without the line the card would be placed twice.
        detailCardUserId_ = r.userId;
    }
    void PlacePlayerDetailAt(int32_t x, int32_t y, int32_t userId) override
    {
        Record("PlacePlayerDetailAt");
        placed.push_back({x, y, userId});
    }
    void ShowSureQuitBoard() override { Record("ShowSureQuitBoard"); }
    void OfferForcedExit() override { Record("OfferForcedExit"); }
    void SetFitted(bool fitted) { fitted_ = fitted ? 1 : 0; }
    struct Placement {
        int32_t x, y, userId;
    };
    std::vector<Placement> placed;
};

// Fails in the handler of one id.
class TestNotify : public CGameNotify {
public:
    void Dispatch(int32_t id, const uint8_t* data, size_t length) override
    {
        // Noted before the throw, so the failing id also appears in the list. Tests that expect an
        // empty list thereby prove that no message got as far as the dispatcher.
        dispatched.push_back(id);
        if (id == kThrowingId)
            throw std::runtime_error("handler failed");
        CGameNotify::Dispatch(id, data, length);
    }
    static constexpr int32_t kThrowingId = 229900;
    std::vector<int32_t> dispatched;
};

using testing_support::StubTableState;

// An application made of test doubles. The using declarations make protected state of the base
// public, so a test can set up a situation such as "looking on" directly instead of playing it
// through the server.
class FrameApp : public CGameAppBase {
public:
    FrameApp() : CGameAppBase("vamu", kDefaultGamePort, 2, 0) {}
    int GetSeatCount() override { return 4; }
    CGameClient* GetClient() override { return &client; }
    CGameNotify* GetNotify() override { return &notify; }
    CTableStateSink* GetTableState() override { return &state; }
    // Collects the requested delays without sleeping. An empty list proves that a delay ran
    // through a window timer and did not block the thread.
    void Pause(int milliseconds) override { pauses.push_back(milliseconds); }
    GameFrameBase* CreateFrameObject() override
    {
        // The raw pointer is also kept here for the tests to look at; nothing in this class
        // deletes the object.
        frame = new WindowFrame();
        return frame;
    }
    int CanRequestForcedExit() override { return mayRequestExit; }

    using CGameAppBase::disconnectedWhilePlaying_;
    using CGameAppBase::lookOn_;
    using CGameAppBase::lookerOns_;
    using CGameAppBase::match_;
    using CGameAppBase::matchState_;
    using CGameAppBase::offline_;
    using CGameAppBase::playing_;
    using CGameAppBase::roomRecord_;
    using CGameAppBase::seatPlayers_;
    using CGameAppBase::tableRecord_;

    CGameClient client;
    TestNotify notify;
    StubTableState state;
    WindowFrame* frame = nullptr;
    std::vector<int> pauses;
    int mayRequestExit = 0;
};

class GameFrameWndTest : public ::testing::Test {
protected:
    GameFrameWndTest()
    {
        auto link = std::make_unique<platform::FakeHallLink>();
        // The raw pointer must be taken before the move, which leaves link empty. The application
        // then owns the object, so hall is good for as long as the application keeps it.
        hall = link.get();
        app.SetHallLink(std::move(link));
        app.SetWaitBar(&bar);
        app.SetEngineBackends(testing_support::HeadlessBackends(&clock));
        app.SetWindowHost(&host);
        host.usableScreen = {0, 0, 1024, 740};
    }
    ~GameFrameWndTest() override
    {
        // ExitInstance comes first, while the server can still answer and the wait bar still
        // exists. Both members are declared after app, so they are destroyed before it and must no
        // longer be needed when app's own destructor runs.
        app.ExitInstance();
        server.Stop();
        // The arguments belong to the whole process. Without the reset, the next test would begin
        // with this one's user, table and port.
        platform::SetProgramArguments(std::vector<std::string>{});
    }

    // The server, the start with the hall's command line and the main window.
    void Start(const char8_t* scenario = u8"", int lookOn = 0)
    {
        gameserver::GameServerOptions options;
        std::string error;
        // A failed ASSERT inside this helper returns from Start() alone. The test body goes on,
        // possibly with window, frame and subSystem still null.
        ASSERT_TRUE(gameserver::ParseScenario(reinterpret_cast<const char*>(scenario), "test", "", options.scenario,
                                              error))
            << error;
        ASSERT_TRUE(server.Start(std::move(options), error)) << error;
        platform::SetProgramArguments(std::vector<std::string>{
            "77|127.0.0.1|3|" + std::to_string(kHallWindow) + "|0|" + std::to_string(kUserId) + "|" +
            std::to_string(kTable) + "|" + std::to_string(kSeat) + "|" + std::to_string(lookOn) + "|0|Zabrik|" +
            std::to_string(server.Port())});
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(app.CreateMainWindow());
        window = dynamic_cast<CGameFrameWnd*>(app.GetMainWnd());
        ASSERT_NE(window, nullptr);
        frame = app.frame;
        // Set by hand because no start data has arrived yet. Hall records that name a table are
        // compared with it, and one for table 6 is ignored while this holds 5.
        app.tableRecord_.tableNo = kTable;
        auto* objects = dynamic_cast<ObjectModule*>(window->GetCore().FindModule(CORVANE_MODULE_OBJECT));
        ASSERT_NE(objects, nullptr);
        // The window's chat and notice events are sent to the object with this name. Tests read
        // them from its received list or hook onMessage, which they can do only after Start() has
        // created it.
        subSystem = new testing_support::Actor();
        subSystem->SetName("SubSystem");
        objects->AddObject(subSystem, nullptr);
    }

    // A server message of the current connection (or of another peer).
    KvlPostedMessage Message(int32_t id, std::vector<uint8_t> data, int32_t peerDelta = 0)
    {
        KvlPostedMessage posted;
        posted.origin = std::make_unique<OriginBlock>();
        // A delta of 0 gives the id of the live connection. Any other delta makes the message look
        // like one from another peer, which the window has to drop.
        posted.origin->peerId = app.client.GetPeerId() + peerDelta;
        posted.record = std::make_unique<MessageRecord>();
        posted.record->header.words[1] = id;
        posted.record->dataLength = static_cast<int32_t>(data.size());
        // An empty body leaves the data pointer null with a length of 0. Connection state messages
        // are built this way.
        if (!data.empty()) {
            posted.record->data = std::make_unique<uint8_t[]>(data.size());
            std::memcpy(posted.record->data.get(), data.data(), data.size());
        }
        return posted;
    }

    // A hall record as the hall sends it: enciphered, in whole blocks.
    platform::CopyData HallRecord(uint32_t kind, const std::string& plain, bool wholeBlocks = true)
    {
        platform::CopyData record;
        record.number = kind;
        const std::string sent = EncipherHallRecord(plain, wholeBlocks);
        record.bytes.assign(sent.begin(), sent.end());
        return record;
    }
    template <class T>
    static std::string Bytes(const T& value)
    {
        // Copies the object's memory as it lies, padding included, so T must be a plain record
        // without pointers or owning members.
        return std::string(reinterpret_cast<const char*>(&value), sizeof value);
    }

    // Everything queued for the window, delivered.
    void Deliver() { host.RunLoop(); }

    size_t Requests(int32_t id) const
    {
        // The transcript grows on the server's side. A count read here without waiting is reliable
        // once the client has had its reply; for a request sent without one, use WaitForRequest
        // first.
        size_t n = 0;
        for (const auto& entry : server.Transcript())
            n += entry.id == id ? 1 : 0;
        return n;
    }
    size_t HallReports() const
    {
        size_t n = 0;
        for (const auto& copy : hall->Copies())
            n += copy.kind == HALL_KIND_STATUS ? 1 : 0;
        return n;
    }
    size_t CountCode(uint32_t code) const
    {
        size_t n = 0;
        for (const EngineMessage& m : subSystem->received)
            n += m.code == code ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the folder outlives everything that may write
    // into it, and host and clock outlive the application that holds pointers to them.
    testing_support::TempFolder home{true};
    platform::ScriptedWindowHost host;
    platform::FakeClock clock{1'000'000'000};
    FrameApp app;
    platform::FakeHallLink* hall = nullptr;
    testing_support::RecordingWaitBar bar;
    gameserver::GameServer server;
    CGameFrameWnd* window = nullptr;
    WindowFrame* frame = nullptr;
    testing_support::Actor* subSystem = nullptr;
};

TEST_F(GameFrameWndTest, TheStartUpWindowBecomesTheBorderlessMainWindowWithItsWatchdog)
{
    Start();
    EXPECT_EQ(host.createdWindows, 1);  // the wait bar's window, taken over
    EXPECT_EQ(host.created.rectangle, (platform::WindowRect{0, 0, 1024, 740}));
    EXPECT_TRUE(host.created.borderless);
    EXPECT_TRUE(host.created.doubleClicks);
    EXPECT_EQ(host.created.clearColour, 0xF0F0F0u);
    // GetTimerOf gives back the timer's id while it is armed and 0 once it is not; later tests
    // rely on the 0.
    EXPECT_EQ(window->GetTimerOf(kWatchdogTimer), kWatchdogTimer);
    EXPECT_EQ(host.timers.at(kWatchdogTimer).milliseconds, kWatchdogPeriodMs);
    // The attention flash goes to the host only while the window is not in front.
    FlashMainWindowIfInactive();
    EXPECT_EQ(host.flashCalls, 0);
    host.foreground = false;
    FlashMainWindowIfInactive();
    EXPECT_EQ(host.flashCalls, 1);
}

// Two kinds of message must not reach the notification dispatcher: those of another peer, which
// vanish silently, and changes of the connection's state, which open a timed box instead.
TEST_F(GameFrameWndTest, OldConnectionsAreFreedAndLostConnectionsGiveTheirNotice)
{
    Start();
    KvlPostedMessage stale = Message(229500, {1, 2, 3}, 1);
    window->OnGameMessage(stale);
    EXPECT_TRUE(app.notify.dispatched.empty());
    // An id of 0 shows that the stale message was not even recorded as the last one, unlike the
    // message of the throwing handler further down.
    EXPECT_EQ(app.notify.GetLastNotify().id, 0);

    // Has to stand above the table, since the expected texts are put together from GetAreaName()
    // and GetRoomName() at the moment the table is built.
    app.roomRecord_.areaId = 0;
    // The long text with the player's place appears only for someone who plays and does not look
    // on. Playing 1 with looking on 1 gives the short text, just as playing 0 does.
    struct Row {
        int playing;
        int lookOn;
        int32_t state;
        std::string text;
    } rows[] = {
        {1, 0, KVL_STATE_CLOSED, "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【" + app.GetAreaName() + "_" +
                                     app.GetRoomName() + "】。"},
        {1, 0, KVL_STATE_ERROR, "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【" + app.GetAreaName() + "_" +
                                    app.GetRoomName() + "】。"},
        {1, 1, KVL_STATE_ERROR, "与服务器连接断开。"},
        {0, 0, KVL_STATE_CLOSED, "与服务器连接断开。"},
    };
    for (const Row& row : rows) {
        frame->boxes.clear();
        app.playing_ = row.playing;
        app.lookOn_ = row.lookOn;
        KvlPostedMessage lost = Message(row.state, {});
        window->OnGameMessage(lost);
        ASSERT_EQ(frame->boxes.size(), 1u) << row.state;
        EXPECT_EQ(frame->boxes[0].kind, "TimedNotice");
        EXPECT_EQ(frame->boxes[0].text, row.text);
        EXPECT_EQ(frame->boxes[0].seconds, 30);
        EXPECT_EQ(frame->boxes[0].flags, 0x31u);
        EXPECT_EQ(frame->boxes[0].icon, "zqf大哭");
        // The flag follows playing_ alone: in the third row it becomes 1 although the user was
        // looking on and saw the short text.
        EXPECT_EQ(app.disconnectedWhilePlaying_, row.playing);
    }
    EXPECT_TRUE(app.notify.dispatched.empty());  // connection states are not notifications
}

// An exception from a handler must not leave the frame lock held, end the program or lose the
// record of the message.
TEST_F(GameFrameWndTest, AThrowingHandlerFreesTheLockIsReportedAndStillRecorded)
{
    Start();
    KvlPostedMessage failing = Message(TestNotify::kThrowingId, {9, 8, 7, 6});
    window->OnGameMessage(failing);
    EXPECT_EQ(window->GetCore().GetFrameLock().GetHeldCount(), 0);
    EXPECT_EQ(window->GetCore().GetFrameLock().GetDepth(), 0);
    // Another thread takes the lock at once.
    std::thread other([&] {
        // Taken from a second thread because a lock that counts its depth may let its own holder
        // in again and so hide a leak. If the lock were still held, join() below would hang.
        window->GetCore().Lock();
        window->GetCore().Unlock();
    });
    other.join();
    // This request is the client's report of the failure. It travels to the server on its own, so
    // the test waits up to 5 seconds for it to arrive.
    ASSERT_TRUE(server.WaitForRequest(201162, 5000));
    EXPECT_EQ(app.notify.GetLastNotify().id, TestNotify::kThrowingId);
    // The length is that of the four bytes sent, so the record is made from the message itself and
    // does not depend on the handler finishing.
    EXPECT_EQ(app.notify.GetLastNotify().length, 4);
    EXPECT_EQ(window->GetLastMessageTick(), clock.TickCount());
}

TEST_F(GameFrameWndTest, HallRecordsByKind)
{
    Start();
    PlayerRecord looker = hallstandin::MakePlayer(900, -1, "Looker", 1);
    HallPlayerLeft left{kHallWindow, 77, kTable, 1};

    // Kind 4 with every entry taken changes nothing.
    for (PlayerRecord& entry : app.lookerOns_)
        entry.userId = 1;
    // Set by hand to match the filled list. The window adds to this count and does not recount the
    // entries, as the step from 64 to 65 below shows.
    app.tableRecord_.lookerOnCount = 64;
    platform::CopyData full = HallRecord(HALL_KIND_LOOKER_ON_JOINED, Bytes(looker));
    window->OnCopyData(full);
    EXPECT_EQ(app.tableRecord_.lookerOnCount, 64);
    EXPECT_TRUE(frame->calls.empty());
    // A userId of 0 marks a free entry. Entry 10 is now the one free place, so the same record
    // that was dropped before lands there.
    app.lookerOns_[10].userId = 0;
    window->OnCopyData(full);
    EXPECT_EQ(app.lookerOns_[10].userId, 900);
    EXPECT_EQ(app.tableRecord_.lookerOnCount, 65);
    EXPECT_EQ(frame->CallNames(), (std::vector<std::string>{"OnLookerOnAdded"}));
    frame->calls.clear();

    // Records shorter than their kind needs are dropped, and so is a length of no whole
    // blocks.
    struct Short {
        uint32_t kind;
        size_t bytes;
    } shorts[] = {{HALL_KIND_START_DATA, 608}, {HALL_KIND_LOOKER_ON_JOINED, 304}, {HALL_KIND_PLAYER_LEFT, 0},
                  {HALL_KIND_PLAYER_DETAIL, 304}};
    for (const Short& row : shorts) {
        window->OnCopyData(HallRecord(row.kind, std::string(row.bytes, '\1'), false));
        platform::CopyData odd;
        odd.number = row.kind;
        // 650 is 40 blocks of 16 bytes and 10 bytes over, so the record falls by its remainder and
        // not by being too short.
        odd.bytes.assign(650, 0);
        window->OnCopyData(odd);
    }
    EXPECT_TRUE(frame->calls.empty());
    // The dropped "player left" record is the one that could have armed this timer, so its absence
    // covers the kind that makes no frame call.
    EXPECT_EQ(window->GetTimerOf(kCloseTimer), 0u);

    // Kind 6 for another table, another hall window or after the server's leave.
    struct Ignored {
        // Each row breaks one condition: the wrong table, the wrong hall window, or a correct
        // record that comes when the window no longer counts as sitting at the table.
        HallPlayerLeft record;
        int inTable;
    } ignored[] = {{{kHallWindow, 77, kTable + 1, 1}, 1}, {{kHallWindow + 1, 77, kTable, 1}, 1}, {left, 0}};
    for (const Ignored& row : ignored) {
        app.SetMainWindowInTable(row.inTable);
        window->OnCopyData(HallRecord(HALL_KIND_PLAYER_LEFT, Bytes(row.record)));
    }
    app.SetMainWindowInTable(1);
    EXPECT_EQ(window->GetTimerOf(kCloseTimer), 0u);

    // Kind 6 while looking on: no leave request, the notice and the close 3 s later.
    app.lookOn_ = 1;
    // The notice takes its name from the seat whose userId matches the record's 77, so this seat
    // must be filled before the record is sent.
    app.seatPlayers_[1].userId = 77;
    std::strcpy(app.seatPlayers_[1].name, "Nord");
    window->OnCopyData(HallRecord(HALL_KIND_PLAYER_LEFT, Bytes(left)));
    EXPECT_TRUE(bar.WaitForCall("show Nord已经退出,游戏结束。 3"));
    ASSERT_EQ(window->GetTimerOf(kCloseTimer), kCloseTimer);
    EXPECT_EQ(host.timers.at(kCloseTimer).milliseconds, kCloseDelayMs);
    ASSERT_TRUE(host.FireTimer(kCloseTimer));
    // The timer repeats in the host unless it is killed. Both checks are needed: the window has
    // forgotten the id and the host has really dropped the timer.
    EXPECT_EQ(window->GetTimerOf(kCloseTimer), 0u);
    EXPECT_FALSE(host.timers.contains(kCloseTimer));
    Deliver();  // the close: looking on, it leaves
    EXPECT_FALSE(host.IsCreated());
    // 201120 reports another player's leaving, which a looker-on must not do; 201125 is the
    // client's own leave and goes out once.
    EXPECT_EQ(Requests(201120), 0u);
    EXPECT_EQ(Requests(201125), 1u);
}

// The counterpart for a seated player: the record is passed on to the server as request 201120,
// and the close timer is armed as well.
TEST_F(GameFrameWndTest, APlayerLeavingIsReportedToTheServer)
{
    Start();
    HallPlayerLeft left{kHallWindow, 77, kTable, 1};
    window->OnCopyData(HallRecord(HALL_KIND_PLAYER_LEFT, Bytes(left)));
    ASSERT_TRUE(server.WaitForRequest(201120, 5000));
    EXPECT_EQ(window->GetTimerOf(kCloseTimer), kCloseTimer);
    // The server says the player left the table: the delayed close does nothing.
    app.SetMainWindowInTable(0);
    ASSERT_TRUE(host.FireTimer(kCloseTimer));
    Deliver();
    EXPECT_TRUE(host.IsCreated());
}

TEST_F(GameFrameWndTest, TheDetailCardIsRedrawnInPlaceOrPlacedAtTheCursor)
{
    Start();
    // The cursor is in screen coordinates and the card is placed in client ones, so the origin is
    // taken off: 300 - 10 = 290 and 200 - 20 = 180.
    host.cursorX = 300;
    host.cursorY = 200;
    host.clientOriginX = 10;
    host.clientOriginY = 20;
    PlayerRecord other = hallstandin::MakePlayer(77, 1, "Nord");
    window->OnCopyData(HallRecord(HALL_KIND_PLAYER_DETAIL, Bytes(other)));
    EXPECT_EQ(frame->CallNames(), (std::vector<std::string>{"ShowGameDetailCard", "PlacePlayerDetailAt"}));
    ASSERT_EQ(frame->placed.size(), 1u);
    EXPECT_EQ(frame->placed[0].x, 290);
    EXPECT_EQ(frame->placed[0].y, 180);
    EXPECT_EQ(frame->placed[0].userId, 77);
    // The open card's user again: redrawn where it is.
    window->OnCopyData(HallRecord(HALL_KIND_PLAYER_DETAIL, Bytes(other)));
    // The third call comes without a second placement, so a card that the user has moved stays
    // where it is.
    EXPECT_EQ(frame->CallNames(),
              (std::vector<std::string>{"ShowGameDetailCard", "PlacePlayerDetailAt", "ShowGameDetailCard"}));
}

// Start data is accepted when its player list holds the user of the command line. Otherwise the
// window shows a text and closes by a timer.
TEST_F(GameFrameWndTest, StartDataAcceptedStartsTheTableRejectedClosesAfterTwoSeconds)
{
    Start();
    hallstandin::GameStartData data;
    data.room.roomId = 3;
    data.table.tableNo = kTable;
    data.players.push_back(hallstandin::MakePlayer(kUserId, kSeat, "Own"));
    window->OnCopyData(HallRecord(HALL_KIND_START_DATA, data.Bytes()));
    Deliver();
    EXPECT_EQ(frame->CallNames(), (std::vector<std::string>{"OnGameStart", "OpenAdvertPage"}));
    // Outside a match the record carries no notice period, so this timer must stay off.
    EXPECT_EQ(window->GetTimerOf(kNoticeTimer), 0u);

    hallstandin::GameStartData stranger = data;
    stranger.players[0].userId = 5;  // no own entry
    window->OnCopyData(HallRecord(HALL_KIND_START_DATA, stranger.Bytes()));
    // The 0 at the end is the number of seconds: the text has no hiding time of its own and stays
    // until the window closes.
    EXPECT_TRUE(bar.WaitForCall("show 游戏程序初始化失败! 0"));
    ASSERT_TRUE(host.timers.contains(kRejectedCloseTimer));
    EXPECT_EQ(host.timers.at(kRejectedCloseTimer).milliseconds, kRejectedCloseDelayMs);
    EXPECT_TRUE(app.pauses.empty());  // the window keeps painting
    ASSERT_TRUE(host.FireTimer(kRejectedCloseTimer));
    // Gone after one firing, as with the other close timer; a repeating one would post a close
    // every two seconds until the window went.
    EXPECT_FALSE(host.timers.contains(kRejectedCloseTimer));
    Deliver();
    EXPECT_FALSE(host.IsCreated());
}

// The period arrives in seconds and the timer takes milliseconds. Zero and negative values start
// no timer, 90 gives 90000, and INT32_MAX times 1000 would overflow 32 bits, so it is held at
// kMaxNoticePeriodMs.
TEST_F(GameFrameWndTest, MatchStartDataStartsTheNoticeTimerFromItsPeriod)
{
    Start();
    app.match_ = 1;
    struct Row {
        int32_t seconds;
        uint32_t expected;
    } rows[] = {{0, 0}, {-5, 0}, {90, 90000}, {INT32_MAX, static_cast<uint32_t>(kMaxNoticePeriodMs)}};
    for (const Row& row : rows) {
        // A timer left over from the row before would pass for this row's, so the host's list is
        // cleared of it first.
        host.KillTimer(kNoticeTimer);
        hallstandin::MatchStartData data;
        std::string bytes = data.Bytes();
        // Patches the period into the finished plain bytes, which must happen before HallRecord
        // enciphers them. memcpy also spares any question of alignment at that offset.
        std::memcpy(bytes.data() + kNoticePeriodAt, &row.seconds, 4);
        window->OnCopyData(HallRecord(HALL_KIND_START_DATA, bytes));
        if (row.expected == 0) {
            EXPECT_FALSE(host.timers.contains(kNoticeTimer)) << row.seconds;
        } else {
            ASSERT_TRUE(host.timers.contains(kNoticeTimer)) << row.seconds;
            EXPECT_EQ(host.timers.at(kNoticeTimer).milliseconds, row.expected);
        }
    }
}

// One situation in which the user closes the window, and what must follow. If destroyed is set,
// the test stops after the leave checks, so frameCalls, box and chat count only for rows in which
// the window stays.
struct CloseRow {
    const char* what;
    const char8_t* scenario;
    // Runs after Start(), because starting up would otherwise overwrite the state set here.
    std::function<void(FrameApp&, platform::FakeClock&)> setUp;
    bool destroyed;
    std::vector<std::string> frameCalls;
    std::string box;
    std::string chat;
};

// Shared by two rows: the room forbids quitting during a deal, or the server refuses the leave.
const std::string kFightOn = "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)";

// A running deal is scripted as reply 210030 to request 201130; rows without that script go on to
// the leave unless the match rule stops them first. Several conditions can hold at once, so the
// rows also pin their order: an own request still pending is answered with a chat line before any
// box is shown.
const CloseRow kCloseRows[] = {
    {"match running", u8"", [](FrameApp& a, platform::FakeClock&) {
         a.match_ = 1;
         a.matchState_.stage = kMatchStageStarted;
     }, false, {"ShowSureQuitBoard"}, "", ""},
    {"match not started", u8"", [](FrameApp& a, platform::FakeClock&) { a.match_ = 1; }, true, {}, "", ""},
    {"match finished", u8"", [](FrameApp& a, platform::FakeClock&) {
         a.match_ = 1;
         a.matchState_.stage = kMatchStageFinished;
     }, true, {}, "", ""},
    {"game looking on", u8"on 201130 reply 210030", [](FrameApp& a, platform::FakeClock&) { a.lookOn_ = 1; }, true,
     {}, "", ""},
    {"no deal running", u8"", [](FrameApp&, platform::FakeClock&) {}, true, {}, "", ""},
    {"own request 12 s old", u8"on 201130 reply 210030", [](FrameApp& a, platform::FakeClock& c) {
         a.playing_ = 1;
         // The request is 12 seconds old and the expected chat line promises 18 more, so the other
         // players have 30 seconds in all to answer.
         a.state.pendingRequestTick = c.TickCount() - 12000;
     }, false, {}, "", " <c=2906200>已经请求退出，请耐心等候其他玩家回应(18秒)。\r\n"},
    {"may request", u8"on 201130 reply 210030", [](FrameApp& a, platform::FakeClock&) {
         a.playing_ = 1;
         a.mayRequestExit = 1;
     }, false, {"OfferForcedExit"}, "", ""},
    {"quitting forbidden", u8"on 201130 reply 210030", [](FrameApp& a, platform::FakeClock&) {
         // Adds the one bit and keeps the room's other options, so the row tests this option
         // alone.
         a.roomRecord_.options |= kRoomOptionNoQuitWhilePlaying;
     }, false, {}, kFightOn, ""},
    {"confirm", u8"on 201130 reply 210030", [](FrameApp&, platform::FakeClock&) {}, false, {},
     "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", ""},
    {"leave refused", u8"on 201125 reply 210086", [](FrameApp&, platform::FakeClock&) {}, false, {}, kFightOn, ""},
};

// The parameter is an index into kCloseRows, so a failing test's name shows a number; the trace in
// the test adds the row's description.
class CloseRulesTest : public GameFrameWndTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(CloseRulesTest, TheCloseRequestFollowsTheRules)
{
    const CloseRow& row = kCloseRows[GetParam()];
    SCOPED_TRACE(row.what);
    Start(row.scenario);
    std::vector<std::string> chat;
    // The event's parameter points to text that lasts for the call, so it is copied at once into
    // chat.
    subSystem->onMessage = [&](EngineMessage& m) {
        if (m.code == EV_CHAT_NOTICE)
            chat.emplace_back(reinterpret_cast<const char*>(m.param));
    };
    row.setUp(app, clock);
    // Read before the close, since in the rows that end with a destroyed window the frame object
    // may not be there afterwards.
    const uint32_t frameId = frame->GetId();
    // Send gives true when the window has dealt with the close itself and wants to stay. On false
    // the host goes on to its default, which destroys the window.
    EXPECT_EQ(host.Send(platform::WindowEventKind::Close), !row.destroyed);  // the desktop's close
    if (row.destroyed) {
        EXPECT_EQ(HallReports(), 1u);
        // A queue id of 0 means that the communication thread has ended; leaving has to stop it
        // before the window goes.
        EXPECT_EQ(CGameAppBase::GetCommThreadQueue(), 0u);
        EXPECT_EQ(Requests(201125), 1u);
        return;  // the host's default destroys the window
    }
    EXPECT_TRUE(host.IsCreated());
    // The hall must not hear of a leave that did not happen, or it would show the player as gone
    // while the game runs on.
    EXPECT_EQ(HallReports(), 0u);
    EXPECT_EQ(frame->CallNames(), row.frameCalls);
    if (row.box.empty()) {
        EXPECT_TRUE(frame->boxes.empty());
    } else {
        ASSERT_EQ(frame->boxes.size(), 1u);
        EXPECT_EQ(frame->boxes[0].text, row.box);
        EXPECT_EQ(frame->boxes[0].seconds, 5);
        if (std::string(row.what) == "confirm") {
            // The box's OK button sends this event to the frame object, so the quit is carried out
            // later and not inside the close request.
            EXPECT_EQ(frame->boxes[0].okEvent.receiver, frameId);
            EXPECT_EQ(frame->boxes[0].okEvent.code, 80000090u);
            EXPECT_EQ(frame->boxes[0].flags, 0x35u);
            EXPECT_EQ(frame->boxes[0].icon, "zqf疑问");
        }
    }
    if (row.chat.empty())
        EXPECT_TRUE(chat.empty());
    else
        EXPECT_EQ(chat, (std::vector<std::string>{row.chat}));
}

// Range leaves out its end, so the indices run from 0 to the last row, and a row added to the
// table is tested without a change here.
INSTANTIATE_TEST_SUITE_P(Table, CloseRulesTest, ::testing::Range<size_t>(0, std::size(kCloseRows)));

// Quit sends the leave itself and then posts a close. That close must see that the leave is done:
// it skips the rules, which would stop a started match, and sends neither request nor hall report
// again.
TEST_F(GameFrameWndTest, QuitLeavesOnce)
{
    Start(u8"on 201130 reply 210030");
    app.match_ = 1;
    app.matchState_.stage = kMatchStageStarted;  // the close rules alone would show the board
    frame->Quit();
    EXPECT_TRUE(host.IsCreated());
    Deliver();  // Quit's close
    EXPECT_FALSE(host.IsCreated());
    EXPECT_EQ(Requests(201125), 1u);
    EXPECT_EQ(HallReports(), 1u);
    EXPECT_TRUE(window->HasLeft());
}

TEST_F(GameFrameWndTest, QuitRefusedShowsTheTextAndStays)
{
    // 210087 refuses the leave like 210086 in the close rules, but has a text of its own, so the
    // two codes must not be merged.
    Start(u8"on 201125 reply 210087");
    frame->Quit();
    Deliver();
    EXPECT_TRUE(host.IsCreated());
    ASSERT_EQ(frame->boxes.size(), 1u);
    EXPECT_EQ(frame->boxes[0].text, "离开游戏失败，请等待本局结果提交。");
    EXPECT_EQ(HallReports(), 0u);
    EXPECT_FALSE(window->HasLeft());
}

TEST_F(GameFrameWndTest, TheWatchdogQuitsWhenTheHallIsGoneUnlessOffline)
{
    Start();
    ASSERT_TRUE(host.FireTimer(kWatchdogTimer));
    EXPECT_EQ(host.quitCode, 0);
    hall->connected = false;
    // The code is already 0 before any quit, and a quit sets 0 as well. From here on -1 stands for
    // "no quit yet", which lets the next two checks tell the cases apart.
    host.quitCode = -1;
    app.offline_ = 1;
    ASSERT_TRUE(host.FireTimer(kWatchdogTimer));
    EXPECT_EQ(host.quitCode, -1);
    app.offline_ = 0;
    ASSERT_TRUE(host.FireTimer(kWatchdogTimer));
    EXPECT_EQ(host.quitCode, 0);
}

TEST_F(GameFrameWndTest, TheStatisticsTimerReportsEveryPeriod)
{
    Start();
    // Start() does not arm this timer; the application does so on its own call, with a first
    // period of 60 seconds.
    EXPECT_FALSE(host.timers.contains(kNetStatsTimer));
    app.StartNetStatsTimer();
    ASSERT_TRUE(host.timers.contains(kNetStatsTimer));
    EXPECT_EQ(host.timers.at(kNetStatsTimer).milliseconds, 60000u);
    ASSERT_TRUE(host.FireTimer(kNetStatsTimer));
    ASSERT_TRUE(server.WaitForRequest(201020, 5000));
    // The argument is in seconds, so 15 becomes 15000 ms. The running timer is replaced under the
    // same id.
    window->RestartNetStatsTimer(15);
    EXPECT_EQ(host.timers.at(kNetStatsTimer).milliseconds, 15000u);
    ASSERT_TRUE(host.FireTimer(kNetStatsTimer));
    // The 2 asks for the second such request. Without it the one from the first firing would
    // satisfy the wait at once.
    EXPECT_TRUE(server.WaitForRequest(201020, 5000, 2));
}

TEST_F(GameFrameWndTest, TheMaximisedSizeIsTheWorkAreaOrTheNormalSize)
{
    Start();
    int32_t width = 0;
    int32_t height = 0;
    // The window answers through the two references: the work area while the frame object counts
    // as fitted, the normal size otherwise. The answer is worked out anew for each question, as
    // the switch back at the end shows.
    ASSERT_TRUE(host.AskMaxSize(width, height));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 740);
    frame->SetFitted(false);  // the normal size of a work area below 1280 pixels
    ASSERT_TRUE(host.AskMaxSize(width, height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    frame->SetFitted(true);
    ASSERT_TRUE(host.AskMaxSize(width, height));
    EXPECT_EQ(width, 1024);
}

TEST_F(GameFrameWndTest, OwnPostsReachTheSystemBarsAndTheWaitText)
{
    Start();
    std::vector<std::string> chat;
    subSystem->onMessage = [&](EngineMessage& m) {
        if (m.code == EV_CHAT_NOTICE)
            chat.emplace_back(reinterpret_cast<const char*>(m.param));
    };
    ASSERT_TRUE(platform::PostToQueue(host.GetQueueId(), MSG_CHAT_NOTICE, 0, 0,
                                      platform::MakePayload(std::string("Hallo"))));
    // The number 77 sits where no text payload is attached. It must not be taken for a pointer to
    // text, so chat ends up with one entry.
    ASSERT_TRUE(platform::PostToQueue(host.GetQueueId(), MSG_CHAT_NOTICE, 77, 0));  // no owned text: nothing
    ASSERT_TRUE(platform::PostToQueue(host.GetQueueId(), MSG_WEB_PAGE_DONE, 0, 0,
                                      platform::MakePayload(WebPageJob{1, "http://a/"})));
    Deliver();
    EXPECT_EQ(chat, (std::vector<std::string>{"Hallo"}));
    EXPECT_TRUE(bar.WaitForCall("hide"));
}

// ---- the notice ----

// Answers one HTTP request with the body (after `release`, when given).
std::unique_ptr<platform::LoopbackServer> HttpServer(std::string body, std::atomic<bool>* release = nullptr,
                                                     std::atomic<bool>* peerClosed = nullptr,
                                                     std::promise<void>* received = nullptr)
{
    // The body is captured by value, the flags and the promise by pointer. Callers must therefore
    // declare those before the server, so that they outlive its thread.
    return std::make_unique<platform::LoopbackServer>([body, release, peerClosed, received](int fd) {
        const std::string request = platform::LoopbackServer::ReadUntil(fd, "\r\n\r\n");
        // A promise can be fulfilled once, which fits a script that serves a single connection.
        if (received)
            received->set_value();
        if (release) {
            // Holds the answer back for at most 500 rounds of 20 ms, about 10 seconds, and then
            // sends it anyway. If the client hangs up first, that is noted and nothing is written.
            for (int i = 0; i < 500 && !release->load(); ++i)
                if (platform::LoopbackServer::PeerClosedWithin(fd, 20)) {
                    if (peerClosed)
                        peerClosed->store(true);
                    return;
                }
        }
        // The length is taken from the string and not from a terminator, so a body with a zero
        // byte in it goes out whole.
        platform::LoopbackServer::WriteAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                                   "\r\nConnection: close\r\n\r\n" + body);
    });
}

class NoticeTest : public GameFrameWndTest {
protected:
    void SetHost(const std::string& host)
    {
        // Cleared first, or a shorter name would keep the tail of a longer one before it. A name
        // that fills the field or is longer is cut and has no terminating zero.
        std::memset(app.roomRecord_.noticeHost, 0, sizeof app.roomRecord_.noticeHost);
        std::memcpy(app.roomRecord_.noticeHost, host.data(), std::min(host.size(), sizeof app.roomRecord_.noticeHost));
    }
    // Delivers until the worker's answer came in.
    bool WaitForAnswer()
    {
        // At most 2000 rounds with 5 ms of sleep, so about 10 seconds. The loop has to deliver,
        // because the worker's answer reaches the window through its queue.
        for (int i = 0; i < 2000 && window->GetNoticeWorkers() > 0; ++i) {
            Deliver();
            if (window->GetNoticeWorkers() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return window->GetNoticeWorkers() == 0;
    }
    std::string LocalFile() const { return home / "temp/0_77.txt"; }
};

// A notice is shown when the body begins with the <notify> mark in either case. Whatever the body
// holds, the temporary file must be gone afterwards.
TEST_F(NoticeTest, DownloadedNoticesReachTheSystemBarsAndTheFileGoes)
{
    Start();
    struct Row {
        const char* body;
        // Given apart from the text because of the zero byte. In the first row 21 characters come
        // before it, then the zero, "hidden" and the literal's own terminator: 21 + 1 + 6 + 1 =
        // 29. The shown text ends at the first zero.
        size_t length;
        std::vector<std::string> texts;
    } rows[] = {
        {"<NOTIFY>Heute Turnier\0hidden", 29, {"<NOTIFY>Heute Turnier"}},
        {"<notify>", 8, {"<notify>"}},
        {"<notif>", 7, {}},
        {"", 0, {}},
        {"notify: hello world", 19, {}},
    };
    std::vector<std::string> texts;
    subSystem->onMessage = [&](EngineMessage& m) {
        if (m.code == EV_NOTICE_TEXT)
            texts.emplace_back(reinterpret_cast<const char*>(m.param));  // lives for the call only
    };
    for (const Row& row : rows) {
        texts.clear();
        auto server = HttpServer(std::string(row.body, row.length));
        SetHost("127.0.0.1:" + std::to_string(server->Port()));
        window->StartNoticeDownload();
        ASSERT_TRUE(WaitForAnswer()) << row.body;
        EXPECT_EQ(texts, row.texts) << row.body;
        EXPECT_FALSE(platform::PathExists(LocalFile(), false)) << row.body;
    }
}

TEST_F(NoticeTest, AFailedConnectionOrABadHostSavesNothing)
{
    Start();
    uint16_t closedPort = 0;
    {
        // The server lives in this inner block alone, so its port is closed once the block ends,
        // while the number stays in closedPort.
        auto probe = HttpServer("");
        closedPort = static_cast<uint16_t>(probe->Port());
        // Connect once so the server's script ends and its port closes.
        platform::HttpGetRequest request;
        request.host = "127.0.0.1";
        request.port = closedPort;
        request.path = "/";
        platform::SystemHttpClient().Get(request);
    }
    for (const std::string& host : {"127.0.0.1:" + std::to_string(closedPort), std::string("evil.example/x?"),
                                    std::string("a@b.example"), std::string("")}) {
        window->StartNoticeDownload();
        SetHost(host);
        ASSERT_TRUE(WaitForAnswer()) << host;
        EXPECT_EQ(CountCode(EV_NOTICE_TEXT), 0u) << host;
    }
}

TEST_F(NoticeTest, OneDownloadAtATimeAndTheWindowJoinsItsWorkers)
{
    Start();
    // The flags and the promise stand before the server and so are destroyed after it. release
    // stays false for the whole test, which keeps the download hanging.
    std::atomic<bool> release{false};
    std::atomic<bool> peerClosed{false};
    std::promise<void> received;
    auto server = HttpServer("<notify>late", &release, &peerClosed, &received);
    app.match_ = 1;
    hallstandin::MatchStartData data;
    std::string bytes = data.Bytes();
    const int32_t seconds = 30;
    std::memcpy(bytes.data() + kNoticePeriodAt, &seconds, 4);
    window->OnCopyData(HallRecord(HALL_KIND_START_DATA, bytes));
    // Must be set before the timer fires, since the download that the timer starts reads the host
    // from the room record.
    SetHost("127.0.0.1:" + std::to_string(server->Port()));
    ASSERT_TRUE(host.FireTimer(kNoticeTimer));
    ASSERT_TRUE(host.FireTimer(kNoticeTimer));
    // The second firing finds a worker still busy and starts no other, so a slow server cannot
    // pile up threads.
    EXPECT_EQ(window->GetNoticeWorkers(), 1u);
    // Waits until the server has read the request. Without this the window could go before the
    // worker had connected, and the hang-up checked below would prove nothing.
    ASSERT_EQ(received.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The window goes while the download hangs: the worker is cancelled (and joined with
    // the window).
    host.Destroy();
    // The script sets peerClosed on the server's thread, so it has to end before the flag is read.
    server->Wait();
    EXPECT_TRUE(peerClosed.load());
}

// The name comes from a room record and ends up in a request, so a path, a user part, a query, a
// space or a byte outside ASCII rules it out. Ports 0 and 65536 lie just outside the allowed 1 to
// 65535, and a colon without a number fails too.
TEST(NoticeHost, OnlyHostNamesWithAnOptionalPort)
{
    struct Row {
        const char* host;
        bool ok;
    } rows[] = {
        {"notice.example.com", true}, {"127.0.0.1:8080", true}, {"a-b.example", true}, {"", false},
        {"host/path", false},         {"user@host", false},     {"host:0", false},     {"host:65536", false},
        {"host:", false},             {"-host", false},         {"ho st", false},      {"host?x=1", false},
        {"host:80:81", false},        {"\xC4\xE3host", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IsNoticeHost(row.host), row.ok) << row.host;
}

}  // namespace

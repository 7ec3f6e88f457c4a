#include "framework/app/CGameAppBase.h"

#include "framework/app/CGameClient.h"
#include "framework/app/HallRecords.h"
#include "framework/net/KvlMessage.h"
#include "platform/ByteOrder.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/ThreadQueue.h"
#include "framework/app/RunApplication.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/FakeHallLink.h"
#include "platform/headless/ScriptedWindowHost.h"
#include "tests/support/HeadlessBackends.h"
#include "tests/support/RecordingFrameObject.h"
#include "tests/support/RecordingWaitBar.h"
#include "tests/support/TempFolder.h"
#include "tools/gameserver/GameServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testing_support::RecordingWaitBar;

// An app at version 2.0 whose hooks record or steer instead of acting: a test reads how often the
// timer started or the entry succeeded, and can make the socket set-up fail.
class StartUpApp : public CGameAppBase {
public:
    StartUpApp() : CGameAppBase("vamu", kDefaultGamePort, 2, 0) {}
    int GetSeatCount() override { return 4; }
    CGameClient* GetClient() override { return &client; }
    // Notes the length instead of sleeping, so tests of failures run fast and can still tell a
    // 2000 ms pause from one of 3000 or 5000 ms.
    void Pause(int milliseconds) override { pauses.push_back(milliseconds); }
    void StartNetStatsTimer() override { ++statsTimers; }
    bool InitSockets() override { return socketsWork; }
    void OnEnterGameOk(const uint8_t*, size_t) override { ++enteredOk; }
    // The base class gets a view of this object's own array, so the array has to live as long as
    // the app uses the record.
    std::span<uint8_t> GetStartRecord() override { return start; }
    GameFrameBase* CreateFrameObject() override
    {
        // The pointer is kept as well as returned, so a test can compare it with the frame object
        // that the app ends up with.
        frame = new testing_support::RecordingFrameObject();
        return frame;
    }

    using CGameAppBase::seatPlayers_;

    CGameClient client;
    std::vector<int> pauses;
    int statsTimers = 0;
    int enteredOk = 0;
    bool socketsWork = true;
    testing_support::RecordingFrameObject* frame = nullptr;
    std::array<uint8_t, 1096> start{};
};

// Joins one app to its hall link, wait bar and server, and puts the process-wide settings back at
// the end.
class StartUpTest : public ::testing::Test {
protected:
    StartUpTest()
    {
        auto link = std::make_unique<platform::FakeHallLink>();
        // The plain pointer is taken before the link moves into the app, which owns it from then
        // on. It is valid as long as the app keeps that link.
        hall = link.get();
        app.SetHallLink(std::move(link));
        app.SetWaitBar(&bar);
        // The handler is process-wide and captures this fixture, so the destructor has to put the
        // former one back before the fixture goes.
        previousBoxes = platform::SetMessageBoxHandler(
            [this](const platform::MessageBoxText& box) { boxes.push_back(box.text); });
    }
    ~StartUpTest() override
    {
        // The app must stop its communication thread here. The bar, the server and the window
        // queue are declared after the app and so are destroyed before it, and a running thread
        // could still use the bar. A test may have called ExitInstance already, so a second call
        // has to be harmless.
        app.ExitInstance();
        server.Stop();
        platform::SetMessageBoxHandler(previousBoxes);
        platform::SetProgramArguments(std::vector<std::string>{});
    }

    // Starts the server with an optional scenario and points the program arguments at the port it
    // got. A failed ASSERT leaves just this helper, and the test itself goes on.
    void StartServer(const char8_t* scenario = u8"")
    {
        gameserver::GameServerOptions options;
        std::string error;
        ASSERT_TRUE(gameserver::ParseScenario(reinterpret_cast<const char*>(scenario), "test", "", options.scenario,
                                              error))
            << error;
        ASSERT_TRUE(server.Start(std::move(options), error)) << error;
        CommandLine(server.Port());
    }
    // Joins the twelve start fields with bars. The tests find some of them again: 4711 as the user
    // in the hall's report, 5 in the announcement of the main window, and Zabrik as the window
    // title.
    static void CommandLine(int port)
    {
        platform::SetProgramArguments(
            std::vector<std::string>{"77|127.0.0.1|3|1234|0|4711|5|2|0|0|Zabrik|" + std::to_string(port)});
    }
    // The hall's status reports.
    std::vector<HallStatusReport> Reports() const
    {
        std::vector<HallStatusReport> reports;
        for (const auto& copy : hall->Copies()) {
            if (copy.kind != HALL_KIND_STATUS)
                continue;
            // The report starts as zeros and the copy is limited to the smaller size, so a short
            // message leaves zeros behind and a long one cannot write past the structure.
            HallStatusReport report{};
            std::memcpy(&report, copy.bytes.data(), std::min(copy.bytes.size(), sizeof report));
            reports.push_back(report);
        }
        return reports;
    }

    testing_support::TempFolder home{true};
    testing_support::TempFolder system;
    // The window host and the engine's clock outlive the application's main window.
    platform::ScriptedWindowHost host;
    platform::FakeClock clock;
    StartUpApp app;
    platform::FakeHallLink* hall = nullptr;
    RecordingWaitBar bar;
    gameserver::GameServer server;
    platform::ThreadQueue window;  // the main window's queue
    std::vector<std::string> boxes;
    platform::MessageBoxHandler previousBoxes;
};

// The whole successful path in order: connect, check the version, announce the window, enter the
// room, receive a notification and exit.
TEST_F(StartUpTest, ConnectsChecksVersionEntersRoomAndStops)
{
    StartServer();
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(server.WaitForGreeting(1, 5000));
    EXPECT_TRUE(server.WaitForRequest(201001, 5000));
    EXPECT_NE(CGameAppBase::GetCommThreadQueue(), 0u);
    EXPECT_TRUE(app.client.IsConnected());
    // InitInstance can return before the thread has worked off its wait texts, so the test waits
    // for the bar.
    ASSERT_TRUE(bar.WaitForCall("hide"));
    EXPECT_TRUE(bar.WaitForCall("show 正在连接游戏服务器...... 0"));

    app.AnnounceMainWindow(window.Id());
    bool announced = false;
    for (const auto& post : hall->Posts())
        announced = announced || (post.message == MSG_HALL_GAME_WINDOW && post.lParam == 5);
    EXPECT_TRUE(announced);

    // Playing the frame window's part: the own seat is known, the room is entered.
    app.seatPlayers_[2].userId = 4711;
    ASSERT_TRUE(app.EnterRoom());
    EXPECT_EQ(app.enteredOk, 1);
    EXPECT_EQ(app.statsTimers, 1);

    // A notification reaches the main window's queue through the communication thread.
    server.Notify(0, 229500, gameserver::Bytes{1, 2, 3, 4});
    platform::QueuedMessage message;
    // The notification crosses from the connection to the window's queue on another thread, so
    // this waits up to ten seconds where other tests just take.
    ASSERT_TRUE(window.WaitTake(message, std::chrono::seconds(10)));
    EXPECT_EQ(message.message, WM_KVL_MESSAGE);
    // The pointer leads into the payload that the message owns, so the message must stay in place
    // while the checks below use it.
    auto* posted = platform::PayloadValue<KvlPostedMessage>(message.payload.get());
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(posted->record->header.Id(), 229500);
    EXPECT_EQ(posted->origin->peerId, app.client.GetPeerId());

    // The exit is called here to check its effects; the fixture's destructor calls it once more.
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(app.client.GetSocketHandle(), -1);  // the worker was joined
    EXPECT_EQ(CGameAppBase::GetCommThreadQueue(), 0u);
    EXPECT_TRUE(bar.Snapshot().destroyed);
    // An error text holds up the start with a pause, so an empty list shows that none was needed.
    EXPECT_TRUE(app.pauses.empty());
    EXPECT_TRUE(server.Violations().empty());
}

TEST_F(StartUpTest, AnUnreachableServerIsShownAndReported)
{
    uint16_t closedPort;
    {
        platform::TcpSocket probe;
        ASSERT_TRUE(probe.Create());
        // Port 0 lets the system choose a free port. The number is read while the probe is open,
        // and the probe closes at the end of the block, so nothing listens there when the app
        // connects.
        ASSERT_TRUE(probe.Bind(0, 0));
        closedPort = probe.LocalPort();
    }
    CommandLine(closedPort);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(bar.WaitForCall("show 无法连接游戏服务器，请稍后再试。 0"));
    EXPECT_EQ(app.pauses, (std::vector<int>{2000}));
    std::vector<HallStatusReport> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    // The start failed before a main window existed, so the report carries 0 for it and still
    // names the user.
    EXPECT_EQ(reports[0].mainWindow, 0u);
    EXPECT_EQ(reports[0].userId, 4711);
}

TEST_F(StartUpTest, AnUnreachableProxyNamesItsHost)
{
    uint16_t closedPort;
    {
        platform::TcpSocket probe;
        ASSERT_TRUE(probe.Create());
        ASSERT_TRUE(probe.Bind(0, 0));
        closedPort = probe.LocalPort();
    }
    // The hall's ini lies beside the hall program that the channel ini names.
    platform::SetSystemFolder(system.Path());
    ASSERT_TRUE(platform::IniWriteString(system / "wnhb.ini", "SYSTEM", "ExePath", system / "ZoduZari.exe"));
    const std::string hallIni = system / "ZoduZari.ini";
    ASSERT_TRUE(platform::IniWriteString(hallIni, "PROXY", "Need", "1"));
    ASSERT_TRUE(platform::IniWriteString(hallIni, "PROXY", "Host", "127.0.0.1"));
    ASSERT_TRUE(platform::IniWriteString(hallIni, "PROXY", "Port", std::to_string(closedPort)));
    // The proxy refuses the connection first, so the port given for the game server does not
    // matter here. The text must name the proxy's host, not the server.
    CommandLine(9);
    EXPECT_FALSE(app.InitInstance());
    // The system folder is a process-wide setting and has to go back before the next test.
    platform::SetSystemFolder("");
    EXPECT_TRUE(bar.WaitForCall("show 无法连接代理服务器【127.0.0.1】，请检查设置是否正确。 0"));
    EXPECT_EQ(app.pauses, (std::vector<int>{2000}));
    EXPECT_EQ(Reports().size(), 1u);
}

// The server asks for 3.0 and the app is 2.0. The pause is 3000 ms, against 2000 ms for a failed
// connection, and the hall learns the major version that is needed.
TEST_F(StartUpTest, AVersionMismatchWaitsLongerAndReportsTheRequiredVersion)
{
    StartServer(u8"version 3 0");
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(bar.WaitForCall("show 您的游戏程序太旧了,必须下载新的程序才能玩游戏。 0"));
    EXPECT_EQ(app.pauses, (std::vector<int>{3000}));
    std::vector<HallStatusReport> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].requiredMajor, 3);
    // The connection does not outlive the application's exit.
    app.ExitInstance();
    EXPECT_EQ(app.client.GetSocketHandle(), -1);
}

TEST_F(StartUpTest, ARefusedEntryClosesTheMainWindow)
{
    // The scenario scripts both refusals: request 200110 gets a plain reply without a text, and
    // request 201220 gets one that brings its own text.
    StartServer(u8"on 200110 reply 210087\non 201220 reply 210530 text 20 \"比赛已取消\"\n");
    ASSERT_TRUE(app.InitInstance());
    app.AnnounceMainWindow(window.Id());
    app.seatPlayers_[2].userId = 4711;
    EXPECT_FALSE(app.EnterGame());
    EXPECT_TRUE(bar.WaitForCall("show 进入游戏失败，请等待本局结果提交。 0"));
    EXPECT_EQ(app.pauses, (std::vector<int>{2000}));
    platform::QueuedMessage message;
    // TryTake does not wait, so the close message must be in the queue by the time EnterGame
    // returns.
    ASSERT_TRUE(window.TryTake(message));
    EXPECT_EQ(message.message, MSG_CLOSE_WINDOW);
    // The statistics timer belongs to a successful entry and must not run after a refusal.
    EXPECT_EQ(app.statsTimers, 0);

    // Reply 210530 to the match entry: its text for 5000 ms, then the window closes.
    app.pauses.clear();
    // EnterMatch returns true here although the window is closed. The refusal shows in the text,
    // the pause and the close message, not in the return value.
    EXPECT_TRUE(app.EnterMatch());
    EXPECT_TRUE(bar.WaitForCall("show 比赛已取消 0"));
    EXPECT_EQ(app.pauses, (std::vector<int>{5000}));
    ASSERT_TRUE(window.TryTake(message));
    EXPECT_EQ(message.message, MSG_CLOSE_WINDOW);
}

TEST_F(StartUpTest, StartFailuresShowTheirBoxes)
{
    CommandLine(9);
    app.socketsWork = false;
    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Windows通信端口初始化失败。");
    EXPECT_EQ(CGameAppBase::GetCommThreadQueue(), 0u);  // start-up ended before the thread
}

// Three fields are too few. The app asks the user one question, and with the answer no it ends
// before the thread or a connection exists.
TEST_F(StartUpTest, FewerThanNineFieldsEndTheStartBeforeTheSockets)
{
    std::vector<std::string> questions;
    platform::QuestionHandler previous = platform::SetQuestionHandler([&](const platform::MessageBoxText& box) {
        questions.push_back(box.text);
        return false;  // do not start the hall
    });
    platform::SetProgramArguments(std::vector<std::string>{"77|127.0.0.1|3"});
    EXPECT_FALSE(app.InitInstance());
    // The handler refers to the local list above, so it has to be replaced before the test
    // returns.
    platform::SetQuestionHandler(previous);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(CGameAppBase::GetCommThreadQueue(), 0u);
    EXPECT_FALSE(app.client.IsConnected());
}

// No server runs and no arguments are set, yet both steps succeed, because in replay mode they
// return true without using the connection or the hall link.
TEST_F(StartUpTest, ReplayModeNeedsNoNetworkAndTellsTheHallNothing)
{
    app.SetReplayFile(1);
    EXPECT_TRUE(app.ConnectGameServer());
    EXPECT_TRUE(app.EnterGame());
    EXPECT_TRUE(hall->Posts().empty());
    EXPECT_TRUE(hall->Copies().empty());
    EXPECT_FALSE(app.client.IsConnected());
}

// A hundred timed texts stand in the queue before the stop. The limit of one second shows that the
// stop does not wait until they have been shown in turn.
TEST_F(StartUpTest, StopCommThreadReturnsAtOnceWithMessagesQueued)
{
    ASSERT_TRUE(app.StartCommThread());
    app.ShowWaitText("正在等待......", true);
    for (int i = 0; i < 100; ++i)
        app.ShowWaitTextFor("queued", 1);
    auto start = std::chrono::steady_clock::now();
    app.StopCommThread();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(CGameAppBase::GetCommThreadQueue(), 0u);
    app.ShowWaitText("after", true);  // nothing without a thread
}

// Covers the whole run through RunApplication. The window takes the full usable area of 1280 by
// 1024, and the caption height of 24 is not taken off because the window has no border.
TEST_F(StartUpTest, RunApplicationStartsShowsTheMainWindowRunsAndStops)
{
    StartServer();
    host.usableScreen = {0, 0, 1280, 1024};
    host.captionHeight = 24;
    app.SetEngineBackends(testing_support::HeadlessBackends(&clock));
    app.SetWindowHost(&host);
    // The scripted loop delivers what is queued and returns: nothing is queued yet.
    EXPECT_EQ(RunApplication(app), 0);

    // The frame window is borderless at the work area.
    EXPECT_EQ(host.created.rectangle, (platform::WindowRect{0, 0, 1280, 1024}));
    EXPECT_TRUE(host.created.borderless);
    EXPECT_TRUE(host.created.doubleClicks);
    EXPECT_EQ(host.created.title, "Zabrik");
    ASSERT_NE(app.GetMainWnd(), nullptr);
    EXPECT_EQ(app.GetFrameObject(), app.frame);
    EXPECT_EQ(app.GetMainWindow(), host.GetQueueId());
    bool announced = false;
    for (const auto& post : hall->Posts())
        announced = announced || (post.message == MSG_HALL_GAME_WINDOW &&
                                  static_cast<uint32_t>(post.wParam) == host.GetQueueId());
    EXPECT_TRUE(announced);
    // The exit closed the connection and stopped the thread.
    EXPECT_EQ(app.client.GetSocketHandle(), -1);
    EXPECT_EQ(CGameAppBase::GetCommThreadQueue(), 0u);
}

TEST_F(StartUpTest, RunApplicationWithAFailedStartRunsNoLoop)
{
    CommandLine(9);
    app.socketsWork = false;
    app.SetWindowHost(&host);
    // A failed start also returns 0, so the result cannot tell the two cases apart; the window
    // that was not created does.
    EXPECT_EQ(RunApplication(app), 0);
    EXPECT_FALSE(host.IsCreated());
    EXPECT_EQ(app.GetMainWnd(), nullptr);
}

}  // namespace

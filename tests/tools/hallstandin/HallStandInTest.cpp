#include "tools/hallstandin/HallStandIn.h"

#include "framework/app/HallCipher.h"
#include "framework/util/GbkText.h"
#include "platform/Files.h"
#include "platform/HallLink.h"
#include "platform/Process.h"
#include "platform/Screen.h"
#include "platform/ThreadQueue.h"
#include "platform/WindowHost.h"
#include "platform/headless/FakeHallLink.h"
#include "platform/headless/RecordingSpawner.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestGameApp.h"

#include <gtest/gtest.h>


#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using hallstandin::Arrival;
using hallstandin::Cue;
using hallstandin::HallStandIn;
using hallstandin::MakePlayer;
using hallstandin::StandInOptions;
using testing_support::TempFolder;

// Takes the user id from the first four bytes of a deciphered record. A shorter record gives 0,
// which matches none of the ids used here, so a lost answer fails the comparison instead of
// reading past the end.
int32_t ReadUser(const std::string& record)
{
    int32_t user = 0;
    if (record.size() >= 4)
        std::memcpy(&user, record.data(), 4);
    return user;
}

// Plain numbers with no real window behind them. They differ so that a test can tell by the queue
// which window an answer was sent to.
constexpr uint32_t kMainWindow = 500;
constexpr uint32_t kWaitBar = 600;

// A private runtime folder for the link, and the options of one table.
class HallStandInTest : public ::testing::Test {
protected:
    HallStandInTest()
    {
        // The environment belongs to the whole process, so the old value is kept for the
        // destructor to put back.
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            oldRuntime_ = old;
        // Has to be in place before a hall is started or a client connects, because the link is
        // made in this folder.
        platform::SetEnvironmentVariable("XDG_RUNTIME_DIR", runtime.Path());
        options.fields.userId = 7001;
        options.fields.roomId = 501;
        options.fields.table = 12;
        options.fields.seat = 2;
        options.fields.title = "Zabrik";
        // Differs from the 501 in the fields, so a test can tell the room number of the start data
        // from the one on the command line.
        options.game.room.roomId = 77;
        options.game.room.levelNamesFlag = 1;
        options.game.table.tableNo = 12;
        // User 7001 sits at seat 2 here as in the fields above; the two descriptions of the own
        // player have to agree.
        options.game.players = {MakePlayer(7000, 0, "a"), MakePlayer(7003, 1, "b"), MakePlayer(7001, 2, "me"),
                                MakePlayer(7004, 3, "c")};
        options.game.lookers = {MakePlayer(8000, 0, "l", 1)};
        // The bar separates the names, so the client is expected to read three levels from this
        // text.
        options.game.levelNames = "新手|入门|高手";
        options.game.roomsMode = 1;
        options.game.rooms = {RoomListEntry{500, 0, 100, 0, 0, {}}, RoomListEntry{501, 100, 200, 0, 0, {}}};
    }
    ~HallStandInTest() override
    {
        // A variable that was unset before is removed again, not set to an empty string, so that
        // later tests find the environment as it was.
        if (oldRuntime_)
            platform::SetEnvironmentVariable("XDG_RUNTIME_DIR", *oldRuntime_);
        else
            platform::UnsetEnvironmentVariable("XDG_RUNTIME_DIR");
    }

    // Waits up to five seconds for the next message of a queue. The failure is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value; after a timeout the message
    // comes back as it was constructed.
    static platform::QueuedMessage Next(platform::ThreadQueue& queue)
    {
        platform::QueuedMessage message;
        EXPECT_TRUE(queue.WaitTake(message, 5000ms));
        return message;
    }
    // The deciphered bytes of a copy-data record that a client window received.
    static std::string Plain(const platform::QueuedMessage& message, uintptr_t& kind)
    {
        auto* record = platform::PayloadValue<platform::CopyData>(message.payload.get());
        // Without a copy-data payload the result is empty and kind keeps the value it had before
        // the call.
        if (!record)
            return {};
        kind = record->number;
        return DecipherHallRecord(std::string(record->bytes.begin(), record->bytes.end()));
    }

    TempFolder runtime;
    StandInOptions options;

private:
    // Without a value when the variable was not set, which the destructor treats differently from
    // an empty text.
    std::optional<std::string> oldRuntime_;
};

TEST_F(HallStandInTest, StartDataRoundTripsThroughTheClient)
{
    TempFolder home(true);
    testing_support::TestGameApp app;
    // With the fake link the window number 4242 below can be made up, as no hall has to answer at
    // it.
    app.SetHallLink(std::make_unique<platform::FakeHallLink>());
    options.fields.hallWindow = 4242;
    platform::SetProgramArguments(std::vector<std::string>{options.fields.Join()});
    ASSERT_TRUE(app.ParseHallCommandLine());
    EXPECT_EQ(app.GetUserId(), 7001);
    EXPECT_EQ(app.GetHallRoomId(), 501);
    EXPECT_EQ(app.GetHallWindow(), 4242u);
    EXPECT_EQ(app.GetSeat(), 2);
    EXPECT_EQ(app.GetGameTitle(), "Zabrik");
    EXPECT_EQ(app.GetServerHost(), "127.0.0.1");
    // The arguments are shared by the whole process, so they are cleared before another test can
    // read them.
    platform::SetProgramArguments(std::vector<std::string>{});

    std::string bytes = options.game.Bytes();
    ASSERT_TRUE(app.OnGameStartData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // 77 comes from the start data; the 501 read earlier came from the command line and is kept
    // apart as the hall room.
    EXPECT_EQ(app.GetRoomId(), 77);
    EXPECT_EQ(app.GetTableNo(), 12);
    EXPECT_EQ(app.GetTablePlayerCount(), 4);
    EXPECT_EQ(app.GetSeatRecord(2).userId, 7001);
    EXPECT_EQ(app.GetLookerOnRecord(0).userId, 8000);
    EXPECT_EQ(app.GetLevelNames().size(), 3u);
    ASSERT_EQ(app.GetRoomsList().size(), 2u);
    EXPECT_EQ(app.GetRoomsMode(), 1);

    hallstandin::MatchStartData match;
    match.room.roomId = 88;
    match.own = MakePlayer(7001, 0, "me");
    CopyToField(match.match.matchName, "Cup");
    bytes = match.Bytes();
    // The match data has a fixed length, which is checked before the client is given the bytes.
    ASSERT_EQ(bytes.size(), kMatchStartDataBytes);
    ASSERT_TRUE(app.OnMatchStartData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // The match data replaces the room number 77 that the table's data had set.
    EXPECT_EQ(app.GetRoomId(), 88);
    EXPECT_EQ(app.GetMatchName(), "Cup");
}

TEST_F(HallStandInTest, AnswersTheClientOverARealLink)
{
    Cue looker;
    looker.kind = Cue::Kind::LookerOnJoined;
    looker.player = MakePlayer(8100, 0, "new", 1);
    // The cue must be in the options before the hall is built from them; the hall then plays it
    // after the start data.
    options.cues = {looker};
    HallStandIn hall(options);
    // A printer that drops its text keeps the hall's lines out of the test output.
    hall.SetPrinter([](const std::string&) {});
    std::string error;
    ASSERT_TRUE(hall.Start(error)) << error;

    auto client = platform::ConnectHallLink(hall.HallWindow(), error);
    ASSERT_TRUE(client) << error;
    // One queue for each of the two windows, and a third for news of the link itself, which
    // belongs to neither window.
    platform::ThreadQueue mainWindow, waitBar, news;
    client->RegisterWindow(kMainWindow, mainWindow.Id());
    client->RegisterWindow(kWaitBar, waitBar.Id());
    client->SetDefaultQueue(news.Id());

    // The announcement: the start data, then the cue.
    ASSERT_TRUE(client->Post(hall.HallWindow(), MSG_HALL_GAME_WINDOW, kMainWindow, 12));
    uintptr_t kind = 0;
    std::string start = Plain(Next(mainWindow), kind);
    EXPECT_EQ(kind, HALL_KIND_START_DATA);
    // The deciphered record may be longer than the data that went in, so the length is only a
    // lower bound and the comparison below covers just the front part.
    EXPECT_GE(start.size(), options.game.Bytes().size());
    EXPECT_EQ(start.substr(0, options.game.Bytes().size()), options.game.Bytes());
    std::string joined = Plain(Next(mainWindow), kind);
    EXPECT_EQ(kind, HALL_KIND_LOOKER_ON_JOINED);
    EXPECT_EQ(ReadUser(joined), 8100);

    // A sign request gets its answer at the wait bar, with the token.
    ASSERT_TRUE(client->Post(hall.HallWindow(), MSG_HALL_SIGN_REQUEST, kWaitBar, 99));
    std::string answer = Plain(Next(waitBar), kind);
    EXPECT_EQ(kind, HALL_KIND_SIGN_ANSWER);
    HallSignAnswer sign{};
    std::memcpy(&sign, answer.data(), sizeof sign);
    EXPECT_EQ(sign.userId, 7001);
    // The token is the last argument of the request, 99, and has to come back unchanged so that
    // the client can match the answer to its question.
    EXPECT_EQ(sign.token, 99u);
    EXPECT_EQ(std::string(sign.sign), "sign-7001-1");

    // A detail request gets that player's record.
    ASSERT_TRUE(client->Post(hall.HallWindow(), MSG_HALL_PLAYER_DETAIL, kMainWindow, 7004));
    std::string detail = Plain(Next(mainWindow), kind);
    EXPECT_EQ(kind, HALL_KIND_PLAYER_DETAIL);
    EXPECT_EQ(ReadUser(detail), 7004);

    // Reports and records are recorded, the enciphered ones deciphered.
    HallStatusReport report{};
    report.mainWindow = kMainWindow;
    report.userId = 7001;
    // The status report is sent plain, while the web page and the room switch after it are
    // enciphered. The hall therefore has to decide by the kind of record whether to decipher.
    ASSERT_TRUE(client->SendCopyData(hall.HallWindow(), HALL_KIND_STATUS, kMainWindow,
                                     std::string(reinterpret_cast<const char*>(&report), sizeof report)));
    HallWebPageRecord page{};
    CopyToField(page.url, "http://pay.example.com/");
    ASSERT_TRUE(client->SendCopyData(hall.HallWindow(), HALL_KIND_WEB_PAGE, kMainWindow,
                                     EncipherHallRecord(std::string(reinterpret_cast<const char*>(&page), sizeof page))));
    HallRoomSwitchRecord room{};
    room.currentRoom = 501;
    room.targetRoom = 502;
    ASSERT_TRUE(client->SendCopyData(hall.HallWindow(), HALL_KIND_ROOM_SWITCH, 0,
                                     EncipherHallRecord(std::string(reinterpret_cast<const char*>(&room), sizeof room))));
    // Posted to window 0 instead of the hall's window. The hall has to record it all the same,
    // with 0 as its target.
    ASSERT_TRUE(client->Post(0, MSG_HALL_CHANGE_CLOTHING, 7001, 0));
    // Seven counts what was sent above: the announcement, the sign request, the detail request,
    // the status, the web page, the room switch and the clothing change. The wait is needed
    // because the last of them may still be on its way.
    ASSERT_TRUE(hall.WaitForArrivals(7, 5000ms));
    std::vector<Arrival> arrivals = hall.Arrivals();
    ASSERT_GE(arrivals.size(), 7u);
    // The arrivals are expected in the order of sending, which is why fixed positions can be used
    // from here on.
    EXPECT_EQ(arrivals[0].number, MSG_HALL_GAME_WINDOW);
    EXPECT_EQ(arrivals[1].number, MSG_HALL_SIGN_REQUEST);
    EXPECT_EQ(arrivals[2].number, MSG_HALL_PLAYER_DETAIL);
    EXPECT_EQ(arrivals[3].number, HALL_KIND_STATUS);
    EXPECT_EQ(arrivals[3].plain.size(), 188u);
    EXPECT_EQ(arrivals[4].number, HALL_KIND_WEB_PAGE);
    EXPECT_NE(arrivals[4].Describe().find("http://pay.example.com/"), std::string::npos);
    EXPECT_EQ(arrivals[5].number, HALL_KIND_ROOM_SWITCH);
    // The description can show the two room numbers only if the enciphered record was deciphered
    // correctly.
    EXPECT_NE(arrivals[5].Describe().find("501 -> 502"), std::string::npos);
    EXPECT_EQ(arrivals[6].number, MSG_HALL_CHANGE_CLOTHING);
    EXPECT_EQ(arrivals[6].target, 0u);
    EXPECT_EQ(arrivals[1].Describe().find("sign-"), std::string::npos);  // a sign is never printed

    // Closing the link is seen by the client.
    (void)room;
    Cue close;
    close.kind = Cue::Kind::CloseLink;
    EXPECT_TRUE(hall.SendCue(close));
    // The notice goes to the default queue. Taking it first also makes the check below sound, as
    // the client has then noticed the close.
    EXPECT_EQ(Next(news).message, platform::MSG_HALL_LINK_CLOSED);
    EXPECT_FALSE(client->IsConnected());
    // Still 1 after the close, so the number tells how many links were made and not how many are
    // open.
    EXPECT_EQ(hall.LinkCount(), 1);
    // Client and hall share this test process, so the process the hall noted for its client is the
    // test's own.
    EXPECT_EQ(hall.LastClientProcess(), static_cast<int32_t>(platform::CurrentProcessId()));
}

TEST_F(HallStandInTest, SignAnswersAsAskedAndShortStartData)
{
    options.signMode = hallstandin::SignMode::OtherUser;
    options.startMode = hallstandin::StartMode::CutShort;
    HallStandIn hall(options);
    hall.SetPrinter([](const std::string&) {});
    std::string error;
    ASSERT_TRUE(hall.Start(error)) << error;
    auto client = platform::ConnectHallLink(hall.HallWindow(), error);
    ASSERT_TRUE(client) << error;
    platform::ThreadQueue mainWindow, waitBar;
    client->RegisterWindow(kMainWindow, mainWindow.Id());
    client->RegisterWindow(kWaitBar, waitBar.Id());
    ASSERT_TRUE(client->Post(hall.HallWindow(), MSG_HALL_GAME_WINDOW, kMainWindow, 12));
    uintptr_t kind = 0;
    std::string start = Plain(Next(mainWindow), kind);
    EXPECT_LT(start.size(), options.game.Bytes().size());  // the client must refuse it
    ASSERT_TRUE(client->Post(hall.HallWindow(), MSG_HALL_SIGN_REQUEST, kWaitBar, 5));
    std::string answer = Plain(Next(waitBar), kind);
    HallSignAnswer sign{};
    std::memcpy(&sign, answer.data(), sizeof sign);
    // The options name user 7001; in OtherUser mode the answer carries 7002 instead.
    EXPECT_EQ(sign.userId, 7002);
}

// A room switch from the client must make the hall start the client program again, with the target
// room in its argument. A recording spawner takes the request, so no process is started.
TEST_F(HallStandInTest, ARoomSwitchStartsTheClientAgainForTheTargetRoom)
{
    options.relaunchOnRoomSwitch = true;
    // The path need not exist, because the request is recorded and compared as text.
    options.clientProgram = "/opt/zabrik/zabrik";
    HallStandIn hall(options);
    hall.SetPrinter([](const std::string&) {});
    platform::RecordingSpawner spawner;
    // Set before the start, so that the hall cannot reach for another spawner when the record
    // comes in.
    hall.SetSpawner(&spawner);
    std::string error;
    ASSERT_TRUE(hall.Start(error)) << error;
    auto client = platform::ConnectHallLink(hall.HallWindow(), error);
    ASSERT_TRUE(client) << error;
    HallRoomSwitchRecord room{};
    room.currentRoom = 501;
    room.targetRoom = 502;
    ASSERT_TRUE(client->SendCopyData(hall.HallWindow(), HALL_KIND_ROOM_SWITCH, 0,
                                     EncipherHallRecord(std::string(reinterpret_cast<const char*>(&room), sizeof room))));
    ASSERT_TRUE(hall.WaitForArrivals(1, 5000ms));
    // The wait above tells that the record has arrived, not that its handling is over, so the hall
    // is stopped before the spawner's list is read.
    hall.Stop();
    ASSERT_EQ(spawner.Requests().size(), 1u);
    EXPECT_EQ(spawner.Requests()[0].program, "/opt/zabrik/zabrik");
    ASSERT_EQ(spawner.Requests()[0].arguments.size(), 1u);
    // A find from the back limited to position 0 gives 0 only if the argument begins with this
    // text. Its third field is the target room 502, not the 501 of the options.
    EXPECT_EQ(spawner.Requests()[0].arguments[0].rfind("30|127.0.0.1|502|", 0), 0u);
}

// The result of the read is not passed on; a caller notices an unreadable file when the text it
// looks for is not found.
std::string ReadFile(const std::string& path)
{
    std::string text;
    platform::ReadWholeFile(path, text);
    return text;
}

// Starts a real child process. The recorder takes the client's place and writes its arguments and
// variables to args.txt, which is compared with what the hall meant to pass on.
TEST_F(HallStandInTest, StartsTheClientWithOneArgumentAndItsVariables)
{
    TempFolder client;
    hallstandin::StageOptions stageOptions;
    stageOptions.clientHome = client.Path();
    stageOptions.userId = 7001;
    stageOptions.hallProgram = ZABRIK_HALL_PROGRAM;
    std::string error;
    // Fills options.stage, so it must run before the hall is built from the options. No hall or
    // system folder is named here, and the stage comes back with folders of its own.
    ASSERT_TRUE(hallstandin::PrepareStage(stageOptions, options.stage, error)) << error;
    options.clientProgram = ZABRIK_ARGS_RECORDER;
    // The space in the title shows that the joined fields reach the client as one argument and are
    // not split.
    options.fields.title = "My table";
    HallStandIn hall(options);
    hall.SetPrinter([](const std::string&) {});
    ASSERT_TRUE(hall.StartClient(error)) << error;
    // Starts at -1 so that a status that was not filled in cannot pass for the expected 0.
    int status = -1;
    ASSERT_TRUE(hall.WaitClient(10s, status));
    EXPECT_EQ(status, 0);
    std::string recorded = ReadFile(client / "args.txt");
    // Two means the program's own name and one argument.
    EXPECT_NE(recorded.find("argc=2\n"), std::string::npos) << recorded;
    // The expected text is joined from the hall's own options, since the hall may have completed
    // the fields after it took them over.
    EXPECT_NE(recorded.find("arg=" + hall.Options().fields.Join() + "\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("ZABRIK_HOME=" + client.Path() + "\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("ZABRIK_SYSTEM_DIR=" + options.stage.systemFolder + "\n"), std::string::npos);
    EXPECT_NE(recorded.find("XDG_RUNTIME_DIR=" + runtime.Path() + "\n"), std::string::npos);

    // The stage: the channel ini names the hall program, the keys are in the client's folder.
    std::string channel = ReadFile(options.stage.systemFolder + "wnhb.ini");
    EXPECT_NE(channel.find("ExePath=" + options.stage.hallProgram), std::string::npos);
    EXPECT_TRUE(platform::PathExists(client / "KvlChannel.ini", false));
    // The stage's folder paths end in a slash, so names are appended directly. The flag asks for a
    // folder when true and for a file when false.
    EXPECT_TRUE(platform::PathExists(options.stage.hallFolder + "Share/Image/portrait", true));
    EXPECT_NE(ReadFile(options.stage.hallFolder + "users/7001.dat").find("[FIXDEPOSIT]"), std::string::npos);

    // Started without arguments through its link in the hall folder, the stand-in leaves
    // its marker there.
    platform::SpawnRequest bare;
    bare.program = options.stage.hallProgram;
    int64_t pid = platform::SystemSpawner().Spawn(bare);
    ASSERT_TRUE(platform::WaitForChild(pid, 10s, status));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(platform::PathExists(options.stage.hallFolder + "hall-started", false));
    // These two folders are not held by a TempFolder, so the test removes them itself. With an
    // error code a failed removal does not throw.
    std::error_code ignored;
    std::filesystem::remove_all(options.stage.hallFolder, ignored);
    std::filesystem::remove_all(options.stage.systemFolder, ignored);
}

TEST_F(HallStandInTest, TheProgramStagesStartsAndWaitsForTheClient)
{
    TempFolder client;
    TempFolder hallFolder;
    TempFolder systemFolder;
    platform::SpawnRequest request;
    request.program = ZABRIK_HALL_PROGRAM;
    request.arguments = {"--client", ZABRIK_ARGS_RECORDER, "--client-home", client.Path(), "--hall-folder",
                         hallFolder.Path(), "--system-folder", systemFolder.Path(), "--server",
                         "127.0.0.1:21999", "--user", "7001", "--fields", "9", "--client-log",
                         client / "client.log"};
    // The hall's output goes to a different file than the client's log named in the arguments,
    // which lets the checks below find text that landed in the wrong one.
    request.outputFile = hallFolder / "hall.log";
    int64_t pid = platform::SystemSpawner().Spawn(request);
    int status = -1;
    ASSERT_TRUE(platform::WaitForChild(pid, 20s, status));
    EXPECT_EQ(status, 0);
    // Each program's output in its own log.
    const std::string clientLog = ReadFile(client / "client.log");
    const std::string hallLog = ReadFile(hallFolder / "hall.log");
    EXPECT_EQ(clientLog, "recorder: arguments written\n");
    EXPECT_NE(hallLog.find("hall: started the client, process "), std::string::npos) << hallLog;
    EXPECT_NE(hallLog.find("hall: the client ended with status 0\n"), std::string::npos) << hallLog;
    EXPECT_EQ(hallLog.find("recorder:"), std::string::npos) << hallLog;
    std::string recorded = ReadFile(client / "args.txt");
    EXPECT_NE(recorded.find("arg=30|127.0.0.1|1|"), std::string::npos) << recorded;
    // With nine fields the user stands sixth and three zeros follow. The line end after the last
    // zero shows that no tenth field was sent.
    EXPECT_NE(recorded.find("|7001|0|0|0\n"), std::string::npos) << recorded;  // nine fields
    EXPECT_TRUE(platform::PathExists(systemFolder / "wnhb.ini", false));
}

}  // namespace

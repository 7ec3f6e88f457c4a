/*
 * Checks what a game program and the hall that started it tell each other: the command line, the
 * start data, the records and posts sent back, the sign requests and the web pages.
 * ParseHallCommandLine comes first in nearly every test, because it supplies the user, table, seat
 * and hall window that later calls compare with or send. Outgoing traffic ends in fakes for the
 * link, the spawner, the shell and the message boxes, where it is read back as raw bytes or queued
 * messages. Signs and web pages involve a second thread, so those tests join it before they read
 * what it left behind.
 */
#include "framework/app/CGameAppBase.h"

#include "framework/app/CommThreadMessages.h"
#include "framework/app/HallCipher.h"
#include "framework/app/HallRecords.h"
#include "platform/Process.h"
#include "platform/ThreadQueue.h"
#include "platform/headless/FakeHallLink.h"
#include "platform/headless/RecordingMessageBoxes.h"
#include "platform/headless/RecordingShell.h"
#include "platform/headless/RecordingSpawner.h"
#include "tests/framework/app/AppFixture.h"
#include "tests/support/TestGameApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::TestGameApp;

// The same number is written into the command line and expected as the target of what goes to the
// hall.
constexpr uint32_t kHallWindow = 4242;

// The hall's start data for a game room, built field by field.
struct StartData {
    // The records start zeroed, so a field a test does not set reaches the parser as 0.
    RoomRecord room{};
    TableRecord table{};
    std::vector<PlayerRecord> players;
    std::vector<PlayerRecord> lookers;
    std::string levelNames;
    RoomsListHead head{};
    std::vector<RoomListEntry> rooms;

    // Lays the parts end to end in the order the parser reads them: room, table, players,
    // lookers-on, level names, rooms head, rooms.
    std::string Bytes() const
    {
        RoomRecord r = room;
        TableRecord t = table;
        // The two counts come from the vectors and so always agree with the data. The room counts
        // in room and head are written as the test set them, which lets a test make them differ.
        t.playerCount = static_cast<int32_t>(players.size());
        t.lookerOnCount = static_cast<int32_t>(lookers.size());
        std::string out(reinterpret_cast<const char*>(&r), sizeof r);
        out.append(reinterpret_cast<const char*>(&t), sizeof t);
        for (const PlayerRecord& p : players)
            out.append(reinterpret_cast<const char*>(&p), sizeof p);
        for (const PlayerRecord& p : lookers)
            out.append(reinterpret_cast<const char*>(&p), sizeof p);
        std::string names = levelNames;
        // The names take a fixed number of bytes whatever their length; without the zero padding
        // the rooms head would be read from the wrong place.
        names.resize(kLevelNamesBytes, '\0');
        out += names;
        out.append(reinterpret_cast<const char*>(&head), sizeof head);
        for (const RoomListEntry& e : rooms)
            out.append(reinterpret_cast<const char*>(&e), sizeof e);
        return out;
    }
};

PlayerRecord Player(int userId, int seat, int lookOn = 0)
{
    PlayerRecord p{};
    p.userId = userId;
    p.seat = seat;
    p.lookOn = lookOn;
    // snprintf cuts the name to its field and always ends it with a zero.
    std::snprintf(p.name, sizeof p.name, "player%d", userId);
    return p;
}

class HallHandoverTest : public app_test::AppFixture {
protected:
    HallHandoverTest()
    {
        app.SetSpawner(&spawner);
        app.SetShell(&shell);
        auto fake = std::make_unique<platform::FakeHallLink>();
        // The app takes ownership of the link, and this plain pointer stays usable as long as the
        // app keeps it.
        link = fake.get();
        app.SetHallLink(std::move(fake));
    }
    ~HallHandoverTest() override
    {
        // Workers use the shell and the queues, so they have to be finished before anything is
        // torn down.
        app.JoinWebPageWorkers();
        // The program arguments and the comm queue id are shared by the whole process and would
        // otherwise leak into the next test.
        platform::SetProgramArguments(std::vector<std::string>{});
        CGameAppBase::SetCommThreadQueue(0);
    }

    bool Parse(const std::vector<std::string>& arguments)
    {
        platform::SetProgramArguments(arguments);
        return app.ParseHallCommandLine();
    }
    bool ParseStandard()
    {
        // The fields are game, host, hall room, hall window, a value handed through, user, table,
        // seat and look-on. So the own user is 7001 at table 12, seat 2, and is playing.
        return Parse({"30|game.example.com|501|" + std::to_string(kHallWindow) + "|0|7001|12|2|0"});
    }
    bool TakeStart(const StartData& data)
    {
        // The bytes are held in a local because the call gets a bare pointer into them.
        std::string bytes = data.Bytes();
        return app.OnGameStartData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    // The fakes are declared before the app, so they are destroyed after it and its pointers to
    // them hold to the end.
    platform::RecordingMessageBoxes boxes;
    platform::RecordingSpawner spawner;
    platform::RecordingShell shell;
    TestGameApp app;
    platform::FakeHallLink* link = nullptr;
};

TEST_F(HallHandoverTest, CommandLineFields)
{
    struct Case {
        std::vector<std::string> arguments;
        bool ok;
        int port;
        std::string title;
        std::string host;
        int relaunched;
    };
    std::string longTitle;
    for (int i = 0; i < 100; ++i)
        longTitle += "\xE5\x9B\x9E";  // a two-byte GBK character, written in UTF-8
    std::string host40(40, 'h');
    // Nine fields are the least that is accepted. Up to six more may follow: relaunched, title,
    // port, options, configs and flags.
    const std::string nine = "30|game.example.com|501|4242|0|7001|12|2|0";
    // The rows cover the bare nine fields, the same in quotes, all fifteen, a port of 0 and a
    // title without a port. Where the port is absent or 0 the result is 21587.
    const Case cases[] = {
        {{nine}, true, 21587, "", "game.example.com", 0},
        {{"\"" + nine + "\""}, true, 21587, "", "game.example.com", 0},
        {{nine + "|1|Title with blanks|6000|4|64|131072"}, true, 6000, "Title with blanks", "game.example.com", 1},
        {{"30|" + host40 + "|501|4242|0|7001|12|2|0|0|t|0"}, true, 21587, "t", host40, 0},
        {{"30|h|501|4242|0|7001|12|2|0|0|" + longTitle}, true, 21587, "", "h", 0},
    };
    for (const Case& c : cases) {
        // One app parses all the rows, so each parse must also reset what the one before left: the
        // port goes from 6000 back to 21587 between the third and fourth row.
        ASSERT_EQ(Parse(c.arguments), c.ok) << c.arguments[0];
        EXPECT_EQ(app.GetGameId(), 30);
        EXPECT_EQ(app.GetServerHost(), c.host);
        EXPECT_EQ(app.GetHallRoomId(), 501);
        EXPECT_EQ(app.GetHallWindow(), kHallWindow);
        EXPECT_EQ(app.GetUserId(), 7001);
        EXPECT_EQ(app.GetOwnTable(), 12);
        EXPECT_EQ(app.GetSeat(), 2);
        EXPECT_EQ(app.IsLookOn(), 0);
        EXPECT_EQ(app.IsRelaunched(), c.relaunched);
        EXPECT_EQ(app.GetServerPort(), c.port);
        // The row with the long title carries an empty expected title and is recognised by its
        // argument.
        if (c.title.empty() && c.arguments[0].find(longTitle) != std::string::npos) {
            // 100 two-byte characters cut at 127 bytes: 63 whole characters.
            EXPECT_EQ(app.GetGameTitle().size(), 126u);
            // The title came in as three UTF-8 bytes per character and is compared as two, so it
            // is converted before it is cut.
            EXPECT_EQ(app.GetGameTitle().substr(0, 2), "回");
        } else {
            EXPECT_EQ(app.GetGameTitle(), c.title);
        }
    }
    ASSERT_TRUE(Parse({nine + "|1|T|6000|4|64|131072"}));
    EXPECT_EQ(app.GetRoomOptions(), 4);
    EXPECT_EQ(app.GetRoomConfigs(), 64);
    EXPECT_EQ(app.GetRoomFlags(), 131072);
    // A usable command line must not bring up the question about starting the hall.
    EXPECT_TRUE(boxes.Questions().empty());
}

TEST_F(HallHandoverTest, TooFewFieldsAskToStartTheHall)
{
    WriteChannelIni("/opt/hall/ZoduZari.exe");
    // Three fields are fewer than the nine required, so the parse fails and asks.
    EXPECT_FALSE(Parse({"30|host|501"}));
    ASSERT_EQ(boxes.Questions().size(), 1u);
    EXPECT_EQ(boxes.Questions()[0].text, "该程序必须从游戏大厅中启动,是否启动游戏大厅？\r\n\r\n(frame2.0)");
    EXPECT_TRUE(spawner.Requests().empty());  // answered No
    boxes.SetAnswer(true);
    // No argument at all takes the same path, this time with the answer Yes.
    EXPECT_FALSE(Parse({}));
    ASSERT_EQ(spawner.Requests().size(), 1u);
    // The program to start is the ExePath from the channel ini written above.
    EXPECT_EQ(spawner.Requests()[0].program, "/opt/hall/ZoduZari.exe");
    EXPECT_TRUE(spawner.Requests()[0].arguments.empty());
}

TEST_F(HallHandoverTest, RelaunchPassesOneArgumentThatParsesBack)
{
    // The line says look-on 1 and relaunched 0, the opposite of what the relaunch must pass on.
    ASSERT_TRUE(Parse({"30|game.example.com|501|4242|9|7001|12|2|1|0|My table|6000|4|64|131072"}));
    ASSERT_TRUE(app.RelaunchGame());
    ASSERT_EQ(spawner.Requests().size(), 1u);
    const platform::SpawnRequest request = spawner.Requests()[0];
    EXPECT_EQ(request.program, platform::ExecutablePath());
    // The title holds a blank, so the fields must travel as one argument and not be split at it.
    ASSERT_EQ(request.arguments.size(), 1u);
    // Look-on turns to 0 and relaunched to 1; the other fields are passed on unchanged.
    EXPECT_EQ(request.arguments[0], "30|game.example.com|501|4242|9|7001|12|2|0|1|My table|6000|4|64|131072");
    // The running app takes on the two changed values as well, not just the argument it builds.
    EXPECT_EQ(app.IsRelaunched(), 1);
    EXPECT_EQ(app.IsLookOn(), 0);

    // The argument reaches the new instance as its command line and parses back.
    platform::SetProgramArguments(std::vector<std::string>{"x"});
    ASSERT_TRUE(Parse({request.arguments[0]}));
    // The fifth field plays no part in the relaunch and must come through as it was.
    EXPECT_EQ(app.GetHallValue4(), 9);
    EXPECT_EQ(app.GetGameTitle(), "My table");
    EXPECT_EQ(app.GetServerPort(), 6000);
    EXPECT_EQ(app.GetRoomFlags(), 131072);
    EXPECT_EQ(app.IsRelaunched(), 1);

    ASSERT_TRUE(app.RunSelfWithArgs("C:/replays/a b.qvrep"));
    ASSERT_EQ(spawner.Requests().size(), 2u);
    // A path with a blank also stays a single argument.
    EXPECT_EQ(spawner.Requests()[1].arguments, std::vector<std::string>{"C:/replays/a b.qvrep"});
}

TEST_F(HallHandoverTest, StatusReportAtItsOffsets)
{
    ASSERT_TRUE(ParseStandard());
    // Differs from the 501 of the command line, so the check below shows that the report takes its
    // room from the room record.
    app.roomRecord_.roomId = 77;
    app.ReportToHall(555);
    ASSERT_EQ(link->Copies().size(), 1u);
    platform::FakeHallLink::Copy sent = link->Copies()[0];
    EXPECT_EQ(sent.target, kHallWindow);
    EXPECT_EQ(sent.kind, HALL_KIND_STATUS);
    EXPECT_EQ(sent.wParam, 555);
    ASSERT_EQ(sent.bytes.size(), 188u);
    HallStatusReport report;
    // Copied out instead of cast, because the bytes of a string need not be aligned for the
    // struct.
    std::memcpy(&report, sent.bytes.data(), sizeof report);
    EXPECT_EQ(report.mainWindow, 555u);
    EXPECT_EQ(report.userId, 7001);
    EXPECT_EQ(report.tableNo, 12);
    EXPECT_EQ(report.seat, 2);
    EXPECT_EQ(report.gameId, 30);
    EXPECT_EQ(report.roomId, 77);
    // The fields end at byte 40, and the remaining 148 of the 188 bytes must be zero, not leftover
    // memory.
    EXPECT_EQ(std::string(sent.bytes.substr(40)), std::string(148, '\0'));

    // The flag changes the kind of the report; the window of 0 is passed on as it is.
    app.disconnectedWhilePlaying_ = 1;
    app.ReportToHall(0);
    ASSERT_EQ(link->Copies().size(), 2u);
    EXPECT_EQ(link->Copies()[1].kind, HALL_KIND_STATUS_DISCONNECTED);
    EXPECT_EQ(link->Copies()[1].wParam, 0);

    // Nothing while the program is to start again, offline or without a hall.
    app.SetRelaunchOnExit(1);
    // Each condition is lifted before the next is set, so each one has to silence the report by
    // itself. The count stays at the two sent earlier.
    app.ReportToHall(555);
    app.SetRelaunchOnExit(0);
    app.offline_ = 1;
    app.ReportToHall(555);
    app.offline_ = 0;
    link->connected = false;
    app.ReportToHall(555);
    EXPECT_EQ(link->Copies().size(), 2u);
}

TEST_F(HallHandoverTest, EncipheredRecordsStayInTheirBuffers)
{
    ASSERT_TRUE(ParseStandard());
    // The window announced here is what the record and its wParam carry afterwards.
    app.AnnounceMainWindow(555);
    // 423 characters, more than the record's field can hold.
    std::string url = "http://pay.example.com/" + std::string(400, 'p');
    ASSERT_TRUE(app.SendUrlToHall(url, 1));
    ASSERT_EQ(link->Copies().size(), 1u);
    platform::FakeHallLink::Copy sent = link->Copies()[0];
    EXPECT_EQ(sent.kind, HALL_KIND_WEB_PAGE);
    EXPECT_EQ(sent.wParam, 555);
    ASSERT_EQ(sent.bytes.size(), 544u);  // the hall deciphers exactly the record
    // Deciphering keeps the length, so the plain text can be copied into the struct whole.
    std::string plain = DecipherHallRecord(sent.bytes);
    ASSERT_EQ(plain.size(), 544u);
    HallWebPageRecord record;
    std::memcpy(&record, plain.data(), sizeof record);
    EXPECT_EQ(record.mainWindow, 555u);
    EXPECT_EQ(record.userId, 7001);
    EXPECT_EQ(record.gameId, 30);
    // This record takes the hall room of the command line, unlike the status report, which uses
    // the room record.
    EXPECT_EQ(record.roomId, 501);
    EXPECT_EQ(record.pageKind, 1);
    // The address is cut to 255 characters, which leaves room for the closing zero that this
    // comparison relies on.
    EXPECT_EQ(std::string(record.url), url.substr(0, 255));

    // The room switch: 160 bytes, and the main window is told to close.
    platform::ThreadQueue mainWindow;
    // The queue's id serves as the window handle, so a message posted to the window can be drained
    // here.
    app.AnnounceMainWindow(mainWindow.Id());
    // The switch needs the current room, 501, in the list; the checks further down remove it
    // again.
    app.roomsList_.push_back(RoomListEntry{501, 0, 100, 0, 100, {}});
    app.roomsMode_ = 1;
    ASSERT_TRUE(app.SendRoomSwitch(502));
    ASSERT_EQ(link->Copies().size(), 2u);
    sent = link->Copies()[1];
    EXPECT_EQ(sent.kind, HALL_KIND_ROOM_SWITCH);
    // The room switch sends 0 here, where the web page record sent the main window.
    EXPECT_EQ(sent.wParam, 0);
    ASSERT_EQ(sent.bytes.size(), 160u);
    HallRoomSwitchRecord room;
    plain = DecipherHallRecord(sent.bytes);
    std::memcpy(&room, plain.data(), sizeof room);
    EXPECT_EQ(room.roomsMode, 1);
    EXPECT_EQ(room.currentRoom, 501);
    EXPECT_EQ(room.tableNo, 12);
    EXPECT_EQ(room.seat, 2);
    EXPECT_EQ(room.targetRoom, 502);
    std::vector<platform::QueuedMessage> posted = mainWindow.Drain();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, MSG_WINDOW_CLOSE);

    // Refused while playing and when the current room is not listed.
    app.SetPlaying();
    EXPECT_FALSE(app.SendRoomSwitch(502));
    app.ClearPlaying();
    // The sole entry no longer matches room 501, so the current room cannot be found.
    app.roomsList_[0].roomId = 999;
    EXPECT_FALSE(app.SendRoomSwitch(502));
    // A refused switch sends no record and, as the next check shows, does not close the window
    // either.
    EXPECT_EQ(link->Copies().size(), 2u);
    EXPECT_EQ(mainWindow.Size(), 0u);
    // Without a hall no record goes out.
    link->connected = false;
    EXPECT_FALSE(app.SendUrlToHall(url, 1));
}

TEST_F(HallHandoverTest, AnnouncementAndOrdersToTheHall)
{
    platform::ThreadQueue comm;
    // Set before the announcement, which posts to this queue.
    CGameAppBase::SetCommThreadQueue(comm.Id());
    ASSERT_TRUE(ParseStandard());
    app.AnnounceMainWindow(555);
    std::vector<platform::QueuedMessage> toThread = comm.Drain();
    ASSERT_EQ(toThread.size(), 1u);
    EXPECT_EQ(toThread[0].message, MSG_COMM_SET_TARGET);
    // The comm thread learns the new window too, so that it knows where to deliver.
    EXPECT_EQ(toThread[0].param1, 555);
    // In a match the announcement uses another message and carries the user id, 7001, in place of
    // the table number, 12.
    app.match_ = 1;
    app.AnnounceMainWindow(556);
    EXPECT_TRUE(app.PostToHallFrame(MSG_HALL_CHANGE_CLOTHING, 7001, 0));
    auto posts = link->Posts();
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].target, kHallWindow);
    EXPECT_EQ(posts[0].message, MSG_HALL_GAME_WINDOW);
    EXPECT_EQ(posts[0].wParam, 555);
    EXPECT_EQ(posts[0].lParam, 12);
    EXPECT_EQ(posts[1].message, MSG_HALL_MATCH_WINDOW);
    EXPECT_EQ(posts[1].lParam, 7001);
    // The post to the hall frame is recorded with target 0, not with the hall window of the
    // command line.
    EXPECT_EQ(posts[2].target, 0u);
    EXPECT_EQ(posts[2].message, MSG_HALL_CHANGE_CLOTHING);
    // Offline the hall hears nothing.
    app.offline_ = 1;
    app.AnnounceMainWindow(557);
    // The count of 3 is unchanged, so the announcement of 557 was not posted.
    EXPECT_EQ(link->Posts().size(), 3u);
}

TEST_F(HallHandoverTest, StartDataFillsTheRecords)
{
    ASSERT_TRUE(ParseStandard());
    StartData data;
    data.room.roomId = 77;
    // The flag goes with the level names, and roomsCount has to equal head.count for the list to
    // be taken.
    data.room.levelNamesFlag = 1;
    data.room.roomsCount = 3;
    std::strcpy(data.room.roomName, "room");
    data.table.tableNo = 12;
    // The seats are deliberately not in the order of the entries: user 7001 comes second and sits
    // at seat 2.
    data.players = {Player(7000, 0), Player(7001, 2), Player(7002, 1), Player(7003, 3)};
    data.lookers = {Player(8000, 0, 1), Player(8001, 1, 1)};
    data.levelNames = "新手|入门||高手";
    data.head.count = 3;
    data.head.mode = 1;
    data.rooms = {RoomListEntry{500, 0, 100, 0, 0, {}}, RoomListEntry{501, 100, 200, 0, 0, {}},
                  RoomListEntry{502, 200, 300, 0, 0, {}}};
    ASSERT_TRUE(TakeStart(data));
    EXPECT_EQ(app.GetRoomId(), 77);
    EXPECT_EQ(app.GetRoomName(), "room");
    EXPECT_EQ(app.GetTableNo(), 12);
    EXPECT_EQ(app.GetTablePlayerCount(), 4);
    // Records are stored by seat, not by arrival; by arrival index 2 would hold user 7002.
    EXPECT_EQ(app.GetSeatRecord(2).userId, 7001);
    EXPECT_EQ(app.GetSeatRecord(3).userId, 7003);
    EXPECT_EQ(app.GetLookerOnRecord(1).userId, 8001);
    // The text splits into two names, an empty one and a fourth; reading stops at the empty one,
    // so the fourth is dropped.
    ASSERT_EQ(app.GetLevelNames().size(), 2u);  // up to the first empty name
    EXPECT_EQ(app.GetLevelNames().at(1), "入门");
    EXPECT_EQ(app.GetRoomsMode(), 1);
    ASSERT_EQ(app.GetRoomsList().size(), 3u);
    EXPECT_EQ(app.GetRoomsList()[2].roomId, 502);

    // A rooms head whose count differs keeps the list.
    StartData other = data;
    // The head now says 2 while the room record still says 3.
    other.head.count = 2;
    // Three entries stay in the data, so the length is still right and the differing count is all
    // that is tested.
    other.rooms.resize(3);
    other.rooms[0].roomId = 900;
    ASSERT_TRUE(TakeStart(other));
    // The call succeeds but ignores the list: the first room is still 500, not 900.
    EXPECT_EQ(app.GetRoomsList()[0].roomId, 500);
}

TEST_F(HallHandoverTest, StartDataWithoutAMatchingOwnEntryIsFalse)
{
    ASSERT_TRUE(ParseStandard());
    StartData data;
    // An entry counts as the own one if user, seat and look-on all match, here 7001, 2 and 0. Each
    // of these entries misses at least one of them.
    data.players = {Player(7000, 0), Player(7001, 3)};  // the own user at another seat
    data.lookers = {Player(7001, 2, 1)};                // or looking on, which it does not
    EXPECT_FALSE(TakeStart(data));
}

TEST_F(HallHandoverTest, HiddenSeatsAreNotStored)
{
    ASSERT_TRUE(ParseStandard());
    StartData data;
    data.room.configs = 0x40;  // bit 6 set, bit 1 clear
    // Of four players seat 0 is hidden and seat 9 is out of range, which leaves seats 1 and 2.
    data.players = {Player(7000, 0), Player(7001, 2), Player(7002, 1), Player(7003, 9)};
    data.players[0].value8 = 12;  // another seat: hidden
    data.players[1].value8 = 12;  // the own seat: kept
    ASSERT_TRUE(TakeStart(data));
    EXPECT_EQ(app.GetTablePlayerCount(), 2);  // seat 9 does not exist either
    // A hidden seat reads as an empty record, with user 0.
    EXPECT_EQ(app.GetSeatRecord(0).userId, 0);
    EXPECT_EQ(app.GetSeatRecord(1).userId, 7002);
    EXPECT_EQ(app.GetSeatRecord(2).userId, 7001);
    // With bit 1 set the hidden seats are shown.
    data.room.configs = 0x42;
    ASSERT_TRUE(TakeStart(data));
    // Seat 0 is back; seat 9 is still left out.
    EXPECT_EQ(app.GetTablePlayerCount(), 3);
}

TEST_F(HallHandoverTest, StartDataShorterThanItsCountsIsRefused)
{
    ASSERT_TRUE(ParseStandard());
    StartData data;
    data.players = {Player(7001, 2)};
    // Both room counts promise two entries, so a cut inside the list has to be noticed as well.
    data.room.roomsCount = 2;
    data.head.count = 2;
    data.rooms.resize(2);
    std::string bytes = data.Bytes();
    // Every length short of the whole record is refused, read from a heap block of
    // exactly that length (the sanitizer build sees any read past it).
    for (size_t cut : {size_t{0}, size_t{100}, size_t{619}, size_t{620}, size_t{939}, bytes.size() - 64,
                       bytes.size() - 1}) {
        // With a cut of 0 the block is empty and its pointer may be null, so the length must be
        // tested before the first read.
        std::vector<uint8_t> block(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(app.OnGameStartData(block.data(), block.size())) << cut;
    }
    EXPECT_EQ(app.GetTablePlayerCount(), 0);  // nothing was taken
    // Counts that lie: a negative or a huge player count.
    TableRecord lying{};
    // The length stays complete from here on, so a refusal can come from the count alone.
    lying.playerCount = -1;
    std::memcpy(bytes.data() + kStartDataTableAt, &lying, sizeof lying);
    std::vector<uint8_t> block(bytes.begin(), bytes.end());
    EXPECT_FALSE(app.OnGameStartData(block.data(), block.size()));
    // Multiplied by the size of a player record, this count no longer fits 32 bits; a wrapped
    // product could look like a small, acceptable length.
    lying.playerCount = 0x7FFFFFFF;
    std::memcpy(block.data() + kStartDataTableAt, &lying, sizeof lying);
    EXPECT_FALSE(app.OnGameStartData(block.data(), block.size()));
    // The whole record is taken.
    std::vector<uint8_t> whole(bytes.begin(), bytes.end());
    // bytes still holds the table with the count of -1, so the contents are built afresh from
    // data.
    std::memcpy(whole.data(), data.Bytes().data(), whole.size());
    EXPECT_TRUE(app.OnGameStartData(whole.data(), whole.size()));
}

TEST_F(HallHandoverTest, MatchStartData)
{
    ASSERT_TRUE(ParseStandard());
    std::vector<uint8_t> record(kMatchStartDataBytes, 0);
    // The seat is 0 while the command line said 2, which shows whose seat counts after the start.
    PlayerRecord own = Player(7001, 0);
    std::memcpy(record.data() + kMatchStartPlayerAt, &own, sizeof own);
    // A match name that fills its field without a zero.
    std::memset(record.data() + kMatchStartRecordAt + offsetof(MatchRecord, matchName), 'm', 128);
    // One byte short of the fixed size.
    std::vector<uint8_t> shorter(record.begin(), record.end() - 1);
    EXPECT_FALSE(app.OnMatchStartData(shorter.data(), shorter.size()));
    // The refused record must leave the seat from the command line in place.
    EXPECT_EQ(app.GetSeat(), 2);
    ASSERT_TRUE(app.OnMatchStartData(record.data(), record.size()));
    EXPECT_EQ(app.GetSeat(), 0);
    EXPECT_EQ(app.GetSeatRecord(0).userId, 7001);
    // The name has no closing zero, so reading must stop at the field's 128 bytes instead of
    // running into what follows.
    EXPECT_EQ(app.GetMatchName(), std::string(128, 'm'));
    // The title has the same limit of 127 bytes as on the command line, one less than the match
    // name.
    EXPECT_EQ(app.GetGameTitle(), std::string(127, 'm'));
}

// The wait bar's side: answers the next sign request on another thread.
class SignTest : public HallHandoverTest {
protected:
    // The token of the last sign request posted to the hall.
    uint32_t LastToken()
    {
        // The token travels in lParam. 0 means that nothing has been posted yet, which the waiting
        // thread uses as its signal to go on.
        auto posts = link->Posts();
        return posts.empty() ? 0 : static_cast<uint32_t>(posts.back().lParam);
    }
    std::string Answer(int32_t userId, uint32_t token, const std::string& sign)
    {
        HallSignAnswer answer{};
        answer.userId = userId;
        answer.token = token;
        // The answer is zeroed and the copy leaves out the last byte, so the sign always ends with
        // a zero.
        std::strncpy(answer.sign, sign.c_str(), sizeof answer.sign - 1);
        return std::string(reinterpret_cast<const char*>(&answer), sizeof answer);
    }
};

TEST_F(SignTest, RequestHallSign)
{
    ASSERT_TRUE(ParseStandard());
    // RequestHallSign blocks its caller until an answer comes, so the hall has to answer from a
    // thread of its own. It spins until the request shows up in the posts.
    std::thread hall([this] {
        while (LastToken() == 0)
            std::this_thread::yield();
        // The token is right but the user is not: the answer is refused and the request goes on
        // waiting for the next one.
        std::string wrongUser = Answer(9999, LastToken(), "stolen");
        EXPECT_FALSE(app.TakeHallSignAnswer(reinterpret_cast<const uint8_t*>(wrongUser.data()), wrongUser.size()));
        std::string right = Answer(7001, LastToken(), "sign-7001-1");
        EXPECT_TRUE(app.TakeHallSignAnswer(reinterpret_cast<const uint8_t*>(right.data()), right.size()));
    });
    EXPECT_EQ(app.RequestHallSign(), "sign-7001-1");
    // The thread refers to the app and the link, so it must have ended before the test goes on.
    hall.join();
    auto posts = link->Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].message, MSG_HALL_SIGN_REQUEST);
    EXPECT_EQ(posts[0].target, kHallWindow);

    // No answer: an empty sign once the wait ends; a late answer is kept and wakes nothing.
    app.SetSignWait(std::chrono::milliseconds(20));
    // Nobody answers this time, so the short wait set above runs out.
    EXPECT_EQ(app.RequestHallSign(), "");
    // The last token belongs to the request that has just given up; it is still known, so its
    // answer is accepted.
    std::string late = Answer(7001, LastToken(), "late");
    EXPECT_TRUE(app.TakeHallSignAnswer(reinterpret_cast<const uint8_t*>(late.data()), late.size()));
    // An answer for a token nobody asked for, or cut short, is dropped.
    std::string unknown = Answer(7001, 12345, "x");
    EXPECT_FALSE(app.TakeHallSignAnswer(reinterpret_cast<const uint8_t*>(unknown.data()), unknown.size()));
    // The same answer cut to 200 bytes is shorter than the struct and must not be read.
    EXPECT_FALSE(app.TakeHallSignAnswer(reinterpret_cast<const uint8_t*>(late.data()), 200));
    // Without a hall: no request at all.
    link->connected = false;
    EXPECT_EQ(app.RequestHallSign(), "");
    // One post for each of the first two requests; the third, without a hall, added none.
    EXPECT_EQ(link->Posts().size(), 2u);
}

TEST_F(SignTest, SignedAddressesOnlyForPlatformHosts)
{
    ASSERT_TRUE(ParseStandard());
    // The hosts that get a sign come from two fields of the room record and from AddSignedHost.
    std::strcpy(app.roomRecord_.advertHost, "ad.example.com");
    std::strcpy(app.roomRecord_.noticeHost, "notice.example.com");
    app.AddSignedHost("Shop.Example.com");
    std::thread hall([this] {
        // The thread ends after three accepted answers, so exactly the three addresses before the
        // join must ask for a sign. Fewer requests would leave the join waiting.
        for (int answered = 0; answered < 3;) {
            auto posts = link->Posts();
            if (static_cast<int>(posts.size()) > answered) {
                std::string answer = Answer(7001, static_cast<uint32_t>(posts.back().lParam), "S1");
                // Counted only if accepted; otherwise the next pass answers the same post again.
                if (app.TakeHallSignAnswer(reinterpret_cast<const uint8_t*>(answer.data()), answer.size()))
                    ++answered;
            }
            std::this_thread::yield();
        }
    });
    // An address without a query gets a question mark before the added part, one that has a query
    // gets an ampersand. Hosts match whatever their case, and a port does not disturb the match.
    EXPECT_EQ(app.BuildSignedUrl("http://ad.example.com/a", true), "http://ad.example.com/a?uid=7001&sign=S1");
    EXPECT_EQ(app.BuildSignedUrl("http://NOTICE.example.com/a?x=1", true),
              "http://NOTICE.example.com/a?x=1&uid=7001&sign=S1");
    EXPECT_EQ(app.BuildSignedUrl("https://shop.example.com:8080/p", true),
              "https://shop.example.com:8080/p?uid=7001&sign=S1");
    hall.join();
    // Other hosts, and a platform host behind user info, stay unsigned; so does any
    // address without withSign.
    EXPECT_EQ(app.BuildSignedUrl("http://evil.example.org/?a=ad.example.com", true),
              "http://evil.example.org/?a=ad.example.com");
    // What stands before the @ is user info; the host is the part after it, and that one is not
    // listed.
    EXPECT_EQ(app.BuildSignedUrl("http://ad.example.com@evil.example.org/", true),
              "http://ad.example.com@evil.example.org/");
    EXPECT_EQ(app.BuildSignedUrl("http://ad.example.com/a", false), "http://ad.example.com/a");
    // Still three posts: an address that stays unsigned does not even ask the hall.
    EXPECT_EQ(link->Posts().size(), 3u);
    // No sign comes: nothing is appended.
    app.SetSignWait(std::chrono::milliseconds(10));
    EXPECT_EQ(app.BuildSignedUrl("http://ad.example.com/a", true), "http://ad.example.com/a");
}

TEST_F(HallHandoverTest, WebPagesOpenOnlyHttpAndHttpsOnAWorker)
{
    ASSERT_TRUE(ParseStandard());
    platform::ThreadQueue mainWindow;
    platform::ThreadQueue comm;
    // The wait text goes to this queue and the done message to the main window's, so each can be
    // counted separately.
    CGameAppBase::SetCommThreadQueue(comm.Id());
    app.AnnounceMainWindow(mainWindow.Id());
    // Discards the target message of the announcement, so that the waits alone are counted later.
    comm.Drain();
    const std::string addresses[] = {"http://a.example.com/x", "HTTPS://b.example.com/", "file:///etc/passwd",
                                     "javascript:alert(1)"};
    for (const std::string& address : addresses) {
        app.OpenWebPage(address, false);
    }
    // The workers write to the shell's list; reading it before they end would be a race.
    app.JoinWebPageWorkers();
    std::vector<std::string> opened = shell.opened;  // the workers run in any order
    std::sort(opened.begin(), opened.end());
    // Upper case sorts before lower case, so the address starting with HTTPS comes first. The
    // scheme is accepted in either case.
    EXPECT_EQ(opened, (std::vector<std::string>{"HTTPS://b.example.com/", "http://a.example.com/x"}));
    std::vector<platform::QueuedMessage> done = mainWindow.Drain();
    // Four jobs report back although two pages opened: a refused address must still end its wait.
    ASSERT_EQ(done.size(), 4u);
    for (const platform::QueuedMessage& message : done) {
        EXPECT_EQ(message.message, MSG_WEB_PAGE_DONE);
        ASSERT_NE(platform::PayloadValue<WebPageJob>(message.payload.get()), nullptr);
    }
    // The wait text names the address.
    std::vector<platform::QueuedMessage> waits = comm.Drain();
    ASSERT_EQ(waits.size(), 4u);
    // The first wait names the first address, so the waits come in the order of the calls, unlike
    // the pages the workers open.
    EXPECT_EQ(*platform::PayloadValue<std::string>(waits[0].payload.get()), "正在打开http://a.example.com/x...");
    EXPECT_EQ(waits[0].param1, 15);
}

}  // namespace

/*
 * Drives the game client's request methods over a live connection to a scripted server and checks
 * both directions: the bytes a request puts into its body, and what a reply does to the texts,
 * output arguments and application. A test calls Start with a scenario, which connects client and
 * server, then calls a client method and looks at the server's transcript or at the application's
 * records. RequestsApp supplies the ids the bodies are built from, keeps the two record buffers
 * the replies are copied into, and notes the handlers called. Requests sent without waiting may
 * still be under way when the method returns, so counts are read after WaitForRequests or a waited
 * request. Client methods report their message through the fixture's text, which the tests preset
 * to see whether it was touched.
 */
#include "framework/app/CGameClient.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/HallSettings.h"
#include "platform/ByteOrder.h"
#include "platform/ThreadQueue.h"
#include "tests/support/ScriptedGameServer.h"
#include "tools/gameserver/GameServer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An application with the table state's two records and a record of the handlers called.
class RequestsApp : public CGameAppBase {
public:
    RequestsApp(int major = 2, int minor = 0) : CGameAppBase("vamu", kDefaultGamePort, major, minor)
    {
        // The ids differ from one another (user 4711, game 77, seat 2, room 12, table 5), so a
        // body check at an offset can tell which value landed there.
        userId_ = 4711;
        gameId_ = 77;
        seat_ = 2;
        roomRecord_.roomId = 12;
        roomRecord_.enterValue296 = 296;
        roomRecord_.enterValue304 = 304;
        tableRecord_.tableNo = 5;
        // Seat 2 is the own seat because seat_ is 2. The flags 0x55, the silver 9000 and the name
        // "Own" expected in the bodies come from this entry.
        seatPlayers_[2].userId = 4711;
        seatPlayers_[2].flags = 0x55;
        seatPlayers_[2].silver = 9000;
        // Four bytes take the terminating zero along with the three letters; the 214110 check
        // relies on the name ending there.
        std::memcpy(seatPlayers_[2].name, "Own", 4);
        // User 99 in seat 1 is the other player, whom the leave, call, detail and exit-answer rows
        // name.
        seatPlayers_[1].userId = 99;
        seatPlayers_[1].seat = 1;
        title_ = "Zabrik";
    }
    int GetSeatCount() override { return 4; }
    // Lets the version test change the client's side between cases without building another
    // application.
    void SetVersion(int major, int minor)
    {
        versionMajor_ = major;
        versionMinor_ = minor;
    }
    // The spans refer to the arrays below, so what the client copies out of a reply can be read
    // back from start and table.
    std::span<uint8_t> GetStartRecord() override { return start; }
    std::span<uint8_t> GetTableRecord() override { return table; }
    // Cleared to 0, this makes SaveSilver and TakeSilver refuse before anything is sent.
    int CanMoveSilverInGame() override { return moveSilver; }
    // The handlers note their name and the byte count they were given, which shows whether they
    // received the whole reply or just the part that fits a record.
    void OnEnterGameOk(const uint8_t*, size_t n) override { calls.push_back("ok " + std::to_string(n)); }
    void OnEnterLookOnOk(const uint8_t*, size_t n) override { calls.push_back("look-on " + std::to_string(n)); }
    void OnEnterGameRunning(const uint8_t*, size_t n) override { calls.push_back("running " + std::to_string(n)); }
    void OnMatchSeatData(const uint8_t*, size_t n) override { calls.push_back("match seat " + std::to_string(n)); }
    void OnMatchLate(const uint8_t*, size_t) override { calls.push_back("match late"); }
    void ShowTextAndClose(const std::string& text) override { calls.push_back("close " + text); }
    void OnSilverBelowRoomMin(const uint8_t*, size_t) override { calls.push_back("below min"); }
    void UpdateOtherPlayers(const uint8_t*, size_t n) override { calls.push_back("players " + std::to_string(n)); }

    using CGameAppBase::lookOn_;
    using CGameAppBase::roomRecord_;

    // These sizes decide how much of a reply is kept: a 7000-byte running reply fills the 6076
    // bytes of table and the rest is dropped.
    std::array<uint8_t, 1096> start{};
    std::array<uint8_t, 6076> table{};
    int moveSilver = 1;
    std::vector<std::string> calls;
};

class TestClient : public CGameClient {
public:
    // One second instead of the request's normal time keeps the tests with a silent server short.
    // The flag applies to every later request of this client until it is cleared.
    int GetRequestTimeout(int32_t id) override { return shortTimeout ? 1 : CGameClient::GetRequestTimeout(id); }
    bool shortTimeout = false;
};

class RequestsTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends a test early. The client lets go of the connection first,
    // while the server is still there, and both are finished before the members are destroyed.
    ~RequestsTest() override
    {
        client.Disconnect();
        server.Stop();
    }

    // Scenario text is UTF-8 (the server sends its texts as GBK).
    void Start(const char8_t* scenario = u8"")
    {
        // A failed ASSERT leaves just this helper and marks the test as failed; the caller's next
        // lines still run.
        ASSERT_TRUE(testing_support::ConnectToScenario(server, client, queue.Id(), scenario));
    }

    // The last request the server took, after every request so far arrived.
    gameserver::RequestEntry Last()
    {
        // An empty transcript gives a default entry, so the comparison that follows fails instead
        // of back() being called on an empty vector.
        std::vector<gameserver::RequestEntry> t = server.Transcript();
        return t.empty() ? gameserver::RequestEntry{} : t.back();
    }
    size_t Requests() { return server.Transcript().size(); }
    // Waits for the count-th request (the unwaited ones may still be on their way).
    void WaitForRequests(size_t count)
    {
        // Gives up silently after 500 short waits, so callers compare the count or the entry
        // themselves afterwards.
        for (int i = 0; i < 500 && Requests() < count; ++i)
            server.WaitForRequest(-1, 10);
    }

    // Declared first and therefore destroyed last: the application outlives the client that takes
    // its ids from it.
    RequestsApp app;
    TestClient client;
    platform::ThreadQueue queue;
    gameserver::GameServer server;
    std::string text;
};

int32_t Word(const gameserver::RequestEntry& e, size_t offset)
{
    // An offset outside the body gives -12345, which no check expects, so a body that is too short
    // shows up as a failed comparison rather than a read past its end. In a 108-byte body the last
    // word that can be read is at 104.
    return offset + 4 <= e.body.size() ? GetI32(e.body.data() + offset) : -12345;
}

std::string Field(const gameserver::RequestEntry& e, size_t offset, size_t size)
{
    // The whole field must lie inside the body, even if its text is shorter; otherwise the marker
    // text makes the comparison fail.
    if (offset + size > e.body.size())
        return "<outside>";
    const char* p = reinterpret_cast<const char*>(e.body.data() + offset);
    // strnlen stops at the field's size, so a field filled to the brim without a zero byte is
    // still read within its bounds.
    return std::string(p, strnlen(p, size));
}

// Sends one request per row on a single connection and compares id, body size, wait flag and
// chosen fields with the row. The server's list of violations is checked at the end as a second
// opinion.
TEST_F(RequestsTest, BodiesMatchTheTable)
{
    Start();
    // The expected machine id is cut to one byte less than its field, which leaves room for the
    // zero: 31 of 32, 63 of 64, 35 of 36.
    const std::string machine = GetMachineId();
    // A wait of 1 marks requests whose method waits for the reply, 0 those that return at once. A
    // null check leaves the row with the comparison of id, size and wait flag.
    struct Row {
        const char* what;
        int32_t id;
        size_t size;
        int32_t wait;
        std::function<void()> send;
        std::function<void(const gameserver::RequestEntry&)> check;
    };
    // The four words many bodies begin with: user, room, table and seat. Rows whose body is laid
    // out differently have checks of their own.
    auto head = [](const gameserver::RequestEntry& e) {
        EXPECT_EQ(Word(e, 0), 4711);
        EXPECT_EQ(Word(e, 4), 12);
        EXPECT_EQ(Word(e, 8), 5);
        EXPECT_EQ(Word(e, 12), 2);
    };
    std::string longChat;
    for (int i = 0; i < 40; ++i)
        longChat += "好";  // 80 bytes: cut at 60 to stay on a whole character
    // The save row sends this 300, so it has to stand before the subsidy rows, which hand amount
    // over as an output.
    int32_t amount = 300;
    int32_t code = 0;
    int major = 0, minor = 0;
    uint8_t box[32], protection[24], subsidy[124];
    // The lambdas hold references to the locals above and run in the loop below, in the order of
    // the rows.
    const std::vector<Row> rows = {
        {"table running", 201130, 32, 1, [&] { client.QueryTableRunning(); }, head},
        {"table record", 201140, 32, 1, [&] { client.RequestTableRecord(); }, head},
        {"version", 201001, 0, 1, [&] { client.CheckVersion(text, major, minor); }, nullptr},
        {"enter game", 200110, 108, 1, [&] { client.EnterGame(text); },
         [&](const gameserver::RequestEntry& e) {
             EXPECT_EQ(Word(e, 0), 4711);
             // The flags of the own seat's entry, not a constant.
             EXPECT_EQ(Word(e, 4), 0x55);
             EXPECT_EQ(Word(e, 8), 77);
             EXPECT_EQ(Word(e, 12), 12);
             EXPECT_EQ(Word(e, 16), 5);
             EXPECT_EQ(Word(e, 20), 2);
             EXPECT_EQ(Field(e, 24, 32), machine.substr(0, 31));
             EXPECT_EQ(Word(e, 88), 304);
         }},
        {"enter match", 201220, 176, 1, [&] { client.EnterMatch(text); },
         [&](const gameserver::RequestEntry& e) {
             EXPECT_EQ(Word(e, 0), 4711);
             EXPECT_EQ(Word(e, 16), 12);
             // The match body carries both enter values of the room record, next to each other;
             // the plain enter body is checked for the 304 one.
             EXPECT_EQ(Word(e, 64), 296);
             EXPECT_EQ(Word(e, 68), 304);
         }},
        {"ready checked", 201165, 32, 1, [&] { client.SendReadyChecked(text); }, head},
        {"silver reward", 201303, 192, 1, [&] { client.TakeSilverReward(text, 250); },
         [&](const gameserver::RequestEntry& e) {
             EXPECT_EQ(Word(e, 20), 250);
             EXPECT_EQ(Field(e, 28, 64), machine.substr(0, 63));
         }},
        {"ready", 201160, 32, 0, [&] { client.SendReady(text); }, head},
        {"201161", 201161, 32, 0, [&] { client.SendRequest201161(text); }, head},
        {"leave other", 201120, 96, 0, [&] { client.SendLeaveTable(99, 3); },
         [&](const gameserver::RequestEntry& e) {
             // The body begins with the user who is to leave and the seat passed for him, here 99
             // and 3 instead of the own 4711 and 2. The own id follows at 28 and names the sender.
             EXPECT_EQ(Word(e, 0), 99);
             EXPECT_EQ(Word(e, 12), 3);
             EXPECT_EQ(Word(e, 16), 1);  // another user
             EXPECT_EQ(Word(e, 28), 4711);
             EXPECT_EQ(Field(e, 32, 64), machine.substr(0, 63));
         }},
        {"may I leave", 201125, 96, 1, [&] { client.RequestLeave(text, 4711, 0); },
         [&](const gameserver::RequestEntry& e) { EXPECT_EQ(Word(e, 16), 0); }},
        {"chat", 201211, 128, 0, [&] { client.SendChat(longChat); },
         [&](const gameserver::RequestEntry& e) {
             head(e);
             // Beside a zero byte the 62 bytes have room for 61, but byte 61 would be the first
             // half of the 31st character. So 30 characters of two bytes remain, 60 in all.
             EXPECT_EQ(Field(e, 48, 62), longChat.substr(0, 60));
         }},
        {"201210", 201210, 128, 0, [&] { client.SendRequest201210("hi"); },
         [&](const gameserver::RequestEntry& e) { EXPECT_EQ(Field(e, 48, 62), "hi"); }},
        {"call player", 201200, 40, 0, [&] { client.CallPlayer(99); },
         [&](const gameserver::RequestEntry& e) {
             EXPECT_EQ(Word(e, 16), 99);
             EXPECT_EQ(Word(e, 20), 1);
         }},
        {"201180", 201180, 36, 0, [&] { client.SendRequest201180(8); },
         [&](const gameserver::RequestEntry& e) { EXPECT_EQ(Word(e, 16), 8); }},
        {"201221", 201221, 32, 0, [&] { client.SendMatchRequest201221(); },
         [&](const gameserver::RequestEntry& e) { EXPECT_EQ(Word(e, 12), 304); }},
        {"player detail", 201230, 32, 0, [&] { client.RequestPlayerDetail(99); },
         [&](const gameserver::RequestEntry& e) {
             // Here the room comes first and the own user second, unlike the common head.
             EXPECT_EQ(Word(e, 0), 12);
             EXPECT_EQ(Word(e, 4), 4711);
             EXPECT_EQ(Word(e, 8), 99);
         }},
        {"sign-up", 201231, 56, 0, [&] { client.SendMatchRequest201231(); },
         [&](const gameserver::RequestEntry& e) { EXPECT_EQ(Word(e, 4), 77); }},
        {"withdrawal", 201232, 56, 0, [&] { client.SendMatchRequest201232(); }, nullptr},
        {"forced exit", 201212, 84, 0, [&] { client.SendForcedExitRequest("有事"); },
         [&](const gameserver::RequestEntry& e) { EXPECT_EQ(Field(e, 20, 64), "有事"); }},
        {"exit answer", 201213, 40, 0, [&] { client.AnswerExitRequest(99, 1); },
         [&](const gameserver::RequestEntry& e) { EXPECT_EQ(Word(e, 20), 1); }},
        {"look-on", 229560, 40, 0, [&] { client.SetLookOnPermission(99, 1); }, nullptr},
        {"214102", 214102, 428, 0, [&] { client.SendRequest214102(); },
         [&](const gameserver::RequestEntry& e) {
             EXPECT_EQ(Field(e, 28, 32), "Own");
             EXPECT_EQ(Field(e, 60, 36), machine.substr(0, 35));
         }},
        {"214104", 214104, 428, 0, [&] { client.SendRequest214104(); }, nullptr},
        {"214110", 214110, 380, 0, [&] { client.SendRequest214110(6); },
         [&](const gameserver::RequestEntry& e) {
             // The name and zeros, not the bytes behind the name in the record.
             EXPECT_EQ(Field(e, 16, 36), "Own");
             // The name field covers bytes 16 to 51. "Own" and its zero take 16 to 19, so the loop
             // starts at 20 and stops before the word at 52.
             for (size_t i = 16 + 4; i < 52; ++i)
                 EXPECT_EQ(e.body[i], 0) << i;
             EXPECT_EQ(Word(e, 52), 6);
         }},
        {"change table", 201300, 32, 1, [&] { client.ChangeTable(text); }, head},
        {"safe box", 200040, 76, 1, [&] { client.QuerySafeBox(text, box); },
         [&](const gameserver::RequestEntry& e) { EXPECT_EQ(Field(e, 12, 64), machine.substr(0, 63)); }},
        {"save", 200042, 112, 1, [&] { client.SaveSilver(text, amount, code); },
         [&](const gameserver::RequestEntry& e) {
             EXPECT_EQ(Word(e, 20), 300);
             // The silver the player holds at the table goes along with the amount to be moved.
             EXPECT_EQ(Word(e, 80), 9000);
             // Saving and taking share a body of 112 bytes; the word at 84 tells them apart, 1 for
             // saving and 2 for taking.
             EXPECT_EQ(Word(e, 84), 1);
         }},
        {"take", 200041, 112, 1, [&] { client.TakeSilver(text, 400, 1234); },
         [&](const gameserver::RequestEntry& e) {
             // The last argument of TakeSilver travels at offset 24, separate from the amount of
             // 400.
             EXPECT_EQ(Word(e, 24), 1234);
             EXPECT_EQ(Word(e, 84), 2);
         }},
        {"protection", 200043, 76, 1, [&] { client.QueryProtection(text, protection, code); }, nullptr},
        {"subsidy config", 214010, 320, 1, [&] { client.GetSubsidyConfig(text, 9, subsidy); },
         [&](const gameserver::RequestEntry& e) { EXPECT_EQ(Word(e, 20), 9); }},
        {"subsidy", 214000, 104, 1, [&] { client.TakeSubsidy(text, 5, 1, amount); },
         [&](const gameserver::RequestEntry& e) {
             EXPECT_EQ(Field(e, 16, 36), "Own");
             EXPECT_EQ(Word(e, 52), 5);
             EXPECT_EQ(Word(e, 56), 1);
         }},
        {"subsidy 2", 214001, 136, 1, [&] { client.TakeSubsidy2(text, 5, 0, amount); },
         [&](const gameserver::RequestEntry& e) { EXPECT_EQ(Field(e, 72, 64), machine.substr(0, 63)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Counting before each row proves that the row adds exactly one request, neither none nor
        // two.
        size_t before = Requests();
        row.send();
        // A method with wait 0 returns before the server has necessarily read its request, so the
        // transcript is not looked at straight away.
        WaitForRequests(before + 1);
        // Stops the test here, because Last() would otherwise return the previous row's entry and
        // produce misleading failures.
        ASSERT_EQ(Requests(), before + 1);
        gameserver::RequestEntry e = Last();
        EXPECT_EQ(e.id, row.id);
        EXPECT_EQ(e.body.size(), row.size);
        EXPECT_EQ(e.wait, row.wait);
        if (row.check)
            row.check(e);
    }
    std::vector<gameserver::ViolationEntry> violations = server.Violations();
    // The streamed part is evaluated only when the expectation fails, that is when the list has an
    // entry, so front() is not called on an empty vector.
    EXPECT_TRUE(violations.empty()) << violations.front().what;

    // With room configs bit 6 the enter request carries the own player entry.
    app.roomRecord_.configs |= kRoomConfigBit6;
    client.EnterGame(text);
    // Each row added one request, so this one is number rows.size() + 1.
    WaitForRequests(rows.size() + 1);
    // 108 bytes of the plain request plus 136 for the player entry, which begins at offset 108.
    EXPECT_EQ(Last().body.size(), 244u);
    EXPECT_EQ(Word(Last(), 108), 4711);  // the player entry's user id
}

// Each refused call returns false without touching the network. That nothing was sent is proved
// once, by the request count at the end.
TEST_F(RequestsTest, RequestsThatAreNotSentInTheirState)
{
    Start();
    int32_t amount = 7;
    int32_t code = 0;
    uint8_t box[32];
    // A negative reward is refused.
    EXPECT_FALSE(client.TakeSilverReward(text, -1));
    // The third argument is accepted as 0 or 1 elsewhere in these tests; 2 is refused, and the
    // output amount is cleared from 7 to 0 all the same.
    EXPECT_FALSE(client.TakeSubsidy(text, 5, 2, amount));
    EXPECT_EQ(amount, 0);
    EXPECT_FALSE(client.CheckSilverRange(text));  // configs bits 1 and 7 are clear
    app.moveSilver = 0;
    EXPECT_FALSE(client.SaveSilver(text, amount, code));
    EXPECT_FALSE(client.TakeSilver(text, 5, 0));
    // While looking on, the safe box, the change of table and the second subsidy request are
    // refused.
    app.lookOn_ = 1;
    EXPECT_FALSE(client.QuerySafeBox(text, box));
    EXPECT_FALSE(client.ChangeTable(text));
    EXPECT_FALSE(client.TakeSubsidy2(text, 5, 0, amount));
    app.lookOn_ = 0;
    app.roomRecord_.configs |= kRoomConfigBit1 | kRoomConfigBit7;
    client.CheckSilverRange(text);  // now it goes out
    server.WaitForRequest(201302, 5000);
    // Requests arrive in the order they were sent, so any refused call that had gone out after all
    // would be in the transcript before this one and raise the count above 1.
    ASSERT_EQ(Requests(), 1u);
    EXPECT_EQ(Last().id, 201302);
}

TEST_F(RequestsTest, VersionCheck)
{
    // The last two rows replace the usual version pair. A reply with just the word 2 passes for
    // client 2.0, whereas one without data counts as a busy server.
    struct Case {
        const char* what;
        const char8_t* scenario;
        int clientMajor, clientMinor;
        bool result;
        const char* text;  // null: unchanged
        // An older client gets just the part that differs: server 3.4 against client 2.0 gives 3
        // and 0, server 2.3 gives 0 and 3. In the other cases both stay 0.
        int major, minor;  // out
    } cases[] = {
        {"equal", u8"version 2 0", 2, 0, true, nullptr, 0, 0},
        {"client minor above", u8"version 2 0", 2, 1, false, "服务正在更新中，请稍候再试。", 0, 0},
        {"client major above", u8"version 2 0", 3, 0, false, "服务正在更新中，请稍候再试。", 0, 0},
        {"client major below", u8"version 3 4", 2, 0, false, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 3, 0},
        {"client minor below", u8"version 2 3", 2, 0, false, "您的游戏程序需要更新。", 0, 3},
        {"four bytes", u8"on 201001 reply 10 words 2", 2, 0, true, nullptr, 0, 0},
        {"no data", u8"on 201001 reply 10", 2, 0, false, "服务器繁忙，请稍候再试。", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.scenario);
        int major = 0, minor = 0;
        // A marker that shows whether the call wrote a text; on success it must survive.
        text = "unchanged";
        app.SetVersion(c.clientMajor, c.clientMinor);
        EXPECT_EQ(client.CheckVersion(text, major, minor), c.result);
        EXPECT_EQ(text, c.text ? c.text : "unchanged");
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
    }
    // No reply at all.
    Start(u8"on 201001 silent");
    // Set after the cases so that they ran with the normal time; from here on a request is given
    // up after one second.
    client.shortTimeout = true;
    int major = 0, minor = 0;
    EXPECT_FALSE(client.CheckVersion(text, major, minor));
    EXPECT_EQ(text, "服务器繁忙，请稍候再试。");
}

// The reply code decides which handler runs, which record is filled and whether entering
// succeeded. A refusal gives a text instead of a handler call.
TEST_F(RequestsTest, EnteringByReplyCode)
{
    struct Case {
        const char* what;
        const char8_t* scenario;
        bool hidden;  // room configs bit 3
        bool result;
        const char* text;   // null: unchanged
        const char* call;   // null: none
        int lookedOnInstead;
    } cases[] = {
        {"seated", u8"on 200110 reply 210200 words 1 2 3 pad 1096", false, true, nullptr, "ok 1096", 0},
        {"looking on", u8"on 200110 reply 210210 words 7 pad 3000", false, true, nullptr, "look-on 3000", 1},
        {"looking on, hidden data", u8"on 200110 reply 210210 look-on 3", true, true, nullptr, "look-on", 1},
        {"running", u8"on 200110 reply 210220 words 9 pad 6076", false, true, nullptr, "running 6076", 0},
        {"deal not submitted", u8"on 200110 reply 210087", false, false, "进入游戏失败，请等待本局结果提交。", nullptr, 0},
        {"other code", u8"on 200110 reply 210060", false, false, "进入游戏失败，请重新开始。", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.scenario);
        app.calls.clear();
        // 5 is neither of the expected values, so a 0 or 1 afterwards must have been set by
        // EnterGame.
        app.SetLookedOnInstead(5);
        app.roomRecord_.configs = c.hidden ? kRoomConfigBit3 : 0;
        text = "unchanged";
        EXPECT_EQ(client.EnterGame(text), c.result);
        EXPECT_EQ(text, c.text ? c.text : "unchanged");
        if (c.call) {
            ASSERT_FALSE(app.calls.empty());
            // rfind from position 0 tests for a prefix. That lets the hidden case expect "look-on"
            // with any byte count, while the others name the count as well.
            EXPECT_EQ(app.calls.back().rfind(c.call, 0), 0u) << app.calls.back();
            EXPECT_EQ(app.IsLookedOnInstead(), c.lookedOnInstead);
        }
    }
    // The seated reply went into the start record, the looking-on one into the table record.
    EXPECT_EQ(GetI32(app.start.data()), 1);
    // The first word of the running reply, which was the last to be stored here; the two refused
    // cases after it left the record alone.
    EXPECT_EQ(GetI32(app.table.data()), 9);

    // No reply.
    Start(u8"on 200110 silent");
    client.shortTimeout = true;
    EXPECT_FALSE(client.EnterGame(text));
    EXPECT_EQ(text, "服务器未回应登入请求!");
}

TEST_F(RequestsTest, OversizeReplyFillsOnlyTheRecord)
{
    Start(u8"on 200110 reply 210220 words 1 2 3 pad 7000\non 201140 reply 10 words 4 pad 9000\n"
          u8"on 201220 reply 210500 zero 500\n");
    // 0xEE lets the checks tell bytes that were written as zero from bytes that were never
    // written.
    app.table.fill(0xEE);
    ASSERT_TRUE(client.EnterGame(text));
    EXPECT_EQ(GetI32(app.table.data()), 1);
    EXPECT_EQ(app.calls.back(), "running 7000");  // the handler sees the whole reply
    app.table.fill(0xEE);
    ASSERT_TRUE(client.RequestTableRecord());
    EXPECT_EQ(GetI32(app.table.data()), 4);
    // The 9000-byte reply covers the record up to its last byte, so nothing of the 0xEE is left
    // there.
    EXPECT_EQ(app.table.back(), 0);

    // A short reply zeroes the rest of the record.
    Start(u8"on 201140 reply 10 words 8");
    app.table.fill(0xEE);
    ASSERT_TRUE(client.RequestTableRecord());
    EXPECT_EQ(GetI32(app.table.data()), 8);
    // The reply holds one word, bytes 0 to 3, so byte 4 is the first that has to be cleared.
    EXPECT_EQ(app.table[4], 0);
    EXPECT_EQ(app.table.back(), 0);
}

// A late entry and a finished match also return true: the handler has dealt with the reply, and
// the caller has no message to show.
TEST_F(RequestsTest, MatchRepliesReachTheirHandlers)
{
    const std::pair<const char8_t*, const char*> cases[] = {
        {u8"on 201220 reply 210500 zero 328", "match seat 328"},
        {u8"on 201220 reply 210540", "match late"},
        {u8"on 201220 reply 210530 text 20 \"比赛已结束\"", "close 比赛已结束"},
    };
    for (const auto& [scenario, call] : cases) {
        SCOPED_TRACE(call);
        Start(scenario);
        app.calls.clear();
        EXPECT_TRUE(client.EnterMatch(text));
        // Exactly one handler per reply; the size is also checked before calls[0] is read.
        ASSERT_EQ(app.calls.size(), 1u);
        EXPECT_EQ(app.calls[0], call);
    }
    // A general failure code has no match handler, and EnterMatch returns false.
    Start(u8"on 201220 reply 1010");
    EXPECT_FALSE(client.EnterMatch(text));
}

// RequestLeave answers the reverse question: true means the server refuses and text holds the
// reason, false means the player may go.
TEST_F(RequestsTest, LeavingIsRefusedWithItsReason)
{
    struct Case {
        const char8_t* scenario;
        bool refused;
        // The number of seconds is the reply's first word, and a reply without data reads as 0
        // seconds.
        std::string text;
    } cases[] = {
        {u8"on 201125 reply 210086", true,
         "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)"},
        {u8"on 201125 reply 210085 words 30", true, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 30 秒钟才能离开。"},
        {u8"on 201125 reply 210085", true, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 0 秒钟才能离开。"},
        {u8"on 201125 reply 210087", true, "离开游戏失败，请等待本局结果提交。"},
        {u8"on 201125 reply 10", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Start(c.scenario);
        // The marker must vanish in each case, because permission to leave empties the text.
        text = "before";
        EXPECT_EQ(client.RequestLeave(text, 4711, 0), c.refused);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(RequestsTest, SilverMovesAndTheirTexts)
{
    // The same code can mean different things by direction: 60005 speaks of the money at hand when
    // saving and of the safe box when taking.
    struct Case {
        const char8_t* scenario;
        bool take;
        // Limits are worked out from the data. Words 100 and 1000 leave 1000 - 100 = 900 for
        // today, and 1000 of 1000 switches to the text for a used-up limit. The monthly pair is
        // 64-bit: 5000000000 - 1000 = 4999999000 would not fit in 32 bits.
        std::string text;
    } cases[] = {
        {u8"on 200042 reply 60092 words 500 200", false,
         "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出300两。(至少保留200两)"},
        {u8"on 200042 reply 60070 words 3", false, "很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 3 局才能转出。"},
        {u8"on 200042 reply 229603", false, "低于房间最低银子限制【0两】。"},
        {u8"on 200042 reply 60005", false, "您的划帐数额超过现在拥有的金额。"},
        {u8"on 200042 reply 1011", false, "操作失败！"},  // only taking knows 1011
        {u8"on 200041 reply 60005", true, "您的保险箱里的银子不够。"},
        {u8"on 200041 reply 1011", true, "保护密码计算结果错误。"},
        {u8"on 200041 reply 60029", true, "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。"},
        {u8"on 200041 reply 229604 words 80000", true, "高于房间最高银子限制【80000两】。"},
        {u8"on 200041 reply 60042", true, "系统禁止在【Zabrik】里存放银子。"},
        {u8"on 200041 reply 60086 words 100 1000", true,
         "系统限定每日划入【Zabrik】不能超过1000两，\r\n今天您最多还可以划入900两。"},
        {u8"on 200041 reply 60086 words 1000 1000", true,
         "系统限定每日划入【Zabrik】不能超过1000两，\r\n今天您已经超限，到明天才能划银。"},
        {u8"on 200041 reply 60095 int64 1000 5000000000", true,
         "系统限定每月划入游戏总额不能超过5000000000两，\r\n本月您最多还可以划入4999999000两。"},
        {u8"on 200041 reply 60095 int64 6000000000 5000000000", true,
         "系统限定每月划入游戏不能超过5000000000两，\r\n本月您已经超限，到下个月才能划银。"},
        {u8"on 200041 reply 60019", true, "非常抱歉，系统正在维护中，请稍候再操作。"},
        {u8"on 200041 reply 10", true, "银子已经成功划入您指定的游戏。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Start(c.scenario);
        text = "before";
        int32_t amount = 1000;
        int32_t code = 0;
        if (c.take)
            client.TakeSilver(text, amount, 0);
        else
            client.SaveSilver(text, amount, code);
        EXPECT_EQ(text, c.text);
        // Saving hands back the reply code and may lower the amount: with 500 held and 200 to be
        // kept, the 1000 asked for becomes 300.
        if (!c.take && code == 60092) {
            EXPECT_EQ(amount, 300);
        }
    }
}

TEST_F(RequestsTest, ShortRepliesFillTheirBlocksWithZeros)
{
    Start(u8"on 200040 reply 10 hex 01020304050607080910\non 214010 reply 10 words 7\n"
          u8"on 200043 reply 10 words 3\non 214000 reply 10\n");
    uint8_t box[32];
    // The marker bytes show that the part behind a short reply is really cleared and not left as
    // it was.
    std::memset(box, 0xEE, sizeof box);
    ASSERT_TRUE(client.QuerySafeBox(text, box));
    EXPECT_EQ(box[0], 1);
    // The scenario's hex digits are ten bytes, the last of them 0x10; the 22 bytes after it must
    // be zero.
    EXPECT_EQ(box[9], 0x10);
    for (size_t i = 10; i < sizeof box; ++i)
        EXPECT_EQ(box[i], 0) << i;
    uint8_t config[124];
    std::memset(config, 0xEE, sizeof config);
    ASSERT_TRUE(client.GetSubsidyConfig(text, 1, config));
    EXPECT_EQ(GetI32(config), 7);
    EXPECT_EQ(config[123], 0);
    uint8_t protection[24];
    int32_t code = 0;
    std::memset(protection, 0xEE, sizeof protection);
    ASSERT_TRUE(client.QueryProtection(text, protection, code));
    // The code is the reply's own code, not the word 3 in its data.
    EXPECT_EQ(code, 10);
    EXPECT_EQ(protection[23], 0);
    int32_t amount = 5;
    EXPECT_TRUE(client.TakeSubsidy(text, 1, 0, amount));
    EXPECT_EQ(amount, 0);  // no data: the missing word reads as 0
}

// Code 210030 means the table is running, and its first word becomes the room options; code 10
// means it is not.
TEST_F(RequestsTest, TableRunningAndTheRoomOptions)
{
    Start(u8"on 201130 reply 210030 words 0x44");
    EXPECT_TRUE(client.QueryTableRunning());
    EXPECT_EQ(app.GetRoomOptions(), 0x44);
    // The new connection uses the same application, so the options of the first reply are still
    // there to be kept.
    Start(u8"on 201130 reply 10");
    EXPECT_FALSE(client.QueryTableRunning());
    EXPECT_EQ(app.GetRoomOptions(), 0x44);  // no data: kept
}

}  // namespace

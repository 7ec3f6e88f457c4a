/*
 * Runs the game server in-process from short scenario texts and checks what clients receive
 * against what the server records: transcript, sent messages and violations. WireClient works on
 * the level of single units, so a test can build, damage or withhold them and look at raw bytes;
 * ChannelClient takes the same traffic through the real client channel. Tests with a manual clock
 * first wait until a request is in the transcript and only then advance time, since delays run on
 * the server clock. Codes, serials and sizes together tell which request a reply belongs to.
 */
#include "tests/tools/gameserver/ChannelClient.h"
#include "tests/tools/gameserver/GameServerFixture.h"

#include "tools/gameserver/RequestTable.h"

#include "framework/net/KvlCodec.h"
#include "framework/net/KvlWire.h"
#include "framework/util/KvlBuffer.h"
#include "platform/ByteOrder.h"
#include "rules/TableRecords.h"

#include <cstring>
#include <future>

namespace gameserver_test {
namespace {

using gameserver::DefaultData;
using gameserver::RequestSpec;

// The expected data size of a default reply, worked out here apart from the server's own builders
// so that the two can disagree. A version pair is two 32-bit words, hence 8. The return after the
// switch is reached only for a value outside the listed cases.
size_t DefaultDataBytes(const RequestSpec& spec)
{
    switch (spec.data) {
    case DefaultData::None: return 0;
    case DefaultData::VersionPair: return 8;
    case DefaultData::TableInfo: return sizeof(TableInfoRecord);
    case DefaultData::MatchSeat: return 328;
    case DefaultData::RoomOptions: return 4;
    case DefaultData::TableSnapshot: return sizeof(TableSnapshot);
    case DefaultData::Zeros: return static_cast<size_t>(spec.dataBytes);
    case DefaultData::Amount: return 4;
    }
    return 0;
}

class GameServerTest : public GameServerFixture {};

TEST_F(GameServerTest, EveryRequestGetsItsDefaultReply)
{
    ASSERT_TRUE(StartServer());
    ChannelClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    for (const RequestSpec& spec : gameserver::RequestTable()) {
        SCOPED_TRACE(spec.id);
        bool wait = spec.wait != 0;
        Received reply;
        bool timedOut = false;
        // The body is all zeros, so a count inside it is zero too and a request sized by a count
        // needs only its fixed part. The same connection serves the whole table, which is what
        // makes the serials below run on.
        ASSERT_TRUE(client.Request(spec.id, Bytes(static_cast<size_t>(spec.bodyBytes)), wait, reply, timedOut));
        if (!wait)
            continue;
        EXPECT_EQ(reply.word1, spec.replyCode);
        EXPECT_EQ(reply.data.size(), DefaultDataBytes(spec));
    }
    // A last waited request: an answer to a wait-0 request would have come before it
    // and been a protocol error on the notify queue.
    Received reply, post;
    bool timedOut = false;
    ASSERT_TRUE(client.Request(201001, Bytes(), true, reply, timedOut));
    EXPECT_FALSE(client.NextPost(post, std::chrono::milliseconds(0)));
    // The streamed text is evaluated only when the check fails, that is when the list has a front
    // element.
    EXPECT_TRUE(server.Violations().empty()) << server.Violations().front().what;

    std::vector<gameserver::RequestEntry> transcript = server.Transcript();
    // The extra entry is the closing version check sent after the loop.
    ASSERT_EQ(transcript.size(), gameserver::RequestTable().size() + 1);
    for (size_t i = 0; i < gameserver::RequestTable().size(); ++i) {
        const RequestSpec& spec = gameserver::RequestTable()[i];
        EXPECT_EQ(transcript[i].id, spec.id);
        // Serials start at 1 and requests sent without waiting use one up as well, so table index
        // 0 has serial 1 and index 9 has serial 10.
        EXPECT_EQ(transcript[i].serial, static_cast<int32_t>(i + 1));
        EXPECT_EQ(transcript[i].bodyBytes, spec.bodyBytes);
        EXPECT_EQ(transcript[i].wait, spec.wait != 0 ? 1 : 0);
    }
}

TEST_F(GameServerTest, TheDefaultRecordsComeFromTheRules)
{
    ASSERT_TRUE(StartServer("version 3 7\nroom-options 0x55\n"));
    auto client = Client();
    // Each reply is read before the next request is sent.
    client->Request(201001, Bytes(), true);
    ASSERT_TRUE(client->ReadReplies(1));
    EXPECT_EQ(client->replies[0].data, Words({3, 7}));
    client->Request(201130, Bytes(32), true);
    ASSERT_TRUE(client->ReadReplies(2));
    EXPECT_EQ(client->replies[1].data, Words({0x55}));
    client->Request(200110, Bytes(244), true);
    ASSERT_TRUE(client->ReadReplies(3));
    EXPECT_EQ(client->replies[2].word1, 210200);
    TableInfoRecord info;
    // The size has to be asserted before the copy, or a short reply would be read past its end.
    // The copy itself avoids reading the record in place from a byte buffer.
    ASSERT_EQ(client->replies[2].data.size(), sizeof info);
    std::memcpy(&info, client->replies[2].data.data(), sizeof info);
    EXPECT_EQ(info.base.seats, 4);
    for (int seat = 0; seat < kSeatWords; ++seat)
        EXPECT_EQ(info.base.seatState[seat], 0) << seat;
}

TEST_F(GameServerTest, WrongSizesFlagsAndIdsAreViolations)
{
    ASSERT_TRUE(StartServer());
    auto client = Client();
    client->Request(201130, Bytes(31), true);  // the body is 32 bytes
    // A wrong size is recorded but does not stop the answer: the request still gets its reply.
    ASSERT_TRUE(client->ReadReplies(1));
    ASSERT_EQ(server.Violations().size(), 1u);
    EXPECT_NE(server.Violations()[0].what.find("body of 31 bytes, expected 32"), std::string::npos);

    client->Request(201160, Bytes(32), true);  // sent without awaiting a reply
    client->Request(299999, Bytes(4), true);
    // Two requests went out but only one more reply is awaited. The wrongly flagged 201160 is not
    // answered, so the second reply is the one to the unknown id.
    ASSERT_TRUE(client->ReadReplies(2));
    EXPECT_EQ(client->replies[1].word1, 10000);  // unsupported request
    std::vector<gameserver::ViolationEntry> v = server.Violations();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NE(v[1].what.find("wait flag 1, expected 0"), std::string::npos);
    EXPECT_NE(v[2].what.find("unknown request id 299999"), std::string::npos);

    // Bodies sized by a count: three cards of a play, 200 bytes of game data.
    Bytes play(64 + 12);
    // The count sits at offset 60 and each card takes 4 bytes, so 3 cards make a body of 64 + 12 =
    // 76 bytes.
    PutI32(play.data() + 60, 3);
    Bytes gameData(20 + 200);
    // Here the word at offset 16 gives the length of what follows the first 20 bytes: 200, for a
    // body of 220.
    PutI32(gameData.data() + 16, 200);
    client->Request(221080, play, true);
    ASSERT_TRUE(client->ReadReplies(3));
    client->Request(229510, gameData, false);
    // With a count of zero the fixed 64 bytes are the whole body. This waited request also acts as
    // a barrier: its reply shows that the unanswered 229510 before it has been taken, so the
    // violation count below is final.
    client->Request(221080, Bytes(64), true);
    ASSERT_TRUE(client->ReadReplies(4));
    EXPECT_EQ(server.Violations().size(), 3u);
}

TEST_F(GameServerTest, TheGreetingIsReadByItsLengthWord)
{
    ASSERT_TRUE(StartServer());
    // The greeting and a request in one write: the request is not part of the greeting.
    WireClient both;
    // The second argument keeps the client from sending its greeting, which this test writes
    // itself.
    ASSERT_TRUE(both.Connect(server.Port(), false));
    Bytes bytes = BuildGreeting();
    for (const Bytes& u : both.RequestUnits(201001, Bytes(), true))
        bytes.insert(bytes.end(), u.begin(), u.end());
    // Raw bytes do not tell the reassembly that a reply is due, so the awaited serial, 1 for the
    // first request, is set by hand before anything is sent.
    both.Reassembly().AwaitReply(1);
    both.SendRaw(bytes);
    ASSERT_TRUE(both.ReadReplies(1));

    // Byte by byte.
    WireClient slow;
    ASSERT_TRUE(slow.Connect(server.Port(), false));
    for (uint8_t b : BuildGreeting())
        slow.SendRaw(Bytes{b});
    // The count covers the whole server: the greeting of the first client is number 1, the one
    // sent in single bytes is number 2.
    ASSERT_TRUE(server.WaitForGreeting(2, 5000));

    // A wrong text closes the session.
    WireClient wrong;
    ASSERT_TRUE(wrong.Connect(server.Port(), false));
    Bytes greeting = BuildGreeting();
    // The change lies in the text and leaves the length alone, so the greeting is read in full and
    // refused for its content.
    greeting[10] = 'X';
    wrong.SendRaw(greeting);
    EXPECT_TRUE(wrong.ReadUntilClosed());
    ASSERT_EQ(server.Violations().size(), 1u);
    EXPECT_NE(server.Violations()[0].what.find("wrong greeting"), std::string::npos);
    // The one request is that of the first client; nothing from the refused session got into the
    // transcript.
    EXPECT_TRUE(server.Transcript().size() == 1u);
}

TEST_F(GameServerTest, TheClientsSerialsAndCrcsAreChecked)
{
    ASSERT_TRUE(StartServer());
    auto client = Client();
    // A request of three chunks is taken whole.
    Bytes data(20 + 9000);
    PutI32(data.data() + 16, 9000);
    std::vector<Bytes> units = client->RequestUnits(229510, data, false);
    // The three units take chunk serials 1 to 3 but share request serial 1; the expected numbers
    // at the end of this test build on that.
    ASSERT_EQ(units.size(), 3u);
    for (const Bytes& u : units)
        client->SendRaw(u);
    ASSERT_TRUE(server.WaitForRequest(229510, 5000));
    EXPECT_TRUE(server.Violations().empty());

    // Without a CRC; then a chunk serial skipped (units made but not sent); then a
    // request serial skipped.
    for (const Bytes& u : client->RequestUnits(201160, Bytes(32), false, false))
        client->SendRaw(u);
    ASSERT_TRUE(server.WaitForRequest(201160, 5000));
    // Making the units uses up chunk serial 5 and request serial 3. Since they are never sent, the
    // next request arrives as chunk 6 of request 4 while the server expects 5 and 3.
    client->RequestUnits(201161, Bytes(32), false);
    for (const Bytes& u : client->RequestUnits(201160, Bytes(32), false))
        client->SendRaw(u);
    // The 2 asks for the second 201160; without it the earlier one would satisfy the wait at once
    // and the violations could be read too soon.
    ASSERT_TRUE(server.WaitForRequest(201160, 5000, 2));
    std::vector<gameserver::ViolationEntry> v = server.Violations();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].what, "unit without CRC");
    EXPECT_EQ(v[1].what, "chunk serial 6, expected 5");
    EXPECT_EQ(v[2].what, "request serial 4, expected 3");
}

TEST_F(GameServerTest, ScenarioRulesAnswerRequests)
{
    // Scenario files are UTF-8 (narrow literals here are GBK).
    ASSERT_TRUE(StartServer(reinterpret_cast<const char*>(u8R"(
on 201125 reply 210085 words 30
on 201300 silent
on 201211 notify 201210 all echo
on 200110 reply 210210 look-on 2
after 200110 notify 211400 zero 32 text 256 "欢迎"
)")));
    ChannelClient first, second;
    ASSERT_TRUE(first.Connect(server.Port()));
    ASSERT_TRUE(second.Connect(server.Port()));
    // Both sessions must have been greeted before the chat line is sent, or the notification to
    // all could miss the second one.
    ASSERT_TRUE(server.WaitForGreeting(2, 5000));
    Received reply;
    bool timedOut = false;
    ASSERT_TRUE(first.Request(201125, Bytes(96), true, reply, timedOut));
    EXPECT_EQ(reply.word1, 210085);
    EXPECT_EQ(reply.data, Words({30}));

    // The chat line comes back to both sessions as 201210 with the request's body.
    Bytes chat(128);
    std::memcpy(chat.data() + 48, "hello", 5);
    // Sent without waiting, so the echo cannot come back through reply; it has to be fetched from
    // the queue as a post.
    ASSERT_TRUE(first.Request(201211, chat, false, reply, timedOut));
    Received one, two;
    ASSERT_TRUE(first.NextPost(one));
    ASSERT_TRUE(second.NextPost(two));
    EXPECT_EQ(one.word1, 201210);
    EXPECT_EQ(one.data, chat);
    EXPECT_EQ(two.data, chat);
    EXPECT_EQ(one.serial, 1);  // each session counts its own
    EXPECT_EQ(two.serial, 1);

    // Silent: no reply, the request runs into its timeout; the next gets its own.
    EXPECT_FALSE(first.Request(201300, Bytes(32), true, reply, timedOut, 200));
    EXPECT_TRUE(timedOut);
    ASSERT_TRUE(first.Request(200110, Bytes(108), true, reply, timedOut));
    EXPECT_EQ(reply.word1, 210210);
    // "look-on 2" shows twice: as two blocks of 136 bytes in the size, and as the count in the
    // word at offset 8.
    ASSERT_EQ(reply.data.size(), 60u + 2 * 136 + sizeof(TableInfoRecord));
    EXPECT_EQ(GetI32(reply.data.data() + 8), 2);
    // After the enter reply: the notice, with its text as GBK at +32.
    Received notice;
    ASSERT_TRUE(first.NextPost(notice));
    EXPECT_EQ(notice.word1, 211400);
    // 32 zero bytes and a text field of 256 bytes make 288.
    ASSERT_EQ(notice.data.size(), 288u);
    EXPECT_STREQ(reinterpret_cast<const char*>(notice.data.data() + 32), "欢迎");
}

TEST_F(GameServerTest, DelaysAndTimedStepsFollowTheServerClock)
{
    ASSERT_TRUE(StartServer(R"(
on 201001 delay 3000
at 500 notify 211120
after 201001 wait 100 close
)",
                            true));
    auto client = Client();
    client->Request(201001, Bytes(), true);
    // The clock may only move once the request is in, because its delay of 3000 counts from the
    // time it was taken, here 0.
    ASSERT_TRUE(server.WaitForRequest(201001, 5000));
    EXPECT_TRUE(server.Sent().empty());
    // Brings the clock to 500, enough for the timed notification but not for the delayed reply.
    server.AdvanceTime(500);
    ASSERT_TRUE(client->ReadNotifications(1));
    EXPECT_EQ(client->notifications[0].word1, 211120);
    EXPECT_TRUE(client->replies.empty());
    // 500 + 2500 = 3000, the moment the reply falls due.
    server.AdvanceTime(2500);
    ASSERT_TRUE(client->ReadReplies(1));
    EXPECT_EQ(client->replies[0].word1, 10);
    EXPECT_FALSE(client->peerClosed);
    // The wait of 100 counts from the reply and not from the request, so the session closes at
    // 3100. Counted from the request it would have closed before the reply.
    server.AdvanceTime(100);
    EXPECT_TRUE(client->ReadUntilClosed());
    std::vector<gameserver::SentEntry> sent = server.Sent();
    // Closing the session is not a message, so only the notification and the reply are listed.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].timeMs, 500);
    EXPECT_EQ(sent[1].timeMs, 3000);
}

TEST_F(GameServerTest, CompressedPayloadsAreInflatedByTheClient)
{
    ASSERT_TRUE(StartServer("compress on\n"));
    auto client = Client();
    client->Request(201140, Bytes(32), true);
    ASSERT_TRUE(client->ReadReplies(1));
    ASSERT_EQ(client->replies[0].data.size(), sizeof(TableSnapshot));
    // A fresh snapshot is mostly zeros: compressed it travels in one small unit
    // (plain it would take two).
    ASSERT_GT(client->raw.size(), 4u);
    // The first word of a unit is its length without the word itself. Length plus 4 matching all
    // the bytes received proves that exactly one unit came.
    EXPECT_EQ(static_cast<size_t>(GetI32(client->raw.data())) + 4, client->raw.size());
    EXPECT_LT(client->raw.size(), 2000u);
    // Comparing with a freshly built snapshot shows that the inflated bytes are the original ones,
    // not just of the right size.
    Bytes direct = gameserver::BuildTableSnapshot();
    EXPECT_EQ(client->replies[0].data, direct);
}

TEST_F(GameServerTest, NotificationsOnCommandReachEverySession)
{
    ASSERT_TRUE(StartServer());
    auto first = Client();
    auto second = Client();
    // Target 0 means every session; a positive number, as in the next call, names a single session
    // in order of connection.
    server.Notify(0, 211011, Bytes(136, 1));
    server.Notify(2, 211400, Bytes(288));
    ASSERT_TRUE(first->ReadNotifications(1));
    ASSERT_TRUE(second->ReadNotifications(2));
    EXPECT_EQ(first->notifications[0].word1, 211011);
    EXPECT_EQ(second->notifications[1].word1, 211400);
    // Notification serials run per session: the broadcast was 1 for the second client, so its
    // private notice is 2.
    EXPECT_EQ(second->notifications[1].serial, 2);
}

TEST_F(GameServerTest, RefusedAndClosedConnections)
{
    {
        // A server of its own, so that the fixture's server is still unstarted for the second half
        // of the test.
        gameserver::GameServer refusing;
        gameserver::GameServerOptions options;
        options.scenario.refuseConnections = true;
        std::string error;
        // Refusing connections is not a start failure: the server starts and has a port, and only
        // the client's connect fails.
        ASSERT_TRUE(refusing.Start(std::move(options), error)) << error;
        WireClient client;
        EXPECT_FALSE(client.Connect(refusing.Port()));
    }
    ASSERT_TRUE(StartServer("connect close\n"));
    WireClient client;
    // The connection is accepted first and closed afterwards, so Connect succeeds. The fixture's
    // Client() is no use here, as it also waits for a greeting to be taken.
    ASSERT_TRUE(client.Connect(server.Port()));
    EXPECT_TRUE(client.ReadUntilClosed());
}

// One row of the unit-level fault test: which damage is asked for, which request provokes it and
// what the reassembly should make of it. Faults that need a reply of two units use 201140, whose
// snapshot is large enough.
struct FaultCase {
    const char* fault;     // the step's fault
    int32_t request;       // the request that gets the damaged reply
    size_t bodyBytes;
    bool protocolError;    // the client sees KVL_STATE_ERROR
    size_t replies;        // replies taken (before the next request)
};

TEST_F(GameServerTest, FaultsReachTheReassemblyAsProtocolErrors)
{
    const FaultCase cases[] = {
        {"crc", 201001, 0, true, 0},
        {"no-crc", 201001, 0, false, 1},  // a unit without CRC is taken unchecked
        {"length 0", 201001, 0, true, 0},
        {"length -1", 201001, 0, true, 0},
        {"length 24", 201001, 0, true, 0},
        {"length 25", 201001, 0, true, 0},
        {"length 56", 201001, 0, true, 0},
        {"length 4057", 201001, 0, true, 0},
        {"body-length", 201001, 0, true, 0},
        {"kind 3", 201001, 0, true, 0},
        {"serial-zero", 201001, 0, true, 0},
        {"skip-chunk", 201001, 0, true, 0},
        {"repeat-chunk", 201140, 32, false, 1},  // chunk 1 of two again: ignored
        {"serial-above", 201001, 0, true, 0},
        {"split", 201140, 32, false, 1},
        {"trickle", 201001, 0, false, 1},
        {"no-reply", 201001, 0, false, 0},
    };
    // Each row gets a new server and client, so serials start at 1 and no fault or broken stream
    // carries over to the next row.
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.fault);
        gameserver::GameServer faulty;
        gameserver::GameServerOptions options;
        std::string error;
        // The fault is set at time 0, before any request, and hits the first reply only.
        ASSERT_TRUE(gameserver::ParseScenario(std::string("at 0 fault next-reply ") + c.fault + "\n", "test", "",
                                              options.scenario, error))
            << error;
        ASSERT_TRUE(faulty.Start(std::move(options), error)) << error;
        WireClient client;
        ASSERT_TRUE(client.Connect(faulty.Port()));
        client.Request(c.request, Bytes(c.bodyBytes), true);
        // The row "no-reply" has neither an error nor a reply to wait for, so it falls through
        // both branches to the next request.
        if (c.protocolError) {
            ASSERT_TRUE(client.ReadProtocolError());
        } else if (c.replies > 0) {
            ASSERT_TRUE(client.ReadReplies(c.replies));
        }
        // The next request: its reply comes whole (after a lost framing nothing does).
        client.Request(201130, Bytes(32), true);
        // rfind with position 0 tests for a prefix and so catches all the "length" rows;
        // "body-length" does not begin with that word and is named separately.
        bool framingLost = std::string(c.fault).rfind("length", 0) == 0 || std::string(c.fault) == "body-length";
        if (!framingLost) {
            // ReadReplies takes the total so far, not the number of new ones: 0 + 1 when the
            // damaged reply was lost, 1 + 1 when it was taken.
            ASSERT_TRUE(client.ReadReplies(c.replies + 1));
            // The second request keeps serial 2 even when the first one was never answered.
            EXPECT_EQ(client.replies.back().serial, 2);
            EXPECT_EQ(client.replies.back().word1, 10);
        }
        EXPECT_EQ(client.protocolErrors > 0, c.protocolError);
        if (c.request == 201001 && c.replies == 1) {
            EXPECT_EQ(client.replies[0].data, Words({2, 0}));
        }
    }
}

// Through the client's socket: a refused unit is a KVL_STATE_ERROR on the notify
// queue and the waiting request gets nothing (it is ended by closing); sound
// variants deliver the reply.
TEST_F(GameServerTest, FaultsReachTheClientAsProtocolErrors)
{
    struct SocketCase {
        const char* fault;
        int32_t request;
        size_t bodyBytes;
        int32_t state;       // KVL_STATE_ERROR or KVL_STATE_CLOSED posted; 0: the reply comes
        size_t replyBytes;
    };
    const SocketCase cases[] = {
        {"crc", 201001, 0, KVL_STATE_ERROR, 0},         {"length 0", 201001, 0, KVL_STATE_ERROR, 0},
        {"length -1", 201001, 0, KVL_STATE_ERROR, 0},   {"length 24", 201001, 0, KVL_STATE_ERROR, 0},
        {"length 25", 201001, 0, KVL_STATE_ERROR, 0},   {"length 56", 201001, 0, KVL_STATE_ERROR, 0},
        {"length 4057", 201001, 0, KVL_STATE_ERROR, 0}, {"body-length", 201001, 0, KVL_STATE_ERROR, 0},
        {"kind 3", 201001, 0, KVL_STATE_ERROR, 0},      {"serial-zero", 201001, 0, KVL_STATE_ERROR, 0},
        {"skip-chunk", 201001, 0, KVL_STATE_ERROR, 0},  {"serial-above", 201001, 0, KVL_STATE_ERROR, 0},
        {"close-inside", 201001, 0, KVL_STATE_CLOSED, 0},
        {"no-crc", 201001, 0, 0, 8},
        {"repeat-chunk", 201140, 32, 0, sizeof(TableSnapshot)},
        {"split", 201140, 32, 0, sizeof(TableSnapshot)},
        {"trickle", 201001, 0, 0, 8},
    };
    for (const SocketCase& c : cases) {
        SCOPED_TRACE(c.fault);
        gameserver::GameServer faulty;
        gameserver::GameServerOptions options;
        std::string error;
        ASSERT_TRUE(gameserver::ParseScenario(std::string("at 0 fault next-reply ") + c.fault + "\n", "test", "",
                                              options.scenario, error))
            << error;
        ASSERT_TRUE(faulty.Start(std::move(options), error)) << error;
        ChannelClient client;
        ASSERT_TRUE(client.Connect(faulty.Port()));
        Received reply;
        bool timedOut = false;
        // Sound variants can be requested on this thread, as the reply ends the call.
        if (c.state == 0) {
            ASSERT_TRUE(client.Request(c.request, Bytes(c.bodyBytes), true, reply, timedOut));
            EXPECT_EQ(reply.word1, 10);
            EXPECT_EQ(reply.data.size(), c.replyBytes);
            continue;
        }
        // The request blocks until it is answered or ended, so it runs on a second thread while
        // this one reads the queue. The future is declared after the variables the lambda refers
        // to; its destructor waits for the thread, so they stay alive even if an assertion below
        // returns early.
        auto answered = std::async(std::launch::async, [&] {
            return client.Request(c.request, Bytes(c.bodyBytes), true, reply, timedOut, 30000);
        });
        Received post;
        ASSERT_TRUE(client.NextPost(post));
        EXPECT_EQ(post.word1, c.state);
        // Closing ends the waiting request; without it the get() below could block for the full 30
        // s.
        client.Close();
        EXPECT_FALSE(answered.get());
    }
}

TEST_F(GameServerTest, NoReplyAndALateReplyRunIntoTheTimeout)
{
    ASSERT_TRUE(StartServer("at 0 fault next-reply late 3000\n", true));
    ChannelClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    Received reply;
    bool timedOut = false;
    // The client's 200 ms pass in real time while the server clock stands still, so the late reply
    // cannot come out before the timeout.
    EXPECT_FALSE(client.Request(201001, Bytes(), true, reply, timedOut, 200));
    EXPECT_TRUE(timedOut);
    // The late reply is let out before the next request is made, so that request is the one at
    // risk of taking it for its own.
    server.AdvanceTime(3000);
    ASSERT_TRUE(server.WaitForSent(2, 10, 5000));
    // The late version reply answers nothing: the next request gets its own.
    ASSERT_TRUE(client.Request(201130, Bytes(32), true, reply, timedOut));
    EXPECT_EQ(reply.word1, 10);
    // Both replies carry code 10, so only the size tells them apart: 4 bytes of room options
    // against 8 for the version pair.
    EXPECT_EQ(reply.data.size(), 4u);
    // Sets a fault while the server is running. It is used up by the next reply, which is why the
    // same request succeeds on the second try.
    server.InjectFault(0, gameserver::Fault{gameserver::FaultKind::NoReply, 0, true});
    EXPECT_FALSE(client.Request(201001, Bytes(), true, reply, timedOut, 200));
    EXPECT_TRUE(timedOut);
    ASSERT_TRUE(client.Request(201001, Bytes(), true, reply, timedOut));
    EXPECT_EQ(reply.data, Words({2, 0}));
    Received post;
    // The stale reply must not surface as a notification or an error state either.
    EXPECT_FALSE(client.NextPost(post, std::chrono::milliseconds(0)));
}

TEST_F(GameServerTest, ALengthOfZeroLosesTheFraming)
{
    ASSERT_TRUE(StartServer("at 0 fault next-unit length 0\n"));
    auto client = Client();
    server.Notify(0, 211120, Bytes());
    server.Notify(0, 211120, Bytes());
    // The second notification is sound but comes after the broken length, where the client can no
    // longer tell where a unit begins, so neither is delivered.
    ASSERT_TRUE(client->ReadProtocolError());
    // The buffered bytes are thrown away with the error instead of being kept for another try.
    EXPECT_EQ(client->Reassembly().PendingBytes(), 0u);
    EXPECT_TRUE(client->notifications.empty());
}

TEST_F(GameServerTest, TwoUnitsInOneWriteAreBothTaken)
{
    ASSERT_TRUE(StartServer("at 0 fault next-unit coalesce\n"));
    auto client = Client();
    server.Notify(0, 211120, Bytes());
    server.Notify(0, 211230, Bytes());
    // After the first unit the client has to go on with the rest of the same read; if it stopped
    // there, the second notification would be missing.
    ASSERT_TRUE(client->ReadNotifications(2));
    EXPECT_EQ(client->notifications[0].word1, 211120);
    EXPECT_EQ(client->notifications[1].word1, 211230);
}

TEST_F(GameServerTest, ALateReplyAnswersNothing)
{
    // The version reply comes 3 s late, when the client already waits for its next
    // request, which is answered 2 s after that.
    ASSERT_TRUE(StartServer("at 0 fault next-reply late 3000\non 201130 delay 5000\n", true));
    auto client = Client();
    client->Request(201001, Bytes(), true);
    client->Request(201130, Bytes(32), true);
    ASSERT_TRUE(server.WaitForRequest(201130, 5000));
    server.AdvanceTime(3000);
    ASSERT_TRUE(server.WaitForSent(2, 10, 5000));
    server.AdvanceTime(2000);
    ASSERT_TRUE(client->ReadReplies(1));
    // Serial 1 arrived at 3000 while serial 2 was awaited and was dropped without an error. The
    // first reply taken is therefore the one sent at 5000.
    EXPECT_EQ(client->replies[0].serial, 2);
    EXPECT_EQ(client->replies[0].data.size(), 4u);
    EXPECT_EQ(client->protocolErrors, 0);
}

TEST_F(GameServerTest, ClosingInsideAUnit)
{
    ASSERT_TRUE(StartServer("at 0 fault next-unit close-inside\n"));
    auto client = Client();
    server.Notify(0, 211120, Bytes(100));
    EXPECT_TRUE(client->ReadUntilClosed());
    EXPECT_TRUE(client->notifications.empty());
    // The part of the unit that did arrive stays in the buffer, which shows that the connection
    // ended inside a unit and not between two.
    EXPECT_GT(client->Reassembly().PendingBytes(), 0u);
}

TEST_F(GameServerTest, AShortDataFaultCutsTheNextMessageOnly)
{
    struct Case {
        const char* fault;
        size_t cutTo;
    };
    // The cut only shortens: 4000 is more than the 320 bytes there are, so the data stays at 320.
    const Case cases[] = {{"short 0", 0}, {"short 10", 10}, {"short 320", 320}, {"short 4000", 320}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(StartServer(std::string("at 0 fault next-unit ") + c.fault + "\n"));
        // The fixture's greeting count runs on over the rounds, so the second round waits for
        // greeting 2; this relies on the server's count surviving a restart too.
        auto client = Client();
        Bytes play(320);
        // Varying bytes show that the front part is what remains; a message of equal bytes would
        // hide a wrong offset.
        for (size_t i = 0; i < play.size(); ++i)
            play[i] = static_cast<uint8_t>(i);
        server.Notify(0, 221170, play);
        server.Notify(0, 221170, play);
        ASSERT_TRUE(client->ReadNotifications(2));
        EXPECT_EQ(client->notifications[0].data, Bytes(play.begin(), play.begin() + static_cast<long>(c.cutTo)));
        EXPECT_EQ(client->notifications[1].data, play);
        EXPECT_EQ(client->protocolErrors, 0);
        std::vector<gameserver::SentEntry> sent = server.Sent();  // kept over restarts
        ASSERT_GE(sent.size(), 2u);
        // Counted from the end, because entries of earlier rounds come before these two.
        EXPECT_EQ(sent[sent.size() - 2].dataBytes, static_cast<int32_t>(c.cutTo));
        EXPECT_EQ(sent.back().dataBytes, 320);
        // The same server object is started again in the next round, so it has to be stopped here.
        server.Stop();
    }
}

}  // namespace
}  // namespace gameserver_test

/*
 * Runs real channel sockets against a peer in the same process: a loopback server whose handler
 * plays the game server, or a raw TCP client. The handler works beside the test thread, takes the
 * 25 greeting bytes first and then reads or writes units packed with the shared codec parameters.
 * The test thread connects, sends through Transact and takes what the channel posts from the
 * fixture's queue. Latches hold a handler back so that its return does not close the connection
 * too early. Where a handler fills a test's local, the test closes the channel and calls
 * server.Wait before it reads that local.
 */
#include "framework/net/KvlSocket.h"

#include "framework/net/ChannelKeyTable.h"
#include "framework/net/GameChannel.h"
#include "platform/ByteOrder.h"
#include "platform/ThreadQueue.h"
#include "platform/headless/LoopbackServer.h"
#include "tests/support/KvlTestPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <latch>
#include <thread>

namespace {

using platform::LoopbackServer;
using testing_support::PeerMessage;
using testing_support::PeerMessageBytes;
using testing_support::ReadPeerMessage;
using testing_support::ReadPeerUnit;
using namespace std::chrono_literals;

// Twenty characters and the ending zero, so sizeof gives 21. The zero is part of what is sent.
const char kGreeting[] = "Hello! Game Channel.";

// The game channel's settings with the shipped keys.
class TestChannel : public CGameChannel {
public:
    // SelectKey must run before CodecParams is asked for, since the fixture copies the parameters
    // right after this constructor.
    TestChannel() : CGameChannel(nullptr, 0, 0, 0, ChannelKeyTable::Defaults())
    {
        SelectKey(kGameServerKeyIndex, 0x100, 0);
    }
    // A derived destructor's body runs before its members and bases are destroyed, so Close still
    // finds the whole object.
    ~TestChannel() override { Close(); }  // the worker stops before the object goes
    using CKvlSocket::MarkPeersClosing;
};

// The expected bytes come from BuildGreeting while the client sends kGreeting, so the two texts
// must stay equal.
std::vector<uint8_t> GreetingBytes()
{
    return BuildGreeting();
}

// Reads the client's greeting and checks it.
void ExpectGreeting(int fd)
{
    // Four length bytes and 21 text bytes. Reading exactly 25 leaves the next byte, the start of
    // the first unit, in the socket for ReadPeerUnit or ReadPeerMessage.
    std::vector<unsigned char> greeting = LoopbackServer::ReadExactly(fd, 25);
    std::vector<uint8_t> expected = GreetingBytes();
    EXPECT_EQ(std::vector<uint8_t>(greeting.begin(), greeting.end()), expected);
}

// Waits for the next post on the queue and takes its connection message.
KvlPostedMessage TakePost(platform::ThreadQueue& queue, std::chrono::milliseconds timeout = 10s)
{
    platform::QueuedMessage m;
    // A timeout gives a default message without a record. Callers check the record before they
    // follow its pointers, or a missing post would crash the test instead of failing it.
    if (!queue.WaitTake(m, timeout))
        return {};
    EXPECT_EQ(m.message, WM_KVL_MESSAGE);
    KvlPostedMessage* posted = platform::PayloadValue<KvlPostedMessage>(m.payload.get());
    if (!posted)
        return {};
    // The value lives inside m's payload, which is destroyed on return, so its contents are moved
    // out. A dereferenced pointer is not moved without std::move.
    return std::move(*posted);
}

// Builds an outgoing record. The id goes into the header word that Id() reads back on the other
// side, and without text the data stays null with length 0.
MessageRecord Request(int32_t id, const std::string& text = "")
{
    MessageRecord r;
    r.header.words[1] = id;
    r.dataLength = static_cast<int32_t>(text.size());
    if (!text.empty()) {
        r.data.reset(new uint8_t[text.size()]);
        // The ending zero is not copied: "version" travels as 7 bytes, which is what
        // Bytes("version") compares against.
        std::memcpy(r.data.get(), text.data(), text.size());
    }
    return r;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Google Test builds a new fixture for each test, so every test starts with an unopened channel
// and an empty queue.
class KvlSocketTest : public ::testing::Test {
protected:
    bool Connect(CKvlSocket& socket, const LoopbackServer& server)
    {
        // The queue's id names where this connection's notifications and state changes are posted,
        // so a later TakePost on the same queue finds them.
        return socket.Connect("127.0.0.1", static_cast<uint16_t>(server.Port()), 10, 0, queue.Id(),
                              CKvlSocket::kModeGreet, reinterpret_cast<const uint8_t*>(kGreeting),
                              sizeof kGreeting, 10000);
    }

    // Wraps Transact with a fresh origin block. The text comes after the timeout, so a call with a
    // text must also spell out its timeout.
    bool Send(CKvlSocket& socket, int32_t id, bool replyExpected, MessageRecord& reply, bool& timedOut,
              int timeoutMs = 10000, const std::string& text = "")
    {
        OriginBlock origin;
        origin.replyExpected = replyExpected ? 1 : 0;
        return socket.Transact(origin, Request(id, text), reply, timedOut, timeoutMs, 0, 0, 0, "", 0);
    }

    // Members are initialised in the order of declaration and params is taken from channel, so
    // channel must stay above it. The handlers read params beside the test thread; it is const and
    // needs no lock.
    TestChannel channel;
    const KvlCodecParams params = channel.CodecParams();
    platform::ThreadQueue queue;
};

// The handler reads the greeting and then a message with nothing in between. One extra byte from
// the client would shift the unit's length word and the message would not parse.
TEST_F(KvlSocketTest, OpenSendsExactlyTheGreetingBeforeTheFirstRequest)
{
    // Locals that a handler uses by reference are declared before the server, so they are
    // destroyed after it.
    PeerMessage seen;
    LoopbackServer server([&](int fd) {
        ExpectGreeting(fd);
        seen = ReadPeerMessage(fd, params);  // the very next bytes are the request's unit
    });
    ASSERT_TRUE(Connect(channel, server));
    EXPECT_TRUE(channel.IsConnected());
    // Descriptors 0 to 2 are normally the standard streams, so a new socket gets 3 or more.
    EXPECT_GE(channel.GetSocketHandle(), 3);
    MessageRecord reply;
    // Starts with the opposite of the expected value, so the check below shows that Transact
    // itself cleared the flag.
    bool timedOut = true;
    EXPECT_TRUE(Send(channel, 201001, false, reply, timedOut, 10000, "version"));
    EXPECT_FALSE(timedOut);
    channel.Close();
    // The handler writes seen on its own thread. Reading it before Wait returns would be a data
    // race.
    server.Wait();
    ASSERT_TRUE(seen.ok);
    EXPECT_EQ(seen.first.kind, kKvlUnitKindMessage);
    EXPECT_EQ(seen.first.requestSerial, 1);
    EXPECT_EQ(seen.first.chunkSerial, 1);
    EXPECT_EQ(seen.first.crcFlag, 1);  // the game channel protects every unit
    EXPECT_EQ(seen.header.Id(), 201001);
    EXPECT_EQ(seen.data, Bytes("version"));
}

TEST_F(KvlSocketTest, EachOpenGetsItsOwnPeerIdAndItsRecordsCarryIt)
{
    // Keeps the first connection open until its notification was taken, so the peer id is read
    // while the connection is live.
    std::latch notified(1);
    LoopbackServer first([&](int fd) {
        ExpectGreeting(fd);
        int32_t chunkSerial = 0;
        // Kind 1 with a serial of the sender's own is posted to the receiver's queue. Kind 2 with
        // a request's serial, as in the reply tests, answers a waiting Transact.
        LoopbackServer::WriteAll(fd, PeerMessageBytes(1, 1, 229500, Bytes("hello"), params, chunkSerial));
        notified.wait();
    });
    ASSERT_TRUE(Connect(channel, first));
    int32_t firstId = channel.GetPeerId();
    EXPECT_NE(firstId, 0);
    KvlPostedMessage posted = TakePost(queue);
    notified.count_down();
    ASSERT_TRUE(posted.record);
    EXPECT_EQ(posted.record->header.Id(), 229500);
    EXPECT_EQ(posted.origin->peerId, firstId);
    EXPECT_EQ(posted.origin->socketHandle, channel.GetSocketHandle());
    // The length is asserted first because memcmp would read past a shorter buffer.
    ASSERT_EQ(posted.record->dataLength, 5);
    EXPECT_EQ(std::memcmp(posted.record->data.get(), "hello", 5), 0);

    LoopbackServer second([&](int fd) { ExpectGreeting(fd); });
    ASSERT_TRUE(Connect(channel, second));  // closes the first connection
    // A new connection gets a new id, so a record still queued from the old one can be told apart
    // by its origin. An id of 0 stands for no connection.
    EXPECT_NE(channel.GetPeerId(), firstId);
    EXPECT_NE(channel.GetPeerId(), 0);
    channel.Close();
    EXPECT_EQ(channel.GetPeerId(), 0);
}

// Covers the whole round trip: the handler echoes the request's serial in a kind 2 message, and
// Transact joins the chunks into one record for its caller.
TEST_F(KvlSocketTest, AReplyIsHandedToTheCallerWithItsData)
{
    LoopbackServer server([&](int fd) {
        ExpectGreeting(fd);
        PeerMessage request = ReadPeerMessage(fd, params);
        EXPECT_EQ(request.first.replyExpected, 1);
        int32_t chunkSerial = 0;
        std::vector<uint8_t> data(9000, 0x5A);  // three chunks
        LoopbackServer::WriteAll(fd, PeerMessageBytes(2, request.first.requestSerial, 10, data, params, chunkSerial));
        ReadPeerUnit(fd);  // until the client closes
    });
    ASSERT_TRUE(Connect(channel, server));
    MessageRecord reply;
    bool timedOut = true;
    ASSERT_TRUE(Send(channel, 200110, true, reply, timedOut));
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(reply.header.Id(), 10);
    ASSERT_EQ(reply.dataLength, 9000);
    ASSERT_NE(reply.data, nullptr);
    EXPECT_EQ(reply.data[0], 0x5A);
    // The last byte can only be right if the last chunk was put in its place; the first byte alone
    // would pass with one chunk.
    EXPECT_EQ(reply.data[8999], 0x5A);
    channel.Close();
}

TEST_F(KvlSocketTest, WithoutAReplyExpectedTransactReturnsAtOnceWithAnEmptyRecord)
{
    PeerMessage seen;
    LoopbackServer server([&](int fd) {
        ExpectGreeting(fd);
        seen = ReadPeerMessage(fd, params);
    });
    ASSERT_TRUE(Connect(channel, server));
    // The record is filled beforehand, so the checks for id 0, length 0 and null data show that
    // Transact resets what the caller passes in.
    MessageRecord reply = Request(77, "stale");
    bool timedOut = true;
    // The server never answers. A Transact that waited anyway would use up its 30 s and report a
    // timeout, which the next check would catch.
    EXPECT_TRUE(Send(channel, 201162, false, reply, timedOut, 30000));
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(reply.header.Id(), 0);
    EXPECT_EQ(reply.dataLength, 0);
    EXPECT_EQ(reply.data, nullptr);
    channel.Close();
    server.Wait();
    ASSERT_TRUE(seen.ok);
    EXPECT_EQ(seen.first.replyExpected, 0);
}

TEST_F(KvlSocketTest, AMissingReplyTimesOut)
{
    // The open connection leaves the 100 ms limit as the only end of the wait. A server that
    // closed would also end it with the flag set, and the test could not tell the two apart.
    std::latch done(1);
    LoopbackServer server([&](int fd) {
        ExpectGreeting(fd);
        ReadPeerMessage(fd, params);
        done.wait();
    });
    ASSERT_TRUE(Connect(channel, server));
    MessageRecord reply;
    bool timedOut = false;
    EXPECT_FALSE(Send(channel, 200110, true, reply, timedOut, 100));
    EXPECT_TRUE(timedOut);
    // The handler must be let go before the server leaves scope, and the latch has to outlive the
    // handler's wait.
    done.count_down();
    channel.Close();
}

// A false result has two meanings that timedOut separates. Set, the request went out and no reply
// came; clear, it never went out. The flag is set to true before each case so that a clear flag
// must come from Transact.
TEST_F(KvlSocketTest, RequestsThatCannotGoOutFailAtOnceWithTheFlagClear)
{
    MessageRecord reply;
    bool timedOut = true;
    // Never opened.
    EXPECT_FALSE(Send(channel, 200110, true, reply, timedOut, 30000));
    EXPECT_FALSE(timedOut);

    // Closing.
    {
        std::latch done(1);
        LoopbackServer server([&](int fd) {
            ExpectGreeting(fd);
            done.wait();
        });
        ASSERT_TRUE(Connect(channel, server));
        // The server still holds the connection open here, so the failure comes from the closing
        // mark alone. TestChannel makes this method public for the test.
        channel.MarkPeersClosing();
        timedOut = true;
        EXPECT_FALSE(Send(channel, 200110, true, reply, timedOut, 30000));
        EXPECT_FALSE(timedOut);
        done.count_down();
        channel.Close();
    }

    // After the server closed the connection.
    {
        LoopbackServer server([&](int fd) { ExpectGreeting(fd); });
        ASSERT_TRUE(Connect(channel, server));
        // The closed record is awaited first, because a Send made before the client notices the
        // close could still go out.
        KvlPostedMessage closed = TakePost(queue);
        ASSERT_TRUE(closed.record);
        EXPECT_EQ(closed.record->header.Id(), KVL_STATE_CLOSED);
        EXPECT_FALSE(channel.IsConnected());
        timedOut = true;
        EXPECT_FALSE(Send(channel, 200110, true, reply, timedOut, 30000));
        EXPECT_FALSE(timedOut);
        channel.Close();
    }

    // After Close.
    timedOut = true;
    // The object is back in the state of the first case: a request after Close fails like one on a
    // socket that was never opened.
    EXPECT_FALSE(Send(channel, 200110, true, reply, timedOut, 30000));
    EXPECT_FALSE(timedOut);
}

TEST_F(KvlSocketTest, CloseFromAnotherThreadEndsAWaitAtOnce)
{
    // The closer acts only after the server has read the request, so Close hits a Transact that
    // has already sent. The second latch keeps the server's side open, which leaves Close as the
    // only thing that can end the wait.
    std::latch requested(1);
    std::latch done(1);
    LoopbackServer server([&](int fd) {
        ExpectGreeting(fd);
        ReadPeerMessage(fd, params);
        requested.count_down();
        done.wait();
    });
    ASSERT_TRUE(Connect(channel, server));
    std::thread closer([&] {
        requested.wait();
        channel.Close();
    });
    auto start = std::chrono::steady_clock::now();
    MessageRecord reply;
    bool timedOut = false;
    EXPECT_FALSE(Send(channel, 200110, true, reply, timedOut, 60000));
    // The flag is set although no time limit ran out: it reports that a sent request stayed
    // without a reply.
    EXPECT_TRUE(timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);  // far below the request's 60 s
    // Joining also makes sure that Close has finished before the peer id is checked. A std::thread
    // destroyed while joinable ends the program.
    closer.join();
    done.count_down();
    EXPECT_EQ(channel.GetPeerId(), 0);
}

TEST_F(KvlSocketTest, TheServersCloseDuringAWaitEndsItAtOnce)
{
    LoopbackServer server([&](int fd) {
        ExpectGreeting(fd);
        ReadPeerMessage(fd, params);
    });  // closes after the request
    ASSERT_TRUE(Connect(channel, server));
    auto start = std::chrono::steady_clock::now();
    MessageRecord reply;
    bool timedOut = false;
    // An ended connection gives the waiting caller the same result as a timeout, since the request
    // did go out.
    EXPECT_FALSE(Send(channel, 200110, true, reply, timedOut, 60000));
    EXPECT_TRUE(timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);  // far below the request's 60 s
    channel.Close();
}

// Replies are matched by request serial and not by arrival. Request 1 expires after 100 ms, then
// the server answers both requests, the expired one first. Matching by arrival would return id 111
// and "one" instead of id 222 and "two".
TEST_F(KvlSocketTest, LateReplyDoesNotAnswerTheNextRequest)
{
    LoopbackServer server([&](int fd) {
        ExpectGreeting(fd);
        PeerMessage first = ReadPeerMessage(fd, params);
        // The client sends request 2 only after request 1 has timed out.
        testing_support::PeerUnit secondUnit = ReadPeerUnit(fd);
        int32_t chunkSerial = 0;
        std::vector<uint8_t> both = PeerMessageBytes(2, first.first.requestSerial, 111, Bytes("one"), params,
                                                     chunkSerial);
        std::vector<uint8_t> two = PeerMessageBytes(2, secondUnit.header.requestSerial, 222, Bytes("two"), params,
                                                    chunkSerial);
        // Both replies go out in one write, so the late one is sure to be ahead of the right one
        // while request 2 waits.
        both.insert(both.end(), two.begin(), two.end());
        LoopbackServer::WriteAll(fd, both);
        ReadPeerUnit(fd);  // until the client closes
    });
    ASSERT_TRUE(Connect(channel, server));
    MessageRecord reply;
    bool timedOut = false;
    EXPECT_FALSE(Send(channel, 200110, true, reply, timedOut, 100));
    EXPECT_TRUE(timedOut);

    ASSERT_TRUE(Send(channel, 200111, true, reply, timedOut, 10000));
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(reply.header.Id(), 222);
    ASSERT_EQ(reply.dataLength, 3);
    EXPECT_EQ(std::memcmp(reply.data.get(), "two", 3), 0);
    channel.Close();
}

// A close by the peer must give one record without data, marked with the handle and peer id of its
// connection, and then silence.
TEST_F(KvlSocketTest, ThePeersCloseIsReportedOnceAndNoLongerWatched)
{
    LoopbackServer server([&](int fd) { ExpectGreeting(fd); });
    ASSERT_TRUE(Connect(channel, server));
    int32_t handle = channel.GetSocketHandle();
    int32_t peerId = channel.GetPeerId();
    KvlPostedMessage closed = TakePost(queue);
    ASSERT_TRUE(closed.record);
    EXPECT_EQ(closed.record->header.Id(), KVL_STATE_CLOSED);
    EXPECT_EQ(closed.record->dataLength, 0);
    EXPECT_EQ(closed.origin->socketHandle, handle);
    EXPECT_EQ(closed.origin->peerId, peerId);
    // A socket at end of stream stays readable to a poll, so a watcher that kept it would wake
    // without end. This count is the baseline for the check after the quiet 200 ms.
    int64_t events = channel.GetReadEventCount();
    // Polling the closed descriptor again would post more records and count more events.
    platform::QueuedMessage more;
    EXPECT_FALSE(queue.WaitTake(more, 200ms));
    EXPECT_EQ(channel.GetReadEventCount(), events);
    channel.Close();
}

// A damaged unit costs only itself. The first post must be the error and the second the good
// message, so nothing else may be posted between them and the connection must stay usable.
TEST_F(KvlSocketTest, AWrongCrcPostsOneErrorAndReadingGoesOn)
{
    std::latch done(1);
    LoopbackServer server([&](int fd) {
        ExpectGreeting(fd);
        int32_t chunkSerial = 0;
        std::vector<uint8_t> bad = PeerMessageBytes(1, 1, 229500, Bytes("bad"), params, chunkSerial);
        // One flipped bit makes the stored CRC and the unit disagree. The length word in bytes 0
        // to 3 is untouched, so the reader still knows where the good unit begins.
        bad[20] ^= 0x01;  // inside the CRC word
        std::vector<uint8_t> good = PeerMessageBytes(1, 2, 229501, Bytes("good"), params, chunkSerial);
        bad.insert(bad.end(), good.begin(), good.end());
        LoopbackServer::WriteAll(fd, bad);
        done.wait();
    });
    ASSERT_TRUE(Connect(channel, server));
    KvlPostedMessage error = TakePost(queue);
    ASSERT_TRUE(error.record);
    EXPECT_EQ(error.record->header.Id(), KVL_STATE_ERROR);
    KvlPostedMessage good = TakePost(queue);
    ASSERT_TRUE(good.record);
    EXPECT_EQ(good.record->header.Id(), 229501);
    done.count_down();
    channel.Close();
}

// Sends far more than the client may hold at once and counts what arrives. The peak allowed at the
// end adds 4 to the unit length because a unit's length word does not count itself.
TEST_F(KvlSocketTest, AFloodOfNotificationsArrivesWholeWithABoundedReceiveBuffer)
{
    constexpr size_t kTotal = 64u << 20;
    constexpr size_t kDataSize = 60000;
    // 67108864 / 60000 rounds down to 1118 messages.
    const int count = static_cast<int>(kTotal / kDataSize);
    std::latch done(1);
    LoopbackServer server([&](int fd) {
        ExpectGreeting(fd);
        // Byte i holds i * 7 modulo 256, so the last one, at 59999, is 153. The receiving loop
        // checks the length and this byte for each message.
        std::vector<uint8_t> data(kDataSize);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 7);
        int32_t chunkSerial = 0;
        for (int i = 1; i <= count; ++i)
            LoopbackServer::WriteAll(fd, PeerMessageBytes(1, i, 229500, data, params, chunkSerial));
        done.wait();
    });
    ASSERT_TRUE(Connect(channel, server));
    int received = 0;
    bool intact = true;
    while (received < count) {
        // An empty post means that nothing came for 10 s. Leaving the loop then lets the count
        // check fail instead of waiting forever.
        KvlPostedMessage posted = TakePost(queue);
        if (!posted.record)
            break;
        intact = intact && posted.record->dataLength == static_cast<int32_t>(kDataSize) &&
                 posted.record->data[kDataSize - 1] == static_cast<uint8_t>((kDataSize - 1) * 7);
        ++received;
    }
    done.count_down();
    EXPECT_EQ(received, count);
    EXPECT_TRUE(intact);
    // At most one unit that waits for its end and one piece.
    EXPECT_LE(channel.GetPeakBufferedBytes(), kKvlMaxUnitLength + 4 + kKvlReadPiece);
    channel.Close();
}

// A payload that counts its own destruction, to see that failed posts free it.
TEST_F(KvlSocketTest, ARecordForAClosedQueueIsFreed)
{
    // The client gets a notification that it cannot deliver, followed by the reply that releases
    // the test's Send.
    LoopbackServer server([&](int fd) {
        ExpectGreeting(fd);
        int32_t chunkSerial = 0;
        LoopbackServer::WriteAll(fd, PeerMessageBytes(1, 1, 229500, std::vector<uint8_t>(5000, 1), params,
                                                      chunkSerial));
        // The reply comes after the notification, so the notification was handled
        // once the request returns.
        PeerMessage request = ReadPeerMessage(fd, params);
        LoopbackServer::WriteAll(fd, PeerMessageBytes(2, request.first.requestSerial, 10, {}, params, chunkSerial));
        ReadPeerUnit(fd);
    });
    auto closedQueue = std::make_unique<platform::ThreadQueue>();
    // The id is taken while the queue is open and used after it was closed, so the notification is
    // addressed to a queue that no longer accepts it.
    uint32_t id = closedQueue->Id();
    closedQueue->Close();
    ASSERT_TRUE(channel.Connect("127.0.0.1", static_cast<uint16_t>(server.Port()), 10, 0, id,
                                CKvlSocket::kModeGreet, reinterpret_cast<const uint8_t*>(kGreeting),
                                sizeof kGreeting, 10000));
    MessageRecord reply;
    bool timedOut = false;
    EXPECT_TRUE(Send(channel, 200110, true, reply, timedOut));
    // A total above 5000 shows that the notification's bytes were really read and not left in the
    // socket.
    EXPECT_GT(channel.GetBytesRead(), 5000);
    channel.Close();  // the sanitizer build's leak check sees the notification freed
}

// A listening socket on loopback, for a mode-1 socket on the accepted descriptor.
class KvlSocketModeOneTest : public KvlSocketTest {
protected:
    // A failed ASSERT in SetUp keeps Google Test from running the test body, so the bodies can
    // rely on the listener. It takes any free port, which LocalPort then reports.
    void SetUp() override
    {
        ASSERT_TRUE(listener.Create());
        ASSERT_TRUE(listener.BindAndListen(0, 4));
        ASSERT_TRUE(platform::ParseIPv4("127.0.0.1", loopback));
    }

    // A raw client connected to the listener.
    platform::TcpSocket RawClient()
    {
        platform::TcpSocket raw;
        EXPECT_TRUE(raw.Create());
        // The connect may still be under way when this returns, so only Failed is ruled out, and
        // writability then tells that it ended. The system completes it from the listen queue,
        // before Accept is called.
        EXPECT_NE(raw.StartConnect(loopback, listener.LocalPort()), platform::SocketIo::Failed);
        EXPECT_NE(raw.Wait(platform::TcpSocket::kWritable, 5000) & platform::TcpSocket::kWritable, 0);
        return raw;
    }

    // Waits for a pending client, then hands the accepted descriptor to serverSide, which must
    // receive a greeting within waitMs. The result is false both without a client and without a
    // proper greeting.
    bool AttachAccepted(int waitMs)
    {
        if (listener.Wait(platform::TcpSocket::kReadable, 5000) == 0)
            return false;
        return serverSide.Attach(listener.Accept(), 0, queue.Id(), CKvlSocket::kModeAwaitGreeting, nullptr, 0,
                                 waitMs, "", 0, 0);
    }

    platform::TcpSocket listener;
    uint32_t loopback = 0;
    // Built with the same keys as the fixture's channel, so it can read units packed with params.
    TestChannel serverSide;
};

// The read that completes the greeting may also bring in bytes of the next unit. They must be kept
// as the start of that unit, or the request would be lost.
TEST_F(KvlSocketModeOneTest, TheGreetingAndTheRequestOfOnePieceAreBothTaken)
{
    // Written in one piece before the mode-1 side reads anything.
    platform::TcpSocket raw = RawClient();
    std::vector<uint8_t> piece = GreetingBytes();
    int32_t chunkSerial = 0;
    std::vector<uint8_t> request = PeerMessageBytes(1, 1, 201001, Bytes("first"), params, chunkSerial);
    piece.insert(piece.end(), request.begin(), request.end());
    platform::SocketIo io;
    ASSERT_EQ(raw.Send(piece.data(), piece.size(), io), static_cast<long>(piece.size()));

    ASSERT_TRUE(AttachAccepted(5000));
    KvlPostedMessage posted = TakePost(queue);
    ASSERT_TRUE(posted.record);
    EXPECT_EQ(posted.record->header.Id(), 201001);
    EXPECT_EQ(posted.origin->requestSerial, 1);
    serverSide.Close();
}

TEST_F(KvlSocketModeOneTest, AModeZeroSocketReachesAModeOneSocket)
{
    // Connect must return without an answer from the other side, since the same thread accepts the
    // connection only afterwards. With queue id 0 here, the post taken below comes from
    // serverSide.
    ASSERT_TRUE(channel.Connect("127.0.0.1", listener.LocalPort(), 10, 0, 0, CKvlSocket::kModeGreet,
                                reinterpret_cast<const uint8_t*>(kGreeting), sizeof kGreeting, 10000));
    ASSERT_TRUE(AttachAccepted(5000));
    MessageRecord reply;
    bool timedOut = false;
    EXPECT_TRUE(Send(channel, 201002, false, reply, timedOut));
    KvlPostedMessage posted = TakePost(queue);
    ASSERT_TRUE(posted.record);
    EXPECT_EQ(posted.record->header.Id(), 201002);
    channel.Close();
    serverSide.Close();
}

TEST_F(KvlSocketModeOneTest, WithoutTheGreetingOpenFails)
{
    // The raw client stays open and silent, so it is the 50 ms limit that ends the attach.
    platform::TcpSocket raw = RawClient();
    EXPECT_FALSE(AttachAccepted(50));
    serverSide.Close();
}

TEST_F(KvlSocketModeOneTest, AGreetingOfImpossibleLengthIsAnError)
{
    platform::TcpSocket raw = RawClient();
    uint8_t bad[4];
    // Only the length word is sent, with no text behind it, so the refusal has to come from the
    // negative length alone.
    PutI32(bad, -5);
    platform::SocketIo io;
    ASSERT_EQ(raw.Send(bad, 4, io), 4);
    EXPECT_FALSE(AttachAccepted(10000));  // refused at once, not after the wait
    KvlPostedMessage error = TakePost(queue);
    ASSERT_TRUE(error.record);
    EXPECT_EQ(error.record->header.Id(), KVL_STATE_ERROR);
    serverSide.Close();
}

TEST_F(KvlSocketTest, CloseBeforeOpenAndDestructionAfterCloseAreHarmless)
{
    {
        TestChannel never;
        never.Close();
        never.Close();
        EXPECT_EQ(never.GetPeerId(), 0);
        // Without a connection the handle is -1 and the peer id 0, the same values that a refused
        // Connect leaves behind.
        EXPECT_EQ(never.GetSocketHandle(), -1);
        EXPECT_FALSE(never.IsConnected());
    }
    LoopbackServer server([&](int fd) { ExpectGreeting(fd); });
    auto socket = std::make_unique<TestChannel>();
    ASSERT_TRUE(Connect(*socket, server));
    socket->Close();
    socket.reset();  // the worker was joined: nothing touches the freed socket
}

TEST_F(KvlSocketTest, ConnectRefusesTheAnyAddressAndUnknownHosts)
{
    // The empty name resolves to address 0, as the last test here shows, so Connect itself has to
    // refuse that address. Names under .invalid are reserved and never resolve.
    const char* hosts[] = {"", "0.0.0.0", "bad host name", "no-such-host.invalid"};
    for (const char* host : hosts) {
        SCOPED_TRACE(host);
        // The same channel is used for each host, so a refused Connect must also leave it ready
        // for another try.
        EXPECT_FALSE(channel.Connect(host, 9, 1, 0, queue.Id(), CKvlSocket::kModeGreet,
                                     reinterpret_cast<const uint8_t*>(kGreeting), sizeof kGreeting, 100));
        EXPECT_EQ(channel.GetSocketHandle(), -1);
        EXPECT_EQ(channel.GetPeerId(), 0);
    }
}

TEST_F(KvlSocketTest, ABoundSocketConnectsFromItsAddress)
{
    // A free port: bound once and let go.
    uint16_t port;
    {
        // The inner scope destroys the probe and so releases the port before the channel binds to
        // it.
        platform::TcpSocket probe;
        ASSERT_TRUE(probe.Create());
        ASSERT_TRUE(probe.Bind(0, 0));
        port = probe.LocalPort();
    }
    // Carries the port from the handler's thread to the test; get blocks until the handler has set
    // it.
    std::promise<uint16_t> peerPort;
    LoopbackServer server([&](int fd) {
        peerPort.set_value(LoopbackServer::PeerPort(fd));
        ExpectGreeting(fd);
    });
    // Bind comes before Connect, which must then keep the chosen local port instead of letting the
    // system pick one.
    ASSERT_TRUE(channel.Bind("127.0.0.1", port));
    ASSERT_TRUE(Connect(channel, server));
    EXPECT_EQ(peerPort.get_future().get(), port);
    channel.Close();
}

TEST_F(KvlSocketTest, ALargeRequestGoesOutWholeWhenTheSocketFills)
{
    constexpr size_t kSize = 4u << 20;
    PeerMessage seen;
    LoopbackServer server([&](int fd) {
        ExpectGreeting(fd);
        seen = ReadPeerMessage(fd, params);
    });
    ASSERT_TRUE(Connect(channel, server));
    std::string big(kSize, 'x');
    // A different last byte shows that the end of the request arrived and not just the right
    // number of bytes.
    big[kSize - 1] = 'y';
    MessageRecord reply;
    bool timedOut = false;
    EXPECT_TRUE(Send(channel, 229510, false, reply, timedOut, 10000, big));
    channel.Close();
    server.Wait();
    ASSERT_TRUE(seen.ok);
    ASSERT_EQ(seen.data.size(), kSize);
    EXPECT_EQ(seen.data.back(), 'y');
    // With at most 4000 body bytes in a unit, 4194304 bytes need at least 1049 units.
    EXPECT_GT(seen.units, 1000);
}

TEST(KvlSocketFunctions, ConnectSecondsAndResolving)
{
    EXPECT_EQ(GetConnectSeconds(-1), -1);
    EXPECT_EQ(GetConnectSeconds(0), -1);
    EXPECT_FALSE(IsSocketConnected(-1));
    platform::TcpSocket unconnected;
    ASSERT_TRUE(unconnected.Create());
    EXPECT_EQ(GetConnectSeconds(unconnected.Handle()), -1);
    EXPECT_TRUE(RegisterSocketWindowClass());
    UnregisterSocketWindowClass();

    // Starts at 1 so that the 0 expected for the empty name must have been written by the call.
    uint32_t address = 1;
    EXPECT_TRUE(ResolveAddress("", address));
    EXPECT_EQ(address, 0u);
    EXPECT_TRUE(ResolveAddress("127.0.0.1", address));
    EXPECT_EQ(platform::FormatIPv4(address), "127.0.0.1");
    // Text behind a valid address makes the whole name invalid; it is not cut off at the
    // semicolon.
    EXPECT_FALSE(ResolveAddress("127.0.0.1; rm -rf /", address));
    // A long name is taken whole: never cut into another host's name.
    EXPECT_FALSE(ResolveAddress(std::string(200, 'a') + ".invalid", address));
}

}  // namespace

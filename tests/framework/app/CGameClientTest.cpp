/*
 * Tests the client's request core: sending, waiting, reply codes and texts, time-outs, statistics,
 * and connecting through a proxy. The first tests talk to a LoopbackServer whose thread runs
 * Serve, which deciphers requests and enciphers replies with the game server's key; the last ones
 * use the test game server and a scenario text. Request passes a body to SendRequestAndWait and
 * leaves the outcome in the fixture's text, length, code and data, where the test reads it. What a
 * server thread collects is read only after the client has disconnected and the server has been
 * waited for.
 */
#include "framework/app/CGameClient.h"

#include "framework/net/ChannelKeyTable.h"
#include "platform/ByteOrder.h"
#include "platform/IniFile.h"
#include "platform/ThreadQueue.h"
#include "platform/headless/RecordingCursorHost.h"
#include "tests/support/KvlTestPeer.h"
#include "platform/headless/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestGameApp.h"
#include "tools/gameserver/GameServer.h"

#include <gtest/gtest.h>


#include <atomic>
#include <chrono>
#include <cstring>
#include <latch>
#include <thread>

namespace {

using platform::LoopbackServer;
using testing_support::PeerMessage;
using testing_support::PeerMessageBytes;
using testing_support::ReadPeerMessage;
using testing_support::ReadPeerUnit;
using namespace std::chrono_literals;

// The game server's codec settings: key entry 2 of the shipped table, cipher on.
KvlCodecParams ServerParams()
{
    // A channel without a connection serves to select the key and hand out the resulting settings,
    // so the test's server side uses the same key table as the client.
    CGameChannel channel(nullptr, 0, 0, 0, ChannelKeyTable::Defaults());
    channel.SelectKey(CGameChannel::kGameServerKeyIndex, 0x100, 0);
    return channel.CodecParams();
}

// A clock that the server's thread may move on while the client waits.
class SteppedClock final : public platform::Clock {
public:
    // Atomic because the server's thread advances the time while the client's thread reads it.
    int64_t NowMicroseconds() const override { return now_.load(); }
    // The clock counts microseconds: 70000 ms add 70000000.
    void AdvanceMilliseconds(int64_t ms) { now_ += ms * 1000; }

private:
    std::atomic<int64_t> now_{1000000};
};

class TestClient : public CGameClient {
public:
    // Shortens the wait to one second for tests in which no answer comes.
    int GetRequestTimeout(int32_t id) override { return shortTimeout ? 1 : CGameClient::GetRequestTimeout(id); }
    bool shortTimeout = false;
};

// Takes the characters as they are, without a terminating zero; the test of the server's error
// text depends on that.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Answers every request with the reply the handler gives (code, data); a handler
// that answers false sends nothing.
using Handler = std::function<bool(const PeerMessage&, int32_t& code, std::vector<uint8_t>& data)>;

// Plays the server for one connection until reading a message fails, as it does once the client
// disconnects. The handler and the seen list are used on the server's thread.
void Serve(int fd, const KvlCodecParams& params, const Handler& handler, std::vector<PeerMessage>* seen = nullptr)
{
    // The greeting comes before the first message and has to be read off, or its 25 bytes would be
    // taken for the start of a request.
    std::vector<unsigned char> greeting = LoopbackServer::ReadExactly(fd, 25);
    if (greeting.size() != 25)
        return;
    // One variable for the whole connection, handed to the builder of each reply.
    int32_t chunkSerial = 0;
    for (;;) {
        PeerMessage request = ReadPeerMessage(fd, params);
        if (!request.ok)
            return;
        // Noted before the handler decides, so requests that get no answer are in the list too.
        if (seen)
            seen->push_back(request);
        int32_t code = 0;
        std::vector<uint8_t> data;
        // The reply carries the serial of the request it answers.
        if (handler(request, code, data))
            LoopbackServer::WriteAll(
                fd, PeerMessageBytes(2, request.first.requestSerial, code, data, params, chunkSerial));
    }
}

// The queue and the cursor host are declared before the client and so outlive it; the client is
// given a reference to each of them in the constructor.
class GameClientTest : public ::testing::Test {
protected:
    GameClientTest()
    {
        // The codec, the notify thread and the cursor host are in place before any test connects.
        client.InitCodec();
        client.SetNotifyThread(notify.Id());
        client.SetCursorHost(&cursor);
    }

    bool ConnectTo(const LoopbackServer& server)
    {
        bool proxyFailed = false;
        // The flag reports a failure of the proxy, so it has to stay false on a direct connection
        // and also when the proxy works.
        bool ok = client.Connect("server one", "127.0.0.1", static_cast<uint16_t>(server.Port()), proxyFailed);
        EXPECT_FALSE(proxyFailed);
        return ok;
    }

    bool Request(int32_t id, const std::vector<uint8_t>& body, int wait)
    {
        // length goes both ways: the size of the body on the way in, the size of the reply's data
        // on the way out.
        length = static_cast<int32_t>(body.size());
        return client.SendRequestAndWait(text, id, length, body.data(), code, data, wait);
    }

    const KvlCodecParams params = ServerParams();
    platform::ThreadQueue notify;
    platform::RecordingCursorHost cursor;
    TestClient client;
    // Request does not reset the text, so a test can tell whether the call wrote one.
    std::string text = "unchanged";
    int32_t length = 0;
    // Starts at -1 so that the 0 of a request without waiting is visibly written.
    int32_t code = -1;
    std::unique_ptr<uint8_t[]> data;
};

TEST_F(GameClientTest, RequestsAgainstAScriptedServer)
{
    std::vector<PeerMessage> seen;
    LoopbackServer server([&](int fd) {
        Serve(
            fd, params,
            [](const PeerMessage& request, int32_t& code, std::vector<uint8_t>& data) {
                if (request.header.Id() == 201001) {
                    code = 10;
                    // Four bytes, the number 2 in little-endian order; the client side must report
                    // a length of 4.
                    data = {2, 0, 0, 0};
                    return true;
                }
                if (request.header.Id() == 200110) {
                    code = 210060;
                    return true;
                }
                return false;  // wait-0 requests are not answered
            },
            &seen);
    });
    ASSERT_TRUE(ConnectTo(server));
    EXPECT_EQ(client.GetServerName(), "server one");
    EXPECT_EQ(client.GetHost(), "127.0.0.1");
    EXPECT_EQ(client.GetPort(), server.Port());

    // A waited request: code and data to the caller, counted in the statistics.
    EXPECT_TRUE(Request(201001, {1, 2, 3, 4, 5, 6, 7, 8}, 1));
    EXPECT_EQ(code, 10);
    ASSERT_EQ(length, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[0], 2);
    EXPECT_EQ(text, "unchanged");  // 10 has no text
    // Counts requests that were answered; the count stays at 2 after the unwaited request further
    // down.
    EXPECT_EQ(client.GetStatsCount(), 1);

    // A reply code with a text.
    EXPECT_TRUE(Request(200110, {}, 1));
    EXPECT_EQ(code, 210060);
    EXPECT_EQ(text, "进入游戏失败，请重新开始。");
    EXPECT_EQ(length, 0);
    EXPECT_EQ(data, nullptr);

    // Wait 0: true at once with code 0, the text unchanged.
    text = "unchanged";
    EXPECT_TRUE(Request(201162, {9}, 0));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(client.GetStatsCount(), 2);

    client.Disconnect();
    // The server's thread writes to seen, so it must have ended before the list is read.
    // Disconnecting makes its next read fail, which ends Serve.
    server.Wait();
    ASSERT_EQ(seen.size(), 3u);
    for (const PeerMessage& m : seen) {
        EXPECT_TRUE(m.ok);  // deciphered with key entry 2
        EXPECT_EQ(m.first.crcFlag, 1);
    }
    EXPECT_EQ(seen[0].data, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(seen[0].first.replyExpected, 1);
    // The reply-expected mark follows the wait argument: 1 for the version request, 0 for the one
    // sent without waiting.
    EXPECT_EQ(seen[2].first.replyExpected, 0);
    // The wait cursor for every call, then the arrow again.
    ASSERT_GE(cursor.setCursors.size(), 2u);
    EXPECT_EQ(cursor.setCursors[0], platform::RecordingCursorHost::kWait);
    EXPECT_EQ(cursor.setCursors.back(), platform::RecordingCursorHost::kArrow);
}

// With the server-text code the reply's data is itself the message. It has no zero byte here, so
// its end must come from the data's length.
TEST_F(GameClientTest, TheServersErrorTextEndsAtTheDataOnAWholeCharacter)
{
    std::string longText;
    for (int i = 0; i < 100; ++i)
        longText += "错";  // two bytes each
    longText += std::string(100, 'x');
    // 100 characters of two bytes and 100 letters: the text is long and must still arrive
    // complete.
    ASSERT_EQ(longText.size(), 300u);
    std::string cutText = "abc";
    cutText += "错"[0];  // a lead byte without its second byte
    // Picks the long text for the first request and the cut one for the second.
    int answered = 0;
    LoopbackServer server([&](int fd) {
        Serve(fd, params, [&](const PeerMessage&, int32_t& code, std::vector<uint8_t>& data) {
            code = CGameClient::kCodeServerText;
            data = Bytes(answered++ == 0 ? longText : cutText);  // no zero byte in either
            return true;
        });
    });
    ASSERT_TRUE(ConnectTo(server));
    // A reply did arrive, yet the call returns false, and the data is used up for the text instead
    // of being handed out.
    EXPECT_FALSE(Request(200040, {}, 1));
    EXPECT_EQ(code, CGameClient::kCodeServerText);
    EXPECT_EQ(text, longText);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(Request(200040, {}, 1));
    // The lone lead byte is dropped, so the text never ends in half a character.
    EXPECT_EQ(text, "abc");
    client.Disconnect();
}

TEST_F(GameClientTest, LocalFailuresGiveTheirCodesAndTexts)
{
    // Not connected.
    EXPECT_FALSE(Request(201001, {}, 1));
    EXPECT_EQ(code, CGameClient::kCodeDisconnected);
    EXPECT_EQ(text, "与服务器连接断开。");

    // The server closes during the wait: a time-out at once.
    {
        // Returning after one request ends the connection while the client is still waiting.
        LoopbackServer server([&](int fd) {
            LoopbackServer::ReadExactly(fd, 25);
            ReadPeerMessage(fd, params);
        });
        ASSERT_TRUE(ConnectTo(server));
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(Request(201001, {}, 1));  // 15 s allowed
        // Less than the 15 s allowed proves that losing the connection ended the wait and not the
        // clock.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        EXPECT_EQ(code, CGameClient::kCodeTimedOut);
        EXPECT_EQ(text, "请求处理超时。");
        client.Disconnect();
    }

    // A silent server: a time-out after the request's time.
    {
        // Holds the connection open without an answer. It must be counted down before the server
        // goes out of scope, or the handler would wait for ever.
        std::latch done(1);
        LoopbackServer server([&](int fd) {
            LoopbackServer::ReadExactly(fd, 25);
            ReadPeerMessage(fd, params);
            done.wait();
        });
        ASSERT_TRUE(ConnectTo(server));
        client.shortTimeout = true;
        auto start = std::chrono::steady_clock::now();
        // The block before left the time-out code here, so it is cleared to show that this request
        // sets it anew.
        code = 0;
        EXPECT_FALSE(Request(201001, {}, 1));
        // The time allowed is one second; 900 ms leaves some slack for the measurement.
        EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
        EXPECT_EQ(code, CGameClient::kCodeTimedOut);
        EXPECT_EQ(text, "请求处理超时。");
        // A request that timed out does not enter the statistics.
        EXPECT_EQ(client.GetStatsCount(), 0);
        done.count_down();
        client.Disconnect();
    }
}

// Entering and the subsidy requests get 30 s, while ids without a time of their own, such as 0,
// get 10 s.
TEST(GameClient, RequestTimeouts)
{
    struct Case {
        int32_t id;
        int seconds;
    } cases[] = {{200110, 30}, {201220, 30}, {214000, 30}, {214001, 30}, {214010, 30}, {201001, 15},
                 {201130, 5},  {201140, 10}, {229510, 10}, {0, 10}};
    CGameClient client;
    for (const Case& c : cases)
        EXPECT_EQ(client.GetRequestTimeout(c.id), c.seconds) << c.id;
}

// The three tables treat unknown codes differently: the reply and account tables leave the text
// alone, the hall table gives a general failure text, even for 10. Code 60023 shows the
// difference, with no text, a request to log in again and a lost connection.
TEST(GameClient, ReplyTextTables)
{
    CGameClient client;
    struct Case {
        const char* table;
        int32_t code;
        const char* text;  // null: the text stays as it was
    } cases[] = {
        {"reply", 1000, "对象不存在。"},
        {"reply", 10000, "不支持的请求。"},
        {"reply", 210010, "游戏还没有准备好,请稍候再旁观。"},
        {"reply", 210535, "进入游戏失败，请重新开始。"},
        {"reply", 10, nullptr},
        {"reply", 60023, nullptr},
        {"hall", 60019, "非常抱歉，系统正在维护中，请稍候再操作。"},
        {"hall", 60023, "请求失败，请您重新登录大厅进行身份验证。"},
        {"hall", 60027, "请求失败，请您重新登录大厅进行身份验证。"},
        {"hall", 60101, "帐户已被禁用，请与管理员联系。"},
        {"hall", 10, "操作失败！"},
        {"hall", 1000, "操作失败！"},
        {"account", 1020, "密码错误。"},
        {"account", 60023, "与服务器连接已经断开。"},
        {"account", 60061, "真实姓名无效，请准确输入您本人的真实姓名。"},
        {"account", 10, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.code));
        std::string text = "before";
        // The table's name in the case selects the method under test.
        if (std::string(c.table) == "reply")
            client.GetReplyText(text, c.code);
        else if (std::string(c.table) == "hall")
            client.GetHallReplyText(text, c.code);
        else
            client.GetAccountReplyText(text, c.code);
        EXPECT_EQ(text, c.text ? c.text : "before");
    }
}

// The server moves the client's clock before it answers, so the measured times are exact and the
// test does not really wait for 70 seconds.
TEST_F(GameClientTest, NetStatsAreReportedCappedAndStartAgain)
{
    SteppedClock clock;
    client.SetStatsClock(clock);
    testing_support::TestGameApp app;
    // The report's first word is this user id.
    app.userId_ = 4711;
    std::vector<PeerMessage> seen;
    LoopbackServer server([&](int fd) {
        Serve(
            fd, params,
            [&](const PeerMessage& request, int32_t& code, std::vector<uint8_t>&) {
                // Reports are sent without waiting, so no answer is due.
                if (request.header.Id() == CGameClient::kRequestNetStats)
                    return false;
                // The time passes between request and reply: request 1 takes 70000 ms, the others
                // 100 ms each.
                clock.AdvanceMilliseconds(request.header.Id() == 1 ? 70000 : 100);
                code = 10;
                return true;
            },
            &seen);
    });
    ASSERT_TRUE(ConnectTo(server));
    // A report goes out even with nothing counted; its average must then be 0 rather than a
    // division by zero.
    EXPECT_TRUE(client.ReportNetStats());  // nothing counted yet
    EXPECT_TRUE(Request(1, {}, 1));        // 70 s
    EXPECT_TRUE(Request(2, {}, 1));        // 0.1 s
    EXPECT_EQ(client.GetStatsCount(), 2);
    EXPECT_EQ(client.GetStatsMaxMs(), 70000u);
    EXPECT_TRUE(client.ReportNetStats());
    // Sending a report clears count, total and maximum, so the next one covers just the requests
    // after it.
    EXPECT_EQ(client.GetStatsCount(), 0);
    EXPECT_EQ(client.GetStatsTotalMs(), 0);
    EXPECT_EQ(client.GetStatsMaxMs(), 0u);
    EXPECT_TRUE(Request(3, {}, 1));  // the third request is seen after both reports
    client.Disconnect();
    server.Wait();

    // The pointers refer to entries of seen, which no longer grows once the server has ended.
    std::vector<const PeerMessage*> reports;
    for (const PeerMessage& m : seen)
        if (m.header.Id() == CGameClient::kRequestNetStats)
            reports.push_back(&m);
    ASSERT_EQ(reports.size(), 2u);
    for (const PeerMessage* report : reports) {
        // Four words: user id, average time, longest time and a zero.
        ASSERT_EQ(report->data.size(), 16u);
        EXPECT_EQ(report->first.replyExpected, 0);
        EXPECT_EQ(GetI32(report->data.data()), 4711);
        EXPECT_EQ(GetI32(report->data.data() + 12), 0);
    }
    EXPECT_EQ(GetI32(reports[0]->data.data() + 4), 0);  // no reply counted
    EXPECT_EQ(GetI32(reports[0]->data.data() + 8), 0);
    // The average is taken from the uncapped times, (70000 + 100) / 2 = 35050; the cap applies to
    // the longest time alone.
    EXPECT_EQ(GetI32(reports[1]->data.data() + 4), (70000 + 100) / 2);
    EXPECT_EQ(GetI32(reports[1]->data.data() + 8), 60000);  // 70000 capped
}

// ---- through a proxy

// A SOCKS5 proxy without logon that relays to the port the client asks for.
void RelaySocks5(int fd)
{
    using Raw = std::vector<unsigned char>;
    // SOCKS5 version 5 with one method offered, 0, which means no authentication; a client that
    // offers more or others is dropped.
    if (LoopbackServer::ReadExactly(fd, 3) != Raw{5, 1, 0})
        return;
    LoopbackServer::WriteAll(fd, Raw{5, 0});
    Raw request = LoopbackServer::ReadExactly(fd, 10);
    // Ten bytes are a request with an IPv4 address: four bytes of header, four of address and two
    // of port. Byte 3 holds the address type, 1 for IPv4.
    if (request.size() != 10 || request[3] != 1)
        return;
    int target = LoopbackServer::ConnectTo(&request[4], &request[8]);
    if (target < 0) {
        // Reply code 5 tells the client that the target refused the connection.
        LoopbackServer::WriteAll(fd, Raw{5, 5, 0, 1, 0, 0, 0, 0, 0, 0});
        return;
    }
    // Code 0 reports success; after these ten bytes the connection carries the relayed data
    // unchanged.
    LoopbackServer::WriteAll(fd, Raw{5, 0, 0, 1, 127, 0, 0, 1, 0, 0});
    LoopbackServer::Relay(fd, target);
    LoopbackServer::CloseConnection(target);
}

TEST_F(GameClientTest, ThroughASocks5ProxyARequestWorks)
{
    LoopbackServer server([&](int fd) {
        Serve(fd, params, [](const PeerMessage&, int32_t& code, std::vector<uint8_t>&) {
            code = 10;
            return true;
        });
    });
    // The client is still told the server's own port; that it goes by way of the proxy comes from
    // the ini file alone.
    LoopbackServer proxy(RelaySocks5);
    testing_support::TempFolder hall;
    std::string ini = hall / "hall.ini";
    ASSERT_TRUE(platform::IniWriteString(ini, "PROXY", "Need", "1"));
    ASSERT_TRUE(platform::IniWriteString(ini, "PROXY", "Port", std::to_string(proxy.Port())));
    ASSERT_TRUE(platform::IniWriteString(ini, "PROXY", "Host", "127.0.0.1"));
    // Has to be loaded before connecting, because Connect decides by these settings whether to use
    // the proxy.
    client.LoadProxySettings(ini);
    EXPECT_TRUE(client.NeedsProxy());
    EXPECT_EQ(client.GetProxyType(), 3);  // SOCKS5 by default
    EXPECT_EQ(client.GetProxyHost(), "127.0.0.1");

    ASSERT_TRUE(ConnectTo(server));
    EXPECT_TRUE(Request(201001, {}, 1));
    EXPECT_EQ(code, 10);
    client.Disconnect();
    client.Disconnect();  // the tunnel was closed once; again is harmless
    // After disconnecting, the socket handle is -1.
    EXPECT_EQ(client.GetSocketHandle(), -1);
}

TEST_F(GameClientTest, AnUnreachableProxyFailsWithTheFlag)
{
    uint16_t closedPort;
    {
        // Binding to port 0 lets the system pick a free port. The probe is closed at the end of
        // the block, so nobody listens on that port when the client tries it.
        platform::TcpSocket probe;
        ASSERT_TRUE(probe.Create());
        ASSERT_TRUE(probe.Bind(0, 0));
        closedPort = probe.LocalPort();
    }
    testing_support::TempFolder hall;
    std::string ini = hall / "hall.ini";
    ASSERT_TRUE(platform::IniWriteString(ini, "PROXY", "Need", "1"));
    ASSERT_TRUE(platform::IniWriteString(ini, "PROXY", "Port", std::to_string(closedPort)));
    ASSERT_TRUE(platform::IniWriteString(ini, "PROXY", "Host", "127.0.0.1"));
    ASSERT_TRUE(platform::IniWriteString(ini, "PROXY", "pwd", "secret"));
    client.LoadProxySettings(ini);
    bool proxyFailed = false;
    // The failure must be put down to the proxy: the call fails and the flag is set, although the
    // server's address was never tried directly.
    EXPECT_FALSE(client.Connect("s", "127.0.0.1", 9, proxyFailed));
    EXPECT_TRUE(proxyFailed);
    EXPECT_FALSE(client.IsConnected());
}

TEST(GameClient, ProxySettingsDefaultsAndFieldSizes)
{
    testing_support::TempFolder hall;
    CGameClient client;
    // A missing file is no error and gives the defaults: no proxy, port 1080, type 3 and an empty
    // host.
    client.LoadProxySettings(hall / "missing.ini");
    EXPECT_FALSE(client.NeedsProxy());
    EXPECT_EQ(client.GetProxyPort(), 1080);
    EXPECT_EQ(client.GetProxyType(), 3);
    EXPECT_EQ(client.GetProxyHost(), "");

    std::string ini = hall / "hall.ini";
    std::string longName;
    // Twenty characters of two bytes make 40, more than the user field holds.
    for (int i = 0; i < 20; ++i)
        longName += "用";
    ASSERT_TRUE(platform::IniWriteString(ini, "proxy", "USER", longName));
    ASSERT_TRUE(platform::IniWriteString(ini, "proxy", "Sock", "4"));
    client.LoadProxySettings(ini);
    EXPECT_EQ(client.GetProxyUser().size(), 30u);  // 31 bytes would split a character
    EXPECT_EQ(client.GetProxyType(), 4);
}

// ---- against the test game server

class GameClientServerTest : public GameClientTest {
protected:
    // The server belongs to this class and is destroyed before the base's client, so the client
    // must disconnect here, while both still exist.
    ~GameClientServerTest() override
    {
        client.Disconnect();
        server.Stop();
    }

    bool StartServer(const std::string& scenarioText)
    {
        gameserver::GameServerOptions options;
        std::string error;
        // The server is started only if the scenario could be parsed; either step leaves its
        // reason in error, which goes into the failure message.
        if (!gameserver::ParseScenario(scenarioText, "test", "", options.scenario, error) ||
            !server.Start(std::move(options), error)) {
            ADD_FAILURE() << error;
            return false;
        }
        bool proxyFailed = false;
        return client.Connect("test", "127.0.0.1", server.Port(), proxyFailed);
    }

    gameserver::GameServer server;
};

TEST_F(GameClientServerTest, RequestsAgainstTheTestServer)
{
    // Scenario texts are UTF-8; the server sends them as GBK.
    const char8_t scenario[] = u8"on 201140 reply 60031 text 300 \"服务器维护中\"\non 201300 reply 1010\n";
    ASSERT_TRUE(StartServer(reinterpret_cast<const char*>(scenario)));
    ASSERT_TRUE(server.WaitForGreeting(1, 5000));

    EXPECT_TRUE(Request(201001, {}, 1));  // the version pair
    EXPECT_EQ(code, 10);
    // Two words, major and minor.
    EXPECT_EQ(length, 8);
    EXPECT_EQ(client.GetStatsCount(), 1);

    // Code 1010 has a text but is an ordinary answer, so the call returns true; the server's own
    // text below makes it return false.
    EXPECT_TRUE(Request(201300, std::vector<uint8_t>(32), 1));
    EXPECT_EQ(code, 1010);
    EXPECT_EQ(text, "请求处理失败。");

    EXPECT_FALSE(Request(201140, std::vector<uint8_t>(32), 1));
    // The caller sees the code for a server text, not the 60031 of the scenario.
    EXPECT_EQ(code, CGameClient::kCodeServerText);
    EXPECT_EQ(text, "服务器维护中");
    EXPECT_EQ(data, nullptr);

    text = "kept";
    EXPECT_TRUE(Request(201160, std::vector<uint8_t>(32), 0));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text, "kept");

    EXPECT_TRUE(client.ReportNetStats());
    // The report is sent without waiting, so the transcript is read only after it has arrived.
    ASSERT_TRUE(server.WaitForRequest(201020, 5000));

    std::vector<gameserver::RequestEntry> transcript = server.Transcript();
    ASSERT_EQ(transcript.size(), 5u);
    EXPECT_EQ(transcript[0].id, 201001);
    EXPECT_EQ(transcript[0].wait, 1);
    EXPECT_EQ(transcript[3].id, 201160);
    EXPECT_EQ(transcript[3].wait, 0);
    EXPECT_EQ(transcript[4].id, 201020);
    ASSERT_EQ(transcript[4].body.size(), 16u);
    EXPECT_EQ(GetI32(transcript[4].body.data() + 12), 0);
    // Serials run from 1 without gaps, counting the requests sent without waiting as well.
    for (size_t i = 0; i < transcript.size(); ++i)
        EXPECT_EQ(transcript[i].serial, static_cast<int32_t>(i + 1));
    // Every unit carried its CRC and deciphered with key entry 2.
    std::vector<gameserver::ViolationEntry> violations = server.Violations();
    EXPECT_TRUE(violations.empty()) << violations.front().what;
    // Nothing answered the requests that wait for nothing.
    for (const gameserver::SentEntry& sent : server.Sent())
        EXPECT_NE(sent.serial, transcript[3].serial);
}

TEST_F(GameClientServerTest, AServerThatClosesDuringTheWaitGivesATimeOutAtOnce)
{
    // The first line keeps the request unanswered, the second closes the connection after it.
    ASSERT_TRUE(StartServer("on 201001 silent\nafter 201001 close\n"));
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Request(201001, {}, 1));  // 15 s allowed
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(code, CGameClient::kCodeTimedOut);
    EXPECT_EQ(text, "请求处理超时。");
    // Afterwards the connection counts as lost.
    EXPECT_FALSE(Request(201001, {}, 1));
    EXPECT_EQ(code, CGameClient::kCodeDisconnected);
}

TEST_F(GameClientServerTest, ASilentServerGivesATimeOutAfterTheRequestsTime)
{
    ASSERT_TRUE(StartServer("on 201001 silent\n"));
    // Set after connecting; from here the request is given one second instead of 15.
    client.shortTimeout = true;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Request(201001, {}, 1));
    // The lower bound shows that the client really waited for its time and did not give up at
    // once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
    EXPECT_EQ(code, CGameClient::kCodeTimedOut);
}

}  // namespace

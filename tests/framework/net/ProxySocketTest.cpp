/*
 * Runs the proxy sockets against loopback servers whose handlers play the proxy byte by byte for
 * HTTP CONNECT, SOCKS4 and SOCKS5. The connect tests go through ConnectWait, which returns when
 * the tunnel is up, refused or out of time, and then look at LastError, IsOpen and an echo. The
 * bind, listen and failed-connect tests drive CProxySocket with PumpEvent instead, and small
 * subclasses record what its callbacks report. Handlers write into locals of the test by
 * reference, so those locals are declared before the server that uses them.
 */
#include "framework/net/ProxySocket.h"

#include "framework/util/Base64Coder.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/LoopbackServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

using platform::LoopbackServer;
using Bytes = std::vector<unsigned char>;

// After the tunnel is up the connector passes bytes both ways.
void ExpectEcho(CConnectSocket& socket)
{
    platform::SocketIo io;
    // An ASSERT in a helper leaves only the helper, so the calling test goes on after a failure
    // here.
    ASSERT_EQ(socket.Send("ping", 4, io), 4);
    std::string got;
    char buffer[16];
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // TCP may hand over the four bytes in pieces, so they are collected. A negative result is
    // tried again until five seconds are over, while 0 means the peer closed and ends the loop.
    while (got.size() < 4 && std::chrono::steady_clock::now() < until) {
        long n = socket.Receive(buffer, sizeof buffer, io);
        if (n > 0)
            got.append(buffer, static_cast<size_t>(n));
        else if (n == 0)
            break;
    }
    EXPECT_EQ(got, "ping");
}

TEST(ProxySocket, Socks5WithLogonOpensATunnel)
{
    Bytes request;
    LoopbackServer proxy([&](int fd) {
        // The greeting offers two methods, logon (2) and none (0), because a user name was given.
        // Any other greeting ends the handler without an answer, which makes ConnectWait fail.
        if (LoopbackServer::ReadExactly(fd, 4) != Bytes{5, 2, 2, 0})
            return;
        LoopbackServer::WriteAll(fd, Bytes{5, 2});
        // The logon message is 15 bytes: version 1, length 6, "player", length 6, "secret".
        Bytes logon = LoopbackServer::ReadExactly(fd, 1 + 1 + 6 + 1 + 6);
        if (logon != Bytes{1, 6, 'p', 'l', 'a', 'y', 'e', 'r', 6, 's', 'e', 'c', 'r', 'e', 't'})
            return;
        LoopbackServer::WriteAll(fd, Bytes{1, 0});
        request = LoopbackServer::ReadExactly(fd, 10);
        LoopbackServer::WriteAll(fd, Bytes{5, 0, 0, 1, 10, 0, 0, 1, 0x1F, 0x90});
        LoopbackServer::Echo(fd);
    });
    CConnectSocket socket;
    ASSERT_TRUE(socket.ConnectWait("127.0.0.1", 8000, kProxySocks5, "127.0.0.1", static_cast<uint16_t>(proxy.Port()),
                                   "player", "secret", 5));
    EXPECT_EQ(socket.CurrentOperation(), CProxySocket::kOperationNone);
    ExpectEcho(socket);
    // Port 8000 goes out high byte first as 0x1F, 0x40 (31 * 256 + 64). The handler stored the
    // request before it began to echo, so it is complete once the echo has come back.
    EXPECT_EQ(request, (Bytes{5, 1, 0, 1, 127, 0, 0, 1, 0x1F, 0x40}));
    socket.Close();
}

TEST(ProxySocket, HttpConnectAndSocks4Tunnels)
{
    std::string head;
    LoopbackServer http([&](int fd) {
        head = LoopbackServer::ReadUntil(fd, "\r\n\r\n");
        // The answer and the first game bytes in one write: the game bytes stay unread.
        LoopbackServer::WriteAll(fd, std::string("HTTP/1.1 200 Connection established\r\n\r\nhi"));
        LoopbackServer::Echo(fd);
    });
    CConnectSocket viaHttp;
    ASSERT_TRUE(viaHttp.ConnectWait("127.0.0.1", 3000, kProxyHttp, "127.0.0.1", static_cast<uint16_t>(http.Port()), "",
                                    "", 5));
    // Empty user and password must leave out the authorization headers altogether.
    EXPECT_EQ(head, "CONNECT 127.0.0.1:3000 HTTP/1.1\r\nHost: 127.0.0.1:3000\r\n\r\n");
    char first[2];
    platform::SocketIo io;
    // The connector may not read past the blank line that ends the head. Had it swallowed "hi"
    // with the answer, these two bytes would be lost to the caller.
    ASSERT_EQ(viaHttp.Receive(first, 2, io), 2);
    EXPECT_EQ(std::string(first, 2), "hi");
    ExpectEcho(viaHttp);
    viaHttp.Close();

    LoopbackServer socks4([](int fd) {
        // Nine bytes are the fixed eight of a SOCKS4 request plus the zero that ends the empty
        // user name. The 90 in the answer means granted.
        if (LoopbackServer::ReadExactly(fd, 9).size() != 9)
            return;
        LoopbackServer::WriteAll(fd, Bytes{0, 90, 0, 0, 0, 0, 0, 0});
        LoopbackServer::Echo(fd);
    });
    CConnectSocket viaSocks4;
    ASSERT_TRUE(viaSocks4.ConnectWait("127.0.0.1", 3000, kProxySocks4, "127.0.0.1",
                                      static_cast<uint16_t>(socks4.Port()), "", "", 5));
    ExpectEcho(viaSocks4);
}

TEST(ProxySocket, DirectConnectionIsUpWhenWritable)
{
    LoopbackServer server([](int fd) { LoopbackServer::Echo(fd); });
    CConnectSocket socket;
    ASSERT_TRUE(socket.ConnectWait("127.0.0.1", static_cast<uint16_t>(server.Port()), kProxyNone, "", 0, "", "", 5));
    ExpectEcho(socket);
    // Detaching hands the live connection to the returned socket, so the connector itself counts
    // as closed afterwards.
    platform::TcpSocket handed = socket.DetachSocket();
    EXPECT_TRUE(handed.IsOpen());
    EXPECT_FALSE(socket.IsOpen());
}

TEST(ProxySocket, RefusalsFailWithTheirCodes)
{
    LoopbackServer http([](int fd) {
        LoopbackServer::ReadUntil(fd, "\r\n\r\n");
        LoopbackServer::WriteAll(fd, std::string("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"));
    });
    CConnectSocket socket;
    // The limit given to ConnectWait is 30 s, so finishing in under 10 s shows that the refusal
    // itself ended the wait.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(socket.ConnectWait("127.0.0.1", 3000, kProxyHttp, "127.0.0.1", static_cast<uint16_t>(http.Port()),
                                    "user", "pw", 30));
    EXPECT_EQ(socket.LastError(), kProxyErrorHandshake);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));  // no wait for the timeout
    EXPECT_FALSE(socket.IsOpen());

    LoopbackServer socks5([](int fd) {
        // Without a user name the greeting has one method only, so it is 3 bytes long, not 4.
        LoopbackServer::ReadExactly(fd, 3);
        // 0xFF is the SOCKS5 answer for "none of the offered methods", so the failure belongs to
        // the greeting and not to the later handshake.
        LoopbackServer::WriteAll(fd, Bytes{5, 0xFF});
    });
    // The same socket object is used again after a failure, so each attempt must replace the error
    // left by the one before.
    EXPECT_FALSE(socket.ConnectWait("127.0.0.1", 3000, kProxySocks5, "127.0.0.1", static_cast<uint16_t>(socks5.Port()),
                                    "", "", 30));
    EXPECT_EQ(socket.LastError(), kProxyErrorGreeting);

    // SOCKS4 cannot carry a name that does not resolve: at once, without the proxy.
    EXPECT_FALSE(socket.ConnectWait("no such host", 3000, kProxySocks4, "127.0.0.1", 9, "", "", 30));
    EXPECT_EQ(socket.LastError(), kProxyErrorUnresolved);
    EXPECT_FALSE(socket.ConnectWait("127.0.0.1", 3000, 9, "127.0.0.1", 9, "", "", 30));  // no such type
}

// The worst answers arrive faster than the handshake takes them: an HTTP head that
// never ends, and a SOCKS5 greeting followed by a flood, written in one go. Each fails
// with the handshake's error once its limit is reached, however much is still queued.
TEST(ProxySocket, FloodedAnswersFailAtTheHandshakesLimit)
{
    // The first HTTP answer never ends its status line, and the second has bare line feeds that
    // never form the closing blank line. The SOCKS5 answer accepts the greeting and then gives
    // address type 9, which the protocol does not define. Its length 6 is passed explicitly
    // because the text holds zero bytes.
    struct Case {
        int type;
        std::string answer;
        int error;
    } cases[] = {
        {kProxyHttp, "HTTP/1.1 200 OK" + std::string(3 * ProxyHandshake::kMaxHttpReply, 'x'), kProxyErrorHandshake},
        {kProxyHttp, "HTTP/1.1 200 OK\r\n" + std::string(3 * ProxyHandshake::kMaxHttpReply, '\n'),
         kProxyErrorHandshake},
        {kProxySocks5, std::string("\x05\x00\x05\x00\x00\x09", 6) + std::string(20000, '\xff'),
         kProxyErrorHandshake},
    };
    for (const Case& c : cases) {
        LoopbackServer proxy([&](int fd) {
            // Three bytes are the whole SOCKS5 greeting but only the start of a CONNECT request,
            // so one handler serves both types.
            LoopbackServer::ReadExactly(fd, 3);
            LoopbackServer::WriteAll(fd, c.answer);
        });
        CConnectSocket socket;
        EXPECT_FALSE(socket.ConnectWait("127.0.0.1", 3000, c.type, "127.0.0.1", static_cast<uint16_t>(proxy.Port()),
                                        "", "", 30));
        EXPECT_EQ(socket.LastError(), c.error) << c.type;
        EXPECT_FALSE(socket.IsOpen());
    }
}

TEST(ProxySocket, SilentProxyRunsIntoTheTimeout)
{
    LoopbackServer silent([](int fd) { LoopbackServer::ReadUntil(fd, "never", 64); });
    CConnectSocket socket;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(socket.ConnectWait("127.0.0.1", 3000, kProxySocks5, "127.0.0.1", static_cast<uint16_t>(silent.Port()),
                                    "", "", 1));
    auto took = std::chrono::steady_clock::now() - start;
    // The lower bound is 900 ms for a limit of 1 s, which leaves room for timer rounding.
    EXPECT_GE(took, std::chrono::milliseconds(900));
    EXPECT_FALSE(socket.IsOpen());
}

}  // namespace

namespace {

// Keeps what the callbacks report so that a test can check it after pumping. An errorOperation of
// 0 stands for no error so far.
class ListeningSocket : public CProxySocket {
public:
    void OnProxyError(int operation) override { errorOperation = operation; }
    void OnProxyBound(uint32_t address, uint16_t port) override
    {
        boundAddress = address;
        boundPort = port;
    }
    void OnAccept(int error) override
    {
        accepted = error == 0;
        ++accepts;
    }
    void PumpUntilAccepted()
    {
        // Stops at the first successful accept or proxy error. The 50 rounds bound the loop when
        // neither comes, and the test then fails on its checks instead of hanging.
        for (int i = 0; i < 50 && !accepted && errorOperation == 0; ++i)
            PumpEvent(100);
    }
    int errorOperation = 0;
    uint32_t boundAddress = 0;
    uint16_t boundPort = 0;
    bool accepted = false;
    int accepts = 0;
};

// A socket without interest in the proxy callbacks, used as the target of AcceptProxied and to
// find a free port.
class PlainSocket : public CProxySocket {
public:
    void OnProxyError(int) override {}
    void OnProxyBound(uint32_t, uint16_t) override {}
};

TEST(ProxySocket, BindThroughSocks4AndSocks5)
{
    Bytes socks4Request;
    LoopbackServer socks4([&](int fd) {
        socks4Request = LoopbackServer::ReadExactly(fd, 9);
        // Bound to "the proxy's own address" (0) on port 4660, then the peer arrives.
        LoopbackServer::WriteAll(fd, Bytes{0, 90, 0x12, 0x34, 0, 0, 0, 0});
        // A bind gets two answers on one connection: the first names the port where the proxy
        // listens, the second tells that the peer has connected.
        LoopbackServer::WriteAll(fd, Bytes{0, 90, 0, 0, 0, 0, 0, 0});
        LoopbackServer::Echo(fd);
    });
    ListeningSocket viaSocks4;
    viaSocks4.SetProxy(kProxySocks4, "127.0.0.1", static_cast<uint16_t>(socks4.Port()));
    ASSERT_TRUE(viaSocks4.Create());
    uint32_t peer = 0;
    ASSERT_TRUE(platform::ParseIPv4("10.0.0.9", peer));
    ASSERT_TRUE(viaSocks4.ListenViaProxy(peer));
    viaSocks4.PumpUntilAccepted();
    EXPECT_TRUE(viaSocks4.accepted);
    EXPECT_EQ(socks4Request, (Bytes{4, 2, 0, 0, 10, 0, 0, 9, 0}));
    // Address 0 in the answer is of no use to a peer, so the proxy's own address is reported in
    // its place.
    EXPECT_EQ(platform::FormatIPv4(viaSocks4.boundAddress), "127.0.0.1");
    EXPECT_EQ(viaSocks4.boundPort, 0x1234);
    PlainSocket data;
    // The connection to the proxy becomes the data connection. It moves into data, and the
    // listener has nothing left to listen with.
    ASSERT_TRUE(viaSocks4.AcceptProxied(data));
    EXPECT_FALSE(viaSocks4.IsOpen());
    platform::SocketIo io;
    EXPECT_EQ(data.Send("x", 1, io), 1);
    data.Close();

    LoopbackServer socks5([](int fd) {
        LoopbackServer::ReadExactly(fd, 3);
        LoopbackServer::WriteAll(fd, Bytes{5, 0});
        LoopbackServer::ReadExactly(fd, 10);
        LoopbackServer::WriteAll(fd, Bytes{5, 0, 0, 1, 192, 168, 1, 2, 0x1F, 0x90});
        LoopbackServer::WriteAll(fd, Bytes{5, 0, 0, 1, 10, 0, 0, 9, 0x30, 0x39});
    });
    ListeningSocket viaSocks5;
    viaSocks5.SetProxy(kProxySocks5, "127.0.0.1", static_cast<uint16_t>(socks5.Port()));
    ASSERT_TRUE(viaSocks5.Create());
    ASSERT_TRUE(viaSocks5.ListenViaProxy(peer));
    viaSocks5.PumpUntilAccepted();
    EXPECT_TRUE(viaSocks5.accepted);
    EXPECT_EQ(platform::FormatIPv4(viaSocks5.boundAddress), "192.168.1.2");
    EXPECT_EQ(viaSocks5.boundPort, 8080);
}

TEST(ProxySocket, ListenWithoutAProxyAccepts)
{
    ListeningSocket listener;
    ASSERT_TRUE(listener.Create());
    ASSERT_TRUE(listener.Listen());
    // No port was asked for, so the system picks one and the client has to learn it from here.
    uint16_t port = listener.LocalPort();
    ASSERT_NE(port, 0);
    CConnectSocket client;
    // The system completes the connection from the listen queue, so the client can finish before
    // the listener has been pumped.
    ASSERT_TRUE(client.ConnectWait("127.0.0.1", port, kProxyNone, "", 0, "", "", 5));
    listener.PumpUntilAccepted();
    ASSERT_TRUE(listener.accepted);
    PlainSocket server;
    ASSERT_TRUE(listener.AcceptProxied(server));
    EXPECT_TRUE(server.IsOpen());
    // Without a proxy an accept yields a separate connection, unlike the proxied bind, where the
    // listener gives up its own.
    EXPECT_TRUE(listener.IsOpen());  // still listening
}

TEST(ProxySocket, TricklingProxyStopsAtTheDeadline)
{
    // A SOCKS5 proxy that answers one byte a second: every byte is progress, but the
    // whole handshake must still end at the connector's deadline.
    LoopbackServer trickle([](int fd) {
        LoopbackServer::ReadExactly(fd, 3);
        // Two bytes answer the greeting and ten the connect request. At one byte a second that
        // takes 12 s, far beyond the limit of 2 s.
        const Bytes answer{5, 0, 5, 0, 0, 1, 10, 0, 0, 1, 0x1F, 0x90};
        for (unsigned char byte : answer) {
            // The wait between bytes also notices the client leaving, so the handler ends early
            // instead of writing to a closed connection.
            if (LoopbackServer::PeerClosedWithin(fd, 1000))
                return;
            LoopbackServer::WriteAll(fd, &byte, 1);
        }
        LoopbackServer::PeerClosedWithin(fd, 5000);
    });
    CConnectSocket socket;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(socket.ConnectWait("127.0.0.1", 3000, kProxySocks5, "127.0.0.1",
                                    static_cast<uint16_t>(trickle.Port()), "", "", 2));
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(2500));
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    EXPECT_FALSE(socket.IsOpen());
}

// A proxy that answers one byte every 400 ms cannot keep a 1 s connect alive: the
// deadline runs from the start, not from the last byte. Its reply would run on until the
// reply limit refuses it; the wait ends long before, with no handshake error.
TEST(ProxySocket, TricklingProxyRunsIntoOneDeadline)
{
    // Declared before the server, so it is destroyed after the server whose handler advances it.
    platform::FakeClock clock;
    LoopbackServer proxy([&](int fd) {
        LoopbackServer::ReadUntil(fd, "\r\n\r\n");
        const std::string reply =
            "HTTP/1.1 200 OK\r\nX-Wait: " + std::string(ProxyHandshake::kMaxHttpReply, 'a');
        for (char byte : reply) {
            // The clock moves before each byte is sent: after the third step it has gone 1200 ms,
            // past the limit of 1000 ms, with hardly any real time spent.
            clock.AdvanceMilliseconds(400);
            LoopbackServer::WriteAll(fd, &byte, 1);
        }
        LoopbackServer::ReadExactly(fd, 1); // until the client closes
    });
    CConnectSocket socket;
    socket.SetClock(clock);
    EXPECT_FALSE(socket.ConnectWait("127.0.0.1", 3000, kProxyHttp, "127.0.0.1",
                                    static_cast<uint16_t>(proxy.Port()), "", "", 1));
    EXPECT_EQ(socket.LastError(), kProxyErrorNone); // timed out, not refused at the reply limit
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_GE(clock.NowMicroseconds(), 1000000);
}

// A handshake message larger than the socket takes at once is written whole.
TEST(ProxySocket, LongHandshakeMessagesAreWrittenWhole)
{
    const std::string user = "player";
    // 3 MiB of password makes 3145735 bytes of credentials and a token of 4194316 characters. The
    // request carries it twice, so it exceeds 8 MB.
    const std::string password(3 << 20, 'p');
    std::string token;
    const std::string credentials = user + ":" + password;
    CBase64Coder::Encode(reinterpret_cast<const uint8_t*>(credentials.data()), credentials.size(), token);
    const std::string request =
        "CONNECT 127.0.0.1:3000 HTTP/1.1\r\nHost: 127.0.0.1:3000\r\nAuthorization: Basic " + token +
        "\r\nProxy-Authorization: Basic " + token + "\r\n\r\n";
    // Written on the server's side and read by the test, hence atomic.
    std::atomic<bool> whole{false};
    LoopbackServer http([&](int fd) {
        const Bytes got = LoopbackServer::ReadExactly(fd, request.size());
        whole = std::string(got.begin(), got.end()) == request;
        // The answer depends on the comparison, so ConnectWait succeeds only if the request
        // arrived complete and unchanged.
        if (whole)
            LoopbackServer::WriteAll(fd, std::string("HTTP/1.1 200 OK\r\n\r\n"));
        LoopbackServer::ReadExactly(fd, 1);
    });
    CConnectSocket socket;
    EXPECT_TRUE(socket.ConnectWait("127.0.0.1", 3000, kProxyHttp, "127.0.0.1",
                                   static_cast<uint16_t>(http.Port()), user, password, 30));
    socket.Close();
    EXPECT_TRUE(whole);
}

// Reads LastError inside the callback, since a look at it afterwards could not tell whether the
// error was set in time.
class FailureProbe : public CProxySocket {
public:
    void OnProxyError(int operation) override
    {
        errorOperation = operation;
        errorSeen = LastError();
    }
    void OnProxyBound(uint32_t, uint16_t) override {}
    int errorOperation = 0;
    int errorSeen = -1;
};

TEST(ProxySocket, FailedProxyConnectSetsTheErrorBeforeTheCallback)
{
    uint16_t deadPort = 0;
    {
        // Listening briefly yields a port number that was free a moment ago. Leaving the block
        // closes the socket, so a connect to that port is refused.
        PlainSocket probe;
        ASSERT_TRUE(probe.Create());
        ASSERT_TRUE(probe.Listen());
        deadPort = probe.LocalPort();
    } // closed: nothing listens there any more
    FailureProbe socket;
    socket.SetProxy(kProxySocks5, "127.0.0.1", deadPort);
    ASSERT_TRUE(socket.Create());
    // Connect only starts the attempt and returns true even here. The refusal shows up later,
    // while events are pumped.
    ASSERT_TRUE(socket.Connect("127.0.0.1", 3000));
    for (int i = 0; i < 50 && socket.errorOperation == 0; ++i)
        socket.PumpEvent(100);
    EXPECT_EQ(socket.errorOperation, CProxySocket::kOperationConnect);
    EXPECT_EQ(socket.errorSeen, kProxyErrorConnect);
    EXPECT_EQ(socket.LastError(), kProxyErrorConnect);
}

}  // namespace

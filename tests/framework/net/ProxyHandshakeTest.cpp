/*
 * Drives the proxy handshake without a socket: Configure sets the proxy type and target, Start
 * yields the first bytes to send, and Feed takes reply bytes and may yield more to send. The
 * expected requests are spelled out byte by byte for SOCKS4, SOCKS4a, SOCKS5 and HTTP. Many tests
 * configure the same object again, so Configure has to drop the state of the handshake before it.
 */
#include "framework/net/ProxyHandshake.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;
using Status = ProxyHandshake::Status;

ProxyTarget ByAddress()
{
    ProxyTarget t;
    t.host = "";
    t.address = 0x0100007F;  // 127.0.0.1 in network order
    t.port = 3000;
    return t;
}

// Leaves the address at its default, so only proxy types that can pass on a name can use this
// target.
ProxyTarget ByName(const std::string& name)
{
    ProxyTarget t;
    t.host = name;
    t.port = 3000;
    return t;
}

// Feeds the reply and returns the status, collecting what is to be sent.
Status FeedAll(ProxyHandshake& h, const Bytes& reply, Bytes& sent, size_t* used = nullptr)
{
    size_t at = 0;
    Status s = Status::Continue;
    while (at < reply.size()) {
        size_t consumed = 0;
        // Collected apart for each call and then appended, so sent holds all messages in order,
        // over several FeedAll calls too.
        Bytes toSend;
        s = h.Feed(reply.data() + at, reply.size() - at, consumed, toSend);
        sent.insert(sent.end(), toSend.begin(), toSend.end());
        at += consumed;
        // Feed takes one step's bytes at a time, so the loop goes on with the rest. Zero bytes
        // consumed means that it needs more than there is, and another round with the same bytes
        // would never end.
        if (s != Status::Continue || consumed == 0)
            break;
    }
    // Tells where the handshake stopped taking bytes; what follows belongs to the connection's own
    // data.
    if (used)
        *used = at;
    return s;
}

TEST(ProxyHandshake, Socks4AndSocks4aRequests)
{
    ProxyHandshake h;
    h.Configure(kProxySocks4, ByAddress(), false, "", "");
    Bytes first;
    ASSERT_TRUE(h.Start(first));
    // Version 4, command 1, port 3000 as 0x0B 0xB8 with the high byte first, the address, and a
    // zero that ends the empty user id.
    EXPECT_EQ(first, (Bytes{4, 1, 0x0B, 0xB8, 127, 0, 0, 1, 0}));
    Bytes sent;
    // In SOCKS4 the second reply byte is the result: 90 grants the request, 91 refuses it.
    EXPECT_EQ(FeedAll(h, {0, 90, 0, 0, 0, 0, 0, 0}, sent), Status::Done);

    h.Configure(kProxySocks4, ByName("game.invalid"), false, "", "");
    // A plain SOCKS4 request has room for an IPv4 address only, so a bare name cannot be sent.
    EXPECT_FALSE(h.Start(first));
    EXPECT_EQ(h.LastError(), kProxyErrorUnresolved);

    h.Configure(kProxySocks4a, ByName("game.invalid"), false, "", "");
    ASSERT_TRUE(h.Start(first));
    Bytes expected = {4, 1, 0x0B, 0xB8, 0, 0, 0, 1, 0};
    expected.insert(expected.end(), {'g', 'a', 'm', 'e', '.', 'i', 'n', 'v', 'a', 'l', 'i', 'd', 0});
    EXPECT_EQ(first, expected);
    EXPECT_EQ(FeedAll(h, {0, 91, 0, 0, 0, 0, 0, 0}, sent), Status::Failed);  // refused
    EXPECT_EQ(h.LastError(), kProxyErrorHandshake);
}

TEST(ProxyHandshake, Socks5RepliesAndErrors)
{
    // Each reply joins all messages of the proxy. In the last row, 5 2 chooses the logon, 1 0
    // accepts it, and the ten bytes from the next 5 on answer the connect request.
    struct Case {
        bool logon;
        Bytes reply;
        Status status;
        int error;
    } cases[] = {
        {false, {5, 0xFF}, Status::Failed, kProxyErrorGreeting},
        {false, {4, 0}, Status::Failed, kProxyErrorGreeting},
        {false, {5, 2}, Status::Failed, kProxyErrorNoLogon},
        {false, {5, 1}, Status::Failed, kProxyErrorMethod},
        {true, {5, 2, 1, 1}, Status::Failed, kProxyErrorLogon},
        {false, {5, 0, 5, 1, 0, 1, 0, 0, 0, 0, 0, 0}, Status::Failed, kProxyErrorHandshake},  // refused
        {false, {5, 0, 5, 0, 0, 9, 0, 0, 0, 0, 0, 0}, Status::Failed, kProxyErrorHandshake},  // no such type
        {false, {5, 0, 5, 0, 0, 1, 1, 2, 3, 4, 0, 80}, Status::Done, kProxyErrorNone},
        {true, {5, 2, 1, 0, 5, 0, 0, 1, 1, 2, 3, 4, 0, 80}, Status::Done, kProxyErrorNone},
    };
    for (const Case& c : cases) {
        ProxyHandshake h;
        h.Configure(kProxySocks5, ByAddress(), c.logon, "user", "pw");
        Bytes first, sent;
        ASSERT_TRUE(h.Start(first));
        // With a logon, methods 2 and 0 are offered; without one only 0 is, so a proxy that then
        // picks 2 ends in kProxyErrorNoLogon.
        EXPECT_EQ(first, c.logon ? (Bytes{5, 2, 2, 0}) : (Bytes{5, 1, 0}));
        EXPECT_EQ(FeedAll(h, c.reply, sent), c.status) << testing::PrintToString(c.reply);
        EXPECT_EQ(h.LastError(), c.error) << testing::PrintToString(c.reply);
        if (c.status == Status::Done) {
            Bytes request = {5, 1, 0, 1, 127, 0, 0, 1, 0x0B, 0xB8};
            // The logon message, with a length byte before the user name and the password, must go
            // out before the connect request. The bytes from Start are not in sent.
            Bytes expected = c.logon ? Bytes{1, 4, 'u', 's', 'e', 'r', 2, 'p', 'w'} : Bytes{};
            expected.insert(expected.end(), request.begin(), request.end());
            EXPECT_EQ(sent, expected);
        }
    }
}

TEST(ProxyHandshake, Socks5NameReplyIsCompleteAfterItsLength)
{
    ProxyHandshake h;
    h.Configure(kProxySocks5, ByName("game.example"), false, "", "");
    Bytes first, sent;
    ASSERT_TRUE(h.Start(first));
    ASSERT_EQ(FeedAll(h, {5, 0}, sent), Status::Continue);
    Bytes request = {5, 1, 0, 3, 12};
    request.insert(request.end(), {'g', 'a', 'm', 'e', '.', 'e', 'x', 'a', 'm', 'p', 'l', 'e', 0x0B, 0xB8});
    EXPECT_EQ(sent, request);
    // Address type 3 with a 9-byte name: 16 bytes; what follows is not taken.
    Bytes reply = {5, 0, 0, 3, 9, 'p', 'r', 'o', 'x', 'y', '.', 'o', 'r', 'g', 0, 80, 0xAA, 0xBB};
    // The reply's 16 bytes are 4 fixed ones, the length byte, 9 for the name and 2 for the port.
    // The two bytes behind them must be left to the caller.
    size_t used = 0;
    EXPECT_EQ(FeedAll(h, reply, sent, &used), Status::Done);
    EXPECT_EQ(used, 16u);
    EXPECT_EQ(h.BytesWanted(), 0u);

    // Names too long for the length byte, or with line breaks, are not sent.
    h.Configure(kProxySocks5, ByName(std::string(256, 'a')), false, "", "");
    EXPECT_FALSE(h.Start(first));
    // A line break in the host would end the request line and turn the rest of the name into a
    // header of its own.
    h.Configure(kProxyHttp, ByName("evil\r\nX-Injected: 1"), false, "", "");
    EXPECT_FALSE(h.Start(first));
    EXPECT_EQ(h.LastError(), kProxyErrorHandshake);
}

TEST(ProxyHandshake, HttpConnectWithAndWithoutCredentials)
{
    ProxyHandshake h;
    h.Configure(kProxyHttp, ByName("game.example"), false, "", "");
    Bytes first, sent;
    ASSERT_TRUE(h.Start(first));
    EXPECT_EQ(std::string(first.begin(), first.end()),
              "CONNECT game.example:3000 HTTP/1.1\r\nHost: game.example:3000\r\n\r\n");
    EXPECT_EQ(h.Step(), 2);
    std::string ok = "HTTP/1.1 200 Connection established\r\nVia: x\r\n\r\nGAME";
    size_t used = 0;
    EXPECT_EQ(FeedAll(h, Bytes(ok.begin(), ok.end()), sent, &used), Status::Done);
    // The four bytes of GAME come after the blank line and must stay unread, as they are already
    // the server's data.
    EXPECT_EQ(used, ok.size() - 4);

    h.Configure(kProxyHttp, ByAddress(), true, "user", "secret");
    ASSERT_TRUE(h.Start(first));
    EXPECT_EQ(std::string(first.begin(), first.end()),
              "CONNECT 127.0.0.1:3000 HTTP/1.1\r\nHost: 127.0.0.1:3000\r\n"
              "Authorization: Basic dXNlcjpzZWNyZXQ=\r\nProxy-Authorization: Basic dXNlcjpzZWNyZXQ=\r\n\r\n");

    // Only a 200 status with the closing blank line is Done. A wrong first line fails without
    // waiting for the blank line, and a good one without it stays at Continue.
    struct Case {
        const char* reply;
        Status status;
    } cases[] = {
        {"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", Status::Failed},
        {"HTTP/1.0 200 OK\r\n\r\n", Status::Done},
        {"SSH-2.0\r\n", Status::Failed},
        {"HTTP/1.1\r\n", Status::Failed},
        {"HTTP/1.1 200 OK\r\n", Status::Continue},
    };
    for (const Case& c : cases) {
        h.Configure(kProxyHttp, ByAddress(), false, "", "");
        ASSERT_TRUE(h.Start(first));
        std::string r = c.reply;
        EXPECT_EQ(FeedAll(h, Bytes(r.begin(), r.end()), sent), c.status) << c.reply;
        if (c.status == Status::Failed) {
            EXPECT_EQ(h.LastError(), kProxyErrorHandshake);
        }
    }
}

TEST(ProxyHandshake, WorstRepliesEndWithAnError)
{
    // A header that never ends.
    ProxyHandshake h;
    h.Configure(kProxyHttp, ByAddress(), false, "", "");
    Bytes first, sent;
    ASSERT_TRUE(h.Start(first));
    // The status line comes on top of kMaxHttpReply further bytes, so the reply passes the limit
    // without a blank line, and its 200 must not save it.
    std::string head = "HTTP/1.1 200 OK\r\n" + std::string(ProxyHandshake::kMaxHttpReply, 'x');
    EXPECT_EQ(FeedAll(h, Bytes(head.begin(), head.end()), sent), Status::Failed);

    // Data before the first message, and a failed read in the SOCKS5 logon step.
    ProxyHandshake early;
    early.Configure(kProxySocks5, ByAddress(), false, "", "");
    size_t consumed;
    // Start was never called on this object, so no reply can be due yet and the first byte is
    // refused.
    EXPECT_EQ(early.Feed(first.data(), 1, consumed, sent), Status::Failed);
    EXPECT_EQ(early.LastError(), kProxyErrorHandshake);

    ProxyHandshake logon;
    logon.Configure(kProxySocks5, ByAddress(), true, std::string(300, 'u'), "p");
    // Start still succeeds, because the user name is sent only after the proxy has chosen method
    // 2. The name's length is refused at that step.
    ASSERT_TRUE(logon.Start(first));
    EXPECT_EQ(FeedAll(logon, {5, 2}, sent), Status::Failed);  // a user name beyond 255 bytes
    logon.Configure(kProxySocks5, ByAddress(), true, "u", "p");
    ASSERT_TRUE(logon.Start(first));
    ASSERT_EQ(FeedAll(logon, {5, 2}, sent), Status::Continue);
    // A failed read reports the error of the step it interrupts, here the wait for the logon's
    // answer.
    EXPECT_EQ(logon.ReceiveFailed(), Status::Failed);
    EXPECT_EQ(logon.LastError(), kProxyErrorLogon);
}

}  // namespace

namespace {

// A bind gets two replies: the first gives Bound with the address and port where the proxy
// listens, the second gives Accepted once the peer has arrived.
TEST(ProxyHandshake, BindRepliesReportTheAddressThenTheArrival)
{
    ProxyHandshake h;
    h.SetProxyAddress(0x0100007F);
    h.Configure(kProxySocks4, ByAddress(), false, "", "", ProxyHandshake::kCommandBind);
    Bytes first, sent;
    ASSERT_TRUE(h.Start(first));
    EXPECT_EQ(first[1], 2);
    // The port is in bytes 2 and 3, high byte first. The address bytes are zero, so BoundAddress
    // falls back to the one given to SetProxyAddress.
    EXPECT_EQ(FeedAll(h, {0, 90, 0x12, 0x34, 0, 0, 0, 0}, sent), Status::Bound);
    EXPECT_EQ(h.BoundAddress(), 0x0100007Fu);  // 0 means the proxy's own address
    EXPECT_EQ(h.BoundPort(), 0x1234);
    EXPECT_EQ(FeedAll(h, {0, 90, 0, 0, 0, 0, 0, 0}, sent), Status::Accepted);

    // A SOCKS5 bind reply too short to hold an address and a port.
    h.Configure(kProxySocks5, ByAddress(), false, "", "", ProxyHandshake::kCommandBind);
    ASSERT_TRUE(h.Start(first));
    // After the method choice 5 0, the reply is 7 bytes long and its name has length 0, so no
    // address can be taken from it.
    EXPECT_EQ(FeedAll(h, {5, 0, 5, 0, 0, 3, 0, 0, 0}, sent), Status::Failed);
    EXPECT_EQ(h.LastError(), kProxyErrorHandshake);

    h.Configure(kProxyHttp, ByAddress(), false, "", "", ProxyHandshake::kCommandBind);
    // HTTP CONNECT can only open outgoing connections, so a bind is refused before anything is
    // sent.
    EXPECT_FALSE(h.Start(first));
}

}  // namespace

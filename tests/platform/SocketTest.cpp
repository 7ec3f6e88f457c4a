/*
 * Runs TCP sockets against each other over the loopback address. A listener is bound to a port the
 * system picks, a client connects to it, and polling reports when a connection or a byte is
 * waiting. A second test checks that a port without a listener turns the client away.
 */
#include "platform/Socket.h"

#include <gtest/gtest.h>

namespace {

uint32_t Loopback()
{
    uint32_t address = 0;
    EXPECT_TRUE(platform::ParseIPv4("127.0.0.1", address));
    return address;
}

// Connects to the port; the result of the connect (Done or Failed).
platform::SocketIo ConnectTo(platform::TcpSocket& client, uint16_t port)
{
    EXPECT_TRUE(client.Create());
    platform::SocketIo io = client.StartConnect(Loopback(), port);
    // The connect may still be under way. A socket turns writable when the attempt ends either
    // way, so the error must be read to tell success from refusal.
    if (io == platform::SocketIo::WouldBlock) {
        client.Wait(platform::TcpSocket::kWritable, 5000);
        io = client.ConnectError() == 0 ? platform::SocketIo::Done : platform::SocketIo::Failed;
    }
    return io;
}

TEST(Socket, ALoopbackListenerTakesConnectionsAndPollsThem)
{
    platform::TcpSocket listener;
    ASSERT_TRUE(listener.Create());
    // Port 0 asks the system for a free port, which is why clients must ask LocalPort for the real
    // number.
    ASSERT_TRUE(listener.BindLoopback(0));
    ASSERT_TRUE(listener.Listen(4));
    ASSERT_NE(listener.LocalPort(), 0);

    platform::TcpSocket client;
    ASSERT_EQ(ConnectTo(client, listener.LocalPort()), platform::SocketIo::Done);
    platform::SocketPoll polls[] = {{&listener, platform::TcpSocket::kReadable, 0}};
    ASSERT_EQ(platform::PollSockets(polls, 1, 5000), 1);
    EXPECT_EQ(polls[0].ready, platform::TcpSocket::kReadable);
    platform::TcpSocket accepted = listener.Accept();
    ASSERT_TRUE(accepted.IsOpen());
    EXPECT_EQ(accepted.PeerAddress(), Loopback());

    // Nothing to read yet: a poll times out; one byte later the socket is readable.
    platform::SocketPoll both[] = {{&accepted, platform::TcpSocket::kReadable, 0},
                                   {&client, platform::TcpSocket::kWritable, 0}};
    // The count of 1 leaves out the client, whose writability would otherwise make the result 1.
    EXPECT_EQ(platform::PollSockets(both, 1, 0), 0);
    platform::SocketIo io;
    ASSERT_EQ(client.Send("x", 1, io), 1);
    // The client is writable already, so a result of 2 depends on the byte reaching the accepted
    // socket.
    ASSERT_EQ(platform::PollSockets(both, 2, 5000), 2);
    EXPECT_EQ(both[0].ready, platform::TcpSocket::kReadable);
    EXPECT_EQ(both[1].ready, platform::TcpSocket::kWritable);
}

TEST(Socket, ABoundSocketThatDoesNotListenRefuses)
{
    platform::TcpSocket bound;
    // Holding the port without listening keeps other programs from listening there, so the refusal
    // is dependable.
    ASSERT_TRUE(bound.Create());
    ASSERT_TRUE(bound.BindLoopback(0));
    platform::TcpSocket client;
    EXPECT_EQ(ConnectTo(client, bound.LocalPort()), platform::SocketIo::Failed);
}

}  // namespace

// The proxy socket's receive loop on what a proxy answers, over a real loopback
// connection: the first byte picks the proxy kind, the logon, the target form and
// connect or bind; the second the size of the pieces the proxy writes; the rest is the
// proxy's answer, written piece by piece, then the proxy hangs up. The target named by
// text holds a byte no resolver is asked about, so it goes to the proxy as a name.
#include "framework/net/ProxySocket.h"
#include "platform/Socket.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class ProbeSocket : public CProxySocket {
public:
    bool failed = false;
    bool finished = false;

protected:
    void OnSend(int) override { finished = CurrentOperation() == kOperationNone; }
    void OnAccept(int) override { finished = true; }
    void OnProxyError(int) override { failed = true; }
    void OnProxyBound(uint32_t, uint16_t) override {}
};

// Reads and drops what the client sent, so its writes never wait.
void Drain(platform::TcpSocket& peer)
{
    char sink[4096];
    platform::SocketIo io;
    while (peer.Receive(sink, sizeof sink, io) > 0) {
    }
}

// Handles what arrived; the bytes written on loopback are readable at once, so a short
// wait only covers scheduling.
void Pump(ProbeSocket& socket)
{
    for (int i = 0; i < 4 && socket.IsOpen() && !socket.failed && !socket.finished; ++i)
        if (!socket.PumpEvent(i == 0 ? 200 : 0))
            break;
}

platform::TcpSocket& Proxy()
{
    static platform::TcpSocket listener = [] {
        platform::TcpSocket s;
        if (!s.Create() || !s.BindLoopback(0) || !s.Listen(8))
            __builtin_trap();
        return s;
    }();
    return listener;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    platform::TcpSocket& listener = Proxy();
    ProbeSocket socket;
    const int kind = kProxySocks4 + (data[0] & 3);
    if (data[0] & 4)
        socket.SetProxy(kind, "127.0.0.1", listener.LocalPort(), "user", "secret");
    else
        socket.SetProxy(kind, "127.0.0.1", listener.LocalPort());
    if (!socket.Create())
        __builtin_trap();
    const bool started = (data[0] & 16)  ? socket.ListenViaProxy(0x0100007F)
                         : (data[0] & 8) ? socket.Connect("game~zone", 3000)
                                         : socket.Connect("127.0.0.1", 3000);
    if (!started)
        return 0;
    if (listener.Wait(platform::TcpSocket::kReadable, 2000) == 0)
        __builtin_trap();
    platform::TcpSocket peer = listener.Accept();
    if (!peer.IsOpen())
        __builtin_trap();
    Pump(socket);  // connected: the first message goes out

    const size_t piece = data[1] % 64 + 1;
    for (size_t at = 2; at < size && socket.IsOpen() && !socket.failed && !socket.finished; at += piece) {
        Drain(peer);
        const size_t n = size - at < piece ? size - at : piece;
        platform::SocketIo io;
        if (peer.Send(data + at, n, io) != static_cast<long>(n))
            break;
        Pump(socket);
    }
    Drain(peer);
    peer.Close();
    Pump(socket);
    // Once through, the bytes behind the answer are the tunnel's.
    if (socket.finished && !socket.failed && socket.IsOpen()) {
        char rest[256];
        platform::SocketIo io;
        socket.Receive(rest, sizeof rest, io);
    }
    return 0;
}

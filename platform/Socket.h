#pragma once
// A minimal non-blocking IPv4 TCP socket: what the proxy connector needs (connect,
// wait for an event, send, receive, hand the connection on).

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A dotted address, else the first IPv4 address of the name; network byte order.
bool ParseIPv4(const std::string& text, uint32_t& address);
bool ResolveIPv4(const std::string& host, uint32_t& address);
std::string FormatIPv4(uint32_t address);

// Prepares the process for sockets: a write to a connection that the peer closed gives
// an error instead of ending the process. Answers whether it worked.
bool StartSocketLayer();

// Whether the descriptor is a TCP socket in the established state (a connect still
// running, a peer's close or a reset all answer false).
bool IsTcpEstablished(int fd);

enum class SocketIo { Done, WouldBlock, Failed };

class TcpSocket {
public:
    static constexpr int kReadable = 1;
    static constexpr int kWritable = 2;
    static constexpr int kError = 4;

    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    bool Create();
    bool IsOpen() const { return fd_ >= 0; }
    int Handle() const { return fd_; }
    void Close();

    // Starts a connect (address in network order, port in host order): Done when
    // connected at once, WouldBlock while it runs (wait for kWritable), else Failed.
    SocketIo StartConnect(uint32_t address, uint16_t port);
    // The result of a finished connect: 0 or the system's error code.
    int ConnectError() const;
    // Waits up to timeoutMs for the events asked for (kReadable, kWritable); returns
    // the events that came (kError for a failed or closed socket), 0 on timeout.
    int Wait(int events, int timeoutMs) const;

    // Bytes sent or received (0 received: the peer closed), or -1 with WouldBlock
    // or Failed in io.
    long Send(const void* bytes, size_t n, SocketIo& io);
    long Receive(void* out, size_t n, SocketIo& io);
    // Binds to the address (network order; 0: every address) and port (0: any free).
    bool Bind(uint32_t address, uint16_t port);
    // Binds to the port on every address (0: any free port) and listens.
    bool BindAndListen(uint16_t port, int backlog);
    // Binds to the port on 127.0.0.1 only (0: any free port); Listen starts taking
    // connections. A bound socket that does not listen refuses every connect.
    bool BindLoopback(uint16_t port);
    bool Listen(int backlog);
    // The port bound to (host order), 0 when none.
    uint16_t LocalPort() const;
    // A waiting connection (non-blocking), or a closed socket.
    TcpSocket Accept();

    // The peer's IPv4 address (network order), 0 when unknown.
    uint32_t PeerAddress() const;

private:
    int fd_ = -1;
};

// One socket of a PollSockets call: the events asked for in, those that came out.
struct SocketPoll {
    const TcpSocket* socket = nullptr;
    int events = 0;
    int ready = 0;
};
// Waits up to timeoutMs for any of the sockets; fills ready (kReadable, kWritable,
// kError) and returns how many sockets have events, 0 on timeout, -1 on failure.
int PollSockets(SocketPoll* sockets, size_t count, int timeoutMs);

}  // namespace platform

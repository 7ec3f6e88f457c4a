#pragma once
// A TCP socket that can reach its target through a proxy (SOCKS4, SOCKS4A, SOCKS5,
// HTTP CONNECT). While the handshake runs, Send and Receive report WouldBlock; once
// it is done the socket passes data through and can be handed on.

#include "framework/net/ProxyHandshake.h"
#include "platform/Clock.h"
#include "platform/Socket.h"

#include <cstdint>
#include <optional>
#include <string>

class CProxySocket {
public:
    enum Operation { kOperationNone = 0, kOperationConnect = 1, kOperationListen = 2 };

    CProxySocket() = default;
    virtual ~CProxySocket() = default;
    CProxySocket(const CProxySocket&) = delete;
    CProxySocket& operator=(const CProxySocket&) = delete;

    void SetProxy(int type);
    void SetProxy(int type, const std::string& host, uint16_t port);
    void SetProxy(int type, const std::string& host, uint16_t port, const std::string& user,
                  const std::string& password);

    bool Create();
    // Connects to the host (dotted or a name) directly or through the proxy; false
    // when it fails at once (LastError tells why).
    bool Connect(const std::string& host, uint16_t port);
    bool ConnectAddr(uint32_t address, uint16_t port);
    // Binds through the proxy for a connection from the address (network order): the
    // proxy reports where it listens (OnProxyBound), then the peer's arrival (OnAccept).
    bool ListenViaProxy(uint32_t address);
    // Without a proxy: listens on the port (0: any) with a backlog of 5.
    bool Listen(uint16_t port = 0);
    uint16_t LocalPort() const { return socket_.LocalPort(); }
    // Through a proxy the connected socket itself moves into target; without one a
    // waiting connection is accepted into it.
    bool AcceptProxied(CProxySocket& target);
    long Send(const void* bytes, size_t n, platform::SocketIo& io);
    long Receive(void* out, size_t n, platform::SocketIo& io);
    virtual void Close();

    // Waits up to timeoutMs for one socket event and handles it; false when none came.
    bool PumpEvent(int timeoutMs);

    // The clock of the connector's deadline and of the handshake's writes (tests give a
    // fake one); the system clock by default.
    void SetClock(const platform::Clock& clock) { clock_ = &clock; }

    int LastError() const { return error_; }
    int CurrentOperation() const { return operation_; }
    int ProxyKind() const { return proxyType_; }
    bool IsOpen() const { return socket_.IsOpen(); }
    // Hands the connected socket on (to the game connection); this object is closed.
    platform::TcpSocket DetachSocket();

protected:
    // Microseconds on the clock by which a handshake message must be written; without it
    // each message gets kSendLimitMs of its own.
    void SetDeadline(std::optional<int64_t> deadline) { deadline_ = deadline; }
    const platform::Clock& GetClock() const { return *clock_; }
    static constexpr int kSendLimitMs = 10000;

    virtual void OnConnect(int error);
    virtual void OnReceive(int error);
    virtual void OnSend(int error);
    virtual void OnAccept(int error);
    virtual void OnProxyError(int operation) = 0;
    virtual void OnProxyBound(uint32_t address, uint16_t port) = 0;

private:
    bool ConnectToProxy(const ProxyTarget& target, int operation);
    bool SendWhole(const std::vector<uint8_t>& message);
    void FailHandshake(int error);
    void FinishHandshake();

    platform::TcpSocket socket_;
    int proxyType_ = kProxyNone;
    std::string proxyHost_;
    uint16_t proxyPort_ = 0;
    std::string user_, password_;
    bool logon_ = false;
    int operation_ = kOperationNone;
    int error_ = kProxyErrorNone;
    bool connecting_ = false;
    bool listening_ = false;
    ProxyHandshake handshake_;
    const platform::Clock* clock_ = &platform::SystemClock();
    std::optional<int64_t> deadline_;
};

// The connector the game-server client uses: waits until the tunnel (or a direct
// connection) is up.
class CConnectSocket : public CProxySocket {
public:
    // Types 3 and 4 with a user name log on; types other than 0 to 4 fail at once.
    // The wait ends with success, or with failure when the connect or the handshake
    // fails or timeoutSeconds have passed since the call, however the proxy trickles.
    bool ConnectWait(const std::string& host, uint16_t port, int proxyType, const std::string& proxyHost,
                     uint16_t proxyPort, const std::string& user, const std::string& password,
                     int timeoutSeconds);

protected:
    void OnSend(int error) override;
    void OnProxyError(int) override { failed_ = true; }
    void OnProxyBound(uint32_t, uint16_t) override {}

private:
    int sendCount_ = 0;
    bool connected_ = false;
    bool failed_ = false;
};

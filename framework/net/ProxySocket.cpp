/*
 * Opens a TCP connection directly or through a proxy and can then hand the socket on. A connect
 * call only starts the attempt; PumpEvent waits for one socket event and turns it into OnConnect,
 * OnSend, OnAccept or OnReceive, where the proxy handshake is begun and fed. operation_ and
 * connecting_ are the shared state: while either is set, Send and Receive hold the caller off.
 * ConnectWait runs this cycle in a loop under one deadline and learns the outcome from the OnSend
 * and OnProxyError callbacks.
 */
#include "framework/net/ProxySocket.h"

#include "platform/GuiWait.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

namespace {

// Whole milliseconds covering the microseconds left (at least 0, at most INT_MAX).
int MillisecondsCovering(int64_t microseconds)
{
    if (microseconds <= 0)
        return 0;
    // Rounding up keeps a rest of under a millisecond from becoming a zero timeout, which would
    // make the waiting loops spin: 1 gives 1 and 1500 gives 2.
    return int(std::min<int64_t>((microseconds + 999) / 1000, INT_MAX));
}

} // namespace

void CProxySocket::SetProxy(int type)
{
    SetProxy(type, std::string(), 0);
}

void CProxySocket::SetProxy(int type, const std::string& host, uint16_t port)
{
    proxyType_ = type;
    proxyHost_ = host;
    proxyPort_ = port;
    // A logon from an earlier call must not go to the new proxy, so it is dropped here.
    user_.clear();
    password_.clear();
    logon_ = false;
}

void CProxySocket::SetProxy(int type, const std::string& host, uint16_t port, const std::string& user,
                            const std::string& password)
{
    SetProxy(type, host, port);
    user_ = user;
    password_ = password;
    logon_ = true;
}

bool CProxySocket::Create()
{
    operation_ = kOperationNone;
    connecting_ = false;
    return socket_.Create();
}

bool CProxySocket::ConnectToProxy(const ProxyTarget& target, int operation)
{
    uint32_t proxyAddress = 0;
    if (!platform::ResolveIPv4(proxyHost_, proxyAddress) || !socket_.IsOpen()) {
        error_ = kProxyErrorConnect;
        return false;
    }
    if (socket_.StartConnect(proxyAddress, proxyPort_) == platform::SocketIo::Failed) {
        error_ = kProxyErrorConnect;
        return false;
    }
    handshake_.SetProxyAddress(proxyAddress);
    handshake_.Configure(proxyType_, target, logon_, user_, password_,
                         operation == kOperationListen ? ProxyHandshake::kCommandBind
                                                       : ProxyHandshake::kCommandConnect);
    // Set only once the connect has started, so a failure above adds no pending operation;
    // OnConnect begins the handshake only when it finds one here.
    operation_ = operation;
    connecting_ = true;
    return true;
}

bool CProxySocket::Connect(const std::string& host, uint16_t port)
{
    error_ = kProxyErrorNone;
    uint32_t address = 0;
    bool resolved = platform::ResolveIPv4(host, address);
    if (proxyType_ == kProxyNone) {
        if (!resolved || !socket_.IsOpen() || socket_.StartConnect(address, port) == platform::SocketIo::Failed) {
            error_ = kProxyErrorConnect;
            return false;
        }
        connecting_ = true;
        return true;
    }
    ProxyTarget target;
    target.host = host;
    target.port = port;
    // The name is looked up here even for a proxy, but among the proxy types only SOCKS4 insists
    // on the result: for the others an unknown name travels on in target.host with the address
    // left at its default.
    if (resolved) {
        target.address = address;
    } else if (proxyType_ == kProxySocks4) {
        error_ = kProxyErrorUnresolved;
        return false;
    }
    return ConnectToProxy(target, kOperationConnect);
}

bool CProxySocket::ConnectAddr(uint32_t address, uint16_t port)
{
    error_ = kProxyErrorNone;
    if (proxyType_ == kProxyNone) {
        if (!socket_.IsOpen() || socket_.StartConnect(address, port) == platform::SocketIo::Failed) {
            error_ = kProxyErrorConnect;
            return false;
        }
        connecting_ = true;
        return true;
    }
    ProxyTarget target;
    target.address = address;
    target.port = port;
    return ConnectToProxy(target, kOperationConnect);
}

bool CProxySocket::ListenViaProxy(uint32_t address)
{
    error_ = kProxyErrorNone;
    ProxyTarget target;
    target.address = address;
    target.port = 0;
    return ConnectToProxy(target, kOperationListen);
}

bool CProxySocket::Listen(uint16_t port)
{
    if (!socket_.IsOpen() || !socket_.BindAndListen(port, 5))
        return false;
    listening_ = true;
    return true;
}

bool CProxySocket::AcceptProxied(CProxySocket& target)
{
    if (proxyType_ != kProxyNone) {
        // The move waits for the handshake's end: OnReceive clears operation_ before it calls
        // OnAccept, so a handler can call this from there.
        if (!socket_.IsOpen() || operation_ != kOperationNone)
            return false;
        target.Close();
        target.socket_ = std::move(socket_);
        Close();
        return true;
    }
    platform::TcpSocket accepted = socket_.Accept();
    if (!accepted.IsOpen())
        return false;
    target.Close();
    target.socket_ = std::move(accepted);
    return true;
}

long CProxySocket::Send(const void* bytes, size_t n, platform::SocketIo& io)
{
    // The caller's bytes would otherwise land in the middle of the handshake, or replies to it be
    // read as data. The handshake itself uses socket_ directly and is not held off.
    if (operation_ != kOperationNone || connecting_) {
        io = platform::SocketIo::WouldBlock;
        return -1;
    }
    return socket_.Send(bytes, n, io);
}

long CProxySocket::Receive(void* out, size_t n, platform::SocketIo& io)
{
    if (operation_ != kOperationNone || connecting_) {
        io = platform::SocketIo::WouldBlock;
        return -1;
    }
    return socket_.Receive(out, n, io);
}

void CProxySocket::Close()
{
    // error_ and the proxy settings survive, so LastError still tells the cause after a failure
    // and the proxy need not be set again.
    operation_ = kOperationNone;
    connecting_ = false;
    listening_ = false;
    handshake_ = ProxyHandshake();
    socket_.Close();
}

platform::TcpSocket CProxySocket::DetachSocket()
{
    // Moved out first, since Close would otherwise shut the connection being handed on.
    platform::TcpSocket out = std::move(socket_);
    Close();
    return out;
}

bool CProxySocket::PumpEvent(int timeoutMs)
{
    if (!socket_.IsOpen())
        return false;
    int wanted = connecting_ ? platform::TcpSocket::kWritable : platform::TcpSocket::kReadable;
    int events = socket_.Wait(wanted, timeoutMs);
    if (events == 0)
        return false;
    if (connecting_) {
        connecting_ = false;
        int error = socket_.ConnectError();
        OnConnect(error);
        // OnConnect may have closed the socket because the first handshake message failed, and
        // then no OnSend may count as progress.
        if (error == 0 && socket_.IsOpen())
            OnSend(0);  // the connected socket is writable
        return true;
    }
    if (listening_) {
        OnAccept(events & platform::TcpSocket::kError ? -1 : 0);
        return true;
    }
    OnReceive(events & platform::TcpSocket::kError ? -1 : 0);
    return true;
}

void CProxySocket::FailHandshake(int error)
{
    // Close resets operation_, so the value for the callback is saved first.
    int operation = operation_;
    error_ = error;
    Close();
    OnProxyError(operation);
}

void CProxySocket::FinishHandshake()
{
    // Cleared first, so that an OnSend handler can already send through the tunnel.
    operation_ = kOperationNone;
    OnSend(0);
}

bool CProxySocket::SendWhole(const std::vector<uint8_t>& message)
{
    // A non-blocking send may take only part of the message: the rest follows as the
    // socket becomes writable again, until the deadline.
    const int64_t deadline =
        deadline_ ? *deadline_ : clock_->NowMicroseconds() + int64_t{kSendLimitMs} * 1000;
    size_t sent = 0;
    while (sent < message.size()) {
        platform::SocketIo io;
        const long n = socket_.Send(message.data() + sent, message.size() - sent, io);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (io != platform::SocketIo::WouldBlock)
            return false;
        const int64_t left = deadline - clock_->NowMicroseconds();
        if (left <= 0)
            return false;
        socket_.Wait(platform::TcpSocket::kWritable, MillisecondsCovering(left));
    }
    return true;
}

void CProxySocket::OnConnect(int error)
{
    error_ = kProxyErrorNone;
    if (error != 0) {
        operation_ = kOperationNone;
        socket_.Close();
        error_ = kProxyErrorConnect; // before the callback, which may ask for it
        OnProxyError(kOperationConnect);
        return;
    }
    if ((operation_ != kOperationConnect && operation_ != kOperationListen) || handshake_.Step() != 0)
        return;
    std::vector<uint8_t> first;
    if (!handshake_.Start(first)) {
        FailHandshake(handshake_.LastError());
        return;
    }
    if (!SendWhole(first))
        FailHandshake(kProxyErrorHandshake);
}

void CProxySocket::OnReceive(int error)
{
    if (operation_ == kOperationNone)
        return;
    if (error != 0) {
        // The handshake hears of the failure before its error is read, and the error is passed by
        // value because FailHandshake replaces handshake_.
        handshake_.ReceiveFailed();
        FailHandshake(handshake_.LastError());
        return;
    }
    uint8_t buffer[512];
    for (;;) {
        // Bytes that come after the deadline are left unread: the wait ends as timed out,
        // however fast a trickling peer delivers them.
        if (deadline_ && clock_->NowMicroseconds() >= *deadline_)
            return;
        // No more is read than the handshake asks for, since bytes left in the buffer when it ends
        // are dropped, while those in the socket stay for the next reader. Wanting 10 reads up to
        // 10, wanting 2000 up to 512.
        size_t want = handshake_.BytesWanted();
        if (want == 0) {
            FailHandshake(kProxyErrorHandshake);
            return;
        }
        platform::SocketIo io;
        long got = socket_.Receive(buffer, want < sizeof buffer ? want : sizeof buffer, io);
        if (got < 0 && io == platform::SocketIo::WouldBlock)
            return;
        if (got <= 0) {
            handshake_.ReceiveFailed();
            FailHandshake(handshake_.LastError());
            return;
        }
        size_t at = 0;
        // One read may hold several steps, so the rest is fed again from where the last step
        // stopped, after any answer it asked for has been sent.
        while (at < static_cast<size_t>(got)) {
            size_t consumed = 0;
            std::vector<uint8_t> toSend;
            ProxyHandshake::Status status =
                handshake_.Feed(buffer + at, static_cast<size_t>(got) - at, consumed, toSend);
            at += consumed;
            if (status == ProxyHandshake::Status::Failed) {
                FailHandshake(handshake_.LastError());
                return;
            }
            if (!toSend.empty() && !SendWhole(toSend)) {
                FailHandshake(kProxyErrorHandshake);
                return;
            }
            if (status == ProxyHandshake::Status::Done) {
                FinishHandshake();
                return;
            }
            // Binding is only the first of two reports: operation_ stays set and the loop goes on
            // until the peer's arrival comes as Accepted.
            if (status == ProxyHandshake::Status::Bound)
                OnProxyBound(handshake_.BoundAddress(), handshake_.BoundPort());
            if (status == ProxyHandshake::Status::Accepted) {
                operation_ = kOperationNone;
                OnAccept(0);
                return;
            }
            // A step that takes nothing would repeat forever on the same bytes.
            if (consumed == 0)
                break;
        }
    }
}

void CProxySocket::OnSend(int) {}

void CProxySocket::OnAccept(int) {}

bool CConnectSocket::ConnectWait(const std::string& host, uint16_t port, int proxyType, const std::string& proxyHost,
                                 uint16_t proxyPort, const std::string& user, const std::string& password,
                                 int timeoutSeconds)
{
    // A user name given with a SOCKS4 type is not stored, since only SOCKS5 and HTTP take the
    // logon overload. An unknown type is refused before a socket is created.
    if (proxyType == kProxyNone)
        SetProxy(kProxyNone);
    else if ((proxyType == kProxySocks5 || proxyType == kProxyHttp) && !user.empty())
        SetProxy(proxyType, proxyHost, proxyPort, user, password);
    else if (proxyType >= kProxySocks4 && proxyType <= kProxyHttp)
        SetProxy(proxyType, proxyHost, proxyPort);
    else
        return false;
    if (!Create())
        return false;
    sendCount_ = 0;
    connected_ = false;
    failed_ = false;
    if (!Connect(host, port)) {
        Close();
        return false;
    }
    // One deadline from the start for the connect and the whole handshake: socket events
    // do not extend it, so a proxy that trickles bytes cannot hold the caller longer.
    const int64_t deadline = GetClock().NowMicroseconds() + int64_t{std::max(timeoutSeconds, 0)} * 1000000;
    // SendWhole and OnReceive keep to the same deadline, so a write or read inside a callback ends
    // with it too. A timeout of 0 or less gives a deadline already reached, and the loop fails at
    // its first pass.
    SetDeadline(deadline);
    while (!connected_ && !failed_) {
        const int64_t left = deadline - GetClock().NowMicroseconds();
        const bool handled =
            left > 0 && platform::GuiWaitSliced(std::chrono::milliseconds(MillisecondsCovering(left)),
                                                [this](std::chrono::milliseconds slice) {
                                                    // A closed socket ends the wait like a handled
                                                    // event, because a failed handshake closes it and no
                                                    // event would follow.
                                                    return !IsOpen() || PumpEvent(static_cast<int>(slice.count()));
                                                });
        if (!handled || !IsOpen())
            break;
    }
    // The deadline belongs to this call alone; left in place it would make OnReceive stop reading
    // in a later handshake.
    SetDeadline(std::nullopt);
    if (!connected_ || failed_) {
        Close();
        return false;
    }
    return true;
}

void CConnectSocket::OnSend(int error)
{
    CProxySocket::OnSend(error);
    // For a proxy, PumpEvent makes the first call once OnConnect has sent the opening message, and
    // FinishHandshake makes the second.
    ++sendCount_;
    // Through a proxy the first call is the proxy connection, the second the tunnel;
    // a direct connection is up at the first.
    if (sendCount_ >= (ProxyKind() == kProxyNone ? 1 : 2))
        connected_ = true;
}

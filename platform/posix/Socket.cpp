/*
 * Wraps non-blocking IPv4 TCP sockets, host lookup and readiness polling. A TcpSocket owns one
 * descriptor, or -1 for none. After Create, an outgoing connection goes through StartConnect, Wait
 * and ConnectError, while an incoming one needs a bind, a listen and then Accept. Send and Receive
 * set a SocketIo value that tells the caller whether to go on, poll again or give up. The class
 * methods take and return addresses in network byte order and ports in host order.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <vector>

namespace platform {

bool ParseIPv4(const std::string& text, uint32_t& address)
{
    in_addr parsed{};
    if (text.empty() || inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    // inet_pton already yields network byte order. On failure the output keeps its old value.
    address = parsed.s_addr;
    return true;
}

bool ResolveIPv4(const std::string& host, uint32_t& address)
{
    if (ParseIPv4(host, address))
        return true;
    // 253 characters is the longest name DNS can express in text form.
    if (host.empty() || host.size() > 253)
        return false;
    for (unsigned char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '.' || c == '_';
        if (!ok)
            return false;  // no host name; never handed to the resolver
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Asking for one socket type keeps the resolver from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    // This call blocks until the lookup ends, unlike the socket operations below.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list)
        return false;
    bool found = false;
    for (addrinfo* it = list; it; it = it->ai_next) {
        if (it->ai_family == AF_INET && it->ai_addrlen >= sizeof(sockaddr_in)) {
            sockaddr_in in;
            std::memcpy(&in, it->ai_addr, sizeof in);
            address = in.sin_addr.s_addr;
            found = true;
            break;
        }
    }
    freeaddrinfo(list);
    return found;
}

std::string FormatIPv4(uint32_t address)
{
    in_addr in{};
    in.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &in, text, sizeof text);
    return text;
}

bool StartSocketLayer()
{
    // Writing to a connection the peer has closed raises SIGPIPE, which ends the process by
    // default. The setting is process-wide, so it also covers writes made without MSG_NOSIGNAL.
    return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
}

bool IsTcpEstablished(int fd)
{
    if (fd < 0)
        return false;
    tcp_info info{};
    socklen_t length = sizeof info;
    // A kernel may fill in less than the whole structure; only the state field is needed here.
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 || length < sizeof info.tcpi_state)
        return false;
    return info.tcpi_state == TCP_ESTABLISHED;
}

TcpSocket::~TcpSocket()
{
    Close();
}

TcpSocket::TcpSocket(TcpSocket&& other) noexcept : fd_(other.fd_)
{
    // Ownership moves with the descriptor; left in place, both destructors would close the same
    // number.
    other.fd_ = -1;
}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept
{
    // Without this test a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool TcpSocket::Create()
{
    Close();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    int one = 1;
    // Turns off Nagle's algorithm so small writes go out at once. A failure costs only latency, so
    // the result is ignored.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

void TcpSocket::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

SocketIo TcpSocket::StartConnect(uint32_t address, uint16_t port)
{
    if (fd_ < 0)
        return SocketIo::Failed;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    to.sin_port = htons(port);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0)
        return SocketIo::Done;
    // EINPROGRESS is the usual answer on a non-blocking socket: the caller waits for kWritable,
    // then a ConnectError of 0 means connected.
    return errno == EINPROGRESS ? SocketIo::WouldBlock : SocketIo::Failed;
}

int TcpSocket::ConnectError() const
{
    // Reading SO_ERROR also clears it, so a second call can return 0 for the same failed
    // connection.
    int error = 0;
    socklen_t length = sizeof error;
    if (fd_ < 0 || getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return fd_ < 0 ? EBADF : errno;
    return error;
}

int TcpSocket::Wait(int events, int timeoutMs) const
{
    if (fd_ < 0)
        return kError;
    pollfd p{fd_, 0, 0};
    if (events & kReadable)
        p.events |= POLLIN;
    if (events & kWritable)
        p.events |= POLLOUT;
    int n;
    do {
        n = poll(&p, 1, timeoutMs);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return n == 0 ? 0 : kError;
    int result = 0;
    // A hang-up counts as readable so that the caller goes on to Receive, which delivers the
    // remaining data and then 0.
    if (p.revents & (POLLIN | POLLHUP))
        result |= kReadable;
    if (p.revents & POLLOUT)
        result |= kWritable;
    if (p.revents & (POLLERR | POLLNVAL))
        result |= kError;
    return result;
}

long TcpSocket::Send(const void* bytes, size_t n, SocketIo& io)
{
    ssize_t sent = send(fd_, bytes, n, MSG_NOSIGNAL);
    // The count may be less than n when the send buffer fills; the caller has to send the rest
    // later.
    if (sent >= 0) {
        io = SocketIo::Done;
        return static_cast<long>(sent);
    }
    io = (errno == EAGAIN || errno == EWOULDBLOCK) ? SocketIo::WouldBlock : SocketIo::Failed;
    return -1;
}

long TcpSocket::Receive(void* out, size_t n, SocketIo& io)
{
    ssize_t got;
    do {
        got = recv(fd_, out, n, 0);
    } while (got < 0 && errno == EINTR);
    // With a nonzero n, Done and a count of 0 mean that the peer has closed its side.
    if (got >= 0) {
        io = SocketIo::Done;
        return static_cast<long>(got);
    }
    io = (errno == EAGAIN || errno == EWOULDBLOCK) ? SocketIo::WouldBlock : SocketIo::Failed;
    return -1;
}

bool TcpSocket::Bind(uint32_t address, uint16_t port)
{
    if (fd_ < 0)
        return false;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = address;
    at.sin_port = htons(port);
    return bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
}

namespace {

bool BindTo(int fd, uint32_t hostOrderAddress, uint16_t port)
{
    if (fd < 0)
        return false;
    // Lets a restarted server bind its port while old connections on it are still in TIME_WAIT.
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(hostOrderAddress);
    at.sin_port = htons(port);
    return bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
}

}  // namespace

bool TcpSocket::BindAndListen(uint16_t port, int backlog)
{
    return BindTo(fd_, INADDR_ANY, port) && listen(fd_, backlog) == 0;
}

bool TcpSocket::BindLoopback(uint16_t port)
{
    return BindTo(fd_, INADDR_LOOPBACK, port);
}

bool TcpSocket::Listen(int backlog)
{
    return fd_ >= 0 && listen(fd_, backlog) == 0;
}

// After a bind to port 0 this tells which port the system chose; 0 stands for failure.
uint16_t TcpSocket::LocalPort() const
{
    sockaddr_in at{};
    socklen_t length = sizeof at;
    if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &length) != 0)
        return 0;
    return ntohs(at.sin_port);
}

TcpSocket TcpSocket::Accept()
{
    TcpSocket accepted;
    // On Linux an accepted socket does not inherit the listener's non-blocking flag, so both flags
    // are given again. When nothing is pending the returned socket holds -1.
    if (fd_ >= 0)
        accepted.fd_ = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return accepted;
}

uint32_t TcpSocket::PeerAddress() const
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (fd_ < 0 || getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return 0;
    return peer.sin_addr.s_addr;
}

int PollSockets(SocketPoll* sockets, size_t count, int timeoutMs)
{
    std::vector<pollfd> fds(count);
    for (size_t i = 0; i < count; ++i) {
        // poll skips negative descriptors, so an entry without a socket keeps its index and is
        // never reported ready.
        fds[i].fd = sockets[i].socket ? sockets[i].socket->Handle() : -1;
        if (sockets[i].events & TcpSocket::kReadable)
            fds[i].events |= POLLIN;
        if (sockets[i].events & TcpSocket::kWritable)
            fds[i].events |= POLLOUT;
        // Cleared before polling, so a timeout or failure leaves no readiness from an earlier
        // call.
        sockets[i].ready = 0;
    }
    int n;
    do {
        n = poll(fds.data(), fds.size(), timeoutMs);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return n;
    for (size_t i = 0; i < count; ++i) {
        short r = fds[i].revents;
        if (r & (POLLIN | POLLHUP))
            sockets[i].ready |= TcpSocket::kReadable;
        if (r & POLLOUT)
            sockets[i].ready |= TcpSocket::kWritable;
        if (r & (POLLERR | POLLNVAL))
            sockets[i].ready |= TcpSocket::kError;
    }
    return n;
}

}  // namespace platform

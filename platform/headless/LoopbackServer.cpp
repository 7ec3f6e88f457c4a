/*
 * Runs a test's script against one client on a loopback port. The constructor listens and starts a
 * thread that waits up to five seconds for the client, passes the connection to the script and
 * closes it afterwards. The remaining methods are socket helpers working on the descriptors they
 * are given, with time limits on their waits for input so that a silent peer cannot hang a test.
 * The destructor joins the thread before it closes the listener that the thread uses.
 */
#include "platform/headless/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace platform {
namespace {

bool Readable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

}  // namespace

LoopbackServer::LoopbackServer(Script script)
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 4);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    int listener = listener_;
    // The thread owns its copies of the descriptor and the script and touches no member of the
    // object.
    thread_ = std::thread([listener, script = std::move(script)] {
        if (!Readable(listener, 5000))
            return;
        int fd = accept(listener, nullptr, nullptr);
        if (fd < 0)
            return;
        script(fd);
        close(fd);
    });
}

LoopbackServer::~LoopbackServer()
{
    Wait();
    close(listener_);
}

void LoopbackServer::Wait()
{
    if (thread_.joinable())
        thread_.join();
}

std::vector<unsigned char> LoopbackServer::ReadExactly(int fd, size_t n)
{
    std::vector<unsigned char> bytes;
    unsigned char buffer[4096];
    while (bytes.size() < n && Readable(fd, 5000)) {
        // Never asks for more than is missing, so later bytes stay in the socket: for n = 5000 the
        // first read asks for 4096 and, if that is filled, the next for 904. A short result means
        // a timeout or a closed connection.
        size_t want = n - bytes.size() < sizeof buffer ? n - bytes.size() : sizeof buffer;
        ssize_t got = recv(fd, buffer, want, 0);
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

std::string LoopbackServer::ReadUntil(int fd, const std::string& end, size_t limit)
{
    std::string text;
    char c;
    // Single bytes, so that nothing behind the end mark is taken from the socket. The mark itself
    // is part of the result.
    while (text.size() < limit && Readable(fd, 5000) && recv(fd, &c, 1, 0) == 1) {
        text.push_back(c);
        if (text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
            break;
    }
    return text;
}

void LoopbackServer::WriteAll(int fd, const void* bytes, size_t n)
{
    const char* p = static_cast<const char*>(bytes);
    // One send may take only part of the bytes, so the rest is offered again until all are taken
    // or an error occurs.
    while (n > 0) {
        ssize_t sent = send(fd, p, n, MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        p += sent;
        n -= static_cast<size_t>(sent);
    }
}

void LoopbackServer::Echo(int fd)
{
    char buffer[4096];
    while (Readable(fd, 5000)) {
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        WriteAll(fd, buffer, static_cast<size_t>(got));
    }
}

uint16_t LoopbackServer::PeerPort(int fd)
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return 0;
    return ntohs(peer.sin_port);
}

bool LoopbackServer::PeerClosedWithin(int fd, int ms)
{
    if (!Readable(fd, ms))
        return false;
    char byte;
    // Waiting data also makes a socket readable, so a peek tells the cases apart without consuming
    // the byte: 1 means data, 0 a close, and an error counts as closed.
    return recv(fd, &byte, 1, MSG_PEEK) <= 0;
}

int LoopbackServer::ConnectTo(const uint8_t* address, const uint8_t* port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // Address and port are already in network byte order and are copied unchanged: the port bytes
    // 0x1F 0x90 mean 8080.
    std::memcpy(&to.sin_addr.s_addr, address, 4);
    std::memcpy(&to.sin_port, port, 2);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void LoopbackServer::Relay(int a, int b)
{
    pollfd both[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buffer[8192];
    for (;;) {
        // Ends after ten seconds without traffic from either side, or below as soon as one side
        // closes. Both sockets stay open for the caller.
        if (poll(both, 2, 10000) <= 0)
            return;
        for (int i = 0; i < 2; ++i) {
            // A hang-up or error can be reported without POLLIN; reading then shows the end
            // instead of polling again at once.
            if (!(both[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t got = recv(both[i].fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            WriteAll(both[1 - i].fd, buffer, static_cast<size_t>(got));
        }
    }
}

void LoopbackServer::CloseConnection(int fd)
{
    if (fd >= 0)
        close(fd);
}

}  // namespace platform

/*
 * Lets one thread interrupt another's poll through an eventfd. Signal raises the counter, which
 * makes the descriptor readable and ends WaitSocketOrWake; the woken side then calls Clear, or its
 * next wait returns at once.
 */
#include "platform/WakeDescriptor.h"

#include "platform/Socket.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

WakeDescriptor::~WakeDescriptor()
{
    Close();
}

bool WakeDescriptor::Create()
{
    Close();
    // Non-blocking, so Clear returns at once when there was no signal.
    fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd_ >= 0;
}

void WakeDescriptor::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void WakeDescriptor::Signal()
{
    if (fd_ < 0)
        return;
    uint64_t one = 1;
    ssize_t written;
    do {
        // Signals add up rather than queue: three before a Clear leave the counter at 3, and a
        // single read takes it back to 0.
        written = ::write(fd_, &one, sizeof one);
    } while (written < 0 && errno == EINTR);
}

void WakeDescriptor::Clear()
{
    if (fd_ < 0)
        return;
    uint64_t count;
    ssize_t got;
    do {
        got = ::read(fd_, &count, sizeof count);
    } while (got < 0 && errno == EINTR);
}

SocketWakeEvents WaitSocketOrWake(int socket, int events, const WakeDescriptor& wake, int timeoutMs)
{
    pollfd set[2] = {};
    nfds_t count = 0;
    // The wake descriptor is always entry 0, so the socket, when there is one, is entry 1.
    set[count].fd = wake.Handle();
    set[count].events = POLLIN;
    ++count;
    // A negative socket is left out, which turns the call into a sleep that a signal can end.
    if (socket >= 0) {
        set[count].fd = socket;
        if (events & TcpSocket::kReadable)
            set[count].events |= POLLIN;
        if (events & TcpSocket::kWritable)
            set[count].events |= POLLOUT;
        ++count;
    }
    SocketWakeEvents result;
    int n;
    do {
        n = poll(set, count, timeoutMs);
    } while (n < 0 && errno == EINTR);
    // A timeout and a poll failure look the same to the caller: the result as constructed.
    if (n <= 0)
        return result;
    result.woken = (set[0].revents & POLLIN) != 0;
    if (count > 1) {
        short revents = set[1].revents;
        if (revents & (POLLIN | POLLHUP))
            result.socket |= TcpSocket::kReadable;
        if (revents & POLLOUT)
            result.socket |= TcpSocket::kWritable;
        if (revents & (POLLERR | POLLNVAL))
            result.socket |= TcpSocket::kError;
    }
    return result;
}

}  // namespace platform

#pragma once
// A descriptor that another thread can make readable (an eventfd), and a wait on a
// socket and such a descriptor together: how a socket's worker thread sleeps until
// its socket has an event or it is told to look at its flags.

#include <cstdint>

namespace platform {

class WakeDescriptor {
public:
    WakeDescriptor() = default;
    ~WakeDescriptor();
    WakeDescriptor(const WakeDescriptor&) = delete;
    WakeDescriptor& operator=(const WakeDescriptor&) = delete;

    bool Create();
    bool IsOpen() const { return fd_ >= 0; }
    void Close();
    // Makes the descriptor readable until Clear; safe from any thread.
    void Signal();
    void Clear();
    int Handle() const { return fd_; }

private:
    int fd_ = -1;
};

struct SocketWakeEvents {
    int socket = 0;      // TcpSocket::kReadable, kWritable and kError (a hang-up reads as readable)
    bool woken = false;  // the wake descriptor was signalled
};

// Waits up to timeoutMs (-1: without limit) for the events asked for on the socket
// (a socket of -1 is not watched) or for the wake descriptor.
SocketWakeEvents WaitSocketOrWake(int socket, int events, const WakeDescriptor& wake, int timeoutMs);

}  // namespace platform

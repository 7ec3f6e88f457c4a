/*
 * Carries window messages between two processes of one user over a Unix domain stream socket. One
 * side listens and accepts, the other connects and must send a hello as its first frame; after
 * that both hold the same kind of link. Senders write whole frames on their own thread under
 * writeLock_, while a reader thread per link decodes what arrives and posts it to the queue for
 * the target window. A failed write or read ends the link for good, and Close() stops the reader
 * before it releases the descriptor.
 */
#include "platform/HallLink.h"

#include "platform/ThreadQueue.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative time as a wait without end.
int RemainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// The kernel supplies the peer's user id, so it does not depend on what the peer sends. If it
// cannot be had, the peer counts as another user.
bool PeerIsSameUser(int fd)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
}

// Writes all bytes before the deadline; false when the time ran out or the peer went.
bool WriteAll(int fd, std::string_view bytes, Clock::time_point deadline)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_DONTWAIT leaves the waiting to poll(), where the deadline limits it, and
        // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE, which by default
        // ends the process. The send comes before the time check, so a timeout of 0 still sends
        // what fits at once.
        ssize_t written = send(fd, bytes.data() + done, bytes.size() - done, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (written > 0) {
            done += static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        struct pollfd wait {fd, POLLOUT, 0};
        int left = RemainingMs(deadline);
        if (left == 0 || poll(&wait, 1, left) <= 0 || (wait.revents & (POLLERR | POLLHUP)))
            return false;
    }
    return true;
}

bool SocketAddress(uint32_t hallWindow, sockaddr_un& address, std::string& error)
{
    std::string folder = HallLinkFolder(error);
    if (folder.empty())
        return false;
    std::string path = folder + "hall-" + std::to_string(hallWindow);
    // The path needs room for its closing zero byte too: sun_path has 108 bytes on Linux, so 107
    // characters are the most that fit.
    if (path.size() >= sizeof address.sun_path) {
        error = "the hall link path is too long: " + path;
        return false;
    }
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

class SocketHallLink final : public HallLink {
public:
    SocketHallLink(int fd, int32_t peerProcessId, HallFrameReader reader, uint32_t defaultQueue)
        : fd_(fd), peerProcessId_(peerProcessId), pending_(std::move(reader)), defaultQueue_(defaultQueue)
    {
        // Set before the thread starts; the other way round, a reader that ends at once could have
        // its false overwritten.
        connected_ = true;
        reader_ = std::thread([this] { ReadLoop(); });
    }
    ~SocketHallLink() override { Close(); }

    bool IsConnected() const override { return connected_.load(); }

    // True means that the socket took the frame, not that the peer has handled it.
    bool Post(uint32_t target, uint32_t message, int32_t wParam, int32_t lParam) override
    {
        HallFrame frame;
        frame.type = HALL_FRAME_POST;
        frame.target = target;
        frame.message = message;
        frame.wParam = wParam;
        frame.lParam = lParam;
        return Write(EncodeHallFrame(frame), kHallSendTimeout);
    }

    bool SendCopyData(uint32_t target, uint32_t kind, int32_t wParam, std::string_view bytes,
                      std::chrono::milliseconds timeout) override
    {
        // The receiving reader takes a longer frame as a broken stream, so sending one would cost
        // the whole link.
        if (bytes.size() > kHallFrameMaxBytes)
            return false;
        HallFrame frame;
        frame.type = HALL_FRAME_COPY_DATA;
        frame.target = target;
        frame.message = kind;
        frame.wParam = wParam;
        frame.bytes.assign(bytes);
        return Write(EncodeHallFrame(frame), timeout);
    }

    void RegisterWindow(uint32_t window, uint32_t queueId) override
    {
        std::lock_guard<std::mutex> guard(routesLock_);
        routes_[window] = queueId;
    }
    void UnregisterWindow(uint32_t window) override
    {
        std::lock_guard<std::mutex> guard(routesLock_);
        routes_.erase(window);
    }
    void SetDefaultQueue(uint32_t queueId) override
    {
        std::lock_guard<std::mutex> guard(routesLock_);
        defaultQueue_ = queueId;
    }
    int32_t PeerProcessId() const override { return peerProcessId_; }

    void Close() override
    {
        std::lock_guard<std::mutex> guard(closeLock_);
        if (fd_ < 0)
            return;
        {
            std::lock_guard<std::mutex> writing(writeLock_);
            Break();  // wakes the reader
        }
        // writeLock_ must be free here: ReadLoop() takes it on its way out, so a join under that
        // lock would never return. Close() must not be called on the reader thread, which cannot
        // join itself.
        if (reader_.joinable())
            reader_.join();
        // Taken again so that no Write() is still using the descriptor, whose number the system
        // may hand out anew after close().
        std::lock_guard<std::mutex> writing(writeLock_);
        ::close(fd_);
        fd_ = -1;
    }

private:
    bool Write(const std::string& bytes, std::chrono::milliseconds timeout)
    {
        // Holding the lock for a whole frame keeps the frames of several threads from mixing. The
        // timeout starts once the lock is held, so time spent waiting for another writer comes on
        // top.
        std::lock_guard<std::mutex> guard(writeLock_);
        if (!connected_)
            return false;
        if (!WriteAll(fd_, bytes, Clock::now() + timeout)) {
            // A frame cut short would make the stream unreadable: the link is over.
            Break();
            return false;
        }
        return true;
    }

    // Needs writeLock_ held. The shutdown makes recv() return in the reader and ends the stream
    // for the peer, while fd_ stays open until Close().
    void Break()
    {
        connected_ = false;
        shutdown(fd_, SHUT_RDWR);
    }

    uint32_t QueueFor(uint32_t target)
    {
        std::lock_guard<std::mutex> guard(routesLock_);
        auto found = routes_.find(target);
        return found != routes_.end() ? found->second : defaultQueue_;
    }

    void Route(HallFrame& frame)
    {
        if (frame.type == HALL_FRAME_HELLO)
            return;
        uint32_t queue = QueueFor(frame.target);
        if (queue == 0)
            return;  // nobody listens for that window
        if (frame.type == HALL_FRAME_POST) {
            PostToQueue(queue, frame.message, frame.wParam, frame.lParam);
            return;
        }
        CopyData record;
        record.number = frame.message;
        record.bytes.assign(frame.bytes.begin(), frame.bytes.end());
        // The target window travels in lParam, as a copy-data frame has no lParam of its own.
        PostToQueue(queue, kCopyDataMessage, frame.wParam, frame.target, MakePayload(std::move(record)));
    }

    void ReadLoop()
    {
        char buffer[16384];
        HallFrame frame;
        for (;;) {
            HallFrameReader::Result result;
            // Complete frames are routed before recv(), since Accept() can hand over a reader that
            // already holds some; waiting first could leave them lying until the peer sends more.
            while ((result = pending_.Next(frame)) == HallFrameReader::FRAME)
                Route(frame);
            if (result == HallFrameReader::BROKEN)
                break;
            ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            pending_.Feed(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(got));
        }
        {
            std::lock_guard<std::mutex> guard(writeLock_);
            Break();
        }
        uint32_t queue;
        {
            std::lock_guard<std::mutex> guard(routesLock_);
            queue = defaultQueue_;
        }
        // Also posted after a local Close(), as the loop ends the same way then. Without a default
        // queue nobody is told.
        if (queue != 0)
            PostToQueue(queue, MSG_HALL_LINK_CLOSED, 0, 0);
    }

    int fd_;
    int32_t peerProcessId_;
    HallFrameReader pending_;
    std::atomic<bool> connected_{false};
    std::mutex writeLock_;
    std::mutex closeLock_;
    std::mutex routesLock_;
    std::map<uint32_t, uint32_t> routes_;
    uint32_t defaultQueue_;
    std::thread reader_;
};

class SocketHallLinkListener final : public HallLinkListener {
public:
    SocketHallLinkListener(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~SocketHallLinkListener() override
    {
        ::close(fd_);
        unlink(path_.c_str());
    }

    std::unique_ptr<HallLink> Accept(std::chrono::milliseconds timeout, uint32_t defaultQueue,
                                     std::string& error) override
    {
        // One deadline covers both the connection and the hello, so a silent client cannot use up
        // the timeout twice.
        Clock::time_point deadline = Clock::now() + timeout;
        struct pollfd wait {fd_, POLLIN, 0};
        if (poll(&wait, 1, RemainingMs(deadline)) <= 0) {
            error = "no client came to the hall link";
            return nullptr;
        }
        int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            error = std::string("accept: ") + std::strerror(errno);
            return nullptr;
        }
        if (!PeerIsSameUser(client)) {
            ::close(client);
            error = "a client of another user was refused";
            return nullptr;
        }
        // The client's first frame is its hello.
        HallFrameReader reader;
        HallFrame hello;
        char buffer[256];
        HallFrameReader::Result result;
        while ((result = reader.Next(hello)) == HallFrameReader::NEED_MORE) {
            struct pollfd in {client, POLLIN, 0};
            if (poll(&in, 1, RemainingMs(deadline)) <= 0) {
                result = HallFrameReader::BROKEN;
                break;
            }
            ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
                result = HallFrameReader::BROKEN;
                break;
            }
            reader.Feed(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(got));
        }
        if (result != HallFrameReader::FRAME || hello.type != HALL_FRAME_HELLO) {
            ::close(client);
            error = "the client did not say hello";
            return nullptr;
        }
        // The link owns the client's descriptor from here. The peer's process id is the one it
        // wrote in its hello, and the reader goes along with any bytes that came in behind that
        // frame.
        return std::make_unique<SocketHallLink>(client, hello.wParam, std::move(reader), defaultQueue);
    }

private:
    int fd_;
    std::string path_;
};

}  // namespace

std::string HallLinkFolder(std::string& error)
{
    std::string folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        folder = runtime;
        if (folder.back() != '/')
            folder += '/';
        folder += "zabrik/";
    } else {
        std::error_code ignored;
        std::string temp = std::filesystem::temp_directory_path(ignored).string();
        if (temp.empty())
            temp = "/tmp";
        if (temp.back() != '/')
            temp += '/';
        folder = temp + "zabrik-" + std::to_string(getuid()) + "/";
    }
    // Without the closing slash, lstat() looks at a symbolic link itself and not at the folder
    // behind it, so a link is refused below.
    std::string bare = folder.substr(0, folder.size() - 1);
    // A folder that already exists is left to the checks below. A missing parent is an error, as
    // mkdir() makes one level only.
    if (mkdir(bare.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "the hall link folder " + bare + " cannot be made: " + std::strerror(errno);
        return {};
    }
    struct stat info {};
    if (lstat(bare.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "the hall link folder " + bare + " is not a folder";
        return {};
    }
    // A permission bit for the group or others is enough to refuse the folder: 0750 & 077 leaves
    // 050, while 0700 leaves 0.
    if (info.st_uid != getuid() || (info.st_mode & 077) != 0) {
        error = "the hall link folder " + bare + " is open to others";
        return {};
    }
    return folder;
}

std::unique_ptr<HallLink> ConnectHallLink(uint32_t hallWindow, std::string& error)
{
    sockaddr_un address;
    if (!SocketAddress(hallWindow, address, error))
        return nullptr;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return nullptr;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = std::string("no hall listens at ") + address.sun_path;
        ::close(fd);
        return nullptr;
    }
    if (!PeerIsSameUser(fd)) {
        error = "the hall link's peer runs as another user";
        ::close(fd);
        return nullptr;
    }
    HallFrame hello;
    hello.type = HALL_FRAME_HELLO;
    hello.wParam = static_cast<int32_t>(getpid());
    // Written before the link object exists, so no other frame can get ahead of the hello.
    if (!WriteAll(fd, EncodeHallFrame(hello), Clock::now() + kHallSendTimeout)) {
        error = "the hall did not take the hello";
        ::close(fd);
        return nullptr;
    }
    // The accepting side sends no hello back, so the peer's process id stays 0. Queue 0 means
    // none: frames for unregistered windows are dropped until SetDefaultQueue() names a queue.
    return std::make_unique<SocketHallLink>(fd, 0, HallFrameReader(), 0);
}

std::unique_ptr<HallLinkListener> ListenHallLink(uint32_t hallWindow, std::string& error)
{
    sockaddr_un address;
    if (!SocketAddress(hallWindow, address, error))
        return nullptr;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return nullptr;
    }
    unlink(address.sun_path);  // a socket left by an earlier hall of this user
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        // The text is made before close(), which may change errno.
        error = std::string("the hall link cannot listen at ") + address.sun_path + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    chmod(address.sun_path, 0600);
    return std::make_unique<SocketHallLinkListener>(fd, address.sun_path);
}

}  // namespace platform

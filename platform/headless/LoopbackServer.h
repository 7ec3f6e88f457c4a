#pragma once
// A loopback TCP server for tests: accepts one connection and runs a script on it
// in its own thread, with small blocking helpers for the script.

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class LoopbackServer {
public:
    using Script = std::function<void(int fd)>;
    explicit LoopbackServer(Script script);
    ~LoopbackServer();  // waits for the script
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    // Waits until the script has ended.
    void Wait();

    // Helpers for scripts (5-second limits; a short read gives what came).
    static std::vector<unsigned char> ReadExactly(int fd, size_t n);
    static std::string ReadUntil(int fd, const std::string& end, size_t limit = 65536);
    static void WriteAll(int fd, const void* bytes, size_t n);
    static void WriteAll(int fd, const std::vector<unsigned char>& bytes) { WriteAll(fd, bytes.data(), bytes.size()); }
    static void WriteAll(int fd, const std::string& text) { WriteAll(fd, text.data(), text.size()); }
    // Echoes until the peer closes.
    static void Echo(int fd);
    // The port the peer of a connection sends from (host order); 0 when unknown.
    static uint16_t PeerPort(int fd);
    // Waits up to ms for the peer to close; false when it did not.
    static bool PeerClosedWithin(int fd, int ms);
    // A blocking connection to an IPv4 address and port, both as the wire carries them
    // (4 and 2 bytes, network order); -1 when it fails.
    static int ConnectTo(const uint8_t* address, const uint8_t* port);
    // Copies bytes both ways between two connections until one ends or 10 s pass
    // without any.
    static void Relay(int a, int b);
    static void CloseConnection(int fd);

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace platform

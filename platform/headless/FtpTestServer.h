#pragma once
// A tiny FTP server on loopback for upload tests: one session at a time, any logon
// (or only the expected one), active (PORT/EPRT) and passive (EPSV/PASV) data
// connections, STOR into memory.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class FtpTestServer {
public:
    FtpTestServer(std::string user, std::string password);
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    int Port() const { return port_; }
    // Stored files by their full path ("/dir/name").
    std::map<std::string, std::string> Files();
    // Every command received, in order (PASS arguments replaced by "***").
    std::vector<std::string> Commands();

private:
    void Run();
    void Session(int control);

    std::string user_, password_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::map<std::string, std::string> files_;
    std::vector<std::string> commands_;
    std::thread thread_;
};

}  // namespace platform

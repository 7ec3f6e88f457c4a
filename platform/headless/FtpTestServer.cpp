/*
 * Serves FTP sessions one after another on a single thread and keeps the uploads in memory. The
 * constructor opens the listener and starts Run, which hands each accepted connection to Session.
 * Session keeps the directory, the logon and the prepared data connection in local variables, so
 * nothing of them carries over to the next client. A STOR relies on an earlier PORT, EPRT, PASV or
 * EPSV to say where its data comes from. The stored files and the command list are shared with the
 * test's thread under lock_.
 */
#include "platform/headless/FtpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// Binds to port 0, so the system picks a free port, which getsockname then reads back. On failure
// the answer is -1 and port keeps its value.
int ListenLoopback(int& port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

bool WaitReadable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

// MSG_NOSIGNAL keeps a client that has already hung up from ending the whole test process with
// SIGPIPE.
void SendLine(int fd, const std::string& line)
{
    std::string text = line + "\r\n";
    (void)send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

// Takes one byte at a time, so whatever follows the line stays in the socket for the next call.
// The line comes back without its CR LF; false means that the peer closed or stayed silent for
// five seconds.
bool ReadLine(int fd, std::string& line)
{
    line.clear();
    char c;
    while (WaitReadable(fd, 5000) && recv(fd, &c, 1, 0) == 1) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        line.push_back(c);
    }
    return false;
}

// The host must be a numeric IPv4 address, since inet_pton looks up no names.
int ConnectTo(const std::string& host, int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1 ||
        connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

FtpTestServer::FtpTestServer(std::string user, std::string password)
    : user_(std::move(user)), password_(std::move(password))
{
    // Listening starts before the constructor returns, so Port() is ready and a client may connect
    // before Run first accepts.
    listener_ = ListenLoopback(port_);
    thread_ = std::thread([this] { Run(); });
}

FtpTestServer::~FtpTestServer()
{
    // The flag must be set before the join. An idle Run notices it within about 50 ms; a session
    // notices it only between commands, after a pending read has ended.
    stop_ = true;
    thread_.join();
    if (listener_ >= 0)
        close(listener_);
}

std::map<std::string, std::string> FtpTestServer::Files()
{
    std::lock_guard<std::mutex> guard(lock_);
    return files_;
}

std::vector<std::string> FtpTestServer::Commands()
{
    std::lock_guard<std::mutex> guard(lock_);
    return commands_;
}

void FtpTestServer::Run()
{
    while (!stop_ && listener_ >= 0) {
        if (!WaitReadable(listener_, 50))
            continue;
        int control = accept(listener_, nullptr, nullptr);
        if (control < 0)
            continue;
        Session(control);
        close(control);
    }
}

void FtpTestServer::Session(int control)
{
    SendLine(control, "220 test server");
    std::string cwd = "/";
    std::string activeHost;
    int activePort = 0;
    int passive = -1;
    bool loggedOn = false;
    std::string user;
    std::string line;
    while (!stop_ && ReadLine(control, line)) {
        // "CWD up" gives the verb "CWD" and the argument "up". Without a space the whole line is
        // the verb and the argument is empty. Verbs match in upper case only.
        std::string verb = line.substr(0, line.find(' '));
        std::string arg = line.size() > verb.size() + 1 ? line.substr(verb.size() + 1) : "";
        {
            // Recorded before the reply goes out, so a client that has its answer finds the
            // command in the list.
            std::lock_guard<std::mutex> guard(lock_);
            commands_.push_back(verb == "PASS" ? "PASS ***" : line);
        }
        if (verb == "USER") {
            user = arg;
            SendLine(control, "331 password please");
        } else if (verb == "PASS") {
            loggedOn = user == user_ && arg == password_;
            SendLine(control, loggedOn ? "230 logged on" : "530 wrong logon");
        } else if (!loggedOn) {
            // The branches below this one can count on a completed logon.
            SendLine(control, "530 log on first");
        } else if (verb == "PWD") {
            SendLine(control, "257 \"" + cwd + "\"");
        } else if (verb == "CWD") {
            // From "/", "CWD up" leads to "/up/" and then "CWD logs" to "/up/logs/". The closing
            // slash is kept so that names can simply be appended.
            cwd = arg.empty() ? cwd : (arg[0] == '/' ? arg : cwd + arg);
            if (cwd.back() != '/')
                cwd.push_back('/');
            SendLine(control, "250 ok");
        } else if (verb == "TYPE") {
            SendLine(control, "200 type " + arg);
        } else if (verb == "EPRT") {
            // |1|127.0.0.1|port|
            char delimiter = arg.empty() ? '|' : arg[0];
            std::vector<std::string> parts;
            size_t pos = 1;
            while (pos < arg.size()) {
                size_t next = arg.find(delimiter, pos);
                if (next == std::string::npos)
                    break;
                parts.push_back(arg.substr(pos, next - pos));
                pos = next + 1;
            }
            if (parts.size() == 3 && parts[0] == "1") {
                activeHost = parts[1];
                activePort = std::atoi(parts[2].c_str());
                SendLine(control, "200 EPRT ok");
            } else {
                SendLine(control, "522 IPv4 only");
            }
        } else if (verb == "PORT") {
            int h1, h2, h3, h4, p1, p2;
            if (std::sscanf(arg.c_str(), "%d,%d,%d,%d,%d,%d", &h1, &h2, &h3, &h4, &p1, &p2) == 6) {
                activeHost = std::to_string(h1) + "." + std::to_string(h2) + "." + std::to_string(h3) + "." +
                             std::to_string(h4);
                // The port comes as two decimal bytes, high one first: 19,136 is 19 * 256 + 136 =
                // 5000.
                activePort = p1 * 256 + p2;
                SendLine(control, "200 PORT ok");
            } else {
                SendLine(control, "501 bad PORT");
            }
        } else if (verb == "EPSV" || verb == "PASV") {
            int port = 0;
            // A repeated request replaces the earlier listener, which would otherwise stay open.
            if (passive >= 0)
                close(passive);
            passive = ListenLoopback(port);
            if (verb == "EPSV")
                SendLine(control, "229 passive (|||" + std::to_string(port) + "|)");
            else
                SendLine(control, "227 passive (127,0,0,1," + std::to_string(port / 256) + "," +
                                      std::to_string(port % 256) + ")");
        } else if (verb == "STOR") {
            int data = -1;
            // A waiting passive listener takes precedence over an active address, and it serves
            // one transfer only.
            if (passive >= 0) {
                if (WaitReadable(passive, 5000))
                    data = accept(passive, nullptr, nullptr);
                close(passive);
                passive = -1;
            } else if (activePort > 0) {
                data = ConnectTo(activeHost, activePort);
            }
            if (data < 0) {
                SendLine(control, "425 no data connection");
                continue;
            }
            SendLine(control, "150 send it");
            std::string content;
            char buffer[4096];
            // In this stream transfer the client marks the end of the file by closing the data
            // connection; five seconds of silence end it too.
            while (WaitReadable(data, 5000)) {
                ssize_t got = recv(data, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                content.append(buffer, static_cast<size_t>(got));
            }
            close(data);
            {
                std::lock_guard<std::mutex> guard(lock_);
                // In "/up/", the name "a.txt" is stored as "/up/a.txt"; a second upload of the
                // same path replaces the first. This happens before the 226 reply, so a client
                // that has seen the reply finds the file.
                files_[arg[0] == '/' ? arg : cwd + arg] = content;
            }
            // An active address is good for one upload; the next STOR needs a new PORT, EPRT or
            // passive request.
            activePort = 0;
            SendLine(control, "226 stored");
        } else if (verb == "QUIT") {
            SendLine(control, "221 bye");
            break;
        } else {
            SendLine(control, "502 not here");
        }
    }
    // Left over when the client asked for passive mode but sent no STOR after it.
    if (passive >= 0)
        close(passive);
}

}  // namespace platform

/*
 * Serves one request on a loopback socket from the handler given to the server: it reads the head
 * up to the blank line, reads as many body bytes as Content-Length gives, then writes the preset
 * status and body or stays silent.
 */
#include "tests/support/HttpTestServer.h"

#include <cstdlib>

namespace testing_support {

using platform::LoopbackServer;

HttpTestServer::HttpTestServer(HttpTestAnswer answer) : answer_(std::move(answer))
{
    server_ = std::make_unique<LoopbackServer>([this](int fd) {
        head_ = LoopbackServer::ReadUntil(fd, "\r\n\r\n");
        const std::string length = Header("Content-Length");
        // Without a Content-Length header the body stays empty, since nothing else tells how much
        // to read.
        if (!length.empty()) {
            const auto bytes = LoopbackServer::ReadExactly(fd, std::strtoul(length.c_str(), nullptr, 10));
            body_.assign(bytes.begin(), bytes.end());
        }
        if (answer_.silent) {
            LoopbackServer::PeerClosedWithin(fd, 20000);
            return;
        }
        LoopbackServer::WriteAll(fd, "HTTP/1.1 " + std::to_string(answer_.status) + " X\r\nContent-Length: " +
                                         std::to_string(answer_.body.size()) + "\r\nConnection: close\r\n\r\n");
        LoopbackServer::WriteAll(fd, answer_.body);
    });
}

std::string HttpTestServer::Header(const std::string& name) const
{
    // The leading line break ties the name to the start of a header line, so "Length" does not
    // match inside "Content-Length".
    const std::string key = "\r\n" + name + ": ";
    const size_t at = head_.find(key);
    if (at == std::string::npos)
        return {};
    const size_t from = at + key.size();
    return head_.substr(from, head_.find("\r\n", from) - from);
}

}  // namespace testing_support

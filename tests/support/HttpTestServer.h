#pragma once
// A loopback HTTP server for tests: takes one request, keeps its head and body as they
// came, and answers with the status and body set beforehand, or never answers (it waits
// until the client gives up).

#include "platform/headless/LoopbackServer.h"

#include <memory>
#include <string>

namespace testing_support {

struct HttpTestAnswer {
    int status = 200;
    std::string body;
    bool silent = false;  // no answer at all
};

class HttpTestServer {
public:
    explicit HttpTestServer(HttpTestAnswer answer);
    int Port() const { return server_->Port(); }
    // Waits until the request was taken and answered (or the client left).
    void Wait() { server_->Wait(); }
    // After Wait: the request line and headers up to the blank line, and the body.
    const std::string& Head() const { return head_; }
    const std::string& Body() const { return body_; }
    // The value of a header (first match, exact name), or empty.
    std::string Header(const std::string& name) const;

private:
    HttpTestAnswer answer_;
    std::string head_;
    std::string body_;
    std::unique_ptr<platform::LoopbackServer> server_;
};

}  // namespace testing_support

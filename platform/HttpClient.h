#pragma once
// HTTP POST of one body to a plain http address, and HTTP GET of one resource, with time
// limits and a bounded answer.

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct HttpPostRequest {
    std::string host;                  // name or address, no scheme, port or path
    int port = 80;
    std::string path;                  // from the first '/', query included
    std::vector<std::string> headers;  // "Name: value", without line ends
    std::string body;
    int connectTimeoutSeconds = 10;
    int timeoutSeconds = 30;            // the whole exchange
    size_t answerLimit = 64 * 1024;     // bytes of the answer kept
};

struct HttpGetRequest {
    std::string host;  // name or address, no scheme, port or path
    int port = 80;
    std::string path;  // from the first '/', query included
    int connectTimeoutSeconds = 10;
    int timeoutSeconds = 15;       // the whole exchange
    size_t answerLimit = 1u << 20;  // bytes of the answer kept
    // Raised by another thread: the transfer ends soon after (Failed).
    const std::atomic<bool>* cancel = nullptr;
};

enum class HttpOutcome {
    Answered,      // the server answered (any status)
    NoConnection,  // refused address, no such host, the connection failed
    NoRequest,     // the request could not be made
    Failed,        // the exchange broke off, or the time limit passed
};

struct HttpAnswer {
    HttpOutcome outcome = HttpOutcome::NoRequest;
    long status = 0;
    std::string body;  // at most answerLimit bytes
    bool cut = false;  // the server sent more than answerLimit bytes
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Refuses (NoConnection, nothing sent) a host or path with blanks, control characters
    // or anything that would change the address.
    virtual HttpAnswer Post(const HttpPostRequest& request) = 0;
    // The same checks as Post; an answer above the limit is cut (cut set).
    virtual HttpAnswer Get(const HttpGetRequest& request);
};

// A host name or IPv4 address as an address may carry it: letters, digits, '.' and '-'.
bool IsPlainHostName(const std::string& host);

// The real client (libcurl); safe to use from several threads at once.
HttpClient& SystemHttpClient();

}  // namespace platform

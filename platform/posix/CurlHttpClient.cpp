/*
 * Performs blocking HTTP GET and POST requests through libcurl. Each call checks its target, makes
 * its own curl handle, sets the shared options and lets KeepAnswer collect the body into the
 * answer up to the caller's limit; Finish then turns curl's result into an outcome. GET can also
 * be cancelled while it runs, through an atomic flag polled by the progress callback. The sink,
 * header list and request body are used by pointer, so they must live until curl_easy_perform
 * returns.
 */
#include "platform/HttpClient.h"

#include "platform/posix/CurlSupport.h"

#include <curl/curl.h>

#include <memory>

namespace platform {
namespace {

// A path from '/' with nothing that ends or splits the request line.
bool IsSafePath(const std::string& path)
{
    if (path.empty() || path.front() != '/' || HasControlCharacters(path))
        return false;
    // A space would split the request line and '#' would start a fragment, which is not sent.
    // Other bytes from 0x80 up must come percent-escaped already; "/a?x=1" passes.
    for (unsigned char c : path)
        if (c == ' ' || c == '#' || c >= 0x80)
            return false;
    return true;
}

// Links curl's write callback to the answer: cut records that the limit, and not the network,
// ended the transfer.
struct AnswerSink {
    std::string* body;
    size_t limit;
    bool cut = false;
};

size_t KeepAnswer(char* bytes, size_t size, size_t count, void* data)
{
    auto* sink = static_cast<AnswerSink*>(data);
    const size_t n = size * count;
    // Cannot wrap, because the body starts empty and never grows past limit. With a limit of 10
    // and 8 bytes held, 5 more bytes add 2 and set cut; exactly 2 more fit without a cut.
    const size_t room = sink->limit - sink->body->size();
    if (n > room) {
        sink->body->append(bytes, room);
        sink->cut = true;
        return 0;  // ends the transfer: the rest is not wanted
    }
    sink->body->append(bytes, n);
    return n;
}

// The outcome of a performed transfer.
void Finish(CURL* c, CURLcode result, const AnswerSink& sink, HttpAnswer& answer)
{
    answer.cut = sink.cut;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
    // KeepAnswer's return of 0 makes curl report a write error, so with cut set that still counts
    // as an answer, with the shortened body kept. An error status such as 404 is an answer too,
    // since curl is not told to fail on it.
    if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && sink.cut)) {
        answer.outcome = HttpOutcome::Answered;
    } else if (result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST) {
        answer.outcome = HttpOutcome::NoConnection;
        answer.body.clear();
    } else {
        answer.outcome = HttpOutcome::Failed;
        answer.body.clear();
    }
}

// A nonzero return aborts the transfer, which Finish reports as Failed. The flag may be null, for
// a request that cannot be cancelled.
int OnProgress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancel = static_cast<const std::atomic<bool>*>(data);
    return cancel != nullptr && cancel->load() ? 1 : 0;
}

bool IsSafeTarget(const std::string& host, int port, const std::string& path)
{
    return IsSafeHost(host) && port > 0 && port <= 65535 && IsSafePath(path);
}

using HeaderList = std::unique_ptr<curl_slist, void (*)(curl_slist*)>;

bool AppendHeader(HeaderList& headers, const char* line)
{
    // On failure curl returns null and leaves the old list intact, still owned by headers.
    curl_slist* grown = curl_slist_append(headers.get(), line);
    if (!grown)
        return false;
    // The grown list contains the old one, so ownership is let go before the reset; otherwise the
    // reset would free the list just extended.
    headers.release();
    headers.reset(grown);
    return true;
}

// The options both methods share: plain HTTP to the URL, no proxy for this machine, the
// answer kept within its limit, the two time limits.
void SetCommonOptions(CURL* c, const std::string& url, AnswerSink& sink, int connectTimeoutSeconds,
                      int timeoutSeconds)
{
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &KeepAnswer);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    // Keeps curl's timeouts from using signals, which would disturb a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
}

class CurlHttpClient : public HttpClient {
public:
    HttpAnswer Get(const HttpGetRequest& request) override
    {
        StartCurlOnce();
        HttpAnswer answer;
        // A target that fails the checks is reported like an unreachable server, without any
        // network access.
        if (!IsSafeTarget(request.host, request.port, request.path)) {
            answer.outcome = HttpOutcome::NoConnection;
            return answer;
        }
        std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), &curl_easy_cleanup);
        if (!curl)
            return answer;
        const std::string url = "http://" + request.host + ":" + std::to_string(request.port) + request.path;
        AnswerSink sink{&answer.body, request.answerLimit};
        CURL* c = curl.get();
        SetCommonOptions(c, url, sink, request.connectTimeoutSeconds, request.timeoutSeconds);
        // Curl calls the progress function only when progress is switched on.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, request.cancel);
        Finish(c, curl_easy_perform(c), sink, answer);
        return answer;
    }

    HttpAnswer Post(const HttpPostRequest& request) override
    {
        StartCurlOnce();
        HttpAnswer answer;
        if (!IsSafeTarget(request.host, request.port, request.path)) {
            answer.outcome = HttpOutcome::NoConnection;
            return answer;
        }
        // A line break inside a header would start another header line, so the request is dropped
        // before a handle is made.
        for (const std::string& header : request.headers)
            if (HasControlCharacters(header))
                return answer;
        std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), &curl_easy_cleanup);
        if (!curl)
            return answer;
        HeaderList headers(nullptr, &curl_slist_free_all);
        for (const std::string& header : request.headers)
            if (!AppendHeader(headers, header.c_str()))
                return answer;
        // No "Expect: 100-continue" round: the body follows the headers at once.
        if (!AppendHeader(headers, "Expect:"))
            return answer;

        const std::string url = "http://" + request.host + ":" + std::to_string(request.port) + request.path;
        AnswerSink sink{&answer.body, request.answerLimit};
        CURL* c = curl.get();
        SetCommonOptions(c, url, sink, request.connectTimeoutSeconds, request.timeoutSeconds);
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes; curl would otherwise measure it as a
        // C string.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // Curl keeps this pointer without copying the bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        Finish(c, curl_easy_perform(c), sink, answer);
        return answer;
    }
};

}  // namespace

// A client that does not override Get sends nothing and gives a default answer.
HttpAnswer HttpClient::Get(const HttpGetRequest&)
{
    return HttpAnswer{};
}

// Applies the same host check as the requests, so callers can test a name beforehand.
bool IsPlainHostName(const std::string& host)
{
    return IsSafeHost(host);
}

HttpClient& SystemHttpClient()
{
    static CurlHttpClient client;
    return client;
}

}  // namespace platform

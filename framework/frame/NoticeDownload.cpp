/*
 * Checks a notice server's address, fetches the notice over HTTP and stores it on disk. The worker
 * splits the job's host into name and port before it sends a request, so a malformed host ends in
 * a log line without network traffic. An answer is kept when it is complete, has a 2xx status and
 * begins with the notice tag. Window and worker share the job's two atomics, saved and cancel; the
 * closing post is left out once cancel is set.
 */
#include "framework/frame/NoticeDownload.h"

#include "framework/util/KvlLog.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/ThreadQueue.h"


namespace {

constexpr std::string_view kNoticeTag = "<notify>";
constexpr size_t kMaxHostBytes = 63;

}  // namespace

bool IsNoticeHost(std::string_view host)
{
    if (host.empty() || host.size() > kMaxHostBytes)
        return false;
    std::string name;
    int port = 0;
    return SplitNoticeHost(host, name, port);
}

bool SplitNoticeHost(std::string_view host, std::string& name, int& port)
{
    const size_t colon = host.find(':');
    name = std::string(host.substr(0, colon));
    port = 80;
    if (name.empty() || name.front() == '-' || name.front() == '.' || !platform::IsPlainHostName(name))
        return false;
    if (colon == std::string_view::npos)
        return true;
    const std::string_view digits = host.substr(colon + 1);
    // Five digits keep value at or below 99999, so the sum cannot overflow before the range check.
    // "080" gives 80, while "0" and "70000" are refused at the end.
    if (digits.empty() || digits.size() > 5)
        return false;
    long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    port = static_cast<int>(value);
    return value > 0 && value <= 65535;
}

bool IsNoticeBody(std::string_view body)
{
    // A shorter body is refused first, which keeps body[i] in range in the loop.
    if (body.size() < kNoticeTag.size())
        return false;
    for (size_t i = 0; i < kNoticeTag.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(body[i])) != kNoticeTag[i])
            return false;
    return true;
}

void NoticeDownloadThread(const std::shared_ptr<NoticeJob>& job, platform::HttpClient& http)
{
    platform::HttpGetRequest request;
    if (job->host.size() <= kMaxHostBytes && SplitNoticeHost(job->host, request.host, request.port)) {
        // The path begins with '/', so the address holds "//" after the host.
        request.path = "/" + job->path;
        request.answerLimit = kNoticeMaxBytes;
        request.timeoutSeconds = kNoticeTimeoutSeconds;
        request.cancel = &job->cancel;
        const platform::HttpAnswer answer = http.Get(request);
        const bool ok = answer.outcome == platform::HttpOutcome::Answered && !answer.cut && answer.status >= 200 &&
                        answer.status < 300;
        if (!ok) {
            KvlLogWrite("notice download failed (status %ld)", answer.status);
        } else if (IsNoticeBody(answer.body) && !job->cancel.load() &&
                   platform::WriteWholeFile(platform::ResolvePath(job->localFile), answer.body)) {
            job->saved.store(1);
        }
    } else {
        KvlLogWrite("notice host refused");
    }
    // cancel is read once more because it may have been set during the download or the file write.
    if (!job->cancel.load())
        platform::PostToQueue(job->window, MSG_NOTICE_READY, 0, 0, platform::MakePayload(job));
}

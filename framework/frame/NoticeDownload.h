#pragma once
// The match notice download: a job the window and its worker share, and the worker's
// run. The worker fetches "http://<host>//notify/game/<game id>.txt", keeps a body that
// begins with "<notify>" (in any case) in the job's local file and posts 0x8617 with
// the job to the window, whether or not it succeeded.

#include <atomic>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class HttpClient;
}

// Posted by a notice worker when its download has ended; the payload is the job.
constexpr uint32_t MSG_NOTICE_READY = 0x8617;
constexpr size_t kNoticeMaxBytes = 1u << 20;
constexpr int kNoticeTimeoutSeconds = 15;

struct NoticeJob {
    uint32_t window = 0;  // the queue that receives MSG_NOTICE_READY
    int32_t reserved = 0;
    std::atomic<int32_t> saved{0};  // 1 once the notice is in the local file
    std::string host;               // checked with IsNoticeHost
    std::string path;               // "/notify/game/%d.txt"
    std::string localFile;          // GBK program path "%s%d_%d.txt"
    std::atomic<bool> cancel{false};
};

// A host name of letters, digits, '-' and '.', with an optional port; nothing else may
// go into the notice's address.
bool IsNoticeHost(std::string_view host);
// The name and the port (80 without one) of a notice host; false when it is no such host.
bool SplitNoticeHost(std::string_view host, std::string& name, int& port);
// Whether the body begins with the notice tag (compared without regard to case).
bool IsNoticeBody(std::string_view body);
// The worker's whole run on the job (any thread); the post goes to job.window.
void NoticeDownloadThread(const std::shared_ptr<NoticeJob>& job, platform::HttpClient& http);

/*
 * Sends one local file by FTP on a worker thread. StartFtpUpload copies the texts into a task and
 * moves it into the thread; FtpUploadThread runs the transfer there and then passes the task on to
 * the listener. The returned job holds only the thread, so destroying it waits for a running
 * transfer to end.
 */
#include "framework/net/FtpUpload.h"

#include "framework/util/KvlLog.h"
#include "platform/Files.h"
#include "platform/FtpClient.h"
#include "platform/TextCodec.h"

#include <cstring>
#include <system_error>

namespace {

template <size_t N>
bool CopyField(char (&field)[N], const char* text)
{
    if (!text)
        text = "";
    size_t length = std::strlen(text);
    // The terminator needs room too: a 32-byte field takes at most 31 characters. A longer text is
    // refused rather than cut, since a shortened name or path would mean something else.
    if (length >= N)
        return false;
    std::memcpy(field, text, length + 1);
    return true;
}

}  // namespace

FtpUploadJob::~FtpUploadJob()
{
    Join();
}

void FtpUploadJob::Join()
{
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

int FtpUploadFile(const FtpUploadTask& task, platform::FtpClient& client)
{
    platform::FtpPutRequest request;
    request.host = task.server;
    request.port = 21;
    request.user = task.user;
    request.password = task.password;
    request.localFile = platform::ResolvePath(task.localFile);
    // No separator is added: "up/" and "a.txt" give "up/a.txt", but "up" gives "upa.txt".
    request.remotePath = platform::GbkToUtf8(std::string(task.remoteDirectory) + task.remoteName);
    request.passive = false;
    std::string error;
    if (!client.PutFile(request, error)) {
        KvlLogWrite("ftp upload of %s to %s failed: %s", task.localFile, task.server, error.c_str());
        return 0;
    }
    return 1;
}

void FtpUploadThread(std::unique_ptr<FtpUploadTask> task, platform::FtpClient& client)
{
    int result = FtpUploadFile(*task, client);
    // Set after a failure as well; success is told by result alone.
    task->done = 1;
    if (FtpUploadListener* listener = task->notifyWindow) {
        // Read before the call, because the arguments' order of evaluation is unspecified and task
        // may already have been moved from.
        uint32_t message = task->notifyMessage;
        listener->OnFtpUploadDone(message, std::move(task), result);
    }
}

std::unique_ptr<FtpUploadJob> StartFtpUpload(const char* localFile, const char* server,
                                             const char* remoteDirectory, const char* remoteName,
                                             const char* user, const char* password,
                                             FtpUploadListener* notifyWindow, uint32_t notifyMessage,
                                             platform::FtpClient* client)
{
    auto task = std::make_unique<FtpUploadTask>();
    task->notifyWindow = notifyWindow;
    task->notifyMessage = notifyMessage;
    if (!CopyField(task->localFile, localFile) || !CopyField(task->server, server) ||
        !CopyField(task->remoteDirectory, remoteDirectory) || !CopyField(task->remoteName, remoteName) ||
        !CopyField(task->user, user) || !CopyField(task->password, password)) {
        KvlLogWrite("ftp upload refused: a text is too long for its field");
        return nullptr;
    }
    // The worker keeps a reference to the client, so one passed in must outlive the upload.
    platform::FtpClient& ftp = client ? *client : platform::SystemFtpClient();
    std::unique_ptr<FtpUploadJob> job(new FtpUploadJob());
    try {
        job->thread_ = std::thread([task = std::move(task), &ftp]() mutable { FtpUploadThread(std::move(task), ftp); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return job;
}

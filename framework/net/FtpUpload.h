#pragma once
// Upload of one file to an FTP server (port 21, active mode, binary) on a worker
// thread that reports the result to a listener.

#include <cstdint>
#include <memory>
#include <thread>

namespace platform {
class FtpClient;
}

class FtpUploadListener;

// The record handed to the upload thread. Texts are GBK program texts; the local
// file is a program path.
struct FtpUploadTask {
    FtpUploadListener* notifyWindow = nullptr;
    uint32_t notifyMessage = 0;
    int32_t reserved = 0;
    int32_t done = 0;
    char server[64] = {};
    char remoteDirectory[260] = {};
    char remoteName[260] = {};
    char localFile[260] = {};
    char user[32] = {};
    char password[32] = {};
};

class FtpUploadListener {
public:
    virtual ~FtpUploadListener() = default;
    // From the worker thread: the task (now the listener's) and the result (1 done,
    // 0 failed).
    virtual void OnFtpUploadDone(uint32_t message, std::unique_ptr<FtpUploadTask> task, int result) = 0;
};

// A running upload; joined when it is destroyed. Destroy it outside the listener's call.
class FtpUploadJob {
public:
    ~FtpUploadJob();
    FtpUploadJob(const FtpUploadJob&) = delete;
    FtpUploadJob& operator=(const FtpUploadJob&) = delete;
    void Join();

private:
    friend std::unique_ptr<FtpUploadJob> StartFtpUpload(const char*, const char*, const char*, const char*,
                                                        const char*, const char*, FtpUploadListener*, uint32_t,
                                                        platform::FtpClient*);
    FtpUploadJob() = default;
    std::thread thread_;
};

// Builds the task and starts FtpUploadThread; null when a text does not fit its
// field or the thread cannot be made. The client defaults to the system's.
std::unique_ptr<FtpUploadJob> StartFtpUpload(const char* localFile, const char* server,
                                             const char* remoteDirectory, const char* remoteName,
                                             const char* user, const char* password,
                                             FtpUploadListener* notifyWindow, uint32_t notifyMessage,
                                             platform::FtpClient* client = nullptr);
// Runs the upload, sets the done flag and hands the task to the listener (or frees it).
void FtpUploadThread(std::unique_ptr<FtpUploadTask> task, platform::FtpClient& client);
// Puts the local file to the remote directory followed directly by the remote name.
// Returns 1 on success, 0 on failure (logged without the password).
int FtpUploadFile(const FtpUploadTask& task, platform::FtpClient& client);

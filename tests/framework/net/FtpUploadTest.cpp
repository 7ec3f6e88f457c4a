/*
 * Sends files through StartFtpUpload to a local FTP server and checks both what the server
 * received and what the listener was told. TestPortFtpClient sits between them: it checks the
 * request as the upload code made it, then passes a redirected copy to the system client. The
 * result comes back through WaitingListener, which also takes over the task. Each test therefore
 * waits, destroys the job, and only then reads the listener and the server.
 */
#include "framework/net/FtpUpload.h"

#include "platform/Files.h"
#include "platform/FtpClient.h"
#include "platform/headless/FtpTestServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// The real client, sent to the test server's port instead of 21.
class TestPortFtpClient : public platform::FtpClient {
public:
    explicit TestPortFtpClient(int port) : port_(port) {}
    // The port and mode are checked on the original request, since the copy's port is overwritten.
    // File names, logon and mode go through unchanged, so the real client's behaviour is tested
    // with them.
    bool PutFile(const platform::FtpPutRequest& request, std::string& error) override
    {
        EXPECT_EQ(request.port, 21);
        EXPECT_FALSE(request.passive);
        platform::FtpPutRequest redirected = request;
        redirected.port = port_;
        redirected.host = "127.0.0.1";
        redirected.timeoutSeconds = 10;
        return platform::SystemFtpClient().PutFile(redirected, error);
    }

private:
    int port_;
};

class WaitingListener : public FtpUploadListener {
public:
    // The listener becomes the owner of the task. Since Wait looks for a non-null task under the
    // same lock, message and result are already set when it returns.
    void OnFtpUploadDone(uint32_t doneMessage, std::unique_ptr<FtpUploadTask> doneTask, int doneResult) override
    {
        std::lock_guard<std::mutex> guard(lock);
        message = doneMessage;
        task = std::move(doneTask);
        result = doneResult;
        cv.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> guard(lock);
        cv.wait(guard, [this] { return task != nullptr; });
    }
    std::mutex lock;
    std::condition_variable cv;
    uint32_t message = 0;
    std::unique_ptr<FtpUploadTask> task;
    // Uploads end with 1 or 0 here, so -1 shows that no result has arrived.
    int result = -1;
};

TEST(FtpUpload, UploadsInActiveBinaryModeAndHandsTheTaskBack)
{
    testing_support::TempFolder folder(true);
    // The explicit length keeps the inner NUL and takes in the literal's own terminator too:
    // eleven characters plus one make 12. NUL, CR LF and bytes above 0x7F would show a transfer
    // that treats the content as text.
    std::string content("rep\0lay\r\n\x80\xff", 12);
    ASSERT_TRUE(platform::WriteWholeFile(folder / "rec.qvrep", content));
    platform::FtpTestServer server("uploader", "secret");
    TestPortFtpClient client(server.Port());

    WaitingListener listener;
    auto job = StartFtpUpload("rec.qvrep", "replay.example.org", "replays/", "m42.qvrep", "uploader", "secret",
                              &listener, 0x8620, &client);
    ASSERT_NE(job, nullptr);
    listener.Wait();
    job.reset();
    EXPECT_EQ(listener.result, 1);
    EXPECT_EQ(listener.message, 0x8620u);
    ASSERT_NE(listener.task, nullptr);
    EXPECT_EQ(listener.task->done, 1);
    EXPECT_STREQ(listener.task->remoteName, "m42.qvrep");
    auto files = server.Files();
    // The server lists files by absolute path, so the folder "replays/" and the name "m42.qvrep"
    // appear as "/replays/m42.qvrep".
    ASSERT_EQ(files.count("/replays/m42.qvrep"), 1u);
    EXPECT_EQ(files["/replays/m42.qvrep"], content);
    bool active = false, binary = false;
    for (const std::string& command : server.Commands()) {
        active = active || command.rfind("EPRT", 0) == 0 || command.rfind("PORT", 0) == 0;
        binary = binary || command == "TYPE I";
        // The recorded commands must not contain the password, not even in the logon.
        EXPECT_EQ(command.find("secret"), std::string::npos);
    }
    EXPECT_TRUE(active);
    EXPECT_TRUE(binary);
}

TEST(FtpUpload, FailuresGiveZeroAndOversizedTextsAreRefused)
{
    testing_support::TempFolder folder(true);
    ASSERT_TRUE(platform::WriteWholeFile(folder / "rec.qvrep", "data"));
    platform::FtpTestServer server("uploader", "secret");
    TestPortFtpClient client(server.Port());

    // A refused logon still yields a job and a callback; the failure shows only as result 0, and
    // the server holds no file.
    WaitingListener wrongLogon;
    auto job = StartFtpUpload("rec.qvrep", "replay.example.org", "", "a.qvrep", "uploader", "wrong", &wrongLogon, 1,
                              &client);
    ASSERT_NE(job, nullptr);
    wrongLogon.Wait();
    job.reset();
    EXPECT_EQ(wrongLogon.result, 0);
    EXPECT_TRUE(server.Files().empty());

    WaitingListener missingFile;
    // A missing local file is reported in the same way, through the listener and not by a null
    // job.
    job = StartFtpUpload("nothing.qvrep", "replay.example.org", "", "a.qvrep", "uploader", "secret", &missingFile, 1,
                         &client);
    missingFile.Wait();
    job.reset();
    EXPECT_EQ(missingFile.result, 0);

    // A name with a line break would smuggle a command to the server.
    WaitingListener injected;
    job = StartFtpUpload("rec.qvrep", "replay.example.org", "", "a\r\nDELE x", "uploader", "secret", &injected, 1,
                         &client);
    injected.Wait();
    job.reset();
    EXPECT_EQ(injected.result, 0);
    EXPECT_TRUE(server.Files().empty());

    std::string longName(260, 'n');
    // Texts that are too long are refused at the call itself with a null return, here 260
    // characters for the remote name and below 32 for the password. No job exists, so there is
    // nothing to wait for.
    EXPECT_EQ(StartFtpUpload("rec.qvrep", "h", "", longName.c_str(), "u", "p", nullptr, 0, &client), nullptr);
    std::string longPassword(32, 'p');
    EXPECT_EQ(StartFtpUpload("rec.qvrep", "h", "", "n", "u", longPassword.c_str(), nullptr, 0, &client), nullptr);
}

}  // namespace

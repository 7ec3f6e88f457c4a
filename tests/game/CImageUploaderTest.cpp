/*
 * Uploads a small file to a local HTTP server and checks the exact request sent, the status
 * returned and the answer text handed back. The fixture writes the file into a temporary home
 * folder, and UploadTo runs one upload and waits for the server, so a test can then read the head
 * and body that arrived. Other tests need no server: they check the content type chosen for a file
 * name and the targets that are refused before anything is sent.
 */
#include "game/CImageUploader.h"

#include "platform/Files.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::HttpTestAnswer;
using testing_support::HttpTestServer;

const std::string kFileName = "tempforshare/vamu_1001.jpg";
// The run of 5000 zero bytes would expose code that treats the file as a zero-terminated string,
// as the tail would then be missing from the body.
const std::string kFileBytes = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(5000, '\0') + "tail\xFF\xD9";

class ImageUploaderTest : public ::testing::Test {
protected:
    ImageUploaderTest()
    {
        platform::CreateDirectories(home / "tempforshare");
        EXPECT_TRUE(platform::WriteWholeFile(home / kFileName, kFileBytes));
    }
    // Uploads the file to a server with the answer; the status.
    int UploadTo(HttpTestServer& server, std::string& answer)
    {
        CImageUploader uploader;
        EXPECT_TRUE(uploader.SetTarget("127.0.0.1", "/img/upload?gameid=470&type=1", server.Port()));
        // The short limit of 1 second keeps the case with the silent server quick.
        uploader.SetTimeLimits(5, 1);
        const int status = uploader.Upload(answer, kFileName, "filename", IMAGE_UPLOAD_UTF8_TEXT);
        // The request must be completely taken in before a caller looks at the server's head or
        // body.
        server.Wait();
        return status;
    }

    testing_support::TempFolder home{true};
};

TEST_F(ImageUploaderTest, FormBodyIsByteExact)
{
    HttpTestServer server(HttpTestAnswer{200, "http://img.test/1.jpg\r\n", false});
    std::string answer;
    EXPECT_EQ(UploadTo(server, answer), IMAGE_UPLOAD_DONE);
    EXPECT_EQ(answer, "http://img.test/1.jpg\r\n");
    const std::string& head = server.Head();
    EXPECT_EQ(head.substr(0, head.find("\r\n")), "POST /img/upload?gameid=470&type=1 HTTP/1.1");
    EXPECT_EQ(server.Header("Accept"),
              "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/xaml+xml,*/*");
    EXPECT_EQ(server.Header("Accept-Language"), "zh-cn");
    // The boundary named here starts with six dashes. Multipart puts two more before it in the
    // body, which gives the eight below, and two more after it on the closing line.
    EXPECT_EQ(server.Header("Content-Type"), "multipart/form-data; boundary=------Izdlxapg&Guvswhm&wk&LJP------");
    EXPECT_EQ(server.Header("Cache-Control"), "no-cache");
    EXPECT_EQ(server.Header("Expect"), "");
    // Only the last part of the path is sent as the file name, without the tempforshare folder.
    const std::string want =
        "--------Izdlxapg&Guvswhm&wk&LJP------\r\n"
        "Content-Disposition: form-data; name=\"filename\"; filename=\"vamu_1001.jpg\"\r\n"
        "Content-Type: image/pjpeg\r\n\r\n" +
        kFileBytes +
        "\r\n--------Izdlxapg&Guvswhm&wk&LJP------\r\n"
        "Content-Disposition: form-data; name=\"Submit\"\r\n\r\nsubmit\r\n"
        "--------Izdlxapg&Guvswhm&wk&LJP--------";
    // The length covers the whole form, with the part headers and the closing boundary, not just
    // the file.
    EXPECT_EQ(server.Header("Content-Length"), std::to_string(want.size()));
    EXPECT_EQ(server.Body(), want);
}

TEST_F(ImageUploaderTest, ContentTypeFollowsTheExtension)
{
    struct Case {
        const char* file;
        const char* type;
    };
    // Upper case makes no difference, a folder before the name is ignored, and an unlisted or
    // absent extension falls back to the general binary type.
    const Case cases[] = {
        {"a.jpg", "image/pjpeg"}, {"a.JPG", "image/pjpeg"},  {"a.jpeg", "image/pjpeg"},
        {"a.gif", "image/gif"},   {"b/a.png", "image/x-png"}, {"a.bmp", "application/octet-stream"},
        {"a", "application/octet-stream"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CImageUploader::ContentTypeLines(c.file), "Content-Type: " + std::string(c.type) + "\r\n\r\n")
            << c.file;
}

TEST_F(ImageUploaderTest, AnswersAndFailuresGiveTheirStatus)
{
    struct Case {
        int httpStatus;
        std::string body;
        bool silent;
        int status;
        std::string answer;
    };
    // Both kinds of line end come back as CR LF and the last line gets one too, while an empty
    // body stays empty. The text of a 500 answer is dropped.
    const std::vector<Case> cases = {
        {200, "one\ntwo\r\nthree", false, IMAGE_UPLOAD_DONE, "one\r\ntwo\r\nthree\r\n"},
        {200, "", false, IMAGE_UPLOAD_DONE, ""},
        {500, "oops", false, IMAGE_UPLOAD_BAD_STATUS, ""},
        {404, "", false, IMAGE_UPLOAD_BAD_STATUS, ""},
        // Never answers: the time limit (1 s here) ends the upload.
        {200, "", true, IMAGE_UPLOAD_NETWORK_ERROR, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body + " " + std::to_string(c.httpStatus));
        HttpTestServer server(HttpTestAnswer{c.httpStatus, c.body, c.silent});
        // The old text shows that Upload replaces the answer on failure as well, rather than
        // leaving it as it was.
        std::string answer = "stale";
        EXPECT_EQ(UploadTo(server, answer), c.status);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(ImageUploaderTest, AHugeAnswerIsCut)
{
    // One line of 1048576 bytes without a break: the answer is cut to the limit, and the upload
    // still counts as done.
    HttpTestServer server(HttpTestAnswer{200, std::string(1 << 20, 'x'), false});
    std::string answer;
    EXPECT_EQ(UploadTo(server, answer), IMAGE_UPLOAD_DONE);
    EXPECT_EQ(answer.size(), CImageUploader::kAnswerLimit);
}

TEST_F(ImageUploaderTest, NoServerOrABadTargetSendsNothing)
{
    std::string answer;
    CImageUploader closed;
    // A well-formed target is accepted without connecting, so the closed port only shows up in
    // Upload.
    ASSERT_TRUE(closed.SetTarget("127.0.0.1", "/img/upload?gameid=470&type=1", 1));
    EXPECT_EQ(closed.Upload(answer, kFileName, "filename", IMAGE_UPLOAD_UTF8_TEXT), IMAGE_UPLOAD_NO_CONNECTION);
    // An empty host, a space, a line break that would start another header line, and a slash that
    // belongs to the path.
    const char* hosts[] = {"", "a b.test", "a.test\r\nX: 1", "a.test/evil"};
    for (const char* host : hosts) {
        CImageUploader uploader;
        EXPECT_FALSE(uploader.SetTarget(host, "/img/upload", 80)) << host;
        // After a refused target the uploader has nowhere to connect to, so Upload reports the
        // same status as for a closed port.
        EXPECT_EQ(uploader.Upload(answer, kFileName, "filename", IMAGE_UPLOAD_UTF8_TEXT), IMAGE_UPLOAD_NO_CONNECTION);
    }
    CImageUploader badPath;
    // The space and line break would end the request line early.
    EXPECT_FALSE(badPath.SetTarget("a.test", "/img/upload?x=1 HTTP/1.0\r\n", 80));
    // A host and path of any length are kept whole.
    CImageUploader longTarget;
    // The host has 155 characters and the path 301.
    EXPECT_TRUE(longTarget.SetTarget(std::string(150, 'h') + ".test", "/" + std::string(300, 'p'), 80));
}

}  // namespace

/*
 * Posts one file as a multipart form to a web server and returns the answer as text lines.
 * SetTarget comes first and remembers whether the target was refused; Upload checks that, puts the
 * form together as head, file bytes and tail, sends it and maps the outcome to an IMAGE_UPLOAD
 * code. The headers, the head and the tail share kBoundary, and the server can split the form only
 * while they agree.
 */
#include "game/CImageUploader.h"

#include "engine/core/EngineFiles.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cctype>

namespace {

// Rejects blanks and control characters, which would break up the request line the path goes into.
// The cast keeps bytes from 0x80 up, as in GBK text, from counting as negative and being refused.
// Empty text passes.
bool IsPlainText(const std::string& text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b <= 0x20 || b == 0x7F;
    });
}

std::string UpperExtension(const std::string& path)
{
    // The extension comes with its dot, which is cut off: ".jpg" becomes "JPG".
    std::string extension = GetExtensionLower(path);
    if (!extension.empty())
        extension.erase(0, 1);
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

// The file's own name, as it is spelled.
std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The answer's lines, each ended by "\r\n".
std::string AnswerLines(const std::string& body, size_t limit)
{
    std::string lines;
    size_t from = 0;
    // Each line gets a fresh "\r\n", the last one too: "ok\nurl" becomes "ok\r\nurl\r\n". Empty
    // lines are kept.
    while (from < body.size() && lines.size() < limit) {
        size_t end = body.find('\n', from);
        const size_t next = end == std::string::npos ? body.size() : end + 1;
        if (end == std::string::npos)
            end = body.size();
        // Drops the carriage return of a "\r\n" ending so that it is not doubled.
        if (end > from && body[end - 1] == '\r')
            --end;
        lines.append(body, from, end - from);
        lines += "\r\n";
        from = next;
    }
    // The last line appended can overshoot, so the text is cut to exactly limit bytes, even inside
    // a line ending.
    if (lines.size() > limit)
        lines.resize(limit);
    return lines;
}

}  // namespace

// The values are stored even when refused; Upload then fails without touching the network until a
// good target is set. Ports 1 to 65535 are accepted.
bool CImageUploader::SetTarget(const std::string& host, const std::string& objectPath, int port)
{
    host_ = host;
    objectPath_ = objectPath;
    port_ = port;
    targetRefused_ = !platform::IsPlainHostName(host) || !IsPlainText(objectPath) || port <= 0 || port > 65535;
    return !targetRefused_;
}

void CImageUploader::SetTimeLimits(int connectSeconds, int totalSeconds)
{
    connectSeconds_ = connectSeconds;
    totalSeconds_ = totalSeconds;
}

// One block ended by a blank line; Upload splits it into single headers and stops at that blank
// line.
std::string CImageUploader::RequestHeaders() const
{
    return std::string("Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/xaml+xml,*/*\r\n"
                       "Accept-Language: zh-cn\r\n"
                       "Content-Type: multipart/form-data; boundary=") +
           kBoundary + "\r\nCache-Control: no-cache\r\n\r\n";
}

// Goes by the extension alone, not the content. The blank line closes the part's headers, so the
// file's bytes must follow directly.
const char* CImageUploader::ContentTypeLines(const std::string& filePath)
{
    const std::string extension = UpperExtension(filePath);
    if (extension == "JPG" || extension == "JPEG")
        return "Content-Type: image/pjpeg\r\n\r\n";
    if (extension == "GIF")
        return "Content-Type: image/gif\r\n\r\n";
    if (extension == "PNG")
        return "Content-Type: image/x-png\r\n\r\n";
    return "Content-Type: application/octet-stream\r\n\r\n";
}

std::string CImageUploader::FormHead(const std::string& fieldName, const std::string& filePath) const
{
    // Only the file's own name goes out, never the folders it lies in.
    return std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + fieldName +
           "\"; filename=\"" + FileName(filePath) + "\"\r\n" + ContentTypeLines(filePath);
}

// The leading "\r\n" ends the file's part and is not file content; the "--" after the last
// boundary closes the form.
std::string CImageUploader::FormTail() const
{
    return std::string("\r\n--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"Submit\"\r\n\r\nsubmit\r\n--" +
           kBoundary + "--";
}

int CImageUploader::Upload(std::string& answer, const std::string& filePath, const std::string& fieldName,
                           int requestMode)
{
    // Cleared first so that a failed upload leaves no text from an earlier one.
    answer.clear();
    if (targetRefused_ || host_.empty())
        return IMAGE_UPLOAD_NO_CONNECTION;
    std::string head = FormHead(fieldName, filePath);
    std::string tail = FormTail();
    // Only the form's text is converted. The file's bytes are added later as they are, since a
    // text conversion would damage an image.
    if (requestMode == IMAGE_UPLOAD_UTF8_TEXT) {
        head = platform::GbkToUtf8(head);
        tail = platform::GbkToUtf8(tail);
    }
    // A missing file sends the form's parts only.
    const std::optional<std::string> file = FileExists(filePath) ? ReadWholeFile(filePath) : std::nullopt;
    platform::HttpPostRequest request;
    request.host = host_;
    request.port = port_;
    request.path = objectPath_;
    const std::string headers = RequestHeaders();
    // Cuts the block at each "\r\n" and passes the lines on without it. The empty line at the end
    // gives end == from and stops the loop.
    for (size_t from = 0; from < headers.size();) {
        const size_t end = headers.find("\r\n", from);
        if (end == std::string::npos || end == from)
            break;
        request.headers.push_back(headers.substr(from, end - from));
        from = end + 2;
    }
    request.body = head;
    if (file)
        request.body += *file;
    request.body += tail;
    request.connectTimeoutSeconds = connectSeconds_;
    request.timeoutSeconds = totalSeconds_;
    request.answerLimit = kAnswerLimit;
    const platform::HttpAnswer reply = http_.Post(request);
    switch (reply.outcome) {
    case platform::HttpOutcome::NoConnection:
        return IMAGE_UPLOAD_NO_CONNECTION;
    case platform::HttpOutcome::NoRequest:
        return IMAGE_UPLOAD_NO_REQUEST;
    case platform::HttpOutcome::Failed:
        return IMAGE_UPLOAD_NETWORK_ERROR;
    case platform::HttpOutcome::Answered:
        break;
    }
    // Status 200 alone counts as success; another 2xx such as 204 is reported as a bad status, and
    // answer stays empty.
    if (reply.status != 200)
        return IMAGE_UPLOAD_BAD_STATUS;
    // The limit is applied again here because completing the line endings can make the text longer
    // than the body received.
    answer = AnswerLines(reply.body, kAnswerLimit);
    return IMAGE_UPLOAD_DONE;
}

/*
 * Uploads one local file to an FTP server through libcurl. The request is checked first, then the
 * local file is opened, the remote path is escaped into a URL, and a fresh curl handle pulls the
 * file's bytes through a read callback until the transfer ends. A failure at any of these steps
 * returns false with a text in error. Nothing is kept between uploads except the library's
 * one-time start, which must precede the first handle.
 */
#include "platform/FtpClient.h"

#include "platform/posix/CurlSupport.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace platform {
namespace {

// Every path segment percent-escaped, the separators kept.
bool EscapePath(CURL* curl, const std::string& path, std::string& out)
{
    out.clear();
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos)
            slash = path.size();
        std::string segment = path.substr(pos, slash - pos);
        // Empty segments add nothing but their slash, so a leading or doubled '/' survives: "/a
        // b/c" becomes "/a%20b/c".
        if (!segment.empty()) {
            char* escaped = curl_easy_escape(curl, segment.data(), static_cast<int>(segment.size()));
            if (!escaped)
                return false;
            out += escaped;
            curl_free(escaped);
        }
        if (slash == path.size())
            break;
        out += '/';
        pos = slash + 1;
    }
    return true;
}

// Called by curl for each next chunk; a count of 0 at the end of the file completes the upload.
size_t ReadFromFile(char* buffer, size_t size, size_t count, void* file)
{
    return std::fread(buffer, size, count, static_cast<std::FILE*>(file));
}

class CurlFtpClient : public FtpClient {
public:
    bool PutFile(const FtpPutRequest& request, std::string& error) override
    {
        StartCurlOnce();

        if (!IsSafeHost(request.host) || request.port <= 0 || request.port > 65535) {
            error = "bad FTP server";
            return false;
        }
        // The last segment names the file to store, so a path ending in '/' has no target. Control
        // characters are refused because FTP commands are lines of text.
        if (request.remotePath.empty() || request.remotePath.back() == '/' ||
            HasControlCharacters(request.remotePath) || HasControlCharacters(request.user) ||
            HasControlCharacters(request.password)) {
            error = "bad FTP path or logon";
            return false;
        }
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(request.localFile.c_str(), "rb"),
                                                              &std::fclose);
        if (!file) {
            error = "cannot open " + request.localFile;
            return false;
        }
        // Declared after the file, so the handle is cleaned up before the file closes.
        std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), &curl_easy_cleanup);
        if (!curl) {
            error = "cannot start a transfer";
            return false;
        }
        std::string path;
        if (!EscapePath(curl.get(), request.remotePath, path)) {
            error = "bad FTP path";
            return false;
        }
        if (path.front() == '/')
            path.insert(0, "%2F");  // absolute on the server, not below the login folder
        std::string url = "ftp://" + request.host + ":" + std::to_string(request.port) + "/" + path;
        CURL* c = curl.get();
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(c, CURLOPT_USERNAME, request.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, request.password.c_str());
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &ReadFromFile);
        curl_easy_setopt(c, CURLOPT_READDATA, file.get());
        // Binary transfer: the bytes arrive without line-end conversion.
        curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        // The same number of seconds limits the connecting phase and the whole upload, so a large
        // file needs a value that covers all of its transfer.
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.timeoutSeconds));
        curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(request.timeoutSeconds));
        // Curl uses passive mode unless a port option is set; "-" selects active mode on the
        // machine's default address.
        if (!request.passive)
            curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
        char message[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
        CURLcode result = curl_easy_perform(c);
        if (result != CURLE_OK) {
            // Curl leaves the buffer empty when it has no detail to give; the general text for the
            // code then stands in.
            error = message[0] ? message : curl_easy_strerror(result);
            return false;
        }
        return true;
    }
};

}  // namespace

FtpClient& SystemFtpClient()
{
    static CurlFtpClient client;
    return client;
}

}  // namespace platform

#pragma once
// Uploads one image file to the platform's image service as a multipart form and reads
// back the service's answer (the uploaded image's address).

#include "platform/HttpClient.h"

#include <string>

// Upload status codes.
constexpr int IMAGE_UPLOAD_DONE = 100;
constexpr int IMAGE_UPLOAD_NO_CONNECTION = 101;
constexpr int IMAGE_UPLOAD_NO_REQUEST = 102;
constexpr int IMAGE_UPLOAD_BAD_STATUS = 104;
constexpr int IMAGE_UPLOAD_NETWORK_ERROR = 500;

// Request modes: the form's head and tail as they are (GBK), or converted to UTF-8.
constexpr int IMAGE_UPLOAD_LOCAL_TEXT = 1;
constexpr int IMAGE_UPLOAD_UTF8_TEXT = 2;

class CImageUploader {
public:
    static constexpr const char* kBoundary = "------Izdlxapg&Guvswhm&wk&LJP------";
    static constexpr int kConnectSeconds = 10;
    static constexpr int kTimeLimitSeconds = 30;
    static constexpr size_t kAnswerLimit = 64 * 1024;

    explicit CImageUploader(platform::HttpClient& http = platform::SystemHttpClient()) : http_(http) {}

    // False (and every later upload answers 101, nothing sent) for a host or path with
    // blanks or control characters, or a port outside 1..65535.
    bool SetTarget(const std::string& host, const std::string& objectPath, int port);
    void SetTimeLimits(int connectSeconds, int totalSeconds);

    // Sends the file (GBK program path) as the form field `fieldName`; `answer` gets the
    // answer's lines, each ended by "\r\n", at most kAnswerLimit bytes. A status code.
    int Upload(std::string& answer, const std::string& filePath, const std::string& fieldName, int requestMode);

    // The form's parts, as Upload sends them before any conversion.
    std::string RequestHeaders() const;
    std::string FormHead(const std::string& fieldName, const std::string& filePath) const;
    std::string FormTail() const;
    // The file part's content type line pair for the file's extension (any case).
    static const char* ContentTypeLines(const std::string& filePath);

private:
    platform::HttpClient& http_;
    std::string host_;
    std::string objectPath_ = "/img/upload?gameid=0&type=1";
    int port_ = 80;
    bool targetRefused_ = false;
    int connectSeconds_ = kConnectSeconds;
    int totalSeconds_ = kTimeLimitSeconds;
};

#pragma once
// FTP upload of one file: active mode, binary transfer.

#include <string>

namespace platform {

struct FtpPutRequest {
    std::string host;        // name or address, no scheme, port or path
    int port = 21;
    std::string user;
    std::string password;
    std::string localFile;   // on-disk path
    std::string remotePath;  // path on the server, '/'-separated, as sent to it
    bool passive = false;
    int timeoutSeconds = 60;
};

class FtpClient {
public:
    virtual ~FtpClient() = default;
    // Uploads the file; false with a reason in error. Refuses host and path texts
    // that would change the address or the commands (control characters, '@', ...).
    virtual bool PutFile(const FtpPutRequest& request, std::string& error) = 0;
};

// The real client (libcurl).
FtpClient& SystemFtpClient();

}  // namespace platform

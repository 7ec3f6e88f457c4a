#pragma once
// What the libcurl clients share: the library's one-time start and the checks of the
// texts that go into an address.

#include <curl/curl.h>

#include <mutex>
#include <string>

namespace platform {

inline void StartCurlOnce()
{
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A host name or IPv4 address: letters, digits, '.' and '-' only.
inline bool IsSafeHost(const std::string& host)
{
    if (host.empty() || host.size() > 253)
        return false;
    for (unsigned char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

inline bool HasControlCharacters(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

}  // namespace platform

#pragma once
// The web hosts of the program's ini ("zabrik.ini", section "Web"): "host" or
// "host:port", the page hosts also after "http://" or "https://". Nothing else is taken.

#include <optional>
#include <string>

inline constexpr const char* kWebSettingsFile = "zabrik.ini";
inline constexpr const char* kWebSettingsSection = "Web";

struct HostPort {
    std::string host;
    int port = 0;  // 0: the scheme's own
};

// "host" or "host:port" (a trailing '/' dropped); none for anything else.
std::optional<HostPort> ParseHostPort(std::string text);
// "http://host[:port]" or "https://host[:port]" of a page host setting; none when the
// setting is not such a host.
std::optional<std::string> WebHostBase(const std::string& setting);

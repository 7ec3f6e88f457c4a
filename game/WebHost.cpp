/*
 * Turns a host setting into a base address, or into nothing when it is malformed. WebHostBase
 * takes the scheme off and leaves the host and port checks to ParseHostPort, so both accept the
 * same hosts.
 */
#include "game/WebHost.h"

#include "platform/HttpClient.h"

#include <algorithm>

std::optional<HostPort> ParseHostPort(std::string text)
{
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    HostPort result;
    const size_t colon = text.find(':');
    result.host = text.substr(0, colon);
    if (!platform::IsPlainHostName(result.host))
        return std::nullopt;
    if (colon != std::string::npos) {
        const std::string digits = text.substr(colon + 1);
        // Five digits at most keep std::stoi within int, so it cannot throw; 99999 still gets
        // through and is refused by the range check below.
        if (digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        result.port = std::stoi(digits);
        if (result.port <= 0 || result.port > 65535)
            return std::nullopt;
    }
    return result;
}

std::optional<std::string> WebHostBase(const std::string& setting)
{
    std::string host = setting;
    std::string scheme = "http";
    for (const std::string prefix : {"http://", "https://"}) {
        if (host.compare(0, prefix.size(), prefix) == 0) {
            scheme = prefix.substr(0, prefix.size() - 3);
            host.erase(0, prefix.size());
        }
    }
    const std::optional<HostPort> target = ParseHostPort(host);
    if (!target)
        return std::nullopt;
    std::string base = scheme + "://" + target->host;
    if (target->port != 0)
        base += ":" + std::to_string(target->port);
    return base;
}

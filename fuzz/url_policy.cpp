// The host reader and the domain list over arbitrary bytes: the first byte splits the
// input into an address and a list file's bytes.

#include "framework/frame/HtmlUrlPolicy.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t split = std::min<size_t>(data[0], size - 1);
    const std::string_view url(reinterpret_cast<const char*>(data + 1), split);
    const std::string_view list(reinterpret_cast<const char*>(data + 1 + split), size - 1 - split);

    if (const auto host = ReadWebHost(url)) {
        if (host->empty() || host->find_first_of("/\\?#@:") != std::string::npos)
            __builtin_trap();
    }
    const HallRecordKeyBytes key{};
    std::vector<std::string> hosts;
    const int count = ParseDomainList(list, hosts, key);
    if (count != static_cast<int>(list.size() / kDomainRecordSize))
        __builtin_trap();
    for (const std::string& name : hosts)
        if (name.size() > kDomainRecordSize)
            __builtin_trap();
    IsHostListed(FilterSubject(url), hosts);
    return 0;
}

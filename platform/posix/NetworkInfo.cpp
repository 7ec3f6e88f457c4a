/*
 * Collects the hardware addresses of the machine's Ethernet interfaces by walking the getifaddrs
 * list and keeping its link-layer entries.
 */
#include "platform/NetworkInfo.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

class PosixNetworkInfo : public NetworkInfo {
public:
    bool ReadEthernetAddresses(std::vector<MacAddress>& out) override
    {
        // Cleared first, so a failed call leaves the list empty; true with an empty list means no
        // interface qualified.
        out.clear();
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) != 0)
            return false;
        for (ifaddrs* it = list; it; it = it->ifa_next) {
            // ifa_addr can be null for an interface without an address, so it is tested before the
            // family is read.
            if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET || (it->ifa_flags & IFF_LOOPBACK))
                continue;
            // Copied out rather than cast, which avoids reading the generic sockaddr through
            // another type.
            sockaddr_ll link;
            std::memcpy(&link, it->ifa_addr, sizeof link);
            if (link.sll_hatype != ARPHRD_ETHER || link.sll_halen != 6)
                continue;
            MacAddress address;
            std::memcpy(address.data(), link.sll_addr, address.size());
            if (std::all_of(address.begin(), address.end(), [](uint8_t b) { return b == 0; }))
                continue;
            out.push_back(address);
        }
        freeifaddrs(list);
        return true;
    }
};

}  // namespace

NetworkInfo& SystemNetworkInfo()
{
    static PosixNetworkInfo info;
    return info;
}

}  // namespace platform

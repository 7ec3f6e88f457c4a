#pragma once
// The machine's network interfaces, as far as the client needs them.

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

using MacAddress = std::array<uint8_t, 6>;

class NetworkInfo {
public:
    virtual ~NetworkInfo() = default;
    // The hardware addresses of the Ethernet interfaces (loopback and all-zero
    // addresses left out), in the system's order; false when they cannot be read.
    virtual bool ReadEthernetAddresses(std::vector<MacAddress>& out) = 0;
};

// The real machine's interfaces.
NetworkInfo& SystemNetworkInfo();

}  // namespace platform

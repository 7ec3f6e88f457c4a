#pragma once
// Network interfaces given by a test.

#include "platform/NetworkInfo.h"

namespace platform {

class FixedNetworkInfo : public NetworkInfo {
public:
    std::vector<MacAddress> addresses;
    bool readable = true;

    bool ReadEthernetAddresses(std::vector<MacAddress>& out) override
    {
        out = addresses;
        return readable;
    }
};

}  // namespace platform

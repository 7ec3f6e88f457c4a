// The proxy handshakes on arbitrary replies: the first byte picks the protocol, the
// target form and the logon, the second the size of the reads; the rest is what the
// proxy answers. Bit 32 of the first byte binds instead of connecting.

#include "framework/net/ProxyHandshake.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    ProxyTarget target;
    target.port = 3000;
    if (data[0] & 8)
        target.host = "game.example";
    else
        target.address = 0x0100007F;
    ProxyHandshake handshake;
    handshake.Configure(1 + (data[0] & 3) + ((data[0] >> 4) & 1), target, (data[0] & 4) != 0, "user", "password",
                        (data[0] & 32) ? ProxyHandshake::kCommandBind : ProxyHandshake::kCommandConnect);
    std::vector<uint8_t> message;
    if (!handshake.Start(message))
        return 0;
    size_t piece = data[1] % 32 + 1;
    size_t at = 2;
    while (at < size) {
        size_t want = handshake.BytesWanted();
        if (want == 0)
            break;
        size_t n = size - at < piece ? size - at : piece;
        if (n > want)
            n = want;
        size_t consumed = 0;
        ProxyHandshake::Status status = handshake.Feed(data + at, n, consumed, message);
        if (status == ProxyHandshake::Status::Bound) {
            at += consumed;
            continue;
        }
        if (status != ProxyHandshake::Status::Continue || consumed == 0)
            break;
        at += consumed;
    }
    return 0;
}

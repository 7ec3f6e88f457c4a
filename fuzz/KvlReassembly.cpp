// A connection's receiving side on arbitrary bytes: the first byte picks the codec
// settings and an awaited reply, the second the size of the reads; the rest is the
// stream from the server.

#include "framework/net/KvlReassembly.h"
#include "fuzz/DroppingSink.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    KvlCodecParams params;
    if (data[0] & 1) {
        for (size_t i = 0; i < 16; ++i)
            params.key[i] = static_cast<uint8_t>(i * 13);
        params.keyBits = 128;
        params.hasKey = true;
        params.cipherFlags = 0x100;
    }
    if (data[0] & 2)
        params.compressFlags = 0x400;
    KvlPeerReassembly peer(5, 1, params, 4000);
    if (data[0] & 4)
        peer.AwaitReply(data[0] >> 3);
    size_t piece = static_cast<size_t>(data[1]) * 16 + 1;
    DroppingSink sink;
    for (size_t at = 2; at < size; at += piece) {
        size_t n = size - at < piece ? size - at : piece;
        peer.OnReceived(data + at, n, sink);
    }
    peer.OnReceived(nullptr, 0, sink);
    return 0;
}

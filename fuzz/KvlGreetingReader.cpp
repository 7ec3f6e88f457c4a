// What a connection that waits for the other side's greeting reads: the first byte
// gives the size of the reads; the greeting is taken from the front of the pieces and
// the rest goes to the receiving side as units.

#include "framework/net/KvlGreetingReader.h"
#include "framework/net/KvlReassembly.h"
#include "fuzz/DroppingSink.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    size_t piece = static_cast<size_t>(data[0]) * 8 + 1;
    KvlGreetingReader greeting;
    KvlPeerReassembly peer(5, 1, KvlCodecParams(), 4000);
    DroppingSink sink;
    for (size_t at = 1; at < size; at += piece) {
        size_t n = size - at < piece ? size - at : piece;
        const uint8_t* bytes = data + at;
        if (greeting.GetState() == KvlGreetingReader::State::Waiting) {
            size_t taken = greeting.Take(bytes, n);
            if (taken > n)
                __builtin_trap();
            bytes += taken;
            n -= taken;
        }
        if (greeting.GetState() == KvlGreetingReader::State::Done && n > 0) {
            // Every protocol error is followed by a look at the units behind it.
            while (peer.OnReceived(bytes, n, sink) == KvlPeerReassembly::Result::ProtocolError) {
                bytes = nullptr;
                n = 0;
            }
        }
    }
    return 0;
}

// The test server's reading of a client on arbitrary bytes: the first byte says
// whether a correct greeting goes first and picks the size of the reads; the rest is
// what the client sends.

#include "tools/gameserver/ClientStream.h"

#include "framework/net/KvlWire.h"

#include <cstddef>
#include <cstdint>

namespace {

class CountingEvents : public gameserver::ClientStreamEvents {
public:
    void OnGreeting() override { ++greetings; }
    void OnRequest(gameserver::RequestEntry request) override { bytes += request.body.size(); }
    void OnViolation(const std::string& what) override { bytes += what.size(); }
    int greetings = 0;
    size_t bytes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    KvlCodecParams params;
    for (size_t i = 0; i < 16; ++i)
        params.key[i] = static_cast<uint8_t>(i * 7);
    params.keyBits = 128;
    params.hasKey = true;
    params.cipherFlags = 0x100;
    CountingEvents events;
    gameserver::ClientStream stream(1, params, events);
    if (data[0] & 1) {
        std::vector<uint8_t> greeting = BuildGreeting();
        stream.Take(greeting.data(), greeting.size());
    }
    size_t piece = static_cast<size_t>(data[0] >> 1) * 32 + 1;
    for (size_t at = 1; at < size; at += piece) {
        size_t n = size - at < piece ? size - at : piece;
        if (!stream.Take(data + at, n))
            break;
    }
    return 0;
}

// A connection's receiving side on arbitrary bytes: the first byte picks the codec
// settings and an awaited reply, the second the size of the reads; the rest is the
// stream from the server. With the first byte's top bit set the rest is instead a
// message's data: encoded, cut into chunks and units by the sending side's encoders and
// reassembled, it must come out once and unchanged.

#include "framework/net/KvlMessage.h"
#include "framework/net/KvlReassembly.h"
#include "framework/net/KvlWire.h"
#include "fuzz/DroppingSink.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class CountingSink : public KvlMessageSink {
public:
    void DeliverMessage(KvlPostedMessage message) override
    {
        ++messages;
        if (message.record) {
            const auto& r = *message.record;
            same = r.header.Id() == 229500 && size_t(r.dataLength) == expected.size() &&
                   (expected.empty() || std::memcmp(r.data.get(), expected.data(), expected.size()) == 0);
            FreeMessageRecord(message.record.get());
        }
    }
    void DeliverReply(std::unique_ptr<OriginBlock>, std::unique_ptr<MessageRecord> record) override
    {
        FreeMessageRecord(record.get());
        ++messages;
    }
    std::vector<uint8_t> expected;
    int messages = 0;
    bool same = false;
};

void RoundTrip(const KvlCodecParams& params, const uint8_t* data, size_t size, size_t piece)
{
    AppHeader header;
    header.words[1] = 229500;
    CKvlBuffer encoded, chunks;
    if (!EncodeMessage(header, data, size, params, encoded))
        __builtin_trap();
    SplitChunks(encoded, chunks, kKvlMaxChunk);
    int32_t chunkSerial = 0;
    std::vector<uint8_t> stream;
    for (const auto& unit : BuildMessageUnits(chunks, kKvlUnitKindMessage, 1, true, chunkSerial, true))
        stream.insert(stream.end(), unit.begin(), unit.end());
    KvlPeerReassembly peer(5, 1, params, kKvlMaxChunk);
    CountingSink sink;
    sink.expected.assign(data, data + size);
    for (size_t at = 0; at < stream.size(); at += piece)
        peer.OnReceived(stream.data() + at, std::min(piece, stream.size() - at), sink);
    if (sink.messages != 1 || !sink.same)
        __builtin_trap();
}

}  // namespace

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
    size_t piece = static_cast<size_t>(data[1]) * 16 + 1;
    if (data[0] & 0x80) {
        RoundTrip(params, data + 2, size - 2, piece);
        return 0;
    }
    KvlPeerReassembly peer(5, 1, params, 4000);
    if (data[0] & 4)
        peer.AwaitReply(data[0] >> 3);
    DroppingSink sink;
    for (size_t at = 2; at < size; at += piece) {
        size_t n = size - at < piece ? size - at : piece;
        peer.OnReceived(data + at, n, sink);
    }
    peer.OnReceived(nullptr, 0, sink);
    return 0;
}

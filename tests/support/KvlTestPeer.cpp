/*
 * Plays the far end of a connection over a plain descriptor. On the way in, units are read one by
 * one, their bodies are joined up to the last chunk, and the whole is decoded into a message. On
 * the way out, a message is encoded, split into chunks and wrapped in units. Both directions need
 * the codec parameters that the other side uses.
 */
#include "tests/support/KvlTestPeer.h"

#include "framework/util/KvlBuffer.h"
#include "platform/ByteOrder.h"
#include "platform/headless/LoopbackServer.h"

namespace testing_support {

using platform::LoopbackServer;

PeerUnit ReadPeerUnit(int fd)
{
    PeerUnit unit;
    std::vector<unsigned char> prefix = LoopbackServer::ReadExactly(fd, 4);
    if (prefix.size() != 4)
        return unit;
    int32_t length = GetI32(prefix.data());
    // Checked before the cast to size_t, where a negative length would turn into a huge read.
    if (length < static_cast<int32_t>(kKvlUnitOverhead) || length > static_cast<int32_t>(kKvlMaxUnitLength))
        return unit;
    std::vector<unsigned char> rest = LoopbackServer::ReadExactly(fd, static_cast<size_t>(length));
    if (rest.size() != static_cast<size_t>(length))
        return unit;
    unit.header = ReadTransportHeader(rest.data(), 52);
    int32_t bodyLength = GetI32(rest.data() + 52);
    // The body may be shorter than the space left in the unit, but not longer; bytes after it are
    // dropped.
    if (bodyLength < 0 || static_cast<size_t>(bodyLength) > rest.size() - kKvlUnitOverhead)
        return unit;
    unit.body.assign(rest.begin() + kKvlUnitOverhead, rest.begin() + kKvlUnitOverhead + bodyLength);
    unit.ok = true;
    return unit;
}

PeerMessage ReadPeerMessage(int fd, const KvlCodecParams& params, const PeerUnit* first)
{
    PeerMessage message;
    // The joined buffer starts with a zeroed OriginBlock, then holds each chunk behind its
    // four-byte length: chunks of 5 and 3 bytes add 4 + 5 + 4 + 3 = 16 bytes.
    std::vector<uint8_t> joined(sizeof(OriginBlock));
    for (;;) {
        PeerUnit unit = first ? *first : ReadPeerUnit(fd);
        // The unit handed in serves the first pass alone; later passes read from the descriptor.
        first = nullptr;
        if (!unit.ok)
            return message;
        if (message.units++ == 0)
            message.first = unit.header;
        uint8_t count[4];
        PutI32(count, static_cast<int32_t>(unit.body.size()));
        joined.insert(joined.end(), count, count + 4);
        joined.insert(joined.end(), unit.body.begin(), unit.body.end());
        if (unit.header.lastChunk)
            break;
    }
    std::unique_ptr<OriginBlock> decodedOrigin;
    std::unique_ptr<MessageRecord> record;
    if (!DecodeMessage(joined.data(), joined.size(), decodedOrigin, record, params, kKvlMaxChunk))
        return message;
    message.header = record->header;
    if (record->dataLength > 0)
        message.data.assign(record->data.get(), record->data.get() + record->dataLength);
    message.ok = true;
    return message;
}

std::vector<uint8_t> PeerMessageBytes(int32_t kind, int32_t requestSerial, int32_t id,
                                      const std::vector<uint8_t>& data, const KvlCodecParams& params,
                                      int32_t& chunkSerial, bool crc)
{
    AppHeader header;
    // Word 1 carries the notification id or the reply code.
    header.words[1] = id;
    CKvlBuffer encoded, list;
    if (!EncodeMessage(header, data.data(), data.size(), params, encoded))
        return {};
    SplitChunks(encoded, list, kKvlMaxChunk);
    std::vector<uint8_t> bytes;
    // chunkSerial goes by reference, so the caller can pass the same variable for the next
    // message.
    for (const auto& unit : BuildMessageUnits(list, kind, requestSerial, false, chunkSerial, crc))
        bytes.insert(bytes.end(), unit.begin(), unit.end());
    return bytes;
}

}  // namespace testing_support

/*
 * Turns messages into chunk lists and units for sending, and reassembled bytes back into records.
 * On the way out EncodeMessage builds the payload and runs the codec, SplitChunks cuts the result
 * into counted entries and BuildMessageUnits gives each entry a transport header. On the way in
 * DecodeMessage joins the entries, decodes them and fills new blocks. The receiver's chunk maximum
 * must not be below the sender's, since JoinChunks refuses larger entries.
 */
#include "framework/net/KvlMessage.h"

#include "framework/util/KvlBuffer.h"
#include "framework/net/KvlCodec.h"
#include "framework/util/KvlLog.h"
#include "framework/net/KvlWire.h"
#include "platform/ByteOrder.h"

#include <cstring>
#include <limits>

// Only the handle, the peer and word 1 are set; the rest stays zero, so a state record carries no
// data.
KvlPostedMessage MakeStateMessage(int32_t state, int32_t socketHandle, int32_t peerId)
{
    KvlPostedMessage posted;
    posted.origin = std::make_unique<OriginBlock>();
    posted.origin->socketHandle = socketHandle;
    posted.origin->peerId = peerId;
    posted.record = std::make_unique<MessageRecord>();
    posted.record->header.words[1] = state;
    return posted;
}

void FreeMessageRecord(MessageRecord* record)
{
    if (record)
        record->data.reset();
}

int32_t CopyMessageRecord(MessageRecord& target, const MessageRecord& source)
{
    // Copying a record onto itself would free the data before reading it.
    if (&target == &source)
        return source.dataLength;
    target.header = source.header;
    target.dataLength = source.dataLength;
    target.data.reset();
    if (source.dataLength > 0 && source.data) {
        target.data.reset(new uint8_t[static_cast<size_t>(source.dataLength)]);
        std::memcpy(target.data.get(), source.data.get(), static_cast<size_t>(source.dataLength));
    }
    return target.dataLength;
}

int SplitChunks(const CKvlBuffer& input, CKvlBuffer& output, int maximum)
{
    output.Clear();
    if (maximum <= 0)
        return 0;
    size_t max = static_cast<size_t>(maximum);
    // Room for the counts is reserved in advance: 2500 bytes with a maximum of 1000 become entries
    // of 1000, 1000 and 500, and 2500 + 3 * 4 = 2512 bytes are reserved.
    output.Reserve(input.GetSize() + (input.GetSize() / max + 1) * 4);
    const uint8_t* p = input.GetData();
    size_t left = input.GetSize();
    int entries = 0;
    while (left > 0) {
        size_t n = left > max ? max : left;
        uint8_t count[4];
        PutI32(count, static_cast<int32_t>(n));
        output.Append(count, 4);
        output.Append(p, n);
        p += n;
        left -= n;
        ++entries;
    }
    return entries;
}

int JoinChunks(const uint8_t* input, size_t size, CKvlBuffer& output, int maximum)
{
    output.Clear();
    // The joined bytes never outgrow the list.
    output.Reserve(size);
    int entries = 0;
    size_t at = 0;
    // Five bytes are a count and at least one byte more. The subtraction cannot wrap, as at never
    // passes size.
    while (size - at >= 5) {
        int32_t count = GetI32(input + at);
        at += 4;
        if (count > maximum) {
            KvlLogWrite("packet length error! len = %ld", static_cast<long>(count));
            return 0;
        }
        if (count < 0 || static_cast<size_t>(count) > size - at) {
            KvlLogWrite("packet decompose error! len = %ld", static_cast<long>(count));
            return 0;
        }
        output.Append(input + at, static_cast<size_t>(count));
        at += static_cast<size_t>(count);
        ++entries;
    }
    return entries;
}

int JoinChunks(const CKvlBuffer& input, CKvlBuffer& output, int maximum)
{
    return JoinChunks(input.GetData(), input.GetSize(), output, maximum);
}

std::vector<std::vector<uint8_t>> BuildMessageUnits(const CKvlBuffer& chunkList, int32_t kind,
                                                    int32_t requestSerial, bool replyExpected,
                                                    int32_t& chunkSerial, bool crc)
{
    std::vector<std::vector<uint8_t>> units;
    const uint8_t* p = chunkList.GetData();
    size_t size = chunkList.GetSize();
    size_t at = 0;
    int32_t chunkNumber = 0;
    while (size - at >= 5) {
        int32_t count = GetI32(p + at);
        // The loop test leaves at least 5 bytes, so size - at - 4 cannot wrap.
        if (count < 0 || count > kKvlMaxChunk || static_cast<size_t>(count) > size - at - 4)
            return {};
        const uint8_t* body = p + at + 4;
        at += 4 + static_cast<size_t>(count);
        TransportHeader header;
        header.kind = kind;
        // chunkSerial is the caller's and runs on from message to message, while chunkNumber
        // starts anew: from 7, three entries get serials 8, 9, 10 and numbers 1, 2, 3.
        header.chunkSerial = ++chunkSerial;
        header.requestSerial = requestSerial;
        header.chunkNumber = ++chunkNumber;
        // at already stands behind this entry, so this measures what is left for further units.
        header.lastChunk = size - at <= 4 ? 1 : 0;
        header.replyExpected = replyExpected ? 1 : 0;
        units.push_back(BuildUnit(header, body, static_cast<size_t>(count), crc));
    }
    return units;
}

bool EncodeMessage(const AppHeader& header, const uint8_t* data, size_t dataLength, const KvlCodecParams& params,
                   CKvlBuffer& encoded)
{
    // The limit also keeps dataLength within the int32 written below.
    if (dataLength > kKvlMaxMessageBytes || (!data && dataLength > 0))
        return false;
    // Six words in bytes 0 to 23, the data length at 24 and the data from 28 on: the layout
    // DecodeMessage reads back.
    uint8_t head[sizeof(AppHeader) + 4];
    for (int i = 0; i < 6; ++i)
        PutI32(head + 4 * i, header.words[i]);
    PutI32(head + 24, static_cast<int32_t>(dataLength));
    encoded.Assign(head, sizeof head);
    if (dataLength > 0)
        encoded.Append(data, dataLength);
    CKvlCodec codec(params.KeyPointer(), params.keyBits, params.cipherFlags, params.compressFlags);
    return codec.Run(encoded, 1);
}

bool DecodeMessage(const uint8_t* bytes, size_t length, std::unique_ptr<OriginBlock>& origin,
                   std::unique_ptr<MessageRecord>& record, const KvlCodecParams& params, int maxChunk)
{
    // Both stay null on every failure, as they are assigned only at the very end.
    origin.reset();
    record.reset();
    if (!bytes || length < sizeof(OriginBlock))
        return false;
    auto newOrigin = std::make_unique<OriginBlock>();
    // AppendChunk writes these 24 bytes on the receiving side; they stand outside the chunk list
    // and the codec.
    newOrigin->socketHandle = GetI32(bytes);
    newOrigin->requestSerial = GetI32(bytes + 4);
    newOrigin->replyExpected = GetI32(bytes + 8);
    newOrigin->peerId = GetI32(bytes + 12);
    newOrigin->reserved[0] = GetI32(bytes + 16);
    newOrigin->reserved[1] = GetI32(bytes + 20);

    CKvlBuffer joined;
    if (JoinChunks(bytes + sizeof(OriginBlock), length - sizeof(OriginBlock), joined, maxChunk) == 0)
        return false;
    CKvlCodec codec(params.KeyPointer(), params.keyBits, params.cipherFlags, params.compressFlags);
    if (!codec.Run(joined, 2))
        return false;
    size_t size = joined.GetSize();
    if (size < sizeof(AppHeader) + 4)
        return false;
    const uint8_t* p = joined.GetData();
    auto newRecord = std::make_unique<MessageRecord>();
    for (int i = 0; i < 6; ++i)
        newRecord->header.words[i] = GetI32(p + 4 * i);
    int32_t dataLength = GetI32(p + 24);
    // size is at least 28 here, so the subtraction cannot wrap; bytes behind the data are ignored.
    if (dataLength < 0 || static_cast<size_t>(dataLength) > size - 28)
        return false;
    newRecord->dataLength = dataLength;
    if (dataLength > 0) {
        newRecord->data.reset(new uint8_t[static_cast<size_t>(dataLength)]);
        std::memcpy(newRecord->data.get(), p + 28, static_cast<size_t>(dataLength));
    }
    origin = std::move(newOrigin);
    record = std::move(newRecord);
    return true;
}

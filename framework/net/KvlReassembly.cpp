/*
 * Cuts a received byte stream into units and gathers their chunks into whole messages and replies.
 * OnReceived frames the units, TakeUnit checks one and finds its body, and DispatchUnit adds it to
 * the message or the reply buffer; the last chunk sends that buffer through DecodeMessage and on
 * to the sink. The message state has no lock, so OnReceived must run on one thread at a time,
 * while the reply state is shared under replyLock_. AwaitReply has to come before the reply can
 * arrive, as a reply nobody awaits is a protocol error.
 */
#include "framework/net/KvlReassembly.h"

#include "platform/ByteOrder.h"

#include <cstring>

// Builds what DecodeMessage reads: the 24-byte origin, then counted entries. A first chunk of 1000
// bytes leaves 24 + 4 + 1000 = 1028 bytes, a second one 2032. The order of chunks is the caller's
// to check.
bool AppendChunk(CKvlBuffer& buffer, const TransportHeader& header, const uint8_t* body, size_t bodyLength,
                 int32_t socketHandle, int32_t peerId)
{
    if (header.chunkNumber == 1) {
        buffer.Clear();
        uint8_t origin[sizeof(OriginBlock)] = {};
        PutI32(origin, socketHandle);
        PutI32(origin + 4, header.requestSerial);
        PutI32(origin + 8, header.replyExpected);
        PutI32(origin + 12, peerId);
        buffer.Append(origin, sizeof origin);
    }
    // The limit covers the origin and the counts as well as the bodies.
    if (buffer.GetSize() + 4 + bodyLength > kKvlMaxMessageBytes)
        return false;
    uint8_t count[4];
    PutI32(count, static_cast<int32_t>(bodyLength));
    buffer.Append(count, 4);
    buffer.Append(body, bodyLength);
    return true;
}

KvlPeerReassembly::KvlPeerReassembly(int32_t socketHandle, int32_t peerId, const KvlCodecParams& params,
                                     int maxChunk)
    : socketHandle_(socketHandle), peerId_(peerId), params_(params), maxChunk_(maxChunk)
{
}

// One reply is awaited at a time: a new serial drops whatever was gathered for the one before.
void KvlPeerReassembly::AwaitReply(int32_t requestSerial)
{
    ScopedLock guard(replyLock_);
    replySerial_ = requestSerial;
    replyLastChunk_ = 0;
    replyBuffer_.Clear();
}

// Answers 0 when no reply is awaited, also after one was completed or given up.
int32_t KvlPeerReassembly::AwaitedReplySerial()
{
    ScopedLock guard(replyLock_);
    return replySerial_;
}

// Serial 0 marks that no message is being gathered; DispatchUnit lets only serials above 0
// through.
void KvlPeerReassembly::ResetMessage()
{
    messageSerial_ = 0;
    messageLastChunk_ = 0;
    messageBuffer_.Clear();
}

KvlPeerReassembly::Result KvlPeerReassembly::OnReceived(const uint8_t* bytes, size_t size, KvlMessageSink& sink)
{
    if (!bytes)
        size = 0;
    size_t at = 0;
    // First the units that lie in the bytes kept from earlier reads: each takes from
    // the new bytes only what it lacks.
    while (receive_.GetSize() > 0) {
        size_t held = receive_.GetSize();
        // Five bytes hold the prefix and the one byte that a valid length promises at least. With
        // 2 bytes held of a unit of 100, 3 are taken here and 95 below.
        if (held <= 4) {
            size_t take = size - at < 5 - held ? size - at : 5 - held;
            receive_.Append(bytes + at, take);
            at += take;
            if (receive_.GetSize() <= 4)
                return Result::Ok;
        }
        int32_t length = GetI32(receive_.GetData());
        if (length <= 0 || !UnitLengthAcceptable(length, maxChunk_)) {
            // Nothing after a broken length prefix can be framed again.
            receive_.Clear();
            return Result::ProtocolError;
        }
        size_t unitSize = static_cast<size_t>(length) + 4;
        held = receive_.GetSize();
        if (held < unitSize) {
            size_t take = size - at < unitSize - held ? size - at : unitSize - held;
            receive_.Append(bytes + at, take);
            at += take;
            if (receive_.GetSize() < unitSize)
                return Result::Ok;
        }
        Result result = TakeUnit(receive_.GetData(), unitSize, sink);
        receive_.Consume(unitSize);
        if (result != Result::Ok) {
            // The failed unit is gone and its length was sound, so the rest is kept in order and
            // the next call can go on with the unit behind it.
            receive_.Append(bytes + at, size - at);
            return result;
        }
    }
    // Then the units of the new bytes, taken where they lie; only a cut-off rest is kept.
    while (size - at > 4) {
        int32_t length = GetI32(bytes + at);
        // receive_ is empty by now, so there is nothing to clear; the rest of the piece is
        // dropped.
        if (length <= 0 || !UnitLengthAcceptable(length, maxChunk_))
            return Result::ProtocolError;
        size_t unitSize = static_cast<size_t>(length) + 4;
        if (size - at < unitSize)
            break;
        Result result = TakeUnit(bytes + at, unitSize, sink);
        at += unitSize;
        if (result != Result::Ok) {
            receive_.Append(bytes + at, size - at);
            return result;
        }
    }
    receive_.Append(bytes + at, size - at);
    return Result::Ok;
}

KvlPeerReassembly::Result KvlPeerReassembly::TakeUnit(const uint8_t* unit, size_t unitSize, KvlMessageSink& sink)
{
    if (!ValidateUnit(unit, unitSize, maxChunk_))
        return Result::ProtocolError;
    // The prefix does not count itself. The transport header starts at 4, the body's count stands
    // at 4 + 52 = 56 and the body at 60; a unit below the overhead goes on without a body.
    size_t length = unitSize - 4;
    TransportHeader header = ReadTransportHeader(unit + 4, length < 52 ? length : 52);
    size_t bodyLength = 0;
    const uint8_t* body = nullptr;
    if (length >= kKvlUnitOverhead) {
        int32_t declared = GetI32(unit + 56);
        // The body must lie inside the unit.
        if (declared < 0 || static_cast<size_t>(declared) > length - kKvlUnitOverhead)
            return Result::ProtocolError;
        bodyLength = static_cast<size_t>(declared);
        body = unit + 60;
    }
    return DispatchUnit(header, body, bodyLength, sink);
}

KvlPeerReassembly::Result KvlPeerReassembly::DispatchUnit(const TransportHeader& header, const uint8_t* body,
                                                         size_t bodyLength, KvlMessageSink& sink)
{
    if ((header.kind != kKvlUnitKindMessage && header.kind != kKvlUnitKindReply) || header.requestSerial <= 0 ||
        header.chunkNumber <= 0)
        return Result::ProtocolError;

    if (header.kind == kKvlUnitKindMessage) {
        if (messageSerial_ == 0) {
            // Between messages a later chunk is passed over, so the tail of a message given up
            // earlier is not reported as an error.
            if (header.chunkNumber != 1)
                return Result::Ok;
            messageSerial_ = header.requestSerial;
        } else if (header.requestSerial != messageSerial_ || header.chunkNumber != messageLastChunk_ + 1) {
            ResetMessage();
            return Result::Ok;
        }
        if (!AppendChunk(messageBuffer_, header, body, bodyLength, socketHandle_, peerId_)) {
            ResetMessage();
            return Result::ProtocolError;
        }
        messageLastChunk_ = header.chunkNumber;
        if (header.lastChunk) {
            KvlPostedMessage posted;
            // A message that does not decode is dropped without an error, since the framing of the
            // stream is unharmed.
            if (DecodeMessage(messageBuffer_.GetData(), messageBuffer_.GetSize(), posted.origin, posted.record,
                              params_, maxChunk_))
                sink.DeliverMessage(std::move(posted));
            ResetMessage();
        }
        return Result::Ok;
    }

    std::unique_ptr<OriginBlock> origin;
    std::unique_ptr<MessageRecord> record;
    bool decoded = false;
    {
        ScopedLock guard(replyLock_);
        if (replySerial_ == 0)
            return Result::ProtocolError;
        // While 7 is awaited, a unit for 6 is ignored as late, but one for 8 is an error and ends
        // the wait.
        if (header.requestSerial < replySerial_)
            return Result::Ok;
        if (header.requestSerial > replySerial_) {
            replySerial_ = 0;
            return Result::ProtocolError;
        }
        // After chunk 2, a repeated 1 or 2 is ignored, 3 is appended and 4 shows a gap.
        if (header.chunkNumber <= replyLastChunk_)
            return Result::Ok;
        if (header.chunkNumber > replyLastChunk_ + 1) {
            replySerial_ = 0;
            return Result::ProtocolError;
        }
        if (!AppendChunk(replyBuffer_, header, body, bodyLength, socketHandle_, peerId_)) {
            replySerial_ = 0;
            return Result::ProtocolError;
        }
        replyLastChunk_ = header.chunkNumber;
        if (!header.lastChunk)
            return Result::Ok;
        decoded = DecodeMessage(replyBuffer_.GetData(), replyBuffer_.GetSize(), origin, record, params_, maxChunk_);
        // The wait ends even when decoding failed; the sink is then not called.
        replySerial_ = 0;
        replyLastChunk_ = 0;
        replyBuffer_.Clear();
    }
    // Woken outside the reply lock, so the sink may take its own locks.
    if (decoded)
        sink.DeliverReply(std::move(origin), std::move(record));
    return Result::Ok;
}

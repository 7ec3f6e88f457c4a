/*
 * Turns the bytes of one client connection into requests and reports where the client departs from
 * the protocol. Take collects bytes until the greeting is complete, then cuts the rest into
 * length-prefixed units. Each unit has its header checked here and then goes to reassembly_, which
 * calls DeliverMessage once a message is whole. A wrong greeting ends the stream, while faults in
 * later units are reported and reading goes on.
 */
#include "tools/gameserver/ClientStream.h"

#include "framework/net/KvlWire.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace gameserver {

namespace {

constexpr char kGreetingText[] = "Hello! Game Channel.";  // 20 characters and the zero
constexpr int32_t kGreetingLength = 21;

}  // namespace

ClientStream::ClientStream(int session, const KvlCodecParams& params, ClientStreamEvents& events)
    : session_(session), events_(events), reassembly_(session, session, params, kKvlMaxChunk)
{
}

// Input may be split anywhere: unfinished parts stay in in_ for the next call, and one call can
// hold the greeting and units together. Returns false once the greeting was wrong, and later bytes
// are then ignored.
bool ClientStream::Take(const uint8_t* bytes, size_t size)
{
    if (ended_)
        return false;
    in_.insert(in_.end(), bytes, bytes + size);
    if (!greeted_)
        TakeGreeting();
    if (greeted_)
        TakeUnits();
    return !ended_;
}

void ClientStream::TakeGreeting()
{
    if (in_.size() < 4)
        return;
    // The length word is judged as soon as its 4 bytes are there, so a wrong one is refused
    // without waiting for all 25 bytes.
    int32_t length = GetI32(in_.data());
    if (length != kGreetingLength) {
        events_.OnViolation("wrong greeting: length word " + std::to_string(length) + ", expected 21");
        ended_ = true;
        return;
    }
    if (in_.size() < 4 + static_cast<size_t>(kGreetingLength))
        return;
    if (std::memcmp(in_.data() + 4, kGreetingText, sizeof kGreetingText) != 0) {
        events_.OnViolation("wrong greeting: the text is not \"Hello! Game Channel.\" and its zero");
        ended_ = true;
        return;
    }
    in_.erase(in_.begin(), in_.begin() + 4 + kGreetingLength);
    greeted_ = true;
    events_.OnGreeting();
}

void ClientStream::TakeUnits()
{
    // Counts the bytes used so far, so the buffer is shifted once after the loop and not for each
    // unit.
    size_t at = 0;
    while (!ended_ && in_.size() - at > 4) {
        int32_t length = GetI32(in_.data() + at);
        // A length of 0 or less must be caught before the cast to size_t, where a negative one
        // would become huge. With a bad length the next unit's start is unknown, so everything
        // buffered is dropped.
        if (length <= 0 || !UnitLengthAcceptable(length, kKvlMaxChunk)) {
            events_.OnViolation("unit length " + std::to_string(length) + ": the framing is lost, " +
                                std::to_string(in_.size() - at) + " bytes dropped");
            at = in_.size();
            break;
        }
        // The length word doesn't count itself: a length of 56 means 60 bytes, the smallest size
        // CheckUnitHeader accepts.
        size_t size = static_cast<size_t>(length) + 4;
        if (in_.size() - at < size)
            break;
        const uint8_t* unit = in_.data() + at;
        bool sound = CheckUnitHeader(unit, size);
        TransportHeader header = ReadTransportHeader(unit + 4, std::min<size_t>(size - 4, 52));
        // DeliverMessage sets this during TakeUnit. If it is still false after a sound last chunk,
        // the request was complete but gave no message.
        delivered_ = false;
        KvlPeerReassembly::Result result = reassembly_.TakeUnit(unit, size, *this);
        // Testing sound keeps a unit whose header was already reported from being reported a
        // second time.
        if (result != KvlPeerReassembly::Result::Ok && sound)
            events_.OnViolation("unit refused (CRC, length or header)");
        else if (sound && header.lastChunk && !delivered_)
            events_.OnViolation("request " + std::to_string(header.requestSerial) + " could not be decoded");
        at += size;
    }
    in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(at));
}

// Checks a unit against the serials and chunk numbers expected next. It goes on after a violation,
// so one unit can report several, and the result is false if the unit itself had any.
bool ClientStream::CheckUnitHeader(const uint8_t* unit, size_t size)
{
    if (size < 4 + 52 + 4) {
        events_.OnViolation("unit of length " + std::to_string(size - 4) + " holds no whole header");
        return false;
    }
    TransportHeader h = ReadTransportHeader(unit + 4, 52);
    bool sound = true;
    auto violation = [&](const std::string& what) {
        events_.OnViolation(what);
        sound = false;
    };
    if (h.crcFlag == 0)
        violation("unit without CRC");
    if (h.kind != kKvlUnitKindMessage)
        violation("unit of kind " + std::to_string(h.kind) + " from the client");
    // The next expected serial follows the one received, so a gap is reported once: with 5
    // expected and 8 received, the next unit should carry 9.
    if (h.chunkSerial != expectChunkSerial_)
        violation("chunk serial " + std::to_string(h.chunkSerial) + ", expected " +
                  std::to_string(expectChunkSerial_));
    // Wraps instead of overflowing on a hostile serial.
    expectChunkSerial_ = static_cast<int32_t>(static_cast<uint32_t>(h.chunkSerial) + 1);
    if (h.chunkNumber == 1) {
        // Reported directly and not through violation, because the fault lies with the previous
        // request and this unit may still be sound.
        if (currentSerial_ != 0)
            events_.OnViolation("request " + std::to_string(currentSerial_) + " ended without its last chunk");
        if (h.requestSerial != expectRequestSerial_)
            violation("request serial " + std::to_string(h.requestSerial) + ", expected " +
                      std::to_string(expectRequestSerial_));
        expectRequestSerial_ = static_cast<int32_t>(static_cast<uint32_t>(h.requestSerial) + 1);
        currentSerial_ = h.requestSerial;
    } else if (h.requestSerial != currentSerial_ || h.chunkNumber != int64_t{lastChunkNumber_} + 1) {
        // The sum is made in 64 bits, so it can't overflow when the last chunk number is the
        // largest 32-bit value.
        violation("chunk " + std::to_string(h.chunkNumber) + " of request " + std::to_string(h.requestSerial) +
                  ", expected chunk " + std::to_string(int64_t{lastChunkNumber_} + 1) + " of request " +
                  std::to_string(currentSerial_));
    }
    lastChunkNumber_ = h.chunkNumber;
    if (h.lastChunk) {
        // 0 means no request is open, so the next unit is expected to start one with chunk 1.
        currentSerial_ = 0;
        lastChunkNumber_ = 0;
    }
    return sound;
}

// Called by the reassembly from within TakeUnit. The body is copied into the entry; a message
// without data leaves it empty, while bodyBytes still takes the record's length.
void ClientStream::DeliverMessage(KvlPostedMessage message)
{
    delivered_ = true;
    RequestEntry entry;
    entry.session = session_;
    entry.id = message.record->header.Id();
    entry.serial = message.origin->requestSerial;
    entry.wait = message.origin->replyExpected;
    entry.bodyBytes = message.record->dataLength;
    if (message.record->data)
        entry.body.assign(message.record->data.get(), message.record->data.get() + message.record->dataLength);
    events_.OnRequest(std::move(entry));
}

}  // namespace gameserver

/*
 * Encodes a message into wire units and plans how its bytes are written, optionally damaged by one
 * fault. BuildOutgoingUnits runs first, and PlanWrites then takes its units by value and changes
 * them in place. Most faults alter units and share the joined write at the end, while those that
 * cut, drop or scatter the bytes return early. A unit is a 4-byte length prefix, a 52-byte header,
 * the body length at 56 and the body at 60.
 */
#include "tools/gameserver/OutgoingUnits.h"

#include "framework/net/Crc32.h"
#include "framework/net/KvlMessage.h"
#include "framework/net/KvlWire.h"
#include "framework/util/KvlBuffer.h"
#include "platform/ByteOrder.h"

#include <algorithm>

namespace gameserver {

namespace {

constexpr size_t kHeaderAt = 4;
constexpr size_t kBodyLengthAt = 56;
constexpr size_t kBodyAt = 60;

TransportHeader HeaderOf(const Bytes& unit)
{
    return ReadTransportHeader(unit.data() + kHeaderAt, std::min<size_t>(unit.size() - kHeaderAt, 52));
}

// The unit with its header changed; with crc the CRC is made again.
Bytes Rebuilt(const Bytes& unit, TransportHeader header, bool crc)
{
    // The size comes from the unit's own length word, so the unit must still be undamaged here.
    size_t body = static_cast<size_t>(GetI32(unit.data() + kBodyLengthAt));
    return BuildUnit(header, unit.data() + kBodyAt, body, crc);
}

Bytes Joined(const std::vector<Bytes>& units)
{
    Bytes all;
    for (const Bytes& u : units)
        all.insert(all.end(), u.begin(), u.end());
    return all;
}

}  // namespace

// A failed encode returns no units before chunkSerial is touched, and PlanWrites turns that into
// an empty plan.
std::vector<Bytes> BuildOutgoingUnits(int32_t kind, int32_t requestSerial, int32_t word1, const Bytes& data,
                                      const KvlCodecParams& params, int32_t& chunkSerial)
{
    AppHeader header;
    header.words[1] = word1;
    CKvlBuffer encoded, list;
    if (!EncodeMessage(header, data.data(), data.size(), params, encoded))
        return {};
    SplitChunks(encoded, list, kKvlMaxChunk);
    return BuildMessageUnits(list, kind, requestSerial, false, chunkSerial, true);
}

void SealUnit(Bytes& unit)
{
    // The CRC covers the whole unit, prefix and CRC words included, so both words must be zero
    // while it is computed.
    PutI32(unit.data() + kHeaderAt + 8, 0);
    PutI32(unit.data() + kHeaderAt + 12, 0);
    uint32_t value = Crc32(Crc32DefaultTable(), unit.data(), unit.size());
    PutI32(unit.data() + kHeaderAt + 8, 1);
    PutU32(unit.data() + kHeaderAt + 12, value);
}

WritePlan PlanWrites(std::vector<Bytes> units, const Fault* fault)
{
    WritePlan plan;
    if (units.empty())
        return plan;
    if (!fault) {
        plan.items.push_back({Joined(units), false, false});
        return plan;
    }
    Bytes& first = units.front();
    switch (fault->kind) {
    case FaultKind::WrongCrc:
        // XOR with a nonzero value always changes the byte, so the stored CRC cannot match by
        // chance.
        first[kHeaderAt + 12] ^= 0x5A;
        break;
    case FaultKind::NoCrc:
        for (Bytes& u : units) {
            TransportHeader h = HeaderOf(u);
            u = Rebuilt(u, h, false);
        }
        break;
    case FaultKind::Length: {
        Bytes tail(first.begin() + 4, first.end());
        // A positive value is matched by that many bytes, cut or zero-filled: 10 gives 14 bytes
        // with the prefix. Zero or a negative value keeps the old remainder.
        if (fault->value > 0)
            tail.resize(static_cast<size_t>(fault->value), 0);
        first.resize(4);
        PutI32(first.data(), fault->value);
        first.insert(first.end(), tail.begin(), tail.end());
        break;
    }
    case FaultKind::BodyLength:
        // Claims one body byte more than the prefix leaves room for. Sealing afterwards keeps the
        // CRC right, so only the length is wrong.
        PutI32(first.data() + kBodyLengthAt, GetI32(first.data()) - static_cast<int32_t>(kKvlUnitOverhead) + 1);
        SealUnit(first);
        break;
    case FaultKind::Kind:
    case FaultKind::SerialZero:
    case FaultKind::SerialAbove:
    case FaultKind::SkipChunk:
        // Every unit gets the same change and a fresh CRC, so the header field is the only thing
        // wrong.
        for (Bytes& u : units) {
            TransportHeader h = HeaderOf(u);
            if (fault->kind == FaultKind::Kind)
                h.kind = fault->value;
            else if (fault->kind == FaultKind::SerialZero)
                h.requestSerial = 0;
            else if (fault->kind == FaultKind::SerialAbove)
                h.requestSerial += 1;
            else
                h.chunkNumber += 1;
            u = Rebuilt(u, h, true);
        }
        break;
    case FaultKind::RepeatChunk:
        // The insert may move the units, so `first` must not be used after it.
        units.insert(units.begin() + 1, units.front());
        break;
    case FaultKind::Split: {
        Bytes all = Joined(units);
        // With units of 100 and 80 bytes the writes are 50 and 130.
        size_t half = first.size() / 2;
        plan.items.push_back({Bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(half)), true, false});
        plan.items.push_back({Bytes(all.begin() + static_cast<std::ptrdiff_t>(half), all.end()), true, false});
        return plan;
    }
    case FaultKind::Trickle:
        for (uint8_t byte : Joined(units))
            plan.items.push_back({Bytes{byte}, true, false});
        return plan;
    case FaultKind::Coalesce:
        plan.hold = true;
        break;
    case FaultKind::Late:
        plan.delayMs = fault->value;
        break;
    case FaultKind::NoReply:
        plan.drop = true;
        return plan;
    case FaultKind::ShortData:
        break;  // applied to the data before encoding
    case FaultKind::CloseInside:
        // Later units are discarded along with the second half of the first.
        plan.items.push_back({Bytes(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(first.size() / 2)),
                              false, true});
        return plan;
    }
    plan.items.push_back({Joined(units), false, false});
    return plan;
}

}  // namespace gameserver

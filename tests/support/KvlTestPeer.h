#pragma once
// The far end of a game connection for tests: reads units and whole messages from a
// descriptor and builds the units of notifications and replies, with the library's own
// wire and codec functions.

#include "framework/net/KvlCodecParams.h"
#include "framework/net/KvlMessage.h"
#include "framework/net/KvlWire.h"

#include <cstdint>
#include <vector>

namespace testing_support {

struct PeerUnit {
    bool ok = false;  // false when the stream ended or the length was bad
    TransportHeader header;
    std::vector<uint8_t> body;
};

struct PeerMessage {
    bool ok = false;  // every unit read and the payload decoded
    TransportHeader first;  // the first unit's header
    int units = 0;
    AppHeader header;
    std::vector<uint8_t> data;
};

// One unit (5-second limits).
PeerUnit ReadPeerUnit(int fd);
// The units of one message up to its last chunk, decoded; `first`, when given, is a
// unit already read.
PeerMessage ReadPeerMessage(int fd, const KvlCodecParams& params, const PeerUnit* first = nullptr);
// The units, back to back, of a message of the kind (1 notification, 2 reply) with
// the id (or reply code) and data; chunk serials continue from chunkSerial.
std::vector<uint8_t> PeerMessageBytes(int32_t kind, int32_t requestSerial, int32_t id,
                                      const std::vector<uint8_t>& data, const KvlCodecParams& params,
                                      int32_t& chunkSerial, bool crc = true);

}  // namespace testing_support

#pragma once
// The requests the server knows: body size, whether the client waits for the reply,
// and the reply given when no scenario rule says otherwise.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gameserver {

constexpr int32_t kReplyOk = 10;

// What a default reply carries.
enum class DefaultData {
    None,
    VersionPair,    // {major, minor}
    TableInfo,      // a TableInfoRecord
    MatchSeat,      // match player record and match state (328 bytes)
    RoomOptions,    // {room options}
    TableSnapshot,  // a TableSnapshot
    Zeros,          // dataBytes zero bytes
    Amount,         // {amount}
};

struct RequestSpec {
    int32_t id = 0;
    const char* name = "";
    int32_t bodyBytes = 0;      // the body size (or its fixed part, see below)
    int32_t altBodyBytes = -1;  // a second accepted size, -1 when none
    // Bodies whose size depends on a word of the body: size = bodyBytes +
    // sizeScale * the word at sizeWordOffset (-1: a fixed size).
    int32_t sizeWordOffset = -1;
    int32_t sizeScale = 0;
    int wait = 1;               // 1 or 0; -1: the caller chooses
    int32_t replyCode = kReplyOk;
    DefaultData data = DefaultData::None;
    int32_t dataBytes = 0;      // for Zeros
};

// The spec of a request id, null when unknown.
const RequestSpec* FindRequest(int32_t id);
const std::vector<RequestSpec>& RequestTable();

// The size a body of this spec must have, given its bytes (for sizes that depend
// on a word of the body); a body too short for that word gives the fixed part.
int32_t ExpectedBodyBytes(const RequestSpec& spec, const uint8_t* body, size_t size);
bool BodySizeMatches(const RequestSpec& spec, const uint8_t* body, size_t size);

}  // namespace gameserver

#pragma once
// Messages of the game connection: the payload (AppHeader, int32 data length, data)
// that the codec encodes, the chunk list (entries of int32 count and bytes) between
// the codec and the units, and the records by which a message reaches the
// application in a WM_KVL_MESSAGE post. Posted records own their blocks.

#include "framework/net/KvlCodecParams.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CKvlBuffer;

// The window/thread message that carries one message or a change of connection state.
constexpr uint32_t WM_KVL_MESSAGE = 0x7E9;
// AppHeader word 1 of a state record.
constexpr int32_t KVL_STATE_CLOSED = 1;  // the server closed the connection
constexpr int32_t KVL_STATE_ERROR = 2;   // a socket or protocol error
// The largest reassembled message a connection keeps (a hostile peer could send
// chunks without end).
constexpr size_t kKvlMaxMessageBytes = 16u << 20;

struct AppHeader {
    int32_t words[6] = {};  // word 1: request id, notification id or reply code
    int32_t Id() const { return words[1]; }
};
static_assert(sizeof(AppHeader) == 24);

struct OriginBlock {
    int32_t socketHandle = 0;
    int32_t requestSerial = 0;
    int32_t replyExpected = 0;
    int32_t peerId = 0;
    int32_t reserved[2] = {};
};
static_assert(sizeof(OriginBlock) == 24);

struct MessageRecord {
    AppHeader header;
    int32_t dataLength = 0;
    std::unique_ptr<uint8_t[]> data;  // null when dataLength is 0
};

// One WM_KVL_MESSAGE post: the receiver owns both blocks.
struct KvlPostedMessage {
    uint32_t message = WM_KVL_MESSAGE;
    std::unique_ptr<OriginBlock> origin;
    std::unique_ptr<MessageRecord> record;
};

// A connection-state record (KVL_STATE_CLOSED or KVL_STATE_ERROR).
KvlPostedMessage MakeStateMessage(int32_t state, int32_t socketHandle, int32_t peerId);

// Frees the data block and clears the pointer; a null record is allowed.
void FreeMessageRecord(MessageRecord* record);
// Copies the record with a new data block; returns the data length.
int32_t CopyMessageRecord(MessageRecord& target, const MessageRecord& source);

// Cuts the input into entries of at most maximum bytes; returns the entry count.
int SplitChunks(const CKvlBuffer& input, CKvlBuffer& output, int maximum);
// Joins the entries of a chunk list; 0 (failure, logged) for a count above the
// maximum, a negative count or one beyond the bytes left. A rest of 1 to 4 bytes is
// ignored. Returns the entries joined.
int JoinChunks(const uint8_t* input, size_t size, CKvlBuffer& output, int maximum);
int JoinChunks(const CKvlBuffer& input, CKvlBuffer& output, int maximum);

// Builds the payload and runs the codec's encoder: the bytes to cut into chunks.
bool EncodeMessage(const AppHeader& header, const uint8_t* data, size_t dataLength, const KvlCodecParams& params,
                   CKvlBuffer& encoded);
// The units of one encoded message from its chunk list: kind, request serial and
// reply-expected flag on every unit, chunk serials taken from chunkSerial (raised
// before each unit), chunk numbers from 1, the last-chunk flag on the unit after
// which no more than 4 bytes remain. A rest of 1 to 4 bytes is not sent. Empty when
// the list is malformed.
std::vector<std::vector<uint8_t>> BuildMessageUnits(const CKvlBuffer& chunkList, int32_t kind,
                                                    int32_t requestSerial, bool replyExpected,
                                                    int32_t& chunkSerial, bool crc);
// Reassembled bytes (an OriginBlock, then the chunk list) into new blocks. Fails
// when the join yields nothing, the codec fails, or the data length is negative or
// larger than the decoded bytes.
bool DecodeMessage(const uint8_t* bytes, size_t length, std::unique_ptr<OriginBlock>& origin,
                   std::unique_ptr<MessageRecord>& record, const KvlCodecParams& params, int maxChunk);

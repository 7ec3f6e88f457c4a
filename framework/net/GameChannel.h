#pragma once
// The game connection: cipher on with a key from the channel key table, compression
// off, units always protected by a CRC, chunks of at most 4000 bytes.

#include "framework/net/ChannelKeyTable.h"
#include "framework/net/KvlSocket.h"

#include <cstdint>

class CGameChannel : public CKvlSocket {
public:
    static constexpr int kMaxChunk = 4000;
    static constexpr int kCrcAlways = 1;
    static constexpr int kGameServerKeyIndex = 2;

    // A null key selects the table's first entry with 128 bits.
    CGameChannel(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags);
    // With its own copy of a key table (tests, the test server).
    CGameChannel(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags,
                 const ChannelKeyTable& table);
    // The worker thread calls this object's virtual operations: it is stopped here, before
    // the object starts to go.
    ~CGameChannel() override { CKvlSocket::Close(); }

    // A null key selects the table's first entry with 128 bits; else the given key
    // (keyBits / 8 bytes, at most 32).
    void SetCodecParams(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags) override;
    // The key of entry index with 128 bits; false (settings unchanged) for an index
    // outside the table.
    bool SelectKey(int index, uint32_t cipherFlags, uint32_t compressFlags);

private:
    ChannelKeyTable table_;
};

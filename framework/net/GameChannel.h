#pragma once
// The game connection's settings: cipher on with a key from the channel key table,
// compression off, units always protected by a CRC, chunks of at most 4000 bytes.

#include "framework/net/ChannelKeyTable.h"

#include <array>
#include <cstdint>

// The codec settings a connection keeps (the key is copied).
struct KvlCodecParams {
    std::array<uint8_t, 32> key{};
    int keyBits = 0;
    uint32_t cipherFlags = 0;
    uint32_t compressFlags = 0;
    bool hasKey = false;

    const uint8_t* KeyPointer() const { return hasKey ? key.data() : nullptr; }
};

class CGameChannel {
public:
    static constexpr int kMaxChunk = 4000;
    static constexpr int kCrcAlways = 1;
    static constexpr int kGameServerKeyIndex = 2;

    // A null key selects the table's first entry with 128 bits.
    CGameChannel(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags);
    // With its own copy of a key table (tests, the test server).
    CGameChannel(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags,
                 const ChannelKeyTable& table);
    virtual ~CGameChannel() = default;

    // A null key selects the table's first entry with 128 bits; else the given key
    // (keyBits / 8 bytes, at most 32).
    virtual void SetCodecParams(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags);
    // The key of entry index with 128 bits; false (settings unchanged) for an index
    // outside the table.
    bool SelectKey(int index, uint32_t cipherFlags, uint32_t compressFlags);

    const KvlCodecParams& CodecParams() const { return params_; }
    int MaxChunk() const { return kMaxChunk; }
    bool CrcAlways() const { return true; }

private:
    ChannelKeyTable table_;
    KvlCodecParams params_;
};

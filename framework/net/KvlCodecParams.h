#pragma once
// The codec settings a connection keeps: the key (copied), its bits and the cipher and
// compression flags.

#include <array>
#include <cstdint>

struct KvlCodecParams {
    std::array<uint8_t, 32> key{};
    int keyBits = 0;
    uint32_t cipherFlags = 0;
    uint32_t compressFlags = 0;
    bool hasKey = false;

    const uint8_t* KeyPointer() const { return hasKey ? key.data() : nullptr; }
};

#pragma once
// The two-layer message codec: a compression layer (zlib, flag 0x400) inside a
// cipher layer (AES-128/192/256 in ECB mode, flag 0x100). Each layer puts a 20-byte
// header in front of its payload whether it is on or off:
//   int32 flags (0 = off), int32 original size, two int32 0, int32 payload size.

#include "framework/net/KvlAes.h"
#include "framework/net/KvlZip.h"

#include <cstdint>

class CKvlBuffer;

constexpr size_t kKvlLayerHeaderSize = 20;

class CKvlCodec {
public:
    CKvlCodec(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags);
    virtual ~CKvlCodec() = default;

    // Mode 1 encodes (compression, then cipher), mode 2 decodes (cipher, then
    // compression); the buffer is transformed in place. False for another mode or
    // when a layer fails; the buffer's content is then unspecified.
    bool Run(CKvlBuffer& buffer, int mode);
    void SetParams(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags);
    bool CompressLayer(CKvlBuffer& buffer, int mode);
    bool CipherLayer(CKvlBuffer& buffer, int mode);

private:
    const uint8_t* key_;
    int keyBits_;
    uint32_t cipherFlags_;
    uint32_t compressFlags_;
    CKvlZip zip_;
    CKvlAes aes_;
};

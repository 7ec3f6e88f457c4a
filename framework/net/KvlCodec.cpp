/*
 * Wraps a buffer in two headed layers and takes them off again, in place. Encoding compresses
 * first and enciphers the result, header included, so the cipher's header is the outermost and
 * decoding must open that layer first. Both layers share one header form, whose flags word is 0
 * for a layer that is off; the decoder then passes the bytes on as they are. With both layers off
 * a message grows by 40 bytes.
 */
#include "framework/net/KvlCodec.h"

#include "framework/util/KvlBuffer.h"
#include "platform/ByteOrder.h"

#include <cstring>
#include <limits>
#include <vector>

namespace {

struct LayerHeader {
    uint32_t flags = 0;
    int32_t originalSize = 0;
    int32_t payloadSize = 0;
};

// The 64 bytes of headroom keep a size with its padding (at most 16) and header (20) within int32.
constexpr size_t kMaxLayerInput = static_cast<size_t>(std::numeric_limits<int32_t>::max()) - 64;

void PutHeader(uint8_t out[kKvlLayerHeaderSize], uint32_t flags, size_t original, size_t payload)
{
    std::memset(out, 0, kKvlLayerHeaderSize);
    PutU32(out, flags);
    PutI32(out + 4, static_cast<int32_t>(original));
    PutI32(out + 16, static_cast<int32_t>(payload));
}

bool TakeHeader(CKvlBuffer& buffer, LayerHeader& header)
{
    if (buffer.GetSize() < kKvlLayerHeaderSize)
        return false;
    const uint8_t* p = buffer.GetData();
    // The direction bits belong to the caller, never to the peer's header.
    header.flags = GetU32(p) & ~(kKvlEncode | kKvlDecode);
    header.originalSize = GetI32(p + 4);
    header.payloadSize = GetI32(p + 16);
    buffer.Consume(kKvlLayerHeaderSize);
    return true;
}

// Takes a layer's header off the front; a layer that is on must hold exactly its
// payload behind the header.
bool OpenLayer(CKvlBuffer& buffer, LayerHeader& header)
{
    if (!TakeHeader(buffer, header))
        return false;
    // The sizes of a layer that is off are not looked at; one that is on with payload size 112
    // needs exactly 112 bytes left once the header is consumed.
    return header.flags == 0 ||
           (header.payloadSize >= 0 && static_cast<size_t>(header.payloadSize) == buffer.GetSize());
}

// The layer switched off: the header and the input unchanged.
bool WrapPlain(CKvlBuffer& buffer)
{
    size_t n = buffer.GetSize();
    if (n > kMaxLayerInput)
        return false;
    uint8_t header[kKvlLayerHeaderSize];
    PutHeader(header, 0, n, n);
    return buffer.Prepend(header, sizeof header) == sizeof header;
}

// The payload must lie outside the buffer, because Assign overwrites that with the header first.
bool Replace(CKvlBuffer& buffer, uint32_t flags, size_t original, const std::vector<uint8_t>& payload)
{
    uint8_t header[kKvlLayerHeaderSize];
    PutHeader(header, flags, original, payload.size());
    buffer.Assign(header, sizeof header);
    return buffer.Append(payload.data(), payload.size()) == payload.size();
}

}  // namespace

// Only the key's address is kept, so the key bytes must outlive the codec's use of them.
CKvlCodec::CKvlCodec(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags)
    : key_(key), keyBits_(keyBits), cipherFlags_(cipherFlags), compressFlags_(compressFlags)
{
}

void CKvlCodec::SetParams(const uint8_t* key, int keyBits, uint32_t cipherFlags, uint32_t compressFlags)
{
    key_ = key;
    keyBits_ = keyBits;
    cipherFlags_ = cipherFlags;
    compressFlags_ = compressFlags;
}

bool CKvlCodec::Run(CKvlBuffer& buffer, int mode)
{
    if (mode == static_cast<int>(kKvlEncode))
        return CompressLayer(buffer, mode) && CipherLayer(buffer, mode);
    if (mode == static_cast<int>(kKvlDecode))
        return CipherLayer(buffer, mode) && CompressLayer(buffer, mode);
    return false;
}

bool CKvlCodec::CompressLayer(CKvlBuffer& buffer, int mode)
{
    if (mode == static_cast<int>(kKvlEncode)) {
        size_t n = buffer.GetSize();
        if (compressFlags_ == 0 || n > kMaxLayerInput)
            return WrapPlain(buffer);
        std::vector<uint8_t> packed;
        // A failed, empty or oversized result is no error: the input goes out unchanged under a
        // header with flags 0.
        if (!zip_.Process(buffer.GetData(), n, packed, compressFlags_ | kKvlEncode) || packed.empty() ||
            packed.size() > kMaxLayerInput)
            return WrapPlain(buffer);
        return Replace(buffer, compressFlags_, n, packed);
    }
    LayerHeader header;
    if (mode != static_cast<int>(kKvlDecode) || !OpenLayer(buffer, header))
        return false;
    if (header.flags == 0)
        return true;
    std::vector<uint8_t> unpacked;
    // The header's flags choose the method, not compressFlags_, so compressed payloads and the
    // encoder's plain fallback both decode under the same settings.
    if (!zip_.Process(buffer.GetData(), buffer.GetSize(), unpacked, header.flags | kKvlDecode) || unpacked.empty())
        return false;
    buffer.Assign(unpacked.data(), unpacked.size());
    return true;
}

bool CKvlCodec::CipherLayer(CKvlBuffer& buffer, int mode)
{
    if (mode == static_cast<int>(kKvlEncode)) {
        size_t n = buffer.GetSize();
        if (cipherFlags_ == 0)
            return WrapPlain(buffer);
        if (n > kMaxLayerInput)
            return false;
        // Enciphered where it lies: the padding goes behind the bytes, the header in front.
        size_t sealed = CKvlAes::EncipheredSize(n);
        // For n = 100, sealed is 112: 12 bytes are added behind, 112 are enciphered and the header
        // makes 132. The pointer is fetched after Extend, in case growing moves the storage.
        if (!buffer.Extend(sealed - n))
            return false;
        size_t size = 0;
        uint8_t* p = buffer.GetData();
        if (!aes_.Crypt(key_, keyBits_, p, n, p, size, cipherFlags_ | kKvlEncode))
            return false;
        uint8_t header[kKvlLayerHeaderSize];
        PutHeader(header, cipherFlags_, n, sealed);
        return buffer.Prepend(header, sizeof header) == sizeof header;
    }
    LayerHeader header;
    if (mode != static_cast<int>(kKvlDecode) || !OpenLayer(buffer, header))
        return false;
    if (header.flags == 0)
        return true;
    size_t left = buffer.GetSize();
    // The original size may not exceed the payload, so Truncate can only cut: 112 deciphered bytes
    // go back to 100.
    if (header.originalSize < 0 || header.originalSize > header.payloadSize || left % kAesBlock != 0)
        return false;
    size_t size = 0;
    uint8_t* p = buffer.GetData();
    if (!aes_.Crypt(key_, keyBits_, p, left, p, size, header.flags | kKvlDecode))
        return false;
    buffer.Truncate(static_cast<size_t>(header.originalSize));
    return true;
}

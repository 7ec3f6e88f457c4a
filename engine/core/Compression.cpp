/*
 * Packs and unpacks whole buffers with one zlib call each, answering nullopt for unusable
 * arguments or zlib errors. The result carries no separate length field, so the caller must store
 * the original length to unpack it again.
 */
#include "engine/core/Compression.h"

#include <zlib.h>

#include <limits>
#include <new>

namespace {

// The width of uLong differs between platforms; the smaller limit keeps the casts below from
// cutting a length short.
constexpr size_t kMaxLength = std::numeric_limits<uLong>::max() < std::numeric_limits<uint32_t>::max()
                                  ? std::numeric_limits<uLong>::max()
                                  : std::numeric_limits<uint32_t>::max();

}  // namespace

std::optional<std::vector<uint8_t>> CompressBuffer(const void* data, size_t length)
{
    if (length > kMaxLength || (data == nullptr && length != 0))
        return std::nullopt;
    static const Bytef empty = 0;
    // Empty input may come with a null pointer, so zlib is given a real address instead.
    const Bytef* source = length ? static_cast<const Bytef*>(data) : &empty;
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(length)));
    uLongf outLength = static_cast<uLongf>(out.size());
    if (compress(out.data(), &outLength, source, static_cast<uLong>(length)) != Z_OK)
        return std::nullopt;
    out.resize(outLength);
    out.shrink_to_fit();
    return out;
}

std::optional<std::vector<uint8_t>> UncompressBuffer(size_t length, const void* data, size_t dataLength)
{
    if (length > kMaxLength || dataLength > kMaxLength || data == nullptr)
        return std::nullopt;
    std::vector<uint8_t> out;
    try {
        // At least one byte, so zlib gets a valid output pointer even for length 0, while
        // outLength still says 0.
        out.resize(length ? length : 1);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    uLongf outLength = static_cast<uLongf>(length);
    if (uncompress(out.data(), &outLength, static_cast<const Bytef*>(data), static_cast<uLong>(dataLength)) != Z_OK)
        return std::nullopt;
    out.resize(outLength);
    return out;
}

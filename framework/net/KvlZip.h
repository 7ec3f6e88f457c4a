#pragma once
// The compression helper of the codec: zlib streams that are flushed but never
// finished (no final block, no Adler-32 trailer).

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kKvlZipFlag = 0x400;
constexpr uint32_t kKvlEncode = 1;
constexpr uint32_t kKvlDecode = 2;
// The most bytes inflating may produce; a stream that would give more fails.
constexpr size_t kKvlMaxInflated = 16u << 20;

class CKvlZip {
public:
    // Fails unless the flags hold 0x400; with bit 1 deflates, with bit 2 inflates.
    // Inflating keeps what came out before the stream ended or broke and succeeds
    // when that is at least one byte.
    bool Process(const uint8_t* input, size_t inputSize, std::vector<uint8_t>& output, uint32_t flags) const;

private:
    bool Deflate(const uint8_t* input, size_t inputSize, std::vector<uint8_t>& output) const;
    bool Inflate(const uint8_t* input, size_t inputSize, std::vector<uint8_t>& output) const;
};

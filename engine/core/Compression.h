#pragma once
// zlib streams (standard format, default level) of whole buffers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The zlib stream of the bytes; nullopt only when zlib fails.
std::optional<std::vector<uint8_t>> CompressBuffer(const void* data, size_t length);
// Inflates a stream whose inflated length the caller knows from its own format. The
// result holds what zlib produced (at most `length` bytes); nullopt when zlib reports
// an error, including a stream that does not fit in `length`.
std::optional<std::vector<uint8_t>> UncompressBuffer(size_t length, const void* data, size_t dataLength);

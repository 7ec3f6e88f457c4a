/*
 * Runs zlib over whole buffers in either direction, feeding the input in pieces and draining
 * output until zlib leaves room in the output piece. Deflating flushes after each input piece and
 * never asks for a final block, so inflating cannot depend on an end marker and judges success by
 * whether bytes came out within the size limit. Each call sets up and releases its own stream, so
 * nothing carries over between calls.
 */
#include "framework/net/KvlZip.h"

#include <zlib.h>

namespace {

constexpr size_t kDeflateInPiece = 32768;
constexpr size_t kDeflateOutPiece = 4096;
constexpr size_t kInflateInPiece = 4096;
constexpr size_t kInflateOutPiece = 32768;

}  // namespace

bool CKvlZip::Process(const uint8_t* input, size_t inputSize, std::vector<uint8_t>& output, uint32_t flags) const
{
    // The output is emptied even when the call is then refused, so the input must not lie inside
    // it.
    output.clear();
    if (!(flags & kKvlZipFlag) || (!input && inputSize > 0) || ((flags & kKvlEncode) && (flags & kKvlDecode)))
        return false;
    if (flags & kKvlEncode)
        return Deflate(input, inputSize, output);
    if (flags & kKvlDecode)
        return Inflate(input, inputSize, output);
    return false;
}

bool CKvlZip::Deflate(const uint8_t* input, size_t inputSize, std::vector<uint8_t>& output) const
{
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    uint8_t piece[kDeflateOutPiece];
    bool ok = true;
    for (size_t at = 0; ok && at < inputSize; at += kDeflateInPiece) {
        size_t n = inputSize - at < kDeflateInPiece ? inputSize - at : kDeflateInPiece;
        stream.next_in = const_cast<Bytef*>(input + at);
        stream.avail_in = static_cast<uInt>(n);
        do {
            stream.next_out = piece;
            stream.avail_out = sizeof piece;
            int result = deflate(&stream, Z_SYNC_FLUSH);
            if (result != Z_OK && result != Z_BUF_ERROR) {
                ok = false;
                break;
            }
            // A completely filled piece may mean that more output is pending, so deflate runs
            // again until space is left over. Such an extra call can find nothing to do and report
            // Z_BUF_ERROR, which is why that result is accepted above.
            output.insert(output.end(), piece, piece + (sizeof piece - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    if (!ok)
        output.clear();
    // Empty input never enters the loop, so it gives no output and counts as a failure.
    return ok && !output.empty();
}

bool CKvlZip::Inflate(const uint8_t* input, size_t inputSize, std::vector<uint8_t>& output) const
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    std::vector<uint8_t> piece(kInflateOutPiece);
    bool going = true;
    for (size_t at = 0; going && at < inputSize; at += kInflateInPiece) {
        size_t n = inputSize - at < kInflateInPiece ? inputSize - at : kInflateInPiece;
        stream.next_in = const_cast<Bytef*>(input + at);
        stream.avail_in = static_cast<uInt>(n);
        do {
            stream.next_out = piece.data();
            stream.avail_out = static_cast<uInt>(piece.size());
            int result = inflate(&stream, Z_SYNC_FLUSH);
            size_t produced = piece.size() - stream.avail_out;
            // The limit is tested before appending, so output never grows past 16777216 bytes.
            // Going over it discards everything, unlike a broken stream, which keeps what it gave.
            if (output.size() + produced > kKvlMaxInflated) {
                inflateEnd(&stream);
                output.clear();
                return false;
            }
            output.insert(output.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(produced));
            // Z_BUF_ERROR only says that this piece of input is used up; the stream's
            // end or a broken stream stops with what came out so far.
            if (result == Z_BUF_ERROR)
                break;
            if (result != Z_OK) {
                going = false;
                break;
            }
        } while (stream.avail_out == 0);
    }
    inflateEnd(&stream);
    return !output.empty();
}

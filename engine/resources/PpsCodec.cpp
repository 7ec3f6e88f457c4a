/*
 * Converts image records to and from the .pps format: a header, an optional palette or block, then
 * for each frame a small record and up to two coded planes, with an optional hot spot at the end.
 * The first plane carries colours or indexes, the second alpha, and the method number picks raw,
 * run-length or zlib coding. The encoder codes later frames both plainly and as an XOR with the
 * frame before and keeps the smaller. The loader therefore decodes frames in file order into one
 * buffer, after checking the header's sizes against the bytes present and before allocating pixel
 * memory.
 */
#include "engine/resources/PpsCodec.h"

#include "engine/core/Compression.h"
#include "engine/core/EngineFiles.h"
#include "engine/core/PixelBudget.h"
#include "platform/ByteOrder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Low byte first, whatever the machine: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Overwrites four bytes that must already exist; EncodePps uses it for header fields whose values
// are known only at the end.
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = uint8_t(v >> (8 * i));
}

enum class PlaneCode { RunLength, Zlib };

// --- writing ---------------------------------------------------------------------

// Element i of a plane as a nonzero mark (0 is kept for "not in a run").
uint32_t ElementMark(const uint8_t* data, size_t i, size_t elementSize)
{
    // Elements are 1 or 3 bytes here, so adding 1 cannot wrap to 0: the largest mark is 0xffffff +
    // 1. Two marks are equal exactly when their elements are.
    uint32_t v = 0;
    for (size_t k = 0; k < elementSize; ++k)
        v = v << 8 | data[i * elementSize + k];
    return v + 1;
}

void WriteSegment(std::vector<uint8_t>& out, const uint8_t* data, size_t first, size_t count, bool run,
                  size_t elementSize)
{
    // Bit 0 of the first byte tells literal from run, bit 1 announces a second count byte, and the
    // upper six bits hold the count modulo 64.
    const unsigned kind = run ? 0 : 1;
    if (count < 64) {
        out.push_back(uint8_t(count * 4 + kind));
    } else {
        // A run of 200 is written as 8 x 4 + 2 = 34, then 3; the reader gets 8 + 3 x 64 = 200. The
        // second byte limits a count to 255 x 64 + 63 = 16383.
        out.push_back(uint8_t((count % 64) * 4 + kind + 2));
        out.push_back(uint8_t(count / 64));
    }
    const uint8_t* from = data + first * elementSize;
    // A run stores its element once, a literal segment stores all of them.
    out.insert(out.end(), from, from + (run ? 1 : count) * elementSize);
}

std::vector<uint8_t> ZlibPlane(const uint8_t* data, size_t size)
{
    // A failed compression becomes an empty plane, which method 6 recognises and replaces by
    // run-length coding.
    std::optional<std::vector<uint8_t>> packed = CompressBuffer(data, size);
    return packed ? std::move(*packed) : std::vector<uint8_t>{};
}

// One frame as it will be stored. Size leaves out the frame record, which is equally long for the
// plain and the XOR form being compared.
struct CodedFrame {
    uint16_t flags = 0;
    std::vector<uint8_t> plane1;
    std::vector<uint8_t> plane2;
    size_t Size() const { return plane1.size() + plane2.size(); }
};

// Splits one frame into its planes and codes them by the method.
CodedFrame CodeFrame(const uint8_t* frame, size_t pixels, bool indexed, bool alpha, uint16_t flags, int method)
{
    CodedFrame coded;
    coded.flags = flags;
    const size_t bpp = indexed ? (alpha ? 2 : 1) : 4;
    // Method 1 keeps the pixels interleaved, alpha included, in the first plane.
    if (method == 1) {
        coded.plane1.assign(frame, frame + pixels * bpp);
        return coded;
    }
    // Other methods store no planes; DecodePpsFrame accepts such frames and leaves their pixels as
    // they are.
    if (method < 3 || method > 6)
        return coded;

    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    // Colours are coded as whole triples, so a run means equal pixels rather than equal bytes.
    const size_t elementSize = indexed ? 1 : 3;
    if (indexed && !alpha) {
        first.assign(frame, frame + pixels);
    } else if (indexed) {
        first.resize(pixels);
        second.resize(pixels);
        for (size_t i = 0; i < pixels; ++i) {
            first[i] = frame[2 * i];
            second[i] = frame[2 * i + 1];
        }
    } else {
        first.resize(pixels * 3);
        if (alpha)
            second.resize(pixels);
        for (size_t i = 0; i < pixels; ++i) {
            // Without the alpha flag the fourth byte is dropped here, and the decoder fills in 255
            // for it.
            std::memcpy(&first[3 * i], frame + 4 * i, 3);
            if (alpha)
                second[i] = frame[4 * i + 3];
        }
    }

    // Methods 3 and 4 use run-length for the first plane, 5 uses zlib, and 6 tries both. The alpha
    // plane is run-length with method 3 and zlib with 4, 5 and 6. DecodePpsFrame must make the
    // same choices.
    if (method == 3 || method == 4) {
        coded.plane1 = EncodePpsRunLength(first.data(), pixels, elementSize);
    } else if (method == 5) {
        coded.plane1 = ZlibPlane(first.data(), first.size());
    } else {
        std::vector<uint8_t> runs = EncodePpsRunLength(first.data(), pixels, elementSize);
        std::vector<uint8_t> packed = ZlibPlane(first.data(), first.size());
        // On equal sizes run-length wins. The flag set here is how the decoder learns which coding
        // was taken, as the method number alone does not tell.
        if (!packed.empty() && packed.size() < runs.size()) {
            coded.plane1 = std::move(packed);
            coded.flags |= PPS_FRAME_ZLIB;
        } else {
            coded.plane1 = std::move(runs);
            coded.flags |= PPS_FRAME_RUN_LENGTH;
        }
    }
    if (alpha) {
        coded.plane2 = method == 3 ? EncodePpsRunLength(second.data(), pixels, 1)
                                   : ZlibPlane(second.data(), second.size());
    }
    return coded;
}

// --- reading ---------------------------------------------------------------------

// True when the plane decoded to exactly `capacity` bytes.
bool DecodePlane(PlaneCode code, const uint8_t* in, size_t inSize, uint8_t* out, size_t capacity,
                 size_t elementSize)
{
    // The decoder's -1 for bad input also fails this comparison, as does a plane that ends early.
    if (code == PlaneCode::RunLength)
        return DecodePpsRunLength(in, inSize, out, capacity, elementSize) == long(capacity);
    // Goes in as the room available and comes back as the bytes written, so a stream that is too
    // short is caught by the comparison.
    uLongf produced = uLongf(capacity);
    // A stream that would decode to more than the plane holds is refused by zlib (Z_BUF_ERROR).
    return uncompress(out, &produced, in, uLong(inSize)) == Z_OK && produced == capacity;
}

// Decoded bytes per byte of plane that no coding exceeds: a run-length segment of 5
// bytes gives at most 16383 colour triples (4 pixel bytes each), zlib about 1032 bytes.
constexpr uint64_t kMaxExpansion = 16384;

// The most pixel bytes the frames present in data[pos, end) can decode to: each frame's
// decoded size, held to what its planes can expand to. Methods that store no pixels give
// their frames' zeros.
uint64_t DecodableBytes(const uint8_t* data, size_t pos, size_t end, const PpsHeader& header)
{
    uint64_t total = 0;
    for (size_t f = 0; f < header.frameCount; ++f) {
        PpsFrameRecord record;
        // The walk ends at the first frame that is cut off, and what was counted before it still
        // stands.
        if (!ReadPpsFrameRecord(data + pos, end - pos, &record))
            break;
        pos += kPpsFrameRecordSize;
        // Summed in 64 bits, since two 32-bit sizes could wrap and pass the check below.
        const uint64_t planes = uint64_t(record.plane1Size) + record.plane2Size;
        if (planes > end - pos)
            break;
        // With 10 plane bytes and a claimed size of 1000000, a coded frame counts as 10 x 16384 =
        // 163840. Raw frames count at most their stored bytes.
        uint64_t most = record.decodedSize;
        if (header.method == 1)
            most = std::min<uint64_t>(most, record.plane1Size);
        else if (header.method >= 3 && header.method <= 6)
            most = std::min(most, planes * kMaxExpansion);
        total += most;
        pos += size_t(planes);
    }
    return total;
}

std::unique_ptr<uint8_t[]> NewBytes(size_t size)
{
    // Size 0 still allocates one byte, so null means only that memory ran out. The bytes start as
    // zero, which the decoder relies on for parts it cannot fill.
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size ? size : 1]());
}

}  // namespace

std::vector<uint8_t> EncodePpsRunLength(const uint8_t* data, size_t elements, size_t elementSize)
{
    std::vector<uint8_t> out;
    if (elements == 0)
        return out;
    // First pass: an element equal to a neighbour gets its mark, a lone one keeps 0. Stretches of
    // one mark then become segments: A A B C C C gives a run of 2, a literal of 1 and a run of 3,
    // stored for single bytes as 8 A, 5 B, 12 C.
    std::vector<uint32_t> marks(elements, 0);
    for (size_t i = 0; i < elements; ++i) {
        const uint32_t v = ElementMark(data, i, elementSize);
        const bool left = i > 0 && ElementMark(data, i - 1, elementSize) == v;
        const bool right = i + 1 < elements && ElementMark(data, i + 1, elementSize) == v;
        if (left || right)
            marks[i] = v;
    }
    size_t first = 0;
    for (size_t i = 1; i < elements; ++i) {
        // A segment is also cut at 16383 elements, the largest count WriteSegment can express.
        if (marks[i] != marks[i - 1] || i - first >= 16383) {
            WriteSegment(out, data, first, i - first, marks[i - 1] != 0, elementSize);
            first = i;
        }
    }
    // The loop writes a segment only when the next one starts, so the last is still open here; a
    // single element arrives here directly.
    WriteSegment(out, data, first, elements - first, marks[elements - 1] != 0, elementSize);
    return out;
}

// Returns the number of bytes written, which may be below capacity, or -1 when input or room runs
// out. Segments decoded before a failure stay in out.
long DecodePpsRunLength(const uint8_t* in, size_t inSize, uint8_t* out, size_t capacity, size_t elementSize)
{
    size_t i = 0;
    size_t o = 0;
    while (i < inSize) {
        const uint8_t op = in[i++];
        size_t count = op >> 2;
        if (op & 2) {
            if (i >= inSize)
                return -1;
            count += size_t(in[i++]) * 64;
        }
        const size_t bytes = count * elementSize;
        // o never exceeds capacity, so the subtraction cannot wrap.
        if (bytes > capacity - o)
            return -1;
        if ((op & 1) == 0) {
            // A run needs its one element present even when its count is 0.
            if (inSize - i < elementSize)
                return -1;
            for (size_t k = 0; k < count; ++k)
                std::memcpy(out + o + k * elementSize, in + i, elementSize);
            i += elementSize;
        } else {
            if (inSize - i < bytes)
                return -1;
            std::memcpy(out + o, in + i, bytes);
            i += bytes;
        }
        o += bytes;
    }
    return long(o);
}

bool ReadPpsHeader(const uint8_t* data, size_t length, PpsHeader* header)
{
    // Only the length and the three magic bytes are checked; LoadPps judges the values. Bytes 14,
    // 15, 30 and 31 are skipped, and EncodePps writes them as 0.
    if (!data || length < kPpsHeaderSize || data[0] != 'p' || data[1] != 'p' || data[2] != 's')
        return false;
    header->method = data[3];
    header->flags = GetU32(data + 4);
    header->frameCount = GetU16(data + 8);
    header->width = GetU16(data + 10);
    header->height = GetU16(data + 12);
    header->colourKey = GetU32(data + 16);
    header->pixelBytes = GetU32(data + 20);
    header->fileLength = GetU32(data + 24);
    header->paletteCount = GetU16(data + 28);
    return true;
}

bool ReadPpsFrameRecord(const uint8_t* data, size_t length, PpsFrameRecord* record)
{
    if (!data || length < kPpsFrameRecordSize)
        return false;
    // Bytes 2 and 3 are skipped; EncodePps writes them as 0.
    record->flags = GetU16(data);
    record->delay = GetU32(data + 4);
    record->plane1Size = GetU32(data + 8);
    record->plane2Size = GetU32(data + 12);
    record->decodedSize = GetU32(data + 16);
    return true;
}

std::vector<uint8_t> EncodePps(const ImageRecord& image, const uint8_t* block, int method)
{
    const bool indexed = IsIndexedImage(image);
    const bool alpha = (image.flags & IMAGE_FLAG_ALPHA) != 0;
    const size_t pixels = size_t(image.width) * image.height;
    const size_t frameSize = ImageFrameBytes(image);

    std::vector<uint8_t> out;
    // Only a first guess at the size; the vector grows when the planes need more.
    out.reserve(kPpsHeaderSize + image.byteSize / 2 + 64);
    out.insert(out.end(), {'p', 'p', 's', uint8_t(method)});
    Put32(out, image.flags);
    Put16(out, image.frameCount);
    Put16(out, image.width);
    Put16(out, image.height);
    Put16(out, 0);
    Put32(out, image.colourKey);
    Put32(out, 0);  // pixel bytes, below
    Put32(out, 0);  // file length, below
    Put16(out, image.paletteCount);
    Put16(out, 0);

    // The block takes precedence when both flags are set, and LoadPps tests them in the same
    // order. A missing block or palette is written as zeros so that the frames still start where
    // the reader expects them.
    if (image.flags & IMAGE_FLAG_INDEXED_BLOCK) {
        if (block)
            out.insert(out.end(), block, block + kPpsBlockSize);
        else
            out.resize(out.size() + kPpsBlockSize, 0);
    } else if (image.flags & IMAGE_FLAG_PALETTE) {
        // A non-null palette must hold paletteCount entries, as exactly that many are copied.
        const size_t bytes = size_t(image.paletteCount) * 3;
        if (image.palette)
            out.insert(out.end(), image.palette, image.palette + bytes);
        else
            out.resize(out.size() + bytes, 0);
    }

    // Each frame record repeats the pixel kind, and DecodePpsFrame goes by these flags rather than
    // the header's.
    uint16_t baseFlags = indexed ? PPS_FRAME_INDEXED : 0;
    if (alpha)
        baseFlags |= PPS_FRAME_ALPHA;
    // The delay field exists in every frame record; it is 0 when delays are not stored.
    const bool storeDelays = image.frameCount > 1 && (image.flags & IMAGE_FLAG_DELAYS) && image.delays;

    // Frames beyond the record's pixel memory are coded as zeros.
    std::vector<uint8_t> current(frameSize);
    // Holds the unmodified pixels of the frame before, which is what the decoder has rebuilt by
    // the time it undoes the XOR.
    std::vector<uint8_t> previous(frameSize);
    std::vector<uint8_t> xored(frameSize);
    uint64_t pixelBytes = 0;
    for (size_t f = 0; f < image.frameCount; ++f) {
        // After the swap below this buffer holds older pixels, which would show through in a frame
        // that is only partly in memory.
        std::fill(current.begin(), current.end(), 0);
        const size_t at = f * frameSize;
        if (image.pixels && at < image.byteSize)
            std::memcpy(current.data(), image.pixels + at, std::min<size_t>(frameSize, image.byteSize - at));

        CodedFrame coded = CodeFrame(current.data(), pixels, indexed, alpha, baseFlags, method);
        if (f > 0) {
            // Unchanged bytes become 0, so a mostly still frame turns into long runs. The first
            // frame has nothing to differ from and stays plain.
            for (size_t i = 0; i < frameSize; ++i)
                xored[i] = current[i] ^ previous[i];
            CodedFrame alt = CodeFrame(xored.data(), pixels, indexed, alpha, baseFlags | PPS_FRAME_XOR, method);
            // Strictly smaller, so the plain form wins a tie; with method 1 both are equally long
            // and XOR is not used.
            if (alt.Size() < coded.Size())
                coded = std::move(alt);
        }
        Put16(out, coded.flags);
        Put16(out, 0);
        Put32(out, storeDelays ? image.delays[f] : 0);
        Put32(out, uint32_t(coded.plane1.size()));
        Put32(out, uint32_t(coded.plane2.size()));
        Put32(out, uint32_t(frameSize));
        out.insert(out.end(), coded.plane1.begin(), coded.plane1.end());
        out.insert(out.end(), coded.plane2.begin(), coded.plane2.end());
        pixelBytes += frameSize;
        current.swap(previous);
    }
    // X goes into the high half, Y into the low half. The 16-bit casts keep a negative Y out of X:
    // (5, -1) becomes 0x0005ffff.
    if (image.flags & IMAGE_FLAG_HOT_SPOT)
        Put32(out, uint32_t(uint16_t(image.hotSpotX)) << 16 | uint16_t(image.hotSpotY));

    // Offsets 20 and 24 are the two header fields written as 0 above; they must follow any change
    // to the header's layout.
    Set32(out, 20, uint32_t(pixelBytes));
    Set32(out, 24, uint32_t(out.size()));
    return out;
}

bool SavePpsFile(const std::vector<uint8_t>& buffer, std::string_view path)
{
    if (buffer.size() < kPpsHeaderSize || buffer[0] != 'p' || buffer[1] != 'p' || buffer[2] != 's')
        return false;
    // Writes as many bytes as the header states, so extra bytes at the end of the buffer stay out
    // of the file.
    const uint32_t fileLength = GetU32(buffer.data() + 24);
    if (fileLength > buffer.size())
        return false;
    return WriteWholeFile(path, buffer.data(), fileLength);
}

bool DecodePpsFrame(const uint8_t* planes, size_t available, const PpsFrameTarget& target,
                    const PpsHeader& header, const PpsFrameRecord& record, int method)
{
    // Compared in two steps because the sum of the 32-bit sizes could wrap. On false from a later
    // step, the target may already hold part of the frame.
    if (record.plane1Size > available || record.plane2Size > available - record.plane1Size)
        return false;
    const uint8_t* plane1 = planes;
    const uint8_t* plane2 = planes + record.plane1Size;
    const bool indexed = (record.flags & PPS_FRAME_INDEXED) != 0;
    const bool alpha = (record.flags & PPS_FRAME_ALPHA) != 0;
    // Pixels of the frame that fit its place: planes never decode beyond them, so a
    // header's size cannot make buffers larger than the pixel memory.
    const size_t bytesPerPixel = indexed ? (alpha ? 2 : 1) : 4;
    // A 100 x 100 header with a 4000-byte place for 32-bit pixels gives min(10000, 1000) = 1000
    // pixels.
    const size_t pixels = std::min(size_t(header.width) * header.height, target.size / bytesPerPixel);
    bool filledAlpha = false;

    if (method == 1) {
        // Takes the least of the stated size, the room and the stored bytes; a short plane is
        // copied as far as it goes and then reported.
        const size_t n = std::min<size_t>({record.decodedSize, target.size, record.plane1Size});
        std::memcpy(target.pixels, plane1, n);
        if (n < record.decodedSize)
            return false;
    } else if (method >= 3 && method <= 6) {
        // Method 6 without the zlib flag means run-length, matching CodeFrame.
        PlaneCode first = method == 5 ? PlaneCode::Zlib : PlaneCode::RunLength;
        if (method == 6 && (record.flags & PPS_FRAME_ZLIB))
            first = PlaneCode::Zlib;
        const PlaneCode second = method == 3 ? PlaneCode::RunLength : PlaneCode::Zlib;

        // A single index plane has the layout of the pixels, so it decodes straight into the
        // target without a buffer.
        if (indexed && !alpha) {
            if (!DecodePlane(first, plane1, record.plane1Size, target.pixels, pixels, 1))
                return false;
        } else if (indexed) {
            // What a damaged plane decoded before it stopped is kept; the rest stays zero.
            auto index = NewBytes(pixels);
            auto alphas = NewBytes(pixels);
            if (!index || !alphas)
                return false;
            const bool whole = DecodePlane(first, plane1, record.plane1Size, index.get(), pixels, 1) &&
                               DecodePlane(second, plane2, record.plane2Size, alphas.get(), pixels, 1);
            for (size_t i = 0; i < pixels; ++i) {
                target.pixels[2 * i] = index[i];
                target.pixels[2 * i + 1] = alphas[i];
            }
            if (!whole)
                return false;
        } else {
            auto colour = NewBytes(pixels * 3);
            auto alphas = NewBytes(pixels);
            if (!colour || !alphas)
                return false;
            bool whole = DecodePlane(first, plane1, record.plane1Size, colour.get(), pixels * 3, 3);
            // A frame without alpha is opaque even where its colours are damaged. With alpha, a
            // failed colour plane leaves the alpha plane undecoded and its values at 0.
            if (!alpha) {
                std::memset(alphas.get(), 255, pixels);
                filledAlpha = true;
            } else if (whole) {
                whole = DecodePlane(second, plane2, record.plane2Size, alphas.get(), pixels, 1);
            }
            for (size_t i = 0; i < pixels; ++i) {
                std::memcpy(target.pixels + 4 * i, colour.get() + 3 * i, 3);
                target.pixels[4 * i + 3] = alphas[i];
            }
            if (!whole)
                return false;
        }
    } else {
        return true;  // methods that store no pixels
    }

    // Runs after the planes are back in pixel order and only for frames that decoded whole. The
    // first frame has no previous one, so its XOR flag has no effect.
    if ((record.flags & PPS_FRAME_XOR) && target.previous) {
        const size_t n = std::min(pixels * bytesPerPixel, target.previousSize);
        // Alpha filled in as 255 is left alone: XOR with the previous frame's 255 would make
        // opaque pixels transparent.
        for (size_t i = 0; i < n; ++i)
            if (!(filledAlpha && i % 4 == 3))
                target.pixels[i] ^= target.previous[i];
    }
    return true;
}

// Returns the size of the pixel memory, or 0 with the reason in result. Damaged or cut-off files
// can still give an image with what could be decoded. On 0 the image is untouched; on success it
// is overwritten without freeing what it held.
uint32_t LoadPps(const uint8_t* data, size_t length, ImageRecord* image, PpsLoadResult* result)
{
    PpsLoadResult ignored;
    PpsLoadResult& outcome = result ? *result : ignored;
    outcome = PpsLoadResult::NotPps;
    PpsHeader header;
    if (!image || !ReadPpsHeader(data, length, &header))
        return 0;
    // The reason for the plain returns below, until a more exact one is set.
    outcome = PpsLoadResult::Malformed;
    const bool truncated = length < header.fileLength;
    // Bytes after the stated file length are ignored.
    const size_t end = std::min<size_t>(length, header.fileLength);
    // Keeps end - pos from wrapping in the checks that follow.
    if (end < kPpsHeaderSize)
        return 0;
    // Exists only so that ImageFrameBytes can work out the frame size from the header's flags: 10
    // x 10 indexed pixels with alpha are 200 bytes, so three frames allow at most 600.
    ImageRecord probe{};
    probe.width = header.width;
    probe.height = header.height;
    probe.flags = header.flags;
    const uint64_t frameSize = ImageFrameBytes(probe);
    // Every frame of a valid file decodes to the size its kind gives.
    if (header.pixelBytes == 0 || header.pixelBytes > uint64_t(header.frameCount) * frameSize)
        return 0;
    if (!FitsPixelBudget(header.pixelBytes, 1, 1)) {
        outcome = PpsLoadResult::TooLarge;
        return 0;
    }

    size_t pos = kPpsHeaderSize;
    const uint8_t* paletteBytes = nullptr;
    size_t paletteLength = 0;
    if (header.flags & IMAGE_FLAG_INDEXED_BLOCK) {
        if (end - pos < kPpsBlockSize)
            return 0;
        paletteBytes = data + pos;
        paletteLength = kPpsBlockSize;
        pos += kPpsBlockSize;
    } else if (header.flags & IMAGE_FLAG_PALETTE) {
        const size_t bytes = size_t(header.paletteCount) * 3;
        if (end - pos < bytes)
            return 0;
        paletteBytes = data + pos;
        paletteLength = bytes;
        pos += bytes;
    }

    // A header that promises more pixels than its frames can hold is refused before
    // the pixel memory is allocated.
    if (header.pixelBytes > DecodableBytes(data, pos, end, header)) {
        // In a cut-off file the missing pixels are put down to the lost end; in a complete one the
        // header contradicts its frames.
        outcome = truncated ? PpsLoadResult::Truncated : PpsLoadResult::Malformed;
        return 0;
    }

    auto pixels = NewBytes(header.pixelBytes);
    // The smart pointers free everything if a later allocation fails and the function returns
    // early.
    std::unique_ptr<uint8_t[]> palette;
    std::unique_ptr<uint32_t[]> delays;
    if (paletteBytes) {
        // Room for every index a byte can hold, whatever the file gives.
        palette = NewBytes(kMaxPaletteEntries * 3);
        if (palette)
            std::memcpy(palette.get(), paletteBytes, std::min<size_t>(paletteLength, kMaxPaletteEntries * 3));
    }
    if ((header.flags & IMAGE_FLAG_DELAYS) && header.frameCount > 0)
        delays.reset(new (std::nothrow) uint32_t[header.frameCount]());
    if (!pixels || (paletteBytes && !palette) ||
        ((header.flags & IMAGE_FLAG_DELAYS) && header.frameCount > 0 && !delays)) {
        outcome = PpsLoadResult::NoMemory;
        return 0;
    }

    ImageRecord r{};
    r.frameCount = header.frameCount;
    r.width = header.width;
    r.height = header.height;
    r.colourKey = header.colourKey;
    r.byteSize = header.pixelBytes;
    r.flags = header.flags;
    // Clamped to the room in the palette buffer, so the count never promises entries beyond it.
    r.paletteCount = uint16_t(std::min<uint32_t>(header.paletteCount, kMaxPaletteEntries));
    r.framesPerRow = 1;
    // Without the key flag the stored key is replaced by 256, which no index byte can equal.
    if (IsIndexedImage(r) && !(r.flags & IMAGE_FLAG_KEY))
        r.colourKey = kNoPaletteKey;

    const int method = header.method;
    size_t out = 0;
    const uint8_t* previous = nullptr;
    size_t previousSize = 0;
    bool allFrames = true;
    bool framesWhole = true;
    for (size_t f = 0; f < header.frameCount; ++f) {
        PpsFrameRecord record;
        if (!ReadPpsFrameRecord(data + pos, end - pos, &record)) {
            allFrames = false;
            break;
        }
        pos += kPpsFrameRecordSize;
        // out never passes pixelBytes, so this cannot wrap, and it keeps each frame's place inside
        // the pixel memory.
        if (record.decodedSize > header.pixelBytes - out) {
            allFrames = false;
            break;
        }
        const PpsFrameTarget target{pixels.get() + out, record.decodedSize, previous, previousSize};
        // A damaged frame does not end the loop, since its record still tells where the next one
        // starts. A later XOR frame then builds on whatever this one left.
        if (!DecodePpsFrame(data + pos, end - pos, target, header, record, method))
            framesWhole = false;
        if (delays)
            delays[f] = record.delay;
        // Points into the same buffer, at the frame just decoded, so the next frame can be XORed
        // with it.
        previous = pixels.get() + out;
        previousSize = record.decodedSize;
        out += record.decodedSize;
        const uint64_t planes = uint64_t(record.plane1Size) + record.plane2Size;
        // DecodePpsFrame has already refused these planes; without them the next record cannot be
        // found, so the walk stops.
        if (planes > end - pos) {
            allFrames = false;
            break;
        }
        pos += size_t(planes);
    }
    bool hotSpotRead = !(header.flags & IMAGE_FLAG_HOT_SPOT);
    // The hot spot follows the last frame, so pos is right only after every frame was passed.
    if ((header.flags & IMAGE_FLAG_HOT_SPOT) && allFrames && end - pos >= 4) {
        const uint32_t spot = GetU32(data + pos);
        // Through 16 bits back to signed: 0x0005ffff reads as (5, -1).
        r.hotSpotX = int16_t(uint16_t(spot >> 16));
        r.hotSpotY = int16_t(uint16_t(spot));
        hotSpotRead = true;
    }
    // A short file counts as truncated even if every frame decoded.
    if (truncated)
        outcome = PpsLoadResult::Truncated;
    else if (allFrames && framesWhole && hotSpotRead && out == header.pixelBytes)
        outcome = PpsLoadResult::Whole;
    else
        outcome = PpsLoadResult::Damaged;

    // Ownership moves to the record; the arrays come from new[], as FreeImageRecord expects.
    r.pixels = pixels.release();
    r.palette = palette.release();
    r.delays = delays.release();
    *image = r;
    // Cannot be 0, because a header with no pixel bytes was refused above.
    return r.byteSize;
}

#pragma once
// The engine's own image format ".pps": one ImageRecord whole (every frame, the
// palette, delays and hot spot), each frame split into planes coded by run length
// or zlib, optionally XORed with the frame before.

#include "engine/resources/ImageRecord.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

constexpr size_t kPpsHeaderSize = 32;
constexpr size_t kPpsFrameRecordSize = 20;
constexpr size_t kPpsBlockSize = 32;  // the palette block of IMAGE_FLAG_INDEXED_BLOCK images

// Frame flags of the frame record.
constexpr uint16_t PPS_FRAME_INDEXED = 0x1;
constexpr uint16_t PPS_FRAME_ALPHA = 0x4;
constexpr uint16_t PPS_FRAME_RUN_LENGTH = 0x10;  // method 6: plane 1 is run-length coded
constexpr uint16_t PPS_FRAME_ZLIB = 0x20;        // method 6: plane 1 is zlib
constexpr uint16_t PPS_FRAME_XOR = 0x40;

// The 32-byte file header, as read from or written to the file (little-endian).
struct PpsHeader {
    uint8_t method = 0;
    uint32_t flags = 0;
    uint16_t frameCount = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t colourKey = 0;
    uint32_t pixelBytes = 0;
    uint32_t fileLength = 0;
    uint16_t paletteCount = 0;
};

// The 20-byte record before each frame's planes.
struct PpsFrameRecord {
    uint16_t flags = 0;
    uint32_t delay = 0;
    uint32_t plane1Size = 0;
    uint32_t plane2Size = 0;
    uint32_t decodedSize = 0;
};

// Reads the header of a file image; false when it is shorter than a header or the
// magic is not "pps".
bool ReadPpsHeader(const uint8_t* data, size_t length, PpsHeader* header);
bool ReadPpsFrameRecord(const uint8_t* data, size_t length, PpsFrameRecord* record);

// The complete file of an image. `block` (32 bytes, may be null for zeros) follows the
// header when the image has IMAGE_FLAG_INDEXED_BLOCK; `method` 1 to 6 (others store no pixels).
std::vector<uint8_t> EncodePps(const ImageRecord& image, const uint8_t* block, int method);
// Writes the file of a buffer that begins with "pps", its header's file length of it;
// false (nothing written) for another buffer, a buffer shorter than its file length,
// or a file that cannot be written.
bool SavePpsFile(const std::vector<uint8_t>& buffer, std::string_view path);

// What LoadPps made of a file.
enum class PpsLoadResult {
    Whole,     // every frame decoded, from a file as long as its header says
    Damaged,   // loaded, but a frame's planes did not decode to the whole frame
    Truncated, // the file is shorter than its header's file length
    NotPps,    // no "pps" magic, or shorter than a header
    TooLarge,  // the header's pixel bytes exceed the engine's pixel budget
    Malformed, // sizes that disagree, or more pixels than the frames present can hold
    NoMemory,
};

// Reads a file image of `length` bytes into an empty record. Returns the pixel byte
// count (nonzero) when it loaded; 0 when it refused the file, and the record is then
// untouched. Before anything is allocated the header must fit the pixel budget and its
// pixel bytes must be what the frames present can decode to. Frames whose planes are
// damaged stop decoding there and keep zero pixels in the rest; the image still loads,
// and `result` (when given) tells it apart from a whole one.
uint32_t LoadPps(const uint8_t* data, size_t length, ImageRecord* image, PpsLoadResult* result = nullptr);

// Where one frame decodes to: its place in the pixel memory and the frame before it.
struct PpsFrameTarget {
    uint8_t* pixels;          // the frame's place
    size_t size;              // bytes available at the place
    const uint8_t* previous;  // the previous frame's decoded pixels, or null for the first frame
    size_t previousSize;
};

// Decodes the planes that follow a frame record (`planes`, `available` bytes of
// input) into the target. False when the frame stopped early or a plane decoded to
// less than the frame needs.
bool DecodePpsFrame(const uint8_t* planes, size_t available, const PpsFrameTarget& target,
                    const PpsHeader& header, const PpsFrameRecord& record, int method);

// The two run-length codes: elementSize 1 (byte code) or 3 (triple code).
std::vector<uint8_t> EncodePpsRunLength(const uint8_t* data, size_t elements, size_t elementSize);
// Decodes into out (capacity bytes); the number of bytes produced, or -1 when a
// segment runs past the input or the output.
long DecodePpsRunLength(const uint8_t* in, size_t inSize, uint8_t* out, size_t capacity, size_t elementSize);

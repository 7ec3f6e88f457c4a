#pragma once
// Screenshots as JPEG files. The screen is the engine's own back buffer, handed in by
// the caller; the RGB buffer is compressed with libjpeg as a baseline file.

#include <cstdint>
#include <string_view>
#include <vector>

// A picture of the screen as it lies in memory.
struct ScreenPixels {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    // 32: bytes blue, green, red, unused; 16: 16-bit words, 5-5-5 (red in bits 10 to 14).
    int bitsPerPixel = 32;
    // Bytes from one row to the next; 0 means width times the pixel size (16-bit rows
    // are then padded to a multiple of 4 bytes, as a device-independent bitmap is).
    int bytesPerRow = 0;
    // Rows stored bottom row first.
    bool bottomUp = false;
};

// A 5-bit colour field as a byte: 0 -> 0, 1 -> 16, 2..30 -> 8v + 8, 31 -> 255.
uint8_t Expand5BitColour(uint32_t value);

// The screen as an RGB buffer, 3 bytes (red, green, blue) per pixel, bottom row first;
// empty for a depth other than 32 or 16 bits, or for missing pixels.
std::vector<uint8_t> ScreenToRgb(const ScreenPixels& screen);

// Captures the screen and writes it through WriteRgbToJpeg. 1 written; 0 for a depth
// other than 32 or 16 bits (no file, no message) or a failed write.
int SaveScreenAsJpeg(std::string_view path, int quality, const ScreenPixels& screen);

// Writes `rgb` (width x height pixels of red, green, blue, bottom row first) as a
// baseline JPEG file at the program path `path`, top row first. 1 written, 0 not. A file
// that does not open is reported in a message box; a failure inside the compressor
// removes the partial file.
int WriteRgbToJpeg(std::string_view path, const uint8_t* rgb, int width, int height, int quality);

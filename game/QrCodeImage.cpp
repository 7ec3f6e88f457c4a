/*
 * Turns a URL into a QR symbol with libqrencode, paints the symbol as an in-memory BMP file and
 * hands the bytes to the resource module. Failure travels as emptiness: no symbol means width 0,
 * which gives an empty file, which makes RegisterQrImage return false.
 */
#include "game/QrCodeImage.h"

#include <qrencode.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/resources/ResourceModule.h"

namespace {

// BMP fields are little-endian, so bytes are written one by one, low first, whatever the machine's
// order: 0x1234 is stored as 34 12.
void PutU16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

struct QrCodeDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

QrSymbol EncodeQrSymbol(std::string_view url) {
    QrSymbol symbol;
    const std::string text(url);  // the encoder reads a NUL-terminated string
    // Version 0 lets the library pick the symbol size. The text ends at its first NUL, so a URL
    // holding one is encoded only up to there.
    std::unique_ptr<QRcode, QrCodeDeleter> code(
        QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1));
    if (!code || code->width <= 0 || code->data == nullptr) return symbol;
    symbol.width = code->width;
    const size_t count = static_cast<size_t>(code->width) * static_cast<size_t>(code->width);
    // Copied, because the library's buffer is freed when this function returns.
    symbol.modules.assign(code->data, code->data + count);
    return symbol;
}

std::vector<uint8_t> BuildQrBmp(const QrSymbol& symbol) {
    const int w = symbol.width;
    if (w <= 0 || symbol.modules.size() < static_cast<size_t>(w) * static_cast<size_t>(w)) return {};
    // For 25 modules the side is 200 pixels, a row 600 bytes and the file 120054 bytes.
    const int side = w * kQrModulePixels;
    const size_t rowBytes = static_cast<size_t>(side) * 3;  // 24w bytes: a multiple of 4
    const size_t pixelBytes = rowBytes * static_cast<size_t>(side);
    // Zero-filled, so header fields not written below, such as compression, stay 0.
    std::vector<uint8_t> file(kBmpHeaderBytes + pixelBytes, 0);

    uint8_t* h = file.data();
    h[0] = 'B';
    h[1] = 'M';
    PutU32(h + 2, static_cast<uint32_t>(file.size()));
    PutU32(h + 10, kBmpHeaderBytes);
    PutU32(h + 14, 40);
    PutU32(h + 18, static_cast<uint32_t>(side));
    PutU32(h + 22, static_cast<uint32_t>(-side));  // negative height: rows top-down
    PutU16(h + 26, 1);
    PutU16(h + 28, 24);

    uint8_t* pixels = h + kBmpHeaderBytes;
    std::memset(pixels, 0xFF, pixelBytes);
    for (int my = 0; my < w; ++my) {
        for (int mx = 0; mx < w; ++mx) {
            if ((symbol.modules[static_cast<size_t>(my) * w + mx] & 1) == 0) continue;
            for (int y = 0; y < kQrModulePixels; ++y) {
                uint8_t* row = pixels + rowBytes * static_cast<size_t>(my * kQrModulePixels + y);
                // Blackens one pixel row of the module, 24 bytes; column 2 starts at byte 48.
                std::memset(row + static_cast<size_t>(mx) * kQrModulePixels * 3, 0, kQrModulePixels * 3);
            }
        }
    }
    return file;
}

bool RegisterQrImage(ResourceModule& resources, std::string_view url) {
    const std::vector<uint8_t> bmp = BuildQrBmp(EncodeQrSymbol(url));
    if (bmp.empty()) return false;
    auto block = std::make_unique<uint8_t[]>(bmp.size());
    std::memcpy(block.get(), bmp.data(), bmp.size());
    NameKey key;
    resources.AddData(&key, kQrImageFile, std::move(block), static_cast<uint32_t>(bmp.size()));
    return true;
}


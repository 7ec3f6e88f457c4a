#pragma once
// The QR code picture of the mobile-link panel: a 24-bit top-down BMP built in memory
// from a URL, each module an 8 x 8 block, no quiet zone.

#include <cstdint>
#include <string_view>
#include <vector>

class ResourceModule;


inline constexpr int kQrModulePixels = 8;
inline constexpr uint32_t kBmpHeaderBytes = 54;
// The name the picture is registered under with the resource module.
inline constexpr const char* kQrImageFile = "QRCode_Image.bmp";

struct QrSymbol {
    int width = 0;                 // modules per side; 0 when the text could not be encoded
    std::vector<uint8_t> modules;  // width * width bytes, bit 0 set for a dark module
};

// The smallest symbol (error correction L, 8-bit mode, case-sensitive) holding `url`.
QrSymbol EncodeQrSymbol(std::string_view url);

// The whole BMP file of the symbol; empty for an empty symbol.
std::vector<uint8_t> BuildQrBmp(const QrSymbol& symbol);

// Encodes `url` and registers its picture as "QRCode_Image.bmp"; false (nothing
// registered) when no symbol could be made.
bool RegisterQrImage(ResourceModule& resources, std::string_view url);


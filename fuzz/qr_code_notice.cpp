// The server's "show the QR code" record: any bytes, read only inside themselves.

#include "game/QrCodeNotice.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input in a block of its own length, so any read past it is seen.
    std::vector<uint8_t> input(data, data + size);
    const QrCodeNotice notice = ReadQrCodeNotice(input.data(), input.size());
    if (notice.url.size() > kQrTextLimit || notice.link.size() > kQrTextLimit)
        __builtin_trap();
    return 0;
}

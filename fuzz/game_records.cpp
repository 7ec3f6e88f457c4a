// The server's fixed game records (the QR code notice, the share record): any bytes, read
// only inside themselves. The first byte picks the record; the rest is the input.

#include "game/QrCodeNotice.h"
#include "game/ShareLinks.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The input in a block of its own length, so any read past it is seen.
    std::vector<uint8_t> input(data + 1, data + size);
    if (data[0] % 2 == 0) {
        const QrCodeNotice notice = ReadQrCodeNotice(input.data(), input.size());
        if (notice.url.size() > kQrTextLimit || notice.link.size() > kQrTextLimit)
            __builtin_trap();
    } else {
        const ShareLinks info = ReadShareLinks(input.data(), input.size());
        if (info.pageLink.size() >= kShareLinkField || info.pictureLink.size() >= kShareLinkField)
            __builtin_trap();
    }
    return 0;
}

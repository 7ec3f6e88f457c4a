// The server's fixed game records (the QR code notice, the share record, the sign-in
// record, the exchange notice): any bytes, read
// only inside themselves. The first byte picks the record; the rest is the input.

#include "game/QrCodeNotice.h"
#include "game/ShareLinks.h"
#include "game/SignInRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The input in a block of its own length, so any read past it is seen.
    std::vector<uint8_t> input(data + 1, data + size);
    const int form = data[0] % 4;
    if (form == 0) {
        const QrCodeNotice notice = ReadQrCodeNotice(input.data(), input.size());
        if (notice.url.size() > kQrTextLimit || notice.link.size() > kQrTextLimit)
            __builtin_trap();
    } else if (form == 2) {
        const SignInRecord record = ReadSignInRecord(input.data(), input.size());
        for (int day = 0; day < kSignInDays; ++day)
            (void)SignInDayOf(record, day);
        if (SignInPeriodText(record).empty())
            __builtin_trap();
    } else if (form == 3) {
        (void)ReadExchangeNotice(input.data(), input.size());
    } else {
        const ShareLinks info = ReadShareLinks(input.data(), input.size());
        if (info.pageLink.size() >= kShareLinkBytes || info.pictureLink.size() >= kShareLinkBytes)
            __builtin_trap();
    }
    return 0;
}

#include "game/QrCodeNotice.h"

#include <algorithm>
#include <cstring>

namespace {

int32_t WordAt(const uint8_t* payload, size_t length, size_t at)
{
    int32_t value = 0;
    if (payload != nullptr && at <= length && length - at >= sizeof value)
        std::memcpy(&value, payload + at, sizeof value);
    return value;
}

std::string TextAt(const uint8_t* payload, size_t length, size_t at)
{
    if (payload == nullptr || at >= length)
        return {};
    const size_t room = std::min(length - at, kQrTextLimit);
    const uint8_t* begin = payload + at;
    const uint8_t* end = std::find(begin, begin + room, uint8_t{0});
    return std::string(reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin));
}

}  // namespace

QrCodeNotice ReadQrCodeNotice(const uint8_t* payload, size_t length)
{
    QrCodeNotice notice;
    notice.qrFlag = WordAt(payload, length, 0);
    notice.url = TextAt(payload, length, kQrUrlAt);
    notice.linkFlag = WordAt(payload, length, kQrLinkFlagAt);
    notice.link = TextAt(payload, length, kQrLinkAt);
    return notice;
}

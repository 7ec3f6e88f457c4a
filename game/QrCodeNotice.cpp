/*
 * Copies four fields from fixed payload offsets into a notice with its own strings, so it does not
 * depend on the payload afterwards.
 */
#include "game/QrCodeNotice.h"

#include "framework/util/BoundedBytes.h"

QrCodeNotice ReadQrCodeNotice(const uint8_t* payload, size_t length)
{
    const BoundedBytes bytes(payload, length);
    QrCodeNotice notice;
    notice.qrFlag = bytes.I32(0);
    notice.url = std::string(bytes.Text(kQrUrlOffset, kQrTextLimit));
    notice.linkFlag = bytes.I32(kQrLinkFlagOffset);
    notice.link = std::string(bytes.Text(kQrLinkOffset, kQrTextLimit));
    return notice;
}

#include "game/QrCodeNotice.h"

#include "game/PayloadFields.h"

QrCodeNotice ReadQrCodeNotice(const uint8_t* payload, size_t length)
{
    QrCodeNotice notice;
    notice.qrFlag = PayloadWord(payload, length, 0);
    notice.url = PayloadText(payload, length, kQrUrlAt, kQrUrlField);
    notice.linkFlag = PayloadWord(payload, length, kQrLinkFlagAt);
    notice.link = PayloadText(payload, length, kQrLinkAt, kQrTextLimit + 1);
    return notice;
}

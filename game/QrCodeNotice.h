#pragma once
// The record of the server's "show the QR code" notification: a QR flag, the URL to
// encode, a link flag and the page the website button opens.

#include "game/GamePayload.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The notification that carries the record.
inline constexpr uint32_t NOTIFY_SHOW_QR_CODE = 211920;

// The longest URL and link kept (the fields' last byte is their terminator).
inline constexpr size_t kQrTextLimit = 255;

struct QrCodeNotice {
    int32_t qrFlag = 0;  // above 0: build the code and the panel
    std::string url;
    int32_t linkFlag = 0;  // above 0: take the link
    std::string link;
};

// Reads the record from the payload's bytes only: bytes missing at its end read as 0, and each text
// ends at its first zero byte, at 255 bytes or at the payload's end.
QrCodeNotice ReadQrCodeNotice(const uint8_t* payload, size_t length);

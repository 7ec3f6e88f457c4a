#pragma once
// The payloads of the game's notifications, read before any handler sees them: each
// is copied into a zeroed record of its id's full size (missing bytes read as 0, bytes
// beyond the record are not read), counts are clamped to the arrays they index and
// texts end inside their fields and at the payload's end. The handlers work on these
// records only.

#include <cstddef>
#include <cstdint>
#include <vector>

class GamePayload {
public:
    // The record; Size() bytes of it are the id's, and zeros follow it up to the
    // dispatcher's padded size, so reads at fixed offsets past it land on zeros too.
    const uint8_t* Data() const { return bytes_.data(); }
    size_t Size() const { return size_; }
    // How many bytes of the notification arrived.
    size_t Received() const { return received_; }
    // Nothing arrived for an id whose handler works on its data: it is not handled.
    bool Ignored() const { return ignored_; }

private:
    friend GamePayload ReadGamePayload(int32_t id, const uint8_t* data, size_t length);
    std::vector<uint8_t> bytes_;
    size_t size_ = 0;
    size_t received_ = 0;
    bool ignored_ = false;
};

// The ids whose payloads the reader knows: the game's and the card table's
// notifications, the game's server messages and the framework's ids the game handles.
const std::vector<int32_t>& GamePayloadIds();
bool IsGamePayloadId(int32_t id);

// The record of id's payload (an id the reader does not know gets the bytes as they
// are, padded). data may be null when length is 0.
GamePayload ReadGamePayload(int32_t id, const uint8_t* data, size_t length);

// Record sizes of the payloads the game reads at offsets.
constexpr size_t kReadyPayloadBytes = 16;        // 201160: the seat at +12
constexpr size_t kLeavePayloadBytes = 28;        // 211000
constexpr size_t kChatTextOffset = 36;           // 211200: the line from +36
constexpr size_t kQrUrlOffset = 4;               // 211920: char[256]
constexpr size_t kQrLinkFlagOffset = 260;
constexpr size_t kQrLinkOffset = 264;            // char[256]
constexpr size_t kQrPayloadBytes = 520;
constexpr size_t kOfflinePayloadBytes = 4;       // 211240: the user id
constexpr size_t kTurnPayloadBytes = 8;          // 221165: the seat at +4
constexpr size_t kCardViewAskBytes = 4;          // 229550: the asker's user id
constexpr size_t kCardViewAnswerBytes = 40;      // 229570
constexpr size_t kShowCardsCountOffset = 8;      // 229580: {word, seat, count, ids}
constexpr size_t kShowCardsIdsOffset = 12;
constexpr size_t kCouponPayloadBytes = 20;       // 400001, 400002
constexpr size_t kCallPayloadBytes = 8;          // 19840340, 19840345: {seat, index}
constexpr size_t kShareLinkBytes = 128;          // 19840341: {word, page link, picture link}
constexpr size_t kSharePayloadBytes = 260;
constexpr size_t kSignInPayloadBytes = 52;       // 19840342, 19840343

/*
 * Turns a notification's raw bytes into a record whose size, counts and text ends follow the row
 * its id has in kKinds. ReadGamePayload finds the row, lets RecordSize fix the size, allocates
 * zeros, copies what arrived and hands the result to Finish for repair. The order matters: presets
 * go in before the copy so that arrived bytes replace them, and repairs come after it so that they
 * see the arrived values. An id without a row skips both steps and keeps its bytes unchanged.
 */
#include "game/GamePayload.h"

#include "framework/app/CGameNotify.h"
#include "framework/util/BoundedBytes.h"
#include "game/GameDataHeader.h"
#include "rules/TableRecords.h"

#include <algorithm>
#include <cstring>

namespace {

// Selects the size rule in RecordSize and the repair in Finish; Play also gets a preset before the
// copy.
enum class Layout {
    Fixed,      // the record as it arrived, zero-filled
    Play,       // card ids preset to -1, the count clamped to them
    GameData,   // the head and the data its clamped length names
    Chat,       // the head, then the line up to the payload's end
    QrCode,     // both texts end inside their fields
    ShareInfo,  // both links end inside their fields
    ShowCards,  // the count clamped to the ids that arrived and fit the hand
};

// For GameData, size covers the head alone, and for Chat it is the least size; RecordSize extends
// both. For the other layouts it is the whole record.
struct PayloadKind {
    int32_t id;
    size_t size;
    Layout layout;
    bool needsData;  // a payload of length 0 is not handled
};

// The ids start at offset 12 and take four bytes each, with room for one full hand.
constexpr size_t kShowCardsBytes = kShowCardsIdsOffset + 4 * kHandSize;

// FindKind returns the first row that matches, so an id belongs here once. A row of size 0 gives
// an empty record, yet its buffer still holds the zero padding.
const PayloadKind kKinds[] = {
    {201160, kReadyPayloadBytes, Layout::Fixed, true},
    {211000, kLeavePayloadBytes, Layout::Fixed, false},
    {211040, sizeof(DealStartRecord), Layout::Fixed, true},
    {211080, sizeof(DealResultRecord), Layout::Fixed, true},
    {211090, 0, Layout::Fixed, false},
    {211160, sizeof(TableSnapshot), Layout::Fixed, true},
    {211200, kChatTextOffset, Layout::Chat, false},
    {211240, kOfflinePayloadBytes, Layout::Fixed, true},
    {211300, 0, Layout::Fixed, false},
    {211920, kQrPayloadBytes, Layout::QrCode, true},
    {221165, kTurnPayloadBytes, Layout::Fixed, true},
    {221168, 0, Layout::Fixed, false},
    {221170, sizeof(PlayRecord), Layout::Play, true},
    {223100, sizeof(PassRecord), Layout::Fixed, true},
    {229500, sizeof(GameDataHeader), Layout::GameData, true},
    {229550, kCardViewAskBytes, Layout::Fixed, true},
    {229570, kCardViewAnswerBytes, Layout::Fixed, true},
    {229580, kShowCardsBytes, Layout::ShowCards, true},
    {400001, kCouponPayloadBytes, Layout::Fixed, true},
    {400002, kCouponPayloadBytes, Layout::Fixed, true},
    {19840340, kCallPayloadBytes, Layout::Fixed, true},
    {19840341, kSharePayloadBytes, Layout::ShareInfo, true},
    {19840342, kSignInPayloadBytes, Layout::Fixed, true},
    {19840343, kSignInPayloadBytes, Layout::Fixed, true},
    {19840345, kCallPayloadBytes, Layout::Fixed, true},
};

const PayloadKind* FindKind(int32_t id)
{
    for (const PayloadKind& kind : kKinds)
        if (kind.id == id)
            return &kind;
    return nullptr;
}

// Writes the low byte first, so 20 becomes 14 00 00 00 in hex. Storing single bytes means the
// address needs no alignment.
void PutI32(uint8_t* at, int32_t value)
{
    const auto u = static_cast<uint32_t>(value);
    at[0] = static_cast<uint8_t>(u);
    at[1] = static_cast<uint8_t>(u >> 8);
    at[2] = static_cast<uint8_t>(u >> 16);
    at[3] = static_cast<uint8_t>(u >> 24);
}

// Negative values become 0. Comparing in 64 bits keeps a large limit from wrapping, and the result
// fits 32 bits because it exceeds neither the value nor 0.
int32_t Clamp(int32_t value, size_t most)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, static_cast<int64_t>(most)));
}

// The record's size for what arrived.
size_t RecordSize(const PayloadKind& kind, const BoundedBytes& in)
{
    switch (kind.layout) {
    // With 50 bytes arrived, the 20-byte head leaves 30: a stated length of 100 gives a record of
    // 50 bytes, a length of 10 one of 30. The inner min keeps the unsigned subtraction from
    // wrapping when less than a head arrived; the data length is then 0.
    case Layout::GameData:
        return kind.size + static_cast<size_t>(Clamp(in.I32(offsetof(GameDataHeader, dataLength)),
                                                     in.Size() - std::min(in.Size(), kind.size)));
    // A line makes the record longer than its 36-byte head; a shorter payload is still given the
    // full head.
    case Layout::Chat:
        return std::max(kind.size, in.Size());
    default:
        return kind.size;
    }
}

// Four 0xFF bytes read as -1, so an id that never arrives is -1 and not 0.
void PresetPlay(uint8_t* record)
{
    const size_t ids = offsetof(PlayRecord, play) + offsetof(CardCombo, cards);
    std::memset(record + ids, 0xFF, 4 * kComboMaxCards);
}

// If six bytes of ids arrived, the first id is whole and the second has two of its four bytes; the
// loop sets that second one back to -1.
void FinishPlay(uint8_t* record, size_t received)
{
    const size_t ids = offsetof(PlayRecord, play) + offsetof(CardCombo, cards);
    // An id cut off in the middle is no id.
    for (size_t i = 0; i < kComboMaxCards; ++i)
        if (received > ids + 4 * i && received < ids + 4 * i + 4)
            std::memset(record + ids + 4 * i, 0xFF, 4);
    // The count is limited by the array and not by the ids that arrived, since the absent ones
    // already read -1.
    const size_t count = offsetof(PlayRecord, play) + offsetof(CardCombo, count);
    PutI32(record + count, Clamp(BoundedBytes(record, count + 4).I32(count), kComboMaxCards));
}

// Here received is the full arrived length, which can be smaller or larger than size.
void Finish(const PayloadKind& kind, uint8_t* record, size_t size, size_t received)
{
    const BoundedBytes view(record, size);
    switch (kind.layout) {
    case Layout::Play:
        FinishPlay(record, received);
        break;
    case Layout::GameData:
        // Writes back the clamped length, so a handler that trusts this field stays within the
        // record.
        PutI32(record + offsetof(GameDataHeader, dataLength), static_cast<int32_t>(size - kind.size));
        break;
    case Layout::QrCode:
        // The first text fills bytes 4 to 259 and the second 264 to 519. Zeroing the last byte of
        // each cuts an unterminated text to 255 characters.
        record[kQrLinkFlagOffset - 1] = 0;
        record[kQrPayloadBytes - 1] = 0;
        break;
    case Layout::ShareInfo:
        // The two 128-byte links follow a 4-byte word, so their last bytes are 131 and 259.
        record[4 + kShareLinkBytes - 1] = 0;
        record[4 + 2 * kShareLinkBytes - 1] = 0;
        break;
    case Layout::ShowCards: {
        // For 30 received bytes, 18 lie behind the offset and make 4 whole ids, so the count is at
        // most 4. The division drops a partly arrived id, and the test before it prevents wrapping
        // on short payloads.
        const size_t arrived = received > kShowCardsIdsOffset ? (received - kShowCardsIdsOffset) / 4 : 0;
        const int32_t count = Clamp(view.I32(kShowCardsCountOffset), std::min<size_t>(arrived, kHandSize));
        PutI32(record + kShowCardsCountOffset, count);
        break;
    }
    // A chat line needs no repair because the zeros allocated behind the record end it.
    case Layout::Fixed:
    case Layout::Chat:
        break;
    }
}

}  // namespace

const std::vector<int32_t>& GamePayloadIds()
{
    // Built from kKinds on the first call and kept, so the returned reference stays valid and the
    // list cannot drift from the table.
    static const std::vector<int32_t> ids = [] {
        std::vector<int32_t> all;
        for (const PayloadKind& kind : kKinds)
            all.push_back(kind.id);
        return all;
    }();
    return ids;
}

bool IsGamePayloadId(int32_t id)
{
    return FindKind(id) != nullptr;
}

GamePayload ReadGamePayload(int32_t id, const uint8_t* data, size_t length)
{
    const BoundedBytes in(data, length);
    GamePayload out;
    out.received_ = in.Size();
    const PayloadKind* kind = FindKind(id);
    out.size_ = kind ? RecordSize(*kind, in) : in.Size();
    // This only sets a flag; the zeroed record is built all the same, and acting on the flag is
    // left to the caller.
    out.ignored_ = kind && kind->needsData && in.Size() == 0;
    // The record, then the zeros every handler may read behind it (and a text's end).
    out.bytes_.assign(std::max(out.size_, kNotifyPaddedBytes) + 4, 0);
    if (kind && kind->layout == Layout::Play)
        PresetPlay(out.bytes_.data());
    // The smaller of both sizes limits the copy: extra bytes are left out, and a short payload
    // leaves the zeros or presets in place.
    in.Copy(0, out.bytes_.data(), std::min(out.size_, in.Size()));
    if (kind)
        Finish(*kind, out.bytes_.data(), out.size_, out.received_);
    return out;
}

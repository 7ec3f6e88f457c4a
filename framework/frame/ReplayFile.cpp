/*
 * Judges the raw bytes of a replay file and turns a good one into an image: the header followed by
 * the inflated body. The checks run in an order where each makes the next read possible: size,
 * key, stated lengths, inflation, blocks, then a walk over the record heads. One layout table per
 * format lets the same code serve both. A wrong record count or mark is corrected in the image's
 * header, while the other failures end the check as WrongGame or Damaged.
 */
#include "framework/frame/ReplayFile.h"

#include "engine/core/Compression.h"
#include "framework/frame/ReplayRecords.h"
#include "framework/util/BoundedBytes.h"

#include <cstring>

namespace {

// The initialisers follow ReplayLayout's member order. All but the first are size_t, so two
// swapped entries would still compile. The last offset counts from the table block, not from the
// image.
constexpr ReplayLayout kLayout1{
    REPLAY_FORMAT_1,
    sizeof(ReplayHeaderV1),
    sizeof(replay_v1::ReplayTableBlock),
    sizeof(replay_v1::ReplayPlayerBlock),
    offsetof(ReplayHeaderV1, gameKey),
    sizeof(ReplayHeaderV1::gameKey),
    offsetof(ReplayHeaderV1, versionMajor),
    offsetof(ReplayHeaderV1, versionMinor),
    offsetof(ReplayHeaderV1, recordCount),
    offsetof(ReplayHeaderV1, lastRecordTime),
    offsetof(ReplayHeaderV1, markedOffset),
    offsetof(ReplayHeaderV1, bodyLength),
    offsetof(ReplayHeaderV1, userId),
    offsetof(ReplayHeaderV1, seat),
    offsetof(ReplayHeaderV1, saveDate),
    offsetof(ReplayHeaderV1, saveTime),
    offsetof(replay_v1::ReplayTableBlock, seatCount),
};

constexpr ReplayLayout kLayout2{
    REPLAY_FORMAT_2,
    sizeof(ReplayHeaderV2),
    sizeof(replay_v2::ReplayTableBlock),
    sizeof(replay_v2::ReplayPlayerBlock),
    offsetof(ReplayHeaderV2, gameKey),
    sizeof(ReplayHeaderV2::gameKey),
    offsetof(ReplayHeaderV2, versionMajor),
    offsetof(ReplayHeaderV2, versionMinor),
    offsetof(ReplayHeaderV2, recordCount),
    offsetof(ReplayHeaderV2, lastRecordTime),
    offsetof(ReplayHeaderV2, markedOffset),
    offsetof(ReplayHeaderV2, bodyLength),
    offsetof(ReplayHeaderV2, userId),
    offsetof(ReplayHeaderV2, seat),
    offsetof(ReplayHeaderV2, saveDate),
    offsetof(ReplayHeaderV2, saveTime),
    offsetof(replay_v2::ReplayTableBlock, playerCount),
};

void PutI32(std::vector<uint8_t>& image, size_t offset, int32_t value)
{
    // The unsigned cast makes the shifts plain bit moves: -1 becomes four 0xFF bytes.
    const auto v = static_cast<uint32_t>(value);
    for (size_t k = 0; k < 4; ++k)
        image[offset + k] = static_cast<uint8_t>(v >> (8 * k));
}

CheckedReplay Damaged(const char* problem)
{
    // The default result is already Damaged, so only the text is set. The pointer is stored as it
    // is, so pass a string literal.
    CheckedReplay checked;
    checked.problem = problem;
    return checked;
}

// The key field holds a zero byte and the text before it is the game key.
bool KeyMatches(const ReplayLayout& layout, std::string_view gameKey, const uint8_t* data)
{
    const auto* field = reinterpret_cast<const char*>(data + layout.keyOffset);
    // The search stops at the field's end, so a key without a zero cannot run into the next field.
    // Format 1's ten bytes thus hold a key of at most nine.
    const void* zero = std::memchr(field, 0, layout.keySize);
    if (zero == nullptr)
        return false;
    return std::string_view(field, static_cast<size_t>(static_cast<const char*>(zero) - field)) == gameKey;
}

}  // namespace

const ReplayLayout& ReplayLayoutOf(ReplayFormat format)
{
    return format == REPLAY_FORMAT_2 ? kLayout2 : kLayout1;
}

CheckedReplay CheckReplayFile(ReplayFormat format, std::string_view gameKey, const uint8_t* data, size_t size)
{
    const ReplayLayout& layout = ReplayLayoutOf(format);
    if (data == nullptr || size < layout.headerSize)
        return Damaged("shorter than its header");
    if (size > kReplayFileLimit)
        return Damaged("larger than the file limit");
    // A key without its zero also ends here as WrongGame, with no problem text.
    if (!KeyMatches(layout, gameKey, data)) {
        CheckedReplay checked;
        checked.result = ReplayCheck::WrongGame;
        return checked;
    }
    const BoundedBytes header(data, layout.headerSize);
    const int32_t bodyLength = header.I32(layout.bodyLengthOffset);
    // The range check comes before the cast to size_t, where a negative length would become huge.
    if (bodyLength <= 0 || bodyLength > kReplayBodyLimit)
        return Damaged("body length out of range");
    const int32_t statedRecords = header.I32(layout.recordCountOffset);
    if (statedRecords < 0)
        return Damaged("record count out of range");

    const auto body = static_cast<size_t>(bodyLength);
    std::optional<std::vector<uint8_t>> inflated =
        UncompressBuffer(body, data + layout.headerSize, size - layout.headerSize);
    if (!inflated || inflated->size() != body)
        return Damaged("body does not inflate to its stated length");

    CheckedReplay checked;
    checked.image.reserve(layout.headerSize + body);
    checked.image.assign(data, data + layout.headerSize);
    checked.image.insert(checked.image.end(), inflated->begin(), inflated->end());
    // Frees the second copy of the body, up to 64 MB, before the walk.
    inflated.reset();
    // Takes the vector's pointer, so the image must not grow from here on; the patches below
    // overwrite in place.
    const BoundedBytes image(checked.image.data(), checked.image.size());

    if (!image.Has(layout.headerSize, layout.tableBlockSize))
        return Damaged("body shorter than the table block");
    checked.seatCount = image.I32(layout.headerSize + layout.seatCountOffset);
    if (checked.seatCount < 1 || checked.seatCount > kReplayMaxSeats)
        return Damaged("seat count out of range");
    // Format 1 with 4 seats gives 108 + 216 + 4 * 192 = 1092. An image that ends exactly there
    // passes as a replay without records.
    checked.firstRecordOffset = layout.FirstRecordOffset(checked.seatCount);
    if (checked.firstRecordOffset > image.Size())
        return Damaged("body shorter than its player blocks");
    checked.seat = header.I32(layout.seatOffset);
    if (checked.seat < 0 || checked.seat >= checked.seatCount)
        return Damaged("recording seat out of range");
    checked.userId = header.I32(layout.userIdOffset);
    checked.versionMajor = header.I32(layout.versionMajorOffset);
    checked.versionMinor = header.I32(layout.versionMinorOffset);

    // The walk over the record heads: it stops at a head that does not fit, a negative
    // length or data that run past the image.
    const int32_t statedMark = header.I32(layout.markedOffsetOffset);
    bool markFound = false;
    int32_t records = 0;
    size_t at = checked.firstRecordOffset;
    while (image.Has(at, sizeof(ReplayRecordHead))) {
        const int32_t length = image.I32(at + offsetof(ReplayRecordHead, length));
        if (length < 0 || !image.Has(at + sizeof(ReplayRecordHead), static_cast<size_t>(length)))
            break;
        // Only the start of a whole record matches; a mark inside a record's data or at the
        // image's end does not.
        if (statedMark >= 0 && static_cast<size_t>(statedMark) == at)
            markFound = true;
        // Counting stops at the stated number but the walk goes on, so a mark beyond it is still
        // found. With 3 whole records present, a stated 5 becomes 3 and sets recordsCut, and a
        // stated 2 stays 2.
        if (records < statedRecords)
            ++records;
        at += sizeof(ReplayRecordHead) + static_cast<size_t>(length);
    }
    checked.recordsCut = records < statedRecords;
    checked.recordCount = records;
    checked.markedOffset = markFound ? statedMark : kReplayNoMark;
    // A stated -1 means no mark and is not reported; -5 counts as dropped and becomes -1.
    checked.markDropped = statedMark != kReplayNoMark && !markFound;
    PutI32(checked.image, layout.recordCountOffset, checked.recordCount);
    PutI32(checked.image, layout.markedOffsetOffset, checked.markedOffset);
    checked.result = ReplayCheck::Loaded;
    return checked;
}

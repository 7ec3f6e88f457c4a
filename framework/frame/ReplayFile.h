#pragma once
// The layouts of the two replay formats and the checked reading of a replay file: the one
// place where a file's bytes are judged before anything of them is used.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

enum ReplayFormat : int { REPLAY_FORMAT_1 = 1, REPLAY_FORMAT_2 = 2 };

// Where a format keeps its fields: header offsets, block sizes and the block's seat count.
struct ReplayLayout {
    ReplayFormat format;
    size_t headerSize;
    size_t tableBlockSize;
    size_t playerBlockSize;
    size_t keyOffset;
    size_t keySize;
    size_t versionMajorOffset;
    size_t versionMinorOffset;
    size_t recordCountOffset;
    size_t lastRecordTimeOffset;
    size_t markedOffsetOffset;
    size_t bodyLengthOffset;
    size_t userIdOffset;
    size_t seatOffset;
    size_t saveDateOffset;
    size_t saveTimeOffset;
    // Offset of the seat (player) count inside the table block.
    size_t seatCountOffset;

    // The first record's offset in the image for a seat count.
    size_t FirstRecordOffset(int32_t seatCount) const
    {
        return headerSize + tableBlockSize + playerBlockSize * static_cast<size_t>(seatCount);
    }
};

const ReplayLayout& ReplayLayoutOf(ReplayFormat format);

// Limits of what a replay file may state.
constexpr size_t kReplayFileLimit = 64u << 20;
constexpr int32_t kReplayBodyLimit = 64 << 20;
constexpr int32_t kReplayMaxSeats = 8;
constexpr int32_t kReplayNoMark = -1;

enum class ReplayCheck { Loaded, WrongGame, Damaged };

struct CheckedReplay {
    ReplayCheck result = ReplayCheck::Damaged;
    // Loaded: header and inflated body, with the header's record count cut to the whole
    // records present and a marked offset that names no whole record set to -1.
    std::vector<uint8_t> image;
    // Damaged: what failed, for the log.
    const char* problem = "";
    int32_t versionMajor = 0;
    int32_t versionMinor = 0;
    int32_t userId = 0;
    int32_t seat = 0;
    int32_t seatCount = 0;
    int32_t recordCount = 0;
    int32_t markedOffset = kReplayNoMark;
    size_t firstRecordOffset = 0;
    // The stated record count was larger than the records present.
    bool recordsCut = false;
    // A marked offset was stated that names no whole record.
    bool markDropped = false;
};

// Judges the file's bytes for a board of the format and the game key: the key (within its
// field, which must hold a zero byte), the limits, the inflation to exactly the stated
// body length, the blocks and the walk over the record heads.
CheckedReplay CheckReplayFile(ReplayFormat format, std::string_view gameKey, const uint8_t* data, size_t size);

/*
 * Records match deals and restores the match table from the recording. The match table
 * notification starts a new image, whose blocks are filled from the application's match header and
 * player records; the following deal notifications are appended until the result saves the file,
 * which may then be uploaded. RebuildTable copies the blocks back into those same structures and
 * passes them to the frame. Writing and rebuilding mirror each other field by field and offset by
 * offset, so a change to one needs the same change in the other.
 */
#include "framework/frame/ReplayBoardV2.h"

#include "framework/app/CGameAppBase.h"
#include "framework/frame/GameFrameBase.h"
#include "framework/frame/ReplayRecords.h"
#include "framework/util/BoundedBytes.h"
#include "framework/util/GbkText.h"

#include <algorithm>
#include <cstring>
#include <vector>

using replay_v2::ReplayPlayerBlock;
using replay_v2::ReplayTableBlock;

void ReplayBoardV2::StartRecording()
{
    BeginRecording();
    // Points into the buffer and is valid only because BeginRecording has just appended the
    // header. Use it before anything else is appended.
    auto* header = reinterpret_cast<ReplayHeaderV2*>(buffer_.GetData());
    CopyToField(header->matchName, app_.GetMatchName());
    header->matchId = app_.GetMatchId();
}

void ReplayBoardV2::WriteTableBlock()
{
    const MatchTableHeader& source = app_.GetMatchTableHeader();
    const BoundedBytes h(&source, sizeof source);
    ReplayTableBlock block{};
    block.roomId = source.roomId;
    block.matchId = source.matchId;
    block.tableNo = source.tableNo;
    // Limits the count to 0 up to kReplayMaxSeats; it decides how many player blocks follow and
    // where the records begin.
    block.playerCount = std::clamp(source.playerCount, 0, kReplayMaxSeats);
    // Copies a run of words by byte position: word k comes from kTableWordsFrom + 4 * k.
    for (size_t k = 0; k < std::size(block.words); ++k)
        block.words[k] = h.I32(replay_v2::kTableWordsFrom + 4 * k);
    CopyToField(block.text144, h.Text(replay_v2::kTableText144, sizeof block.text144));
    CopyToField(block.text160, h.Text(replay_v2::kTableText160));
    buffer_.Append(&block, sizeof block);
    seatCount_ = block.playerCount;
    for (int seat = 0; seat < block.playerCount; ++seat)
        WritePlayerBlock(seat);
}

// Mixes named fields with words taken by byte offset from the match record. RebuildTable puts them
// back at the same offsets.
void ReplayBoardV2::WritePlayerBlock(int seat)
{
    const MatchPlayerRecord& r = app_.GetMatchPlayerRecord(seat);
    const BoundedBytes v(&r, sizeof r);
    ReplayPlayerBlock block{};
    for (size_t k = 0; k < std::size(block.words0); ++k)
        block.words0[k] = v.I32(4 * k);
    CopyToField(block.name, FieldText(r.name));
    CopyToField(block.secondText, FieldText(r.secondName));
    block.value96 = r.seatValue;
    block.value100 = v.I32(100);
    block.value264 = r.value264;
    block.rank = r.rank;
    block.score = r.score;
    block.silver = r.silver;
    // Word 2, for example, is read from byte 196 + 8 = 204.
    for (size_t k = 0; k < std::size(block.words196); ++k)
        block.words196[k] = v.I32(196 + 4 * k);
    buffer_.Append(&block, sizeof block);
}

namespace {

// The writing counterpart of BoundedBytes::I32. It does no range check, so the offset must leave
// four bytes inside the record. Copying bytes avoids any demand on alignment.
void PutWord(void* record, size_t offset, int32_t value)
{
    std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

}  // namespace

// Restores in a fixed order: the table header, then the seats, then the frame, then the rewind.
// The seats need the table number from the header, and the frame receives a copy of both.
void ReplayBoardV2::RebuildTable()
{
    const uint8_t* table = GetTableBlock();
    if (table != nullptr) {
        const auto block = BoundedBytes(table, sizeof(ReplayTableBlock)).Record<ReplayTableBlock>(0);
        MatchTableHeader& header = app_.MatchTable();
        header.roomId = block.roomId;
        header.matchId = block.matchId;
        header.tableNo = block.tableNo;
        // Takes the board's own seat count, the one that also governs the loops below, instead of
        // the number in the block.
        header.playerCount = seatCount_;
        for (size_t k = 0; k < std::size(block.words); ++k)
            PutWord(&header, replay_v2::kTableWordsFrom + 4 * k, block.words[k]);
        auto* texts = reinterpret_cast<char*>(&header);
        CopyToField(texts + replay_v2::kTableText144, sizeof block.text144, FieldText(block.text144));
        // This text has the rest of the header to itself, so its room is the structure size less
        // its offset.
        CopyToField(texts + replay_v2::kTableText160, sizeof(MatchTableHeader) - replay_v2::kTableText160,
                    FieldText(block.text160));
        // Called once all header fields are in place.
        app_.ApplyMatchTableHeader();
    }
    for (int n = 0; n < seatCount_; ++n) {
        const uint8_t* data = GetPlayerBlock(n);
        // A seat without a block keeps the match record it had.
        if (data == nullptr)
            continue;
        const auto block = BoundedBytes(data, sizeof(ReplayPlayerBlock)).Record<ReplayPlayerBlock>(0);
        MatchPlayerRecord& record = app_.GetMatchPlayerRecord(n);
        for (size_t k = 0; k < std::size(block.words0); ++k)
            PutWord(&record, 4 * k, block.words0[k]);
        CopyToField(record.name, FieldText(block.name));
        CopyToField(record.secondName, FieldText(block.secondText));
        record.seatValue = block.value96;
        PutWord(&record, 100, block.value100);
        record.value264 = block.value264;
        record.rank = block.rank;
        record.score = block.score;
        record.silver = block.silver;
        for (size_t k = 0; k < std::size(block.words196); ++k)
            PutWord(&record, 196 + 4 * k, block.words196[k]);
        // Comes last for each seat, because it passes on the record filled in above.
        app_.MatchPlayerToSeatRecord(app_.GetSeatPlayer(n), record, n, app_.GetMatchTableHeader().tableNo);
    }
    if (table != nullptr)
        if (GameFrameBase* frame = app_.GetFrameObject()) {
            // The frame gets what the match table notification carries: the header and the
            // match records.
            std::vector<uint8_t> data(sizeof(MatchTableHeader) + sizeof(MatchPlayerRecord) * seatCount_);
            std::memcpy(data.data(), &app_.GetMatchTableHeader(), sizeof(MatchTableHeader));
            for (int n = 0; n < seatCount_; ++n)
                std::memcpy(data.data() + sizeof(MatchTableHeader) + sizeof(MatchPlayerRecord) * n,
                            &app_.GetMatchPlayerRecord(n), sizeof(MatchPlayerRecord));
            frame->OnEliminationRound(data.data(), data.size());
        }
    FinishRebuild();
}

// Uploads only a file that was really written. The base call has emptied the buffer by then, so
// the upload works from the path.
std::string ReplayBoardV2::SaveReplay(int write, bool& written)
{
    std::string path = ReplayBoard::SaveReplay(write, written);
    if (written && app_.IsReplayUploadOn())
        StartUpload(path);
    return path;
}

void ReplayBoardV2::RecordNotification(int32_t id, const uint8_t* data, size_t length)
{
    // Not stored as a record: its content goes into the table and player blocks. These are read
    // from the application and not from data, so the application must already hold the new table.
    if (id == kReplayMatchTable) {
        StartRecording();
        WriteTableBlock();
        return;
    }
    if (!IsRecording())
        return;
    switch (id) {
    case kReplayDealStart:
    case kReplayTableSnapshot:
    case kReplayGameData: RecordMessage(id, data, length); break;
    case kReplayDealResult: {
        RecordMessage(id, data, length);
        bool written = false;
        SaveReplay(app_.IsRecordingReplay(), written);
        break;
    }
    default: break;
    }
}

// The match table id is absent because RebuildTable does its work during playback.
bool ReplayBoardV2::IsReplayedId(int32_t id) const
{
    return id == kReplayDealStart || id == kReplayTableSnapshot || id == kReplayGameData || id == kReplayDealResult;
}

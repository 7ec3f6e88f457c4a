/*
 * Records a game-room deal into the board's buffer and sets the table up again from it for
 * playback. A start notification lays down the header, the table block and one block per seat,
 * then becomes the first record itself; later notifications are appended until the deal result
 * saves the file. RebuildTable reads the same blocks back into the application and ends by
 * rewinding to the first record. Both directions depend on seatCount_ matching the player blocks
 * in the buffer.
 */
#include "framework/frame/ReplayBoardV1.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/CTableStateSink.h"
#include "engine/core/EngineLog.h"
#include "framework/frame/GameFrameBase.h"
#include "framework/frame/ReplayRecords.h"
#include "framework/util/GbkText.h"

#include <algorithm>

using replay_v1::ReplayPlayerBlock;
using replay_v1::ReplayTableBlock;

namespace {

constexpr const char* kSavedNotice = " <z=qv系统通知><c=255> 游戏录像已保存到<url_text=%s,录像目录><c=255>\r\n";

}  // namespace

// BeginRecording has to come first, since the game id can only be written into an existing header.
void ReplayBoardV1::StartRecording()
{
    BeginRecording();
    SetHeaderI32(offsetof(ReplayHeaderV1, gameId), app_.GetGameId());
}

void ReplayBoardV1::WriteTableBlock()
{
    ReplayTableBlock block{};
    block.roomId = app_.GetRoomId();
    block.tableNo = app_.GetTableNo();
    block.seatCount = std::clamp(app_.GetSeatCount(), 0, kReplayMaxSeats);
    block.roomOptions = app_.GetRoomOptions();
    block.silverRoom = app_.IsSilverRoom() ? 1 : 0;
    // Without a table state these four fields keep the zeros of the initializer.
    if (CTableStateSink* state = app_.GetTableState()) {
        block.dealNumber = state->GetDealNumber();
        block.leadSeat = state->GetLeadSeat();
        block.baseScore = state->GetBaseScore();
        block.baseSilver = state->GetBaseSilver();
    }
    block.roomConfigs = app_.GetRoomConfigs();
    buffer_.Append(&block, sizeof block);
    // Uses the clamped count, so the computed offset of the first record agrees with the blocks
    // written below in seat order.
    seatCount_ = block.seatCount;
    for (int seat = 0; seat < block.seatCount; ++seat)
        WritePlayerBlock(seat);
}

void ReplayBoardV1::WritePlayerBlock(int seat)
{
    const PlayerRecord& r = app_.GetSeatRecord(seat);
    ReplayPlayerBlock block{};
    block.userId = r.userId;
    block.flags = r.flags;
    block.value8 = r.value8;
    block.seat = r.seat;
    block.sex = r.sex;
    block.value72 = r.value72;
    block.status = r.status;
    CopyToField(block.name, FieldText(r.name));
    CopyToField(block.secondName, FieldText(r.secondName));
    block.silver = r.silver;
    block.level = r.level;
    CopyToField(block.levelText, FieldText(r.levelText));
    block.score = r.score;
    block.value112 = r.value112;
    block.wins = r.wins;
    block.losses = r.losses;
    block.draws = r.draws;
    block.bouts = r.bouts;
    block.seconds = r.seconds;
    buffer_.Append(&block, sizeof block);
}

void ReplayBoardV1::RebuildTable()
{
    if (const uint8_t* table = GetTableBlock())
        app_.SetTableInfo(table, sizeof(ReplayTableBlock));
    for (int n = 0; n < seatCount_; ++n)
        if (const uint8_t* block = GetPlayerBlock(n))
            app_.PlayerFromReplayBlock(app_.GetSeatPlayer(n), block, sizeof(ReplayPlayerBlock));
    // The frame is told only after the seats are filled, so it finds the complete table.
    if (GetTableBlock() != nullptr)
        if (GameFrameBase* frame = app_.GetFrameObject())
            frame->OnReplayTableRebuilt();
    FinishRebuild();
}

void ReplayBoardV1::UpdateButtons()
{
    // The base class sets the buttons first; the other order could let it enable this one again.
    ReplayBoard::UpdateButtons();
    if (StepBackStopped())
        EnableButton(REPLAY_EV_PREVIOUS, false);
}

void ReplayBoardV1::RecordNotification(int32_t id, const uint8_t* data, size_t length)
{
    // A start during a recording discards what was gathered so far, because BeginRecording clears
    // the buffer.
    if (id == kReplayDealStart || id == kReplayTablePlayers) {
        StartRecording();
        WriteTableBlock();
        RecordMessage(id, data, length);
        return;
    }
    if (!IsRecording())
        return;
    switch (id) {
    case kReplayDealResult: {
        // Recorded before saving, so that the file contains the result; SaveReplay empties the
        // buffer.
        RecordMessage(id, data, length);
        bool written = false;
        const std::string path = SaveReplay(app_.IsRecordingReplay(), written);
        if (written)
            app_.AddChatNotice(FormatText(kSavedNotice, FolderOf(path).c_str()));
        break;
    }
    case kReplayGameData:
    case kReplayPass:
    case kReplayPlay: RecordMessage(id, data, length); break;
    default: break;
    }
}

// Must accept the same ids that RecordNotification stores, or playback would skip their records.
bool ReplayBoardV1::IsReplayedId(int32_t id) const
{
    switch (id) {
    case kReplayDealStart:
    case kReplayTablePlayers:
    case kReplayDealResult:
    case kReplayGameData:
    case kReplayPass:
    case kReplayPlay: return true;
    default: return false;
    }
}

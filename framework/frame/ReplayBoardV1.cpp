#include "framework/frame/ReplayBoardV1.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/CTableStateSink.h"
#include "framework/frame/ReplayRecords.h"
#include "framework/util/GbkText.h"

#include <algorithm>

using replay_v1::ReplayPlayerBlock;
using replay_v1::ReplayTableBlock;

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
    if (CTableStateSink* state = app_.GetTableState()) {
        block.dealNumber = state->GetDealNumber();
        block.leadSeat = state->GetLeadSeat();
        block.baseScore = state->GetBaseScore();
        block.baseSilver = state->GetBaseSilver();
    }
    block.roomConfigs = app_.GetRoomConfigs();
    buffer_.Append(&block, sizeof block);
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
    FinishRebuild();
}

void ReplayBoardV1::UpdateButtons()
{
    ReplayBoard::UpdateButtons();
    if (StepBackStopped())
        EnableButton(REPLAY_EV_PREVIOUS, false);
}

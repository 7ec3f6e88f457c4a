/*
 * Holds the table's state in three records: the table info with one word per seat, the snapshot,
 * whose header answers most getters, and the last deal's result. A deal start replaces the
 * snapshot's header and wipes the old result; a deal result fills that record and ends the running
 * status. The byte spans give direct access to the table info and the snapshot, so bytes copied
 * into them change the getters' answers without any further call.
 */
#include "game/CVamuTableState.h"

#include "framework/util/BoundedBytes.h"

#include <cstring>

namespace {

bool IsSeatWord(int seat)
{
    // Guards the seatState index; callers skip seats outside 0 to kSeatWords - 1 instead of
    // writing past the array.
    return seat >= 0 && seat < kSeatWords;
}

}  // namespace

CVamuTableState::CVamuTableState()
{
    forcedExitRequests = 0;
    InitTableRecord(&snapshot_);
}

int CVamuTableState::IsDealRunning()
{
    return (snapshot_.header.tableStatus & kStatusDealRunning) ? 1 : 0;
}

int32_t CVamuTableState::GetHeaderValue48()
{
    return snapshot_.header.allHaveFlag4000;
}

int CVamuTableState::IsSeatReady(int seat)
{
    if (!IsSeatWord(seat))
        return 0;
    return (tableInfo_.base.seatState[seat] & kReadyBit) ? 1 : 0;
}

int32_t CVamuTableState::GetTableStatus()
{
    return snapshot_.header.tableStatus;
}

void CVamuTableState::SetTableStatus(int32_t value)
{
    snapshot_.header.tableStatus = value;
}

int32_t CVamuTableState::GetDealNumber()
{
    return snapshot_.header.boutNumber;
}

int32_t CVamuTableState::GetBaseSilver()
{
    return snapshot_.header.baseSilver;
}

int32_t CVamuTableState::GetBaseScore()
{
    return snapshot_.header.baseScore;
}

int32_t CVamuTableState::GetTurnSeat()
{
    return snapshot_.header.turnSeat;
}

int32_t CVamuTableState::GetLeadSeat()
{
    return snapshot_.header.leadSeat;
}

void CVamuTableState::ResetSnapshot()
{
    // Zeroed before the starting values are set, so nothing of the old table survives in a field
    // that InitTableRecord leaves alone. The ready marks and the deal result are separate records
    // and stay.
    std::memset(&snapshot_, 0, sizeof snapshot_);
    InitTableRecord(&snapshot_);
}

void CVamuTableState::SetTurnSeat(int32_t seat)
{
    snapshot_.header.turnSeat = seat;
}

void CVamuTableState::MarkSeatReady(const uint8_t* record, size_t length)
{
    BoundedBytes bytes(record, length);
    // The seat is at bytes 12 to 15, so a record shorter than 16 bytes marks nobody.
    if (!bytes.Has(12, 4))
        return;
    const int32_t seat = bytes.I32(12);
    if (IsSeatWord(seat))
        tableInfo_.base.seatState[seat] |= kReadyBit;
}

void CVamuTableState::ResetCounters()
{
    ClearReadyMarks();
}

void CVamuTableState::ClearReadyMarks()
{
    // Only the ready bit is taken out; the other bits of each seat word keep their values.
    for (int32_t& word : tableInfo_.base.seatState)
        word &= ~kReadyBit;
}

DealResultRecord* CVamuTableState::GetResultRecord()
{
    return &result_;
}

TableSnapshot* CVamuTableState::GetSnapshot()
{
    return &snapshot_;
}

TableSnapshot* CVamuTableState::GetSnapshot2()
{
    return &snapshot_;
}

int32_t CVamuTableState::GetDealValue72()
{
    return snapshot_.header.constant90;
}

int32_t CVamuTableState::GetDealValue76()
{
    return snapshot_.header.constant3;
}

int32_t CVamuTableState::GetRuleConstant()
{
    return 1;
}

int32_t CVamuTableState::GetTurnSeconds()
{
    return snapshot_.header.turnSeconds;
}

int32_t CVamuTableState::GetDealValue68()
{
    return snapshot_.header.reserved68;
}

void CVamuTableState::ClearSeatReady(int seat)
{
    if (IsSeatWord(seat))
        tableInfo_.base.seatState[seat] &= ~kReadyBit;
}

void CVamuTableState::StoreDealStart(const uint8_t* record, size_t length)
{
    ClearReadyMarks();
    // Only the header is overwritten; the part of the snapshot behind it stays until a reset or
    // the next full snapshot.
    BoundedBytes(record, length).Copy(0, &snapshot_.header, sizeof snapshot_.header);
    std::memset(&result_, 0, sizeof result_);
}

void CVamuTableState::StoreDealResult(const uint8_t* record, size_t length)
{
    // Zeroing the whole word drops the running bit with all the others, so IsDealRunning answers 0
    // from here on.
    snapshot_.header.tableStatus = 0;
    BoundedBytes(record, length).Copy(0, &result_, sizeof result_);
}

std::span<uint8_t> CVamuTableState::TableInfoBytes()
{
    // The span points into this object and is valid only as long as the object lives.
    return {reinterpret_cast<uint8_t*>(&tableInfo_), sizeof tableInfo_};
}

std::span<uint8_t> CVamuTableState::SnapshotBytes()
{
    return {reinterpret_cast<uint8_t*>(&snapshot_), sizeof snapshot_};
}

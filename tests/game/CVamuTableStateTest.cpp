/*
 * Feeds raw byte records into the table state and checks what its getters return afterwards. A
 * deal start fills the head of the snapshot, clears the ready marks and wipes the last result; a
 * deal result ends the running deal. Records may arrive shorter than their structure, and seats
 * may be out of range, so both are tried with leftovers from earlier calls in place. The reset
 * calls differ in what they clear, which the last two cases pin down.
 */
#include "game/CVamuTableState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The seat is the fourth 32-bit word, bytes 12 to 15, so 16 bytes is the shortest record that
// holds it whole.
std::vector<uint8_t> ReadyRecord(int32_t seat)
{
    std::vector<uint8_t> record(16, 0);
    std::memcpy(record.data() + 12, &seat, 4);
    return record;
}

// The fields mostly get different numbers, so a getter that reads a neighbouring field is noticed.
// A smaller size cuts the tail off the finished record, as a short message would.
std::vector<uint8_t> DealStart(int32_t status, int32_t turnSeconds, size_t size = sizeof(DealStartRecord))
{
    DealStartRecord deal{};
    deal.boutNumber = 3;
    deal.baseSilver = 200;
    deal.baseScore = 5;
    deal.allHaveFlag4000 = 48;
    deal.leadSeat = 1;
    deal.turnSeat = 2;
    deal.tableStatus = status;
    deal.turnSeconds = turnSeconds;
    deal.reserved68 = 68;
    deal.constant90 = 90;
    deal.constant3 = 3;
    deal.turnElapsedSeconds = 7;
    std::vector<uint8_t> bytes(sizeof deal);
    std::memcpy(bytes.data(), &deal, sizeof deal);
    bytes.resize(size);
    return bytes;
}

TEST(CVamuTableStateTest, DealHeadFieldsComeFromTheStoredDealStart)
{
    CVamuTableState state;
    const auto deal = DealStart(1, 25);
    state.StoreDealStart(deal.data(), deal.size());
    EXPECT_EQ(state.GetDealNumber(), 3);
    EXPECT_EQ(state.GetBaseSilver(), 200);
    EXPECT_EQ(state.GetBaseScore(), 5);
    EXPECT_EQ(state.GetHeaderValue48(), 48);
    EXPECT_EQ(state.GetLeadSeat(), 1);
    EXPECT_EQ(state.GetTurnSeat(), 2);
    EXPECT_EQ(state.GetTurnSeconds(), 25);
    EXPECT_EQ(state.GetDealValue68(), 68);
    EXPECT_EQ(state.GetDealValue72(), 90);
    EXPECT_EQ(state.GetDealValue76(), 3);
    EXPECT_EQ(state.GetRuleConstant(), 1);
    // Both accessors must return the same address, so there is one snapshot and not two that could
    // drift apart.
    EXPECT_EQ(state.GetSnapshot(), state.GetSnapshot2());
    state.SetTurnSeat(3);
    EXPECT_EQ(state.GetTurnSeat(), 3);
}

TEST(CVamuTableStateTest, ThrowPhaseRunsADealAndTheResultEndsIt)
{
    CVamuTableState state;
    // No deal start was stored here: the status value alone makes the deal count as running.
    state.SetTableStatus(257);
    EXPECT_EQ(state.IsDealRunning(), 1);
    DealResultRecord result{};
    result.winningSeat = 2;
    state.StoreDealResult(reinterpret_cast<const uint8_t*>(&result), sizeof result);
    EXPECT_EQ(state.IsDealRunning(), 0);
    EXPECT_EQ(state.GetTableStatus(), 0);
    EXPECT_EQ(state.GetResultRecord()->winningSeat, 2);
    // A new deal clears the last result.
    const auto deal = DealStart(1, 20);
    state.StoreDealStart(deal.data(), deal.size());
    EXPECT_EQ(state.GetResultRecord()->winningSeat, 0);
}

TEST(CVamuTableStateTest, DealStartClearsTheReadyMarks)
{
    CVamuTableState state;
    // Seat 1 starts with other bits set. Marking adds the ready bit and clearing must bring back
    // exactly 0x11, which also shows that a non-zero word does not by itself mean ready.
    state.GetTableInfo().base.seatState[1] = 0x11;
    for (int seat : {0, 1, 3}) {
        const auto record = ReadyRecord(seat);
        state.MarkSeatReady(record.data(), record.size());
    }
    EXPECT_EQ(state.IsSeatReady(1), 1);
    EXPECT_EQ(state.IsSeatReady(2), 0);
    state.ClearSeatReady(3);
    EXPECT_EQ(state.IsSeatReady(3), 0);
    const auto deal = DealStart(1, 20);
    state.StoreDealStart(deal.data(), deal.size());
    for (int seat = 0; seat < kSeatWords; ++seat)
        EXPECT_EQ(state.IsSeatReady(seat), 0) << seat;
    EXPECT_EQ(state.GetTableInfo().base.seatState[1], 0x11);  // only the ready bit went
}

TEST(CVamuTableStateTest, SeatsOutsideTheEightSeatWordsChangeNothing)
{
    CVamuTableState state;
    const TableInfoRecord before = state.GetTableInfo();
    // The values lie on both sides of the valid range 0 to 7: -1 and 8 are the nearest misses, and
    // INT32_MIN would slip past a check of the upper bound alone.
    for (int seat : {-1, 8, 1000, INT32_MIN}) {
        const auto record = ReadyRecord(seat);
        state.MarkSeatReady(record.data(), record.size());
        state.ClearSeatReady(seat);
        EXPECT_EQ(state.IsSeatReady(seat), 0) << seat;
    }
    // A record too short to hold the seat changes nothing either.
    const auto shortRecord = ReadyRecord(0);
    // Seat 0 would be valid, but with 15 bytes the last byte of its word is missing. The record
    // must be refused for its length, not for its seat.
    state.MarkSeatReady(shortRecord.data(), 15);
    state.MarkSeatReady(nullptr, 0);
    EXPECT_EQ(std::memcmp(&before, &state.GetTableInfo(), sizeof before), 0);
}

TEST(CVamuTableStateTest, ShortDealStartIsZeroFilled)
{
    CVamuTableState state;
    const auto full = DealStart(1, 25);
    // The full deal leaves 7 in turnElapsedSeconds. If the short one were merely copied over it,
    // that old 7 would remain instead of the expected 0.
    state.StoreDealStart(full.data(), full.size());
    std::vector<uint8_t> shortStart = DealStart(1, 25, 100);
    state.StoreDealStart(shortStart.data(), shortStart.size());
    const DealStartRecord& deal = state.GetDealStart();
    EXPECT_EQ(deal.turnSeconds, 25);        // inside the 100 bytes
    EXPECT_EQ(deal.turnElapsedSeconds, 0);  // beyond them: zero
    EXPECT_EQ(deal.handLength, 0);
    // A result of 10 bytes: the rest of the 976 is zero.
    std::vector<uint8_t> result(10, 0xFF);
    state.StoreDealResult(result.data(), result.size());
    EXPECT_EQ(state.GetResultRecord()->resultKind, 0);
}

TEST(CVamuTableStateTest, GameResetKeepsTheForcedExitCounters)
{
    CVamuTableState state;
    state.forcedExitRequests = 2;
    state.pendingRequestTick = 1234;
    const auto record = ReadyRecord(2);
    state.MarkSeatReady(record.data(), record.size());
    // This reset drops the ready marks, while the two forced-exit fields must outlast it.
    state.ResetCounters();
    EXPECT_EQ(state.forcedExitRequests, 2);
    EXPECT_EQ(state.pendingRequestTick, 1234u);
    EXPECT_EQ(state.IsSeatReady(2), 0);
}

TEST(CVamuTableStateTest, ResetSnapshotInitialisesTheRecord)
{
    CVamuTableState state;
    const auto deal = DealStart(257, 25);
    state.StoreDealStart(deal.data(), deal.size());
    // The stored deal gives the reset something to overwrite. Seat and card fields become -1 for
    // none because 0 is a valid seat.
    state.ResetSnapshot();
    EXPECT_EQ(state.GetTableStatus(), 0);
    EXPECT_EQ(state.GetSnapshot()->lastPlaySeat, -1);
    EXPECT_EQ(state.GetSnapshot()->levelFace, 1);
    EXPECT_EQ(state.GetSnapshot()->header.hand[0], -1);
}

}  // namespace

#pragma once
// The client's copy of the current table: the enter reply's table information, the
// current deal (its head is the deal start) and the last deal's result, behind the
// framework's table-state operations. Notification handlers fill it; the table board,
// the frame and the bars read it.

#include "framework/app/CTableStateSink.h"
#include "rules/TableRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>

class CVamuTableState : public CTableStateSink {
public:
    // The ready mark in a seat word of the table information.
    static constexpr int32_t kReadyBit = 0x2;
    static constexpr int32_t kStatusDealRunning = 0x1;

    CVamuTableState();

    int IsDealRunning() override;
    int32_t GetHeaderValue48() override;
    // 0 for a seat outside the eight seat words.
    int IsSeatReady(int seat) override;
    int32_t GetTableStatus() override;
    void SetTableStatus(int32_t value) override;
    int32_t GetDealNumber() override;
    int32_t GetBaseSilver() override;
    int32_t GetBaseScore() override;
    int32_t GetTurnSeat() override;
    int32_t GetLeadSeat() override;
    void ResetSnapshot() override;
    void SetTurnSeat(int32_t seat) override;
    // The seat at +12 of the record; a record too short to hold it or a seat outside
    // the eight seat words changes nothing.
    void MarkSeatReady(const uint8_t* record, size_t length) override;
    // Clears the ready marks; the forced-exit counters stay for the whole table stay.
    void ResetCounters() override;
    DealResultRecord* GetResultRecord() override;
    TableSnapshot* GetSnapshot() override;
    TableSnapshot* GetSnapshot2() override;
    int32_t GetDealValue72() override;
    int32_t GetDealValue76() override;
    int32_t GetRuleConstant() override;
    int32_t GetTurnSeconds() override;
    int32_t GetDealValue68() override;
    void ClearSeatReady(int seat) override;
    // Each copies what arrived, at most the record's size, and zeroes the rest.
    void StoreDealStart(const uint8_t* record, size_t length) override;
    void StoreDealResult(const uint8_t* record, size_t length) override;
    void ClearReadyMarks();

    TableInfoRecord& GetTableInfo() { return tableInfo_; }
    std::span<uint8_t> TableInfoBytes();
    std::span<uint8_t> SnapshotBytes();
    DealStartRecord& GetDealStart() { return snapshot_.header; }

private:
    TableInfoRecord tableInfo_{};
    TableSnapshot snapshot_{};
    DealResultRecord result_{};
};

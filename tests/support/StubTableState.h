/*
 * Gives a test something to pass where a table state is wanted although no deal exists: value
 * getters answer with constants, record getters with null, and the setters and store calls drop
 * their arguments. Nothing written through it can be read back, so a test can't use it to observe
 * changes.
 */
#pragma once
// A table state with the forced-exit counters and nothing behind the records.

#include "framework/app/CTableStateSink.h"

namespace testing_support {

class StubTableState : public CTableStateSink {
public:
    int IsDealRunning() override { return 0; }
    int32_t GetHeaderValue48() override { return 0; }
    int IsSeatReady(int) override { return 0; }
    int32_t GetTableStatus() override { return 0; }
    void SetTableStatus(int32_t) override {}
    int32_t GetDealNumber() override { return 0; }
    int32_t GetBaseSilver() override { return 0; }
    int32_t GetBaseScore() override { return 0; }
    int32_t GetTurnSeat() override { return 0; }
    int32_t GetLeadSeat() override { return 0; }
    void ResetSnapshot() override {}
    void SetTurnSeat(int32_t) override {}
    void MarkSeatReady(const uint8_t*, size_t) override {}
    // This and both snapshot getters give null, so code run against the stub has to test the
    // pointer before reading a record.
    DealResultRecord* GetResultRecord() override { return nullptr; }
    TableSnapshot* GetSnapshot() override { return nullptr; }
    TableSnapshot* GetSnapshot2() override { return nullptr; }
    int32_t GetDealValue72() override { return 0; }
    int32_t GetDealValue76() override { return 0; }
    // The only getter here that answers 1 instead of 0.
    int32_t GetRuleConstant() override { return 1; }
    int32_t GetTurnSeconds() override { return 0; }
    int32_t GetDealValue68() override { return 0; }
    void ClearSeatReady(int) override {}
    void StoreDealStart(const uint8_t*, size_t) override {}
};

}  // namespace testing_support

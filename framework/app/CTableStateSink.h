#pragma once
// The framework's view of the card game's table state: the forced-exit bookkeeping
// and the records of the current table, behind operations the game's table state
// fills.

#include <cstddef>
#include <cstdint>

struct DealResultRecord;
struct TableSnapshot;

class CTableStateSink {
public:
    virtual ~CTableStateSink() = default;

    virtual int IsDealRunning() = 0;
    virtual int32_t GetHeaderValue48() = 0;
    virtual int IsSeatReady(int seat) = 0;
    virtual int32_t GetTableStatus() = 0;
    virtual void SetTableStatus(int32_t value) = 0;
    virtual int32_t GetDealNumber() = 0;
    virtual int32_t GetBaseSilver() = 0;
    virtual int32_t GetBaseScore() = 0;
    virtual int32_t GetTurnSeat() = 0;
    virtual int32_t GetLeadSeat() = 0;
    virtual void ResetSnapshot() = 0;
    virtual void SetTurnSeat(int32_t seat) = 0;
    // Sets the ready mark of the seat given at +12 of the record of length bytes.
    virtual void MarkSeatReady(const uint8_t* record, size_t length) = 0;
    // Clears both counters.
    virtual void ResetCounters()
    {
        forcedExitRequests = 0;
        pendingRequestTick = 0;
    }
    virtual DealResultRecord* GetResultRecord() = 0;
    virtual TableSnapshot* GetSnapshot() = 0;
    virtual TableSnapshot* GetSnapshot2() = 0;
    virtual int32_t GetDealValue72() = 0;
    virtual int32_t GetDealValue76() = 0;
    virtual int32_t GetRuleConstant() = 0;
    virtual int32_t GetTurnSeconds() = 0;
    virtual int32_t GetDealValue68() = 0;
    virtual void ClearSeatReady(int seat) = 0;
    // The records as they arrived, length bytes of them.
    virtual void StoreDealStart(const uint8_t* record, size_t length) = 0;
    virtual void StoreDealResult(const uint8_t*, size_t) {}

    // Forced-exit requests this client sent at the current table; one more is allowed
    // while this is at most 1.
    int32_t forcedExitRequests = 0;
    // The tick count when the last forced-exit request went out; 0 when none is pending.
    uint32_t pendingRequestTick = 0;
};

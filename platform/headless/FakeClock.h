#pragma once
// A clock that tests set and step by hand; it may also be stepped backwards. One thread
// may step it while others read it.

#include "platform/Clock.h"

#include <atomic>

namespace platform {

class FakeClock final : public Clock {
public:
    explicit FakeClock(int64_t startMicroseconds = 0) : now_(startMicroseconds) {}
    int64_t NowMicroseconds() const override { return now_.load(); }
    void Set(int64_t microseconds) { now_.store(microseconds); }
    void AdvanceMicroseconds(int64_t us) { now_.fetch_add(us); }
    void AdvanceMilliseconds(int64_t ms) { now_.fetch_add(ms * 1000); }

private:
    std::atomic<int64_t> now_;
};

}  // namespace platform

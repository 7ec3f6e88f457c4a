#pragma once
// A clock that tests set and step by hand; it may also be stepped backwards.

#include "platform/Clock.h"

namespace platform {

class FakeClock final : public Clock {
public:
    explicit FakeClock(int64_t startMicroseconds = 0) : now_(startMicroseconds) {}
    int64_t NowMicroseconds() const override { return now_; }
    void Set(int64_t microseconds) { now_ = microseconds; }
    void AdvanceMicroseconds(int64_t us) { now_ += us; }
    void AdvanceMilliseconds(int64_t ms) { now_ += ms * 1000; }

private:
    int64_t now_;
};

}  // namespace platform

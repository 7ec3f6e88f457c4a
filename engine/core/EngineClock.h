#pragma once
// Engine time in milliseconds since the core was built, read from the platform's
// monotonic clock. It never runs backwards: when the fine counter steps back, the tick
// count is used instead, and a reading below the previous one is held at that one.

#include "platform/Clock.h"

#include <cstdint>

class EngineClock {
public:
    explicit EngineClock(platform::Clock& clock = platform::SystemClock());
    virtual ~EngineClock() = default;

    // Milliseconds, never below the previous answer.
    virtual int64_t GetTime();
    // Restarts the time at `offsetMilliseconds`.
    void Reset(int64_t offsetMilliseconds);

private:
    platform::Clock& clock_;
    int64_t startCount_ = 0;                // counter value at time 0
    int64_t frequency_ = 1000000;           // counts per second (the clock counts microseconds)
    int64_t lastSample_ = 0;
    int64_t previousReading_ = 0;
    uint32_t tickBase_ = 0;                 // tick count at time 0
    uint32_t lastTick_ = 0;
};

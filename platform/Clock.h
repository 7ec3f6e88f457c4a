#pragma once
// Monotonic time for the engine and the table logic, wall time for logs and records.

#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds on a monotonic scale with an arbitrary origin.
    virtual int64_t NowMicroseconds() const = 0;
    // Milliseconds, wrapping at 2^32 like a tick count.
    uint32_t TickCount() const { return static_cast<uint32_t>(NowMicroseconds() / 1000); }
};

// The process's steady clock.
class SteadyClock final : public Clock {
public:
    int64_t NowMicroseconds() const override;
};

Clock& SystemClock();

struct LocalTime {
    int year;    // e.g. 2026
    int month;   // 1..12
    int day;     // 1..31
    int hour;
    int minute;
    int second;
    int millisecond;
};

// Seconds since 1970 (UTC).
int64_t WallSeconds();
// The local calendar time now, and of a given count of seconds since 1970.
LocalTime LocalNow();
LocalTime ToLocalTime(int64_t secondsSince1970);

}  // namespace platform

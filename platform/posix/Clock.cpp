/*
 * Takes time spans from the steady clock and dates from the system clock, which can be set, and
 * breaks the latter into local calendar fields.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace platform {

int64_t SteadyClock::NowMicroseconds() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

Clock& SystemClock()
{
    static SteadyClock clock;
    return clock;
}

int64_t WallSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

LocalTime ToLocalTime(int64_t secondsSince1970)
{
    std::time_t t = static_cast<std::time_t>(secondsSince1970);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
}

LocalTime LocalNow()
{
    using namespace std::chrono;
    // One reading serves both parts: 5250 ms gives second 5 and millisecond 250 of the same
    // instant.
    auto now = system_clock::now();
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    LocalTime lt = ToLocalTime(ms / 1000);
    lt.millisecond = static_cast<int>(ms % 1000);
    return lt;
}

}  // namespace platform

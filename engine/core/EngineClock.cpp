/*
 * Turns a microsecond counter into milliseconds, with the tick count as fallback. Reset places
 * time 0 on both counters, so their readings are comparable, and clears the floor that GetTime
 * otherwise holds its answers to.
 */
#include "engine/core/EngineClock.h"

EngineClock::EngineClock(platform::Clock& clock) : clock_(clock)
{
    Reset(0);
    lastSample_ = startCount_;
    lastTick_ = tickBase_;
}

void EngineClock::Reset(int64_t offsetMilliseconds)
{
    const int64_t sample = clock_.NowMicroseconds();
    startCount_ = sample - offsetMilliseconds * frequency_ / 1000;
    tickBase_ = static_cast<uint32_t>(clock_.TickCount() - static_cast<uint32_t>(offsetMilliseconds));
    previousReading_ = 0;
}

int64_t EngineClock::GetTime()
{
    lastSample_ = clock_.NowMicroseconds();
    int64_t reading = (lastSample_ - startCount_) * 1000 / frequency_;
    if (reading >= previousReading_) {
        previousReading_ = reading;
        return reading;
    }
    // The counter stepped back: take the tick count, which wraps at 2^32.
    lastTick_ = clock_.TickCount();
    // Allows for one wrap: base 4294967000 and tick 704 give 704 + 4294967296 - 4294967000 = 1000.
    if (lastTick_ >= tickBase_)
        reading = int64_t{lastTick_} - tickBase_;
    else
        reading = int64_t{lastTick_} + (int64_t{1} << 32) - tickBase_;
    if (reading < previousReading_)
        reading = previousReading_;
    previousReading_ = reading;
    return reading;
}

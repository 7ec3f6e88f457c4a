#pragma once
// Actions due at a server time, for the sessions and the table.

#include <cstdint>
#include <functional>
#include <vector>

namespace gameserver {

class TimerList {
public:
    void At(int64_t dueMs, std::function<void()> run);
    // The earliest due time, or -1 when nothing waits.
    int64_t NextDueMs() const;
    // Takes out the actions due by nowMs, in due order; actions they add wait for
    // the next call.
    std::vector<std::function<void()>> TakeDue(int64_t nowMs);
    void Clear() { timers_.clear(); }

private:
    struct Timer {
        int64_t dueMs;
        std::function<void()> run;
    };
    std::vector<Timer> timers_;
};

}  // namespace gameserver

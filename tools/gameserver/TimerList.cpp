/*
 * Holds callbacks with their due times and hands back the due ones for the caller to run, so none
 * runs while the list is being changed here.
 */
#include "tools/gameserver/TimerList.h"

#include <algorithm>

namespace gameserver {

void TimerList::At(int64_t dueMs, std::function<void()> run)
{
    timers_.push_back({dueMs, std::move(run)});
}

int64_t TimerList::NextDueMs() const
{
    // -1 also stands for "none found yet" in the loop, so due times are expected to be 0 or later.
    int64_t next = -1;
    for (const Timer& t : timers_)
        if (next < 0 || t.dueMs < next)
            next = t.dueMs;
    return next;
}

std::vector<std::function<void()>> TimerList::TakeDue(int64_t nowMs)
{
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->dueMs <= nowMs) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    // The sort is stable, so actions due at the same time keep the order in which At added them.
    std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) { return a.dueMs < b.dueMs; });
    std::vector<std::function<void()>> runs;
    for (Timer& t : due)
        runs.push_back(std::move(t.run));
    return runs;
}

}  // namespace gameserver

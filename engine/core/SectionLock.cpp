/*
 * Builds the lock from a mutex, a condition variable and an owner id. The mutex is held just while
 * owner and depth are read or changed, so a thread waiting its turn sleeps on the condition
 * variable.
 */
#include "engine/core/SectionLock.h"

SectionLock::~SectionLock()
{
    if (heldCount_.load() != 0)
        Leave();
}

void SectionLock::Lock()
{
    // Counted before Enter can block, so a waiting thread is already included.
    heldCount_.fetch_add(1);
    Enter();
}

void SectionLock::Unlock()
{
    Leave();
    heldCount_.store(0);
}

int SectionLock::GetDepth() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return owner_ == std::this_thread::get_id() ? depth_ : 0;
}

void SectionLock::Enter()
{
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(mutex_);
    if (depth_ > 0 && owner_ == me) {
        ++depth_;
        return;
    }
    released_.wait(guard, [this] { return depth_ == 0; });
    owner_ = me;
    depth_ = 1;
}

void SectionLock::Leave()
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id())
        return;
    if (--depth_ == 0) {
        owner_ = std::thread::id();
        released_.notify_one();
    }
}

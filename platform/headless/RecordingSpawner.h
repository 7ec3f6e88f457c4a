#pragma once
// A spawner for tests: records what it is asked to start and starts nothing.

#include "platform/Process.h"

#include <mutex>
#include <vector>

namespace platform {

class RecordingSpawner final : public ProcessSpawner {
public:
    int64_t Spawn(const SpawnRequest& request) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        requests_.push_back(request);
        return fail ? -1 : 1000 + static_cast<int64_t>(requests_.size());
    }
    std::vector<SpawnRequest> Requests() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return requests_;
    }
    bool fail = false;

private:
    mutable std::mutex lock_;
    std::vector<SpawnRequest> requests_;
};

}  // namespace platform

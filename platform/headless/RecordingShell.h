#pragma once
// A shell for tests: records the addresses it would open (after the real policy).

#include "platform/Shell.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform {

class RecordingShell final : public Shell {
public:
    std::vector<std::string> opened;  // UTF-8; read it once the openers are done
    bool failLaunch = false;

protected:
    bool Launch(const std::string& utf8Url) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (failLaunch)
            return false;
        opened.push_back(utf8Url);
        return true;
    }

private:
    std::mutex lock_;
};

}  // namespace platform

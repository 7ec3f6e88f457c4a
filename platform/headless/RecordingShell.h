#pragma once
// A shell for tests: records the addresses it would open (after the real policy).

#include "platform/Shell.h"

#include <string>
#include <vector>

namespace platform {

class RecordingShell final : public Shell {
public:
    std::vector<std::string> opened;  // UTF-8
    bool failLaunch = false;

protected:
    bool Launch(const std::string& utf8Url) override
    {
        if (failLaunch)
            return false;
        opened.push_back(utf8Url);
        return true;
    }
};

}  // namespace platform

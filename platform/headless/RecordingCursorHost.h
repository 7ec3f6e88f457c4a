#pragma once
// A cursor host for tests: keeps the display count and the set cursor, and reports the
// pointer inside the window while `inWindow` is set.

#include "platform/CursorHost.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class RecordingCursorHost final : public CursorHost {
public:
    static constexpr CursorHandle kArrow = 1;
    static constexpr CursorHandle kHand = 2;
    static constexpr CursorHandle kWait = 3;

    CursorHandle GetArrowCursor() override { return kArrow; }
    CursorHandle GetHandCursor() override { return kHand; }
    CursorHandle GetWaitCursor() override { return kWait; }
    void SetCursor(CursorHandle cursor) override { setCursors.push_back(cursor); }
    // Files named in `loadableFiles` load as cursors 100, 101, ... in load order.
    CursorHandle LoadCursorFile(std::string_view path) override
    {
        loadedFiles.emplace_back(path);
        for (const std::string& file : loadableFiles)
            if (file == path)
                return 100 + static_cast<CursorHandle>(loadedFiles.size() - 1);
        return 0;
    }
    int ShowCursor(bool show) override
    {
        displayCount += show ? 1 : -1;
        ++showCalls;
        return displayCount;
    }
    bool IsCursorInWindow(void*) override { return inWindow; }

    int displayCount = 0;
    int showCalls = 0;
    bool inWindow = false;
    std::vector<CursorHandle> setCursors;
    std::vector<std::string> loadableFiles;
    std::vector<std::string> loadedFiles;
};

}  // namespace platform

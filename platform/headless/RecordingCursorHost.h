#pragma once
// A cursor host for tests: keeps the display count and the set cursor, and reports the
// pointer inside the window while `inWindow` is set.

#include "platform/CursorHost.h"

#include <vector>

namespace platform {

class RecordingCursorHost final : public CursorHost {
public:
    static constexpr CursorHandle kArrow = 1;

    CursorHandle GetArrowCursor() override { return kArrow; }
    void SetCursor(CursorHandle cursor) override { setCursors.push_back(cursor); }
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
};

}  // namespace platform

#pragma once
// The system cursor of the host window: which cursor is set, whether it is shown, and
// whether the pointer is over the window. GUI thread only.

#include <cstdint>
#include <string_view>

namespace platform {

// A system cursor; 0 is none (the window then shows no cursor of its own).
using CursorHandle = uintptr_t;

class CursorHost {
public:
    virtual ~CursorHost() = default;

    // The system's arrow cursor.
    virtual CursorHandle GetArrowCursor() = 0;
    // The system's hand (link) cursor; hosts without one answer the arrow.
    virtual CursorHandle GetHandCursor() { return GetArrowCursor(); }
    // The system's busy cursor; hosts without one answer the arrow.
    virtual CursorHandle GetWaitCursor() { return GetArrowCursor(); }
    virtual void SetCursor(CursorHandle cursor) = 0;
    // A cursor from a cursor or image file (GBK path, resolved in the program folder),
    // kept for the program's life; 0 when it does not load.
    virtual CursorHandle LoadCursorFile(std::string_view) { return 0; }
    // Raises (show) or lowers the cursor's display count by one and answers the new
    // count; the cursor is shown while the count is 0 or more.
    virtual int ShowCursor(bool show) = 0;
    // True while the pointer is over `window`, the host's window handle.
    virtual bool IsCursorInWindow(void* window) = 0;
};

// The cursors of the installed backend (platform/MediaBackends.h; the media one is the
// desktop's, through SDL); while none is installed, a host without cursors whose pointer
// is never over a window.
CursorHost& SystemCursorHost();

}  // namespace platform

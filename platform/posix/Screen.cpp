/*
 * Holds one process-wide usable screen size, 1024 by 768 until set, locked so that width and
 * height stay a matching pair.
 */
#include "platform/Screen.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_screenLock;
ScreenSize g_screen{1024, 768};

}  // namespace

ScreenSize UsableScreenSize()
{
    std::lock_guard<std::mutex> guard(g_screenLock);
    return g_screen;
}

void SetUsableScreenSize(ScreenSize size)
{
    std::lock_guard<std::mutex> guard(g_screenLock);
    g_screen = size;
}

}  // namespace platform

/*
 * Passes requests to flash the main window to one registered host.
 */
#include "framework/util/KvlWindow.h"

#include <atomic>

namespace {

std::atomic<MainWindowAttention*> g_host{nullptr};

}  // namespace

void SetMainWindowAttention(MainWindowAttention* host)
{
    g_host = host;
}

void FlashMainWindowIfInactive()
{
    // A single load keeps the null test and both calls on the same host.
    MainWindowAttention* host = g_host;
    if (host && !host->IsMainWindowForeground())
        host->FlashMainWindow();
}

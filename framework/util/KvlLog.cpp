/*
 * Appends time-stamped lines to a log file chosen by the local day. Formatted and ready-made text
 * both pass through WriteLineLocked, which builds the line and picks the file anew for each one.
 * The base name, flags and format buffer share one state object, and each function that uses it
 * takes its mutex first. No opening call is needed, because the state starts with working
 * defaults.
 */
#include "framework/util/KvlLog.h"

#include "platform/Clock.h"
#include "platform/Files.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

struct KvlLogState {
    std::mutex lock;
    char baseName[260] = "KVLLog";
    uint32_t flags = kKvlLogDefaultFlags;
    char buffer[kKvlLogBufferSize + 1] = {};
};

KvlLogState& State()
{
    // Built on first use, so logging also works from the constructors of other static objects.
    static KvlLogState state;
    return state;
}

std::string FileNameFor(const KvlLogState& s, const platform::LocalTime& now)
{
    // The remainders bound the field widths: 2025, 3, 9 gives "20250309", which fits with its
    // zero.
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", now.year % 10000, now.month % 100, now.day % 100);
    return std::string(s.baseName) + date + ".log";
}

// Writes one line; the caller holds the lock.
void WriteLineLocked(KvlLogState& s, const char* text)
{
    // One clock reading serves stamp and file name, so a line written around midnight lands in the
    // file of its stamped day.
    platform::LocalTime now = platform::LocalNow();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d  %02d:%02d:%02d  ", now.year % 10000, now.month % 100,
                  now.day % 100, now.hour % 100, now.minute % 100, now.second % 100);
    std::string line = stamp;
    line += text ? text : "";
    if (s.flags & kKvlLogCrLf)
        line += "\r\n";
    if (s.flags & kKvlLogToFile)
        platform::AppendToFile(platform::ResolvePath(FileNameFor(s, now)), line);
}

}  // namespace

void KvlLogOpen(const char* baseName, uint32_t flags)
{
    KvlLogState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (baseName) {
        std::snprintf(s.baseName, sizeof s.baseName, "%s", baseName);
    }
    // Zero keeps the current flags, so this call cannot clear them all.
    if (flags != 0)
        s.flags = flags;
}

void KvlLogClose()
{
    // The lock lives as long as the process, so lines written after closing stay safe.
}

std::string KvlLogFileName()
{
    KvlLogState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return FileNameFor(s, platform::LocalNow());
}

void KvlLogWriteLine(const char* text)
{
    KvlLogState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    WriteLineLocked(s, text);
}

void KvlLogWrite(const char* format, ...)
{
    KvlLogState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    va_list args;
    va_start(args, format);
    // The buffer is shared, so it is filled under the lock. The mutex is not recursive, which is
    // why WriteLineLocked follows and not KvlLogWriteLine.
    std::vsnprintf(s.buffer, sizeof s.buffer, format, args);
    va_end(args);
    WriteLineLocked(s, s.buffer);
}

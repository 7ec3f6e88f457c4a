/*
 * Formats printf-style messages and appends them as time-stamped lines to a daily log or a run
 * log. The daily file's name is worked out anew for each line, so a run that passes midnight goes
 * on in the next day's file. StartRunLog replaces the run log, so it belongs before the first
 * WriteRunLog of a run.
 */
#include "engine/core/EngineLog.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

std::string FormatArgs(const char* format, va_list args)
{
    va_list copy;
    // Measuring uses up a va_list, so it works on a copy and leaves the original for the real
    // pass.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0)
        return {};
    std::string text(static_cast<size_t>(needed), '\0');
    // The extra byte is for the NUL, which lands on the string's own terminator: "abc" needs 3 and
    // passes 4.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// The line's date and time; `gap` blanks stand before the message.
std::string LogLine(const platform::LocalTime& t, const std::string& message, int gap)
{
    return FormatText("%02d/%02d/%02d     %02d:%02d:%02d%*s%s\r\n", t.year, t.month, t.day, t.hour, t.minute,
                      t.second, gap, "", message.c_str());
}

bool AppendLine(const std::string& name, const std::string& line)
{
    return platform::AppendToFile(platform::ResolvePath(name), line);
}

}  // namespace

std::string FormatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatArgs(format, args);
    va_end(args);
    return text;
}

std::string EngineLogName(int year, int month, int day)
{
    return FormatText("Game%d%02d%02d.log", year, month, day);
}

bool WriteEngineLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = FormatArgs(format, args);
    va_end(args);
    // Read once for both name and stamp, so a line written at midnight stands in the file of its
    // own date.
    platform::LocalTime now = platform::LocalNow();
    return AppendLine(EngineLogName(now.year, now.month, now.day), LogLine(now, message, 6));
}

bool StartRunLog()
{
    std::string line = LogLine(platform::LocalNow(), "GameCore Start", 5);
    return platform::WriteWholeFile(platform::ResolvePath(kRunLogName), line);
}

bool WriteRunLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = FormatArgs(format, args);
    va_end(args);
    return AppendLine(kRunLogName, LogLine(platform::LocalNow(), message, 5));
}

void ShowLastErrorBox(std::string_view operation)
{
    // errno is read before any other call can change it.
    const std::string reason = platform::Utf8ToGbk(std::strerror(errno));
    const std::string text = std::string(operation) + " 由于以下错误而失败: " + reason;
    platform::ShowMessageBox("错误", text, platform::MessageBoxIcon::Error);
}

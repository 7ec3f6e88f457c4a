#pragma once
// The engine's two log files in the program folder, and the error box for failed
// system calls. Texts are GBK; messages of any length are written whole.

#include <string>
#include <string_view>

// Appends one line to the daily engine log "Game<yyyymmdd>.log" (local date).
// Answers false when the log cannot be written.
bool WriteEngineLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Recreates "GameRun.log" with its first line, "GameCore Start".
bool StartRunLog();
// Appends one line to "GameRun.log".
bool WriteRunLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Shows "<operation> 由于以下错误而失败: <system text of errno>" in an error box.
void ShowLastErrorBox(std::string_view operation);

// The file names of the logs, for the local date given.
std::string EngineLogName(int year, int month, int day);
constexpr const char* kRunLogName = "GameRun.log";

// printf-style formatting into a string of the needed length.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

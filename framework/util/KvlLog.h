#pragma once
// The library's process-wide log: one file a day in the program folder, named from
// the base name and the local date ("KVLLog20261217.log" by default).

#include <cstdint>
#include <string>

constexpr uint32_t kKvlLogCrLf = 0x8;        // end every line with "\r\n"
constexpr uint32_t kKvlLogToFile = 0x80000;  // append the lines to the file
constexpr uint32_t kKvlLogDefaultFlags = 0x80008;
constexpr int kKvlLogBufferSize = 3999;

// A name replaces the base name (default "KVLLog"); nonzero flags replace the flags.
void KvlLogOpen(const char* baseName, uint32_t flags);
void KvlLogClose();
// printf-style; the text is cut at 3999 characters. Safe from any thread.
void KvlLogWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes one line: "%04d/%02d/%02d  %02d:%02d:%02d  " and the text. Safe from any thread.
void KvlLogWriteLine(const char* text);

// The file the next line goes to (program path, GBK).
std::string KvlLogFileName();

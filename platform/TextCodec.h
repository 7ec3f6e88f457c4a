#pragma once
// GBK (code page 936) <-> UTF-8. Text is GBK inside the program; UTF-8 only at the
// boundary to the operating system (file names, window title, clipboard, fonts).

#include <string>
#include <string_view>

namespace platform {

// Bytes that do not decode are replaced by '?'; conversion never fails.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

}  // namespace platform

#pragma once
// Path and file helpers. Paths are program paths (GBK, '\' or '/'); relative ones
// resolve inside the program folder.

#include <string>
#include <string_view>

// The program folder as a program path, ending in a separator.
void GetModuleDir(std::string& out);

constexpr int kPathDrive = 1;
constexpr int kPathDirectory = 2;
constexpr int kPathFileName = 4;
constexpr int kPathExtension = 8;
// Splits the path into drive ("C:"), directory (up to the last separator), file name
// and extension (from the name's last '.') and joins the parts chosen by the flags,
// in that order.
void ComposePath(std::string_view path, int flags, std::string& out);

// True when the path exists and is a directory (wantDirectory) or is not one.
bool PathExists(std::string_view path, bool wantDirectory);

// Copies the whole text when length is -1, else at most length bytes; never past the
// text's terminating zero.
void CopyHostPart(std::string& out, const char* text, int length);

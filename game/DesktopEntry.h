#pragma once
// The value of a desktop entry's Exec key that opens one file with a program.

#include <string>
#include <string_view>

// The program path quoted by the entry's quoting rules (and the escapes of its string
// values), then the file field code "%f": no file name becomes part of the command.
std::string DesktopExecLine(std::string_view program);

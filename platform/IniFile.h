#pragma once
// Ini files with the behaviour of the classic private-profile functions: sections
// and keys match without regard to ASCII case, values are trimmed and lose one pair
// of surrounding quotes, bytes are kept as they are (GBK), a missing file or key
// reads as the default, and writing keeps every other line and comment.
// Paths are program paths (GBK, '\' or '/'), resolved with ResolvePath.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string IniGetString(std::string_view path, std::string_view section, std::string_view key,
                         std::string_view defaultValue);
// Leading whitespace, an optional sign and decimal digits; the default when the key
// is missing or empty, 0 when the value does not start with a number.
int IniGetInt(std::string_view path, std::string_view section, std::string_view key, int defaultValue);
// The keys of a section in file order; empty when the section is missing.
std::vector<std::string> IniGetKeys(std::string_view path, std::string_view section);

// Sets a key, adding the section and the key when missing; a value of nullopt
// deletes the key. Creates the file when needed. False when it cannot be written.
bool IniWriteString(std::string_view path, std::string_view section, std::string_view key,
                    std::optional<std::string_view> value);
bool IniDeleteSection(std::string_view path, std::string_view section);

}  // namespace platform

#pragma once
// The text of an ini file in memory, read and changed as IniFile.h describes: sections
// and keys match without regard to ASCII case, values are trimmed and lose one pair
// of surrounding quotes, bytes are kept as they are (GBK), and a change keeps every
// other line, comment and the file's line ends.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniText {
public:
    IniText() = default;
    explicit IniText(std::string_view bytes);
    // The file's bytes again, with its line ends.
    std::string Bytes() const;

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Leading whitespace, an optional sign and decimal digits (wrapping to 32 bits); the
    // default when the key is missing or empty, 0 when the value does not start with a number.
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    // The keys of a section in file order; empty when the section is missing.
    std::vector<std::string> Keys(std::string_view section) const;

    // Sets a key, adding the section and the key when missing; nullopt deletes the key.
    // True when the text changed.
    bool Set(std::string_view section, std::string_view key, std::optional<std::string_view> value);
    // True when the section was there (and is gone).
    bool DeleteSection(std::string_view section);

private:
    struct Range {
        size_t header = std::string::npos;  // npos when the section is missing
        size_t end = 0;
    };
    Range FindSection(std::string_view section) const;

    std::vector<std::string> lines_;
    std::string newline_ = "\r\n";
    bool finalNewline_ = true;
};

}  // namespace platform

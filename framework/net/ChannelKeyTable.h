#pragma once
// The game channel's cipher keys: a table of 16-byte keys picked by index, read from
// the ini file "KvlChannel.ini" in the program folder (section "ChannelKeys", keys
// "Key0", "Key1", ... each 32 hexadecimal digits). The project ships the default
// content below; the test server reads the same file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class IniText;
}

constexpr const char* kChannelKeyIniName = "KvlChannel.ini";
constexpr const char* kChannelKeySection = "ChannelKeys";
constexpr size_t kChannelKeyStride = 128;  // entries lie 128 bytes apart
constexpr size_t kChannelKeyBytes = 16;
constexpr int kChannelKeyCount = 4;

class ChannelKeyTable {
public:
    using Entry = std::array<uint8_t, kChannelKeyStride>;

    // The shipped keys.
    static ChannelKeyTable Defaults();
    // Reads the program folder's ini (or another ini file); a missing file or key
    // gives the shipped key. False (with a reason) when a key is present but not 32
    // hexadecimal digits.
    static bool Load(ChannelKeyTable& out, std::string& error, std::string_view iniPath = kChannelKeyIniName);
    // The same from an ini file's text; the reason names the file as iniName.
    static bool Parse(const platform::IniText& ini, ChannelKeyTable& out, std::string& error,
                      std::string_view iniName);
    // Loaded once for the process; a broken file leaves the entries empty.
    static const ChannelKeyTable& Process();

    // The 16-byte key of an entry; null for an index outside the table.
    const uint8_t* Key(int index) const;
    int Count() const { return static_cast<int>(entries_.size()); }

private:
    std::vector<Entry> entries_;
};

// The ini text the project ships (with the hall record key of HallRecordKey.h).
std::string ChannelKeyIniDefaultContent();
// Writes the shipped ini into the program folder unless the file exists.
bool WriteDefaultChannelKeyIni();

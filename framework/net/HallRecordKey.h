#pragma once
// The key of the records exchanged with the hall: a setting in "KvlChannel.ini",
// section "HallKeys", key "HallRecord", 32 hexadecimal digits. Without the file or the
// key the shipped value applies; the hall stand-in reads the same file.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr const char* kHallKeySection = "HallKeys";
constexpr const char* kHallRecordKeyName = "HallRecord";
constexpr const char* kShippedHallRecordKey = "5e1f0a9c3b27d84640c1e7a2f95b6d18";

using HallRecordKeyBytes = std::array<uint8_t, 16>;

// Reads the key from the program folder's ini; false (with a reason, never the key)
// when the value is not 32 hexadecimal digits.
bool LoadHallRecordKey(HallRecordKeyBytes& out, std::string& error, std::string_view iniPath = "KvlChannel.ini");
// The key read once for the process; a broken setting leaves it all zero (logged).
const HallRecordKeyBytes& ProcessHallRecordKey();

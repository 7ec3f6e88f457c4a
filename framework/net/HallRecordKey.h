#pragma once
// The keys of the hall's files and records: settings in "KvlChannel.ini", section
// "HallKeys", 32 hexadecimal digits each; "HallRecord" for the records exchanged. Without the file or the
// key the shipped value applies; the hall stand-in reads the same file.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr const char* kHallKeySection = "HallKeys";
constexpr const char* kHallRecordKeyName = "HallRecord";
constexpr const char* kShippedHallRecordKey = "5e1f0a9c3b27d84640c1e7a2f95b6d18";

using HallRecordKeyBytes = std::array<uint8_t, 16>;

// The key of the HTML views' list of allowed hosts, beside it: key "DomainListKey".
constexpr const char* kDomainListKeyName = "DomainListKey";
constexpr const char* kShippedDomainListKey = "a7d24e019f6c3b85e2107dc4b9583af6";

// Reads the key from the program folder's ini; false (with a reason, never the key)
// when the value is not 32 hexadecimal digits.
bool LoadHallRecordKey(HallRecordKeyBytes& out, std::string& error, std::string_view iniPath = "KvlChannel.ini");
// The key read once for the process; a broken setting leaves it all zero (logged).
const HallRecordKeyBytes& ProcessHallRecordKey();

// The same for the domain-list key.
bool LoadDomainListKey(HallRecordKeyBytes& out, std::string& error, std::string_view iniPath = "KvlChannel.ini");
const HallRecordKeyBytes& ProcessDomainListKey();

#pragma once
// The small settings operations the whole client uses: where the hall program lives
// (the hall's channel ini "wnhb.ini" in the system folder), the machine id, the '|'
// splitter, blank trimming, colour texts and numbers as text. Paths are GBK program
// paths; folders end in a separator.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class NetworkInfo;
}

// The hall's channel ini: "wnhb.ini" in the system folder.
std::string GetChannelIniPath();
// Key ExePath of section "SYSTEM" of the channel ini; empty when missing.
std::string GetHallExePath();
// The folder of the hall program, with its trailing separator; empty without one.
std::string GetHallDir();
// The HTML views' list of allowed hosts in the hall folder.
std::string GetAdvertDomainFile();

// The machine id (at most 31 characters): the lowercase hexadecimal digits of the
// Ethernet addresses, else the channel ini's UniqueID, else a new random id that is
// written there.
std::string GetMachineId();
std::string GetMachineId(platform::NetworkInfo& network);

// Splits the text at '|' into at most `max` parts (views into the text, appended to
// `parts`); `rest`, when given, receives what follows the last split when text is left,
// else nullopt. An empty text gives one empty part, a missing one (null) none. A '|'
// that is the second byte of a two-byte character does not split. Returns the count.
int SplitAtBar(std::string_view text, std::vector<std::string_view>& parts, int max,
               std::optional<std::string_view>* rest = nullptr);
int SplitAtBar(const char* text, std::vector<std::string_view>& parts, int max,
               std::optional<std::string_view>* rest = nullptr);

// Removes leading and trailing blanks (only ' ') in place.
void TrimBlanks(std::string& text);
std::string_view TrimBlanks(std::string_view text);

// Three blank-separated decimal numbers (red, green, blue), each cut to 8 bits, as a
// colour with red in the low byte; missing numbers count 0. An empty text gives the
// default.
uint32_t ParseRgbText(std::string_view text, uint32_t defaultColour);

std::string IntToText(int value);

#pragma once
// The texts of the end of a deal: the Chinese numerals of the round lines, the score
// lines written into the chat box and the pause before the next match deal.

#include <cstdint>
#include <string>
#include <vector>

// "零" to "二十" for 0..20; the empty text for any other value.
std::string NumberToChinese(int n);

// One seat's line of the end-of-deal score list.
struct DealEndSeatLine {
    std::string name;  // the player's name as the server gave it
    bool own = false;
    int32_t change = 0;
};

// The chat notices of the score list, in order: the heading, per seat its name in
// brackets (escaped for the markup), single-space notices that pad a name of up to 18
// bytes to a column, its change with "分", and a last line end.
std::vector<std::string> DealEndChatLines(const std::vector<DealEndSeatLine>& seats);

// The pause before the next match deal, from the result's seconds: 0 s to one hour.
uint32_t MatchPauseMilliseconds(int32_t seconds);

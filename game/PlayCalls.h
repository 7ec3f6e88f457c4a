#pragma once
// What the table says about plays and calls: the sound of a play, the spoken call of a
// combination, the names of the voice resources, the gap of a composite on the table,
// the text of a table chat line, and the chat lines of table events. The board plays
// and shows them.

#include "platform/RandomSource.h"
#include "rules/CardCombo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// "Snd_Throw" below type 0x10, "Snd_Bomb4" from 0x10, "Snd_Bomb6" from 0x100.
const char* PlaySoundName(int32_t type);

// The call of a play; the last play is the one it answers and `leading` tells that it
// opens the trick. A bomb answer is "炸0" to "炸2" by the board's own generator. Empty
// for a type without a call.
std::string PlayCallName(const CardCombo& play, bool leading, const CardCombo& lastPlay,
                         platform::RandomSource& random);
// "过0" to "过2".
std::string PassCallName(platform::RandomSource& random);
// "大皇" for the first place, "二皇" for the second, else empty.
std::string FinishCallName(int place);

// The voice resource of a call: "woman_" or "man_", "jw_" for the dialect voice, the
// call and ".ogg".
std::string VoiceSoundName(bool woman, bool dialect, std::string_view call);

// How many of a composite's first cards stand one place further left, from the low part
// of its value; 0 for other types.
int CompositeShift(int32_t type, int32_t value);

// The text of a table chat line: what follows its first '>' without the line's last two
// bytes (its end), within the given bytes; empty without a '>' or with fewer than two
// bytes after it.
std::string TableChatText(const char* line, size_t length);

// The chat notices of table events; names and labels are escaped for the markup.
std::string EliminationRoundLine(int round);
std::string DealStartLine(bool silverRoom, int bout, int base);
std::string PlayerStartedLine(std::string_view label);
std::string PlayerOfflineLine(std::string_view name);
std::string PlayerBackLine(uint32_t colour, std::string_view name);
std::string TurnedCardLine(std::string_view name, int cardId);
std::string AskToSeeCardsLine(uint32_t colour, std::string_view name);
std::string CardViewAnswerLine(std::string_view name, bool allowed, std::string_view lookerOn);

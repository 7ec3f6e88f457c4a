#pragma once
// A hall scenario: the table, the start data, the sign behaviour and the cues, one
// directive a line (numbers decimal or 0x, texts in double quotes, UTF-8 in the file and
// GBK in the records, '#' starts a comment):
//   user ID    table N    seat N    lookon    game-id N    room N    port N    fields N
//   host "H"   title "T"  room-options N    room-configs N    room-flags N
//   room-record ROOMID AREAID "AREA" "ROOM" ["ADVERT HOST" ["NOTICE HOST"]]
//   player USER SEAT "NAME" [SILVER [SCORE]]      looker USER SEAT "NAME"
//   levels "a|b|c"    rooms-mode N    neighbour ROOMID SILVERLOW SILVERHIGH SCORELOW SCOREHIGH
//   match "NAME" ["AWARD LINK"]    start normal|none|mismatch|short
//   sign answer|none|other-user|late [MS]    relaunch-on-switch
//   cue looker|left|detail|nothing|close MS [USER [SEAT]]

#include "tools/hallstandin/HallStandIn.h"

#include <string>

namespace hallstandin {

// "looker", "left", "detail", "nothing" or "close"; false for another word.
bool ParseCueKind(const std::string& word, Cue::Kind& kind);

// Fills the options from the text; false with "FILE:LINE: reason".
bool ParseHallScenario(const std::string& text, const std::string& fileName, StandInOptions& options,
                       std::string& error);
bool LoadHallScenario(const std::string& diskPath, StandInOptions& options, std::string& error);

}  // namespace hallstandin

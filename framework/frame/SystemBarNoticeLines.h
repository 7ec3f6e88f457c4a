#pragma once
// The chat lines of the side bars, built from the notices' records and the values the
// application knows. Names and texts of other players are neutralised before they join
// the markup; the server's own texts are kept as they come.

#include "framework/frame/SystemBarNotices.h"
#include "platform/Clock.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class SeatEvent { PLAYER_ENTERED, PLAYER_LEFT, LOOKER_ENTERED, LOOKER_LEFT };

// Whom a chat line is about, as the application sees the user.
struct ChatSpeaker {
    std::string name;
    bool member = false;
    bool admin = false;
};

// A hidden-table room names no table; `tableNumber` counts from 1.
std::string WelcomeLine(bool hiddenTable, std::string_view areaName, std::string_view roomName, int tableNumber);
std::string SeatEventLine(SeatEvent event, std::string_view label, bool hiddenTable, int tableNumber);
std::string TablePlayersLine(bool hiddenTable, int tableNumber);
std::string TableChangedLine(int tableNumber);
// The kind's line (none for an unknown kind), then the base-silver line when the notice
// reports a positive base other than the table's.
std::vector<std::string> SilverNoticeLines(const SilverChangeNotice& notice, std::string_view name, bool ownUser,
                                           int32_t tableBaseSilver);
// Empty for a destination that is none of the three.
std::string TopUpLine(const TopUpNotice& notice, std::string_view name, bool ownUser, int32_t ownGameId);
std::string AmuletLine(std::string_view name, int32_t nameColour, int32_t amount);
std::string LotteryStateLine(const LotteryStateNotice& notice, int32_t ownUserId);
std::string LotteryResultLine(const LotteryResultNotice& notice);
// Empty unless the broadcast is of kind 1.
std::string LotteryBroadcastLine(const LotteryBroadcastNotice& notice);
std::string ServerTextLine(const ServerTextNotice& notice);
// Empty unless the result is 0.
std::string TaskAwardFailedLine(const ServerTextNotice& notice);

// The own line written while offline (the own text as typed).
std::string OwnChatLine(std::string_view text, const ChatSpeaker& own, int32_t ownColour);
// Another player's chat line (201210).
std::string PeerChatLine(const ChatSpeaker& speaker, std::string_view text, int32_t nameColour, int32_t textColour);
// A table chat line (211200 kind 8); empty without a name.
std::string TableChatLine(const ChatSpeaker& speaker, std::string_view text, bool ownUser, int32_t ownColour,
                          int32_t peerColour);

// "<game>_<user>_<year><(month - 1) x 100 + day>_<hour x 10000 + minute x 100 + second>".
std::string ScreenshotFileName(std::string_view gameName, int32_t userId, const platform::LocalTime& time);
std::string ScreenshotSavedLine(std::string_view path);
std::string ScreenshotFailedLine();

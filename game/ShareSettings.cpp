/*
 * Gathers the share settings from one ini section into a plain struct. The hosts default to empty,
 * so a missing entry switches its step off, while the title and summary have built-in texts to
 * fall back on.
 */
#include "game/ShareSettings.h"

#include "platform/IniFile.h"

namespace {

constexpr const char* kDefaultTitle = "邀请你到游戏平台上一起玩Zabrik！";
constexpr const char* kDefaultSummary =
    "Zabrik是四人两两结成对家的扑克游戏：两副54张牌，出牌压过对手，和对家一起先出完手中的牌。";

}  // namespace

ShareSettings ReadShareSettings()
{
    ShareSettings settings;
    settings.imageHost = platform::IniGetString(kWebSettingsFile, kWebSettingsSection, "ImageHost", "");
    settings.shareHost = platform::IniGetString(kWebSettingsFile, kWebSettingsSection, "ShareHost", "");
    settings.title = platform::IniGetString(kWebSettingsFile, kWebSettingsSection, "ShareTitle", kDefaultTitle);
    settings.summary =
        platform::IniGetString(kWebSettingsFile, kWebSettingsSection, "ShareSummary", kDefaultSummary);
    return settings;
}

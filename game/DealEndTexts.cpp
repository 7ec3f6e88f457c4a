/*
 * Builds the score notices for the chat and works out the pause after a deal. The notices must be
 * written in vector order, because a seat's name, padding and change are separate strings that
 * together form one visible line. Only the change ends that line.
 */
#include "game/DealEndTexts.h"

#include "framework/app/NoticeText.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr std::array<const char*, 21> kNumerals = {
    "零",   "一",   "二",   "三",   "四",   "五",   "六",   "七",   "八",   "九",   "十",
    "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
};

constexpr uint32_t kOwnColour = 255;
constexpr uint32_t kOtherColour = 0x232323;
// A name and its brackets are padded to this many columns.
constexpr int kNameColumn = 21;
constexpr int64_t kLongestPauseSeconds = 3600;

std::string Colour(uint32_t colour)
{
    return "<c=" + std::to_string(colour) + ">";
}

}  // namespace

std::string NumberToChinese(int n)
{
    if (n < 0 || n >= static_cast<int>(kNumerals.size()))
        return {};
    return kNumerals[static_cast<size_t>(n)];
}

std::vector<std::string> DealEndChatLines(const std::vector<DealEndSeatLine>& seats)
{
    std::vector<std::string> lines;
    lines.push_back(" " + Colour(0) + "<size=14>===本局得分===\r\n");
    for (const DealEndSeatLine& seat : seats) {
        const uint32_t colour = seat.own ? kOwnColour : kOtherColour;
        std::string line = " " + Colour(colour) + "[";
        // The 2 keeps room within kNoticeLineBytes for the closing bracket and one byte more.
        AppendMarkupEscaped(line, seat.name, kNoticeLineBytes - line.size() - 2);
        line += "]";
        lines.push_back(line);
        // Counts the raw name, not its escaped form. A 6-byte name gives n = 8 and so 13 spaces;
        // above 20 no padding is added.
        const int n = static_cast<int>(seat.name.size()) + 2;
        if (n <= 20)
            for (int i = 0; i < kNameColumn - n; ++i)
                lines.push_back(" ");
        char change[48];
        std::snprintf(change, sizeof change, seat.change >= 0 ? "+%d分\r\n" : "%d分\r\n", seat.change);
        lines.push_back(Colour(colour) + change);
    }
    lines.push_back("\r\n");
    return lines;
}

uint32_t MatchPauseMilliseconds(int32_t seconds)
{
    // Without the clamp a large value times 1000 would not fit 32 bits; the upper limit gives
    // 3,600,000.
    const int64_t clamped = std::clamp<int64_t>(seconds, 0, kLongestPauseSeconds);
    return static_cast<uint32_t>(clamped * 1000);
}

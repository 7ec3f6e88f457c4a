/*
 * Turns plays and table events into strings: sound names, spoken calls and chat lines in the
 * notice markup. A play's type picks its call, sometimes with a random variant, and VoiceSoundName
 * then wraps a call into a resource name. Most chat lines go through Format, with names passed
 * through Escaped first so that a player's text cannot act as markup. No state is kept here
 * between calls; the random source belongs to the caller.
 */
#include "game/PlayCalls.h"

#include "framework/app/NoticeText.h"
#include "game/DealEndTexts.h"
#include "rules/CardModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kSingle = 0x1;
constexpr int32_t kPair = 0x2;
constexpr int32_t kStraight = 0x4;
constexpr int32_t kPairRun = 0x8;
constexpr int32_t kComposite = 0x10;
constexpr int32_t kThree = 0x20;
constexpr int32_t kFour = 0x40;
constexpr int32_t kFiveTenKing = 0x80;
constexpr int32_t kMixedFiveTenKing = 430;
constexpr uint32_t kStartedColour = 0x808080;
constexpr uint32_t kOfflineColour = 0x4B967D;
constexpr uint32_t kTurnedCardColour = 0xFF0000;
constexpr uint32_t kCardViewColour = 0x2C5858;

bool IsJokers(int32_t type)
{
    return type == 0x100 || type == 0x800 || type == 0x4000;
}

bool IsSameOfAKind(int32_t type)
{
    return type == 0x200 || type == 0x400 || type == 0x1000 || type == 0x2000;
}

std::string BombCall(platform::RandomSource& random)
{
    return "炸" + std::to_string(random.Below(3));
}

// The limit is half a notice line per text, while Format's buffer holds two whole notice lines, so
// the two names of CardViewAnswerLine leave room for the fixed words.
std::string Escaped(std::string_view text)
{
    std::string out;
    AppendMarkupEscaped(out, text, kNoticeLineBytes / 2);
    return out;
}

std::string Format(const char* format, uint32_t colour, const std::string& a, const std::string& b = {},
                   const std::string& c = {})
{
    // Every format takes a colour and up to three texts, each bounded above.
    char line[kNoticeLineBytes * 2];
    // The format must take the colour first as %d, then at most three %s; surplus texts are
    // ignored. The colour prints in decimal, so 0xFF0000 becomes 16711680. A line too long for the
    // buffer is cut, not overrun.
    std::snprintf(line, sizeof line, format, static_cast<int>(colour), a.c_str(), b.c_str(), c.c_str());
    return line;
}

}  // namespace

const char* PlaySoundName(int32_t type)
{
    if (type < 0x10)
        return "Snd_Throw";
    return type < 0x100 ? "Snd_Bomb4" : "Snd_Bomb6";
}

std::string PlayCallName(const CardCombo& play, bool leading, const CardCombo& lastPlay,
                         platform::RandomSource& random)
{
    const int32_t type = play.type;
    const int32_t last = lastPlay.type;
    // Read before the type is looked at, so the play needs a first card whatever its type. A
    // CardValue of 6 gives "7" for a single and "对_7" for a pair.
    const int value = CardValue(play.cards[0], 0) + 1;
    switch (type) {
    case kSingle:
        return std::to_string(value);
    case kPair:
        return "对_" + std::to_string(value);
    case kStraight:
        return "龙";
    case kPairRun:
        return "双龙";
    case kComposite:
        return last == kComposite ? BombCall(random) : "两套";
    case kThree:
        return !leading && last == kThree ? BombCall(random) : "炮";
    case kFour:
        return !leading && last == kFour ? BombCall(random) : "四匹";
    case kFiveTenKing:
        return play.value == kMixedFiveTenKing ? "510k" : "正510k";
    default:
        break;
    }
    if (IsJokers(type))
        return "板成";
    // The limit 0x200 also takes in 0x800 and 0x4000 but not 0x100: type 0x400 answering 0x200
    // gets a bomb call, answering 0x100 it gets "巨".
    if (IsSameOfAKind(type))
        return !leading && last >= 0x200 ? BombCall(random) : "巨";
    return {};
}

std::string PassCallName(platform::RandomSource& random)
{
    return "过" + std::to_string(random.Below(3));
}

std::string FinishCallName(int place)
{
    return place == 1 ? "大皇" : place == 2 ? "二皇" : "";
}

std::string VoiceSoundName(bool woman, bool dialect, std::string_view call)
{
    // With both flags set, "过1" becomes "woman_jw_过1.ogg". An empty call still yields a name, such
    // as "man_.ogg", so test for it beforehand.
    std::string name = woman ? "woman_" : "man_";
    if (dialect)
        name += "jw_";
    name += call;
    name += ".ogg";
    return name;
}

int CompositeShift(int32_t type, int32_t value)
{
    if (type != kComposite)
        return 0;
    // The second modulo brings negative values into 0 to 9999 as well: -1 becomes 9999.
    const int32_t x = ((value % 10000) + 10000) % 10000;
    const int32_t d = x % 100;
    // The last two digits choose the rule and the hundreds give the count: 10512 leaves 512, so d
    // is 12 and the shift 5.
    if (d >= 1 && d <= 29)
        return x / 100;
    if (d >= 30 && d <= 39)
        return 3;
    // Two less than the hundreds, never below 0: 455 gives 2 and 155 gives 0.
    if (d >= 50 && d <= 59)
        return std::max(0, x / 100 - 2);
    return 0;
}

std::string TableChatText(const char* line, size_t length)
{
    if (line == nullptr)
        return {};
    // strnlen stops at the given length, so the line needs no terminator.
    const std::string_view text(line, strnlen(line, length));
    const size_t mark = text.find('>');
    if (mark == std::string_view::npos)
        return {};
    const std::string_view rest = text.substr(mark + 1);
    if (rest.size() < 2)
        return {};
    return std::string(rest.substr(0, rest.size() - 2));
}

std::string EliminationRoundLine(int round)
{
    return Format(" <c=%d><size=16>淘汰赛第%s轮\r\n", 255, NumberToChinese(round));
}

std::string DealStartLine(bool silverRoom, int bout, int base)
{
    char line[128];
    std::snprintf(line, sizeof line,
                  silverRoom ? "\r\n<size=12>【第%d局】基础银：<c=255>%d<>两\r\n"
                             : "\r\n<size=12>【第%d局】基础分：<c=255>%d<>分\r\n",
                  bout, base);
    return line;
}

std::string PlayerStartedLine(std::string_view label)
{
    return Format("<c=%d> %s 已经开始\r\n", kStartedColour, Escaped(label));
}

std::string PlayerOfflineLine(std::string_view name)
{
    return Format(" <z=qv系统通知> <c=%d>%s掉线了!\r\n", kOfflineColour, Escaped(name));
}

std::string PlayerBackLine(uint32_t colour, std::string_view name)
{
    return Format(" <z=qv系统通知> <c=%d>%s重新回到了游戏!\r\n", colour, Escaped(name));
}

std::string TurnedCardLine(std::string_view name, int cardId)
{
    // Folds any id into 0 to 53, negatives included: 60 gives 6 and -1 gives 53.
    const int corner = ((cardId % 54) + 54) % 54;
    std::string line = Format(" <c=%d>%s<>摸到翻牌", kTurnedCardColour, Escaped(name));
    // Added after Format, so the corner tag is neither escaped nor cut off with a long name.
    return line + "<z=牌角," + std::to_string(corner) + ">\r\n";
}

std::string AskToSeeCardsLine(uint32_t colour, std::string_view name)
{
    return Format(" <c=%d>请求%s给我看牌\r\n", colour, Escaped(name));
}

std::string CardViewAnswerLine(std::string_view name, bool allowed, std::string_view lookerOn)
{
    return Format(" <c=%d>%s%s%s看牌 \r\n", kCardViewColour, Escaped(name), allowed ? "允许" : "禁止",
                  Escaped(lookerOn));
}

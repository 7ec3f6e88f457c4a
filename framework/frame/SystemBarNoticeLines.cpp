/*
 * Builds the chat lines for the container from notices that are already decoded. The functions
 * keep no state and touch no bar: everything they need, such as whether the user is the own one,
 * comes in as an argument. The results carry inline tags such as <c=...> for a colour, so player
 * names and peers' chat text pass through NeutralisePeerText before they are inserted. An empty
 * result means that there is nothing to show, and callers rely on that.
 */
#include "framework/frame/SystemBarNoticeLines.h"

#include "engine/core/EngineLog.h"
#include "framework/frame/ChatPeerText.h"

namespace {

constexpr int kRed = 255;
// The colour is printed with %d, so the tag holds the decimal value: this one becomes c=10715996.
constexpr int kWelcomeColour = 0xA3835C;
constexpr int kLookerColour = 0x2C5858;
constexpr const char* kBadge = " <z=qv系统通知> ";
constexpr const char* kAdminColour = "<c=255,e=b,s=240>";

// Names get the same treatment as peers' chat text, since both come from other players and land
// inside tagged text.
std::string Name(std::string_view name)
{
    return NeutralisePeerText(name);
}

const char* StateFormat()
{
    // The seven %d fields take their values by position, so the argument list in LotteryStateLine
    // must keep this number and order.
    return "myID=%d, ntfID=%d, \r\n剩余：%d, 已玩：%d, %d局一抽, 最大：%d, 已用：%d\r\n";
}

}  // namespace

std::string WelcomeLine(bool hiddenTable, std::string_view areaName, std::string_view roomName, int tableNumber)
{
    // Copied because a string_view need not end in a null, which %s requires.
    const std::string area(areaName);
    const std::string room(roomName);
    if (hiddenTable)
        return FormatText(" 欢迎来到 <s=180,c=%d,e=b>%s\r\n<> 您的位置：%s\r\n", kWelcomeColour, area.c_str(), room.c_str());
    return FormatText(" 欢迎来到 <s=180,c=%d,e=b>%s\r\n<> 您的位置：%s 第%d桌\r\n", kWelcomeColour, area.c_str(),
                      room.c_str(), tableNumber);
}

std::string SeatEventLine(SeatEvent event, std::string_view label, bool hiddenTable, int tableNumber)
{
    const std::string name = Name(label);
    // The looker events ignore hiddenTable and tableNumber, so their callers can pass false and 0.
    // The hidden-table forms leave the table number out.
    switch (event) {
    case SeatEvent::PLAYER_ENTERED:
        return hiddenTable ? FormatText(" <c=%d>%s进入 \r\n", kRed, name.c_str())
                           : FormatText(" <c=%d>%s进入第%d桌 \r\n", kRed, name.c_str(), tableNumber);
    case SeatEvent::PLAYER_LEFT:
        return hiddenTable ? FormatText(" <c=%d>%s离开 \r\n", kRed, name.c_str())
                           : FormatText(" <c=%d>%s离开第%d桌 \r\n", kRed, name.c_str(), tableNumber);
    case SeatEvent::LOOKER_ENTERED:
        return FormatText(" <c=%d>%s进入旁观 \r\n", kLookerColour, name.c_str());
    case SeatEvent::LOOKER_LEFT:
        return FormatText(" <c=%d>%s退出旁观 \r\n", kLookerColour, name.c_str());
    }
    // Reached only by a value outside the four events; the empty line is then not shown.
    return {};
}

std::string TablePlayersLine(bool hiddenTable, int tableNumber)
{
    if (hiddenTable)
        return " <c=255>随机分桌成功，游戏开始\r\n";
    return FormatText(" <c=255>您已经被随机分配到第%d桌\r\n", tableNumber);
}

std::string TableChangedLine(int tableNumber)
{
    return FormatText(" <c=255>您已经被换到第%d桌\r\n", tableNumber);
}

std::vector<std::string> SilverNoticeLines(const SilverChangeNotice& notice, std::string_view name, bool ownUser,
                                           int32_t tableBaseSilver)
{
    std::vector<std::string> lines;
    const std::string who = Name(name);
    switch (notice.kind) {
    case SilverChangeNotice::TAKEN:
        lines.push_back(FormatText(" <z=qv系统通知> <c=255>%s<>从保险箱中取出<c=255>%d<>两银子, 现有<c=255>%d<>两银子 \r\n",
                                   who.c_str(), notice.amount, notice.held));
        break;
    case SilverChangeNotice::SAVED:
        lines.push_back(FormatText(" <z=qv系统通知> <c=255>%s<>存入<c=255>%d<>两银子到保险箱, 现有<c=255>%d<>两银子 \r\n",
                                   who.c_str(), notice.amount, notice.held));
        break;
    case SilverChangeNotice::SUBSIDY:
        lines.push_back(FormatText(" <z=qv系统通知> <c=255>%s<>领取了低保到%s, 共<c=255>%d<>两银子 \r\n", who.c_str(),
                                   "游戏", notice.amount));
        break;
    case SilverChangeNotice::REWARD:
        // The own user is addressed as 您 and the name is left out; the other kinds name the user
        // in either case.
        if (ownUser)
            lines.push_back(FormatText(" <z=qv系统通知> 您领取了<c=255>%d<>两银子奖励到游戏, 现有<c=255>%d<>两银子 \r\n",
                                       notice.amount, notice.held));
        else
            lines.push_back(
                FormatText(" <z=qv系统通知> <c=255>%s<>领取了<c=255>%d<>两银子奖励到游戏, 现有<c=255>%d<>两银子 \r\n",
                           who.c_str(), notice.amount, notice.held));
        break;
    default:
        break;
    }
    // Checked for each kind, even an unknown one. A base of 200 at a table with 100 adds this
    // line; 100 at 100, or a base of 0, adds nothing.
    if (notice.baseSilver > 0 && notice.baseSilver != tableBaseSilver)
        lines.push_back(FormatText(" <z=qv系统通知> 当前基础银为<c=255>%d<>两 \r\n", notice.baseSilver));
    return lines;
}

std::string TopUpLine(const TopUpNotice& notice, std::string_view name, bool ownUser, int32_t ownGameId)
{
    // The top-up flag wins when both flags are set; with neither, the prefix stays empty and the
    // line starts with the amount.
    const char* prefix = (notice.flags & TopUpNotice::kTopUpFlag)             ? "充值成功 "
                         : (notice.flags & TopUpNotice::kActivityRewardFlag) ? "充值活动奖励成功 "
                                                                              : "";
    std::string detail;
    std::string amount;
    // Two wordings are prepared before the destination is looked at: `detail` includes the new
    // balance and serves the game case, `amount` has no balance and serves the two boxes.
    switch (notice.kind) {
    case TopUpNotice::SILVER:
        detail = FormatText("%s得到了<c=255>%d<>两银子, 现有<c=255>%d<>两银子 \r\n", prefix, notice.amount, notice.balance);
        amount = FormatText("银子<c=255>%d<>两", notice.amount);
        break;
    case TopUpNotice::SCORE:
        detail = FormatText("%s得到了<c=255>%d<>积分, 现有<c=255>%d<>积分 \r\n", prefix, notice.amount, notice.balance);
        amount = FormatText("积分<c=255>%d<>", notice.amount);
        break;
    case TopUpNotice::COINS:
        detail = FormatText("%s得到了<c=255>%d<>通宝, 现有<c=255>%d<>通宝 \r\n", prefix, notice.amount, notice.balance);
        amount = FormatText("通宝<c=255>%d<>", notice.amount);
        break;
    default:
        // An unknown kind gives this general success line at once, whatever the destination.
        return " <z=qv系统通知> 充值成功 \r\n";
    }
    switch (notice.destination) {
    case TopUpNotice::GAME:
        // Tested before ownUser, so a credit to another game is worded for the reader and the name
        // is not used. With ownGameId 5, a notice for game 7 takes this branch.
        if (notice.gameId != ownGameId)
            return FormatText(" <z=qv系统通知> 您在其他游戏%s", detail.c_str());
        if (ownUser)
            return FormatText(" <z=qv系统通知> 您%s", detail.c_str());
        return FormatText(" <z=qv系统通知> 玩家【%s】%s", Name(name).c_str(), detail.c_str());
    case TopUpNotice::SAFE_BOX:
        // Both box lines address the reader as 您 without looking at ownUser.
        return FormatText(" <z=qv系统通知> 您%s得到了%s, 请到保险箱领取 \r\n", prefix, amount.c_str());
    case TopUpNotice::BACKUP_BOX:
        return FormatText(" <z=qv系统通知> 您%s得到了%s, 请到后备箱领取 \r\n", prefix, amount.c_str());
    default:
        return {};
    }
}

std::string AmuletLine(std::string_view name, int32_t nameColour, int32_t amount)
{
    // One colour serves the name and the skill's title; the amount is in red.
    return FormatText(" <m=qv会员><c=%d>%s<>发动<c=%d>会员积分护身符<>技能，补回<c=%d>%d<>分\r\n", nameColour,
                      Name(name).c_str(), nameColour, kRed, amount);
}

std::string LotteryStateLine(const LotteryStateNotice& notice, int32_t ownUserId)
{
    // Text sent with the notice takes precedence and is returned unchanged; the counters are
    // formatted only when it is empty.
    if (!notice.text.empty())
        return notice.text;
    return FormatText(StateFormat(), ownUserId, notice.notifyId, notice.left, notice.played, notice.dealsPerDraw,
                      notice.maximum, notice.used);
}

std::string LotteryResultLine(const LotteryResultNotice& notice)
{
    // The first of three forms shows the prize text alone, without the counters. It applies when
    // value4 is negative or both values are 0.
    if (notice.value4 < 0 || (notice.value4 == 0 && notice.value8 == 0))
        return FormatText("%s%s\r\n", kBadge, notice.prize.c_str());
    if (!notice.code.empty())
        return FormatText("抽中%s, 代号%s\r\n剩余：%d, 已玩：%d, %d局一抽, 最大：%d, 已用：%d\r\n", notice.prize.c_str(),
                          notice.code.c_str(), notice.left, notice.played, notice.dealsPerDraw, notice.maximum,
                          notice.used);
    // Without a code, value8 follows the prize text directly: a prize "X" with value8 50 reads
    // 抽中X50.
    return FormatText("抽中%s%d\r\n剩余：%d, 已玩：%d, %d局一抽, 最大：%d, 已用：%d\r\n", notice.prize.c_str(),
                      notice.value8, notice.left, notice.played, notice.dealsPerDraw, notice.maximum, notice.used);
}

std::string LotteryBroadcastLine(const LotteryBroadcastNotice& notice)
{
    if (notice.kind != 1)
        return {};
    return FormatText("%s收到广播[抽奖]\r\n来自:%s, 信息:%s\r\n", kBadge, Name(notice.sender).c_str(),
                      Name(notice.message).c_str());
}

std::string ServerTextLine(const ServerTextNotice& notice)
{
    return FormatText("%s%s\r\n", kBadge, notice.text.c_str());
}

std::string TaskAwardFailedLine(const ServerTextNotice& notice)
{
    // A line is produced only for result 0; any other value returns empty and nothing is shown.
    if (notice.result != 0)
        return {};
    return FormatText("%s任务领奖失败：<c=255>%s<>\r\n", kBadge, notice.text.c_str());
}

std::string OwnChatLine(std::string_view text, const ChatSpeaker& own, int32_t ownColour)
{
    // An administrator's tag replaces the colour of the text only; 我说 keeps ownColour. The two <>
    // at the end of the line match the two colour tags opened before the text.
    const std::string colourPart = own.admin ? kAdminColour : FormatText("<c=%d>", ownColour);
    return FormatText("%s<c=%d>我说: %s%s<><>\r\n", own.member ? "<m=qv会员>" : " ", ownColour, colourPart.c_str(),
                      std::string(text).c_str());
}

std::string PeerChatLine(const ChatSpeaker& speaker, std::string_view text, int32_t nameColour, int32_t textColour)
{
    const std::string prefix = FormatText("%s<c=%d>", speaker.member ? " <m=qv会员>" : " ", nameColour);
    // Here too the administrator's style applies to the text, while the name keeps nameColour.
    const std::string colourPart = speaker.admin ? kAdminColour : FormatText("<c=%d>", textColour);
    return FormatText("%s%s说: %s%s\n", prefix.c_str(), Name(speaker.name).c_str(), colourPart.c_str(),
                      NeutralisePeerText(text).c_str());
}

std::string TableChatLine(const ChatSpeaker& speaker, std::string_view text, bool ownUser, int32_t ownColour,
                          int32_t peerColour)
{
    // A speaker without a name gives no line at all, even for the own user, and OnTableNotice then
    // appends nothing.
    if (speaker.name.empty())
        return {};
    const char* prefix = speaker.member ? " <m=qv会员>" : " ";
    // For other speakers no tag is added, so the text keeps the colour opened before the name.
    const char* colourPart = speaker.admin ? kAdminColour : "";
    const std::string safeText = NeutralisePeerText(text);
    if (ownUser)
        return FormatText("%s<c=%d>我说: %s%s", prefix, ownColour, colourPart, safeText.c_str());
    return FormatText("%s<c=%d>%s说: %s%s", prefix, peerColour, Name(speaker.name).c_str(), colourPart,
                      safeText.c_str());
}

std::string ScreenshotFileName(std::string_view gameName, int32_t userId, const platform::LocalTime& time)
{
    // The time is one number without leading zeros: 14:07:09 gives 140709 and 09:05:03 gives
    // 90503.
    return FormatText("%s_%d_%d%d_%d", std::string(gameName).c_str(), userId, time.year,
                      (time.month - 1) * 100 + time.day, time.hour * 10000 + time.minute * 100 + time.second);
}

std::string ScreenshotSavedLine(std::string_view path)
{
    // The path goes into the url_text tag in front of the comma, with the words 临时目录 after it.
    return FormatText(" <z=qv系统通知><c=255> 游戏截图已保存到<url_text=%s,临时目录><c=255>\r\n", std::string(path).c_str());
}

std::string ScreenshotFailedLine()
{
    return " <z=qv系统通知><c=255> 游戏截图保存失败。\r\n";
}

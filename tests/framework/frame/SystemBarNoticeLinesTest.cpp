/*
 * Checks the exact text of the lines that notices put in the chat box. Most notice tests write
 * words and texts at fixed offsets into a zeroed byte body, let a Read function turn it into a
 * structure, and pass that to the function that builds the line. A wrong offset therefore shows up
 * as a wrong number or text in the result. The chat, seat, table and screenshot lines are built
 * from plain arguments. No application or server takes part.
 */
#include "framework/frame/SystemBarNoticeLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// A body of `size` bytes with words and texts at their offsets.
std::vector<uint8_t> Body(size_t size, std::initializer_list<std::pair<size_t, int32_t>> words,
                          std::initializer_list<std::pair<size_t, std::string>> texts = {})
{
    // Texts are cut at the body's end, so eight letters at offset 16 of a 20-byte body leave four.
    // Words are not cut: each needs offset + 4 <= size, and a text's offset must not pass size, or
    // the unsigned subtraction wraps.
    std::vector<uint8_t> body(size, 0);
    for (const auto& [offset, value] : words)
        std::memcpy(body.data() + offset, &value, 4);
    for (const auto& [offset, text] : texts)
        std::memcpy(body.data() + offset, text.data(), std::min(text.size(), size - offset));
    return body;
}

std::string Joined(const std::vector<std::string>& lines)
{
    // The bar after each line makes the count visible: no lines give an empty string, and two
    // lines give two bars.
    std::string all;
    for (const std::string& line : lines)
        all += line + "|";
    return all;
}

// Printed as myID in the lottery counters, and compared with a top-up's user to choose between
// addressing the player and naming him.
constexpr int32_t kOwn = 7001;
constexpr int32_t kGame = 501;

// The two lottery states carry the same counters in different places. With 2, 3, 4, 5, 6 at
// offsets 4 to 20, the first reads them as remaining, played, games per draw, maximum and used;
// the second reads maximum, games per draw, remaining, played and used. A text, at 40 in the first
// and 24 in the second, replaces the counters. In a result, -1 at offset 4 means nothing was won;
// otherwise the prize is followed by its code from 48, or by the amount at 8 if there is no code.
TEST(SystemBarNoticeLinesTest, EveryNoticeGivesItsExactLine)
{
    struct Case {
        const char* what;
        // Held as a function so that the line is built inside the loop, under the trace that names
        // the case.
        std::function<std::string()> line;
        // Empty where the notice must give no line, as for a broadcast whose word at 16 is 2 or a
        // task award whose word at 32 is 1.
        std::string expected;
    };
    // A silver notice has its kind at 8, the amount at 12, the balance at 16 and the base at 20.
    // Kinds 1 to 4 are taken, saved, subsidy and reward; kind 9 gives no line of its own. A base
    // line follows only when the notice's base differs from the table's: 200 against 100 adds one,
    // 100 against 100 does not, and neither does 0 against 0. Colours are printed in decimal, so
    // the amulet's 0xF67130 appears as 16150832.
    const Case cases[] = {
        {"welcome", [] { return WelcomeLine(false, "华北区", "新手房", 5); },
         " 欢迎来到 <s=180,c=10715996,e=b>华北区\r\n<> 您的位置：新手房 第5桌\r\n"},
        {"welcome, hidden table", [] { return WelcomeLine(true, "华北区", "新手房", 5); },
         " 欢迎来到 <s=180,c=10715996,e=b>华北区\r\n<> 您的位置：新手房\r\n"},
        {"player entered", [] { return SeatEventLine(SeatEvent::PLAYER_ENTERED, "Bob[B]", false, 3); },
         " <c=255>Bob[B]进入第3桌 \r\n"},
        {"player entered, hidden table", [] { return SeatEventLine(SeatEvent::PLAYER_ENTERED, "Bob", true, 3); },
         " <c=255>Bob进入 \r\n"},
        {"player left", [] { return SeatEventLine(SeatEvent::PLAYER_LEFT, "Bob", false, 3); },
         " <c=255>Bob离开第3桌 \r\n"},
        {"player left, hidden table", [] { return SeatEventLine(SeatEvent::PLAYER_LEFT, "Bob", true, 3); },
         " <c=255>Bob离开 \r\n"},
        {"looker entered", [] { return SeatEventLine(SeatEvent::LOOKER_ENTERED, "Eve", false, 0); },
         " <c=2906200>Eve进入旁观 \r\n"},
        {"looker left", [] { return SeatEventLine(SeatEvent::LOOKER_LEFT, "Eve", false, 0); },
         " <c=2906200>Eve退出旁观 \r\n"},
        {"a name with a tag", [] { return SeatEventLine(SeatEvent::PLAYER_ENTERED, "<url=x>B<>", true, 0); },
         " <c=255>#<url=x#>B<>进入 \r\n"},
        {"random table", [] { return TablePlayersLine(false, 7); }, " <c=255>您已经被随机分配到第7桌\r\n"},
        {"random table, hidden", [] { return TablePlayersLine(true, 7); }, " <c=255>随机分桌成功，游戏开始\r\n"},
        {"table changed", [] { return TableChangedLine(2); }, " <c=255>您已经被换到第2桌\r\n"},
        {"silver taken",
         [] { return Joined(SilverNoticeLines(ReadSilverChangeNotice(Body(24, {{0, 8}, {8, 1}, {12, 500}, {16, 900}}).data(), 24), "Bob", false, 0)); },
         " <z=qv系统通知> <c=255>Bob<>从保险箱中取出<c=255>500<>两银子, 现有<c=255>900<>两银子 \r\n|"},
        {"silver saved",
         [] { return Joined(SilverNoticeLines(ReadSilverChangeNotice(Body(24, {{8, 2}, {12, 5}, {16, 9}}).data(), 24), "Bob", false, 0)); },
         " <z=qv系统通知> <c=255>Bob<>存入<c=255>5<>两银子到保险箱, 现有<c=255>9<>两银子 \r\n|"},
        {"subsidy",
         [] { return Joined(SilverNoticeLines(ReadSilverChangeNotice(Body(24, {{8, 3}, {12, 300}}).data(), 24), "Bob", false, 0)); },
         " <z=qv系统通知> <c=255>Bob<>领取了低保到游戏, 共<c=255>300<>两银子 \r\n|"},
        {"reward, own",
         [] { return Joined(SilverNoticeLines(ReadSilverChangeNotice(Body(24, {{8, 4}, {12, 50}, {16, 70}}).data(), 24), "Me", true, 0)); },
         " <z=qv系统通知> 您领取了<c=255>50<>两银子奖励到游戏, 现有<c=255>70<>两银子 \r\n|"},
        {"reward, other, with a new base",
         [] { return Joined(SilverNoticeLines(ReadSilverChangeNotice(Body(24, {{8, 4}, {12, 50}, {16, 70}, {20, 200}}).data(), 24), "Bob", false, 100)); },
         " <z=qv系统通知> <c=255>Bob<>领取了<c=255>50<>两银子奖励到游戏, 现有<c=255>70<>两银子 \r\n|"
         " <z=qv系统通知> 当前基础银为<c=255>200<>两 \r\n|"},
        {"the table's own base: one line",
         [] { return Joined(SilverNoticeLines(ReadSilverChangeNotice(Body(24, {{8, 9}, {20, 100}}).data(), 24), "Bob", false, 100)); },
         ""},
        {"amulet", [] { return AmuletLine("Bob", 0xF67130, 12); },
         " <m=qv会员><c=16150832>Bob<>发动<c=16150832>会员积分护身符<>技能，补回<c=255>12<>分\r\n"},
        {"lottery state, text",
         [] { return LotteryStateLine(ReadLotteryState(Body(64, {{0, 1}}, {{40, "抽奖开始"}}).data(), 64), kOwn); },
         "抽奖开始"},
        {"lottery state, counters",
         [] { return LotteryStateLine(ReadLotteryState(Body(64, {{0, 1}, {4, 2}, {8, 3}, {12, 4}, {16, 5}, {20, 6}}).data(), 64), kOwn); },
         "myID=7001, ntfID=1, \r\n剩余：2, 已玩：3, 4局一抽, 最大：5, 已用：6\r\n"},
        {"lottery state 2, counters",
         [] { return LotteryStateLine(ReadLotteryState2(Body(64, {{0, 1}, {4, 2}, {8, 3}, {12, 4}, {16, 5}, {20, 6}}).data(), 64), kOwn); },
         "myID=7001, ntfID=1, \r\n剩余：4, 已玩：5, 3局一抽, 最大：2, 已用：6\r\n"},
        {"lottery state 2, text",
         [] { return LotteryStateLine(ReadLotteryState2(Body(64, {{0, 1}}, {{24, "再玩两局"}}).data(), 64), kOwn); },
         "再玩两局"},
        {"lottery result, nothing won",
         [] { return LotteryResultLine(ReadLotteryResult(Body(64, {{4, -1}, {8, 5}}, {{32, "谢谢参与"}}).data(), 64)); },
         " <z=qv系统通知> 谢谢参与\r\n"},
        {"lottery result, with a code",
         [] { return LotteryResultLine(ReadLotteryResult(Body(80, {{4, 1}, {8, 5}, {12, 2}, {16, 3}, {20, 4}, {24, 6}, {28, 7}}, {{32, "话费"}, {48, "A1"}}).data(), 80)); },
         "抽中话费, 代号A1\r\n剩余：2, 已玩：4, 6局一抽, 最大：7, 已用：3\r\n"},
        {"lottery result, an amount",
         [] { return LotteryResultLine(ReadLotteryResult(Body(80, {{4, 1}, {8, 5}, {12, 2}, {16, 3}, {20, 4}, {24, 6}, {28, 7}}, {{32, "银子"}}).data(), 80)); },
         "抽中银子5\r\n剩余：2, 已玩：4, 6局一抽, 最大：7, 已用：3\r\n"},
        {"broadcast",
         [] { return LotteryBroadcastLine(ReadLotteryBroadcast(Body(96, {{16, 1}}, {{20, "Bob"}, {52, "中了"}}).data(), 96)); },
         " <z=qv系统通知> 收到广播[抽奖]\r\n来自:Bob, 信息:中了\r\n"},
        {"broadcast of another kind",
         [] { return LotteryBroadcastLine(ReadLotteryBroadcast(Body(96, {{16, 2}}, {{20, "Bob"}}).data(), 96)); }, ""},
        {"server text", [] { return ServerTextLine(ReadServerText(Body(64, {}, {{16, "维护"}}).data(), 64)); },
         " <z=qv系统通知> 维护\r\n"},
        {"task award failed",
         [] { return TaskAwardFailedLine(ReadTaskAwardFailed(Body(40, {{32, 0}}, {{8, "已领过"}}).data(), 40)); },
         " <z=qv系统通知> 任务领奖失败：<c=255>已领过<>\r\n"},
        {"task award, other result",
         [] { return TaskAwardFailedLine(ReadTaskAwardFailed(Body(40, {{32, 1}}, {{8, "x"}}).data(), 40)); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.line(), c.expected);
    }
}

// Destination 0 is the safe box, 1 the backup box, 2 a game, and 3 gives no line. Kinds 0, 1 and 2
// name silver, score and 通宝, while kind 5 leaves only the success phrase without an amount. Flag 1
// words the line as a top-up, flag 2 as an activity reward, and 0 leaves that phrase out.
TEST(SystemBarNoticeLinesTest, TopUpLinesByDestinationAndKind)
{
    struct Case {
        const char* what;
        int32_t user, destination, kind, gameId, flags;
        std::string expected;
    };
    const Case cases[] = {
        {"safe box", kOwn, 0, 0, 0, 1, " <z=qv系统通知> 您充值成功 得到了银子<c=255>10<>两, 请到保险箱领取 \r\n"},
        {"backup box, score", kOwn, 1, 1, 0, 2,
         " <z=qv系统通知> 您充值活动奖励成功 得到了积分<c=255>10<>, 请到后备箱领取 \r\n"},
        {"own game, own user", kOwn, 2, 0, kGame, 1,
         " <z=qv系统通知> 您充值成功 得到了<c=255>10<>两银子, 现有<c=255>99<>两银子 \r\n"},
        {"own game, another user", 8002, 2, 2, kGame, 0,
         " <z=qv系统通知> 玩家【Bob】得到了<c=255>10<>通宝, 现有<c=255>99<>通宝 \r\n"},
        {"another game", kOwn, 2, 1, 777, 0,
         " <z=qv系统通知> 您在其他游戏得到了<c=255>10<>积分, 现有<c=255>99<>积分 \r\n"},
        {"destination 3", kOwn, 3, 0, 0, 1, ""},
        {"kind 5", kOwn, 0, 5, 0, 1, " <z=qv系统通知> 充值成功 \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 44 bytes end just behind the flags word at 40. The amount 10 sits at 32 and the
        // balance 99 at 24, kept different so that swapping them would show.
        const std::vector<uint8_t> body = Body(44, {{0, c.user}, {4, c.destination}, {8, c.kind}, {12, c.gameId},
                                                    {24, 99}, {32, 10}, {40, c.flags}});
        EXPECT_EQ(TopUpLine(ReadTopUpNotice(body.data(), body.size()), "Bob", c.user == kOwn, kGame), c.expected);
    }
}

// The first flag adds the member picture; the second replaces the text's colour with 255, bold,
// size 240.
TEST(SystemBarNoticeLinesTest, ChatLinesOfTheOwnUserAndOthers)
{
    const ChatSpeaker plain{"Bob", false, false};
    const ChatSpeaker member{"Bob", true, false};
    const ChatSpeaker admin{"Bob", false, true};
    // The own line uses one colour for label and text, here 0x408000, printed as 4227072.
    EXPECT_EQ(OwnChatLine("hi", plain, 0x408000), " <c=4227072>我说: <c=4227072>hi<><>\r\n");
    EXPECT_EQ(OwnChatLine("hi", member, 1), "<m=qv会员><c=1>我说: <c=1>hi<><>\r\n");
    EXPECT_EQ(OwnChatLine("hi", admin, 1), " <c=1>我说: <c=255,e=b,s=240>hi<><>\r\n");
    // Here the name and the text have separate colours, 2 and 3, and the line ends in a bare
    // newline.
    EXPECT_EQ(PeerChatLine(plain, "hi", 2, 3), " <c=2>Bob说: <c=3>hi\n");
    EXPECT_EQ(PeerChatLine(member, "hi", 2, 3), " <m=qv会员><c=2>Bob说: <c=3>hi\n");
    EXPECT_EQ(PeerChatLine(admin, "hi", 2, 3), " <c=2>Bob说: <c=255,e=b,s=240>hi\n");
    // The two numbers are alternatives: the first colours the own line, the second a peer's. No
    // line break is added.
    EXPECT_EQ(TableChatLine(member, "hi", true, 1, 2), " <m=qv会员><c=1>我说: hi");
    EXPECT_EQ(TableChatLine(admin, "hi", false, 1, 2), " <c=2>Bob说: <c=255,e=b,s=240>hi");
    // A speaker without a name gives no line at all, even though there is text.
    EXPECT_EQ(TableChatLine(ChatSpeaker{}, "hi", false, 1, 2), "");
}

// March is written as 2 and December as 11. Month and hour are not padded, but day, minute and
// second are: 3 March 2016, 9:05:07 becomes 2016, 2, 03, then 9, 05, 07.
TEST(SystemBarNoticeLinesTest, ScreenshotNameCountsMonthsFromZero)
{
    EXPECT_EQ(ScreenshotFileName("vamu", 123, platform::LocalTime{2016, 3, 3, 9, 5, 7, 0}), "vamu_123_2016203_90507");
    EXPECT_EQ(ScreenshotFileName("vamu", 1, platform::LocalTime{2026, 12, 19, 23, 59, 0, 0}), "vamu_1_20261119_235900");
    EXPECT_EQ(ScreenshotSavedLine("/p/temp/a.jpg"),
              " <z=qv系统通知><c=255> 游戏截图已保存到<url_text=/p/temp/a.jpg,临时目录><c=255>\r\n");
}

TEST(SystemBarNoticeLinesTest, TextsStopAtTheBodysEnd)
{
    // Texts that run to the end of a short body, and words beyond it.
    const std::vector<uint8_t> body = Body(20, {{0, 8002}}, {{16, "abcdefgh"}});
    // The four letters fill the body to its last byte with no zero behind them, so the reader has
    // to stop at the size it was given.
    EXPECT_EQ(ReadServerText(body.data(), body.size()).text, "abcd");
    EXPECT_EQ(ReadPlayerChat(body.data(), body.size()).text, "");
    // The flags word lies at offset 40, beyond these 20 bytes, and such a word reads as 0.
    EXPECT_EQ(ReadTopUpNotice(body.data(), body.size()).flags, 0);
    const AmuletNotice amulet = ReadAmuletNotice(body.data(), body.size());
    EXPECT_EQ(amulet.flags, 8002);
    EXPECT_EQ(amulet.amounts[7], 0);
    // A null body reads as empty even with a length of 100.
    EXPECT_EQ(ReadLotteryResult(nullptr, 100).prize, "");
}

}  // namespace

/*
 * Checks the names that turn a table event into speech, sound or a chat line, and then that the
 * spoken ones exist as recordings. A play becomes a call name, the call name becomes a voice file
 * name, and the last test looks those files up in the voice package. Calls with several variants
 * take a random source from the caller, so tests accept any variant or collect them over many
 * draws. The chat tests compare complete lines, markup included, because the text is passed on as
 * it stands.
 */
#include "game/PlayCalls.h"

#include "engine/objects/ServiceObject.h"
#include "game/PhraseTables.h"
#include "rules/CardModel.h"
#include "rules/VamuCards.h"
#include "tests/support/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Value v (1 the two .. 13 the ace) of the first suit; 52 and 53 the jokers.
int Card(int value)
{
    // Ids start at 0, so Card(4) is id 3, the five. Adding 54 to an id gives the same card of the
    // second pack.
    return value - 1;
}

CardCombo Combo(int32_t type, std::vector<int> ids, int32_t value = 0)
{
    // The combination is cleared before the fields are set, so card slots beyond the ids given
    // keep their cleared value. The ids are copied without a check and must fit into the cards
    // array.
    CardCombo c{};
    ClearCombo(c);
    c.type = type;
    c.value = value;
    c.count = static_cast<int32_t>(ids.size());
    std::copy(ids.begin(), ids.end(), c.cards);
    return c;
}

// Installs the card functions before each test body, so the card model works with this game's
// values, suits and order.
class VamuTableBoardCallTest : public ::testing::Test {
protected:
    VamuTableBoardCallTest()
    {
        InstallCardCallbacks(CardCallbacks{VamuCardValue, VamuCardSuit, VamuCardFace, VamuCardPoints, VamuCardOrder,
                                           VamuValueOrder});
    }
    // A fixed seed makes the runs repeatable; the tests still do not depend on which variant it
    // picks.
    platform::RandomSource random{7};
};

bool IsBombCall(const std::string& call)
{
    // The three variants are picked at random, so a test can ask only whether the call is one of
    // them.
    return call == "炸0" || call == "炸1" || call == "炸2";
}

TEST_F(VamuTableBoardCallTest, CallNamesFollowThePlay)
{
    const CardCombo none = Combo(0, {});
    struct Case {
        CardCombo play;
        bool leading;
        CardCombo last;
        const char* call;  // "bomb" for one of 炸0 .. 炸2
    };
    // Following a play of the same type turns types 0x10, 0x20 and 0x40 into a bomb call, while
    // leading or beating another type gives the type's own name. Type 0x400 is also a bomb after
    // 0x200 or 0x800, but not after 0x80. The row that leads with an earlier 0x20 behind it shows
    // that the last play is ignored when leading. Type 0x80 is told apart by its value: 430 is the
    // plain call, 431 and 434 the other one. An unnamed type gives an empty call.
    const Case cases[] = {
        {Combo(0x1, {Card(1)}), true, none, "2"},
        {Combo(0x1, {53}), true, none, "16"},
        {Combo(0x2, {Card(13), Card(13) + 54}), false, Combo(0x2, {Card(3), Card(3) + 54}), "对_14"},
        {Combo(0x4, {Card(3), Card(4), Card(5), Card(6), Card(7)}), true, none, "龙"},
        {Combo(0x8, {Card(3), Card(3), Card(4), Card(4)}), true, none, "双龙"},
        {Combo(0x10, {Card(5)}), false, Combo(0x10, {Card(3)}), "bomb"},
        {Combo(0x10, {Card(5)}), false, Combo(0x2, {Card(3)}), "两套"},
        {Combo(0x20, {Card(5), Card(5), Card(5)}), true, Combo(0x20, {Card(3)}), "炮"},
        {Combo(0x20, {Card(5), Card(5), Card(5)}), false, Combo(0x20, {Card(3)}), "bomb"},
        {Combo(0x20, {Card(5), Card(5), Card(5)}), false, Combo(0x2, {Card(3)}), "炮"},
        {Combo(0x40, {Card(5)}), true, none, "四匹"},
        {Combo(0x40, {Card(5)}), false, Combo(0x40, {Card(3)}), "bomb"},
        {Combo(0x400, {Card(5)}), false, Combo(0x200, {Card(3)}), "bomb"},
        {Combo(0x400, {Card(5)}), false, Combo(0x800, {52}), "bomb"},
        {Combo(0x400, {Card(5)}), false, Combo(0x80, {Card(4)}, 430), "巨"},
        {Combo(0x400, {Card(5)}), true, none, "巨"},
        {Combo(0x80, {Card(4), Card(9), Card(12)}, 430), true, none, "510k"},
        {Combo(0x80, {Card(4), Card(9), Card(12)}, 431), true, none, "正510k"},
        {Combo(0x80, {Card(4), Card(9), Card(12)}, 434), true, none, "正510k"},
        {Combo(0x100, {52, 53}), true, none, "板成"},
        {Combo(0x4000, {52, 53, 106, 107}), true, none, "板成"},
        {Combo(0x8000, {Card(5)}), true, none, ""},
    };
    for (const Case& c : cases) {
        const std::string call = PlayCallName(c.play, c.leading, c.last, random);
        // Converted to a string so that the characters are compared; two char pointers would
        // compare by address.
        if (std::string(c.call) == "bomb")
            EXPECT_TRUE(IsBombCall(call)) << call << " type " << c.play.type;
        else
            EXPECT_EQ(call, c.call) << "type " << c.play.type;
    }
    // A woman's dialect call of a pair of fives.
    EXPECT_EQ(VoiceSoundName(true, true, PlayCallName(Combo(0x2, {Card(4), Card(4)}), true, none, random)),
              "woman_jw_对_5.ogg");
    // The first flag picks the woman's or man's prefix, and the second puts jw_ between it and the
    // call.
    EXPECT_EQ(VoiceSoundName(false, true, "我来"), "man_jw_我来.ogg");
    EXPECT_EQ(VoiceSoundName(false, false, "2"), "man_2.ogg");
}

TEST_F(VamuTableBoardCallTest, PlaySoundsByType)
{
    const std::pair<int32_t, const char*> cases[] = {{0x1, "Snd_Throw"}, {0x8, "Snd_Throw"}, {0x10, "Snd_Bomb4"},
                                                     {0x80, "Snd_Bomb4"}, {0x100, "Snd_Bomb6"}, {0x4000, "Snd_Bomb6"}};
    // The names are C strings, so STREQ is needed to compare their text.
    for (const auto& [type, sound] : cases)
        EXPECT_STREQ(PlaySoundName(type), sound) << type;
}

// The board's generator is seeded once: calls close together still vary.
TEST_F(VamuTableBoardCallTest, BombAndPassCallsVaryFromCallToCall)
{
    platform::RandomSource board;  // seeded from the system, as each board's
    std::set<std::string> bombs, passes;
    // The same play serves as the new and the last one, which is the bomb case: same type and not
    // leading.
    const CardCombo three = Combo(0x20, {Card(5)});
    // With three variants, a thousand draws make it practically impossible to miss one, although
    // the seed is not fixed.
    for (int i = 0; i < 1000; ++i) {
        bombs.insert(PlayCallName(three, false, three, board));
        passes.insert(PassCallName(board));
    }
    EXPECT_EQ(bombs, (std::set<std::string>{"炸0", "炸1", "炸2"}));
    EXPECT_EQ(passes, (std::set<std::string>{"过0", "过1", "过2"}));
}

TEST_F(VamuTableBoardCallTest, CompositeGapFromTheLowPart)
{
    struct Case {
        int32_t type, value;
        int shift;
    };
    // Whole ten-thousands do not count: 20305 gives 3 just like 305, and 10000 gives 0. Only type
    // 0x10 shifts here, so 305 under type 0x20 gives 0, and so does a negative value.
    const Case cases[] = {
        {0x10, 305, 3},   {0x10, 20305, 3}, {0x10, 300, 0},  {0x10, 1229, 12}, {0x10, 435, 3}, {0x10, 445, 0},
        {0x10, 655, 4},   {0x10, 155, 0},   {0x10, 460, 0},  {0x10, 10000, 0}, {0x20, 305, 0}, {0x10, -305, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompositeShift(c.type, c.value), c.shift) << c.value;
}

TEST_F(VamuTableBoardCallTest, TableChatTextStaysWithinTheLine)
{
    struct Case {
        std::string line;
        size_t length;
        std::string text;
    };
    // The text runs from behind the first '>' to two characters before the end, whatever those two
    // are: "<x>abc" gives "a" and "<x>ab" gives nothing. When the length cuts the line, the two
    // are taken from the cut: six bytes of "<x>abcdef" are "<x>abc", so again "a".
    const Case cases[] = {
        {"<c=1>霸道！\r\n", 100, "霸道！"},
        {"<c=1>[a]<c=2>b\r\n", 100, "[a]<c=2>b"},  // after the first '>' only
        {"no mark\r\n", 100, ""},
        {"<x>\r", 100, ""},
        {"<x>a", 100, ""},
        {"<x>ab", 100, ""},
        {"<x>abc", 100, "a"},
        {"<x>abcdef", 6, "a"},  // the record ends before the text does
        {"", 0, ""},
    };
    // The length is capped at the string plus its ending zero, so a case that says 100 never
    // claims bytes that are not there.
    for (const Case& c : cases)
        EXPECT_EQ(TableChatText(c.line.c_str(), std::min(c.length, c.line.size() + 1)), c.text) << c.line;
    EXPECT_EQ(TableChatText(nullptr, 10), "");
}

TEST_F(VamuTableBoardCallTest, ChatLinesOfTableEvents)
{
    // Colours are written in decimal, so 0x123456 appears as 1193046. Card 60 appears as 6, which
    // is 60 - 54. In the last row a '#' is put before each '<' and '>' of the name, which keeps
    // them from being read as markup.
    const std::pair<std::string, std::string> cases[] = {
        {EliminationRoundLine(3), " <c=255><size=16>淘汰赛第三轮\r\n"},
        {DealStartLine(true, 4, 200), "\r\n<size=12>【第4局】基础银：<c=255>200<>两\r\n"},
        {DealStartLine(false, 4, 15), "\r\n<size=12>【第4局】基础分：<c=255>15<>分\r\n"},
        {PlayerStartedLine("lin[li]"), "<c=8421504> lin[li] 已经开始\r\n"},
        {PlayerOfflineLine("lin"), " <z=qv系统通知> <c=4953725>lin掉线了!\r\n"},
        {PlayerBackLine(0xF67130, "lin"), " <z=qv系统通知> <c=16150832>lin重新回到了游戏!\r\n"},
        {TurnedCardLine("lin", 60), " <c=16711680>lin<>摸到翻牌<z=牌角,6>\r\n"},
        {AskToSeeCardsLine(0x123456, "lin"), " <c=1193046>请求lin给我看牌\r\n"},
        {CardViewAnswerLine("lin", true, "wu"), " <c=2906200>lin允许wu看牌 \r\n"},
        {CardViewAnswerLine("lin", false, "wu"), " <c=2906200>lin禁止wu看牌 \r\n"},
        // A name shows as its characters and can make no link.
        {PlayerOfflineLine("<e=l>C:\\x<>"), " <z=qv系统通知> <c=4953725>#<e=l#>C:\\x#<#>掉线了!\r\n"},
    };
    for (const auto& [got, want] : cases)
        EXPECT_EQ(got, want);
}

// Every call the board can speak has its voice in the generated voice package.
class VoicePackageTest : public testing_support::HeadlessEngineTest {};

TEST_F(VoicePackageTest, EveryCallResolvesInTheVoicePackage)
{
    // Asserted, because without the package every lookup below would fail for the same reason.
    ASSERT_TRUE(actor->AddResourcePackage(ZABRIK_PROGRAM_DIR "/skins/jw_sound.zqr"));
    std::vector<std::string> calls;
    // Numbers are spoken as rank, not as card value: the two is 2, the ace 14, and the highest
    // joker 16.
    for (int v = 2; v <= 16; ++v) {
        calls.push_back(std::to_string(v));
        calls.push_back("对_" + std::to_string(v));
    }
    for (const char* c : {"龙", "双龙", "两套", "炮", "四匹", "510k", "正510k", "板成", "巨", "炸0", "炸1", "炸2",
                          "过0", "过1", "过2"})
        calls.push_back(c);
    calls.push_back(FinishCallName(1));
    calls.push_back(FinishCallName(2));
    for (std::string_view phrase : VoicedPhrases)
        calls.emplace_back(phrase);
    // Empty entries have no call to speak and would only form a name without a recording.
    for (std::string_view call : ShortCalls)
        if (!call.empty())
            calls.emplace_back(call);
    for (bool woman : {false, true})
        for (const std::string& call : calls) {
            std::string name = VoiceSoundName(woman, true, call);
            // The package stores the recordings under another ending, so the four characters of
            // ".ogg" are exchanged: man_jw_2.ogg is looked up as man_jw_2.sound.
            name.replace(name.size() - 4, 4, ".sound");
            EXPECT_NE(actor->GetResourceData(name.c_str()), nullptr) << name;
        }
}

}  // namespace

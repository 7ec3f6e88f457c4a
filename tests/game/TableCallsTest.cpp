/*
 * The spoken calls and sound effects of a card table are triggered one by one, and the sounds
 * started are compared by name. The harness stores each sound's name as its data, so Played lists
 * what was started since the last ClearCalls. Calls from the server and chat lines also return a
 * SeatCall, whose seat of -1 means the input was ignored.
 */
#include "game/TableCalls.h"

#include "game/PhraseTables.h"
#include "rules/CardModel.h"
#include "rules/VamuCards.h"
#include "tests/game/TableBoardHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using board_test::TableBoardHarness;

// The combo is cleared first so that the fields not set here hold their empty values. The ids must
// fit into the fixed card array, as the copy does not check.
PlayRecord Play(int seat, int32_t type, std::vector<int> ids)
{
    PlayRecord r{};
    r.seat = seat;
    ClearCombo(r.play);
    r.play.type = type;
    r.play.count = static_cast<int32_t>(ids.size());
    std::copy(ids.begin(), ids.end(), r.play.cards);
    return r;
}

std::vector<uint8_t> ChatRecord(int32_t sender, int32_t kind, const std::string& line)
{
    // A 36-byte head with the sender at 0 and the kind at 8, then the text and a closing zero:
    // "hello" makes 36 + 5 + 1 = 42 bytes.
    std::vector<uint8_t> record(36 + line.size() + 1, 0);
    std::memcpy(record.data(), &sender, 4);
    std::memcpy(record.data() + 8, &kind, 4);
    std::memcpy(record.data() + 36, line.data(), line.size());
    return record;
}

class TableCallsTest : public TableBoardHarness {
protected:
    TableCallsTest()
    {
        // The card rules work through these callbacks, so they are installed before a test
        // announces a play.
        InstallCardCallbacks(CardCallbacks{VamuCardValue, VamuCardSuit, VamuCardFace, VamuCardPoints, VamuCardOrder,
                                           VamuValueOrder});
        for (const char* s : {"Snd_Throw", "Snd_Bomb4", "Snd_Bomb6", "Snd_Pass", "man_jw_对_5", "woman_jw_对_5",
                              "man_jw_过0", "man_jw_过1", "man_jw_过2", "man_jw_大皇", "woman_jw_我来", "man_jw_霸道！",
                              "man_jw_龙"})
            Sound(s);
        // Calls of seat 3 are expected from the woman_ sounds, those of seat 1 from the man_
        // sounds.
        app.seatPlayers_[3].sex = 1;
    }
    TableCalls calls{*actor};
    // Stands for a table with no earlier play. ClearCombo fills its argument in place, so a lambda
    // is needed to keep the member const.
    const CardCombo none = [] {
        CardCombo c{};
        ClearCombo(c);
        return c;
    }();
};

TEST_F(TableCallsTest, SettingsDecideWhatIsCalled)
{
    // Ids 54 apart are the same card from two decks, here 3 and 57.
    const PlayRecord pair = Play(1, 0x2, {3, 3 + 54});  // a pair of fives
    struct Case {
        CallSettings settings;
        std::vector<std::string> play;
    };
    const Case cases[] = {
        {{true, false}, {"Snd_Throw", "man_jw_对_5"}},
        {{false, false}, {"Snd_Throw"}},
    };
    for (const Case& c : cases) {
        // Played covers everything since the last clearing, so each case has to start afresh.
        audio->ClearCalls();
        calls.AnnouncePlay(pair, true, none, c.settings);
        EXPECT_EQ(Played(), c.play);
    }
    audio->ClearCalls();
    calls.AnnouncePlay(Play(3, 0x2, {3, 57}), true, none, {true, false});
    EXPECT_EQ(Played(), (std::vector<std::string>{"Snd_Throw", "woman_jw_对_5"}));

    // The pass: its sound unless refused, its call only with the calls on.
    audio->ClearCalls();
    calls.AnnouncePass(1, {false, false});
    EXPECT_EQ(Played(), std::vector<std::string>{"Snd_Pass"});
    audio->ClearCalls();
    // With both settings on, the call is heard and Snd_Pass is not. The call has several variants,
    // so only the start of its name is compared.
    calls.AnnouncePass(1, {true, true});
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_EQ(Played()[0].rfind("man_jw_过", 0), 0u);
    // Finishing calls do not ask the settings.
    audio->ClearCalls();
    calls.AnnounceFinish(1, 1);
    // This second finish must add no sound, so the list below holds one entry.
    calls.AnnounceFinish(1, 3);
    EXPECT_EQ(Played(), std::vector<std::string>{"man_jw_大皇"});
}

TEST_F(TableCallsTest, CallsFromTheServerAreCheckedBeforeTheyAreSpoken)
{
    struct Case {
        bool quick;
        int seat, index;
        const char* text;  // null: ignored
    };
    // Voice calls accept indexes 0 to 19, quick calls 1 to 9, both for seats 0 to 3. Quick call 9
    // is accepted with an empty text, which is why null and "" mean different things here.
    const Case cases[] = {
        {false, 0, 0, "霸道！"}, {false, 0, 19, "你顺不顺，不顺我管上了"}, {false, 0, 20, nullptr},
        {false, 0, -1, nullptr}, {false, 4, 0, nullptr},                 {false, -1, 0, nullptr},
        {true, 3, 8, "我来"},    {true, 3, 9, ""},                        {true, 3, 0, nullptr},
        {true, 3, 10, nullptr},  {true, 9, 1, nullptr},
    };
    for (const Case& c : cases) {
        audio->ClearCalls();
        const SeatCall call = c.quick ? calls.OnQuickCall(c.seat, c.index) : calls.OnVoiceCall(c.seat, c.index);
        if (c.text == nullptr) {
            EXPECT_EQ(call.seat, -1) << c.seat << " " << c.index;
            EXPECT_TRUE(Played().empty());
        } else {
            EXPECT_EQ(call.seat, c.seat);
            EXPECT_EQ(call.text, c.text);
        }
    }
    audio->ClearCalls();
    calls.OnQuickCall(3, 8);
    EXPECT_EQ(Played(), std::vector<std::string>{"woman_jw_我来"});
}

TEST_F(TableCallsTest, TableChatLinesOfSeatedPlayersShowAndVoicedPhrasesSpeak)
{
    // The colour mark in front and the line break behind must both be gone from the returned text.
    const std::string voiced = "<c=1>" + std::string(VoicedPhrases[0]) + "\r\n";
    // Sender 101 is the user at seat 1. Both temporary records live until the end of this
    // statement, long enough for the call.
    SeatCall call = calls.OnTableChat(ChatRecord(101, 8, voiced).data(), ChatRecord(101, 8, voiced).size());
    EXPECT_EQ(call.seat, 1);
    EXPECT_EQ(call.text, VoicedPhrases[0]);
    EXPECT_EQ(Played(), std::vector<std::string>{"man_jw_霸道！"});

    audio->ClearCalls();
    const std::vector<uint8_t> plain = ChatRecord(102, 8, "<c=1>hello\r\n");
    call = calls.OnTableChat(plain.data(), plain.size());
    EXPECT_EQ(call.seat, 2);
    EXPECT_EQ(call.text, "hello");
    EXPECT_TRUE(Played().empty());

    // Another kind, a looker-on, no '>' or a line of one byte.
    const std::vector<std::vector<uint8_t>> ignored = {ChatRecord(101, 7, voiced), ChatRecord(555, 8, voiced)};
    for (const auto& r : ignored)
        EXPECT_EQ(calls.OnTableChat(r.data(), r.size()).seat, -1);
    // None of these lines has a '>' to end the mark, so the text comes back empty.
    for (const std::string line : {"no mark", "x", ""}) {
        const std::vector<uint8_t> r = ChatRecord(101, 8, line);
        call = calls.OnTableChat(r.data(), r.size());
        EXPECT_EQ(call.text, "") << line;
    }
    // A record cut inside its head.
    const std::vector<uint8_t> cut(20, 0);
    EXPECT_EQ(calls.OnTableChat(cut.data(), cut.size()).seat, -1);
    EXPECT_EQ(calls.OnTableChat(nullptr, 0).seat, -1);
}

TEST_F(TableCallsTest, RandomBelowGivesEveryValue)
{
    // A result outside 0 to 2 would index past this array. With even odds, 1000 draws miss a given
    // value with a chance of about 1 in 10 to the power 176.
    bool seen[3] = {};
    for (int i = 0; i < 1000; ++i)
        seen[calls.RandomBelow(3)] = true;
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    // A bound of 0 leaves nothing to choose from and gives 0.
    EXPECT_EQ(calls.RandomBelow(0), 0);
}

}  // namespace

/*
 * Turns hand-filled player and match records into detail cards and compares the resulting texts,
 * pictures, positions and colours with literal values. The cards are plain values, so neither an
 * engine nor a window is set up. Lines of a game card are looked up by index, which makes their
 * order part of what is checked; values of a match card are picked out by their coordinates
 * instead. The edge cases are records whose games add up to zero, to less than zero, or to more
 * than 32 bits hold.
 */
#include "framework/frame/DetailCardContent.h"

#include "framework/app/CGameAppBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The last argument goes into bouts, which the game card uses as the numerator of the
// disconnection rate: Player(3, 1, 0, 2) has 4 games and bouts 2, so the card shows 50.00%. The
// fixed silver, score, minutes and value116 reappear as literals in the expected lines.
PlayerRecord Player(int32_t wins, int32_t losses, int32_t draws, int32_t disconnections)
{
    PlayerRecord player{};
    player.userId = 77;
    std::strcpy(player.name, "Nord");
    std::strcpy(player.levelText, "新手");
    player.silver = 1200;
    player.score = 35;
    player.minutes = 90;
    player.value116 = 42;
    player.wins = wins;
    player.losses = losses;
    player.draws = draws;
    player.bouts = disconnections;
    return player;
}

// Both rates divide by wins + losses + draws. A sum of zero or less, such as 1 - 5 + 0 = -4, gives
// the fixed 0.00% and 100% instead of a division. The largest counts add up to twice INT32_MAX, so
// the sum needs a type wider than 32 bits to come out at 50.00%.
TEST(DetailCardContentTest, GameCardRatesGuardTheSumOfGames)
{
    struct Row {
        const char* what;
        PlayerRecord player;
        std::string disconnections;
        std::string winRate;
    } rows[] = {
        {"no games", Player(0, 0, 0, 0), "0.00%", "100%"},
        {"counts summing to 0", Player(3, -3, 0, 1), "0.00%", "100%"},
        {"a negative sum", Player(1, -5, 0, 1), "0.00%", "100%"},
        {"games", Player(3, 1, 0, 2), "50.00%", "75.00%"},
        {"largest counts", Player(INT32_MAX, INT32_MAX, 0, INT32_MAX), "50.00%", "50.00%"},
    };
    for (const Row& row : rows) {
        const DetailCardContent card = GameDetailCard(row.player, false, "Character5Type3");
        ASSERT_EQ(card.texts.size(), 12u) << row.what;  // the name and eleven lines
        EXPECT_EQ(card.texts[6].text, "断 线 率 ： " + row.disconnections) << row.what;
        EXPECT_EQ(card.texts[11].text, "   胜 率 ： " + row.winRate) << row.what;
    }
}

TEST(DetailCardContentTest, GameCardPutsTheRoomsCurrencyFirstInTheBrighterColour)
{
    const PlayerRecord player = Player(3, 1, 0, 2);
    const std::string silver = "   银 子 ： 1200 两";
    const std::string wealth = "财富等级 ： " + CGameAppBase::GetWealthTitle(1200);
    const std::string score = "   积 分 ： 35";
    const std::string level = "   级 别 ： 新手";
    struct Row {
        bool silverRoom;
        std::vector<std::string> firstFour;
    } rows[] = {{true, {silver, wealth, score, level}}, {false, {score, level, silver, wealth}}};
    for (const Row& row : rows) {
        const DetailCardContent card = GameDetailCard(player, row.silverRoom, "Character5Type3");
        ASSERT_EQ(card.pictures.size(), 1u);
        EXPECT_EQ(card.pictures[0].image, "Character5Type3");
        EXPECT_EQ(card.pictures[0].x, 10);
        EXPECT_EQ(card.pictures[0].width, 135);
        EXPECT_EQ(card.pictures[0].height, 270);
        const DetailCardText& name = card.texts[0];
        EXPECT_EQ(name.text, "Nord");
        EXPECT_EQ(name.weight, 700);
        EXPECT_EQ(name.size, 14);
        EXPECT_EQ(name.colour, 3725542u);
        EXPECT_TRUE(name.centred);
        EXPECT_EQ(name.x, 195);
        EXPECT_EQ(name.y, 46);
        // The name is texts[0], so line i sits at texts[i + 1]. The lines are 18 apart, from y 70
        // for the first to 250 for the eleventh, and the brighter colour goes by position: the
        // first two lines get it in either kind of room.
        for (size_t i = 0; i < 11; ++i) {
            const DetailCardText& line = card.texts[i + 1];
            EXPECT_EQ(line.x, 145);
            EXPECT_EQ(line.y, 70 + 18 * static_cast<int>(i));
            EXPECT_EQ(line.weight, 400);
            EXPECT_EQ(line.colour, i < 2 ? 6023382u : 13495505u) << i;
            if (i < 4) {
                EXPECT_EQ(line.text, row.firstFour[i]) << row.silverRoom << " " << i;
            }
        }
        EXPECT_EQ(card.texts[5].text, "   经 验 ： 90");
        EXPECT_EQ(card.texts[7].text, "   网 速 ： 42");
    }
}

TEST(DetailCardContentTest, MatchCardTakesThisMatchsCountsFromTheMatchRecord)
{
    MatchPlayerRecord player{};
    player.userId = 77;
    player.value16 = 9;  // the character id
    std::strcpy(player.name, "Nord");
    auto* bytes = reinterpret_cast<uint8_t*>(&player);
    // Writes by byte offset, so the test pins where the conversion reads its counts, whatever the
    // fields there are called.
    const auto put = [bytes](size_t offset, int32_t value) { std::memcpy(bytes + offset, &value, 4); };
    put(96, 4);     // level
    put(100, 120);  // level points
    put(264, 200);  // next level's points
    put(108, 6);    // wins, losses, draws
    put(112, 2);
    put(116, 0);
    put(196, 2);  // this match
    put(200, 1);
    put(204, 3);
    const MatchDetailRecord record = MatchDetailFrom(player);
    EXPECT_EQ(record.userId, 77);
    EXPECT_EQ(record.characterId, 9);
    EXPECT_STREQ(record.name, "Nord");
    EXPECT_EQ(record.level, 4);
    EXPECT_EQ(record.wins, 6);
    EXPECT_EQ(record.losses, 2);
    EXPECT_EQ(record.matchWins, 2);
    EXPECT_EQ(record.matchLosses, 1);
    EXPECT_EQ(record.matchDraws, 3);

    const DetailCardContent card = MatchDetailCard(record, "Character9Type3");
    ASSERT_EQ(card.pictures.size(), 2u);
    EXPECT_EQ(card.pictures[1].image, "bit_Duan");
    EXPECT_EQ(card.pictures[1].frame, 4);
    EXPECT_EQ(card.pictures[1].x, 205);
    EXPECT_EQ(card.pictures[1].y, 65);
    EXPECT_EQ(card.texts[0].x, 190);
    EXPECT_EQ(card.texts[0].y, 45);
    std::vector<std::string> values;
    // The values share x 205, and filtering on it leaves the other texts out. The rate comes from
    // the overall counts, 6 / (6 + 2 + 0) = 75.00%, while the last line takes this match's 2, 1
    // and 3.
    for (const DetailCardText& text : card.texts)
        if (text.x == 205)
            values.push_back(text.text);
    EXPECT_EQ(values, (std::vector<std::string>{"120/200", "6", "2", "0", "75.00%",
                                                "<c=255>2胜<c=65280>1负<c=1892862>3平"}));
    MatchDetailRecord empty{};
    EXPECT_EQ(MatchDetailCard(empty, "").texts.back().text, "<c=255>0胜<c=65280>0负<c=1892862>0平");
    std::vector<std::string> rates;
    // The loop binds to a member of a temporary card, which keeps the whole card alive until the
    // loop ends. With no games at all the rate is 100%, as on the game card.
    for (const DetailCardText& text : MatchDetailCard(empty, "").texts)
        if (text.y == 190 && text.x == 205)
            rates.push_back(text.text);
    EXPECT_EQ(rates, (std::vector<std::string>{"100%"}));
}

}  // namespace

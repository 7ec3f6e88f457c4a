/*
 * Checks how hall scenario text becomes StandInOptions, and how errors name their place. One long
 * text sets nearly every directive at once, so values that reach more than one part of the options
 * can be compared after a single parse. A second, one-line text covers match mode with fresh
 * options, and a table of bad lines checks the start of each error message.
 */
#include "tools/hallstandin/HallScenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hallstandin::Cue;
using hallstandin::StandInOptions;

TEST(HallScenarioTest, DirectivesFillTheOptions)
{
    // The file is UTF-8 (the test's plain literals are GBK).
    const std::string text = reinterpret_cast<const char*>(u8R"(# one table
user 7001
table 12
seat 2
room 501
game-id 30
title "周末 牌局"
host "game.example.com"
port 6000
room-options 4
room-configs 0x40
room-record 77 3 "华东区" "新手房" "ad.example.com" "notice.example.com"
player 7000 0 "甲" 5000 120
player 7001 2 "我"
looker 8000 1 "看客"
levels "新手|入门|高手"
rooms-mode 1
neighbour 500 0 100 0 0
neighbour 501 100 200 0 0
start mismatch
sign late 7000
cue looker 100 8100 1
cue detail 0 7000
cue close 2000
relaunch-on-switch
fields 12
)");
    StandInOptions options;
    std::string error;
    // The later checks depend on a complete parse, so the test stops here on failure and prints
    // the parser's message.
    ASSERT_TRUE(hallstandin::ParseHallScenario(text, "t.scn", options, error)) << error;
    EXPECT_EQ(options.fields.userId, 7001);
    EXPECT_EQ(options.fields.table, 12);
    EXPECT_EQ(options.fields.seat, 2);
    EXPECT_EQ(options.fields.roomId, 501);
    EXPECT_EQ(options.fields.title, "周末 牌局");  // GBK in the records
    EXPECT_EQ(options.fields.host, "game.example.com");
    EXPECT_EQ(options.fields.port, 6000);
    EXPECT_EQ(options.fields.roomConfigs, 0x40);
    EXPECT_EQ(options.fieldCount, 12);
    // The room-record line fills the game's room and is independent of "room 501": fields.roomId
    // stays 501 while this id is 77.
    EXPECT_EQ(options.game.room.roomId, 77);
    EXPECT_EQ(std::string(options.game.room.roomName), "新手房");
    EXPECT_EQ(std::string(options.game.room.noticeHost), "notice.example.com");
    // The size is asserted before the players are indexed; they keep the order of their lines, so
    // user 7000 is first.
    ASSERT_EQ(options.game.players.size(), 2u);
    EXPECT_EQ(options.game.players[0].silver, 5000);
    EXPECT_EQ(options.game.players[0].score, 120);
    EXPECT_EQ(std::string(options.game.players[0].name), "甲");
    ASSERT_EQ(options.game.lookers.size(), 1u);
    EXPECT_EQ(options.game.lookers[0].lookOn, 1);
    EXPECT_EQ(options.game.levelNames, "新手|入门|高手");
    EXPECT_EQ(options.game.room.levelNamesFlag, 1);
    // These come from the two neighbour lines; the room-record line does not add to them.
    EXPECT_EQ(options.game.rooms.size(), 2u);
    EXPECT_EQ(options.game.roomsMode, 1);
    // The one "table 12" line reaches both the launch fields and the game's table record.
    EXPECT_EQ(options.game.table.tableNo, 12);
    EXPECT_EQ(options.startMode, hallstandin::StartMode::OwnMismatch);
    EXPECT_EQ(options.signMode, hallstandin::SignMode::Late);
    EXPECT_EQ(options.lateSignMs, 7000);
    // Cues stay in file order and are not sorted by time: their delays are 100, 0 and 2000 ms.
    ASSERT_EQ(options.cues.size(), 3u);
    EXPECT_EQ(options.cues[0].kind, Cue::Kind::LookerOnJoined);
    // In a looker cue the delay comes first and the user id second, so "100 8100 1" means user
    // 8100 after 100 ms.
    EXPECT_EQ(options.cues[0].player.userId, 8100);
    EXPECT_EQ(options.cues[0].delayMs, 100);
    EXPECT_EQ(std::string(options.cues[1].player.name), "甲");  // a known player's record
    EXPECT_EQ(options.cues[2].kind, Cue::Kind::CloseLink);
    EXPECT_TRUE(options.relaunchOnRoomSwitch);
    // No line sets this directly; it follows from "user 7001", so the match data and the launch
    // fields agree on the user.
    EXPECT_EQ(options.matchData.own.userId, 7001);

    // Separate options keep the long text's values out of this check.
    StandInOptions match;
    const std::string matchText = reinterpret_cast<const char*>(u8"match \"周末杯\" \"http://award.example.com/\"\n");
    ASSERT_TRUE(hallstandin::ParseHallScenario(matchText, "m", match, error));
    EXPECT_TRUE(match.match);
    EXPECT_EQ(std::string(match.matchData.match.matchName), "周末杯");
}

TEST(HallScenarioTest, ErrorsNameTheLine)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"user\n", "s:1: user needs a number"},
        {"\nplayer 1 2\n", "s:2: player needs USER SEAT \"NAME\""},
        {"sign maybe\n", "s:1: sign is answer, none, other-user or late"},
        {"cue jump 10\n", "s:1: cue needs looker|left|detail|nothing|close and MS"},
        {"table 1 2\n", "s:1: too much on the line"},
        {"teleport\n", "s:1: unknown directive teleport"},
        {"title \"open\n", "s:1: "},
    };
    for (const Case& c : cases) {
        // New options and a new error string for each case, so nothing carries over from the one
        // before.
        StandInOptions options;
        std::string error;
        EXPECT_FALSE(hallstandin::ParseHallScenario(c.text, "s", options, error)) << c.text;
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

}  // namespace

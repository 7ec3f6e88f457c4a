/*
 * Covers who sits and who looks on at a table, and what becomes of seat data, player objects and
 * the host as people come and go. SeatPlayer returns the number of seated players, or -1 when it
 * refuses; RemovePlayer returns the seat it cleared, or -1 when there was none. LivePlayers counts
 * the player objects in existence, so comparing it before and after shows that none is left
 * behind. The later tests deal with readiness, agreement, the seating list, the settings file and
 * made-up players.
 */
#include "rules/CGameTableBase.h"

#include "tests/rules/TableFixture.h"
#include "tests/support/TempFolder.h"

#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

using table_test::LivePlayers;
using table_test::MakePlayer;
using Seats = table_test::TableTest<CGameTableBase>;

TEST_F(Seats, TakenOrBadSeatsAreRefusedAndChangeNothing)
{
    const int live = LivePlayers();
    ASSERT_EQ(table_.SeatPlayer(MakePlayer(1, 2)), 1);
    auto second = MakePlayer(2, 2);
    // The move is only a cast, and a refusal must leave the object with the caller. Taking the
    // pointer by value would empty it even then, and the next check would fail.
    EXPECT_EQ(table_.SeatPlayer(std::move(second)), -1);
    ASSERT_NE(second, nullptr);  // still the caller's
    EXPECT_EQ(table_.SeatPlayerAt(2)->userId, 1);
    EXPECT_FALSE(table_.IsSeatedPlayer(2));
    for (int seat : {-1, 4, 1000}) {
        auto bad = MakePlayer(3, seat);
        EXPECT_EQ(table_.SeatPlayer(std::move(bad)), -1);
        EXPECT_NE(bad, nullptr);
    }
    EXPECT_EQ(table_.PlayerCount(), 1);
    EXPECT_EQ(table_.SeatPlayer(nullptr), -1);
    second.reset();
    // With true the players are removed as well, while Reset(false) keeps them seated. The refused
    // player was freed just above, so the count is back where it began.
    table_.Reset(true);
    EXPECT_EQ(LivePlayers(), live);
}

TEST_F(Seats, LookersOnDoNotTakeSeats)
{
    SeatFour();
    EXPECT_TRUE(table_.IsFull());
    // The last argument makes this a looker-on. Seat 1 being taken does not matter, and the result
    // is still the four seated players.
    EXPECT_EQ(table_.SeatPlayer(MakePlayer(200, 1, 0, 0, true)), 4);
    EXPECT_EQ(table_.SeatPlayer(MakePlayer(201, 1, 0, 0, true)), 4);
    EXPECT_EQ(table_.PlayerCount(), 4);
    EXPECT_TRUE(table_.IsFull());
    EXPECT_EQ(table_.LookerOnCount(1), 2);
    EXPECT_TRUE(table_.IsLookerOn(200));
    EXPECT_FALSE(table_.IsSeatedPlayer(200));
    EXPECT_EQ(table_.FindLookerOn(200)->userId, 200);
    EXPECT_EQ(table_.FindSeatedPlayer(200), nullptr);
    EXPECT_EQ(table_.FindSeatedPlayer(103)->seat, 2);
    EXPECT_EQ(table_.SeatPlayer(MakePlayer(105, 0)), -1);  // the table is full

    table_.RemoveLookerOn(200, 1);
    EXPECT_FALSE(table_.IsLookerOn(200));
    EXPECT_EQ(table_.LookerOnCount(1), 1);
    // A looker-on is listed both at a seat and in the table's players map. With false only the
    // seat's list lets go of the user; with true the map entry goes too.
    table_.RemoveFromAllSeats(201, false);
    EXPECT_EQ(table_.LookerOnCount(1), 0);
    EXPECT_TRUE(table_.IsLookerOn(201));  // still in the players map
    table_.RemoveFromAllSeats(201, true);
    EXPECT_FALSE(table_.IsLookerOn(201));
}

TEST_F(Seats, ReplacingAnEntryDestroysTheOldObjectAndDropsItsSeat)
{
    const int live = LivePlayers();
    // User 7 is seated again and again below. The table keeps one object per user, so the live
    // count stays at one more than at the start and the place held before is given up.
    ASSERT_EQ(table_.SeatPlayer(MakePlayer(7, 0, 0, 0, true)), 0);  // looking on at seat 0
    ASSERT_EQ(LivePlayers(), live + 1);
    ASSERT_EQ(table_.SeatPlayer(MakePlayer(7, 1)), 1);  // now sits at seat 1
    EXPECT_EQ(LivePlayers(), live + 1);
    EXPECT_EQ(table_.LookerOnCount(0), 0);
    EXPECT_TRUE(table_.IsSeatedPlayer(7));

    ASSERT_EQ(table_.SeatPlayer(MakePlayer(7, 3)), 1);  // moves to seat 3
    EXPECT_EQ(LivePlayers(), live + 1);
    EXPECT_EQ(table_.SeatPlayerAt(1), nullptr);
    EXPECT_EQ(table_.SeatPlayerAt(3)->userId, 7);
    // A full table still lets a seated user's entry be replaced.
    for (int seat : {0, 1, 2})
        ASSERT_GT(table_.SeatPlayer(MakePlayer(10 + seat, seat)), 0);
    EXPECT_EQ(table_.SeatPlayer(MakePlayer(7, 3)), 4);
    // User 7 counts once, together with the three players added above.
    EXPECT_EQ(LivePlayers(), live + 4);
}

TEST_F(Seats, RemovingPlayersAndHandingOverTheHost)
{
    const int live = LivePlayers();
    SeatFour();
    // User 300 looks on at seat 2, the seat of user 103, who is removed next.
    table_.SeatPlayer(MakePlayer(300, 2, 0, 0, true));
    table_.SetHost(103);
    table_.AddUserRecord(103, "a");
    table_.AddUserRecord(103, "b");
    table_.AddUserRecord(104, "c");
    // The seat gets a state and properties first, so the zeros checked after the removal mean
    // something.
    table_.SetSeatStateWord(2, kSeatStateReady);
    table_.SetSeatWords(2, kPropertySilverPlay, kSecondNoLevelTitles);

    EXPECT_EQ(table_.RemovePlayer(103, true), 2);
    EXPECT_EQ(table_.SeatPlayerAt(2), nullptr);
    EXPECT_EQ(table_.SeatStateWord(2), 0);
    EXPECT_EQ(table_.SeatProperty(2), 0);
    EXPECT_EQ(table_.SideOf(2), -1);
    EXPECT_EQ(table_.LookerOnCount(2), 0);
    EXPECT_EQ(table_.UserRecordCount(103), 0);
    EXPECT_EQ(table_.UserRecordCount(104), 1);
    EXPECT_EQ(table_.HostUserId(), 101);  // the lowest remaining user id
    EXPECT_TRUE(table_.HostChanged());
    // The user has already left, so there is no seat to report.
    EXPECT_EQ(table_.RemovePlayer(103, true), -1);

    // Without destroy the object is handed back.
    std::unique_ptr<TablePlayer> kept;
    // The object comes back through the last argument and now belongs to the test. It has to be
    // freed before the live count at the end.
    EXPECT_EQ(table_.RemovePlayer(104, false, &kept), 3);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->userId, 104);
    kept.reset();

    // A looker-on leaves the table and no seat is cleared.
    EXPECT_EQ(table_.RemovePlayer(300, true), -1);
    EXPECT_FALSE(table_.IsLookerOn(300));

    table_.SetHost(101);
    EXPECT_EQ(table_.RemovePlayer(101, true), 0);
    EXPECT_EQ(table_.HostUserId(), 102);
    EXPECT_EQ(table_.RemovePlayer(102, true), 1);
    EXPECT_EQ(table_.HostUserId(), 0);  // nobody left
    EXPECT_TRUE(table_.IsEmpty());
    EXPECT_FALSE(table_.HasPlayers());
    EXPECT_EQ(LivePlayers(), live);
}

TEST_F(Seats, ReadinessAndSeatFlags)
{
    SeatFour();
    EXPECT_EQ(table_.MarkReady(1), 1);
    // The result is the seat number passed in, even for 9, which is not a seat of this table.
    EXPECT_EQ(table_.MarkReady(9), 9);
    EXPECT_EQ(table_.SeatStateWord(1), kSeatStateReady);
    // Seating again clears the ready bit.
    table_.SeatPlayer(MakePlayer(102, 1));
    EXPECT_EQ(table_.SeatStateWord(1), 0);

    table_.MarkReady(0);
    table_.MarkReady(2);
    // Seats 1 and 3 are not ready, but on an ordinary table that does not make them sit out.
    EXPECT_FALSE(table_.ResetSeatFlags());
    EXPECT_EQ(At(1).sitsOut, 0);
    table_.SetSeatWords(0, 0, kSecondSeatCopies);  // a table that may start without every seat
    EXPECT_FALSE(table_.ResetSeatFlags());
    EXPECT_EQ(At(0).sitsOut, 0);
    EXPECT_EQ(At(1).sitsOut, 1);
    EXPECT_EQ(At(3).sitsOut, 1);
    EXPECT_EQ(table_.NotReadyCount(1), 1);
    // Each call adds one for a seat that sits out, so seat 1 goes from 1 to 2 while the ready seat
    // 0 stays at 0. The call made before the mode was switched on did not count.
    table_.ResetSeatFlags();
    EXPECT_EQ(table_.NotReadyCount(1), 2);
    EXPECT_EQ(table_.NotReadyCount(0), 0);
    // Bits 1 and 3 are set: a seat that sits out counts as empty here although a player is in it.
    EXPECT_EQ(table_.EmptySeatMask(), 0xA);
    // This bit on a single seat is enough to change the result to true and bring seat 1 back into
    // play.
    table_.SetSeatWords(1, 0, kSecondBit2);
    EXPECT_TRUE(table_.ResetSeatFlags());
    EXPECT_EQ(At(1).sitsOut, 0);
}

TEST_F(Seats, OthersAgree)
{
    SeatFour();
    EXPECT_FALSE(table_.OthersAgree(0));
    table_.SetAgreement(0, 1, true);
    table_.SetAgreement(2, 2, true);  // seat 2 agrees to everything
    // Seats 1 and 2 have agreed, but seat 3 has not, and one missing voice is enough for a no.
    EXPECT_FALSE(table_.OthersAgree(0));
    At(3).sitsOut = 1;  // not playing: no say
    EXPECT_TRUE(table_.OthersAgree(0));
}

TEST_F(Seats, OnlineStateAndRecord)
{
    SeatFour();
    At(1).online = false;
    At(2).sitsOut = 1;
    // Four seats, less the one offline and the one sitting out.
    EXPECT_EQ(table_.OnlineCount(), 2);
    EXPECT_TRUE(table_.SeatOnline(0));
    EXPECT_FALSE(table_.SeatOnline(1));
    EXPECT_FALSE(table_.SeatOnline(2));
    EXPECT_FALSE(table_.SeatOnline(8));
    EXPECT_FALSE(table_.OnlineRecord().has_value());
    table_.SetOnlineRecord(std::string("state"));
    EXPECT_EQ(*table_.OnlineRecord(), "state");
    // This drops the online record but keeps the players, so four are still counted below.
    table_.Reset(false);
    EXPECT_FALSE(table_.OnlineRecord().has_value());
    EXPECT_EQ(table_.PlayersWithPositiveId(), 4);
}

TEST_F(Seats, CollectSeatingNeedsEverySeatMarked)
{
    SeatFour(500, 250);
    table_.SetLevelTitle(4, "Title");
    // One word for the number of seats, then 13 words per seat: user id, seat, score, silver,
    // level and, from the sixth word on, the title text. That makes 53 words.
    int32_t out[1 + 13 * 4];
    // The size is right, but no seat carries the required mark yet.
    EXPECT_FALSE(table_.CollectSeating(out, 53));
    for (int seat = 0; seat < 4; ++seat)
        table_.SetSeatStateWord(seat, kSeatStateBit1);
    EXPECT_FALSE(table_.CollectSeating(out, 52));  // too small
    ASSERT_TRUE(table_.CollectSeating(out, 53));
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1 + 13 * 2 + 0], 103);
    EXPECT_EQ(out[1 + 13 * 2 + 1], 2);
    EXPECT_EQ(out[1 + 13 * 2 + 2], 250);
    EXPECT_EQ(out[1 + 13 * 2 + 3], 500);
    EXPECT_EQ(out[1 + 13 * 2 + 4], 5);  // 250 is level 5
    // Only level 4 has been given a title so far, so a player of level 5 gets an empty one.
    EXPECT_EQ(std::strcmp(reinterpret_cast<const char*>(out + 1 + 13 * 2 + 5), ""), 0);
    table_.SetLevelTitle(5, "Five");
    ASSERT_TRUE(table_.CollectSeating(out, 53));
    EXPECT_STREQ(reinterpret_cast<const char*>(out + 1 + 13 * 2 + 5), "Five");
}

TEST(TableBaseSeatNames, SignsOfTheEightSeats)
{
    // Seats 0 to 7 have a sign of their own; a number outside that range gets the bare name.
    EXPECT_EQ(CGameTableBase::SeatName(0), "游戏玩家【甲】");
    EXPECT_EQ(CGameTableBase::SeatName(7), "游戏玩家【辛】");
    EXPECT_EQ(CGameTableBase::SeatName(8), "游戏玩家");
    EXPECT_EQ(CGameTableBase::SeatName(-1), "游戏玩家");
}

TEST(TableBaseKickTime, SoloSettingsWithAndWithoutTheFile)
{
    // The temporary folder serves as the program folder, so there is no settings file at first and
    // the default of 120 applies.
    testing_support::TempFolder folder(true);
    CGameTableBase table;
    EXPECT_EQ(CGameTableBase::SoloSettingsFile(), "VaMusvr.ini");
    EXPECT_EQ(table.KickTime(), 120);
    ASSERT_TRUE(platform::IniWriteString("VaMuSvr.ini", "SoloAlone", "KickTime", "45"));
    EXPECT_EQ(table.KickTime(), 45);  // names match without regard to case
    // The first four letters of the program name start the file name, so Zabrik leads to
    // Zabrsvr.ini. That file does not exist, and the default returns.
    CGameTableBase::SetProgramFileName("Zabrik");
    EXPECT_EQ(CGameTableBase::SoloSettingsFile(), "Zabrsvr.ini");
    EXPECT_EQ(table.KickTime(), 120);
    // The name is static and would stay in force for later tests, so it is put back.
    CGameTableBase::SetProgramFileName("VaMuSvr");
}

TEST_F(Seats, MadeUpPlayersFollowTheirRules)
{
    std::set<int> sexes;
    // The players are drawn at random, so 400 rounds try the ranges many times and make it all but
    // certain that both sexes appear.
    for (int i = 0; i < 400; ++i) {
        MadeUpPlayer e{};
        e.seat = i % 4;
        table_.MakeUpPlayer(e);
        sexes.insert(e.sex);
        EXPECT_TRUE(e.flag == 0 || e.flag == 1);
        EXPECT_GE(e.picture, 0);
        EXPECT_LT(e.picture, 107);
        EXPECT_GE(e.value, 10);
        EXPECT_LE(e.value, 100);
        EXPECT_GE(e.face, 0);
        EXPECT_LT(e.face, 187);
        // Each sex has one face it must not get: 0 for sex 1, and 1 for the other.
        if (e.sex == 1)
            EXPECT_NE(e.face, 0);
        else
            EXPECT_NE(e.face, 1);
        EXPECT_EQ(e.score, 1000);
        EXPECT_EQ(e.silver, 100);
        EXPECT_EQ(e.level, 4);
        EXPECT_EQ(std::string(e.name), CGameTableBase::SeatName(e.seat));
    }
    EXPECT_EQ(sexes.size(), 2u);
}

TEST_F(Seats, MadeUpNamesAndPairs)
{
    MadeUpPlayer entries[4] = {};
    for (int i = 0; i < 4; ++i) {
        entries[i].seat = i;
        // Entry 1 stays unused so that the name list below has a gap to close.
        entries[i].inUse = i != 1;
    }
    table_.MadeUpAll(0, entries, 4);
    EXPECT_STREQ(entries[2].name, CGameTableBase::SeatName(2).c_str());
    EXPECT_EQ(entries[0].name[0], '\0');  // the seat's own entry is left alone
    EXPECT_EQ(table_.MadeUpNames(entries, 4), 3);
    // Names are stored without gaps: entry 1 is unused, so slot 1 holds the name of entry 2.
    EXPECT_STREQ(table_.MadeUpNameSlot(1), entries[2].name);
    const int32_t* cell = table_.MadeUpPairRow(0, 3);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell[0], entries[3].sex);
    EXPECT_EQ(cell[2], entries[3].face);
    // Only the seat is filled in, so the sex, picture and face compared below have to come from
    // the stored pair.
    MadeUpPlayer looked{};
    looked.seat = 3;
    table_.MadeUpPairLookup(0, 3, looked);
    EXPECT_EQ(looked.sex, entries[3].sex);
    EXPECT_EQ(looked.picture, entries[3].picture);
    EXPECT_EQ(looked.face, entries[3].face);
    // Seat 4 is off the table and gives a null pointer, so a caller has to check before reading
    // the cell.
    EXPECT_EQ(table_.MadeUpPairRow(0, 4), nullptr);
}

}  // namespace

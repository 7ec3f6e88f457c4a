/*
 * Checks that a new rules object makes its table record only when it is first needed, that
 * constructing one puts its card callbacks in force, and what InitTableRecord writes into a
 * record.
 */
#include "rules/CVamuRules.h"

#include "rules/CardModel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CVamuRules, RecordIsMadeOnFirstUseWithLevelFaceTwo)
{
    CVamuRules rules;
    EXPECT_FALSE(rules.HasTableRecord());
    // This read is what makes the record, so it has to stand between the two checks of
    // HasTableRecord. Face value 1 is the two.
    EXPECT_EQ(rules.GetLevelFace(), 1);
    EXPECT_TRUE(rules.HasTableRecord());
    rules.SetLevelFace(13);
    EXPECT_EQ(rules.GetLevelFace(), 13);
    EXPECT_EQ(rules.OwnRecord()->levelFace, 13);
    EXPECT_EQ(rules.OwnGamePart(), reinterpret_cast<unsigned char*>(rules.OwnRecord()) + 532);
    EXPECT_EQ(rules.OwnSeatBlock(3), &rules.OwnRecord()->seats[3]);
    EXPECT_EQ(rules.OwnSeatBlock(4), nullptr);
    EXPECT_EQ(rules.OwnSeatBlock(-1), nullptr);
}

TEST(CVamuRules, ConstructionInstallsTheGameCallbacks)
{
    CVamuRules rules;
    EXPECT_EQ(InstalledCardCallbacks().value, CVamuRules::GameCallbacks().value);
    // The free function forwards to the installed callbacks, so the big joker's 15 shows that they
    // work.
    EXPECT_EQ(CardValue(53, 0), 15);
}

TEST(TableRecords, InitTableRecord)
{
    InitTableRecord(nullptr);  // does nothing
    TableSnapshot s;
    // The pattern is neither 0 nor -1, so a field that InitTableRecord leaves untouched shows up
    // below.
    std::memset(&s, 0x5A, sizeof s);
    InitTableRecord(&s);
    EXPECT_EQ(s.lastPlaySeat, -1);
    EXPECT_EQ(s.levelFace, 1);
    EXPECT_EQ(s.newTrick, 1);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(s.header.hand[i], -1);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(s.trickPointCards[i], -1);
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(s.seats[seat].turnSeconds, 30);
        EXPECT_EQ(s.seats[seat].usedSeconds, 0);
        for (int i = 0; i < 27; ++i)
            EXPECT_EQ(s.latestPlay[seat][i], -1);
    }
    // Everything else is zero, the partner hand and the last play included.
    EXPECT_EQ(s.header.partnerHand[0], 0);
    EXPECT_EQ(s.lastPlay.cards[0], 0);
    EXPECT_EQ(s.cards[107].id, 0);
    EXPECT_EQ(s.header.dealId[0], 0);
}

}  // namespace

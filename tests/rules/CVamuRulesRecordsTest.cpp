/*
 * Checks the fixed-size records the table fills for a viewer and the readers that turn raw request
 * bytes back into play and pass records. The fixture tests first get a bout running, then hand a
 * builder a buffer with its size and compare the returned byte count and the fields. Sizes are
 * written as plain numbers, so a change to a record's layout fails here. What a seat may see
 * depends on the viewer, on the looker-on flag and on the state of the deal. A play read from cut
 * bytes goes on to ValidatePlay, which decides whether its claimed count holds.
 */
#include "rules/CVamuRules.h"

#include "tests/rules/RulesFixture.h"

#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Records = table_test::RulesTest;

// The size is 64 bytes plus 4 for each card, with the count held between 0 and 64: three cards
// give 64 + 12 = 76, 500 cards give the full 64 + 256 = 320, and -4 gives the bare 64.
TEST(TableRecordLayouts, PlayRequestsAreCutAfterTheirCards)
{
    EXPECT_EQ(PlayRequestSize(0), 64u);
    EXPECT_EQ(PlayRequestSize(3), 76u);
    EXPECT_EQ(PlayRequestSize(64), 320u);
    EXPECT_EQ(PlayRequestSize(500), 320u);
    EXPECT_EQ(PlayRequestSize(-4), 64u);
}

// Counts the cards in an owner's hand whose id is disclosed. The id test matters because hidden
// cards stay in the snapshot with their state and owner, so without it each hand would count as
// visible.
int VisibleOf(const TableSnapshot& s, int owner)
{
    int n = 0;
    for (const CardRecord& card : s.cards)
        if (card.state == 1 && card.owner == owner && card.id != -1)
            ++n;
    return n;
}

TEST_F(Records, SnapshotShowsTheViewerOnlyItsOwnHand)
{
    StartFirstDeal();
    auto snapshot = std::make_unique<TableSnapshot>();
    // One byte short of 6076 yields 0; the builder does not deliver a partial snapshot.
    EXPECT_EQ(table_.BuildSnapshot(snapshot.get(), 6075, 0, false), 0);
    ASSERT_EQ(table_.BuildSnapshot(snapshot.get(), sizeof(TableSnapshot), 0, false), 6076);
    EXPECT_EQ(VisibleOf(*snapshot, 0), 27);
    for (int seat : {1, 2, 3})
        EXPECT_EQ(VisibleOf(*snapshot, seat), 0);
    for (const CardRecord& card : snapshot->cards) {
        if (card.state != 1)
            continue;
        EXPECT_EQ(card.playCount, 27);
        // A hidden card gives away only that it exists and who holds it; value, suit and face must
        // be blanked along with the id, since they would identify the card just as well.
        if (card.owner != 0) {
            EXPECT_EQ(card.value, -1);
            EXPECT_EQ(card.suit, -1);
            EXPECT_EQ(card.face, -1);
        }
    }
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(snapshot->seats[seat].handCount, 27);
    EXPECT_EQ(std::strlen(snapshot->header.dealId), 30u);
    EXPECT_EQ(snapshot->header.boutNumber, 1);
    EXPECT_EQ(snapshot->header.constant90, 90);
    EXPECT_EQ(snapshot->header.constant3, 3);
    EXPECT_EQ(snapshot->header.turnSeconds, 30);
    EXPECT_EQ(snapshot->header.hand[0], 0);  // no hand arrays in a snapshot

    // A looker-on without permission sees no hand at all.
    ASSERT_EQ(table_.BuildSnapshot(snapshot.get(), sizeof(TableSnapshot), 0, true), 6076);
    EXPECT_EQ(VisibleOf(*snapshot, 0), 0);

    // Once seat 0 has played out, its partner's hand opens to it.
    int hand[27];
    // The ids are copied out first, so the loop does not walk a hand that it is emptying.
    Hand(0, hand);
    for (int id : hand)
        ASSERT_TRUE(table_.MoveCard(0, 1, id));
    ASSERT_EQ(table_.BuildSnapshot(snapshot.get(), sizeof(TableSnapshot), 0, false), 6076);
    EXPECT_EQ(VisibleOf(*snapshot, 2), 27);
    EXPECT_EQ(VisibleOf(*snapshot, 1), 0);
    EXPECT_EQ(VisibleOf(*snapshot, 3), 0);
}

TEST_F(Records, ShowPartnerOpensThePartnersHand)
{
    SeatFour();
    table_.SetSeatWords(0, kPropertyShowPartner, 0);  // the show-partner option
    int out = -1;
    ASSERT_EQ(table_.StartBout(out, BoutParams{}), 1);
    auto snapshot = std::make_unique<TableSnapshot>();
    // Partners sit two seats apart, so viewer 3 sees seat 1 as well as its own hand, and seat 0
    // stays hidden.
    table_.BuildSnapshot(snapshot.get(), sizeof(TableSnapshot), 3, false);
    EXPECT_EQ(VisibleOf(*snapshot, 3), 27);
    EXPECT_EQ(VisibleOf(*snapshot, 1), 27);
    EXPECT_EQ(VisibleOf(*snapshot, 0), 0);
    EXPECT_EQ(snapshot->header.showPartner, 1);

    DealStartRecord start;
    ASSERT_EQ(table_.BuildDealStart(&start, sizeof start, 3, false), 532);
    int own[27];
    int partner[27];
    Hand(3, own);
    Hand(1, partner);
    EXPECT_EQ(start.handLength, 27);
    EXPECT_EQ(start.partnerHandLength, 27);
    // The comparison is bytewise, so the order of the cards must match too, not just the set.
    EXPECT_EQ(std::memcmp(start.hand, own, sizeof own), 0);
    EXPECT_EQ(std::memcmp(start.partnerHand, partner, sizeof partner), 0);
    ASSERT_EQ(table_.BuildDealStart(&start, sizeof start, 3, true), 532);
    EXPECT_EQ(start.hand[0], -1);
    EXPECT_EQ(start.partnerHand[26], -1);
    EXPECT_EQ(table_.BuildDealStart(&start, 531, 3, false), 0);
}

TEST_F(Records, TheElapsedTurnIsCappedFiveSecondsShortOfItsLength)
{
    StartFirstDeal();
    auto snapshot = std::make_unique<TableSnapshot>();
    AdvanceMs(12'900);
    table_.BuildSnapshot(snapshot.get(), sizeof(TableSnapshot), 0, false);
    EXPECT_EQ(snapshot->header.turnElapsedSeconds, 12);
    // In all 212.9 seconds have passed, but a 30 second turn reports at most 30 - 5 = 25.
    AdvanceMs(200'000);
    table_.BuildSnapshot(snapshot.get(), sizeof(TableSnapshot), 0, false);
    EXPECT_EQ(snapshot->header.turnElapsedSeconds, 25);
    // A turn length below 5 caps at 0, never below.
    ASSERT_TRUE(platform::IniWriteString("VaMuSvr.ini", "throwwait", "firstthrowtime", "3"));
    // The new length is written before the next bout starts. With 3 seconds the cap would come to
    // 3 - 5 = -2, so the ten seconds that pass are reported as 0.
    table_.EndDeal(0, 0);
    int out = -1;
    ASSERT_EQ(table_.StartBout(out, BoutParams{}), 1);
    AdvanceMs(10'000);
    table_.BuildSnapshot(snapshot.get(), sizeof(TableSnapshot), 0, false);
    EXPECT_EQ(snapshot->header.turnElapsedSeconds, 0);
}

TEST_F(Records, TableInformationCarriesTheHistory)
{
    StartFirstDeal();
    // The two indices differ, so a copy that swaps rows and columns would not pass.
    Own().history[3][4] = -12;
    Own().historyTotals[3] = -12;
    auto info = std::make_unique<TableInfoRecord>();
    EXPECT_EQ(table_.TableInfoSize(), 1096);
    EXPECT_EQ(table_.BuildTableInfo(info.get(), 1095), 0);
    ASSERT_EQ(table_.BuildTableInfo(info.get(), sizeof(TableInfoRecord)), 1096);
    EXPECT_EQ(info->base.seats, 4);
    EXPECT_EQ(info->base.boutNumber, 1);
    EXPECT_EQ(info->base.kickTime, 120);
    EXPECT_EQ(info->history[3][4], -12);
    EXPECT_EQ(info->historyTotals[3], -12);
    EXPECT_EQ(table_.SnapshotSize(), 6076);
    EXPECT_EQ(table_.DealStartSize(), 532);
    EXPECT_EQ(table_.ResultSize(), 976);
    DealResultRecord result;
    EXPECT_FALSE(table_.BuildResult(&result, 975));
}

}  // namespace

namespace {

TEST(TableRecordLayouts, PlayRequestsReadFromCutAndShortBytes)
{
    PlayRecord sent{};
    sent.seat = 2;
    sent.play.type = 0x2;
    sent.play.count = 64;  // claims more cards than it carries
    for (int i = 0; i < 64; ++i)
        sent.play.cards[i] = i;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&sent);

    PlayRecord got;
    // That is 72 + 3 = 75 bytes: two whole entries and three of the four bytes of the next. A
    // partly received entry is dropped and reads as -1, while the count keeps the sender's claim
    // of 64.
    ASSERT_TRUE(ReadPlayRequest(bytes, PlayRequestSize(2) + 3, got));  // the third entry is cut
    EXPECT_EQ(got.seat, 2);
    EXPECT_EQ(got.play.count, 64);
    EXPECT_EQ(got.play.cards[1], 1);
    EXPECT_EQ(got.play.cards[2], -1);
    EXPECT_EQ(got.play.cards[63], -1);
    // The length given is far larger than the record, so copying has to stop at the record's own
    // end.
    ASSERT_TRUE(ReadPlayRequest(bytes, 10'000, got));
    EXPECT_EQ(got.play.cards[63], 63);
    // One byte less than the fixed part fails, and the output is reset, so nothing from the
    // previous read remains in it.
    EXPECT_FALSE(ReadPlayRequest(bytes, 63, got));
    EXPECT_EQ(got.seat, 0);
    EXPECT_EQ(got.play.cards[0], -1);
    EXPECT_FALSE(ReadPlayRequest(nullptr, 320, got));

    PassRecord pass;
    EXPECT_FALSE(ReadPassRequest(bytes, 11, pass));
    ASSERT_TRUE(ReadPassRequest(bytes, 12, pass));
    EXPECT_EQ(pass.seat, 0);  // byte 8 of the play record: its table number
    EXPECT_EQ(pass.nextSeconds, 0);
}

}  // namespace

// A cut request that claims more cards than it carries is refused by the table.
TEST_F(Records, ACutRequestIsRefused)
{
    StartFirstDeal();
    const int seat = table_.TurnSeat();
    int hand[27];
    Hand(seat, hand);
    PlayRecord play = Request(seat, {hand[0]}, 0x1);
    ASSERT_TRUE(table_.ValidatePlay(play));
    // The bytes end after one card, so the second claimed entry is read as -1 and the play fails
    // validation.
    play.play.count = 2;
    PlayRecord got;
    ASSERT_TRUE(ReadPlayRequest(reinterpret_cast<const unsigned char*>(&play), PlayRequestSize(1), got));
    EXPECT_FALSE(table_.ValidatePlay(got));
    // With the honest count the same cut bytes pass, which shows that the refusal came from the
    // count and not from the cutting.
    play.play.count = 1;
    ASSERT_TRUE(ReadPlayRequest(reinterpret_cast<const unsigned char*>(&play), PlayRequestSize(1), got));
    EXPECT_TRUE(table_.ValidatePlay(got));
}

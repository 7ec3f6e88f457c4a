/*
 * Takes a table through a bout: refusing or starting it, scoring the deal, writing the result
 * lines and settling a player who leaves. StartBout returns 1 or a negative code, and its first
 * argument receives the seat at fault where a check goes seat by seat. A refused start must leave
 * the bout counters alone, so a test can mend the cause and try again on the same table. Between a
 * started bout and the next start the tests call Reset(false) or EndDeal. The scoring tests
 * override the scoring methods so that the amounts can be worked out by hand.
 */
#include "rules/CGameTableBase.h"

#include "tests/rules/TableFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using table_test::MakePlayer;
using Bout = table_test::TableTest<CGameTableBase>;

TEST_F(Bout, AnEmptySeatIsReportedAndNothingChanges)
{
    // Seat 2 stays empty, and that is the seat StartBout has to name.
    for (int seat : {0, 1, 3})
        table_.SeatPlayer(MakePlayer(10 + seat, seat));
    int out = -1;
    EXPECT_EQ(table_.StartBout(out, BoutParams{}), -10010);
    EXPECT_EQ(out, 2);
    EXPECT_EQ(table_.BoutCounter(), 0);
    EXPECT_EQ(table_.Status(), 0);
    EXPECT_EQ(table_.DealId()[0], '\0');
}

TEST_F(Bout, AStartedBoutSetsUpTheDeal)
{
    SeatFour();
    for (int seat = 0; seat < 4; ++seat)
        table_.SetSeatWords(seat, kPropertyNoTableFactor | kPropertyBit4000, 0);
    BoutParams p;
    p.baseScoreArg = 7;
    int out = -1;
    ASSERT_EQ(table_.StartBout(out, p), 1);
    EXPECT_EQ(table_.BoutCounter(), 1);
    EXPECT_TRUE(table_.FirstBoutMark());
    EXPECT_EQ(table_.BaseScore(), 7);
    EXPECT_EQ(table_.BaseSilver(), 0);  // no silver without property 0x4
    EXPECT_TRUE(table_.IsDealRunning());
    EXPECT_TRUE(table_.ValidSeat(table_.LeadSeat()));
    EXPECT_EQ(table_.TurnSeat(), table_.LeadSeat());
    EXPECT_EQ(std::strlen(table_.DealId()), 30u);
    EXPECT_GT(table_.BoutStartSeconds(), 0);
    for (int seat = 0; seat < 4; ++seat) {
        // In this base table each seat is a side of its own, so the side number equals the seat
        // number.
        EXPECT_EQ(table_.SideOf(seat), seat);
        EXPECT_EQ(At(seat).boutsHere, 1);
        EXPECT_EQ(table_.SeatCopyAt(seat).userId, 101 + seat);
    }
    EXPECT_FALSE(table_.NoBoutYet());
}

TEST_F(Bout, SilverAtTheMinimumIsAccepted)
{
    SeatFour(1000);
    for (int seat = 0; seat < 4; ++seat)
        table_.SetSeatWords(seat, kPropertySilverPlay, 0);
    BoutParams p;
    p.silverBasis = 1;
    p.minSilver = 1000;
    int out = -1;
    EXPECT_EQ(table_.StartBout(out, p), 1);
    EXPECT_EQ(table_.BaseSilver(), 8);  // k = 8 for a lowest silver of 1000, table -1
    table_.Reset(false);
    // One below the minimum is refused while exactly 1000 passed above, so the limit is inclusive.
    At(2).silver = 999;
    EXPECT_EQ(table_.StartBout(out, p), -10001);
    EXPECT_EQ(out, 2);
    // Without silver play (a seat lacks 0x4, or the option forbids it) silver is not checked.
    table_.SetSeatWords(1, 0, 0);
    // Seat 2 still has only 999 silver, so this start succeeds just because the silver check is
    // skipped.
    EXPECT_EQ(table_.StartBout(out, p), 1);
    table_.Reset(false);
    table_.SetSeatWords(1, kPropertySilverPlay, 0);
    // All four seats have silver play again, so the option alone has to turn the check off.
    table_.SetOption(0x400000);
    EXPECT_EQ(table_.StartBout(out, p), 1);
}

TEST_F(Bout, RefusalCodesComeInTheirOrderAndUseUpNothing)
{
    SeatFour(1000, 100);
    for (int seat = 0; seat < 4; ++seat)
        table_.SetSeatWords(seat, kPropertySilverPlay, 0);
    // Each seat gets one fault at the same time, so the code that comes back shows which check
    // runs first.
    At(0).silver = 10;       // -10001
    At(1).score = 5;         // -10100
    At(2).score = 9000;      // -10200
    // Nine equals maxBoutsPerPlayer, so a player who has reached the limit is already refused.
    At(3).boutsHere = 9;     // -10300
    BoutParams p;
    p.minSilver = 100;
    p.minScore = 50;
    p.maxScore = 5000;
    p.maxBoutsPerPlayer = 9;
    p.maxTableBouts = 2;

    struct Step {
        int code;
        int seat;
    };
    const Step steps[] = {{-10001, 0}, {-10100, 1}, {-10200, 2}, {-10300, 3}};
    for (const Step& step : steps) {
        int out = -1;
        EXPECT_EQ(table_.StartBout(out, p), step.code);
        EXPECT_EQ(out, step.seat);
        // A refusal counts for nobody: the table's counter stays 0 and seat 3 keeps just the 9 set
        // above.
        EXPECT_EQ(table_.BoutCounter(), 0);
        for (int seat = 0; seat < 4; ++seat)
            EXPECT_EQ(At(seat).boutsHere, seat == 3 ? 9 : 0);
        // Mend this fault and meet the next.
        switch (step.code) {
        case -10001: At(0).silver = 1000; break;
        case -10100: At(1).score = 100; break;
        case -10200: At(2).score = 100; break;
        default: At(3).boutsHere = 0; break;
        }
    }
    int out = -1;
    EXPECT_EQ(table_.StartBout(out, p), 1);
    table_.Reset(false);
    EXPECT_EQ(table_.StartBout(out, p), 1);
    table_.Reset(false);
    // Two bouts have been started, which is the table's limit, so the third is refused and both
    // counters stay at 2.
    EXPECT_EQ(table_.StartBout(out, p), -10400);
    EXPECT_EQ(table_.BoutCounter(), 2);
    EXPECT_EQ(At(0).boutsHere, 2);
}

TEST_F(Bout, TheTablesBoutLimitRefusesTheSixthBout)
{
    SeatFour();
    BoutParams p;
    p.maxTableBouts = 5;
    int out = -1;
    for (int bout = 1; bout <= 5; ++bout) {
        ASSERT_EQ(table_.StartBout(out, p), 1);
        // LastDealValue reports the first argument given here, which is why it is 5 after the last
        // bout.
        table_.EndDeal(bout, 0);
    }
    EXPECT_EQ(table_.StartBout(out, p), -10400);
    // Asking again gives the same code, and the counter below shows that refused attempts are not
    // counted.
    EXPECT_EQ(table_.StartBout(out, p), -10400);
    EXPECT_EQ(table_.BoutCounter(), 5);
    EXPECT_EQ(table_.LastDealValue(), 5);
}

TEST_F(Bout, FewerPlayersModeCountsReadySeats)
{
    for (int seat : {0, 2, 3})
        table_.SeatPlayer(MakePlayer(10 + seat, seat));
    // This word on one seat makes StartBout count ready seats instead of asking for a player in
    // each. Seat 1 stays empty throughout: two ready seats fall short of the three required, and
    // the third is enough.
    table_.SetSeatWords(0, 0, kSecondSeatCopies);
    table_.MarkReady(0);
    table_.MarkReady(3);
    BoutParams p;
    p.fewestReady = 3;
    // No seat has the number -7, so any write to the variable would show.
    int out = -7;
    EXPECT_EQ(table_.StartBout(out, p), -10010);
    EXPECT_EQ(out, -7);  // not set in this mode
    table_.MarkReady(2);
    EXPECT_EQ(table_.StartBout(out, p), 1);
    // Bit 1 stands for seat 1, the only seat without a player.
    EXPECT_EQ(table_.EmptySeatMask(), 0x2);
}

// A table whose scoring gives seat 0 and seat 2 one unit each and seats 1 and 3 minus one.
struct ScoringTable : CGameTableBase {
    int ScoreDeal(DealResultBase&, int32_t* results) override
    {
        // This adds to the results instead of setting them, so it depends on FinishDeal handing
        // over zeros. The test below finishes twice with one record, and a leftover 1 would double
        // the second score change.
        for (int seat = 0; seat < 4; ++seat)
            results[seat] += seat % 2 == 0 ? 1 : -1;
        return 0;
    }
    int ScoreChanges(DealResultBase& r, int32_t* score, int32_t* silver) override
    {
        // Changes are plain products: with a base score of 5 and base silver of 80, seats 0 and 2
        // gain 5 and 80 while seats 1 and 3 lose as much.
        for (int seat = 0; seat < 4; ++seat) {
            score[seat] = r.results[seat] * r.baseScore;
            silver[seat] = r.results[seat] * r.baseSilver;
        }
        return 0;
    }
};
using Results = table_test::TableTest<ScoringTable>;

// The last argument of FinishDeal decides whether the result counts. With true the results are
// worked out but the changes stay 0 and the players keep their score and silver; with false the
// changes are applied to them. Both calls work on the same bout.
TEST_F(Results, FinishDealRecordsOrSkipsTheResult)
{
    SeatFour(1000, 95);
    for (int seat = 0; seat < 4; ++seat)
        table_.SetSeatWords(seat, kPropertySilverPlay | kPropertyNoTableFactor, 0);
    table_.SetLevelTitle(3, "L3");
    table_.SetLevelTitle(4, "L4");
    BoutParams p;
    p.silverBasis = 10;
    p.baseScoreArg = 5;
    int out = -1;
    ASSERT_EQ(table_.StartBout(out, p), 1);
    DealResultBase r;
    // A size of 100 is too small for the record, so the call is refused and the bout can still be
    // finished afterwards.
    EXPECT_FALSE(table_.FinishDeal(&r, 100, false));
    ASSERT_TRUE(table_.FinishDeal(&r, sizeof r, true));
    EXPECT_EQ(r.endCode, -1);
    EXPECT_EQ(r.seats, 4);
    EXPECT_EQ(r.boutNumber, 1);
    EXPECT_EQ(r.baseScore, 5);
    // The basis of 10 is multiplied by 8, the factor for a lowest silver of 1000.
    EXPECT_EQ(r.baseSilver, 80);
    EXPECT_EQ(r.results[0], 1);
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(r.scoreChange[seat], 0);
        EXPECT_EQ(r.silverChange[seat], 0);
        EXPECT_EQ(At(seat).score, 95);
        EXPECT_EQ(At(seat).silver, 1000);
    }
    EXPECT_STREQ(r.levelTitles[0], "");  // the players' level (0) has no title
    EXPECT_EQ(r.nextBaseSilver, 80);

    ASSERT_TRUE(table_.FinishDeal(&r, sizeof r, false));
    EXPECT_EQ(r.scoreChange[0], 5);
    EXPECT_EQ(r.silverChange[1], -80);
    EXPECT_EQ(At(0).score, 100);
    EXPECT_EQ(At(1).score, 90);
    EXPECT_EQ(At(0).silver, 1080);
    EXPECT_EQ(At(1).silver, 920);
    // The level follows the new score: 95 + 5 = 100 reaches level 4, while seat 1 with 90 is at
    // level 3.
    EXPECT_EQ(At(0).level, 4);
    EXPECT_STREQ(r.levelTitles[0], "L4");
    EXPECT_STREQ(r.levelTitles[1], "L3");

    ResultLine lines[4];
    // The clock moves after the deal was finished and still counts, so the time is taken when the
    // lines are built: 75 seconds, rounded down to 1 minute.
    AdvanceMs(75'000);
    ASSERT_EQ(table_.BuildResultLines(r, 9, false, lines, 4), 4);
    EXPECT_EQ(lines[1].userId, 102);
    EXPECT_EQ(lines[1].callerValue, 9);
    EXPECT_EQ(lines[1].seconds, 75);
    EXPECT_EQ(lines[1].minutes, 1);
    EXPECT_EQ(lines[1].lost, 1);
    EXPECT_EQ(lines[0].won, 1);
    EXPECT_EQ(lines[0].one, 1);
    EXPECT_STREQ(lines[0].levelTitle, "L4");
    table_.AddToTotals(lines, 4);
    EXPECT_EQ(At(2).runningTotal, 75);

    ResultHead head;
    table_.BuildResultHead(head, &r, 3, false);
    EXPECT_EQ(head.count, 4);
    EXPECT_EQ(head.callerValue, 3);
    EXPECT_EQ(head.flags, 0);
}

TEST_F(Results, LeavingSeatSettlesOnePlayer)
{
    struct Leaving : ScoringTable {
        // The silver penalty is set above the loss cap of 2000 on purpose, so that the cap has
        // something to cut.
        void LeavingPenalty(int, int64_t& score, int64_t& silver) const override
        {
            score = -30;
            silver = -5000;
        }
    } t;
    // This table is not the fixture's own, so it has to be given the fake clock here.
    t.SetClock(clock_);
    for (int seat = 0; seat < 4; ++seat) {
        // MakePlayer takes the score before the silver, the reverse of SeatFour: 100 score and
        // 3000 silver.
        t.SeatPlayer(MakePlayer(1 + seat, seat, 100, 3000));
        t.SetSeatWords(seat, kPropertySilverPlay, 0);
    }
    BoutParams p;
    p.silverBasis = 10;
    p.lossCap = 2000;
    p.lossFeePercent = 10;
    int out = -1;
    ASSERT_EQ(t.StartBout(out, p), 1);
    LeavingRecord rec;
    // With true the record still names the player, but no silver is taken.
    t.SettleLeavingSeat(2, true, rec);
    EXPECT_EQ(rec.userId, 3);
    EXPECT_EQ(rec.silverChange, 0);
    EXPECT_EQ(t.SeatPlayerAt(2)->silver, 3000);
    // The penalty of 5000 is cut to the cap of 2000, and the fee is 10 percent of that, 200. The
    // player's silver falls from 3000 to 1000, so the fee is not charged on top.
    t.SettleLeavingSeat(2, false, rec);
    EXPECT_EQ(rec.silverChange, -2000);  // the loss cap
    EXPECT_EQ(rec.fee, 200);
    EXPECT_EQ(rec.scoreChange, -30);
    EXPECT_EQ(t.SeatPlayerAt(2)->silver, 1000);
    EXPECT_EQ(t.SeatPlayerAt(2)->score, 70);
    // The level is worked out from the reduced score of 70.
    EXPECT_EQ(rec.level, 3);
}

TEST_F(Bout, TableInformation)
{
    SeatFour();
    table_.SetSeatStateWord(1, kSeatStateReady);
    TableInfoBase info;
    // A buffer that is too small gives 0; otherwise the result is the number of bytes, 88.
    EXPECT_EQ(table_.BuildTableInfo(&info, 10), 0);
    ASSERT_EQ(table_.BuildTableInfo(&info, sizeof info), 88);
    EXPECT_EQ(info.seats, 4);
    EXPECT_EQ(info.seatState[1], kSeatStateReady);
    EXPECT_EQ(info.kickTime, table_.KickTime());
    EXPECT_EQ(table_.ResultSize(), 432);
    EXPECT_EQ(table_.TableInfoSize(), 88);
}

}  // namespace

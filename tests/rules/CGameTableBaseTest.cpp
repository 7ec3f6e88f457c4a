/*
 * Checks the time, turn, status, side and countdown rules of a table through a fixture that
 * supplies table_ and a clock moved by hand with AdvanceMs. The tests step the clock to a limit
 * and then just past it, which shows whether the limit itself counts. Order matters inside a test:
 * turn and status calls stamp the clock or charge the time built up since an earlier stamp, so
 * moving an AdvanceMs changes the results after it. The countdown test derives its own table
 * class, because the plain one refuses to start a countdown.
 */
#include "rules/CGameTableBase.h"

#include "tests/rules/TableFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using table_test::MakePlayer;
using Base = table_test::TableTest<CGameTableBase>;

TEST_F(Base, SetTurnAddsOneSecondOfGraceAndChargesTheThinkingTime)
{
    // The timeout is the seconds given plus one, in milliseconds: (33 + 1) x 1000 = 34000.
    table_.SetTurn(2, 33);
    EXPECT_EQ(table_.TurnSeat(), 2);
    EXPECT_EQ(table_.TurnTimeoutMs(), 34000u);
    AdvanceMs(2500);
    // Handing the turn over is what charges the time: seat 2 gets the 2500 ms it held the turn.
    table_.SetTurn(1, 10);
    EXPECT_EQ(table_.ThinkingMs(2), 2500);
    EXPECT_EQ(table_.TurnTimeoutMs(), 11000u);
    AdvanceMs(700);
    // SetTurnSeat keeps the timeout and does nothing for the seat that has the turn.
    table_.SetTurnSeat(1);
    // The 700 ms are not lost by the repeated call; they stay uncharged until the turn moves to
    // seat 3.
    EXPECT_EQ(table_.ThinkingMs(1), 0);
    table_.SetTurnSeat(3);
    EXPECT_EQ(table_.ThinkingMs(1), 700);
    EXPECT_EQ(table_.TurnSeat(), 3);
    EXPECT_EQ(table_.TurnTimeoutMs(), 11000u);
}

TEST_F(Base, SeatOrder)
{
    EXPECT_EQ(table_.PreviousSeat(0), 3);
    EXPECT_EQ(table_.PreviousSeat(3), 2);
    EXPECT_EQ(table_.NextSeat(3), 0);
    EXPECT_TRUE(table_.ValidSeat(3));
    EXPECT_FALSE(table_.ValidSeat(4));
    EXPECT_FALSE(table_.ValidSeat(-1));
    // The wrap follows the table's seat count, so with six seats the one before 0 is 5, not 3.
    CGameTableBase six(1, 2, 1, 6, 0, 0, 0);
    EXPECT_EQ(six.PreviousSeat(0), 5);
    EXPECT_TRUE(six.ValidSeat(5));
}

TEST_F(Base, TurnAndSeatTimeouts)
{
    table_.SetTurn(1, 4);  // 5000 ms
    AdvanceMs(4999);
    EXPECT_FALSE(table_.IsTurnTimedOut());
    EXPECT_FALSE(table_.IsSeatTimedOut(1));
    AdvanceMs(1);
    // The turn check includes the limit, so at exactly 5000 ms the two checks disagree.
    EXPECT_TRUE(table_.IsTurnTimedOut());
    EXPECT_FALSE(table_.IsSeatTimedOut(1));  // strictly more than the timeout
    AdvanceMs(1);
    EXPECT_TRUE(table_.IsSeatTimedOut(1));
    // A seat that never had the turn has not timed out, however long it waits.
    AdvanceMs(1'000'000);
    EXPECT_FALSE(table_.IsSeatTimedOut(0));
    // The state word marks a seat as timed out without help from the clock.
    table_.SetSeatStateWord(0, kSeatStateTimedOut);
    EXPECT_TRUE(table_.IsSeatTimedOut(0));
    EXPECT_FALSE(table_.IsSeatTimedOut(9));
}

TEST_F(Base, StalledAndIdleTables)
{
    table_.SetStatus(kStatusWaiting);
    AdvanceMs(120'000);
    EXPECT_FALSE(table_.IsTableStalled());
    AdvanceMs(1'000);
    EXPECT_TRUE(table_.IsTableStalled());  // no deal, status changed 121 s ago

    table_.SetStatus(kStatusThrowing);
    // With this status the limit is three turn timeouts, 3 x (9 + 1) x 1000 = 30000 ms, and
    // reaching it is enough.
    table_.SetTurn(0, 9);  // 10 s timeout: stalled after 30 s
    AdvanceMs(29'999);
    EXPECT_FALSE(table_.IsTableStalled());
    AdvanceMs(1);
    EXPECT_TRUE(table_.IsTableStalled());

    EXPECT_FALSE(table_.IsIdleTooLong());  // the idle check is off
    TableConfig config{};
    // The index is a byte offset over four: word 34 turns the idle check on, and word 30 supplies
    // the bout counter.
    config.words[136 / 4] = 1;
    config.words[120 / 4] = 7;
    table_.Open(config);
    EXPECT_EQ(table_.Status(), kStatusWaiting);
    EXPECT_EQ(table_.BoutCounter(), 7);
    // Idle time counts from Open, not from the 30 s that passed before it, and has to exceed 60 s.
    AdvanceMs(60'000);
    EXPECT_FALSE(table_.IsIdleTooLong());
    AdvanceMs(1);
    EXPECT_TRUE(table_.IsIdleTooLong());
}

TEST_F(Base, TurnSeatWhenTimedOutAndBoutWindow)
{
    table_.SetTurn(2, 30);
    AdvanceMs(5'000);
    // The seat passed in comes back until more than 5 s of the turn have gone; from 5001 ms the
    // seat that has the turn comes back instead.
    EXPECT_EQ(table_.TurnSeatWhenTimedOut(1, 5), 1);
    AdvanceMs(1);
    EXPECT_EQ(table_.TurnSeatWhenTimedOut(1, 5), 2);
    EXPECT_EQ(table_.TurnSeatWhenTimedOut(2, 5), 2);
    table_.StampTurnClock();
    EXPECT_EQ(table_.TurnSeatWhenTimedOut(1, 5), 1);
    EXPECT_FALSE(table_.WithinBoutSeconds(10));  // no bout yet
}

TEST_F(Base, BoutElapsedCountsSecondsPastTheFirstMinute)
{
    // Starting at -1 lets the zeros below prove that the outputs are written even when the call
    // returns false.
    int seconds = -1;
    int minutes = -1;
    EXPECT_FALSE(table_.BoutElapsed(&seconds, &minutes));
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(minutes, 0);
    SeatFour();
    int seat = -1;
    ASSERT_EQ(table_.StartBout(seat, BoutParams{}), 1);
    AdvanceMs(150'400);
    EXPECT_TRUE(table_.BoutElapsed(&seconds, &minutes));
    // Seconds hold the whole time, not the rest after the minutes: 150400 ms gives 150, and 150 /
    // 60 gives 2.
    EXPECT_EQ(seconds, 150);
    EXPECT_EQ(minutes, 2);
    EXPECT_TRUE(table_.WithinBoutSeconds(151));
    EXPECT_FALSE(table_.WithinBoutSeconds(150));
    EXPECT_FALSE(table_.WithinBoutSeconds(0));
}

TEST_F(Base, StatusWordStampsEveryChange)
{
    EXPECT_EQ(table_.AddStatus(kStatusBidding), kStatusBidding);
    EXPECT_EQ(table_.AddStatus(kStatusDealRunning), kStatusBidding | kStatusDealRunning);
    EXPECT_TRUE(table_.IsDealRunning());
    EXPECT_FALSE(table_.DealIdle());
    EXPECT_EQ(table_.ClearStatusBits(kStatusBidding), kStatusDealRunning);
    table_.AddExtraState();
    EXPECT_EQ(table_.Status(), kStatusExtra | kStatusDealRunning);
    table_.ClearExtraState();
    EXPECT_EQ(table_.Status(), kStatusDealRunning);
    AdvanceMs(121'000);
    table_.ClearStatusBits(kStatusDealRunning);
    EXPECT_FALSE(table_.IsTableStalled());  // the change stamped the tick
}

TEST_F(Base, ResetKeepsPlayersUnlessFull)
{
    SeatFour();
    table_.SetHost(101);
    int seat = -1;
    ASSERT_EQ(table_.StartBout(seat, BoutParams{}), 1);
    table_.SetSeatStateWord(2, kSeatStateReady);
    // Without a deal id here, the later check that Reset clears it would prove nothing.
    ASSERT_NE(table_.DealId()[0], '\0');

    table_.ClearTableState();  // keeps players, seat state words and the deal id
    EXPECT_EQ(table_.PlayerCount(), 4);
    EXPECT_EQ(table_.SeatStateWord(2), kSeatStateReady);
    EXPECT_NE(table_.DealId()[0], '\0');
    EXPECT_EQ(table_.BoutCounter(), 0);
    EXPECT_EQ(table_.Status(), 0);
    EXPECT_EQ(table_.TurnSeat(), -1);

    // Reset(false) also clears the seat state words and the deal id but keeps players and host,
    // which only Reset(true) drops.
    table_.Reset(false);
    EXPECT_EQ(table_.PlayerCount(), 4);
    EXPECT_EQ(table_.SeatStateWord(2), 0);
    EXPECT_EQ(table_.DealId()[0], '\0');
    EXPECT_EQ(table_.HostUserId(), 101);

    table_.Reset(true);
    EXPECT_EQ(table_.PlayerCount(), 0);
    EXPECT_EQ(table_.HostUserId(), 0);
    EXPECT_EQ(table_.SideOf(0), -1);
    EXPECT_EQ(table_.SeatPlayerAt(0), nullptr);
}

TEST_F(Base, SidesAndRelations)
{
    table_.EachSeatOwnSide();
    EXPECT_EQ(table_.SideCount(), 4);
    table_.SetSide(0, 0);
    table_.SetSide(2, 0);
    table_.SetSide(1, 1);
    table_.SetSide(3, 1);
    EXPECT_EQ(table_.SideCount(), 2);
    int seats[8];
    ASSERT_EQ(table_.SeatsOfSide(1, seats), 2);
    EXPECT_EQ(seats[0], 1);
    EXPECT_EQ(seats[1], 3);
    EXPECT_EQ(table_.SeatsNotOfSide(1, seats), 2);
    EXPECT_EQ(table_.NextSeatSameSide(0), 2);
    // Seats 1 and 3 are both on the other side; the answer is 3, the seat before 0, not the one
    // after it.
    EXPECT_EQ(table_.NextSeatOtherSide(0), 3);
    // The codes are -2 for the seat itself, 1 for the other side and 0 for a partner.
    EXPECT_EQ(table_.SideRelation(2, 2), -2);
    EXPECT_EQ(table_.SideRelation(0, 1), 1);
    EXPECT_EQ(table_.SideRelation(0, 2), 0);
}

TEST_F(Base, CountdownNeedsTheClassHook)
{
    EXPECT_FALSE(table_.StartCountdown(10));
    EXPECT_FALSE(table_.CountdownRunning());

    struct WithCountdown : CGameTableBase {
        bool CountdownHook() const override { return true; }
    } t;
    // Sharing the fixture's clock lets AdvanceMs move this table too.
    t.SetClock(clock_);
    EXPECT_FALSE(t.StartCountdown(0));
    EXPECT_TRUE(t.StartCountdown(10));
    EXPECT_FALSE(t.StartCountdown(20));  // one runs already
    EXPECT_EQ(t.CountdownLength(), 10);
    EXPECT_EQ(t.CountdownSecondsLeft(), 9);  // at least one second counts as gone
    AdvanceMs(4'000);
    EXPECT_EQ(t.CountdownSecondsLeft(), 6);
    AdvanceMs(10'000);
    // Fourteen of ten seconds have gone, yet 2 is reported, so do not wait for zero to detect the
    // end.
    EXPECT_EQ(t.CountdownSecondsLeft(), 2);
    t.ClearCountdown();
    EXPECT_FALSE(t.CountdownRunning());
}

}  // namespace

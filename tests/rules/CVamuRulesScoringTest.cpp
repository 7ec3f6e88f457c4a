#include "rules/CVamuRules.h"

#include "tests/rules/RulesFixture.h"

#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A finished deal laid out by hand: every card played, then the given cards back
// in hands, points won and finishing positions set.
class Scoring : public table_test::RulesTest {
protected:
    void SetUp() override
    {
        StartFirstDeal();
        for (CardRecord& card : Own().cards)
            card.state = 3;
    }
    // Puts point cards worth `points` (multiples of 5) into the seat's hand.
    void GiveHandPoints(int seat, int points)
    {
        for (CardRecord& card : Own().cards) {
            if (points <= 0)
                return;
            const int p = CardPoints(card.id, 0);
            if (card.state == 3 && p > 0 && p <= points) {
                card.state = 1;
                card.owner = seat;
                points -= p;
            }
        }
    }
    void GiveHandCard(int seat)
    {
        for (CardRecord& card : Own().cards)
            if (card.state == 3 && CardPoints(card.id, 0) == 0) {
                card.state = 1;
                card.owner = seat;
                return;
            }
    }
    void Won(int p0, int p1, int p2, int p3)
    {
        const int points[4] = {p0, p1, p2, p3};
        for (int seat = 0; seat < 4; ++seat)
            Own().seats[seat].pointsWon = points[seat];
    }
    void Out(std::vector<int> order)
    {
        int position = 0;
        for (int seat : order) {
            Own().outFlags[seat] = 1;
            Own().finishPositions[seat] = ++position;
        }
    }
    DealResultRecord Score()
    {
        DealResultRecord r{};
        table_.ScoreDeal(r.base, r.base.results);
        return r;
    }
};

void ExpectResults(const DealResultRecord& r, int kind, int winner, std::vector<int> results)
{
    EXPECT_EQ(r.resultKind, kind);
    EXPECT_EQ(r.winningSeat, winner);
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(r.base.results[seat], results[seat]) << "seat " << seat;
}

TEST_F(Scoring, AllTwoHundredPoints)
{
    Won(120, 0, 80, 0);
    Out({0, 2});
    ExpectResults(Score(), 3, 0, {6, -6, 6, -6});
    EXPECT_TRUE(table_.WinnerFlag(0));
    EXPECT_FALSE(table_.WinnerFlag(1));
}

TEST_F(Scoring, ABigWin)
{
    Won(100, 15, 85, 0);
    Out({0, 2});
    const DealResultRecord r = Score();
    ExpectResults(r, 2, 0, {4, -4, 4, -4});
    EXPECT_EQ(r.sideTotals[0], 185);
    EXPECT_EQ(r.sideTotals[1], 15);
}

TEST_F(Scoring, PointsLeftInAHandGoToTheOtherSide)
{
    Won(100, 0, 65, 0);
    GiveHandPoints(1, 35);
    Out({0, 2});
    const DealResultRecord r = Score();
    EXPECT_EQ(r.sideTotals[0], 200);
    ExpectResults(r, 3, 0, {6, -6, 6, -6});
}

TEST_F(Scoring, OrdinaryWinWithTransfers)
{
    Won(60, 40, 60, 40);
    GiveHandCard(0);
    GiveHandCard(2);
    Out({3, 1});
    const DealResultRecord r = Score();
    EXPECT_EQ(r.sideTransfers[1], 60);
    EXPECT_EQ(r.sideTransfers[0], -60);
    ExpectResults(r, 1, 3, {-2, 2, -2, 2});
}

TEST_F(Scoring, NoTransferWhenThePartnerWentOutFirst)
{
    Won(50, 40, 60, 50);
    GiveHandCard(1);
    Out({3, 0, 2});
    const DealResultRecord r = Score();
    EXPECT_EQ(r.sideTransfers[0], 0);
    EXPECT_EQ(r.sideTransfers[1], 0);
    ExpectResults(r, 1, 2, {2, -2, 2, -2});  // 90 < 100: the seat before seat 3 wins
}

TEST_F(Scoring, ADealWithNobodyOutIsADraw)
{
    Won(60, 40, 60, 40);
    for (int seat = 0; seat < 4; ++seat)
        GiveHandCard(seat);
    const DealResultRecord r = Score();
    ExpectResults(r, 0, -1, {0, 0, 0, 0});
    EXPECT_EQ(table_.SeatOfPosition(1), -1);
    const int before = table_.NextStartSeat();
    table_.DecideNextStartSeat();
    EXPECT_EQ(table_.NextStartSeat(), before);
}

// A deal the server ends before anyone has played (end codes 2, 4 and 8): the cards
// left in the hands count for the other side, so the big-win tests decide it when one
// side holds 170 points or more in its hands; it is a draw only otherwise.
class ServerEnded : public table_test::RulesTest {
protected:
    void SetUp() override { StartFirstDeal(); }
    // A fresh deal after the one before, every card in a hand and nothing played.
    void NextDeal()
    {
        if (deals_++ == 0)
            return;
        table_.EndDeal(0, 0);
        int out = -1;
        ASSERT_EQ(table_.StartBout(out, BoutParams{}), 1);
    }

    // Swaps point cards worth `points` into the hands of seats 0 and 2 and every other
    // point card into those of seats 1 and 3, each for a card without points, so that
    // every hand keeps 27 cards. Ten-point cards go first, then fives.
    void HandPointsToEvenSeats(int points)
    {
        int even = 0;
        int odd = 1;
        for (int value : {10, 5}) {
            for (CardRecord& card : Own().cards) {
                if (CardPoints(card.id, 0) != value)
                    continue;
                const bool toEven = points >= value;
                if (toEven)
                    points -= value;
                int& next = toEven ? even : odd;
                MoveTo(card, next);
                next = (next + 2) % 4;
            }
        }
    }
    void MoveTo(CardRecord& card, int seat)
    {
        if (card.owner == seat)
            return;
        for (CardRecord& other : Own().cards)
            if (other.owner == seat && CardPoints(other.id, 0) == 0) {
                std::swap(other.owner, card.owner);
                return;
            }
    }
    int HandPoints(int side)
    {
        int points = 0;
        for (const CardRecord& card : Own().cards)
            if (card.state == 1 && card.owner % 2 == side)
                points += CardPoints(card.id, 0);
        return points;
    }
    int deals_ = 0;
};

TEST_F(ServerEnded, PointsInTheHandsDecideBeforeADraw)
{
    struct Case {
        int evenHandPoints; // the rest of the 200 lies in the odd seats' hands
        int kind;
        int winner;
        int units;
    };
    const Case cases[] = {
        {200, 3, 1, 6}, {0, 3, 0, 6},    {195, 2, 1, 4},  {185, 2, 1, 4}, {170, 2, 1, 4},
        {30, 2, 0, 4},  {165, 0, -1, 0}, {100, 0, -1, 0}, {35, 0, -1, 0},
    };
    for (const Case& c : cases) {
        for (int code : {2, 4, 8}) {
            SCOPED_TRACE(testing::Message()
                         << c.evenHandPoints << " points in the even hands, end code " << code);
            NextDeal();
            HandPointsToEvenSeats(c.evenHandPoints);
            ASSERT_EQ(HandPoints(0), c.evenHandPoints);
            ASSERT_EQ(HandPoints(1), 200 - c.evenHandPoints);
            for (int seat = 0; seat < 4; ++seat)
                ASSERT_EQ(table_.CardsInHand(seat), 27);
            if (code == 2)
                table_.SetEndCodeAbandoned();
            else
                table_.SetEndCodeBroken(code == 8);
            DealResultRecord r{};
            ASSERT_TRUE(table_.BuildResult(&r, sizeof r));
            EXPECT_EQ(r.base.endCode, code);
            EXPECT_EQ(r.sideTotals[0], 200 - c.evenHandPoints); // a hand's points count for the other side
            ExpectResults(r, c.kind, c.winner,
                          c.winner < 0        ? std::vector<int>{0, 0, 0, 0}
                          : c.winner % 2 == 0 ? std::vector<int>{c.units, -c.units, c.units, -c.units}
                                              : std::vector<int>{-c.units, c.units, -c.units, c.units});
        }
    }
}

TEST_F(Scoring, AnUnbalancedResultIsZeroed)
{
    Won(120, 0, 80, 0);
    Out({0, 2});
    DealResultRecord r{};
    r.base.results[1] = 3;  // left over from elsewhere
    table_.ScoreDeal(r.base, r.base.results);
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(r.base.results[seat], 0);
}

TEST_F(Scoring, EarlyEndsAfterATrick)
{
    struct Case {
        int won[4];
        std::vector<int> out;
        int trickWinner;
        bool ends;
        int kind;
        int winner;
    };
    const Case cases[] = {
        {{100, 0, 70, 0}, {}, 0, false, -1, -1},   // 170 against 0 goes on
        {{100, 1, 70, 0}, {}, 0, true, 2, 0},      // one point more ends it
        {{0, 100, 0, 70}, {}, 0, false, -1, -1},
        {{1, 100, 0, 70}, {}, 0, true, 2, 3},
        {{150, 0, 50, 0}, {}, 2, true, 3, 2},
        {{0, 150, 0, 50}, {}, 2, true, 3, 1},
        {{60, 31, 40, 0}, {2}, 0, true, 1, 0},     // partner first out, 100 and 31
        {{60, 30, 40, 0}, {2}, 0, false, -1, -1},
        {{100, 0, 35, 31}, {3, 0}, 0, true, 1, 0}, // second out with 135
        {{31, 100, 0, 0}, {1}, 0, true, 1, 3},     // the other side first out
        {{31, 135, 0, 0}, {2, 3}, 0, true, 1, 3},  // the other side second out
    };
    for (const Case& c : cases) {
        table_.Reset(false);
        Won(c.won[0], c.won[1], c.won[2], c.won[3]);
        Out(c.out);
        EXPECT_EQ(table_.CheckEarlyEnd(c.trickWinner), c.ends) << c.won[0] << "," << c.won[1];
        EXPECT_EQ(table_.ResultKind(), c.kind) << c.won[0] << "," << c.won[1];
        EXPECT_EQ(table_.WinningSeat(), c.winner) << c.won[0] << "," << c.won[1];
    }
}

TEST_F(Scoring, NextStartSeat)
{
    Won(20, 0, 40, 0);
    Out({3});
    table_.DecideNextStartSeat();
    EXPECT_EQ(table_.NextStartSeat(), 3);
    table_.Reset(false);
    Won(20, 0, 40, 0);
    ASSERT_TRUE(table_.CheckEarlyEnd(0) == false);
    // No seat out: the winner or its partner, whoever won more.
    Won(120, 0, 80, 0);
    ASSERT_TRUE(table_.CheckEarlyEnd(0));
    table_.DecideNextStartSeat();
    EXPECT_EQ(table_.NextStartSeat(), 0);
    Own().seats[2].pointsWon = 200 - 120 + 41;
    table_.DecideNextStartSeat();
    EXPECT_EQ(table_.NextStartSeat(), 2);
}

TEST_F(Scoring, ScoreAndSilverChangesAndTheHistory)
{
    DealResultRecord r{};
    r.base.results[0] = 2;
    r.base.results[1] = -2;
    r.base.baseScore = 5;
    r.base.baseSilver = 0;
    table_.ScoreChanges(r.base, r.base.scoreChange, r.base.silverChange);
    EXPECT_EQ(r.base.scoreChange[0], 10);
    EXPECT_EQ(r.base.scoreChange[1], -10);
    EXPECT_EQ(r.base.silverChange[0], 0);
    r.base.baseSilver = 1'500'000'000;
    table_.ScoreChanges(r.base, r.base.scoreChange, r.base.silverChange);
    EXPECT_EQ(r.base.silverChange[0], INT32_MAX);  // clamped, not wrapped
    EXPECT_EQ(r.base.silverChange[1], INT32_MIN);

    r.base.baseSilver = 0;
    r.base.boutNumber = 31;  // row 0 again
    table_.RecordResult(r.base);
    EXPECT_EQ(Own().history[0][0], 10);
    EXPECT_EQ(Own().history[1][0], -10);
    EXPECT_EQ(Own().historyTotals[0], 10);
    r.base.boutNumber = 2;
    r.base.baseSilver = 4;
    r.base.silverChange[0] = 8;
    table_.RecordResult(r.base);
    EXPECT_EQ(Own().history[0][1], 8);
    EXPECT_EQ(Own().historyTotals[0], 18);
    r.base.boutNumber = 0;
    table_.RecordResult(r.base);
    EXPECT_EQ(Own().historyTotals[0], 18);
}

TEST_F(Scoring, TheRoomsBaseScoreOverride)
{
    DealResultRecord r{};
    table_.ApplyBaseSettings(r.base);
    const int computed = r.nextBaseScore;
    EXPECT_EQ(computed, table_.ComputeBaseScore(0));
    ASSERT_TRUE(platform::IniWriteString("VaMuSvr.ini", "basescore", "-1", "0"));
    table_.ApplyBaseSettings(r.base);
    EXPECT_EQ(r.nextBaseScore, computed);
    ASSERT_TRUE(platform::IniWriteString("VaMuSvr.ini", "basescore", "-1", "75"));
    table_.ApplyBaseSettings(r.base);
    EXPECT_EQ(r.nextBaseScore, 75);
}

}  // namespace

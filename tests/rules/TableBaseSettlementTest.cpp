/*
 * Checks the score and silver arithmetic of a four-seat card table: levels, base stakes, fees,
 * capped losses, shares and subsidies. The fixture supplies a table with a fake clock and a seeded
 * random source; a test seats players, sets seat words, and starts a bout where the rule depends
 * on BoutParams. The settlement calls then work on arrays indexed by seat, reading the silver and
 * rewriting changes and fees in place, so later expectations see the results of earlier calls. The
 * last test runs the whole chain through FinishDeal on a table whose deal result is fixed.
 */
#include "rules/CGameTableBase.h"

#include "tests/rules/TableFixture.h"

#include "framework/util/KvlUtil.h"
#include "rules/CardList.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using table_test::MakePlayer;
using Settle = table_test::TableTest<CGameTableBase>;

TEST(TableBaseLevels, LevelIndex)
{
    struct Case {
        int64_t value;
        int scale;
        int level;
    };
    // The rows sit on both sides of a threshold: 9 is level 0 and 10 is level 1, 86639 is 18 and
    // 86640 is 19. Scale 2 moves the thresholds up, so 20 reaches level 1 and 200 level 4, as 10
    // and 100 do at scale 1. Negative values stay at 0, and 19 is the top even for INT64_MAX.
    const Case cases[] = {{9, 1, 0},     {10, 1, 1},       {86640, 1, 19}, {-5, 1, 0},
                          {0, 1, 0},     {86639, 1, 18},   {100, 1, 4},    {20, 2, 1},
                          {19, 2, 0},    {INT64_MAX, 1, 19}, {200, 2, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(GetLevelIndex(c.value, c.scale), c.level) << c.value << " x" << c.scale;
}

TEST(TableBaseLevels, Pow2Saturates)
{
    EXPECT_EQ(Pow2(0), 1);
    EXPECT_EQ(Pow2(-3), 1);
    // 30 is the last exponent whose power fits in an int; from 31 on the result stays at INT_MAX
    // instead of overflowing.
    EXPECT_EQ(Pow2(30), 1 << 30);
    EXPECT_EQ(Pow2(31), INT_MAX);
    EXPECT_EQ(Pow2(200), INT_MAX);
}

// Seats players with the given scores and silver; 0 for an empty seat in `taken`.
class Settlement : public Settle {
protected:
    void Seat(const int (&scores)[4], const int (&silver)[4], int taken = 0xF)
    {
        // User ids are 1 + seat, so they differ from the 101..104 that SeatFour gives. Bit n of
        // the mask stands for seat n, and 0xF fills the table.
        for (int seat = 0; seat < 4; ++seat)
            if (taken & (1 << seat))
                table_.SeatPlayer(MakePlayer(1 + seat, seat, scores[seat], silver[seat]));
    }
    void Start(const BoutParams& p)
    {
        int out = -1;
        // A failed ASSERT leaves only this helper, so the calling test would go on without a
        // started bout.
        ASSERT_EQ(table_.StartBout(out, p), 1);
    }
};

TEST_F(Settlement, BaseScoreFromTheLowestScore)
{
    // The lowest score, 95, decides the base score of 4. An argument of zero or less asks for this
    // computed value, while a positive one such as 12 is returned as it is.
    Seat({250, 95, 1300, 700}, {0, 0, 0, 0});
    EXPECT_EQ(table_.ComputeBaseScore(0), 4);
    EXPECT_EQ(table_.ComputeBaseScore(-2), 4);
    EXPECT_EQ(table_.ComputeBaseScore(12), 12);
    table_.RemovePlayer(2, true);  // an empty seat counts 0
    EXPECT_EQ(table_.ComputeBaseScore(0), 1);
    TableConfig config{};
    config.words[1] = 1;     // fixed base score mode
    config.words[31] = 33;   // the fixed base score
    table_.Open(config);
    EXPECT_TRUE(table_.FixedBaseScoreMode());
    EXPECT_EQ(table_.ComputeBaseScore(0), 33);
}

TEST_F(Settlement, BaseSilver)
{
    CGameTableBase t12(5, 12, 1, 4, 0, 0, 0);
    // Seat 2 is the poorest, and its 750 sets the multiplier. The k values in these tests match
    // the largest power of two within silver / 100: 750 gives 4 and 1600 gives 16. Here 2 x 4 x 2
    // = 16, and 2 x 4 = 8 once the table factor is off.
    for (int seat = 0; seat < 4; ++seat)
        t12.SeatPlayer(MakePlayer(1 + seat, seat, 0, seat == 2 ? 750 : 5000));
    // Property 0x2 is missing, so the table number counts: k = 4, 12 / 10 + 1 = 2.
    EXPECT_EQ(t12.ComputeBaseSilver(2), 16);
    for (int seat = 0; seat < 4; ++seat)
        t12.SetSeatWords(seat, kPropertyNoTableFactor, 0);
    EXPECT_EQ(t12.ComputeBaseSilver(2), 8);
    t12.SeatPlayerAt(2)->silver = 50;  // below 100 counts as 100
    EXPECT_EQ(t12.ComputeBaseSilver(3), 3);
    t12.SeatPlayerAt(2)->silver = INT_MAX;
    // All four seats must be rich, because the poorest one sets the multiplier.
    for (int seat = 0; seat < 4; ++seat)
        t12.SeatPlayerAt(seat)->silver = INT_MAX;
    EXPECT_EQ(t12.ComputeBaseSilver(INT_MAX), INT_MAX);  // clamped, never wrapped
}

TEST_F(Settlement, BaseSilverCapsByFeeMode)
{
    Seat({0, 0, 0, 0}, {1600, 1600, 1600, 3200});
    for (int seat = 0; seat < 4; ++seat)
        table_.SetSeatWords(seat, kPropertyNoTableFactor | kPropertySilverPlay, 0);
    // In modes 0, 1 and 7 a positive cap of 50 limits the 80, and a cap of 0 means no limit; mode
    // 6 ignores it. The rows for modes 8 and 9 lie on either side of the poorest seat's 1600: a
    // cap of 1600 becomes the base silver itself, even above 80, while 1601 is more than that seat
    // has and leaves 80.
    struct Case {
        int mode;
        int cap;
        int expected;
    };
    // basis 5 and k 16 give 80.
    const Case cases[] = {{0, 50, 50},   {1, 50, 50},   {0, 0, 80},     {6, 50, 80},
                          {7, 50, 50},   {8, 1600, 1600}, {9, 1601, 80}, {7, 0, 80}};
    for (const Case& c : cases) {
        BoutParams p;
        p.silverBasis = 5;
        p.feeMode = c.mode;
        p.baseSilverCap = c.cap;
        Start(p);
        EXPECT_EQ(table_.BaseSilver(), c.expected) << "mode " << c.mode << " cap " << c.cap;
        // Ends the bout so that the next row can start one; the players and their seat words stay,
        // as the next base silver is computed from them.
        table_.Reset(false);
    }
}

TEST_F(Settlement, FeeByTheSizeOfTheWin)
{
    struct Case {
        int win;
        int factor;
        int fee;
    };
    // A win of up to 100 is free. The rate grows with the win: 1% at 5000, 2% at 30000, 5% at
    // 100000. The factor multiplies it, so 10000 at factor 3 pays 3%, but 30000 at factor 5 pays
    // 5%, or 1500, not 10%. Fractions are dropped (101 pays 1), and a loss or a negative factor
    // costs nothing.
    const Case cases[] = {{100, 1, 0},     {101, 1, 1},      {5000, 1, 50},   {30000, 1, 600},
                          {30000, 5, 1500}, {100000, 1, 5000}, {200000, 1, 10000},
                          {10000, 3, 300}, {-500, 1, 0},     {5000, -4, 0}};
    SeatFour();
    for (const Case& c : cases) {
        BoutParams p;
        p.feeMode = 6;
        p.feeFactor = c.factor;
        Start(p);
        int32_t silver[4] = {1000, 1000, 1000, 1000};
        int32_t changes[4] = {c.win, 0, 0, 0};
        int32_t fees[4] = {};
        EXPECT_EQ(table_.FeeByWin(silver, changes, fees), c.fee) << c.win;
        EXPECT_EQ(fees[0], c.fee);
        EXPECT_EQ(changes[0], c.win - c.fee);
        table_.Reset(false);
    }
}

TEST_F(Settlement, FixedFeeNeverRefundsAndTakesTheShortfallFromWinners)
{
    SeatFour();
    BoutParams p;
    p.feeMode = 1;
    p.fixedFee = 50;
    Start(p);
    int32_t silver[4] = {1000, 30, 0, 1000};
    // What a seat can pay is its silver after the change: 30 - 20 = 10 for seat 1 and 0 - 10 for
    // seat 2. Seat 3 also lost but still has 830, so it pays its own 50. Seat 0 pays 50 + 90 =
    // 140, which brings the total to the full 4 x 50.
    int32_t changes[4] = {200, -20, -10, -170};
    int32_t fees[4] = {};
    // Seat 1 can pay 10, seat 2 nothing (not a refund of 10); 90 short, taken from seat 0.
    EXPECT_EQ(table_.FeeByWin(silver, changes, fees), 200);
    EXPECT_EQ(fees[0], 140);
    EXPECT_EQ(fees[1], 10);
    EXPECT_EQ(fees[2], 0);
    EXPECT_EQ(fees[3], 50);
    EXPECT_EQ(changes[0], 60);
    EXPECT_EQ(changes[1], -30);
    EXPECT_EQ(changes[2], -10);
    EXPECT_EQ(changes[3], -220);
}

TEST_F(Settlement, TableFees)
{
    SeatFour();
    struct Case {
        int mode;
        int fixedFee;
        int rate;
        int threshold;
        int fees[4];
    };
    // The rate counts in hundredths of a percent and fees round up. In mode 9 the threshold
    // applies to each seat: 1000 pays 15, 100 pays ceil(1.5) = 2, 50 pays ceil(0.75) = 1, and 30
    // is below 31 and pays nothing. Mode 0 takes no table fee even with a fixed fee set.
    const Case cases[] = {
        {7, 40, 0, 0, {40, 40, 30, 40}},          // fixed, at most the silver
        {8, 0, 150, 20, {1, 1, 1, 1}},             // ceil(30 x 1.5%) from everybody
        {8, 0, 150, 31, {0, 0, 0, 0}},             // the poorest is below the threshold
        {9, 0, 150, 31, {15, 2, 0, 1}},            // each from its own silver
        {0, 40, 150, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        BoutParams p;
        p.feeMode = c.mode;
        p.fixedFee = c.fixedFee;
        p.feeRate = c.rate;
        p.feeThreshold = c.threshold;
        Start(p);
        int32_t silver[4] = {1000, 100, 30, 50};
        int32_t remaining[4];
        int32_t fees[4] = {};
        int64_t total = table_.TableFee(silver, remaining, fees);
        int64_t sum = 0;
        for (int seat = 0; seat < 4; ++seat) {
            EXPECT_EQ(fees[seat], c.fees[seat]) << "mode " << c.mode << " seat " << seat;
            EXPECT_EQ(remaining[seat], silver[seat] - fees[seat]);
            sum += fees[seat];
        }
        EXPECT_EQ(total, sum);
        table_.Reset(false);
    }
}

TEST_F(Settlement, CapLossesTakesTheShortfallInIntegerShares)
{
    SeatFour();
    table_.SetOption(0x4000000);  // proportional
    {
        // s = 3, W = w = 187: the winner gives back exactly 3.
        int32_t silver[4] = {1000, 10, 1000, 1000};
        // Seat 1 owes 13 but has 10, so 3 are missing. The returned value is the sum of the capped
        // changes: 184 - 10 - 100 - 74 = 0.
        int32_t changes[4] = {187, -13, -100, -74};
        EXPECT_EQ(table_.CapLosses(silver, changes), 0);
        EXPECT_EQ(changes[0], 184);
        EXPECT_EQ(changes[1], -10);
    }
    {
        // Two winners share a shortfall of 10 by their wins, rounded up.
        int32_t silver[4] = {0, 1000, 0, 5};
        // Seat 3 owes 80 and has 5, so 75 are missing and are split by the wins of 30 and 60, as
        // 25 and 50. The winners keep 5 and 10, which matches the 10 + 5 that the losers pay.
        int32_t changes[4] = {30, -10, 60, -80};
        table_.CapLosses(silver, changes);
        EXPECT_EQ(changes[3], -5);
        EXPECT_EQ(changes[0], 30 - 25);  // ceil(75 x 30 / 90)
        EXPECT_EQ(changes[2], 60 - 50);
    }
    {
        // No winners: W = 0 divides nothing.
        int32_t silver[4] = {5, 5, 5, 5};
        // Both losses shrink to the 5 each seat has, and with nobody to take the shortfall from,
        // the sum stays at -10.
        int32_t changes[4] = {-50, -50, 0, 0};
        EXPECT_EQ(table_.CapLosses(silver, changes), -10);
    }
    {
        // Large values stay exact in 64 bits.
        int32_t silver[4] = {0, 0, 2'000'000'000, 0};
        // The shortfall is 4,000,000,000, and its product with one win is 8 x 10^18, which still
        // fits in a signed 64-bit integer.
        int32_t changes[4] = {2'000'000'000, -2'000'000'000, 2'000'000'000, -2'000'000'000};
        table_.CapLosses(silver, changes);
        EXPECT_EQ(changes[1], 0);
        EXPECT_EQ(changes[3], 0);
        EXPECT_EQ(changes[0], 0);
        EXPECT_EQ(changes[2], 0);
    }
    table_.SetOption(0);
    {
        // Without the option the poorest positive silver is the cap for everybody.
        int32_t silver[4] = {500, 200, 900, 900};
        // The cap is 200, so seat 3 pays 200 of its 500 although it has 900. The missing 300 comes
        // from two equal wins, 150 each; seat 1's loss is under the cap and stays.
        int32_t changes[4] = {300, -100, 300, -500};
        table_.CapLosses(silver, changes);
        EXPECT_EQ(changes[3], -200);
        EXPECT_EQ(changes[0], 150);
        EXPECT_EQ(changes[2], 150);
        EXPECT_EQ(changes[1], -100);
    }
}

TEST_F(Settlement, MoneyBalanceZeroesAnImbalancedResult)
{
    SeatFour();
    int32_t changes[4] = {100, -50, 0, -50};
    int32_t fees[4] = {5, 0, 0, 0};
    // The changes add up to 0, so this passes even with 5 in the fees. The next call fails only
    // because of its third argument, and it clears both arrays, so it must come second.
    EXPECT_TRUE(table_.CheckMoneyBalance(changes, fees, 0));
    EXPECT_FALSE(table_.CheckMoneyBalance(changes, fees, 5));
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(changes[seat], 0);
        EXPECT_EQ(fees[seat], 0);
    }
    int32_t more[4] = {120, -50, 0, -50};
    int32_t none[4] = {};
    EXPECT_FALSE(table_.CheckMoneyBalance(more, none, 0));
}

TEST_F(Settlement, LossShareAndClamps)
{
    SeatFour(300);
    BoutParams p;
    p.silverBasis = 10;
    p.lossCap = 250;
    p.lossFeePercent = 20;
    for (int seat = 0; seat < 4; ++seat)
        table_.SetSeatWords(seat, kPropertySilverPlay, 0);
    Start(p);
    ASSERT_EQ(table_.BaseSilver(), 20);
    int64_t fee = -1;
    // Two units at base silver 20 make 40, and the fee is 20% of the loss. After the cap the fee
    // follows the reduced loss: 20% of 250 is 50.
    EXPECT_EQ(table_.LossForSeat(1, -2, &fee), -40);
    EXPECT_EQ(fee, 8);
    EXPECT_EQ(table_.LossForSeat(1, -100, &fee), -250);  // the loss cap
    EXPECT_EQ(fee, 50);
    // The seat's silver is read at each call, so a change after the bout start takes effect at
    // once.
    table_.SeatPlayerAt(1)->silver = 100;
    EXPECT_EQ(table_.LossForSeat(1, -100, &fee), -100);  // what the seat has

    // Sides are the seats themselves after a bout start.
    EXPECT_EQ(table_.ShareAmong(0, 1, 1, 100), 0);
    // 100 over the three other seats is 33 each with 1 left over, which one seat takes so that no
    // silver is lost in the division. The loser itself gets 0.
    EXPECT_EQ(table_.ShareAmong(0, 0, 1, 100), 33 + 1);  // the first seat after the loser
    EXPECT_EQ(table_.ShareAmong(0, 3, 1, 100), 33);

    int64_t change = -500;
    // False means that the value had to be changed; the second call finds -200 within the limit
    // and returns true.
    EXPECT_FALSE(CGameTableBase::ClampLoss(200, change));
    EXPECT_EQ(change, -200);
    EXPECT_TRUE(CGameTableBase::ClampLoss(200, change));
    int64_t a = 5;
    int64_t b = -3;
    // The two pairs add up to 2 and -2. The first is cleared and reported with false; the second
    // passes although b is positive.
    EXPECT_FALSE(CGameTableBase::ClearWhenPositive(a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    a = -5;
    b = 3;
    EXPECT_TRUE(CGameTableBase::ClearWhenPositive(a, b));
}

TEST_F(Settlement, SubsidyShrinksLossesByAtLeastOne)
{
    int chance = 0;
    int weights[4];
    int percentages[4];
    CGameTableBase::SubsidyTable(&chance, weights, percentages, 4);
    EXPECT_EQ(chance, 55);
    EXPECT_EQ(weights[0], 84);
    EXPECT_EQ(percentages[2], 100);

    int kept = 0;
    int shrunk = 0;
    // Each call is a random draw, so the loop is long enough to see both outcomes. Losses of 1 to
    // 7 are so small that a percentage could round to nothing, yet a cut must be at least 1 and
    // must not turn the loss into a gain.
    for (int i = 0; i < 500; ++i) {
        const int64_t loss = -(1 + i % 7);
        const int64_t after = table_.ReduceLoss(loss);
        if (after == loss) {
            ++kept;
            continue;
        }
        ++shrunk;
        EXPECT_GE(after - loss, 1);
        EXPECT_LE(after, 0);
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(shrunk, 0);
    EXPECT_EQ(table_.ReduceLoss(7), 7);
    EXPECT_EQ(table_.ReduceLoss(0), 0);

    SeatFour();
    At(0).flags = 0x1;
    At(1).flags = 0x1;
    At(1).sitsOut = 1;
    At(2).flags = 0x1;
    int32_t changes[4] = {-1000, -1000, 500, -1000};
    // Stops at the first cut of seat 0, so the difference from -1000 is that one subsidy. The
    // other seats must stay untouched through every try.
    for (int i = 0; i < 50 && changes[0] == -1000; ++i)
        table_.ApplySubsidy(changes);
    EXPECT_GT(changes[0], -1000);
    EXPECT_EQ(table_.Subsidy(0), changes[0] + 1000);
    EXPECT_EQ(changes[1], -1000);  // sits out
    EXPECT_EQ(changes[2], 500);    // won
    EXPECT_EQ(changes[3], -1000);  // no member flag
}

TEST_F(Settlement, SilverSettlementInTheResult)
{
    // Fixes the deal result: seats 0 and 2 win two units and seats 1 and 3 lose two. The stakes
    // come from the record, so FinishDeal must have filled them in before this call.
    struct Losing : CGameTableBase {
        int ScoreChanges(DealResultBase& r, int32_t* score, int32_t* silver) override
        {
            const int units[4] = {2, -2, 2, -2};
            for (int seat = 0; seat < 4; ++seat) {
                score[seat] = units[seat] * r.baseScore;
                silver[seat] = units[seat] * r.baseSilver;
            }
            return 0;
        }
    } t;
    t.SetClock(clock_);
    const int silver[4] = {5000, 150, 5000, 5000};
    for (int seat = 0; seat < 4; ++seat) {
        t.SeatPlayer(MakePlayer(1 + seat, seat, 10, silver[seat]));
        t.SetSeatWords(seat, kPropertySilverPlay | kPropertyNoTableFactor, 0);
    }
    BoutParams p;
    p.silverBasis = 100;  // k = 1: base silver 100
    p.feeMode = 6;
    p.feeFactor = 1;
    int out = -1;
    ASSERT_EQ(t.StartBout(out, p), 1);
    ASSERT_EQ(t.BaseSilver(), 100);
    DealResultBase r;
    // The raw changes are 200 and -200. Capping at 150 leaves 50 + 50 missing, so each winner
    // drops to 150, and the 1% fee on that is 1.5, cut to 1.
    ASSERT_TRUE(t.FinishDeal(&r, sizeof r, false));
    // Every loss is capped at the poorest player's 150; the winners share the 100 short.
    EXPECT_EQ(r.silverChange[1], -150);
    EXPECT_EQ(r.silverChange[3], -150);
    EXPECT_EQ(r.fees[0], 1);
    EXPECT_EQ(r.silverChange[0], 150 - 1);
    EXPECT_LE(SumInts(r.silverChange, 4) + SumInts(r.fees, 4), 0);
    EXPECT_EQ(t.SeatPlayerAt(1)->silver, 0);
}

}  // namespace

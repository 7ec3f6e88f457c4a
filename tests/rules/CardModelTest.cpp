/*
 * Compares the value, suit, face, points and order of each card id in the two 54-card decks with a
 * separate calculation, then with a short table of named cards. Order also depends on the level
 * face passed in, and ids outside 0 to 107 must give -1. The forwarding test replaces the
 * installed callbacks, which outlive a single test, so it has to put them back. The last test
 * covers the helpers for id lists, histograms and seat numbers.
 */
#include "rules/CardList.h"
#include "rules/CardModel.h"
#include "rules/VamuCards.h"

#include <gtest/gtest.h>

namespace {

// Expected meaning of every id, computed independently from the deck layout.
struct Expected {
    int value, suit, face, points;
};

Expected Describe(int id)
{
    // Both decks share one layout: id 67 gives c = 13, which is value 1 (a two) of suit 1.
    int c = id % 54;
    if (c == 52)
        return {14, 5, 1, 0};
    if (c == 53)
        return {15, 5, 2, 0};
    int value = c % 13 + 1;
    // Value 1 is the two, so 4 is the five, 9 the ten and 12 the king.
    int points = value == 4 ? 5 : (value == 9 || value == 12) ? 10 : 0;
    return {value, c / 13, value, points};
}

TEST(CardModel, EveryIdOfBothDecks)
{
    int total = 0;
    for (int id = 0; id < 108; ++id) {
        Expected e = Describe(id);
        EXPECT_EQ(CardValue(id, 0), e.value) << id;
        EXPECT_EQ(CardSuit(id, 0), e.suit) << id;
        EXPECT_EQ(CardFace(id, 0), e.face) << id;
        EXPECT_EQ(CardPoints(id, 0), e.points) << id;
        // With level face 1 the two rises above the ace's 13 to 20, and the jokers stay above it
        // at 21 and 22.
        int order = e.value == 15 ? 22 : e.value == 14 ? 21 : e.value == 1 ? 20 : e.value;
        EXPECT_EQ(CardOrder(id, 1, 0), order) << id;
        EXPECT_EQ(VamuCardOrder(id, 1, 0), order) << id;
        // The context word is passed through and ignored.
        EXPECT_EQ(CardValue(id, 12345), e.value) << id;
        total += CardPoints(id, 0);
    }
    // Each suit carries 5 + 10 + 10 = 25 points, so four suits in two decks make 200.
    EXPECT_EQ(total, 200);
}

TEST(CardModel, NamedCards)
{
    struct Case {
        int id, value, order, suit, face, points;
    } cases[] = {
        {52, 14, 21, 5, 1, 0},  {106, 14, 21, 5, 1, 0},  // small jokers
        {53, 15, 22, 5, 2, 0},  {107, 15, 22, 5, 2, 0},  // big jokers
        {0, 1, 20, 0, 1, 0},    {54, 1, 20, 0, 1, 0},    // the two of suit 0
        {3, 4, 4, 0, 4, 5},     {8, 9, 9, 0, 9, 10},   {11, 12, 12, 0, 12, 10},
        {12, 13, 13, 0, 13, 0}, {51, 13, 13, 3, 13, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardValue(c.id, 0), c.value) << c.id;
        EXPECT_EQ(CardOrder(c.id, 1, 0), c.order) << c.id;
        EXPECT_EQ(CardSuit(c.id, 0), c.suit) << c.id;
        EXPECT_EQ(CardFace(c.id, 0), c.face) << c.id;
        EXPECT_EQ(CardPoints(c.id, 0), c.points) << c.id;
    }
}

TEST(CardModel, LevelFace)
{
    // With the two as level face no card orders 1.
    for (int id = 0; id < 108; ++id)
        EXPECT_NE(CardOrder(id, 1, 0), 1) << id;
    // With the ace as level face the ace orders 20 and the two orders 1.
    EXPECT_EQ(CardOrder(12, 13, 0), 20);
    EXPECT_EQ(CardOrder(0, 13, 0), 1);
    // The jokers win over a level face of 14 or 15.
    EXPECT_EQ(ValueOrder(14, 14, 0), 21);
    EXPECT_EQ(ValueOrder(15, 15, 0), 22);
    EXPECT_EQ(ValueOrder(7, 7, 0), 20);
    EXPECT_EQ(ValueOrder(7, 1, 0), 7);
}

TEST(CardModel, IdsOutsideTheDecksAreNoCard)
{
    // Negative ids need a range check of their own: -54 % 54 is 0, so the remainder alone would
    // pass for a real card.
    for (int id : {-1, -54, -107, 108, 161, 1 << 30}) {
        EXPECT_EQ(CardValue(id, 0), -1) << id;
        EXPECT_EQ(CardSuit(id, 0), -1) << id;
        EXPECT_EQ(CardFace(id, 0), -1) << id;
        EXPECT_EQ(CardPoints(id, 0), -1) << id;
        EXPECT_EQ(CardOrder(id, 1, 0), -1) << id;
    }
    EXPECT_EQ(ValueOrder(0, 1, 0), -1);
    EXPECT_EQ(ValueOrder(16, 1, 0), -1);
}

int ConstantValue(int, int)
{
    return 7;
}

TEST(CardModel, ForwardingCallsTheInstalledCallbacks)
{
    const CardCallbacks saved = InstalledCardCallbacks();
    InstallCardCallbacks({ConstantValue, nullptr, nullptr, nullptr, nullptr, nullptr});
    EXPECT_EQ(CardValue(0, 0), 7);
    EXPECT_EQ(CardOrder(0, 7, 0), 20);  // order goes through the value callback
    // Id 14 lies in suit 1 (14 / 13), so the suit callback from before still answers.
    EXPECT_EQ(CardSuit(14, 0), 1);      // null entries keep what was in force
    InstallCardCallbacks(saved);
    EXPECT_EQ(CardValue(0, 0), 1);
}

TEST(CardList, Utilities)
{
    int list[4] = {1, 2, 3, 4};
    // A count of zero or less writes nothing, and the result is -1 whether or not anything was
    // filled.
    EXPECT_EQ(FillMinusOne(list, 0), -1);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(FillMinusOne(list, -3), -1);
    EXPECT_EQ(FillMinusOne(list, 2), -1);
    EXPECT_EQ(list[0], -1);
    EXPECT_EQ(list[1], -1);
    EXPECT_EQ(list[2], 3);

    const int ids[] = {5, -1, 7};
    int histogram[16] = {};
    // Id 5 has value 6 and lands in histogram[6]. The result is 1 for this list, while
    // CountValidIds finds both 5 and 7.
    EXPECT_EQ(CountCardValues(ids, 3, histogram, 0), 1);
    EXPECT_EQ(histogram[6], 1);
    EXPECT_EQ(CountValidIds(ids, 3), 2);
    // An id beyond the decks is not counted and writes nothing.
    const int bad[] = {200, 0};
    int h2[16] = {};
    EXPECT_EQ(CountCardValues(bad, 2, h2, 0), 1);
    EXPECT_EQ(h2[1], 1);

    // The list does contain -1, but that marks an empty place and must not be found as a card.
    EXPECT_FALSE(IsIdInList(ids, 3, -1));
    EXPECT_TRUE(IsIdInList(ids, 3, 7));
    EXPECT_FALSE(IsIdInList(ids, 3, 6));
    EXPECT_TRUE(AllDistinct(ids, 3));
    const int twice[] = {4, 9, 4};
    EXPECT_FALSE(AllDistinct(twice, 3));
    EXPECT_EQ(SumInts(twice, 3), 17);
    EXPECT_EQ(SumInts(twice, 0), 0);

    int a[5] = {0, 2, 1, 0, 3}, b[5] = {9, 2, 0, 0, 3}, c[5] = {0, 3, 0, 0, 0};
    EXPECT_TRUE(HistogramCovers(a, b, 5));   // index 0 is not examined
    // Index 1 decides: a holds 2 where c asks for 3. With a length of 1 no index is left to
    // examine, so the next call succeeds.
    EXPECT_FALSE(HistogramCovers(a, c, 5));
    EXPECT_TRUE(HistogramCovers(a, c, 1));

    for (int seat = -2; seat <= 5; ++seat)
        EXPECT_EQ(IsValidSeat(seat), seat >= 0 && seat <= 3) << seat;
    EXPECT_TRUE(IsValidCardId(0));
    EXPECT_TRUE(IsValidCardId(107));
    EXPECT_FALSE(IsValidCardId(108));
    EXPECT_FALSE(IsValidCardId(-1));
}

}  // namespace

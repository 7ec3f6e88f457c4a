/*
 * Checks the searches, which walk through a hand and yield the next higher combination of one
 * kind. The candidate is both input and output: its type and value say where to continue, and a
 * hit overwrites it, so repeated calls climb until one returns false. Each search also needs the
 * histogram and wild count made from the same hand by CountValuesWithWild. A random test then
 * feeds what the searches find back to the readers.
 */
#include "rules/CCardRules.h"

#include "tests/rules/CardFamilyFixture.h"

#include "rules/CardFamilyTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace family_test;

TEST(CCardRulesFamily, SearchesStartAboveTheCandidate)
{
    LayerRules rules;
    // Two 3s, five 4s, two 5s, one each of 6, 7 and 8, and two different jokers. The expectations
    // below follow from these counts.
    std::vector<int> hand = {Card(0, 3), Card(1, 3),         Card(0, 4), Card(1, 4), Card(2, 4),
                             Card(3, 4), Card(0, 5),         Card(1, 5), Card(0, 6), Card(0, 7),
                             Card(0, 8), Second(Card(0, 4)), kSmall,     kBig};
    int n = static_cast<int>(hand.size());
    int h[kFamilyHistogramSize];
    int wild = 0;
    rules.CountValuesWithWild(hand.data(), n, h, kFamilyHistogramSize, &wild);

    // Above 3 only the 4s and the 5s still hold two cards, so the third call fails and must leave
    // the candidate untouched. The two jokers differ and make no pair.
    CardCombo c = Combo(kFamilyPair, 3, 2);
    ASSERT_TRUE(rules.NextFamilyPair(hand.data(), n, h, wild, c));
    EXPECT_EQ(c.value, 4);
    ASSERT_TRUE(rules.NextFamilyPair(hand.data(), n, h, wild, c));
    EXPECT_EQ(c.value, 5);
    EXPECT_FALSE(rules.NextFamilyPair(hand.data(), n, h, wild, c));
    EXPECT_EQ(c.value, 5); // unchanged

    c = Combo(kFamilySingle, 8);
    ASSERT_TRUE(rules.NextFamilySingle(hand.data(), n, h, wild, c));
    EXPECT_EQ(c.value, 21);
    EXPECT_EQ(c.cards[0], kSmall);

    // Bombs: after the four fours, five fours (the sizes are tried in turn).
    c = Combo(kFamilyBomb, 4, 4);
    ASSERT_TRUE(rules.NextFamilyBomb(hand.data(), n, h, wild, 0, c));
    EXPECT_EQ(c.value, 10004);
    EXPECT_EQ(c.count, 5);
    EXPECT_FALSE(rules.NextFamilyBomb(hand.data(), n, h, wild, 0, c));
    c = Combo(kFamilyPair, 20, 2); // another type: from the bottom
    ASSERT_TRUE(rules.NextFamilyBomb(hand.data(), n, h, wild, 4, c));
    EXPECT_EQ(c.value, 4);
    EXPECT_FALSE(rules.NextFamilyBomb(hand.data(), n, h, wild, 3, c));
    EXPECT_FALSE(rules.NextFamilyBigBomb(hand.data(), n, h, wild, 0, c));

    // Straights: values 4..8 after 3..7; a straight candidate of another type starts at the bottom.
    c = Combo(kFamilyStraight, 103, 5);
    ASSERT_TRUE(rules.NextFamilyStraight(hand.data(), n, h, wild, c));
    EXPECT_EQ(c.value, 104);
    EXPECT_FALSE(rules.NextFamilyStraight(hand.data(), n, h, wild, c));
    c = Combo(kFamilyBomb, 9999, 4);
    ASSERT_TRUE(rules.NextFamilyStraight(hand.data(), n, h, wild, c));
    EXPECT_EQ(c.value, 103);

    // Runs continue only a candidate of their own length.
    c = Combo(kFamilyPairRun, 2003, 4);
    ASSERT_TRUE(rules.NextFamilyPairRun(hand.data(), n, h, wild, 2, c));
    EXPECT_EQ(c.value, 2004);
    c = Combo(kFamilyPairRun, 3003, 6);
    ASSERT_TRUE(rules.NextFamilyPairRun(hand.data(), n, h, wild, 2, c));
    EXPECT_EQ(c.value, 2003);
    EXPECT_FALSE(rules.NextFamilyPairRun(hand.data(), n, h, wild, 1, c));
    EXPECT_FALSE(rules.NextFamilyPairRun(hand.data(), n, h, wild, 13, c));
    EXPECT_FALSE(rules.NextFamilyTripleRun(hand.data(), n, h, wild, 2, c));
    EXPECT_FALSE(rules.NextFamilyTripleRunWithPairs(hand.data(), n, h, wild, 13, c));

    // Four jokers are not found again once a candidate holds them.
    int jokers[] = {kSmall, kBig, Second(kSmall), Second(kBig)};
    // The histogram has to be counted anew, since the card list has changed.
    rules.CountValuesWithWild(jokers, 4, h, kFamilyHistogramSize, &wild);
    c = Combo(kFamilyFourJokers, 0, 4);
    ASSERT_TRUE(rules.NextFamilyFourJokers(jokers, 4, h, wild, c));
    EXPECT_EQ(c.value, 1);
    EXPECT_FALSE(rules.NextFamilyFourJokers(jokers, 4, h, wild, c));

    // A histogram that does not match the list finds nothing it cannot take.
    int lying[kFamilyHistogramSize] = {};
    // It claims two 7s where the hand has one. The search has to collect real cards, so it fails
    // and keeps the old value.
    lying[7] = 2;
    c = Combo(kFamilyPair, 0, 2);
    EXPECT_FALSE(rules.NextFamilyPair(hand.data(), n, lying, 0, c));
    EXPECT_EQ(c.value, 0);
}

// Without wild cards, whatever a search finds in a hand reads back as the same
// combination, and each walk rises.
TEST(CCardRulesFamily, PropertySearchResultsReadBack)
{
    LayerRules rules;
    std::mt19937 random(815);
    int found = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<int> deck = Shuffled(random);
        // 27 cards are a quarter of the 108 in two decks.
        std::vector<int> hand(deck.begin(), deck.begin() + 27);
        int n = static_cast<int>(hand.size());
        int h[kFamilyHistogramSize];
        int wild = 0;
        rules.CountValuesWithWild(hand.data(), n, h, kFamilyHistogramSize, &wild);
        for (int kind = 0; kind < 10; ++kind) {
            CardCombo c;
            // Type 0 matches no kind of combination, so each walk starts at the bottom.
            std::memset(&c, 0, sizeof c);
            // Lies below every key, so the first find passes the rising check.
            int previous = -1;
            for (;;) {
                bool next = false;
                switch (kind) {
                case 0:
                    next = rules.NextFamilySingle(hand.data(), n, h, wild, c);
                    break;
                case 1:
                    next = rules.NextFamilyPair(hand.data(), n, h, wild, c);
                    break;
                case 2:
                    next = rules.NextFamilyTriple(hand.data(), n, h, wild, c);
                    break;
                case 3:
                    next = rules.NextFamilyBomb(hand.data(), n, h, wild, 0, c);
                    break;
                case 4:
                    next = rules.NextFamilyTripleWithPair(hand.data(), n, h, wild, c);
                    break;
                case 5:
                    next = rules.NextFamilyStraight(hand.data(), n, h, wild, c);
                    break;
                case 6:
                    // The length cycles through 2, 3 and 4 pairs over the rounds.
                    next = rules.NextFamilyPairRun(hand.data(), n, h, wild, 2 + round % 3, c);
                    break;
                case 7:
                    next = rules.NextFamilyTripleRun(hand.data(), n, h, wild, 2, c);
                    break;
                case 8:
                    next = rules.NextFamilyTripleRunWithPairs(hand.data(), n, h, wild, 2, c);
                    break;
                default:
                    next = rules.NextFamilyStraightFlush(hand.data(), n, h, wild, c);
                    break;
                }
                if (!next)
                    break;
                ++found;
                // A strictly rising key also makes sure that the endless loop comes to an end.
                ASSERT_GT(c.value, previous) << "kind " << kind;
                previous = c.value;
                for (int id : Cards(c))
                    ASSERT_TRUE(std::find(hand.begin(), hand.end(), id) != hand.end());
                // The type values double as reader flags, so passing c.type runs just the matching
                // reader, and one entry is the right answer.
                CardComboList list = Find(rules, Cards(c), c.type);
                ASSERT_EQ(list.count, 1) << "kind " << kind << " value " << c.value;
                // Readers keep the highest reading of pairs, straights and flushes;
                // without wild cards that is the one found.
                EXPECT_EQ(list.entries[0].value, c.value) << "kind " << kind;
            }
        }
    }
    // Makes sure the walks found enough for the checks above to mean something.
    EXPECT_GT(found, 5000);
}

} // namespace

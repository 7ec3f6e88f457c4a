/*
 * Checks the hint search, NextHintPlay, as a walk: each play found becomes the play to beat in the
 * next call, until nothing higher is left. The first test compares walks over one fixed hand with
 * the expected ladder. The second runs walks from ten table plays over random hands and feeds each
 * hint back to FindAllCombinations, so that search and recognition have to agree on type, value
 * and mask. Beats states the answering rule separately from the code under test.
 */
#include "rules/CVamuRules.h"

#include "rules/CardList.h"
#include "rules/ComboTypes.h"
#include "tests/rules/ComboTestCards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace combo_test;

namespace {

struct Hint {
    int type;
    int value;
    bool operator==(const Hint&) const = default;
};

// current is passed by value and carried from hit to hit, so the caller's play stays as it was.
// The limit of 1000 ends a walk that would otherwise circle.
std::vector<Hint> Walk(CVamuRules& rules, const std::vector<int>& hand, CardCombo current, bool answering)
{
    std::vector<int> h(kOrderHistogramSize, 0);
    rules.CountByOrder(hand.data(), static_cast<int>(hand.size()), h.data(), kOrderHistogramSize);
    std::vector<Hint> out;
    while (out.size() < 1000 &&
           rules.NextHintPlay(hand.data(), static_cast<int>(hand.size()), h.data(), current, answering))
        out.push_back({current.type, current.value});
    return out;
}

TEST(CVamuRulesHints, WalkFollowsTheLadder)
{
    CVamuRules rules;
    // Same-face values are 100 times the size plus the order, so 304 is three cards of order 4 and
    // 420 four of order 20. 430 is a five, ten and king of mixed suits, 431 the one all in suit 1.
    const std::vector<int> hand = Join({Cards(3, 2),
                                        Cards(4, 3),
                                        Cards(5, 2),
                                        Cards(13, 1),
                                        Cards(20, 4),
                                        {Card(9, 1), Card(12, 1), kSmallJoker, kSmallJoker2}});
    // Against a single ace: higher singles, then every bomb from three of a kind up.
    EXPECT_EQ(Walk(rules, hand, Play(kPlaySingle, 13, 1), true), (std::vector<Hint>{{kPlaySingle, 20},
                                                                                    {kPlaySingle, 21},
                                                                                    {kPlayThree, 304},
                                                                                    {kPlayThree, 320},
                                                                                    {kPlayFour, 420},
                                                                                    {kPlay510K, 430},
                                                                                    {kPlay510K, 431},
                                                                                    {kPlayTwoJokers, 451}}));
    // Against a pair run of three pairs: the higher pair runs, then the composites.
    EXPECT_EQ(Walk(rules, hand, Play(kPlayPairRun, 2, 6), true),
              (std::vector<Hint>{{kPlayPairRun, 3},
                                 {kPlayComposite, 304 + 10000 * 420},
                                 {kPlayComposite, 420 + 10000 * 451}}));
    // When not answering, the walk stops after the pair runs and offers no composite.
    EXPECT_EQ(Walk(rules, hand, Play(kPlayPairRun, 2, 6), false), (std::vector<Hint>{{kPlayPairRun, 3}}));
    // A straight of another length is never answered by a straight.
    EXPECT_EQ(Walk(rules, hand, Play(kPlayStraight, 2, 4), true).front(), (Hint{kPlayThree, 304}));
    // Leading: every single from the lowest, then the bombs.
    const auto lead = Walk(rules, hand, Play(0, 0, 0), false);
    // Eight singles, of orders 3, 4, 5, 9, 12, 13, 20 and 21, and six bombs make 14.
    ASSERT_EQ(lead.size(), 14u);
    EXPECT_EQ(lead.front(), (Hint{kPlaySingle, 3}));
    EXPECT_EQ(lead.back(), (Hint{kPlayTwoJokers, 451}));
    // Nothing beats four jokers but a composite, which needs a pair run or composite.
    EXPECT_TRUE(Walk(rules, hand, Play(kPlayFourJokers, 650, 4), true).empty());
}

bool Beats(const CardCombo& last, const CardCombo& hint)
{
    // The mask must hold the bit of the last play's type. Across types that is enough; within one
    // type the value decides too, and straights and pair runs must also have the same length.
    if ((hint.beatMask & last.type) != last.type)
        return false;
    if (hint.type != last.type)
        return true;
    // Both parts have to rise: 304 with 305 beats 303 with 304, but a higher low part alone does
    // not.
    if (hint.type == kPlayComposite)
        return CompositeLowPart(hint.value) > CompositeLowPart(last.value) &&
               CompositeHighPart(hint.value) > CompositeHighPart(last.value);
    if ((hint.type == kPlayStraight || hint.type == kPlayPairRun) && hint.count != last.count)
        return false;
    return static_cast<uint32_t>(hint.value) > static_cast<uint32_t>(last.value);
}

// Every play a search returns on random hands is read back by FindAllCombinations
// as the same type and value, uses cards of the hand once each, and answers the
// play it was searched from.
TEST(CVamuRulesHints, PropertySearchResultsReadBackAsThemselves)
{
    CVamuRules rules;
    std::mt19937 random(1219);
    const std::vector<CardCombo> tablePlays = {
        Play(0, 0, 0),
        Play(kPlaySingle, 7, 1),
        Play(kPlayPair, 3, 2),
        Play(kPlayStraight, 4, 5),
        Play(kPlayStraight, 2, 3),
        Play(kPlayPairRun, 2, 6),
        Play(kPlayPairRun, 3, 8),
        Play(kPlayThree, 305, 3),
        Play(kPlayFour, 408, 4),
        Play(kPlayComposite, 303 + 10000 * 304, 6),
    };
    int hints = 0;
    for (int round = 0; round < 1500; ++round) {
        const auto hand = RandomHand(random, 27);
        std::vector<int> h(kOrderHistogramSize, 0);
        rules.CountByOrder(hand.data(), 27, h.data(), kOrderHistogramSize);
        for (const CardCombo& table : tablePlays) {
            CardCombo current = table;
            int steps = 0;
            for (;;) {
                const CardCombo before = current;
                // answering follows the table's play, not current, so it stays the same for the
                // whole walk even once current holds a hint.
                if (!rules.NextHintPlay(hand.data(), 27, h.data(), current, table.type != 0))
                    break;
                ASSERT_LT(++steps, 400) << "the walk must end";
                ++hints;
                if (before.type != 0) {
                    ASSERT_TRUE(Beats(before, current)) << before.type << " " << before.value << " -> "
                                                        << current.type << " " << current.value;
                }
                ASSERT_GT(current.count, 0);
                ASSERT_EQ(CountValidIds(current.cards, kComboMaxCards), current.count);
                ASSERT_TRUE(AllDistinct(current.cards, current.count));
                for (int i = 0; i < current.count; ++i)
                    ASSERT_TRUE(IsIdInList(hand.data(), 27, current.cards[i]));
                CardComboList list;
                ZeroComboList(list);
                // before goes in as the last play because composites are read only against a pair
                // run or a composite.
                ASSERT_TRUE(
                    rules.FindAllCombinations(0, current.cards, current.count, list, before, kPlayAllTypes));
                bool same = false;
                // Cards may have several readings, as two small jokers are both a pair and a joker
                // bomb, so one match is enough.
                for (int i = 0; i < list.count; ++i)
                    same = same ||
                           (list.entries[i].type == current.type && list.entries[i].value == current.value &&
                            list.entries[i].beatMask == current.beatMask);
                ASSERT_TRUE(same) << current.type << " " << current.value;
            }
        }
    }
    // The 15,000 walks must give more than 50,000 hints, so the checks above cannot pass by having
    // had nothing to check.
    EXPECT_GT(hints, 50000);
}

} // namespace

#include "rules/CVamuRules.h"

#include "ComboTestCards.h"
#include "rules/ComboTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using namespace combo_test;

CardCombo P(int type, int value, int count = 1)
{
    CardCombo c = Play(type, value, count);
    c.beatMask = BeatMaskOfType(type);
    return c;
}

CardCombo CompositeOf(int low, int high, int count = 6)
{
    return P(kPlayComposite, CompositeValue(low, high), count);
}

CardComboList Readings(CVamuRules& rules, const std::vector<int>& cards, const CardCombo& last)
{
    CardComboList list;
    ZeroComboList(list);
    rules.FindAllCombinations(0, cards.data(), static_cast<int>(cards.size()), list, last, kPlayAllTypes);
    return list;
}

CardComboList ListOf(std::initializer_list<CardCombo> entries)
{
    CardComboList list;
    ZeroComboList(list);
    for (const CardCombo& e : entries)
        list.entries[list.count++] = e;
    return list;
}

TEST(CVamuRulesCompare, CanBeatSameTypeRules)
{
    CVamuRules rules;
    struct Case {
        const char* name;
        CardCombo last;
        CardCombo candidate;
        bool beats;
    } cases[] = {
        {"equal pair", P(kPlayPair, 5, 2), P(kPlayPair, 5, 2), false},
        {"higher pair", P(kPlayPair, 4, 2), P(kPlayPair, 5, 2), true},
        {"lower single", P(kPlaySingle, 9), P(kPlaySingle, 8), false},
        {"short straight", P(kPlayStraight, 2, 5), P(kPlayStraight, 9, 4), false},
        {"long straight", P(kPlayStraight, 2, 4), P(kPlayStraight, 9, 5), false},
        {"straight of the same length", P(kPlayStraight, 2, 5), P(kPlayStraight, 3, 5), true},
        {"pair run of another length", P(kPlayPairRun, 2, 6), P(kPlayPairRun, 5, 8), false},
        {"pair run", P(kPlayPairRun, 2, 6), P(kPlayPairRun, 5, 6), true},
        {"composite: equal high part, greater low part", CompositeOf(301, 430), CompositeOf(302, 430), true},
        {"composite: greater value, smaller low part", CompositeOf(305, 430), CompositeOf(304, 431), false},
        {"composite: equal low part", CompositeOf(305, 430), CompositeOf(305, 431), false},
        {"composite answers a pair run", P(kPlayPairRun, 2, 6), CompositeOf(303, 304), true},
        {"split code refused", CompositeOf(300, 400), CompositeOf(43, 0, 8), false},
        {"bigger bomb", P(kPlayFour, 409, 4), P(kPlay510K, 430, 3), true},
        {"smaller bomb", P(kPlay510K, 430, 3), P(kPlayFour, 413, 4), false},
        {"equal 510K", P(kPlay510K, 433, 3), P(kPlay510K, 433, 3), false},
        {"no last play", P(0, 0, 0), P(kPlaySingle, 5), false},
        // Values compare unsigned: a value with the top bit set is above every other.
        {"unsigned values", P(kPlaySingle, 13), P(kPlaySingle, static_cast<int32_t>(0x80000000u)), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules.CanBeat(c.last, c.candidate), c.beats) << c.name;
}

TEST(CVamuRulesCompare, BombsAnswerPlainPlaysButNoPairRunOrComposite)
{
    CVamuRules rules;
    const CardCombo three = P(kPlayThree, 302, 3);
    const CardCombo fourJokers = P(kPlayFourJokers, 650, 4);
    for (const PlayTypeInfo& info : kPlayTypes) {
        // A weak play of each type: value 1 (its card count matches where that counts).
        CardCombo last = P(info.type, 1, info.type == kPlayStraight || info.type == kPlayPairRun ? 5 : 1);
        bool plain = info.type == kPlaySingle || info.type == kPlayPair || info.type == kPlayStraight;
        EXPECT_EQ(rules.CanBeat(last, three), plain || info.type == kPlayThree) << info.type;
        bool notFourJokersAnswer = info.type == kPlayPairRun || info.type == kPlayComposite;
        EXPECT_EQ(rules.CanBeat(last, fourJokers), !notFourJokersAnswer) << info.type;
        // Only a composite answers a pair run, and a pair run only a pair run.
        EXPECT_EQ(rules.CanBeat(last, P(kPlayPairRun, 9, 5)), info.type == kPlayPairRun) << info.type;
        EXPECT_EQ(rules.CanBeat(last, CompositeOf(303, 304)),
                  info.type == kPlayPairRun || info.type == kPlayComposite)
            << info.type;
    }
}

TEST(CVamuRulesCompare, PickStrongestCombination)
{
    CVamuRules rules;
    // Two small jokers: a pair of 21 and two jokers of 451; the jokers win.
    CardComboList list = Readings(rules, {kSmallJoker, kSmallJoker2}, P(0, 0, 0));
    ASSERT_EQ(list.count, 2);
    EXPECT_TRUE(rules.PickStrongestCombination(list));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].type, kPlayTwoJokers);
    EXPECT_EQ(list.entries[0].value, 451);
    EXPECT_EQ(list.entries[0].beatMask, kBeatTwoJokers);
    EXPECT_EQ(list.entries[0].count, 2);

    // Four jokers on a composite also read as a composite, which does not answer them:
    // the list is left as it is, count included.
    list = Readings(rules, {kSmallJoker, kBigJoker, kSmallJoker2, kBigJoker2}, CompositeOf(450, 451, 4));
    ASSERT_EQ(list.count, 2);
    ASSERT_EQ(list.entries[1].type, kPlayComposite);
    CardComboList before = list;
    EXPECT_TRUE(rules.PickStrongestCombination(list));
    EXPECT_EQ(std::memcmp(&list, &before, sizeof list), 0);
    EXPECT_EQ(list.entries[0].value, 650);

    // The contract: true even for an empty list, which stays empty.
    CardComboList empty;
    ZeroComboList(empty);
    EXPECT_TRUE(rules.PickStrongestCombination(empty));
    EXPECT_EQ(empty.count, 0);
}

TEST(CVamuRulesCompare, PickBeatingCombinationFollowsTheChain)
{
    CVamuRules rules;
    // On a pair of 5: the pair of small jokers answers, the two jokers answer it in turn.
    CardComboList list = Readings(rules, {kSmallJoker, kSmallJoker2}, P(kPlayPair, 5, 2));
    ASSERT_EQ(list.count, 2);
    EXPECT_TRUE(rules.PickBeatingCombination(P(kPlayPair, 5, 2), list));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].type, kPlayTwoJokers);
    EXPECT_EQ(CardsOf(list.entries[0]), (std::vector<int>{kSmallJoker, kSmallJoker2}));

    // A single of 13 is not answered by a pair: false, list unchanged.
    list = ListOf({P(kPlayPair, 20, 2)});
    CardComboList before = list;
    EXPECT_FALSE(rules.PickBeatingCombination(P(kPlaySingle, 13), list));
    EXPECT_EQ(std::memcmp(&list, &before, sizeof list), 0);
    CardComboList empty;
    ZeroComboList(empty);
    EXPECT_FALSE(rules.PickBeatingCombination(P(kPlaySingle, 13), empty));

    // Straights and pair runs need the last play's card count.
    list = ListOf({P(kPlayStraight, 4, 6)});
    EXPECT_FALSE(rules.PickBeatingCombination(P(kPlayStraight, 3, 5), list));
    list = ListOf({P(kPlayStraight, 4, 5)});
    EXPECT_TRUE(rules.PickBeatingCombination(P(kPlayStraight, 3, 5), list));

    // Equal values never answer; values compare unsigned.
    list = ListOf({P(kPlaySingle, 13)});
    EXPECT_FALSE(rules.PickBeatingCombination(P(kPlaySingle, 13), list));
    list = ListOf({P(kPlaySingle, -1)});
    EXPECT_TRUE(rules.PickBeatingCombination(P(kPlaySingle, 13), list));
}

TEST(CVamuRulesCompare, CompositeRulesOfThePickerAndCanBeatDiffer)
{
    CVamuRules rules;
    // Equal high part, greater low part: CanBeat accepts, the picker needs both parts greater.
    const CardCombo last = CompositeOf(301, 430);
    const CardCombo higherLow = CompositeOf(302, 430);
    EXPECT_TRUE(rules.CanBeat(last, higherLow));
    CardComboList list = ListOf({higherLow});
    EXPECT_FALSE(rules.PickBeatingCombination(last, list));
    list = ListOf({CompositeOf(302, 431)});
    EXPECT_TRUE(rules.PickBeatingCombination(last, list));

    // Eight kings on a composite of 300 + 10000 x 400 read as the split code 43 (high
    // part 0). The picker takes it; CanBeat refuses it, so the table board must confirm a
    // pick with CanBeat before it enables the throw.
    const CardCombo table = CompositeOf(300, 400);
    list = Readings(rules, Cards(12, 8), table);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.entries[0].type, kPlayEight);
    ASSERT_EQ(list.entries[1].type, kPlayComposite);
    EXPECT_EQ(list.entries[1].value, 43);
    EXPECT_TRUE(rules.PickBeatingCombination(table, list));
    EXPECT_EQ(list.entries[0].type, kPlayComposite);
    EXPECT_EQ(list.entries[0].value, 43);
    EXPECT_EQ(list.entries[0].count, 8);
    EXPECT_FALSE(rules.CanBeat(table, list.entries[0]));
}

// The documented case where the picker takes what CanBeat refuses.
bool IsSplitCodeComposite(const CardCombo& pick)
{
    return pick.type == kPlayComposite && CompositeHighPart(pick.value) == 0;
}

std::vector<int> Deck(std::mt19937& random)
{
    std::vector<int> ids(108);
    for (int i = 0; i < 108; ++i)
        ids[i] = i;
    std::shuffle(ids.begin(), ids.end(), random);
    return ids;
}

// A play from the hand: a random step of the hint walk above `from` (answering when from
// is a play), or nothing.
bool RandomHintPlay(CVamuRules& rules, std::mt19937& random, const std::vector<int>& hand, CardCombo from,
                    CardCombo& out)
{
    int histogram[kOrderHistogramSize] = {};
    rules.CountByOrder(hand.data(), static_cast<int>(hand.size()), histogram, kOrderHistogramSize);
    const bool answering = from.type != 0;
    const int steps = std::uniform_int_distribution<int>(1, 12)(random);
    bool found = false;
    for (int s = 0; s < steps; ++s) {
        if (!rules.NextHintPlay(hand.data(), static_cast<int>(hand.size()), histogram, from, answering))
            break;
        out = from;
        found = true;
    }
    return found;
}

TEST(CVamuRulesCompare, PropertyPickedPlaysPassCanBeatOrAreSplitCodes)
{
    CVamuRules rules;
    std::mt19937 random(20261219);
    int picks = 0;
    int compositePicks = 0;
    int splitCodes = 0;
    int refusals = 0;
    for (int round = 0; round < 6000; ++round) {
        std::vector<int> deck = Deck(random);
        std::vector<int> hand(deck.begin(), deck.begin() + 27);
        std::vector<int> other(deck.begin() + 27, deck.begin() + 54);

        // The last play: a leading play of the other hand, or a composite above one.
        CardCombo last = P(0, 0, 0);
        if (!RandomHintPlay(rules, random, other, P(0, 0, 0), last))
            continue;
        if (round % 3 == 0) {
            int histogram[kOrderHistogramSize] = {};
            rules.CountByOrder(other.data(), 27, histogram, kOrderHistogramSize);
            CardCombo composite = last;
            if (rules.NextComposite(other.data(), 27, histogram, composite))
                last = composite;
        }

        // The selection: an answering hint (possibly with a card more or less), or random cards.
        std::vector<int> selection;
        CardCombo hint;
        int shape = round % 4;
        if (round % 10 == 9) {
            // Eight cards of one order: on a composite these read as a split code.
            static constexpr int kOrders[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 20};
            selection = Cards(kOrders[std::uniform_int_distribution<int>(0, 12)(random)], 8);
        } else if (shape < 3 && RandomHintPlay(rules, random, hand, last, hint)) {
            selection = CardsOf(hint);
            if (shape == 1)
                selection.push_back(hand[26]);
            if (shape == 2 && selection.size() > 1)
                selection.pop_back();
        } else {
            std::shuffle(hand.begin(), hand.end(), random);
            selection.assign(hand.begin(), hand.begin() + std::uniform_int_distribution<int>(1, 8)(random));
        }

        CardComboList list = Readings(rules, selection, last);
        CardComboList before = list;
        if (!rules.PickBeatingCombination(last, list)) {
            ++refusals;
            ASSERT_EQ(std::memcmp(&list, &before, sizeof list), 0);
            continue;
        }
        ++picks;
        const CardCombo& pick = list.entries[0];
        ASSERT_EQ(list.count, 1);
        if (pick.type == kPlayComposite)
            ++compositePicks;
        if (!rules.CanBeat(last, pick)) {
            ASSERT_TRUE(IsSplitCodeComposite(pick))
                << "round " << round << ": type " << pick.type << " value " << pick.value << " on type "
                << last.type << " value " << last.value;
            ++splitCodes;
        }
    }
    // The walk must have exercised picks, composites, split codes and refusals.
    EXPECT_GT(picks, 2000);
    EXPECT_GT(compositePicks, 50);
    EXPECT_GT(refusals, 500);
    EXPECT_GT(splitCodes, 10);
    RecordProperty("split_codes", splitCodes);
}

} // namespace

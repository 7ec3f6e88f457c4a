/*
 * Checks how two bombs in one hand are combined into a composite play, how such plays are walked
 * from weaker to stronger, and how their cards are read back. ListCompositeParts breaks a hand
 * into part values, and NextComposite joins two of them as low + 10000 x high, replacing the play
 * passed in with the next one above it. Feeding that result back in makes a walk, which ends when
 * the call returns false. FindAllCombinations goes the other way, from chosen cards to a value, so
 * the tests use it to confirm that the cards taken match the value announced.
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

// NextComposite takes the histogram as a bare pointer without a size, so it has to come from the
// same cards and have the full kOrderHistogramSize entries.
std::vector<int> Histogram(CVamuRules& rules, const std::vector<int>& cards)
{
    std::vector<int> h(kOrderHistogramSize, 0);
    rules.CountByOrder(cards.data(), static_cast<int>(cards.size()), h.data(), kOrderHistogramSize);
    return h;
}

// The buffer holds 16 parts, so capacity must not exceed that; a smaller one shows where the
// listing is cut off. The result is trimmed to the number of parts returned.
std::vector<int> Parts(CVamuRules& rules, const std::vector<int>& cards, int pass, int capacity = 16)
{
    std::vector<int> parts(16, -1);
    const int n =
        rules.ListCompositeParts(cards.data(), static_cast<int>(cards.size()), parts.data(), capacity, pass);
    parts.resize(n);
    return parts;
}

// A pair run has no composite parts to exceed, so a walk that starts from this play begins with
// the weakest composite in the hand.
const int kPairRunValue = 2;

TEST(CVamuRulesComposite, CompositesOfTypicalSets)
{
    struct Case {
        const char* name;
        std::vector<int> cards;
        CardCombo candidate;
        bool found;
        int value;
        int count;
    };
    const CardCombo pairRun = Play(kPlayPairRun, kPairRunValue, 6);
    // Against a composite both parts must be strictly greater. Four jokers give 451 and 452, which
    // pass 450 and 451 but fail 451 and 451, since the low parts are equal. Eight kings can split
    // as 3 + 5 or 4 + 4, and 43 stands for both; over 312 and 400 the 3 + 5 split fails because
    // 312 is not above 312, so the plain value 412 + 10000 x 412 is expected.
    const std::vector<Case> cases = {
        {"four jokers over 450 + 451",
         {kSmallJoker, kBigJoker, kSmallJoker2, kBigJoker2},
         Play(kPlayComposite, 450 + 10000 * 451, 4),
         true,
         451 + 10000 * 452,
         4},
        {"four jokers over 451 + 451",
         {kSmallJoker, kBigJoker, kSmallJoker2, kBigJoker2},
         Play(kPlayComposite, 451 + 10000 * 451, 4),
         false,
         0,
         0},
        {"three fives and three sixes", Join({Cards(4, 3), Cards(5, 3)}), pairRun, true, 304 + 10000 * 305,
         6},
        {"eight kings: split code", Cards(12, 8), Play(kPlaySingle, 5, 1), true, 43, 8},
        {"eight kings over 312 + 400: only 4 + 4", Cards(12, 8), Play(kPlayComposite, 312 + 10000 * 400, 6),
         true, 412 + 10000 * 412, 8},
        {"six kings: 3 + 3", Cards(12, 6), pairRun, true, 312 + 10000 * 312, 6},
        {"seven aces over 300 + 400", Cards(13, 7), Play(kPlayComposite, 300 + 10000 * 400, 7), true,
         313 + 10000 * 413, 7},
        {"seven aces over 313 + 413", Cards(13, 7), Play(kPlayComposite, 313 + 10000 * 413, 7), false, 0, 0},
        {"leading: no composite", Join({Cards(4, 3), Cards(5, 3)}), Play(0, 0, 0), false, 0, 0},
        {"two 510Ks",
         {Card(4, 2), Card(9, 2), Card(12, 2), Card(4, 0), Card(9, 1), Card(12, 3)},
         pairRun,
         true,
         430 + 10000 * 434,
         6},
        {"510K and two small jokers",
         {Card(4, 2), Card(9, 0), Card(12, 2), kSmallJoker, kSmallJoker2},
         pairRun,
         true,
         430 + 10000 * 451,
         5},
        {"a joker group and three twos", Join({Cards(20, 3), {kBigJoker, kSmallJoker}}), pairRun, true,
         320 + 10000 * 450, 5},
        {"one bomb only", Cards(7, 5), pairRun, false, 0, 0},
    };
    CVamuRules rules;
    for (const Case& c : cases) {
        const auto h = Histogram(rules, c.cards);
        // The same object carries the play to beat into the call and the composite out of it, so
        // each case works on a copy.
        CardCombo combo = c.candidate;
        ASSERT_EQ(rules.NextComposite(c.cards.data(), static_cast<int>(c.cards.size()), h.data(), combo),
                  c.found)
            << c.name;
        // A failed call must leave the play as it was, because callers go on using it as the
        // current position of the walk.
        if (!c.found) {
            EXPECT_EQ(combo.type, c.candidate.type) << c.name;
            EXPECT_EQ(combo.value, c.candidate.value) << c.name;
            continue;
        }
        EXPECT_EQ(combo.type, kPlayComposite) << c.name;
        EXPECT_EQ(combo.beatMask, 24) << c.name;
        EXPECT_EQ(combo.value, c.value) << c.name;
        EXPECT_EQ(combo.count, c.count) << c.name;
        // Counting over the whole array, not just the first count entries, also catches card ids
        // left behind in the unused slots.
        EXPECT_EQ(CountValidIds(combo.cards, kComboMaxCards), c.count) << c.name;
    }
}

TEST(CVamuRulesComposite, FiveFivesWithATenAndAKing)
{
    CVamuRules rules;
    const std::vector<int> hand = Join({Cards(4, 5), {Card(9, 1), Card(12, 3)}});
    // Pass 0 keeps the five fives together as 504, which leaves no five for a 510K and only one
    // part, too few for a composite.
    EXPECT_EQ(Parts(rules, hand, 0), (std::vector<int>{504}));
    // Pass 1 takes the 510K first: one five goes to 430 and the other four become 404. The ten and
    // the king differ in suit, so the 510K has the mixed value 430.
    EXPECT_EQ(Parts(rules, hand, 1), (std::vector<int>{430, 404}));
    EXPECT_EQ(Parts(rules, hand, 2), (std::vector<int>{430, 404}));
    const auto h = Histogram(rules, hand);
    CardCombo combo = Play(kPlayPairRun, kPairRunValue, 6);
    ASSERT_TRUE(rules.NextComposite(hand.data(), 7, h.data(), combo));
    EXPECT_EQ(combo.value, 404 + 10000 * 430);
    ASSERT_EQ(combo.count, 7);
    // Four fives, then the 510K (five, ten, king).
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CardValue(combo.cards[i], 0), 4) << i;
    // The fifth five belongs to the 510K, not to the group of four before it.
    EXPECT_EQ(CardValue(combo.cards[4], 0), 4);
    EXPECT_EQ(combo.cards[5], Card(9, 1));
    EXPECT_EQ(combo.cards[6], Card(12, 3));
    // The histogram the caller passed is left as it was.
    EXPECT_EQ(h, Histogram(rules, hand));
}

// The 510K a composite takes is the one its value names, whatever the order of the
// kings in the hand.
TEST(CVamuRulesComposite, TakesThe510KThePartsPaired)
{
    CVamuRules rules;
    const std::vector<int> hand = Join({{Card(12, 3), Card(12, 0), Card(12, 1), Card(12, 2)},
                                        Cards(3, 3),
                                        Cards(5, 3),
                                        Cards(10, 3),
                                        Cards(11, 3),
                                        {Card(4, 3), Card(9, 3)}});
    // The five and the ten are of suit 3, so only the king of suit 3 gives 432; the other three
    // kings then form 312.
    EXPECT_EQ(Parts(rules, hand, 1), (std::vector<int>{432, 303, 305, 310, 311, 312}));
    const auto h = Histogram(rules, hand);
    // The low part must pass 311 and the high part 412, which leaves 312 with 432 as the only
    // pair. The answer has six cards against seven, so the card counts need not match.
    const CardCombo last = Play(kPlayComposite, 311 + 10000 * 412, 7);
    CardCombo combo = last;
    ASSERT_TRUE(rules.NextComposite(hand.data(), static_cast<int>(hand.size()), h.data(), combo));
    EXPECT_EQ(combo.value, 312 + 10000 * 432);
    ASSERT_EQ(combo.count, 6);
    const std::vector<int> taken = CardsOf(combo);
    // If the three kings took the king of suit 3, the 510K would be left with a king of another
    // suit and be worth 430, not the 432 in the value.
    EXPECT_EQ(std::count(taken.begin(), taken.end(), Card(12, 3)), 1);

    CardComboList list;
    ZeroComboList(list);
    ASSERT_TRUE(rules.FindAllCombinations(0, taken.data(), 6, list, last, kPlayComposite));
    EXPECT_EQ(list.entries[0].value, 312 + 10000 * 432);
}

// A split code on the table (high part 0) is answered by composites whose low part
// lies above the code; the hint walk still ends at a split code of its own.
TEST(CVamuRulesComposite, ASplitCodeOnTheTableIsAnswered)
{
    CVamuRules rules;
    // The code 43 splits into low part 43 and high part 0, so 303 and 304 pass both.
    const CardCombo split = Play(kPlayComposite, 43, 8);
    const std::vector<int> selection = Join({Cards(3, 3), Cards(4, 3)});
    CardComboList list;
    ZeroComboList(list);
    ASSERT_TRUE(rules.FindAllCombinations(0, selection.data(), 6, list, split, kPlayComposite));
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].value, 303 + 10000 * 304);
    EXPECT_TRUE(rules.CanBeat(split, list.entries[0]));

    // Eight of one order against the same split code: only the same code, which
    // does not beat it.
    const std::vector<int> eight = Cards(9, 8);
    ZeroComboList(list);
    EXPECT_FALSE(rules.FindAllCombinations(0, eight.data(), 8, list, split, kPlayComposite));

    // The hint walk starts from the split code on the table and offers what beats it.
    const std::vector<int> hand = {2, 15, 28, 3, 16, 29};
    // The ids are three cards of order 3 and three of order 4, the same two parts as in the
    // selection above.
    const auto h = Histogram(rules, hand);
    CardCombo walk = split;
    ASSERT_TRUE(rules.NextComposite(hand.data(), 6, h.data(), walk));
    EXPECT_EQ(walk.value, 303 + 10000 * 304);
    EXPECT_EQ(walk.count, 6);
    EXPECT_TRUE(rules.CanBeat(split, walk));
    CardCombo hint = split;
    ASSERT_TRUE(rules.NextHintPlay(hand.data(), 6, h.data(), hint, true));
    EXPECT_EQ(hint.value, 303 + 10000 * 304);
    // The hint now stands at the only composite these six cards make, and a single bomb does not
    // answer a composite, so the walk ends.
    EXPECT_FALSE(rules.NextHintPlay(hand.data(), 6, h.data(), hint, true));
}

// Two 510K parts of equal value take their cards in the order they were found.
TEST(CVamuRulesComposite, EqualTriplesKeepTheOrderFound)
{
    CVamuRules rules;
    struct Case {
        const char* what;
        std::vector<int> hand;
        int part;
    };
    // In each hand both triples have the same value, so the composite value cannot show which one
    // was placed first; only the comparison of the cards can.
    const Case cases[] = {
        {"one suit, two decks",
         {Card(4, 0), Card(9, 0), Card(12, 0), Card(4, 0, 1), Card(9, 0, 1), Card(12, 0, 1)},
         433},
        {"mixed", {Card(4, 0), Card(9, 1), Card(12, 2), Card(4, 3), Card(9, 2), Card(12, 1)}, 430},
    };
    for (const Case& c : cases) {
        const auto h = Histogram(rules, c.hand);
        CardCombo combo = Play(kPlayPairRun, kPairRunValue, 6);
        ASSERT_TRUE(rules.NextComposite(c.hand.data(), 6, h.data(), combo)) << c.what;
        EXPECT_EQ(combo.value, c.part + 10000 * c.part) << c.what;
        EXPECT_EQ(CardsOf(combo), c.hand) << c.what;
    }
    // Unequal triples still put the stronger one first.
    const std::vector<int> unequal = {Card(4, 1), Card(9, 1), Card(12, 1),
                                      Card(4, 2), Card(9, 2), Card(12, 2)};
    const auto h = Histogram(rules, unequal);
    CardCombo combo = Play(kPlayPairRun, kPairRunValue, 6);
    ASSERT_TRUE(rules.NextComposite(unequal.data(), 6, h.data(), combo));
    // The value puts the weaker 431 in the low part, while the card array starts with the 434
    // triple, so the array order cannot be read off the value.
    EXPECT_EQ(combo.value, 431 + 10000 * 434);
    EXPECT_EQ(CardsOf(combo),
              Join({{Card(4, 2), Card(9, 2), Card(12, 2)}, {Card(4, 1), Card(9, 1), Card(12, 1)}}));
}

TEST(CVamuRulesComposite, ListCompositePartsPassesAndCapacity)
{
    CVamuRules rules;
    // Four kings, a five and a ten of each suit 0, 1, and two jokers.
    const std::vector<int> hand = {Card(12, 0), Card(12, 1), Card(12, 2), Card(12, 3), Card(4, 0),
                                   Card(9, 0),  Card(4, 1),  Card(9, 1),  kBigJoker,   kBigJoker2};
    // Pass 0 ends after the kings; pass 1 takes the best 510K first (all of suit 0)
    // and ends after the three kings left; pass 2 takes two 510Ks.
    EXPECT_EQ(Parts(rules, hand, 0), (std::vector<int>{452, 412}));
    EXPECT_EQ(Parts(rules, hand, 1), (std::vector<int>{452, 433, 312}));
    // The second 510K leaves two kings, one short of a group, so no king part follows.
    EXPECT_EQ(Parts(rules, hand, 2), (std::vector<int>{452, 433, 431}));
    // Parts past the capacity are dropped from the end, and the count returned covers only those
    // stored.
    EXPECT_EQ(Parts(rules, hand, 2, 2), (std::vector<int>{452, 433}));
    EXPECT_EQ(Parts(rules, hand, 2, 0), std::vector<int>{});
    EXPECT_EQ(Parts(rules, hand, 3), std::vector<int>{});
    // Pass 0 without a group of fives, tens or kings lists up to two 510Ks.
    const std::vector<int> noKings = {Card(12, 0), Card(4, 0), Card(9, 0), Card(12, 2), Card(4, 1),
                                      Card(9, 3),  Card(7, 0), Card(7, 1), Card(7, 2)};
    // The two kings, fives and tens are too few to form groups. The suit 0 cards give 433 and the
    // rest, of mixed suits, give 430.
    EXPECT_EQ(Parts(rules, noKings, 0), (std::vector<int>{307, 433, 430}));
}

TEST(CVamuRulesComposite, PickBest510KAndTakeCardById)
{
    CVamuRules rules;
    // The last id, 200, lies outside the 108 cards of the two decks and must be passed over.
    const std::vector<int> cards = {Card(4, 0), Card(9, 2),  Card(12, 2), Card(4, 2),
                                    Card(9, 0), Card(12, 0), 200};
    // This array is both input and output: -1 marks a free entry, and ids already in it are not
    // picked again. That is how the second call gets to 433 and the third finds nothing.
    int used[6] = {-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(rules.PickBest510K(cards.data(), 7, used), 434);
    EXPECT_EQ(used[0], Card(4, 2));
    EXPECT_EQ(used[1], Card(9, 2));
    EXPECT_EQ(used[2], Card(12, 2));
    EXPECT_EQ(rules.PickBest510K(cards.data(), 7, used), 433);
    EXPECT_EQ(used[5], Card(12, 0));
    EXPECT_EQ(rules.PickBest510K(cards.data(), 7, used), 0);
    // The ids go only as far as the six entries reach.
    int full[6] = {1, 2, 3, 0, 5, -1};
    // An entry of 0 is a card id, not a free place, so only the last entry is open. It gets the
    // five, while the return value still names the whole triple.
    EXPECT_EQ(rules.PickBest510K(cards.data(), 7, full), 434);
    EXPECT_EQ(full[5], Card(4, 2));

    // The card goes to the first free place in dest, and its place in scratch becomes -1. Only the
    // first match is used up, so the second copy of the id stays available.
    int dest[3] = {7, -1, -1};
    int scratch[3] = {Card(9, 2), Card(4, 0), Card(4, 0)};
    EXPECT_TRUE(CVamuRules::TakeCardById(dest, 3, scratch, 3, Card(4, 0)));
    EXPECT_EQ(dest[1], Card(4, 0));
    EXPECT_EQ(scratch[1], -1);
    EXPECT_EQ(scratch[2], Card(4, 0));
    // Both arrays contain -1 as the empty mark, so it must be refused as an id or an empty place
    // would count as a card. The first id past the two decks, 108, is refused as well.
    EXPECT_FALSE(CVamuRules::TakeCardById(dest, 3, scratch, 3, -1));
    EXPECT_FALSE(CVamuRules::TakeCardById(dest, 3, scratch, 3, 108));
    EXPECT_FALSE(CVamuRules::TakeCardById(dest, 3, scratch, 3, Card(5)));
    EXPECT_TRUE(CVamuRules::TakeCardById(dest, 3, scratch, 3, Card(9, 2)));
    EXPECT_FALSE(CVamuRules::TakeCardById(dest, 3, scratch, 3, Card(4, 0))); // destination full
}

TEST(CVamuRulesComposite, WalksRiseInBothPartsAndEnd)
{
    CVamuRules rules;
    // The parts in rising order are 303, 308, 405, 450 and 513. Each step must raise both parts,
    // so the high part of one step becomes the low part of the next, and nothing is left above
    // 513.
    const std::vector<int> hand =
        Join({Cards(3, 3), Cards(5, 4), Cards(8, 3), Cards(13, 5), {kSmallJoker, kBigJoker}});
    const auto h = Histogram(rules, hand);
    CardCombo combo = Play(kPlayPairRun, kPairRunValue, 6);
    std::vector<int> values;
    // The size limit stops the loop if a walk fails to end, so the test fails on the comparison
    // instead of hanging.
    while (rules.NextComposite(hand.data(), static_cast<int>(hand.size()), h.data(), combo) &&
           values.size() < 20)
        values.push_back(combo.value);
    EXPECT_EQ(values,
              (std::vector<int>{303 + 10000 * 308, 308 + 10000 * 405, 405 + 10000 * 450, 450 + 10000 * 513}));

    // The split code offers both splits at once; the walk ends there.
    const std::vector<int> eight = Cards(9, 8);
    const auto h8 = Histogram(rules, eight);
    combo = Play(kPlayPairRun, kPairRunValue, 6);
    ASSERT_TRUE(rules.NextComposite(eight.data(), 8, h8.data(), combo));
    EXPECT_EQ(combo.value, 43);
    EXPECT_FALSE(rules.NextComposite(eight.data(), 8, h8.data(), combo));
    EXPECT_EQ(combo.value, 43);
}

// Parts by their value: same-face N x 100 + order, 510K 430..434, jokers 100 x N + 250..252.
int PartSize(int part)
{
    // The hundreds digit is the card count only for same-face groups. A 510K such as 433 has three
    // cards, not four, and jokers count two more than they have: 452 is two cards and 650 is four.
    const int kind = part % 100;
    if (kind >= 30 && kind <= 39)
        return 3;
    if (kind >= 50 && kind <= 59)
        return part / 100 - 2;
    return part / 100;
}

TEST(CVamuRulesComposite, PropertyCompositesTakeTheCardsOfTheirParts)
{
    CVamuRules rules;
    // The fixed seed repeats the same hands on each run, so a failing round can be reproduced.
    std::mt19937 random(20261219);
    int composites = 0;
    for (int round = 0; round < 3000; ++round) {
        const auto hand = RandomHand(random, 27);
        const auto h = Histogram(rules, hand);
        // Alternating the start covers a walk with no parts to exceed and one that must rise above
        // 303 and 304.
        const CardCombo table = round % 2 ? Play(kPlayPairRun, kPairRunValue, 6)
                                          : Play(kPlayComposite, 303 + 10000 * 304, 6);
        CardCombo combo = table;
        for (int step = 0; step < 40; ++step) {
            // NextComposite overwrites combo, so the play it started from is copied for the
            // comparisons below.
            const CardCombo before = combo;
            if (!rules.NextComposite(hand.data(), 27, h.data(), combo))
                break;
            ++composites;
            const int low = static_cast<int>(CompositeLowPart(combo.value));
            const int high = static_cast<int>(CompositeHighPart(combo.value));
            // This comes before the size check because PartSize gives 0 for both halves of a split
            // code, which would make the expected count 0.
            ASSERT_GT(high, 0) << "split codes only come from eight of one order";
            ASSERT_EQ(combo.count, PartSize(low) + PartSize(high)) << combo.value;
            ASSERT_EQ(CountValidIds(combo.cards, kComboMaxCards), combo.count);
            ASSERT_TRUE(AllDistinct(combo.cards, combo.count));
            for (int i = 0; i < combo.count; ++i)
                ASSERT_TRUE(IsIdInList(hand.data(), 27, combo.cards[i]));
            // A first step from the pair run has no earlier parts to compare with.
            if (before.type == kPlayComposite) {
                ASSERT_GT(low, static_cast<int>(CompositeLowPart(before.value)));
                ASSERT_GT(high, static_cast<int>(CompositeHighPart(before.value)));
            }
            // The cards read back as this very composite above the previous one.
            CardComboList list;
            ZeroComboList(list);
            ASSERT_TRUE(rules.FindAllCombinations(0, combo.cards, combo.count, list, before, kPlayComposite))
                << combo.value;
            ASSERT_EQ(list.entries[0].value, combo.value);
            // And as the same composite above the play the walk started from.
            ZeroComboList(list);
            // The starting play sets a lower bar than the previous step, so more readings of the
            // same cards are allowed; the value must still not change.
            ASSERT_TRUE(rules.FindAllCombinations(0, combo.cards, combo.count, list, table, kPlayComposite));
            ASSERT_EQ(list.entries[0].value, combo.value);
        }
    }
    // A walk that finds nothing would skip the checks in the loop and pass, so a minimum number of
    // composites is required.
    EXPECT_GT(composites, 2000);
}

} // namespace

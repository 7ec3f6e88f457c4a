/*
 * Checks the readers, which take a whole selection of cards and report each combination it forms
 * as an entry with type, value key, beat mask and cards. Fixed tables pin the keys and the order
 * of entries, first without and then with wild cards. Further tests cover the flags that choose
 * readers, the limits on list and card counts, and random selections whose readings must account
 * for every card chosen.
 */
#include "rules/CCardRules.h"

#include "tests/rules/CardFamilyFixture.h"

#include "rules/CardFamilyTypes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace family_test;

// The expected type and value key of one list entry.
struct Reading {
    int type;
    int value;
};

// A selection with the readings it must give; an empty list of readings means that it forms
// nothing.
struct ReadCase {
    const char* name;
    std::vector<int> cards;
    std::vector<Reading> readings; // in list order
};

TEST(CCardRulesFamily, FindCombinationsReadsEachKind)
{
    // The keys pack size and rank into one number. A straight is 100 plus its lowest value, so
    // values 2 to 6 give 102; an ace-low flush counts the ace as 0 and gives 100. A pair or triple
    // run is 1000 times its length plus its start, so two pairs from 2 give 2002. Triple with pair
    // is 12 * 10000 + 4 = 120004, and a triple run with pairs is 2 * 10000 + 5 * 100 + 9 = 20509.
    const ReadCase cases[] = {
        {"single", {Card(0, 5)}, {{kFamilySingle, 5}}},
        {"pair", {Card(0, 7), Card(2, 7)}, {{kFamilyPair, 7}}},
        {"pair of mixed jokers is nothing", {kSmall, kBig}, {}},
        {"triple", {Card(0, 7), Card(2, 7), Second(Card(0, 7))}, {{kFamilyTriple, 7}}},
        {"bomb of four", {Card(0, 9), Card(1, 9), Card(2, 9), Card(3, 9)}, {{kFamilyBomb, 9}}},
        {"bomb of five",
         {Card(0, 9), Card(1, 9), Card(2, 9), Card(3, 9), Second(Card(0, 9))},
         {{kFamilyBomb, 10009}}},
        {"six of a kind is a bomb and a big bomb",
         {Card(0, 9), Card(1, 9), Card(2, 9), Card(3, 9), Second(Card(0, 9)), Second(Card(1, 9))},
         {{kFamilyBomb, 20009}, {kFamilyBigBomb, 20009}}},
        {"triple with pair",
         {Card(0, 12), Card(1, 12), Card(2, 12), Card(0, 4), Card(3, 4)},
         {{kFamilyTripleWithPair, 120004}}},
        {"straight three to seven",
         {Card(0, 2), Card(1, 3), Card(2, 4), Card(3, 5), Card(0, 6)},
         {{kFamilyStraight, 102}}},
        {"straight ten to ace",
         {Card(0, 9), Card(1, 10), Card(2, 11), Card(3, 12), Card(0, 13)},
         {{kFamilyStraight, 109}}},
        {"the two starts no straight", {Card(0, 1), Card(1, 2), Card(2, 3), Card(3, 4), Card(0, 5)}, {}},
        {"straight flush",
         {Card(1, 4), Card(1, 5), Card(1, 6), Card(1, 7), Card(1, 8)},
         {{kFamilyStraight, 104}, {kFamilyStraightFlush, 104}}},
        {"flush from the two",
         {Card(3, 1), Card(3, 2), Card(3, 3), Card(3, 4), Card(3, 5)},
         {{kFamilyStraightFlush, 101}}},
        {"ace-low flush",
         {Card(2, 13), Card(2, 1), Card(2, 2), Card(2, 3), Card(2, 4)},
         {{kFamilyStraightFlush, 100}}},
        {"run of two pairs", {Card(0, 2), Card(1, 2), Card(0, 3), Card(1, 3)}, {{kFamilyPairRun, 2002}}},
        {"run of triples",
         {Card(0, 5), Card(1, 5), Card(2, 5), Card(0, 6), Card(1, 6), Card(2, 6)},
         {{kFamilyTripleRun, 2005}}},
        {"run of triples with pairs",
         {Card(0, 5), Card(1, 5), Card(2, 5), Card(0, 6), Card(1, 6), Card(2, 6), Card(0, 9), Card(1, 9),
          Card(0, 10), Card(1, 10)},
         {{kFamilyTripleRunWithPairs, 20509}}},
        {"four jokers", {kSmall, kBig, Second(kSmall), Second(kBig)}, {{kFamilyFourJokers, 1}}},
        {"gapped run", {Card(0, 2), Card(1, 2), Card(0, 4), Card(1, 4)}, {}},
    };
    for (const ReadCase& c : cases) {
        LayerRules rules;
        CardComboList list = Find(rules, c.cards, 0x0FFFFFFF); // everything but any-cards
        // Stops the test on a mismatch, because the loop below indexes the entries by the expected
        // count.
        ASSERT_EQ(list.count, static_cast<int>(c.readings.size())) << c.name;
        for (size_t i = 0; i < c.readings.size(); ++i) {
            const CardCombo& e = list.entries[i];
            EXPECT_EQ(e.type, c.readings[i].type) << c.name;
            EXPECT_EQ(e.value, c.readings[i].value) << c.name;
            EXPECT_EQ(e.beatMask, FamilyBeatMask(e.type)) << c.name;
            // Compared sorted, since a reader may arrange the cards in its own order.
            EXPECT_EQ(Sorted(Cards(e)), Sorted(c.cards)) << c.name;
            // Slots past the card count must hold -1, the mark of an empty slot.
            for (int k = e.count; k < kComboMaxCards; ++k)
                ASSERT_EQ(e.cards[k], -1) << c.name;
        }
    }
}

TEST(CCardRulesFamily, FlagsSelectReadersAndAnyCardsTakesTheWholeList)
{
    LayerRules rules;
    // The -1 is a hole in the selection. The big bomb reader skips it and sees six nines, while
    // any-cards copies the list as it stands, hole included, and so reports seven cards.
    std::vector<int> cards = {Card(0, 9),        -1, Card(1, 9), Card(2, 9), Card(3, 9), Second(Card(0, 9)),
                              Second(Card(1, 9))};
    CardComboList list = Find(rules, cards, kFamilyBigBomb | kFamilyAnyCards);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.entries[0].type, kFamilyBigBomb);
    EXPECT_EQ(list.entries[1].type, kFamilyAnyCards);
    EXPECT_EQ(list.entries[1].value, 1);
    EXPECT_EQ(list.entries[1].beatMask, kFamilyBeatFourJokers);
    EXPECT_EQ(list.entries[1].count, 7);
    EXPECT_EQ(Cards(list.entries[1]), cards);

    // With no flag set no reader runs, even though the same cards gave two entries above.
    CardComboList none = Find(rules, cards, 0);
    EXPECT_EQ(none.count, 0);
    EXPECT_FALSE(rules.FindCombinations(0, cards.data(), 7, none, kFamilyPair));
}

TEST(CCardRulesFamily, ReadersRespectTheListCapacityAndTheCardCount)
{
    LayerRules rules;
    int pair[] = {Card(0, 7), Card(2, 7)};
    CardComboList full = EmptyList();
    // A count of 5 means the list is full, so the readers must refuse before they write and leave
    // the count alone.
    full.count = 5;
    EXPECT_FALSE(rules.ReadFamilyPair(pair, 2, full));
    EXPECT_FALSE(rules.ReadFamilyAnyCards(pair, 2, full));
    EXPECT_EQ(full.count, 5);
    CardComboList broken = EmptyList();
    // A negative count would index in front of the entries, so it is refused like a full list.
    broken.count = -1;
    EXPECT_FALSE(rules.ReadFamilySingle(pair, 1, broken));

    CardComboList list = EmptyList();
    // The single, pair and triple readers want their exact number of cards; any-cards only needs
    // at least one.
    EXPECT_FALSE(rules.ReadFamilySingle(pair, 2, list));
    EXPECT_FALSE(rules.ReadFamilyTriple(pair, 2, list));
    EXPECT_FALSE(rules.ReadFamilyAnyCards(pair, 0, list));
    EXPECT_TRUE(rules.ReadFamilyPair(pair, 2, list));
    EXPECT_EQ(list.count, 1);

    // Big bombs come in 6 to 10 cards; with wild cards a bomb may not exceed 4 x decks.
    std::vector<int> nine;
    for (int s = 0; s < 4; ++s)
        nine.insert(nine.end(), {Card(s, 9), Second(Card(s, 9))});
    nine.push_back(kWild);
    WildRules wild;
    // Eight nines and a wild card make nine, more than the 4 x 2 a bomb may have, so only the big
    // bomb reads them. Its key is 9 plus 10000 for each of the five cards beyond four. The default
    // flags include any-cards, hence the second entry.
    CardComboList w = Find(wild, nine);
    ASSERT_EQ(w.count, 2);
    EXPECT_EQ(w.entries[0].type, kFamilyBigBomb);
    EXPECT_EQ(w.entries[0].value, 9 + 50000);
    EXPECT_EQ(w.entries[1].type, kFamilyAnyCards);
}

TEST(CCardRulesFamily, WildCardsMakeUpCombinations)
{
    // Where a wild card fits in several places the highest reading counts. Sevens and nines in
    // pairs with one wild card give 90007 rather than 70009, and values 3 to 6 extend upwards to
    // 103 rather than down to 102. In the gap cases it fills the missing 4 or 10, so the key still
    // starts at the lowest card. Wild cards alone form a pair of their own value, 1.
    WildRules rules;
    struct Case {
        const char* name;
        std::vector<int> cards;
        int flags;
        int type;
        int value;
    } cases[] = {
        {"pair", {Card(0, 7), kWild}, kFamilyPair, kFamilyPair, 7},
        {"pair of wild cards alone", {kWild, kWild2}, kFamilyPair, kFamilyPair, 1},
        {"highest triple with pair",
         {Card(0, 7), Card(1, 7), Card(0, 9), Card(1, 9), kWild},
         kFamilyTripleWithPair,
         kFamilyTripleWithPair,
         90007},
        {"straight gap",
         {Card(0, 2), Card(1, 3), Card(2, 5), Card(3, 6), kWild},
         kFamilyStraight,
         kFamilyStraight,
         102},
        {"highest straight",
         {Card(0, 3), Card(1, 4), Card(2, 5), Card(3, 6), kWild},
         kFamilyStraight,
         kFamilyStraight,
         103},
        {"flush gap",
         {Card(2, 8), Card(2, 9), Card(2, 11), Card(2, 12), kWild},
         kFamilyStraightFlush,
         kFamilyStraightFlush,
         108},
        {"pair run", {Card(0, 4), Card(1, 4), Card(0, 5), kWild}, kFamilyPairRun, kFamilyPairRun, 2004},
        {"triple run",
         {Card(0, 4), Card(1, 4), Card(2, 4), Card(0, 5), Card(1, 5), kWild},
         kFamilyTripleRun,
         kFamilyTripleRun,
         2004},
        {"bomb", {Card(0, 11), Card(1, 11), Card(2, 11), kWild}, kFamilyBomb, kFamilyBomb, 11},
    };
    for (const Case& c : cases) {
        // Each case passes a single flag, so other readings of the same cards cannot add entries.
        CardComboList list = Find(rules, c.cards, c.flags);
        ASSERT_EQ(list.count, 1) << c.name;
        EXPECT_EQ(list.entries[0].type, c.type) << c.name;
        EXPECT_EQ(list.entries[0].value, c.value) << c.name;
        // The entry keeps the id of the wild card itself, not that of the card it replaces.
        EXPECT_EQ(Sorted(Cards(list.entries[0])), Sorted(c.cards)) << c.name;
    }
    // Four jokers take no wild card.
    EXPECT_EQ(Find(rules, {kSmall, kBig, Second(kBig), kWild}, kFamilyFourJokers).count, 0);
}

// Every reading of a selection uses exactly its cards, wild cards included.
TEST(CCardRulesFamily, PropertyReadingsUseTheWholeSelection)
{
    WildRules rules;
    // The seed is fixed, but the standard leaves the algorithm of uniform_int_distribution open,
    // so the selections can differ between standard libraries.
    std::mt19937 random(4711);
    int readings = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<int> deck = Shuffled(random);
        // Few values, so that selections often form something.
        std::vector<int> pool;
        // The remainder by 54 maps the second deck onto the first, so both copies of the wild card
        // pass. The pool must keep at least ten cards, because a selection takes up to ten from
        // its front.
        for (int id : deck)
            if (CardValue(id, 0) <= 4 || CardValue(id, 0) >= 13 || id % 54 == kWild)
                pool.push_back(id);
        std::vector<int> selection(pool.begin(),
                                   pool.begin() + std::uniform_int_distribution<int>(1, 10)(random));
        CardComboList list = Find(rules, selection, 0x0FFFFFFF);
        for (int i = 0; i < list.count; ++i) {
            ++readings;
            const CardCombo& e = list.entries[i];
            ASSERT_EQ(Sorted(Cards(e)), Sorted(selection)) << "round " << round << " type " << e.type;
            ASSERT_EQ(e.beatMask, FamilyBeatMask(e.type));
        }
    }
    // Guards against an empty success: if the readers found almost nothing, the checks in the loop
    // would hardly run.
    EXPECT_GT(readings, 2000);
}

} // namespace

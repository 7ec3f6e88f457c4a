/*
 * Exercises the reading of card selections as combinations, the comparison of combinations and the
 * search for them in a hand, with GoogleTest. Small helpers turn suit and value into card ids,
 * pass them to FindCombinations with a zeroed list, and the tests compare the type and value key
 * of the entries that come back. The search tests work in a fixed order: CountValuesWithWild fills
 * a histogram from the hand, then one candidate is handed to a Next function again and again, each
 * success replacing it with the next higher find. Card ids run from 0 to 107 and -1 marks an empty
 * slot. The two closing property tests repeat these checks over shuffled double decks.
 */
#include "rules/CCardRules.h"

#include "rules/CVamuRules.h"
#include "rules/CardFamilyTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

namespace {

// The card of a suit (0..3) and face value (1 the two .. 13 the ace), first deck.
int Card(int suit, int value)
{
    // Ids are grouped by suit, thirteen to a suit: Card(2, 1) is 2 * 13 + 1 - 1 = 26, and Card(3,
    // 13) is 51, just below the jokers.
    return suit * 13 + value - 1;
}
int Second(int id)
{
    // A deck takes 54 ids, the 52 suited cards and two jokers, so the same card of the second deck
    // lies 54 higher. The highest id is Second(kBig) = 107.
    return id + 54;
}
constexpr int kSmall = 52;
constexpr int kBig = 53;

// The layer on its own, with the game's card callbacks (level face 0: the two is
// the lowest order).
class LayerRules : public CCardRules {
public:
    LayerRules() : CCardRules(CVamuRules::GameCallbacks()) {}
};

// A layer game where the two of suit 2 (ids 26 and 80) is wild and wild cards are
// on through the table's option word.
class WildRules : public CCardRules {
public:
    WildRules() : CCardRules(CVamuRules::GameCallbacks()) { SetOption(kFamilyOptionWildCards); }
    // The remainder folds the second deck onto the first, so 80 % 54 = 26 is wild as well. One
    // suit is meant here, while IsWildValue answers for the face value as a whole and so is true
    // for the two in every suit.
    bool IsWildCard(int id) override { return id >= 0 && id % 54 == 26; }
    bool IsWildValue(int value) override { return value == 1; }
    // Hands a new option word to SetOption on a live object. CountValuesWithWild passes 0 to
    // switch wild cards off halfway through the test.
    void SetOptions(int options) { SetOption(options); }
};
constexpr int kWild = 26;
constexpr int kWild2 = 80;

CardComboList EmptyList()
{
    CardComboList list;
    // A count of 0 has to be in place before a reader runs, because readers append at the current
    // count and refuse a list whose count is negative or already 5.
    std::memset(&list, 0, sizeof list);
    return list;
}

// The vector is taken by value, so the caller's cards stay as they were whatever happens to the
// array passed on. The default flags of -1 set every bit, which includes any-cards; tests that
// want an exact number of readings pass narrower flags. The return value is dropped, since the
// count in the list tells the result.
CardComboList Find(CCardRules& rules, std::vector<int> cards, int flags = -1)
{
    CardComboList list = EmptyList();
    rules.FindCombinations(0, cards.data(), static_cast<int>(cards.size()), list, flags);
    return list;
}

std::vector<int> Cards(const CardCombo& combo)
{
    // A negative count is treated as 0; otherwise the end pointer would lie before the start and
    // the range would be invalid.
    return std::vector<int>(combo.cards, combo.cards + std::max(combo.count, 0));
}

std::vector<int> Sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Builds a combination for comparisons without real cards: count is only a number, and the cards
// array stays as ClearCombo leaves it. ClearCombo must run first, or it would wipe the fields set
// after it. The beat mask is derived from the type, so the two cannot disagree.
CardCombo Combo(int type, int value, int count = 1)
{
    CardCombo combo;
    ClearCombo(combo);
    combo.type = type;
    combo.beatMask = FamilyBeatMask(type);
    combo.value = value;
    combo.count = count;
    return combo;
}

struct Reading {
    int type;
    int value;
};

struct ReadCase {
    const char* name;
    std::vector<int> cards;
    std::vector<Reading> readings; // in list order
};

// The expected values show how each kind packs its key. Bombs add 10000 for each card beyond four,
// so six nines give 20009. A triple with pair is triple * 10000 + pair: 12 and 4 give 120004.
// Straights are 100 plus the lowest value, with 100 itself for the ace-low flush. Runs are length
// * 1000 plus the lowest value, so two pairs from value 2 give 2002. In 20509 the parts are length
// 2, triples from 5 and pairs from 9.
TEST(CCardRulesFamily, FindCombinationsReadsEachKind)
{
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
        // The size has to be asserted, not just expected: the loop below indexes the entries by
        // the expected readings and would otherwise look at entries that no reader filled.
        ASSERT_EQ(list.count, static_cast<int>(c.readings.size())) << c.name;
        for (size_t i = 0; i < c.readings.size(); ++i) {
            const CardCombo& e = list.entries[i];
            EXPECT_EQ(e.type, c.readings[i].type) << c.name;
            EXPECT_EQ(e.value, c.readings[i].value) << c.name;
            EXPECT_EQ(e.beatMask, FamilyBeatMask(e.type)) << c.name;
            // Both sides are sorted because a reader may arrange the cards in its own order; what
            // counts is that no card is lost, added or doubled.
            EXPECT_EQ(Sorted(Cards(e)), Sorted(c.cards)) << c.name;
            // Slots after the last card must hold -1 up to the end of the array, so code that
            // scans the array for free slots can rely on it.
            for (int k = e.count; k < kComboMaxCards; ++k)
                ASSERT_EQ(e.cards[k], -1) << c.name;
        }
    }
}

// The list holds six nines and one empty slot. The big bomb reader passes over the -1 and still
// sees six of a kind, while any-cards copies the list as it stands, -1 included, and therefore
// counts 7. The plain bomb reading is absent only because its flag is not set.
TEST(CCardRulesFamily, FlagsSelectReadersAndAnyCardsTakesTheWholeList)
{
    LayerRules rules;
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

    // With no flag set no reader runs. The next call asks for a pair only, which six nines are
    // not, and so returns false.
    CardComboList none = Find(rules, cards, 0);
    EXPECT_EQ(none.count, 0);
    EXPECT_FALSE(rules.FindCombinations(0, cards.data(), 7, none, kFamilyPair));
}

TEST(CCardRulesFamily, ReadersRespectTheListCapacityAndTheCardCount)
{
    LayerRules rules;
    int pair[] = {Card(0, 7), Card(2, 7)};
    // Five entries fill a list. A reader that finds it full must return false and leave the count
    // alone, even though the cards do form a pair.
    CardComboList full = EmptyList();
    full.count = 5;
    EXPECT_FALSE(rules.ReadFamilyPair(pair, 2, full));
    EXPECT_FALSE(rules.ReadFamilyAnyCards(pair, 2, full));
    EXPECT_EQ(full.count, 5);
    CardComboList broken = EmptyList();
    broken.count = -1;
    EXPECT_FALSE(rules.ReadFamilySingle(pair, 1, broken));

    CardComboList list = EmptyList();
    // Each reader wants its exact number of cards: two are no single and no triple, and an empty
    // selection is not even any-cards. These refusals must leave the list empty, as the count of 1
    // after the pair confirms.
    EXPECT_FALSE(rules.ReadFamilySingle(pair, 2, list));
    EXPECT_FALSE(rules.ReadFamilyTriple(pair, 2, list));
    EXPECT_FALSE(rules.ReadFamilyAnyCards(pair, 0, list));
    EXPECT_TRUE(rules.ReadFamilyPair(pair, 2, list));
    EXPECT_EQ(list.count, 1);

    // Big bombs come in 6 to 10 cards; with wild cards a bomb may not exceed 4 x decks.
    std::vector<int> nine;
    for (int s = 0; s < 4; ++s)
        nine.insert(nine.end(), {Card(s, 9), Second(Card(s, 9))});
    // Eight nines and one wild card make nine cards. That is one more than the 4 x 2 = 8 allowed
    // for a bomb, so only the big bomb and the any-cards reading remain. The key is 9 + (9 - 4) *
    // 10000 = 50009.
    nine.push_back(kWild);
    WildRules wild;
    CardComboList w = Find(wild, nine);
    ASSERT_EQ(w.count, 2);
    EXPECT_EQ(w.entries[0].type, kFamilyBigBomb);
    EXPECT_EQ(w.entries[0].value, 9 + 50000);
    EXPECT_EQ(w.entries[1].type, kFamilyAnyCards);
}

// The same two cards get different keys depending on the level face. With level face 0 the two
// keeps its value 1; in the game object it counts 20, above the ace at 13 and below the small
// joker at 21. The list may hold more than the pair, as the default flags let any-cards in too,
// hence the check for at least one entry.
TEST(CCardRulesFamily, LevelFaceOfTheGameRaisesTheTwo)
{
    CVamuRules game;
    CardComboList list = Find(game, {Card(0, 1), Card(1, 1)});
    ASSERT_GE(list.count, 1);
    EXPECT_EQ(list.entries[0].type, kFamilyPair);
    EXPECT_EQ(list.entries[0].value, 20);
    LayerRules layer;
    EXPECT_EQ(layer.GetLevelFace(), 0);
    EXPECT_EQ(Find(layer, {Card(0, 1), Card(1, 1)}).entries[0].value, 1);
}

TEST(CCardRulesFamily, CountValuesWithWild)
{
    WildRules rules;
    int ids[] = {Card(0, 5), -1, 108, kWild, Card(1, 5), kBig, -7};
    int histogram[kFamilyHistogramSize];
    // Filled with 9 so that the zeros checked below prove that the function clears the histogram
    // itself; callers need not do it. Of the seven ids, -1, 108 and -7 are no cards and are
    // skipped, which leaves two fives, the big joker and the wild card. The wild card is part of
    // the returned 4 but goes to the separate counter, not to slot 1.
    std::fill(std::begin(histogram), std::end(histogram), 9);
    int wild = -1;
    EXPECT_EQ(rules.CountValuesWithWild(ids, 7, histogram, kFamilyHistogramSize, &wild), 4);
    EXPECT_EQ(wild, 1);
    EXPECT_EQ(histogram[5], 2);
    EXPECT_EQ(histogram[15], 1);
    EXPECT_EQ(histogram[1], 0);
    EXPECT_EQ(histogram[0], 0);

    // Only wild cards: they count as themselves.
    int onlyWild[] = {kWild, kWild2};
    // With nothing to stand in for, both wild cards land in slot 1 as ordinary twos and the wild
    // counter is 0. That is how two wild cards alone can later be read as a pair of value 1.
    EXPECT_EQ(rules.CountValuesWithWild(onlyWild, 2, histogram, kFamilyHistogramSize, &wild), 2);
    EXPECT_EQ(wild, 0);
    EXPECT_EQ(histogram[1], 2);
    EXPECT_EQ(rules.CountWildValueCards(histogram, kFamilyHistogramSize, 0), 2);
    EXPECT_EQ(rules.CountWildValueCards(histogram, kFamilyHistogramSize, 1), 0);

    // Without the option bit a wild card is an ordinary card.
    rules.SetOptions(0);
    EXPECT_EQ(rules.CountValuesWithWild(ids, 7, histogram, kFamilyHistogramSize, &wild), 4);
    EXPECT_EQ(wild, 0);
    EXPECT_EQ(histogram[1], 1);

    // A short histogram is never written past its end.
    int small[6];
    // The return value counts cards, not filled slots: the big joker belongs in slot 15, beyond
    // this array, and is still one of the 4. The pointer for the wild count may be null, and a
    // null id list gives 0.
    EXPECT_EQ(rules.CountValuesWithWild(ids, 7, small, 6, nullptr), 4);
    EXPECT_EQ(small[5], 2);
    EXPECT_EQ(rules.CountValuesWithWild(nullptr, 3, small, 6, &wild), 0);

    LayerRules layer;
    EXPECT_FALSE(layer.IsWildCard(kWild));
    EXPECT_FALSE(layer.IsWildValue(1));
    EXPECT_EQ(layer.CountWildValueCards(histogram, kFamilyHistogramSize, -1), 0);
}

TEST(CCardRulesFamily, ValueHelpers)
{
    // The histogram stays the same up to the TakeHighestValue calls: one three, two fives, three
    // nines and one small joker in slot 14. The arguments after the size are the number of cards
    // needed, then the wild cards at hand, then, for the Lowest searches, the key that must be
    // exceeded.
    LayerRules rules;
    int h[kFamilyHistogramSize] = {};
    h[3] = 1;
    h[5] = 2;
    h[9] = 3;
    h[14] = 1;

    EXPECT_EQ(rules.HighestValueWithCount(h, kFamilyHistogramSize, 1, 0), 14);
    EXPECT_EQ(rules.HighestValueWithCount(h, kFamilyHistogramSize, 3, 0), 9);
    // Wild cards make up the shortfall: the single card in slot 14 and two wild cards reach three,
    // so 14 wins over the three natural nines.
    EXPECT_EQ(rules.HighestValueWithCount(h, kFamilyHistogramSize, 3, 2), 14);
    EXPECT_EQ(rules.HighestValueWithCount(h, kFamilyHistogramSize, 4, 0), -1);

    EXPECT_EQ(rules.LowestValueWithCount(h, kFamilyHistogramSize, 2, 0, 0), 5);
    EXPECT_EQ(rules.LowestValueWithCount(h, kFamilyHistogramSize, 2, 0, 5), 9);
    // One wild card lifts the lone three to a pair, so the lowest pair drops from 5 to 3.
    EXPECT_EQ(rules.LowestValueWithCount(h, kFamilyHistogramSize, 2, 1, 0), 3);
    EXPECT_EQ(rules.LowestValueWithCount(h, kFamilyHistogramSize, 2, 0, 9), -1);
    // From five cards on the key carries the size: 10000 + 9 for five nines.
    EXPECT_EQ(rules.LowestValueWithCount(h, kFamilyHistogramSize, 5, 2, 10008), 9);
    EXPECT_EQ(rules.LowestValueWithCount(h, kFamilyHistogramSize, 5, 2, 10009), -1);

    int a = -5;
    int b = -5;
    EXPECT_TRUE(rules.LowestTwoValues(h, kFamilyHistogramSize, 3, 2, 0, 0, &a, &b));
    EXPECT_EQ(a, 9);
    EXPECT_EQ(b, 5);
    // The two values are compared as one key, first * 10000 + second. Nines with fives give 90005,
    // which does not exceed the limit of 90005, so the search fails and leaves the earlier results
    // in place.
    EXPECT_FALSE(rules.LowestTwoValues(h, kFamilyHistogramSize, 3, 2, 0, 90005, &a, &b));
    EXPECT_EQ(a, 9);
    // One wild card: the five can be the triple and the nine the pair (50009).
    EXPECT_TRUE(rules.LowestTwoValues(h, kFamilyHistogramSize, 3, 2, 1, 0, &a, &b));
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 9);
    // Wild cards are shared: the three as a triple (2 wild) leaves none for a single-card pair.
    EXPECT_TRUE(rules.LowestTwoValues(h, kFamilyHistogramSize, 3, 2, 2, 0, &a, &b));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);

    EXPECT_EQ(rules.LowestValueAbove(h, kFamilyHistogramSize, 0), 3);
    // The limit is an order, not a slot number. The small joker in slot 14 has order 21, so a
    // limit of 21 in the next call leaves nothing above it.
    EXPECT_EQ(rules.LowestValueAbove(h, kFamilyHistogramSize, 5), 9);
    EXPECT_EQ(rules.LowestValueAbove(h, kFamilyHistogramSize, 21), -1);

    // From here the calls change the histogram and the wild count, so their order matters. The
    // first uses up the single card in slot 14 and the only wild card. The second takes two of the
    // three nines and leaves one, which is why the last call has to go down to the fives. A null
    // wild pointer means that there are no wild cards.
    int wild = 1;
    EXPECT_EQ(rules.TakeHighestValue(h, kFamilyHistogramSize, 2, &wild), 14);
    EXPECT_EQ(h[14], 0);
    EXPECT_EQ(wild, 0);
    EXPECT_EQ(rules.TakeHighestValue(h, kFamilyHistogramSize, 2, &wild), 9);
    EXPECT_EQ(h[9], 1);
    EXPECT_EQ(rules.TakeHighestValue(h, kFamilyHistogramSize, 4, &wild), -1);
    EXPECT_EQ(rules.TakeHighestValue(h, kFamilyHistogramSize, 2, nullptr), 5);
}

// Covers moving cards from a source to the free slots of a destination. The last three arguments
// are value, number wanted and suit, where -1 accepts every suit. Moved cards are replaced by -1
// in the source, so a later call cannot take them again; the calls below depend on what the
// earlier ones left.
TEST(CCardRulesFamily, TakeCardsOfValue)
{
    WildRules rules;
    int source[] = {Second(Card(1, 7)), kWild, Card(3, 7), Card(1, 7), -1, 200, Card(1, 8)};
    int dest[8] = {Card(0, 2), -1, -1, -1, -1, -1, -1, -1};
    // Suit 1: both sevens of suit 1, then a wild card for the shortfall; sorted by id.
    EXPECT_EQ(rules.TakeCardsOfValue(dest, 8, source, 7, 7, 3, 1), 3);
    EXPECT_EQ(dest[0], Card(0, 2));
    EXPECT_EQ(std::vector<int>(dest + 1, dest + 4), Sorted({Card(1, 7), Second(Card(1, 7)), kWild}));
    EXPECT_EQ(dest[4], -1);
    EXPECT_EQ(source[0], -1);
    EXPECT_EQ(source[1], -1);
    EXPECT_EQ(source[2], Card(3, 7));
    EXPECT_EQ(source[3], -1);
    // Not enough: moves what there is.
    EXPECT_EQ(rules.TakeCardsOfValue(dest, 8, source, 7, 7, 2, -1), 1);
    EXPECT_EQ(dest[4], Card(3, 7));
    // A full destination takes nothing.
    int full[2] = {1, 2};
    EXPECT_EQ(rules.TakeCardsOfValue(full, 2, source, 7, 8, 1, -1), 0);
    EXPECT_EQ(source[6], Card(1, 8));
    EXPECT_EQ(rules.TakeCardsOfValue(dest, 8, source, 7, 8, 0, -1), 0);

    // Plain cards go before wild cards, wherever they stand.
    int mixed[] = {kWild, Card(0, 4)};
    int out[2] = {-1, -1};
    EXPECT_EQ(rules.TakeCardsOfValue(out, 2, mixed, 2, 4, 1, -1), 1);
    EXPECT_EQ(out[0], Card(0, 4));
    EXPECT_EQ(mixed[0], kWild);
}

// Where a wild card can be used in more than one way, the highest key is kept. Sevens, nines and a
// wild card give 90007 and not 70009; 3 to 6 with a wild card extend upwards to 103 and not
// downwards to 102. Each case sets a single flag, so exactly one entry is expected.
TEST(CCardRulesFamily, WildCardsMakeUpCombinations)
{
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
        CardComboList list = Find(rules, c.cards, c.flags);
        ASSERT_EQ(list.count, 1) << c.name;
        EXPECT_EQ(list.entries[0].type, c.type) << c.name;
        EXPECT_EQ(list.entries[0].value, c.value) << c.name;
        // A wild card appears in the reading under its own id, not under the id of the card it
        // replaces, so the selection comes back unchanged.
        EXPECT_EQ(Sorted(Cards(list.entries[0])), Sorted(c.cards)) << c.name;
    }
    // Four jokers take no wild card.
    EXPECT_EQ(Find(rules, {kSmall, kBig, Second(kBig), kWild}, kFamilyFourJokers).count, 0);
}

// The hand holds two threes, five fours, two fives, single cards of 6, 7 and 8, and both jokers;
// the expected values follow from these counts. The candidate is input and output at once: its
// type and value say where to go on, success overwrites it and failure leaves it untouched.
TEST(CCardRulesFamily, SearchesStartAboveTheCandidate)
{
    LayerRules rules;
    std::vector<int> hand = {Card(0, 3), Card(1, 3),         Card(0, 4), Card(1, 4), Card(2, 4),
                             Card(3, 4), Card(0, 5),         Card(1, 5), Card(0, 6), Card(0, 7),
                             Card(0, 8), Second(Card(0, 4)), kSmall,     kBig};
    int n = static_cast<int>(hand.size());
    int h[kFamilyHistogramSize];
    int wild = 0;
    rules.CountValuesWithWild(hand.data(), n, h, kFamilyHistogramSize, &wild);

    CardCombo c = Combo(kFamilyPair, 3, 2);
    ASSERT_TRUE(rules.NextFamilyPair(hand.data(), n, h, wild, c));
    EXPECT_EQ(c.value, 4);
    ASSERT_TRUE(rules.NextFamilyPair(hand.data(), n, h, wild, c));
    EXPECT_EQ(c.value, 5);
    EXPECT_FALSE(rules.NextFamilyPair(hand.data(), n, h, wild, c));
    EXPECT_EQ(c.value, 5); // unchanged

    // The nearest order above 8 is the small joker, whose key is 21 although it is counted in slot
    // 14 of the histogram.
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
    // The size argument limits the search: 0 tries the sizes in turn, 4 looks at bombs of four
    // only, and 3 finds nothing because a bomb needs at least four cards. The big bomb fails as
    // well, since the longest set here is five fours.
    ASSERT_TRUE(rules.NextFamilyBomb(hand.data(), n, h, wild, 4, c));
    EXPECT_EQ(c.value, 4);
    EXPECT_FALSE(rules.NextFamilyBomb(hand.data(), n, h, wild, 3, c));
    EXPECT_FALSE(rules.NextFamilyBigBomb(hand.data(), n, h, wild, 0, c));

    // Straights: values 4..8 after 3..7; a straight candidate of another type starts at the bottom.
    c = Combo(kFamilyStraight, 103, 5);
    ASSERT_TRUE(rules.NextFamilyStraight(hand.data(), n, h, wild, c));
    EXPECT_EQ(c.value, 104);
    EXPECT_FALSE(rules.NextFamilyStraight(hand.data(), n, h, wild, c));
    // The value 9999 is ignored because the candidate is a bomb and not a straight; otherwise
    // nothing could follow it.
    c = Combo(kFamilyBomb, 9999, 4);
    ASSERT_TRUE(rules.NextFamilyStraight(hand.data(), n, h, wild, c));
    EXPECT_EQ(c.value, 103);

    // Runs continue only a candidate of their own length.
    c = Combo(kFamilyPairRun, 2003, 4);
    ASSERT_TRUE(rules.NextFamilyPairRun(hand.data(), n, h, wild, 2, c));
    EXPECT_EQ(c.value, 2004);
    // The candidate is a run of three pairs while two are asked for, so its 3003 is no starting
    // point and the search begins again at 2003. A length of 1 then finds nothing although pairs
    // are there, since a lone pair is not a run.
    c = Combo(kFamilyPairRun, 3003, 6);
    ASSERT_TRUE(rules.NextFamilyPairRun(hand.data(), n, h, wild, 2, c));
    EXPECT_EQ(c.value, 2003);
    EXPECT_FALSE(rules.NextFamilyPairRun(hand.data(), n, h, wild, 1, c));
    EXPECT_FALSE(rules.NextFamilyPairRun(hand.data(), n, h, wild, 13, c));
    EXPECT_FALSE(rules.NextFamilyTripleRun(hand.data(), n, h, wild, 2, c));
    EXPECT_FALSE(rules.NextFamilyTripleRunWithPairs(hand.data(), n, h, wild, 13, c));

    // Four jokers are not found again once a candidate holds them.
    int jokers[] = {kSmall, kBig, Second(kSmall), Second(kBig)};
    rules.CountValuesWithWild(jokers, 4, h, kFamilyHistogramSize, &wild);
    c = Combo(kFamilyFourJokers, 0, 4);
    ASSERT_TRUE(rules.NextFamilyFourJokers(jokers, 4, h, wild, c));
    EXPECT_EQ(c.value, 1);
    EXPECT_FALSE(rules.NextFamilyFourJokers(jokers, 4, h, wild, c));

    // A histogram that does not match the list finds nothing it cannot take.
    int lying[kFamilyHistogramSize] = {};
    // The histogram claims two sevens while the hand holds one. The pair cannot be completed from
    // the real cards, so the search must fail without touching the candidate.
    lying[7] = 2;
    c = Combo(kFamilyPair, 0, 2);
    EXPECT_FALSE(rules.NextFamilyPair(hand.data(), n, lying, 0, c));
    EXPECT_EQ(c.value, 0);
}

// The last play is the first argument and the candidate the second. Within a type the higher key
// wins and equal keys do not beat. Five threes (10003) therefore beat four aces (13), because the
// size is part of the key. Across types the relation is not a plain ranking: four jokers beat a
// bomb but not a straight flush, and a bomb beats a straight while a big bomb does not beat a
// single. Against an empty last play the answer is false.
TEST(CCardRulesFamily, CanBeat)
{
    LayerRules rules;
    struct Case {
        CardCombo last;
        CardCombo candidate;
        bool beats;
    } cases[] = {
        {Combo(kFamilyPair, 5, 2), Combo(kFamilyPair, 5, 2), false},
        {Combo(kFamilyPair, 4, 2), Combo(kFamilyPair, 5, 2), true},
        {Combo(kFamilyPair, 5, 2), Combo(kFamilySingle, 9), false},
        {Combo(kFamilyStraight, 109, 5), Combo(kFamilyBomb, 3, 4), true},
        {Combo(kFamilyTripleRunWithPairs, 20509, 10), Combo(kFamilyBomb, 3, 4), true},
        {Combo(kFamilyBomb, 13, 4), Combo(kFamilyBomb, 10003, 5), true},
        {Combo(kFamilyBomb, 10003, 5), Combo(kFamilyBomb, 13, 4), false},
        {Combo(kFamilyBomb, 13, 4), Combo(kFamilyStraightFlush, 109, 5), false},
        {Combo(kFamilySingle, 1), Combo(kFamilyBigBomb, 20009, 6), false},
        {Combo(kFamilyBomb, 40013, 8), Combo(kFamilyFourJokers, 1, 4), true},
        {Combo(kFamilyBomb, 40013, 8), Combo(kFamilyAnyCards, 1, 3), true},
        {Combo(kFamilyFourJokers, 1, 4), Combo(kFamilyFourJokers, 1, 4), false},
        {Combo(kFamilyStraightFlush, 100, 5), Combo(kFamilyFourJokers, 1, 4), false},
        {Combo(0, 0, 0), Combo(kFamilySingle, 5), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rules.CanBeat(cases[i].last, cases[i].candidate), cases[i].beats) << "case " << i;
}

// Keeps the given order, which the picking tests depend on because the picks compare entries from
// the front of the list.
CardComboList ListOf(std::initializer_list<CardCombo> entries)
{
    CardComboList list = EmptyList();
    for (const CardCombo& e : entries)
        list.entries[list.count++] = e;
    return list;
}

TEST(CCardRulesFamily, PickStrongestAndBeating)
{
    LayerRules rules;
    CardComboList empty = EmptyList();
    EXPECT_TRUE(rules.PickStrongestCombination(empty));
    EXPECT_EQ(empty.count, 0);

    CardCombo pair = Combo(kFamilyPair, 9, 2);
    CardCombo bomb = Combo(kFamilyBomb, 9, 4);
    // Combo fills in no cards, so this id serves as a marker that shows whether the card array
    // moves to the front together with the type.
    bomb.cards[0] = 77;
    CardComboList list = ListOf({pair, bomb});
    EXPECT_TRUE(rules.PickStrongestCombination(list));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].type, kFamilyBomb);
    EXPECT_EQ(list.entries[0].beatMask, kFamilyBeatBomb);
    EXPECT_EQ(list.entries[0].cards[0], 77);
    // The front entry now has the bomb's type, mask and cards but still the pair's count of 2.
    // Code that uses the result must not take count for the number of cards in the bomb.
    EXPECT_EQ(list.entries[0].count, 2); // the card count is not rewritten

    list = ListOf({bomb, pair});
    // When the first entry is already the strongest, nothing is moved and the list keeps both
    // entries. A count of 1 is therefore not guaranteed after this call.
    EXPECT_TRUE(rules.PickStrongestCombination(list));
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.entries[0].type, kFamilyBomb);

    // Answering: a chain through the list from the last play.
    list = ListOf({Combo(kFamilyPair, 7, 2), Combo(kFamilyBomb, 7, 4), Combo(kFamilyFourJokers, 1, 4)});
    // Each entry that beats the current best becomes the new best: the pair of 7 beats the pair of
    // 5, the bomb beats that pair, and the four jokers beat the bomb. The result is the end of
    // this chain, not the cheapest answer.
    EXPECT_TRUE(rules.PickBeatingCombination(Combo(kFamilyPair, 5, 2), list));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].type, kFamilyFourJokers);

    list = ListOf({Combo(kFamilyPair, 4, 2), Combo(kFamilyStraightFlush, 104, 5)});
    // The pair of 4 is too low and a straight flush does not beat a pair. On failure the list
    // stays as it was. An empty list fails here too, whereas PickStrongestCombination accepts one.
    EXPECT_FALSE(rules.PickBeatingCombination(Combo(kFamilyPair, 5, 2), list));
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.entries[0].value, 4);
    EXPECT_FALSE(rules.PickBeatingCombination(Combo(kFamilyPair, 5, 2), empty));

    // Runs compare by value alone in the layer: a longer run beats a shorter one.
    list = ListOf({Combo(kFamilyPairRun, 3002, 6)});
    EXPECT_TRUE(rules.PickBeatingCombination(Combo(kFamilyPairRun, 2009, 4), list));
}

// Returns the 108 ids of two decks in random order. The generator is passed by reference so that
// each call goes on in its sequence; a copy would deal the same deck every round.
std::vector<int> Shuffled(std::mt19937& random)
{
    std::vector<int> ids(108);
    for (int i = 0; i < 108; ++i)
        ids[i] = i;
    std::shuffle(ids.begin(), ids.end(), random);
    return ids;
}

// Every reading of a selection uses exactly its cards, wild cards included.
TEST(CCardRulesFamily, PropertyReadingsUseTheWholeSelection)
{
    WildRules rules;
    // A fixed seed makes a failing round repeatable with the same standard library. The results of
    // std::shuffle and uniform_int_distribution are not fixed by the standard, so another library
    // may draw other selections.
    std::mt19937 random(4711);
    int readings = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<int> deck = Shuffled(random);
        // Few values, so that selections often form something.
        std::vector<int> pool;
        for (int id : deck)
            if (CardValue(id, 0) <= 4 || CardValue(id, 0) >= 13 || id % 54 == kWild)
                pool.push_back(id);
        // The pool cannot run short: the values 1 to 4 alone supply 4 * 4 * 2 = 32 cards, more
        // than the 10 drawn at most.
        std::vector<int> selection(pool.begin(),
                                   pool.begin() + std::uniform_int_distribution<int>(1, 10)(random));
        // Any-cards is left out, as it accepts whatever it is given and would raise the number of
        // readings without testing anything.
        CardComboList list = Find(rules, selection, 0x0FFFFFFF);
        for (int i = 0; i < list.count; ++i) {
            ++readings;
            const CardCombo& e = list.entries[i];
            ASSERT_EQ(Sorted(Cards(e)), Sorted(selection)) << "round " << round << " type " << e.type;
            ASSERT_EQ(e.beatMask, FamilyBeatMask(e.type));
        }
    }
    // Without a minimum the test would also pass if no selection were ever recognised.
    EXPECT_GT(readings, 2000);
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
        std::vector<int> hand(deck.begin(), deck.begin() + 27);
        int n = static_cast<int>(hand.size());
        int h[kFamilyHistogramSize];
        int wild = 0;
        rules.CountValuesWithWild(hand.data(), n, h, kFamilyHistogramSize, &wild);
        for (int kind = 0; kind < 10; ++kind) {
            CardCombo c;
            // A zeroed candidate has type 0, which is none of the searched kinds, so every walk
            // starts from the bottom.
            std::memset(&c, 0, sizeof c);
            int previous = -1;
            // The loop ends when a search finds nothing more. The check that values rise strictly
            // also stops the test if a search returns the same combination again, which would
            // otherwise keep the loop running for ever.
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
                    // The length is 2, 3 or 4 depending on the round but stays the same within a
                    // walk, because a run search continues only a candidate of its own length.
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
                ASSERT_GT(c.value, previous) << "kind " << kind;
                previous = c.value;
                for (int id : Cards(c))
                    ASSERT_TRUE(std::find(hand.begin(), hand.end(), id) != hand.end());
                // The type doubles as a reader flag, so only the reader of the kind just found
                // runs. Six equal cards found as a bomb thus give one entry and not a big bomb as
                // well.
                CardComboList list = Find(rules, Cards(c), c.type);
                ASSERT_EQ(list.count, 1) << "kind " << kind << " value " << c.value;
                // Readers keep the highest reading of pairs, straights and flushes;
                // without wild cards that is the one found.
                EXPECT_EQ(list.entries[0].value, c.value) << "kind " << kind;
            }
        }
    }
    EXPECT_GT(found, 5000);
}

} // namespace

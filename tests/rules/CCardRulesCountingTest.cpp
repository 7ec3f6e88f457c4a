#include "rules/CCardRules.h"

#include "tests/rules/CardFamilyFixture.h"

#include "rules/CardFamilyTypes.h"

#include <gtest/gtest.h>

#include "rules/CVamuRules.h"

#include <vector>

namespace {

using namespace family_test;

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
    LayerRules rules;
    int h[kFamilyHistogramSize] = {};
    h[3] = 1;
    h[5] = 2;
    h[9] = 3;
    h[14] = 1;

    EXPECT_EQ(rules.HighestValueWithCount(h, kFamilyHistogramSize, 1, 0), 14);
    EXPECT_EQ(rules.HighestValueWithCount(h, kFamilyHistogramSize, 3, 0), 9);
    EXPECT_EQ(rules.HighestValueWithCount(h, kFamilyHistogramSize, 3, 2), 14);
    EXPECT_EQ(rules.HighestValueWithCount(h, kFamilyHistogramSize, 4, 0), -1);

    EXPECT_EQ(rules.LowestValueWithCount(h, kFamilyHistogramSize, 2, 0, 0), 5);
    EXPECT_EQ(rules.LowestValueWithCount(h, kFamilyHistogramSize, 2, 0, 5), 9);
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
    EXPECT_EQ(rules.LowestValueAbove(h, kFamilyHistogramSize, 5), 9);
    EXPECT_EQ(rules.LowestValueAbove(h, kFamilyHistogramSize, 21), -1);

    int wild = 1;
    EXPECT_EQ(rules.TakeHighestValue(h, kFamilyHistogramSize, 2, &wild), 14);
    EXPECT_EQ(h[14], 0);
    EXPECT_EQ(wild, 0);
    EXPECT_EQ(rules.TakeHighestValue(h, kFamilyHistogramSize, 2, &wild), 9);
    EXPECT_EQ(h[9], 1);
    EXPECT_EQ(rules.TakeHighestValue(h, kFamilyHistogramSize, 4, &wild), -1);
    EXPECT_EQ(rules.TakeHighestValue(h, kFamilyHistogramSize, 2, nullptr), 5);
}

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

} // namespace

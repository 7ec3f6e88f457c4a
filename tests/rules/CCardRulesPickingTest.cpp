/*
 * Checks how combinations are ranked against each other and how a list of readings is narrowed to
 * one. CanBeat compares two combinations by type and value key; the two pickers work on a list in
 * place, leaving their choice in the first entry. One starts from the list itself, the other from
 * the last play on the table.
 */
#include "rules/CCardRules.h"

#include "tests/rules/CardFamilyFixture.h"

#include "rules/CardFamilyTypes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>

namespace {

using namespace family_test;

TEST(CCardRulesFamily, CanBeat)
{
    // A bomb's key adds 10000 for each card beyond four, so five of value 3 (10003) beat four of
    // value 13 (13), and not the other way round. Equal keys do not beat each other, and a single
    // does not beat an empty last play of type 0.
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

CardComboList ListOf(std::initializer_list<CardCombo> entries)
{
    // There is no bounds check, so callers must stay within the capacity of the entries array.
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
    bomb.cards[0] = 77;
    CardComboList list = ListOf({pair, bomb});
    EXPECT_TRUE(rules.PickStrongestCombination(list));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].type, kFamilyBomb);
    EXPECT_EQ(list.entries[0].beatMask, kFamilyBeatBomb);
    EXPECT_EQ(list.entries[0].cards[0], 77);
    EXPECT_EQ(list.entries[0].count, 2); // the card count is not rewritten

    // With the strongest entry already in front the list is not cut, so a caller must read
    // entries[0] and not rely on count being 1.
    list = ListOf({bomb, pair});
    EXPECT_TRUE(rules.PickStrongestCombination(list));
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.entries[0].type, kFamilyBomb);

    // Answering: a chain through the list from the last play.
    list = ListOf({Combo(kFamilyPair, 7, 2), Combo(kFamilyBomb, 7, 4), Combo(kFamilyFourJokers, 1, 4)});
    // The pair of 7 beats the pair of 5, the bomb beats that pair, and the four jokers beat the
    // bomb, so the last link is kept.
    EXPECT_TRUE(rules.PickBeatingCombination(Combo(kFamilyPair, 5, 2), list));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].type, kFamilyFourJokers);

    // Neither entry beats the pair of 5, so the call fails and must leave the list as it was.
    list = ListOf({Combo(kFamilyPair, 4, 2), Combo(kFamilyStraightFlush, 104, 5)});
    EXPECT_FALSE(rules.PickBeatingCombination(Combo(kFamilyPair, 5, 2), list));
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.entries[0].value, 4);
    EXPECT_FALSE(rules.PickBeatingCombination(Combo(kFamilyPair, 5, 2), empty));

    // Runs compare by value alone in the layer: a longer run beats a shorter one.
    list = ListOf({Combo(kFamilyPairRun, 3002, 6)});
    EXPECT_TRUE(rules.PickBeatingCombination(Combo(kFamilyPairRun, 2009, 4), list));
}

} // namespace

/*
 * Checks how card lists are read as plays and how the searches step through the plays of a hand.
 * Reading goes from a list of ids through FindAllCombinations, or a single reader, into a
 * CardComboList that the readers append to. Searching needs the histogram that CountByOrder makes
 * from the hand, and each Next call replaces the candidate passed in with the next higher one or
 * returns false. The last tests feed in values, ids and counts that are out of range, or one id
 * many times over.
 */
#include "rules/CVamuRules.h"

#include "rules/ComboTypes.h"
#include "tests/rules/ComboTestCards.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

using namespace combo_test;

namespace {

struct Reading {
    int type;
    int value;
    bool operator==(const Reading&) const = default;
};

// cards is a copy, so callers can use their list again. The readings keep the order of the list,
// which the comparisons therefore check too, and the returned flag has to agree with whether the
// list has entries. The default 0x7fff has all fifteen type bits set.
std::vector<Reading> ReadAll(CVamuRules& rules, std::vector<int> cards, const CardCombo& last,
                             int flags = 0x7fff)
{
    CardComboList list;
    ZeroComboList(list);
    const bool any =
        rules.FindAllCombinations(0, cards.data(), static_cast<int>(cards.size()), list, last, flags);
    std::vector<Reading> out;
    for (int i = 0; i < list.count; ++i)
        out.push_back({list.entries[i].type, list.entries[i].value});
    EXPECT_EQ(any, !out.empty());
    return out;
}

std::vector<int> Histogram(CVamuRules& rules, const std::vector<int>& cards)
{
    std::vector<int> h(kOrderHistogramSize, 0);
    rules.CountByOrder(cards.data(), static_cast<int>(cards.size()), h.data(), kOrderHistogramSize);
    return h;
}

TEST(CVamuRulesRecognition, MaskTables)
{
    // The index is the number of equal cards, and only 3 to 8 form a type. Argument 0 gives the
    // type's bit, argument 1 the types such a play may answer: its own bit, those of the lower
    // bombs and the plain plays. So 39 is 32 + 4 + 2 + 1, and 103 adds 64. Bits 8 and 16 stay
    // clear in each mask, so no bomb answers a pair run or a composite.
    const int types[] = {0, 0, 0, 0x20, 0x40, 0x200, 0x400, 0x1000, 0x2000, 0};
    const int masks[] = {0, 0, 0, 39, 103, 999, 2023, 8167, 16359, 0};
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(CVamuRules::SameFaceMask(n, 0), types[n]) << n;
        EXPECT_EQ(CVamuRules::SameFaceMask(n, 1), masks[n]) << n;
    }
    EXPECT_EQ(CVamuRules::JokerMask(2, 0), 0x100);
    EXPECT_EQ(CVamuRules::JokerMask(3, 1), 4071);
    EXPECT_EQ(CVamuRules::JokerMask(4, 1), 32743);
    EXPECT_EQ(CVamuRules::JokerMask(1, 0), 0);
    EXPECT_EQ(CVamuRules::JokerMask(5, 1), 0);
    // 24 is 8 + 16: a composite answers a pair run or another composite. 0x3 has two bits set and
    // so is no single type.
    EXPECT_EQ(BeatMaskOfType(kPlayComposite), 24);
    EXPECT_EQ(BeatMaskOfType(0x3), 0);
}

TEST(CVamuRulesRecognition, ReadingsOfWholeSets)
{
    struct Case {
        const char* name;
        std::vector<int> cards;
        CardCombo last;
        std::vector<Reading> want;
    };
    const CardCombo none = Play(0, 0, 0);
    // Composites are read only when the last play is one they may answer, so some sets appear
    // twice below, once against none and once against this pair run.
    const CardCombo pairRun = Play(kPlayPairRun, 2, 6);
    // Singles and pairs carry their order, runs their lowest order, and same faces 100 times the
    // size plus the order, so three of order 20 is 320. A composite of 304 and 305 carries 304 +
    // 10000 * 305 = 3050304.
    const std::vector<Case> cases = {
        {"three four five", {Card(2), Card(3, 1), Card(4, 2)}, none, {{kPlayStraight, 2}}},
        {"queen to two is no straight", {Card(11), Card(12), Card(13), Card(20)}, none, {}},
        {"pair of twos", {Card(20, 0), Card(20, 3)}, none, {{kPlayPair, 20}}},
        {"two small jokers", {kSmallJoker, kSmallJoker2}, none, {{kPlayPair, 21}, {kPlayTwoJokers, 451}}},
        {"two big jokers", {kBigJoker2, kBigJoker}, none, {{kPlayPair, 22}, {kPlayTwoJokers, 452}}},
        {"small and big joker", {kSmallJoker, kBigJoker}, none, {{kPlayTwoJokers, 450}}},
        {"three jokers", {kSmallJoker, kBigJoker, kBigJoker2}, none, {{kPlayThreeJokers, 550}}},
        {"four jokers", {kSmallJoker, kBigJoker, kBigJoker2, kSmallJoker2}, none, {{kPlayFourJokers, 650}}},
        {"four jokers on a pair run",
         {kSmallJoker, kBigJoker, kBigJoker2, kSmallJoker2},
         pairRun,
         {{kPlayFourJokers, 650}, {kPlayComposite, 451 + 10000 * 452}}},
        {"four sevens", Cards(6, 4), none, {{kPlayFour, 406}}},
        {"four sevens on a pair run", Cards(6, 4), pairRun, {{kPlayFour, 406}}},
        {"eight sevens", Cards(6, 8), none, {{kPlayEight, 806}}},
        {"eight sevens on a pair run", Cards(6, 8), pairRun, {{kPlayEight, 806}, {kPlayComposite, 43}}},
        {"three twos", Cards(20, 3), none, {{kPlayThree, 320}}},
        {"510K of suit 2", {Card(4, 2), Card(9, 2), Card(12, 2)}, none, {{kPlay510K, 434}}},
        {"510K of mixed suits", {Card(12, 2), Card(4, 1), Card(9, 2)}, none, {{kPlay510K, 430}}},
        {"single ace", {Card(13, 3)}, none, {{kPlaySingle, 13}}},
        {"single small joker", {kSmallJoker2}, none, {{kPlaySingle, 21}}},
        {"pair run", Join({Cards(3, 2), Cards(4, 2), Cards(5, 2)}), none, {{kPlayPairRun, 3}}},
        {"pair run with a gap", Join({Cards(3, 2), Cards(4, 2), Cards(6, 2)}), none, {}},
        {"twelve straight",
         Join({Cards(2, 1), Cards(3, 1), Cards(4, 1), Cards(5, 1), Cards(6, 1), Cards(7, 1), Cards(8, 1),
               Cards(9, 1), Cards(10, 1), Cards(11, 1), Cards(12, 1), Cards(13, 1)}),
         none,
         {{kPlayStraight, 2}}},
        {"three fives and three sixes on a pair run",
         Join({Cards(4, 3), Cards(5, 3)}),
         pairRun,
         {{kPlayComposite, 304 + 10000 * 305}}},
        {"nothing", {Card(3), Card(7)}, none, {}},
        {"-1 entries are skipped", {-1, Card(7), -1, Card(7, 2)}, none, {{kPlayPair, 7}}},
    };
    CVamuRules rules;
    for (const Case& c : cases)
        EXPECT_EQ(ReadAll(rules, c.cards, c.last), c.want) << c.name;
}

TEST(CVamuRulesRecognition, FlagsSelectTheTypes)
{
    CVamuRules rules;
    const std::vector<int> jokers = {kSmallJoker, kSmallJoker2};
    EXPECT_EQ(ReadAll(rules, jokers, Play(0, 0, 0), kPlayTwoJokers),
              (std::vector<Reading>{{kPlayTwoJokers, 451}}));
    EXPECT_EQ(ReadAll(rules, jokers, Play(0, 0, 0), kPlaySingle | kPlayStraight), std::vector<Reading>{});
}

TEST(CVamuRulesRecognition, ReadersRespectTheListAndTheSize)
{
    CVamuRules rules;
    const std::vector<int> single = {-1, Card(9)};
    CardComboList list;
    ZeroComboList(list);
    // The single reader needs the first entry to be a card.
    EXPECT_FALSE(rules.ReadSingle(single.data(), 2, 1, list));
    EXPECT_FALSE(rules.FindAllCombinations(0, single.data(), 2, list, Play(0, 0, 0), kPlaySingle));
    EXPECT_EQ(list.count, 0);
    EXPECT_FALSE(rules.ReadSingle(single.data(), 0, 1, list));

    const std::vector<int> pair = {Card(9), Card(9, 1)};
    // The list has room for five entries. A count of 5 is full, and -1 and 7 are out of range; a
    // reader must refuse each of them and leave count as it is.
    for (int count : {5, -1, 7}) {
        list.count = count;
        EXPECT_FALSE(rules.ReadPair(pair.data(), 2, 2, list)) << count;
        EXPECT_FALSE(rules.ReadComposite(pair.data(), 2, 2, list, Play(kPlayPairRun, 2, 6))) << count;
        EXPECT_EQ(list.count, count);
    }
    list.count = 4;
    EXPECT_TRUE(rules.ReadPair(pair.data(), 2, 2, list));
    EXPECT_EQ(list.count, 5);
    EXPECT_EQ(list.entries[4].value, 9);
    // The list is already full here. The call returns true and count stays 5, so true says that
    // the list has entries, not that this call added one.
    EXPECT_TRUE(rules.FindAllCombinations(0, pair.data(), 2, list, Play(0, 0, 0), 0x7fff));
    EXPECT_EQ(list.count, 5);

    // The size must match the number of valid cards.
    ZeroComboList(list);
    EXPECT_FALSE(rules.ReadPair(pair.data(), 2, 3, list));
    EXPECT_FALSE(rules.ReadStraight(pair.data(), 2, 2, list, 2));
    EXPECT_FALSE(rules.ReadSameFace(pair.data(), 2, 2, list, 2));
    EXPECT_EQ(list.count, 0);
}

TEST(CVamuRulesRecognition, CountByOrderSkipsInvalidIdsAndBoundsTheHistogram)
{
    CVamuRules rules;
    // Card(13) and Card(13, 1, 1) differ in suit and pack but share order 13. 108 is the first id
    // past the deck, so four of the seven entries count.
    const std::vector<int> cards = {Card(20), -1, 108, -7, kBigJoker, Card(13), Card(13, 1, 1)};
    std::vector<int> h(kOrderHistogramSize, 0);
    EXPECT_EQ(rules.CountByOrder(cards.data(), 7, h.data(), kOrderHistogramSize), 4);
    EXPECT_EQ(h[20], 1);
    EXPECT_EQ(h[22], 1);
    EXPECT_EQ(h[13], 2);
    // 21 entries reach only to order 20. The big joker's order 22 falls outside and is left out of
    // the returned count as well as the histogram.
    std::vector<int> shortHistogram(21, 0);
    EXPECT_EQ(rules.CountByOrder(cards.data(), 7, shortHistogram.data(), 21), 3);
}

TEST(CVamuRulesRecognition, TakeCardsOfOrder)
{
    CVamuRules rules;
    int dest[6] = {Card(2), -1, -1, -1, -1, -1};
    // The scratch list is used up as cards are taken: each moved entry becomes -1, so a later call
    // cannot hand out the same card again.
    int scratch[5] = {Card(7, 3), Card(8), Card(7, 0, 1), Card(7, 1), -1};
    EXPECT_EQ(rules.TakeCardsOfOrder(dest, 6, scratch, 5, 7, 2), 2);
    // The first two sevens of the scratch list, sorted by id, after the first card.
    EXPECT_EQ(dest[1], Card(7, 3));
    EXPECT_EQ(dest[2], Card(7, 0, 1));
    EXPECT_EQ(scratch[0], -1);
    EXPECT_EQ(scratch[2], -1);
    EXPECT_EQ(scratch[3], Card(7, 1));
    // Fewer than asked are moved as far as they go, and never past the destination.
    EXPECT_EQ(rules.TakeCardsOfOrder(dest, 4, scratch, 5, 7, 3), 1);
    // Three were asked for, but one card of order 7 was left, and dest had one free entry within
    // its length of 4. The next call finds dest full and takes nothing, though the card of order 8
    // is there.
    EXPECT_EQ(dest[3], Card(7, 1));
    EXPECT_EQ(rules.TakeCardsOfOrder(dest, 4, scratch, 5, 8, 1), 0);
}

TEST(CVamuRulesRecognition, SearchesWalkUpward)
{
    CVamuRules rules;
    const std::vector<int> hand = Join({Cards(3, 2),
                                        Cards(4, 1),
                                        Cards(5, 2),
                                        Cards(6, 2),
                                        Cards(7, 3),
                                        Cards(20, 2),
                                        {kSmallJoker, kBigJoker, kBigJoker2}});
    const auto h = Histogram(rules, hand);
    const int n = static_cast<int>(hand.size());
    // Each walk starts from type 0, which is no play, so the search begins at the lowest one. The
    // limit of 50 ends a search that does not advance.
    auto walk = [&](auto next) {
        CardCombo c = Play(0, 0, 0);
        std::vector<int> values;
        while (next(c) && values.size() < 50)
            values.push_back(c.value);
        return values;
    };
    EXPECT_EQ(walk([&](CardCombo& c) { return rules.NextSingle(hand.data(), n, h.data(), c); }),
              (std::vector<int>{3, 4, 5, 6, 7, 20, 21, 22}));
    // Orders 4 and 21 are skipped, as the hand has one card of each.
    EXPECT_EQ(walk([&](CardCombo& c) { return rules.NextPair(hand.data(), n, h.data(), c); }),
              (std::vector<int>{3, 5, 6, 7, 20, 22}));
    EXPECT_EQ(walk([&](CardCombo& c) { return rules.NextStraight(hand.data(), n, h.data(), c, 4); }),
              (std::vector<int>{3, 4}));
    // Order 4 has a single card, so 5, 6, 7 is the only run of three pairs.
    EXPECT_EQ(walk([&](CardCombo& c) { return rules.NextPairRun(hand.data(), n, h.data(), c, 3); }),
              (std::vector<int>{5}));
    EXPECT_EQ(walk([&](CardCombo& c) { return rules.NextSameFace(hand.data(), n, h.data(), c, 3); }),
              (std::vector<int>{307}));
    EXPECT_EQ(walk([&](CardCombo& c) { return rules.NextJokers(hand.data(), n, h.data(), c, 2); }),
              (std::vector<int>{450, 452}));
    EXPECT_EQ(walk([&](CardCombo& c) { return rules.NextJokers(hand.data(), n, h.data(), c, 3); }),
              (std::vector<int>{550}));

    // The cards of a reading: a straight takes the first card of each order, from the lowest.
    CardCombo c = Play(0, 0, 0);
    ASSERT_TRUE(rules.NextStraight(hand.data(), n, h.data(), c, 5));
    EXPECT_EQ(c.count, 5);
    EXPECT_EQ(CardsOf(c), (std::vector<int>{Card(3), Card(4), Card(5), Card(6), Card(7)}));
    EXPECT_EQ(c.cards[5], -1);
    EXPECT_EQ(c.cards[63], -1);
    // Jokers: small ones first, then big ones in list order.
    c = Play(0, 0, 0);
    ASSERT_TRUE(rules.NextJokers(hand.data(), n, h.data(), c, 3));
    EXPECT_EQ(CardsOf(c), (std::vector<int>{kSmallJoker, kBigJoker, kBigJoker2}));
    EXPECT_EQ(c.beatMask, 4071);
}

TEST(CVamuRulesRecognition, ContinuationRules)
{
    CVamuRules rules;
    const std::vector<int> hand =
        Join({Cards(3, 2), Cards(4, 2), Cards(5, 2), Cards(6, 2), {kBigJoker, kBigJoker2}});
    const auto h = Histogram(rules, hand);
    const int n = static_cast<int>(hand.size());
    // A straight or pair run of another length gives none.
    CardCombo c = Play(kPlayStraight, 2, 5);
    // Orders 3 to 6 would make a straight of four, but the play to beat has five cards. A search
    // that fails must leave the candidate untouched.
    EXPECT_FALSE(rules.NextStraight(hand.data(), n, h.data(), c, 4));
    EXPECT_EQ(c.value, 2); // unchanged
    c = Play(kPlayPairRun, 2, 8);
    EXPECT_FALSE(rules.NextPairRun(hand.data(), n, h.data(), c, 3));
    c = Play(kPlayPairRun, 3, 6);
    EXPECT_TRUE(rules.NextPairRun(hand.data(), n, h.data(), c, 3));
    EXPECT_EQ(c.value, 4);
    EXPECT_FALSE(rules.NextPairRun(hand.data(), n, h.data(), c, 3));
    // A candidate of another type starts from the lowest.
    c = Play(kPlayStraight, 9, 3);
    // The 9 belongs to a straight and is not used as a threshold for pair runs.
    EXPECT_TRUE(rules.NextPairRun(hand.data(), n, h.data(), c, 3));
    EXPECT_EQ(c.value, 3);
    // Jokers: 452 is the top, 451 continues to 452 when two big ones are there.
    c = Play(kPlayTwoJokers, 452, 2);
    EXPECT_FALSE(rules.NextJokers(hand.data(), n, h.data(), c, 2));
    c = Play(kPlayTwoJokers, 451, 2);
    EXPECT_TRUE(rules.NextJokers(hand.data(), n, h.data(), c, 2));
    EXPECT_EQ(c.value, 452);
    c = Play(kPlayTwoJokers, 999, 2);
    EXPECT_FALSE(rules.NextJokers(hand.data(), n, h.data(), c, 2));
}

TEST(CVamuRulesRecognition, Next510KTakesTheFirstTripleAboveTheThreshold)
{
    CVamuRules rules;
    // Fives of suits 0 and 2, a ten and a king of each of suits 2 and 0.
    const std::vector<int> hand = {Card(4, 0), Card(9, 2), Card(12, 2), Card(4, 2), Card(9, 0), Card(12, 0)};
    const auto h = Histogram(rules, hand);
    CardCombo c = Play(0, 0, 0);
    std::vector<int> values;
    // Each value found is the threshold for the next call. A failed call leaves c alone, so after
    // the loop it still holds the last triple.
    while (rules.Next510K(hand.data(), 6, h.data(), c))
        values.push_back(c.value);
    // Five of suit 0 first: mixed 430, then all of suit 0 (433); then the five of
    // suit 2 with its own suit (434).
    EXPECT_EQ(values, (std::vector<int>{430, 433, 434}));
    EXPECT_EQ(CardsOf(c), (std::vector<int>{Card(4, 2), Card(9, 2), Card(12, 2)}));
    EXPECT_EQ(c.beatMask, 231);
    const std::vector<int> two = {Card(4), Card(9)};
    c = Play(0, 0, 0);
    // h still counts the kings of the six-card hand, so the search has to find out from the list
    // itself that there is none.
    EXPECT_FALSE(rules.Next510K(two.data(), 2, h.data(), c));
}

// Table plays are server data: no value may take a start order outside the histogram.
TEST(CVamuRulesRecognition, CandidateValuesFromOutsideAreClamped)
{
    CVamuRules rules;
    const std::vector<int> hand = Join({Cards(2, 4), Cards(3, 4), Cards(4, 4), Cards(13, 3), {kSmallJoker}});
    const auto h = Histogram(rules, hand);
    const int n = static_cast<int>(hand.size());
    for (int value : {INT_MIN, -1000, -101, -1, 1000, INT_MAX}) {
        for (int count : {INT_MIN, -1, 0, 3, 6, 64, INT_MAX}) {
            CardCombo c = Play(kPlaySingle, value, count);
            const bool single = rules.NextSingle(hand.data(), n, h.data(), c);
            // A negative value lies below each order, so the search starts at the lowest single.
            // 1000 and INT_MAX lie above them all, so nothing follows.
            EXPECT_EQ(single, value < 0) << value;
            c = Play(kPlayPair, value, count);
            // The results of these calls are not compared; the point is that each returns without
            // an index out of range, whatever value and count it was given.
            rules.NextPair(hand.data(), n, h.data(), c);
            for (int length = 3; length <= 12; ++length) {
                c = Play(kPlayStraight, value, count);
                rules.NextStraight(hand.data(), n, h.data(), c, length);
                c = Play(kPlayPairRun, value, count);
                rules.NextPairRun(hand.data(), n, h.data(), c, length);
            }
            for (int size = 3; size <= 8; ++size) {
                // SameFaceMask with argument 0 turns the size into its type, so the candidate
                // matches the type searched for and its value is not passed over as that of
                // another type.
                c = Play(CVamuRules::SameFaceMask(size, 0), value, count);
                if (rules.NextSameFace(hand.data(), n, h.data(), c, size)) {
                    EXPECT_EQ(c.count, size);
                }
            }
            c = Play(kPlay510K, value, count);
            rules.Next510K(hand.data(), n, h.data(), c);
            c = Play(kPlayComposite, value, count);
            rules.NextComposite(hand.data(), n, h.data(), c);
            CardComboList list;
            ZeroComboList(list);
            rules.FindAllCombinations(0, hand.data(), n, list, Play(kPlayComposite, value, count), 0x7fff);
        }
    }
    // A negative same-face value starts from the lowest group.
    CardCombo c = Play(kPlayFour, -77, 4);
    ASSERT_TRUE(rules.NextSameFace(hand.data(), n, h.data(), c, 4));
    EXPECT_EQ(c.value, 402);
}

TEST(CVamuRulesRecognition, LongListsAndBadIdsAreBounded)
{
    CVamuRules rules;
    std::vector<int> cards(40, -1);
    cards[0] = Card(9);
    cards[30] = Card(9, 1); // beyond the 27 entries a search reads
    cards[5] = 500;
    cards[6] = -42;
    // Entry 30 is not read, or the two cards of order 9 would make a pair. The ids 500 and -42 are
    // skipped.
    EXPECT_EQ(ReadAll(rules, cards, Play(0, 0, 0)), (std::vector<Reading>{{kPlaySingle, 9}}));
    // A histogram that claims more cards than the list holds finds nothing.
    std::vector<int> h(kOrderHistogramSize, 0);
    // The list has just two cards of order 9, so the search cannot fill the three that h promises
    // and must leave c empty.
    h[9] = 3;
    CardCombo c = Play(0, 0, 0);
    EXPECT_FALSE(rules.NextSameFace(cards.data(), 40, h.data(), c, 3));
    EXPECT_EQ(c.type, 0);
}

// A list of one id repeated (a bad play request) is read without leaving the arrays.
TEST(CVamuRulesRecognition, RepeatedIdsStayInBounds)
{
    CVamuRules rules;
    const std::vector<int> same(27, Card(7, 2));
    const CardCombo pairRun = Play(kPlayPairRun, 2, 6);
    // 27 equal cards are more than the eight that the largest group takes, so they read as
    // nothing, while eight copies of one id read as a real eight of a kind would.
    EXPECT_EQ(ReadAll(rules, same, pairRun), std::vector<Reading>{});
    EXPECT_EQ(ReadAll(rules, std::vector<int>(8, Card(7, 2)), pairRun),
              (std::vector<Reading>{{kPlayEight, 807}, {kPlayComposite, 43}}));
    const auto h = Histogram(rules, same);
    CardCombo c = Play(kPlayEight, 0, 8);
    ASSERT_TRUE(rules.NextSameFace(same.data(), 27, h.data(), c, 8));
    EXPECT_EQ(c.value, 807);
    c = pairRun;
    EXPECT_FALSE(rules.NextComposite(same.data(), 27, h.data(), c));
    CardCombo hint = pairRun;
    int hints = 0;
    while (rules.NextHintPlay(same.data(), 27, h.data(), hint, true) && hints < 100)
        ++hints;
    EXPECT_EQ(hints, 0);
    hint = Play(kPlaySingle, 3, 1);
    while (rules.NextHintPlay(same.data(), 27, h.data(), hint, true) && hints < 100)
        ++hints;
    EXPECT_EQ(hints, 7); // the single, then three to eight of a kind
}

} // namespace

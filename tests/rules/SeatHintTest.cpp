/*
 * Writes a hand for seat 1 and, where the case has one, a play from seat 0 straight into the table
 * record, then asks SeatHintPlay for seat 1's move. Each case uses a fresh rules object and
 * compares the type, value and count of the suggestion. Suggested cards must come from the hand,
 * and an answer to a play must also satisfy CanBeat. When there is nothing to play, the
 * combination must come back with type, value and count 0.
 */
#include "rules/SeatHint.h"

#include "rules/ComboTypes.h"
#include "tests/rules/ComboTestCards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace combo_test;

namespace {

// Seat 1 holds the hand; the last play, when it has cards, lies on the table from seat 0.
struct HintCase {
    const char* name;
    std::vector<int> hand;
    CardCombo last;
    bool plays;
    int type;
    int value;
    int count;
};

CardCombo Last(int type, int value, int count)
{
    CardCombo combo;
    StartCombo(combo, type, BeatMaskOfType(type), value);
    // These are second-deck cards of order 2 whatever value the play states, so their ids do not
    // meet those in the hands below.
    for (int i = 0; i < count; ++i)
        AppendComboCard(combo, Card(2, i % 4, 1));
    return combo;
}

CardCombo Leading()
{
    CardCombo combo;
    ClearCombo(combo);
    return combo;
}

void Deal(CVamuRules& rules, const HintCase& c)
{
    TableSnapshot& own = *rules.OwnRecord();
    // This also sets the level face back to 1, so a case with another level face would have to set
    // it after dealing.
    InitTableRecord(&own);
    for (size_t i = 0; i < c.hand.size(); ++i)
        own.cards[i] = CardRecord{c.hand[i], 0, 0, 0, 1, 1, static_cast<int32_t>(i), 0};
    // Without a last play lastPlaySeat stays at -1 from InitTableRecord, and seat 1 leads.
    if (c.last.type != 0) {
        own.lastPlaySeat = 0;
        own.lastPlay = c.last;
    }
}

TEST(SeatHint, CheapestBeatingPlayOrLowestLead)
{
    // Numbers are orders, not printed ranks: 3 is a four and 13 an ace. In the bombing case no
    // pair tops the aces, so the three cards of order 5 answer.
    const HintCase cases[] = {
        {"leads the lowest single", Join({Cards(3, 1), Cards(4, 2), Cards(13, 1)}), Leading(), true, kPlaySingle, 3, 1},
        {"leads a lowest face held twice as a pair", Join({Cards(3, 2), Cards(5, 1)}), Leading(), true, kPlayPair, 3,
         2},
        {"keeps three of a kind whole but leads one of it", Join({Cards(3, 3), Cards(5, 2)}), Leading(), true,
         kPlaySingle, 3, 1},
        {"answers a single with the next higher single", Join({Cards(3, 1), Cards(11, 1), Cards(13, 1)}),
         Last(kPlaySingle, 10, 1), true, kPlaySingle, 11, 1},
        {"answers a pair with the cheapest higher pair",
         Join({Cards(4, 2), Cards(9, 2), Cards(12, 2)}), Last(kPlayPair, 8, 2), true, kPlayPair, 9, 2},
        {"bombs a pair it cannot top with a pair", Join({Cards(3, 2), Cards(5, 3)}), Last(kPlayPair, 13, 2), true,
         kPlayThree, 305, 3},
        {"passes with nothing that beats the table", Join({Cards(3, 1), Cards(4, 1)}), Last(kPlaySingle, 13, 1),
         false, 0, 0, 0},
        {"a seat without cards neither leads nor answers", {}, Leading(), false, 0, 0, 0},
    };
    for (const HintCase& c : cases) {
        CVamuRules rules;
        rules.SetLevelFace(1);
        Deal(rules, c);
        CardCombo play;
        ASSERT_EQ(SeatHintPlay(rules, 1, play), c.plays) << c.name;
        EXPECT_EQ(play.type, c.type) << c.name;
        EXPECT_EQ(play.value, c.value) << c.name;
        EXPECT_EQ(play.count, c.count) << c.name;
        if (c.plays && c.last.type != 0) {
            EXPECT_TRUE(rules.CanBeat(c.last, play)) << c.name;
        }
        for (int i = 0; i < play.count; ++i)
            EXPECT_NE(std::find(c.hand.begin(), c.hand.end(), play.cards[i]), c.hand.end()) << c.name;
    }
}

TEST(SeatHint, ASeatOffTheTableGetsNoPlay)
{
    CVamuRules rules;
    CardCombo play;
    EXPECT_FALSE(SeatHintPlay(rules, -1, play));
    EXPECT_FALSE(SeatHintPlay(rules, 4, play));
    EXPECT_EQ(play.type, 0);
}

}  // namespace

/*
 * Drives a trick's points through a table record: CollectTrickPoints puts the point cards of a
 * play into the pending slots, and AwardTrickPoints gives their sum to a seat, moves the cards to
 * the header's log and empties the slots. LayoutPointCards then reads the log, while PointsTarget
 * is checked apart as plain geometry. A play has to be collected before the award, which works on
 * what is pending.
 */
#include "game/TrickPoints.h"

#include "rules/CardModel.h"
#include "rules/VamuCards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Card ids of the first deck: value v (1 the two .. 13 the ace) of suit s is s * 13 + v - 1.
int Card(int suit, int value)
{
    // Card(1, 9) is 13 + 9 - 1 = 21; adding 54 gives the same card of the second deck.
    return suit * 13 + value - 1;
}
// A five, a ten and a king.
const int kFive = Card(0, 4);
const int kTen = Card(1, 9);
const int kKing = Card(2, 12);
const int kSeven = Card(3, 6);

class TrickPointsTest : public ::testing::Test {
protected:
    TrickPointsTest()
    {
        InstallCardCallbacks(CardCallbacks{VamuCardValue, VamuCardSuit, VamuCardFace, VamuCardPoints, VamuCardOrder,
                                           VamuValueOrder});
        InitTableRecord(snapshot.get());
    }
    static CardCombo Play(std::vector<int> ids)
    {
        CardCombo combo{};
        // Clearing comes before the count and the ids are written, or it would undo them. The copy
        // has no limit of its own, so ids must fit into cards.
        ClearCombo(combo);
        combo.count = static_cast<int32_t>(ids.size());
        std::copy(ids.begin(), ids.end(), combo.cards);
        return combo;
    }
    std::unique_ptr<TableSnapshot> snapshot = std::make_unique<TableSnapshot>();
};

TEST_F(TrickPointsTest, PlaysFillThePendingSlotsAndTheWinnerTakesThem)
{
    EXPECT_EQ(CollectTrickPoints(*snapshot, Play({kFive, kTen, kKing})), 25);
    // The result is this play's points alone, while the running sum grows from 25 to 30. The seven
    // is worth nothing and takes no slot, so five played cards fill four.
    EXPECT_EQ(CollectTrickPoints(*snapshot, Play({kSeven, kFive + 54})), 5);
    EXPECT_EQ(snapshot->trickPoints, 30);
    EXPECT_EQ(snapshot->trickPointCardCount, 4);
    EXPECT_EQ(snapshot->trickPointCards[3], kFive + 54);

    // Starting at 10 shows that the award adds to the seat's points: 10 + 30 = 40.
    snapshot->seats[2].pointsWon = 10;
    EXPECT_EQ(AwardTrickPoints(*snapshot, 2), 30);
    EXPECT_EQ(snapshot->seats[2].pointsWon, 40);
    EXPECT_EQ(snapshot->trickPoints, 0);
    EXPECT_EQ(snapshot->trickPointCardCount, 0);
    EXPECT_TRUE(std::all_of(std::begin(snapshot->trickPointCards), std::end(snapshot->trickPointCards),
                            [](int32_t id) { return id == -1; }));
    ASSERT_EQ(snapshot->header.pointLogCount, 4);
    EXPECT_EQ(snapshot->header.pointLog[0].seat, 2);
    EXPECT_EQ(snapshot->header.pointLog[0].cardId, kFive);
    EXPECT_EQ(snapshot->header.pointLog[3].cardId, kFive + 54);
}

TEST_F(TrickPointsTest, ATrickWithoutPointsOrWithoutAValidWinnerAwardsNothing)
{
    CollectTrickPoints(*snapshot, Play({kSeven}));
    EXPECT_EQ(AwardTrickPoints(*snapshot, 1), 0);
    EXPECT_EQ(snapshot->header.pointLogCount, 0);
    EXPECT_EQ(snapshot->seats[1].pointsWon, 0);

    // Seats run from 0 to 3. A winner outside them gets nothing, yet the pending ten is dropped
    // and can't reach the next trick.
    for (int seat : {-1, 4, 9}) {
        CollectTrickPoints(*snapshot, Play({kTen}));
        EXPECT_EQ(AwardTrickPoints(*snapshot, seat), 0) << seat;
        EXPECT_EQ(snapshot->header.pointLogCount, 0) << seat;
        EXPECT_EQ(snapshot->trickPoints, 0) << seat;
        EXPECT_EQ(snapshot->trickPointCardCount, 0) << seat;
    }
}

// Counts from the server are clamped: nothing is written or read past the 24 slots.
TEST_F(TrickPointsTest, LyingCountsStayWithinTheSlots)
{
    struct Case {
        int32_t pending;
        int32_t logged;
    };
    const Case cases[] = {{30, 99}, {24, 24}, {-5, -7}, {INT32_MAX, INT32_MIN}};
    for (const Case& c : cases) {
        InitTableRecord(snapshot.get());
        snapshot->trickPointCardCount = c.pending;
        snapshot->header.pointLogCount = c.logged;
        // The points count even when no slot is free for the cards.
        EXPECT_EQ(CollectTrickPoints(*snapshot, Play({kFive, kTen})), 15);
        EXPECT_GE(snapshot->trickPointCardCount, 0);
        EXPECT_LE(snapshot->trickPointCardCount, 24);
        AwardTrickPoints(*snapshot, 0);
        EXPECT_GE(snapshot->header.pointLogCount, 0);
        EXPECT_LE(snapshot->header.pointLogCount, 24);
        const auto places = LayoutPointCards(snapshot->header);
        EXPECT_EQ(places.size(), 24u);
    }
    // A full log takes no more cards.
    InitTableRecord(snapshot.get());
    // Entry k holds id k, so an overwritten last entry would show 3, the id of the five, instead
    // of 23.
    for (int k = 0; k < 24; ++k)
        snapshot->header.pointLog[k] = PointCardEntry{k % 4, k};
    snapshot->header.pointLogCount = 24;
    CollectTrickPoints(*snapshot, Play({kFive}));
    AwardTrickPoints(*snapshot, 1);
    EXPECT_EQ(snapshot->header.pointLogCount, 24);
    EXPECT_EQ(snapshot->header.pointLog[23].cardId, 23);
}

TEST_F(TrickPointsTest, PointCardsAreCountedPerSeat)
{
    // A position counts the seat's own cards in log order from 0, and count is the seat's total:
    // the king, third in the log, is seat 1's second card and gets position 1 of 3.
    const PointCardEntry log[] = {{1, kFive}, {3, kTen}, {1, kKing}, {1, kTen + 54}, {3, kFive + 54}};
    std::copy(std::begin(log), std::end(log), snapshot->header.pointLog);
    snapshot->header.pointLogCount = 5;
    const auto places = LayoutPointCards(snapshot->header);
    struct Expected {
        int32_t card, owner, position, count;
    };
    const Expected expected[] = {
        {kFive, 1, 0, 3}, {kTen, 3, 0, 2}, {kKing, 1, 1, 3}, {kTen + 54, 1, 2, 3}, {kFive + 54, 3, 1, 2},
    };
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(places[k].cardId, expected[k].card) << k;
        EXPECT_EQ(places[k].owner, expected[k].owner) << k;
        EXPECT_EQ(places[k].position, expected[k].position) << k;
        EXPECT_EQ(places[k].count, expected[k].count) << k;
    }
    for (size_t k = 5; k < 24; ++k)
        EXPECT_EQ(places[k].cardId, -1) << k;
}

TEST_F(TrickPointsTest, FlightTargets)
{
    const EngineRect area{10, 20, 1010, 700};  // W 1000, H 680
    struct Case {
        int seats, view;
        EnginePoint target;
    };
    // Targets are fractions of W and H plus a shift: view 0 of four seats lies at W / 2 + 70 and H
    // * 3 / 4 = 510. With three seats the 70 falls away. A view outside the seats yields {0, 0},
    // without the area's corner.
    const Case cases[] = {
        {4, 0, {10 + 500 + 70, 20 + 510}}, {4, 1, {10 + 250, 20 + 340 + 30}}, {4, 2, {10 + 570, 20 + 170}},
        {4, 3, {10 + 750, 20 + 370}},      {4, 4, {0, 0}},                    {4, -1, {0, 0}},
        {3, 0, {10 + 500, 20 + 510}},      {3, 1, {10 + 250, 20 + 350}},      {3, 2, {10 + 750, 20 + 350}},
        {3, 3, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointsTarget(c.view, c.seats, area), c.target) << c.seats << " " << c.view;
}

}  // namespace

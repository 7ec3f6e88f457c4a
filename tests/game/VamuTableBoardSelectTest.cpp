/*
 * Checks how the own hand is selected, grouped and sorted. Mouse work is imitated by card messages
 * together with a cursor position, and the select and sort buttons by board messages. The results
 * are read from the card sprites: position counts from the left, while selected, hovered and
 * groupMark hold the state of each card. Sorting and grouping move cards to new positions, so a
 * test that follows a card through them keeps its id. Most tests begin with the same fifteen
 * cards, which lie in descending order at first.
 */
#include "game/VamuTableBoard.h"

#include "engine/widgets/ImageButton.h"
#include "tests/support/BoardHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::BoardHarness;

class VamuTableBoardSelectTest : public BoardHarness {
protected:
    void SetUp() override
    {
        AddBoard();
        board->ShowSortButtons(1);
    }
    // The own card at a hand position.
    VamuCardSprite* At(int position) { return board->FindHandCardAt(app.GetSeat(), position); }
    std::vector<int> SelectedPositions()
    {
        std::vector<int> positions;
        for (VamuCardSprite* card : board->OwnHand())
            if (card->selected)
                positions.push_back(card->position);
        // Sorted, so that a test doesn't depend on the order in which OwnHand lists the sprites.
        std::sort(positions.begin(), positions.end());
        return positions;
    }
    // Press on one card, drag over another (the cursor on its visible strip), release.
    void Drag(int from, int to)
    {
        CardMessage(MSG_CARD_LEFT_DOWN, At(from));
        VamuCardSprite* over = At(to);
        // The drag message names the pressed card, so the cursor has to tell which card is under
        // it. Five pixels from the left edge lies on the strip that the next card leaves
        // uncovered.
        input->OnMouseMove(static_cast<int>(over->GetLeft()) + 5, static_cast<int>(over->GetY()), 0);
        CardMessage(MSG_CARD_DRAG, At(from));
        CardMessage(MSG_CARD_LEFT_UP, over);
    }
    static std::vector<int> Hand()
    {
        // 3 3 4 5 5 5 6 6 6 6 7 10 K 5 of two suits, two jokers.
        return {CardOf(2, 0), CardOf(2, 1), CardOf(3, 0), CardOf(4, 0), CardOf(4, 1), CardOf(4, 2),
                CardOf(5, 0), CardOf(5, 1), CardOf(5, 2), CardOf(5, 3), CardOf(6, 0), CardOf(9, 0),
                CardOf(12, 0), 52, 53};
    }
};

TEST_F(VamuTableBoardSelectTest, DragsSelectTheSameRangeBothWaysAndASecondReleaseDeselects)
{
    GiveOwnHand(Hand());
    // A drag takes both end cards too: 2 to 6 selects five cards. Dragging back over the selected
    // range clears it, and the third drag shows that right to left selects as well.
    Drag(2, 6);
    EXPECT_EQ(SelectedPositions(), (std::vector<int>{2, 3, 4, 5, 6}));
    Drag(6, 2);
    EXPECT_TRUE(SelectedPositions().empty());
    Drag(6, 2);
    EXPECT_EQ(SelectedPositions(), (std::vector<int>{2, 3, 4, 5, 6}));
    // The drag marks belong to the drag itself and must be gone after the release.
    for (VamuCardSprite* card : board->OwnHand())
        EXPECT_EQ(card->dragMarked, 0);
    // A right press on nothing deselects everything.
    BoardMessage(MSG_BOARD_INPUT_RIGHT);
    EXPECT_TRUE(SelectedPositions().empty());
    EXPECT_EQ(board->selectedCount, 0);
}

TEST_F(VamuTableBoardSelectTest, TheHoverMarkWaitsAfterASelection)
{
    GiveOwnHand(Hand());
    // Pressing and releasing on the same card acts as a click and selects that one card.
    Drag(3, 3);
    ASSERT_EQ(SelectedPositions(), (std::vector<int>{3}));
    CardMessage(MSG_CARD_ENTER, At(3));
    // Just after a selection the card gets no hover mark, though the cursor already changes to the
    // hand.
    EXPECT_EQ(At(3)->hovered, 0);
    ASSERT_FALSE(cursors.setCursors.empty());
    EXPECT_EQ(cursors.setCursors.back(), board->handCursor);
    CardMessage(MSG_CARD_LEAVE, At(3));
    // One frame of 301 ms is enough to end the wait, so the next enter message marks the card.
    Frame(301);
    CardMessage(MSG_CARD_ENTER, At(3));
    EXPECT_EQ(At(3)->hovered, 1);
    // Entering a neighbour moves the mark even when no leave message came for the first card.
    CardMessage(MSG_CARD_ENTER, At(4));
    EXPECT_EQ(At(3)->hovered, 0);
    EXPECT_EQ(At(4)->hovered, 1);
    CardMessage(MSG_CARD_LEAVE, At(4));
    EXPECT_EQ(At(4)->hovered, 0);
}

TEST_F(VamuTableBoardSelectTest, ALookerOnsPressesSelectNothing)
{
    // The hand and the messages are as in the other tests, so the look-on flag alone keeps the
    // cards from being selected.
    app.SetLookOn(1);
    GiveOwnHand(Hand());
    Drag(1, 4);
    EXPECT_TRUE(SelectedPositions().empty());
}

TEST_F(VamuTableBoardSelectTest, SelectByKindPicksItsFacesAndASecondPressUndoes)
{
    GiveOwnHand(Hand());
    struct Case {
        uint32_t command;
        std::vector<int> ids;
    };
    // A face counts by how many of it are held: the 3s are a pair, while the three 5s and four 6s
    // are bombs and not pairs. The two jokers appear both as singles and among the bombs.
    // Five-ten-king takes one card of each face, so two of the 5s stay behind.
    const Case cases[] = {
        {CMD_SINGLES, {CardOf(3, 0), CardOf(6, 0), CardOf(9, 0), CardOf(12, 0), 52, 53}},
        {CMD_PAIRS, {CardOf(2, 0), CardOf(2, 1)}},
        {CMD_BOMBS, {CardOf(4, 0), CardOf(4, 1), CardOf(4, 2), CardOf(5, 0), CardOf(5, 1), CardOf(5, 2), CardOf(5, 3),
                     52, 53}},
        {CMD_FIVE_TEN_KING, {CardOf(4, 0), CardOf(9, 0), CardOf(12, 0)}},
    };
    for (const Case& c : cases) {
        std::vector<int> expected = c.ids;
        // SelectedIds is compared in ascending order, so the expected ids are sorted first.
        std::sort(expected.begin(), expected.end());
        BoardMessage(c.command);
        EXPECT_EQ(SelectedIds(), expected) << c.command;
        EXPECT_EQ(board->selectKind, c.command);
        EXPECT_TRUE(board->groupButton->IsShown());
        BoardMessage(c.command);
        EXPECT_TRUE(SelectedIds().empty()) << c.command;
        // Undoing also resets the kind to 0, so the next command starts a new selection.
        EXPECT_EQ(board->selectKind, 0u);
    }
}

TEST_F(VamuTableBoardSelectTest, GroupsTakeMarksFromTheRightAndSortToTheLeft)
{
    GiveOwnHand(Hand());
    // Type 1 sorts descending: the jokers on the left, the 3s on the right.
    const int right = static_cast<int>(Hand().size()) - 1;
    // The ids are noted before grouping, because afterwards the same positions hold other cards.
    const int lowThree = At(right)->cardId;
    const int highThree = At(right - 1)->cardId;
    Drag(right - 1, right);
    board->GroupSelected();
    EXPECT_EQ(At(0)->cardId, highThree);
    // Marks are given from the right, so the right card gets 1 and the left one 2. Higher marks
    // sort further left, which keeps the two in their old order.
    EXPECT_EQ(At(0)->groupMark, 2);
    EXPECT_EQ(At(1)->cardId, lowThree);
    EXPECT_EQ(At(1)->groupMark, 1);
    EXPECT_TRUE(SelectedIds().empty());
    EXPECT_TRUE(board->ungroupButton->IsShown());
    EXPECT_FALSE(board->groupButton->IsShown());
    // A newer group goes left of the older one.
    const int joker = At(2)->cardId;
    // The two grouped 3s now fill positions 0 and 1, so position 2 holds the joker that was
    // leftmost before.
    Drag(2, 2);
    EXPECT_TRUE(board->groupButton->IsShown());
    board->GroupSelected();
    EXPECT_EQ(At(0)->cardId, joker);
    // Numbering goes on from the highest mark in use: after 1 and 2 the joker gets 3 and lands
    // left of both.
    EXPECT_EQ(At(0)->groupMark, 3);
    // Ungrouping clears the marks of both groups together and puts the hand back into its sorted
    // order.
    BoardMessage(MSG_BOARD_UNGROUP);
    for (VamuCardSprite* card : board->OwnHand())
        EXPECT_EQ(card->groupMark, 0);
    EXPECT_EQ(At(right)->cardId, lowThree);
    EXPECT_FALSE(board->ungroupButton->IsShown());
    EXPECT_TRUE(board->groupButton->IsShown());
}

TEST_F(VamuTableBoardSelectTest, SortTypesOrderTheHandByTheirKeys)
{
    // 3 of spades, 5 of hearts, 5 of clubs, 5 of hearts (second deck), 2 of spades (the level), small joker.
    const std::vector<int> hand = {CardOf(2, 3), CardOf(4, 2), CardOf(4, 1), CardOf(4, 2, 1), CardOf(1, 3), 52};
    GiveOwnHand(hand);
    struct Case {
        int type;
        std::vector<int> order;  // ids from left to right
    };
    // Types 1 and 4 sort by rank, falling and rising, with the level card 2 above the 5s and below
    // the joker. Types 6 and 5 sort by how many of a face are held: 6 puts the three 5s first, 5
    // puts them last. In these four orders the first deck's 5 of hearts stays left of the second
    // deck's.
    const Case cases[] = {
        {1, {52, CardOf(1, 3), CardOf(4, 2), CardOf(4, 2, 1), CardOf(4, 1), CardOf(2, 3)}},
        {4, {CardOf(2, 3), CardOf(4, 1), CardOf(4, 2), CardOf(4, 2, 1), CardOf(1, 3), 52}},
        {6, {CardOf(4, 2), CardOf(4, 2, 1), CardOf(4, 1), 52, CardOf(1, 3), CardOf(2, 3)}},
        {5, {CardOf(2, 3), CardOf(1, 3), 52, CardOf(4, 1), CardOf(4, 2), CardOf(4, 2, 1)}},
    };
    for (const Case& c : cases) {
        board->ArrangeHand(c.type);
        std::vector<int> order;
        for (int k = 0; k < static_cast<int>(hand.size()); ++k)
            order.push_back(At(k)->cardId);
        EXPECT_EQ(order, c.order) << "type " << c.type;
    }
    // Repeated presses switch direction: the size button goes to 4 and then 1, the count button to
    // 6 and then 5.
    BoardMessage(CMD_SIZE_SORT);
    EXPECT_EQ(board->sortType, 4);
    ImageFrameInfo shown{}, small{};
    board->sizeSortButton->GetPicture()->GetFrameInfo(&shown);
    board->GetImage(&small, "btn_SortSmall", 0);
    // The button's picture changes with the sort type; it is recognised by the frame's record.
    EXPECT_EQ(shown.record, small.record);
    BoardMessage(CMD_SIZE_SORT);
    EXPECT_EQ(board->sortType, 1);
    BoardMessage(CMD_COUNT_SORT);
    EXPECT_EQ(board->sortType, 6);
    BoardMessage(CMD_COUNT_SORT);
    EXPECT_EQ(board->sortType, 5);
}

TEST_F(VamuTableBoardSelectTest, PickPlayableOrdersHighestFirstAndCountsTheIds)
{
    // The ids are reordered in place, and -1 marks an unused slot that stays at the end and isn't
    // counted, so six slots give 4. Of the two equal 3s the second deck's comes first.
    int ids[6] = {CardOf(2, 0), 53, CardOf(13, 1), CardOf(2, 0, 1), -1, -1};
    EXPECT_EQ(board->PickPlayable(ids, 6), 4);
    EXPECT_EQ(std::vector<int>(ids, ids + 6),
              (std::vector<int>{53, CardOf(13, 1), CardOf(2, 0, 1), CardOf(2, 0), -1, -1}));
}

}  // namespace

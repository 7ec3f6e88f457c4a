/*
 * Plays the own seat's turn from selected cards to the request that leaves the client. A test
 * gives a hand, makes the turn's buttons usable and sets the last play; the board then judges the
 * selection, looks for hints, and throws or passes. Button presses arrive as board messages, and
 * the scripted table keeps the requests so that their bodies can be read by byte offset. A
 * selection that can be read in more than one way adds a question between the press and the
 * request.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "rules/CardModel.h"
#include "tests/support/BoardHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::BodyWord;
using testing_support::BoardApp;
using testing_support::BoardHarness;

class VamuTableBoardPlayTest : public BoardHarness {
protected:
    // No deal is added here, so each test must give the own hand before it selects cards.
    void SetUp() override { AddBoard(); }
    // The own turn: the play buttons shown, the pass and throw buttons usable.
    void OwnTurn()
    {
        for (ImageButton* button : {board->throwButton, board->passButton, board->hintButton})
            button->Show();
        // The throw button is shown but its enabled state is left to UpdateThrowButton, which the
        // tests check.
        board->passButton->SetEnabled(1);
        board->hintButton->SetEnabled(1);
    }
    void Select(const std::vector<int>& ids)
    {
        board->DeselectAll();
        board->SelectCards(ids.data(), static_cast<int>(ids.size()));
        // Must come last: the button is judged from the selection as it stands at this call.
        board->UpdateThrowButton();
    }
    bool ThrowEnabled() { return board->throwButton->IsInputEnabled() != 0; }
    // Eight cards of the face value, both decks.
    static std::vector<int> EightOf(int value)
    {
        std::vector<int> ids;
        for (int deck = 0; deck < 2; ++deck)
            for (int suit = 0; suit < 4; ++suit)
                ids.push_back(CardOf(value, suit, deck));
        return ids;
    }
};

TEST_F(VamuTableBoardPlayTest, TheThrowButtonFollowsTheSelectionAndTheLastPlay)
{
    // 5 5 5 6 6 6, a pair of 7s, a pair of aces.
    const std::vector<int> composite = {CardOf(4, 0), CardOf(4, 1), CardOf(4, 2), CardOf(5, 0), CardOf(5, 1), CardOf(5, 2)};
    // The value given to CardOf is one below the face: 4 is a 5, 6 is a 7, 12 the king and 13 the
    // ace.
    std::vector<int> hand = composite;
    for (int id : {CardOf(6, 0), CardOf(6, 1), CardOf(13, 0), CardOf(13, 1)})
        hand.push_back(id);
    GiveOwnHand(hand);
    OwnTurn();
    // Seat -1 with an empty reading means that nobody has played, so the own seat leads.
    SetLastPlay(-1, Reading({}));
    struct Case {
        int lastSeat;
        std::vector<int> last;
        std::vector<int> selected;
        bool enabled;
    };
    const Case cases[] = {
        {-1, {}, composite, false},                                          // a composite never leads
        {-1, {}, {CardOf(6, 0), CardOf(6, 1)}, true},                        // a pair leads
        {-1, {}, {CardOf(6, 0), CardOf(13, 0)}, false},                      // no play
        {1, {CardOf(12, 2), CardOf(12, 3)}, {CardOf(6, 0), CardOf(6, 1)}, false},  // 7s under kings
        {1, {CardOf(12, 2), CardOf(12, 3)}, {CardOf(13, 0), CardOf(13, 1)}, true},  // aces over kings
        {1, {CardOf(12, 2), CardOf(12, 3)}, {}, false},
    };
    for (const Case& c : cases) {
        // The last play has to be in place before Select, because Select ends by judging the
        // button against it.
        SetLastPlay(c.lastSeat, Reading(c.last));
        Select(c.selected);
        EXPECT_EQ(ThrowEnabled(), c.enabled) << c.lastSeat << " " << c.selected.size();
        // The count follows the selection even when the cards form no play.
        EXPECT_EQ(board->selectedCount, static_cast<int>(c.selected.size()));
    }
}

TEST_F(VamuTableBoardPlayTest, ThrowAndPassGoOnTheWire)
{
    table.Start(app.Client(), u8"on 221080 reply 10\non 223000 reply 10\n");
    GiveOwnHand({CardOf(2, 0), CardOf(7, 1), CardOf(9, 2)});
    OwnTurn();
    SetLastPlay(-1, Reading({}));
    // Two singles read as no play: nothing is sent.
    const int two[2] = {CardOf(2, 0), CardOf(7, 1)};
    // The reading is checked before anything is sent. The request count of 1 further down confirms
    // that this call added none.
    EXPECT_EQ(board->ThrowSelection(two, 2), kThrowUnreadable);
    Select({CardOf(7, 1)});
    ASSERT_TRUE(ThrowEnabled());
    BoardMessage(CMD_THROW);
    const gameserver::RequestEntry play = table.Request(221080);
    // A fixed part of 64 bytes is followed by 4 bytes for each card id, so one card makes 68.
    // BodyWord takes byte offsets, and the first id stands at 64.
    ASSERT_EQ(play.body.size(), 64u + 4u);
    EXPECT_EQ(BodyWord(play, 0), BoardApp::kFirstUserId);
    EXPECT_EQ(BodyWord(play, 4), 9);
    EXPECT_EQ(BodyWord(play, 8), 3);
    EXPECT_EQ(BodyWord(play, 12), 0);
    EXPECT_EQ(BodyWord(play, 20), 3);  // the next seat in turn order
    // Offset 48 holds the type of the play and offset 60 its card count.
    EXPECT_EQ(BodyWord(play, 48), 0x1);
    EXPECT_EQ(BodyWord(play, 60), 1);
    EXPECT_EQ(BodyWord(play, 64), CardOf(7, 1));
    EXPECT_EQ(table.Count(221080), 1u);

    SetLastPlay(2, Reading({CardOf(13, 3)}));
    // The buttons are shown again, so that their being hidden at the end is the effect of the
    // pass.
    OwnTurn();
    BoardMessage(CMD_PASS);
    const gameserver::RequestEntry pass = table.Request(223000);
    ASSERT_EQ(pass.body.size(), 56u);
    // Fourteen words fill the 56 bytes. The fifth, at offset 16, is the seat of the last play,
    // here 2, and the nine after it stay 0.
    const int32_t expected[] = {BoardApp::kFirstUserId, 9, 0, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < 14; ++i)
        EXPECT_EQ(BodyWord(pass, 4 * i), expected[i]) << i;
    EXPECT_FALSE(board->throwButton->IsShown());
    EXPECT_FALSE(board->passButton->IsShown());
}

TEST_F(VamuTableBoardPlayTest, EightOfAFaceOnACompositeAskForItsReading)
{
    table.Start(app.Client(), u8"on 221080 reply 10\n");
    const std::vector<int> eight = EightOf(8);  // eight 9s
    std::vector<int> hand = eight;
    hand.push_back(CardOf(2, 0));
    GiveOwnHand(hand);
    OwnTurn();
    // Three 4s and three 5s: parts of order + 100 x size, low + 10000 x high.
    CardCombo composite{};
    // The low part is 3 + 100 x 3 = 303 and the high part 4 + 100 x 3 = 304, which gives 303 +
    // 10000 x 304 = 3040303.
    StartCombo(composite, kCompositeType, 0x18, CompositeValue(3 + 300, 4 + 300));
    for (int id : {CardOf(3, 0), CardOf(3, 1), CardOf(3, 2), CardOf(4, 0), CardOf(4, 1), CardOf(4, 2)})
        AppendComboCard(composite, id);
    SetLastPlay(1, composite);
    Select(eight);
    ASSERT_TRUE(ThrowEnabled());
    // The result is 0 although nothing has been sent yet: eight equal cards can stand as one group
    // or as two parts, so the board asks first.
    EXPECT_EQ(board->ThrowSelection(eight.data(), 8), 0);
    ASSERT_NE(board->compositeChoice, nullptr);
    EXPECT_TRUE(board->compositeChoice->IsShown());
    BoardMessage(MSG_BOARD_COMPOSITE_CLOSE);
    EXPECT_FALSE(board->compositeChoice->IsShown());
    EXPECT_EQ(table.Count(221080), 0u);

    // Closing the question keeps the eight cards selected, so a second press opens it again.
    BoardMessage(CMD_THROW);
    EXPECT_TRUE(board->compositeChoice->IsShown());
    BoardMessage(MSG_BOARD_COMPOSITE_CHOICE, 3);
    const gameserver::RequestEntry play = table.Request(221080);
    const int order = CardOrder(CardOf(8, 0), 1, 0);
    EXPECT_EQ(BodyWord(play, 48), kCompositeType);
    // Choice 3 splits the eight into a low part of three and a high part of five, both of the same
    // order. That is (order + 300) + 10000 x (order + 500) = order x 10001 + 5000300, and 8000000
    // - 3 x 999900 is the same 5000300.
    EXPECT_EQ(BodyWord(play, 56), 8 * 1000000 - 3 * 999900 + order * 10001);
    EXPECT_EQ(BodyWord(play, 60), 8);
    EXPECT_FALSE(board->compositeChoice->IsShown());
}

using VamuTableBoardHintTest = VamuTableBoardPlayTest;

TEST_F(VamuTableBoardHintTest, RepeatedHintsWalkEveryCandidate)
{
    // A pair of 6s, an 8 and a 10 against a single 4.
    const int six = CardOf(5, 0), eight = CardOf(7, 1), ten = CardOf(9, 2);
    GiveOwnHand({six, CardOf(5, 1), eight, ten});
    OwnTurn();
    SetLastPlay(1, Reading({CardOf(3, 1)}));
    // First the whole-group choices (8, 10), then every single from the lowest (a 6
    // out of the pair, 8, 10), then the whole-group choices again.
    const std::vector<std::vector<int>> walk = {{eight}, {ten}, {six}, {eight}, {ten}, {eight}, {ten}, {six}};
    // The cycle has five steps, so the press with index 5 is back at the 8 and the last three
    // presses prove that it wraps.
    for (size_t press = 0; press < walk.size(); ++press) {
        BoardMessage(CMD_HINT);
        const std::vector<int> selected = SelectedIds();
        ASSERT_EQ(selected.size(), 1u) << press;
        // Faces are compared and not ids, since either 6 of the pair may be taken as the single.
        const int face = CardValue(selected[0], 0);
        EXPECT_EQ(face, CardValue(walk[press][0], 0)) << press;
        // The hint has to update the throw button itself, as Select is not called here.
        EXPECT_TRUE(ThrowEnabled()) << press;
    }
}

TEST_F(VamuTableBoardHintTest, TheWholeHandFirstAndAPassWhenNothingPlays)
{
    table.Start(app.Client(), u8"on 223000 reply 10\n");
    GiveOwnHand({CardOf(6, 0), CardOf(6, 1)});
    OwnTurn();
    SetLastPlay(3, Reading({CardOf(3, 0), CardOf(3, 1)}));
    BoardMessage(CMD_HINT);
    // The pair of 7s beats the pair of 4s and empties the hand, so the hint takes both cards at
    // once.
    EXPECT_EQ(SelectedIds(), (std::vector<int>{CardOf(6, 0), CardOf(6, 1)}));

    GiveOwnHand({CardOf(2, 0)});
    OwnTurn();
    SetLastPlay(3, Reading({CardOf(3, 0)}));
    BoardMessage(CMD_HINT);
    EXPECT_TRUE(SelectedIds().empty());
    // A lone 3 can't beat a 4, so the hint press sends a pass in its place, with the last player's
    // seat at offset 16.
    const gameserver::RequestEntry pass = table.Request(223000);
    EXPECT_EQ(BodyWord(pass, 16), 3);
    EXPECT_FALSE(board->hintButton->IsShown());
}

}  // namespace

/*
 * Checks how a card sprite turns its fields into what is drawn: Update picks the image from state,
 * view, card id and style, and works out position, angle and depth. AddBoard has to come before a
 * test touches a card, as the cards are reached through the board. The tests then mostly write the
 * fields through Put, which ends in Update, and compare the shown image with the one looked up by
 * name.
 */
#include "game/VamuCardSprite.h"

#include "engine/objects/PictureObject.h"
#include "tests/support/BoardHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::BoardHarness;

class VamuCardSpriteTest : public BoardHarness {
protected:
    // The record of an image by name (null when missing).
    ImageRecord* Record(const std::string& name, int frame = 0)
    {
        ImageFrameInfo info{};
        board->GetImage(&info, name.c_str(), frame);
        return info.record;
    }
    ImageRecord* Shown(VamuCardSprite* card)
    {
        ImageFrameInfo info{};
        card->GetPicture()->GetFrameInfo(&info);
        return info.record;
    }
    VamuCardSprite* Card(int i) { return board->cards[static_cast<size_t>(i)]; }
    // A card in a state, at a view and position, with the group's size.
    VamuCardSprite* Put(int i, int state, int view, int position, int count, int id, int faceUp)
    {
        VamuCardSprite* card = Card(i);
        card->state = state;
        card->owner = board->ViewToSeat(view);
        card->view = view;
        card->position = position;
        card->groupCount = count;
        card->cardId = id;
        card->faceUp = faceUp;
        card->selected = 0;
        // The fields are plain data until Update applies them. Put doesn't set sizeIndex,
        // groupMark or shown, so a test that needs certain values there writes them itself.
        card->Update();
        return card;
    }
};

TEST_F(VamuCardSpriteTest, ImageSizeFollowsTheGameArea)
{
    AddBoard({0, 0, 800, 600});
    struct Case {
        int w, h, current, index, ownHeight;
    };
    // Neither side decides alone: at height 600 a width of 1280 gives index 3 but 1100 gives 2,
    // and at width 1280 a height of 500 also gives 2. A height of 0 keeps the current index.
    const Case cases[] = {
        {1280, 600, 1, 3, 132}, {1280, 500, 1, 2, 110}, {1280, 1024, 1, 4, 132}, {800, 600, 4, 1, 96},
        {1000, 800, 1, 3, 132}, {1100, 600, 1, 2, 110}, {1280, 0, 2, 2, 110},   {1280, 0, 1, 1, 96},
    };
    for (const Case& c : cases) {
        VamuCardSprite* card = Card(5);
        card->sizeIndex = c.current;
        card->SelectImageSize(c.w, c.h);
        EXPECT_EQ(card->sizeIndex, c.index) << c.w << "x" << c.h;
        EXPECT_EQ(card->imageHeight, c.ownHeight) << c.w << "x" << c.h;
        EXPECT_EQ(card->smallWidth, 50);
        EXPECT_EQ(card->smallHeight, 68);
        EXPECT_EQ(VamuCardSprite::ImageSizeFor(c.w, c.h, c.current), c.index);
    }
    // A new card starts at index 1 and keeps it for a height of 0.
    EXPECT_EQ(board->pointCards[0]->sizeIndex, 1);
}

TEST_F(VamuCardSpriteTest, ImageNamesByKindSizeAndStyle)
{
    struct Case {
        CardImage kind;
        int index;
        bool alternative;
        const char* name;
    };
    // Own and trick faces take the size of the index. Other faces are one size smaller: index 3
    // gives 82x110, the own size of index 2, and index 1 falls to 50x68. Pile images and other
    // backs stay at 50x68, and the alternative style puts a dash before the size.
    const Case cases[] = {
        {CardImage::OwnFace, 1, false, "牌正面71x96"},   {CardImage::OwnBack, 2, false, "牌背面82x110"},
        {CardImage::OwnFace, 4, false, "牌正面98x132"},  {CardImage::OtherFace, 1, false, "牌正面50x68"},
        {CardImage::OtherFace, 3, false, "牌正面82x110"}, {CardImage::OtherBack, 3, false, "牌背面50x68"},
        {CardImage::TrickFace, 2, false, "牌正面82x110"}, {CardImage::PileFace, 4, false, "牌正面50x68"},
        {CardImage::PileBack, 1, true, "牌背面-50x68"},   {CardImage::OwnFace, 1, true, "牌正面-71x96"},
        {CardImage::OtherFace, 2, true, "牌正面-71x96"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VamuCardSprite::ImageName(c.kind, c.index, c.alternative), c.name) << c.name;
}

TEST_F(VamuCardSpriteTest, TheAlternativeStyleDrawsTheDashImagesAndItsSteps)
{
    app.HuanPai = 1;
    AddBoard({0, 0, 800, 600});
    VamuCardSprite* card = Put(0, CARD_IN_HAND, 0, 0, 1, 14, 1);
    EXPECT_EQ(Shown(card), Record("牌正面-71x96", 14));
    EXPECT_EQ(card->HandStep(), 20);
    app.HuanPai = 0;
    // The style is read during Update, so the changed flag needs a fresh call to show.
    card->Update();
    EXPECT_EQ(Shown(card), Record("牌正面71x96", 14));
    EXPECT_EQ(card->HandStep(), 13);
}

TEST_F(VamuCardSpriteTest, OwnHandSpansItsStepsCentredAndSelectedCardsStandHigher)
{
    AddBoard({0, 0, 800, 600});
    for (int k = 0; k < 27; ++k)
        Put(k, CARD_IN_HAND, 0, k, 27, k, 1);
    // Dividing by 2.0 keeps the half pixel of the odd width 71: the hand runs from 195.5 to 604.5,
    // which is 409 wide around 400.
    const double left = Card(0)->x - Card(0)->imageWidth / 2.0;
    const double right = Card(26)->x + Card(26)->imageWidth / 2.0;
    EXPECT_EQ(right - left, 71 + 26 * 13);
    EXPECT_EQ((left + right) / 2, 400);
    const int y = Card(3)->y;
    EXPECT_EQ(y, 600 - 48 - 40);
    // Select places the card again by itself, so no Update follows: y goes from 512 to 502.
    Card(3)->Select();
    EXPECT_EQ(Card(3)->y, y - 10);
    EXPECT_EQ(Card(3)->GetDepth(), 1000 + 30);
    // A grouped card sits one step further left, leaving a gap after the block.
    Card(0)->groupMark = 1;
    Card(1)->groupMark = 1;
    Card(0)->Update();
    Card(1)->Update();
    EXPECT_EQ(Card(1)->x, Card(0)->x + 13);
    EXPECT_EQ(Card(2)->x - Card(1)->x, 2 * 13);
}

TEST_F(VamuCardSpriteTest, OtherViewsStepFaceUpAndHiddenCards)
{
    AddBoard({0, 0, 800, 600});
    // k is the place in the hand. As it grows, the cards go up the screen at view 1, left at view
    // 2 and down at view 3. Halves are whole-number divisions: 13 * 27 / 2 is 175, so the face-up
    // card 5 of view 1 lies at 175 + 300 - 65 + 4 = 414.
    struct Case {
        int view, k, faceUp;
        CardPoint at;
        double angle;
    };
    // n = 27; hidden cards step 4, face-up ones 13; the back is 50 x 68.
    const Case cases[] = {
        {1, 0, 0, {34 + 40, 4 * 27 / 2 + 300 + 4}, 270},
        {1, 5, 0, {34 + 40, 4 * 27 / 2 + 300 - 20 + 4}, 270},
        {1, 5, 1, {34 + 40, 13 * 27 / 2 + 300 - 65 + 4}, 270},
        {2, 0, 0, {4 * 27 / 2 + 400, 34 + 40}, 0},
        {2, 2, 1, {13 * 27 / 2 + 400 - 26, 34 + 40}, 0},
        {3, 0, 0, {800 - 74, 300 - 4 * 27 / 2}, 90},
        {3, 26, 1, {800 - 74, 13 * 26 + 300 - 13 * 27 / 2}, 90},
    };
    for (const Case& c : cases) {
        VamuCardSprite* card = Put(10, CARD_IN_HAND, c.view, c.k, 27, c.faceUp ? 40 : -1, c.faceUp);
        EXPECT_EQ((CardPoint{card->x, card->y}), c.at) << c.view << " " << c.k << " " << c.faceUp;
        EXPECT_EQ(card->GetAngle(), c.angle);
        // Depth falls with the position here, whereas in the own hand it rises by 10 a card.
        EXPECT_EQ(card->GetDepth(), 1000 - 10 * c.k);
        EXPECT_EQ(Shown(card), c.faceUp ? Record("牌正面50x68", 40) : Record("牌背面50x68"));
    }
}

TEST_F(VamuCardSpriteTest, TricksStackBySeatAndThePilesLieBesideTheCentre)
{
    AddBoard({0, 0, 800, 600});
    VamuCardSprite* left = Put(0, CARD_IN_TRICK, 1, 0, 1, 7, 1);
    VamuCardSprite* own = Put(1, CARD_IN_TRICK, 0, 0, 1, 8, 1);
    EXPECT_LT(left->GetDepth(), own->GetDepth());
    EXPECT_EQ(own->GetDepth(), 5240);
    EXPECT_EQ(left->GetDepth(), 5240 - 324);
    EXPECT_EQ(Shown(own), Record("牌正面71x96", 8));
    // View 0 of a normal screen: x centred by the step, y above the own hand.
    EXPECT_EQ((CardPoint{own->x, own->y}), (CardPoint{400, 600 - 96 - (48 + 45) - 40}));
    EXPECT_EQ((CardPoint{left->x, left->y}), (CardPoint{13 + 35 + 68 + 70, 300}));
    struct Pile {
        int k;
        CardPoint at;
    };
    // Place 53 ends the left pile, 26 pixels below place 0, which is 53 / 2 in whole numbers.
    // Place 54 starts the right pile at the top again.
    for (const Pile& p : {Pile{0, {400 - 25 - 4, 300 - 34}}, Pile{53, {400 - 25 - 4, 300 + 26 - 34}},
                          Pile{54, {400 + 25 + 4, 300 - 34}}}) {
        VamuCardSprite* card = Put(2, CARD_IN_PILE, 0, p.k, 0, -1, 0);
        EXPECT_EQ((CardPoint{card->x, card->y}), p.at) << p.k;
        EXPECT_EQ(card->GetDepth(), -p.k);
    }
}

TEST_F(VamuCardSpriteTest, IdsThatAreNoCardShowTheBackInEveryState)
{
    AddBoard({0, 0, 800, 600});
    struct Case {
        int state, view, id, faceUp;
        const char* back;
    };
    // Ids of the two decks run from 0 to 107, so 108 is the first beyond them. Each row asks for a
    // face-up card, so the id alone brings up the back.
    const Case cases[] = {
        {CARD_IN_PILE, 0, 200, 1, "牌背面50x68"}, {CARD_IN_HAND, 0, 108, 1, "牌背面71x96"},
        {CARD_IN_HAND, 2, -1, 1, "牌背面50x68"},  {CARD_IN_TRICK, 0, -1, 1, "牌背面71x96"},
        {CARD_IN_TRICK, 3, 500, 1, "牌背面71x96"}, {CARD_POINT, 0, -1, 1, "牌背面71x96"},
    };
    for (const Case& c : cases) {
        VamuCardSprite* card = Card(20);
        // Needed for the point card row, as a point card with shown at 0 stays hidden.
        card->shown = 1;
        Put(20, c.state, c.view, 0, 1, c.id, c.faceUp);
        EXPECT_EQ(Shown(card), Record(c.back)) << c.state << " " << c.id;
        EXPECT_EQ(card->GetPicture()->GetCurrentFrame(), 0);
        EXPECT_TRUE(card->IsShown());
    }
    // Played and unshown point cards are hidden.
    EXPECT_FALSE(Put(21, CARD_PLAYED, 0, 0, 1, 3, 1)->IsShown());
    Card(22)->shown = 0;
    EXPECT_FALSE(Put(22, CARD_POINT, 0, 0, 1, 3, 1)->IsShown());
}

TEST_F(VamuCardSpriteTest, ResetReturnsTheCardToThePileWithoutItsInput)
{
    AddBoard({0, 0, 800, 600});
    VamuCardSprite* card = Put(3, CARD_IN_HAND, 0, 4, 27, 9, 1);
    card->BindInput(1);
    EXPECT_NE(card->GetPicture()->FindListener(EV_LBUTTON_DOWN), nullptr);
    card->Reset();
    EXPECT_EQ(card->state, CARD_IN_PILE);
    EXPECT_EQ(card->cardId, -1);
    EXPECT_EQ(card->owner, -1);
    EXPECT_EQ(card->position, -1);
    EXPECT_EQ(card->FindListener(EV_LBUTTON_DOWN), nullptr);
    EXPECT_EQ(card->GetPicture()->FindListener(EV_LBUTTON_DOWN), nullptr);
    // The drag listener survives Reset, while the press listener is gone from both the card and
    // its picture.
    EXPECT_NE(card->GetPicture()->FindListener(EV_LDRAG), nullptr);
    card->BindInput(1);
    const EngineMessage* press = card->GetPicture()->FindListener(EV_LBUTTON_DOWN);
    ASSERT_NE(press, nullptr);
    // The press goes to the board with the card's address as data, which tells the board which
    // card was hit.
    EXPECT_EQ(press->receiver, board->GetId());
    EXPECT_EQ(press->code, MSG_CARD_LEFT_DOWN);
    EXPECT_EQ(press->data, reinterpret_cast<uintptr_t>(card));
}

}  // namespace

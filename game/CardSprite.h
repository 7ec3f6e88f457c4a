#pragma once
// One card on the table: a widget whose body picture shows a card id as a face or a
// back, in the size that suits the game area, placed by its state (deal pile, hand,
// trick, point card). The card-game layer: the fields, the selection operations and
// the row layout; the game's class chooses images and positions.

#include "engine/objects/Widget.h"

class AreaObject;
class PictureObject;

// Card states.
constexpr int CARD_IN_PILE = 0;
constexpr int CARD_IN_HAND = 1;
constexpr int CARD_IN_TRICK = 2;
constexpr int CARD_PLAYED = 3;
constexpr int CARD_POINT = 6;

// Where a card's layout is computed: a centre in scene coordinates.
struct CardPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const CardPoint&, const CardPoint&) = default;
};

class CardSprite : public Widget {
public:
    // `table` gives the game area every position is computed in; it outlives the card.
    explicit CardSprite(AreaObject& table) : table_(table) {}
    ~CardSprite() override = default;

    // ---- operations, in slot order ----
    virtual int FaceFrame(int id) { return id % 54; }
    // Chooses the size index for a game area of w x h and takes its images' sizes.
    virtual void SelectImageSize(int, int) {}
    // Redraws: image, angle, size, position, depth, shown.
    virtual void Update() {}
    virtual void Reset() {}
    virtual CardPoint DealPilePosition() { return {}; }
    virtual CardPoint HandPosition() { return {}; }
    virtual CardPoint TrickPosition() { return {}; }
    virtual int HandStep() { return 13; }
    virtual int FaceStep() { return HandStep(); }
    virtual int GetImageHeight() { return imageHeight; }
    // In a row centred on the area, a pitch of the image width + 20.
    virtual CardPoint RowPosition();
    virtual void Select();
    virtual void SelectNow();
    virtual void Deselect();

    // The game area (left, top, width, height) from the table's area.
    void GameArea(int& left, int& top, int& width, int& height) const;
    PictureObject* GetPicture() const { return picture; }

    // ---- fields ----
    int sizeIndex = 1;
    int imageWidth = 0;
    int imageHeight = 0;
    int smallWidth = 0;
    int smallHeight = 0;
    int position = -1;
    int groupCount = 0;
    int x = -10000;
    int y = -10000;
    int cardId = -1;
    int state = CARD_IN_PILE;
    int owner = -1;
    int view = -1;
    int selected = 1;
    int dragMarked = 0;
    int faceUp = 0;
    int hovered = 0;
    uint32_t selectTime = 0;
    PictureObject* picture = nullptr;

protected:
    AreaObject& table_;
};

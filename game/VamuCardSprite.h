#pragma once
// The game's card object: image names by size index and card style, the positions of
// the deal pile, the four hands, the tricks and the point cards, and the mouse input
// it hands to the table board ("MainGame").

#include "game/CardSprite.h"

#include <string>

// Messages the card's picture sends to the board, with the card as data.
constexpr uint32_t MSG_CARD_LEFT_DOWN = 80000116;
constexpr uint32_t MSG_CARD_LEFT_UP = 80000117;
constexpr uint32_t MSG_CARD_RIGHT_DOWN = 80000118;
constexpr uint32_t MSG_CARD_DRAG = 80000119;
constexpr uint32_t MSG_CARD_ENTER = 80000121;
constexpr uint32_t MSG_CARD_LEAVE = 80000122;

// The image kinds a card shows.
enum class CardImage { OwnFace, OwnBack, OtherFace, OtherBack, TrickFace, PileFace, PileBack };

class VamuCardSprite : public CardSprite {
public:
    static constexpr uint32_t kTransparentKey = 0xFF00FF;
    static constexpr uint32_t kMarkColour = 0x50FF0000;
    static constexpr uint32_t kPointCardColour = 0x5AB95A;

    explicit VamuCardSprite(AreaObject& table) : CardSprite(table) {}
    ~VamuCardSprite() override = default;

    int OnCreate() override;
    // w <= 800: 1; up to 1200: 2 when w/h > 1.75, else 3; wider: 2 above 2.38, 3
    // above 1.94, else 4. A height of 0 keeps the current index.
    void SelectImageSize(int w, int h) override;
    void Update() override;
    void Reset() override;
    CardPoint DealPilePosition() override;
    CardPoint HandPosition() override;
    CardPoint TrickPosition() override;
    int HandStep() override;
    int FaceStep() override { return HandStep(); }
    // Adds (1) or removes (0) the press, release, right press, enter and leave
    // listeners; the drag listener stays.
    virtual void BindInput(int bind);

    // The size index the rules above give; `current` for a height of 0.
    static int ImageSizeFor(int w, int h, int current);
    // The image name of a kind at a size index in a style (alternative: a "-" before
    // the size).
    static std::string ImageName(CardImage kind, int sizeIndex, bool alternative);
    // The step of hidden cards of other seats.
    int BackStep() const { return sizeIndex == 4 ? 5 : 4; }
    // True for 0..107.
    static bool HasFace(int id) { return id >= 0 && id < 108; }

    int groupMark = 0;
    int shown = 0;

private:
    bool AlternativeStyle() const;
    // Sets the picture's image (frame) and the card's size to it.
    void ShowImage(CardImage kind, int frame);
    void Place(const CardPoint& at, double depth);
    void Listen(uint32_t event, uint32_t message);
};

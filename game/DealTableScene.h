#pragma once
// The client's scene until the table board exists: the local deal's four hands laid out
// around a felt table, each card a small canvas with its face and suit, a label per seat
// with the points its hand holds, and a line on the level and the turned card.

#include "engine/objects/AreaObject.h"
#include "game/LocalDeal.h"

#include <array>
#include <vector>

class CanvasObject;

class DealTableScene : public AreaObject {
public:
    explicit DealTableScene(DealtHands dealt) : dealt_(std::move(dealt)) {}

    // Builds the felt, the cards and the labels.
    int OnCreate() override;
    // Places everything for the view size.
    int Layout() override;

    static constexpr int kCardWidth = 46;
    static constexpr int kCardHeight = 64;

    const DealtHands& GetDeal() const { return dealt_; }
    CanvasObject* GetFelt() const { return felt_; }
    const std::vector<CanvasObject*>& GetCards(int seat) const { return cards_[seat]; }

private:
    CanvasObject* MakeCard(int id);
    CanvasObject* MakeLabel(int width, const char* text, uint32_t colour, uint32_t background);
    void PlaceRow(int seat, int centreX, int centreY, int step);
    void PlaceColumn(int seat, int centreX, int centreY, int step);

    DealtHands dealt_;
    CanvasObject* felt_ = nullptr;
    CanvasObject* caption_ = nullptr;
    std::array<CanvasObject*, 4> labels_{};
    std::array<std::vector<CanvasObject*>, 4> cards_;
};

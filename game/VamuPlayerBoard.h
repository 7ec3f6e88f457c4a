#pragma once
// The game's player plate: a canvas body in the size of "PlayerBoardSmall" with the
// seated player's name, laid along its table edge by view position, with its figure,
// bubble, digits and state picture built once.

#include "game/CardPlayerBoard.h"

constexpr const char* kPlateImage = "PlayerBoardSmall";
// The plate sends these to itself while the pointer is over its body.
constexpr uint32_t MSG_PLATE_ENTER = 80000001;
constexpr uint32_t MSG_PLATE_LEAVE = 80000002;
// To the frame object, with the seat's user id: detail card and player menu.
constexpr uint32_t MSG_PLATE_LEFT_PRESS = 80000047;
constexpr uint32_t MSG_PLATE_RIGHT_PRESS = 80000048;

class VamuPlayerBoard : public CardPlayerBoard {
public:
    static constexpr int kFigureWidth = 135;
    static constexpr int kFigureHeight = 270;
    static constexpr uint32_t kFollowLinks = 0x180A2;
    static constexpr uint32_t kNameColour = 0x22D6F4;

    explicit VamuPlayerBoard(AreaObject& table) : CardPlayerBoard(table) {}
    ~VamuPlayerBoard() override = default;

    int OnMessage(EngineMessage& message) override;

    void Build(int v) override;
    void SetSeat(int s) override;
    void ClearPlate() override;
    void Redraw() override;
    void LayoutBySeat() override;
    int IsFigureShown() override;

    // The height of the plate image ("PlayerBoardSmall"), 0 when it is missing.
    int PlateImageHeight();

private:
    void ListenOnBody();
};

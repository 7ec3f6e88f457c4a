#pragma once
// A seat's player plate on the table board: the card-game layer's operations, in slot
// order. Each does nothing here; the game's plate gives them their behaviour.

#include "engine/objects/Widget.h"

#include <string>

class AreaObject;
class CGameAppBase;
class CanvasObject;
class NumberText;
class PictureObject;
struct CardPoint;

class CardPlayerBoard : public Widget {
public:
    // `table` gives the game area; it outlives the plate.
    explicit CardPlayerBoard(AreaObject& table) : table_(table) {}
    ~CardPlayerBoard() override = default;

    // ---- operations, in slot order ----
    virtual CGameAppBase* GetApplication();
    virtual void Build(int) {}
    virtual void SetSeat(int) {}
    virtual void ClearPlate() {}
    virtual void ResetForDeal() {}
    virtual void Redraw() {}
    virtual void LayoutBySeat() {}
    virtual void PlaceLabel() {}
    virtual void SetTurnMark(int flag) { turnFlag = flag; }
    virtual void ShowReady() {}
    virtual void ClearLabel() { HideLabel(); }
    virtual void ShowLabel(const char*) {}
    virtual void HideLabel() {}
    // The place next to the plate where the turn clock stands.
    virtual void GetAnchor(CardPoint&, int) {}
    virtual void AddScore(int) {}
    virtual void ShortenName(const char*, std::string&) {}
    virtual void SetMatchScore(int, int) {}
    virtual void SetAutoPlay(int) {}
    virtual void SetOffline(int) {}
    virtual int IsOffline() { return offline; }
    virtual void HideStatePicture() {}
    virtual void SetRestCount(int) {}
    virtual void PlaceRestCount(int, int) {}
    virtual void SetView(int v) { view = v; }
    virtual void ShowFigure() {}
    virtual void HideFigure() {}
    virtual int IsFigureShown() { return 0; }
    virtual void RefreshFigure(int, int) {}
    virtual void DrawLayerFigure() {}
    virtual void PlaceLayerFigure() {}

    // The game area (left, top, width, height) from the table's area.
    void GameArea(int& left, int& top, int& width, int& height) const;

    // ---- fields ----
    int turnFlag = 0;
    int seat = -1;
    int view = 0;
    int nameOffset = 0;
    CanvasObject* body = nullptr;
    PictureObject* statePicture = nullptr;
    PictureObject* label = nullptr;
    NumberText* restDigits = nullptr;
    int offline = 0;
    int hover = 0;
    NumberText* scoreDigits = nullptr;
    CanvasObject* spare = nullptr;
    int sideMark = 0;
    PictureObject* placeBadge = nullptr;
    CanvasObject* figure = nullptr;
    CanvasObject* bubble = nullptr;
    CanvasObject* bubbleText = nullptr;
    uint64_t bubbleEvent = 0;

protected:
    AreaObject& table_;
};

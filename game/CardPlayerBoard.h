#pragma once
// A seat's player plate on the table board: the card-game layer's operations, in slot
// order, and the plate's parts. The layer gives the labels, the rest count, the name
// shortening and the state picture's hiding; the game's plate gives the rest.

#include "engine/objects/Widget.h"

#include <cstdint>
#include <string>
#include <vector>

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
    virtual void ShowReady();
    virtual void ClearLabel() { HideLabel(); }
    // The label picture, made on first use from the image's first frame.
    virtual void ShowLabel(const char* imageName);
    virtual void HideLabel();
    // The place next to the plate where the turn clock stands.
    virtual void GetAnchor(CardPoint&, int) {}
    virtual void AddScore(int) {}
    // A text longer than 9 bytes becomes its first 8 bytes (7 when the 8th starts a
    // two-byte character) and "..".
    virtual void ShortenName(const char* text, std::string& out);
    virtual void SetMatchScore(int, int) { Redraw(); }
    virtual void SetAutoPlay(int) {}
    virtual void SetOffline(int flag) { offline = flag; }
    virtual int IsOffline() { return offline; }
    virtual void HideStatePicture();
    // A count above 0 becomes the rest digits' value (not shown yet); else they hide.
    virtual void SetRestCount(int count);
    virtual void PlaceRestCount(int x, int y);
    virtual void SetView(int v) { view = v; }
    virtual void ShowFigure() {}
    virtual void HideFigure() {}
    virtual int IsFigureShown() { return 0; }
    virtual void RefreshFigure(int redraw, int figureFlag);
    // Work only on the layer figure, which the game's plate never makes.
    virtual void DrawLayerFigure();
    virtual void PlaceLayerFigure();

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
    CanvasObject* layerFigure = nullptr;
    NumberText* scoreDigits = nullptr;
    CanvasObject* spare = nullptr;
    int sideMark = 0;
    PictureObject* placeBadge = nullptr;
    CanvasObject* figure = nullptr;
    CanvasObject* bubble = nullptr;
    CanvasObject* bubbleText = nullptr;
    uint64_t bubbleEvent = 0;
    // The object ids of the emote pictures shown in the bubble.
    std::vector<uint32_t> emotes;

protected:
    AreaObject& table_;
};

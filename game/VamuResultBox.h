#pragma once
// The end-of-deal result box: one row per seat with the finishing place, the character
// icon, the name, the score or silver change and the sign-in mark, the two sides'
// points before and after the transfers, the next deal's base and the win or loss
// picture, with its close, OK and share buttons. Made on first use and kept; its
// messages go to the table board.

#include "engine/objects/ServiceObject.h"
#include "rules/TableRecords.h"

#include <array>
#include <cstdint>

class CanvasObject;
class ImageButton;

// Messages of the box to the board.
constexpr uint32_t EV_RESULT_DRAGGED = 80000109;
constexpr uint32_t EV_RESULT_PORTRAIT_SHOW = 80000112;
constexpr uint32_t EV_RESULT_PORTRAIT_HIDE = 80000113;
constexpr uint32_t EV_RESULT_CLOSE = 80000132;
constexpr uint32_t EV_RESULT_SHARE = 80000165;

class VamuResultBox : public ServiceObject {
public:
    static constexpr const char* kImage = "结算框";
    static constexpr double kDepth = 60000;
    static constexpr int kRows = 4;
    static constexpr int kIconSize = 32;
    static constexpr int kPortraitWidth = 135;
    static constexpr int kPortraitHeight = 270;

    // Messages go to the receiver (the board's object id).
    explicit VamuResultBox(uint32_t receiver) : receiver_(receiver) {}
    ~VamuResultBox() override = default;

    // Fills the box from the result and plays the win or loss sound; the caller places
    // and shows it.
    void ShowResultBox(const DealResultRecord& result);
    // Shows the box centred above the area and moves it to the area's centre.
    void SlideIn(const EngineRect& area);
    void HideBox();
    // The canvas with the character's large picture beside the box, made on first use.
    void ShowPortrait(int characterId);
    void HidePortrait();

    CanvasObject* GetCanvas() const { return canvas_; }
    CanvasObject* GetIcon(int row) const { return seatTexts[static_cast<size_t>(row & 3)]; }
    CanvasObject* GetPortrait() const { return portraitCanvas; }
    ImageButton* GetCloseButton() const { return close_; }
    ImageButton* GetOkButton() const { return ok_; }
    ImageButton* GetShareButton() const { return share_; }

private:
    void Create();
    ImageButton* CreateButton(const char* image, uint32_t code, double x, double y);
    void DrawRow(const DealResultRecord& result, int row, int seat, int ownSeat);
    void DrawSides(const DealResultRecord& result, int ownSeat);
    void DrawNextBase(const DealResultRecord& result);
    void DrawOutcome(const DealResultRecord& result, int ownSeat);
    // Draws the image at (x, y) in its own size.
    void DrawPicture(const char* name, int frame, int x, int y);
    // One of the board's shared digit fonts.
    void DrawDigits(const char* font, int x, int y, const char* text, uint32_t alignment);

    uint32_t receiver_;
    CanvasObject* canvas_ = nullptr;
    std::array<CanvasObject*, kRows> seatTexts{};
    CanvasObject* portraitCanvas = nullptr;
    ImageButton* close_ = nullptr;
    ImageButton* ok_ = nullptr;
    ImageButton* share_ = nullptr;
};

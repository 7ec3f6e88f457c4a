/*
 * Converts between seats and views and positions the table's objects from the current area. Views
 * count from the own seat, which is view 0, and player boards are stored by view. A full layout
 * first stores the card and plate heights as properties, then sizes cards, places boards and
 * hands, and finally the buttons, whose positions are computed from those heights. Coordinates are
 * worked out afresh from the area on each call.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/NumberText.h"
#include "framework/frame/ReplayBoard.h"
#include "game/CVamuApp.h"
#include "game/QrCodePanel.h"
#include "game/VamuCardSprite.h"
#include "game/VamuPlayerBoard.h"

namespace {

// The own-hand card height of each size index.
constexpr int kOwnCardHeights[5] = {96, 96, 110, 132, 132};
constexpr uint32_t kThrowPhase = 0x101;
constexpr int kPlayButtonGap = 80;

// The remainder of a negative number is negative in C++, so it is lifted back into range: Mod(-1,
// 4) is 3. A count of zero or less gives 0 instead of dividing.
int Mod(int value, int count)
{
    if (count <= 0)
        return 0;
    const int r = value % count;
    return r < 0 ? r + count : r;
}

// Skips null, which lets the layout name widgets that may not have been created.
void Centre(EngineObject* object, double x, double y)
{
    if (object != nullptr) {
        object->SetPosition(x, y);
        object->Invalidate();
    }
}

}  // namespace

// ---- the layer's seat and view helpers ----

CGameAppBase* CardTableBoard::GetApplication()
{
    return GetApp();
}

// Falls back to seat 0 without an application, in which case views and seats have the same
// numbers.
int CardTableBoard::OwnSeat()
{
    CGameAppBase* app = GetApplication();
    return app != nullptr ? app->GetSeat() : 0;
}

// The inverse of SeatToView: with own seat 3 of 4, view 2 is seat 1, and SeatToView(1) gives 2
// again.
int CardTableBoard::ViewToSeat(int view)
{
    return Mod(OwnSeat() + view, seatCount);
}

int CardTableBoard::SeatToView(int seat)
{
    return Mod(seat - OwnSeat(), seatCount);
}

// The turn runs towards lower seat numbers: after seat 2 comes 1, and after 0 comes 3.
int CardTableBoard::NextTurnSeat(int seat)
{
    return Mod(seat + seatCount - 1, seatCount);
}

// Counts upwards, against the direction of the turn.
int CardTableBoard::NextSeat(int seat)
{
    return Mod(seat + 1, seatCount);
}

// The turn runs downwards, so the seat that acted before this one is the next higher number. With
// own seat 0 of 4, the player before seat 0 is at view 1 and the one after at view 3.
int CardTableBoard::ViewOfPreviousSeat(int seat)
{
    return SeatToView(NextSeat(seat));
}

int CardTableBoard::ViewOfNextSeat(int seat)
{
    return SeatToView(NextTurnSeat(seat));
}

// ---- the game's table data ----

SeatBlock* VamuTableBoard::GetSeatBlock(int seat)
{
    CVamuTableState* state = GetTableState();
    if (state == nullptr || seat < 0 || seat >= kSeats)
        return nullptr;
    // Points into the live snapshot, so a write through it changes the table state itself.
    return &state->GetSnapshot()->seats[seat];
}

// Element 0 is lastPlaySeat, which is how Layout reads it; null without table state.
int32_t* VamuTableBoard::GetGamePart()
{
    CVamuTableState* state = GetTableState();
    return state != nullptr ? &state->GetSnapshot()->lastPlaySeat : nullptr;
}

// Takes a view, not a seat. The table's seat count and the size of the board array both limit it.
VamuPlayerBoard* VamuTableBoard::PlateAtView(int view)
{
    if (view < 0 || view >= seatCount || view >= kBoardPlates)
        return nullptr;
    return playerBoards[static_cast<size_t>(view)];
}

int VamuTableBoard::IsFigureShownAt(int view)
{
    if (view < 0 || view > 3)
        return 0;
    VamuPlayerBoard* plate = PlateAtView(view);
    return plate != nullptr && plate->IsFigureShown() ? 1 : 0;
}

void VamuTableBoard::SetPlayerBoardMetrics(int w, int h)
{
    // The first card's present size index goes into the choice of the new one; 1 is used if that
    // slot is empty.
    const int current = cards[0] != nullptr ? cards[0]->sizeIndex : 1;
    SetIntProperty(PROPERTY_OWN_CARD_HEIGHT, kOwnCardHeights[VamuCardSprite::ImageSizeFor(w, h, current)]);
    ImageFrameInfo plate{};
    GetImage(&plate, kPlateImage, 0);
    // LayoutWaiting, PlacePlayButtons and PlaceObjects read this height, so it has to be refreshed
    // before they run.
    SetIntProperty(PROPERTY_PLATE_HEIGHT, plate.height);
}

// ---- the start area ----

void VamuTableBoard::PlaceStartArea()
{
    if (startButton == nullptr)
        return;
    const EngineRect area = GetArea();
    const int cx = area.left + (area.right - area.left) / 2;
    const int y = area.top + 3 * (area.bottom - area.top) / 4;
    const bool figure = IsFigureShownAt(0) != 0;
    // Moves right to make room when the own figure is shown. In an 800 by 600 area at the origin
    // the button goes to 400, 450, or 527, 450 beside the figure; a slogan 40 high is placed at y
    // 450 + 25 + 20 = 495.
    startButton->SetPosition(figure ? cx + 127 : cx, y);
    startButton->Invalidate();
    if (slogan != nullptr) {
        slogan->SetPosition(figure ? cx + 135 : cx, y + 25 + slogan->GetHeight() / 2);
        slogan->Invalidate();
    }
}

void VamuTableBoard::ShowStartButton()
{
    if (startButton == nullptr)
        return;
    const EngineRect area = GetArea();
    const int left = area.left, top = area.top, bottom = area.bottom;
    const int width = area.right - area.left, height = area.bottom - area.top;
    ImageFrameInfo plate{};
    GetImage(&plate, kPlateImage, 0);
    const int p = plate.height;
    const int h = slogan != nullptr ? static_cast<int>(slogan->GetHeight()) : 0;
    if (IsFigureShownAt(0)) {
        startButton->SetPosition(width / 2 + 127, bottom - p - 135);
        if (slogan != nullptr)
            slogan->SetPosition(left + width / 2 + 135, top + bottom - p - 135 + h / 2);
    } else {
        startButton->SetPosition(width / 2, 3 * height / 4);
        if (slogan != nullptr)
            slogan->SetPosition(left + width / 2, top + 3 * height / 4 + h / 2);
    }
    // The slogan is only moved here, not shown; OnEnterGameOk does that itself.
    if (slogan != nullptr)
        slogan->Invalidate();
    startButton->Show();
    startButton->Invalidate();
    // Reached only when there is a button, so the idle timer does not start for a player who has
    // nothing to press.
    StartIdleKickTimer();
}

void VamuTableBoard::LayoutStartButton()
{
    if (startButton == nullptr)
        return;
    const EngineRect area = GetArea();
    const int width = area.right - area.left, height = area.bottom - area.top;
    ImageFrameInfo plate{};
    GetImage(&plate, kPlateImage, 0);
    // With an 800 by 600 area at the origin and a plate of 120, the button goes to 525, 345 beside
    // a figure and to 400, 450 without one.
    if (IsFigureShownAt(0))
        startButton->SetPosition(area.left + width / 2 + 125, area.bottom - plate.height - 135);
    else
        startButton->SetPosition(area.left + width / 2, area.top + 3 * height / 4);
    startButton->Invalidate();
}

void VamuTableBoard::PlacePlayButtons()
{
    if (throwButton == nullptr)
        return;
    const EngineRect area = GetArea();
    const int centre = area.left + (area.right - area.left) / 2;
    // Stacks upwards from the bottom edge: plate, own cards, a gap of 30, then half the button.
    // With bottom 600, cards 110, plate 120 and a button of 40, y is 320.
    const int y = area.bottom - GetIntProperty(PROPERTY_OWN_CARD_HEIGHT) - GetIntProperty(PROPERTY_PLATE_HEIGHT) - 30 -
                  static_cast<int>(throwButton->GetHeight()) / 2;
    // A leading player gets the throw button alone in the middle; the other two are not moved.
    if (IsLeading()) {
        Centre(throwButton, centre, y);
        return;
    }
    Centre(passButton, centre - kPlayButtonGap, y);
    Centre(hintButton, centre, y);
    Centre(throwButton, centre + kPlayButtonGap, y);
}

// ---- the layout ----

int VamuTableBoard::Layout()
{
    const EngineRect area = GetArea();
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    // Has to come first, since the button and notice positions below are computed from the two
    // heights it stores.
    SetPlayerBoardMetrics(w, h);
    for (VamuCardSprite* card : cards)
        if (card != nullptr) {
            card->SelectImageSize(w, h);
            card->Update();
        }
    for (VamuCardSprite* card : pointCards)
        if (card != nullptr) {
            card->SelectImageSize(w, h);
            card->Update();
        }
    if (turnedCard != nullptr)
        turnedCard->SelectImageSize(w, h);
    for (int seat = 0; seat < seatCount; ++seat) {
        const int view = SeatToView(seat);
        if (VamuPlayerBoard* plate = PlateAtView(view)) {
            plate->SetView(view);
            plate->LayoutBySeat();
        }
        // Follows the new card sizes and board positions, and also sorts the other seats' hands
        // again.
        RelayoutSeatCards(seat);
    }
    PlaceStartArea();
    PlacePlayButtons();
    if (clockDigits != nullptr) {
        CVamuTableState* state = GetTableState();
        const int32_t* part = GetGamePart();
        // The clock belongs beside a board only in this phase; in any other status no board is
        // chosen.
        VamuPlayerBoard* plate =
            state != nullptr && static_cast<uint32_t>(state->GetTableStatus()) == kThrowPhase
                ? PlateOfSeat(state->GetTurnSeat())
                : nullptr;
        // Starts far outside the area, so the clock is moved out of sight when there is no board
        // to stand at.
        CardPoint anchor{-1000, -1000};
        // The flag is 1 while lastPlaySeat is -1, that is, before anyone has played.
        if (plate != nullptr)
            plate->GetAnchor(anchor, part != nullptr && part[0] == -1 ? 1 : 0);
        Centre(clockDigits, anchor.x, anchor.y);
    }
    PlaceObjects(area);
    CentreReplayBoard();
    return 0;
}

void VamuTableBoard::CentreReplayBoard()
{
    const EngineRect area = GetArea();
    // Dividing by 2.0 keeps half units: edges 0 and 801 give 400.5, where the integer division in
    // PlaceObjects gives 400.
    if (ReplayBoard* replay = GetReplayBoard())
        Centre(replay, (area.left + area.right) / 2.0, (area.top + area.bottom) / 2.0);
}

void VamuTableBoard::PlaceObjects(const EngineRect& area)
{
    const int x = area.left, y = area.top;
    const int w = area.right - area.left, h = area.bottom - area.top;
    const int r = area.right, b = area.bottom;
    Centre(background, x + w / 2, y + h / 2);
    Centre(settingsBoard, x + w / 2, y + h / 2);
    // Listed from right to left, 28 apart: bombsButton is centred 17 from the right edge and
    // sizeSortButton 157.
    ImageButton* const row[] = {bombsButton, fiveTenKingButton, pairsButton, singlesButton, countSortButton, sizeSortButton};
    for (int i = 0; i < 6; ++i)
        Centre(row[i], r - 17 - 28 * i, b - 17);
    Centre(signInButton, x + 40, b - 68);
    Centre(signInShine, x + 40, b - 68);
    Centre(cardStyleButton, r - 37, b - 100);
    Centre(voiceButton, r - 37, b - 75);
    // The group and ungroup buttons share one spot, so they would overlap if both were shown.
    Centre(groupButton, r - 37, b - 50);
    Centre(ungroupButton, r - 37, b - 50);
    Centre(pointsButton, r - 97, b - 75);
    Centre(autoPlayButton, r - 97, b - 50);
    Centre(askCardViewButton, x + 43, b - 20);
    if (passNotice != nullptr) {
        const int passHeight = passButton != nullptr ? static_cast<int>(passButton->GetHeight()) : 0;
        // Uses the same stacking as PlacePlayButtons, then drops 28. With bottom 600, cards 110,
        // plate 120 and a pass button of 40, the result is 340 - 20 + 28 = 348.
        const int noticeY = (b - GetIntProperty(PROPERTY_OWN_CARD_HEIGHT) - GetIntProperty(PROPERTY_PLATE_HEIGHT) - 30) -
                            passHeight / 2 + 28;
        Centre(passNotice, x + w / 2, noticeY);
    }
    Centre(resultBox, x + w / 2, y + h / 2);
    Centre(waitPicture, x + w / 2, y + 3 * h / 4);
    Centre(pointsDigits, x + w / 2 - 5, y + h / 2 - 15);
    // A missing exchange button counts as width 0, so the tickets still get a place.
    const int exchangeWidth = exchangeButton != nullptr ? static_cast<int>(exchangeButton->GetWidth()) : 0;
    Centre(exchangeButton, r - exchangeWidth / 2 - 100, y + 40);
    // Stays 134 left of the exchange button's centre whatever its width: at width 100 the centres
    // are r - 284 and r - 150.
    const int ticketX = r - exchangeWidth / 2 - 234;
    for (PictureObject* ticket : ticketAnimations)
        Centre(ticket, ticketX, y + 40);
    Centre(ticketDigits, ticketX - 3, y + 40);
    RelayoutQrPanel();
}

void VamuTableBoard::RelayoutQrPanel()
{
    // The panel is looked up by name on each call, not held. If it is absent or of another type
    // the cast gives null and nothing happens.
    if (auto* panel = dynamic_cast<QrCodePanel*>(FindObjectByName(QrCodePanel::kName)))
        panel->Relayout();
}

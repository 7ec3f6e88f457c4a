// The board's operations on the player plates: the rest-card counters beside the hands,
// the leading side's marks, a player's new status and the labels cleared with the seats.

#include "engine/objects/PictureObject.h"
#include "engine/widgets/NumberText.h"
#include "framework/app/CGameAppBase.h"
#include "game/CVamuTableState.h"
#include "game/VamuCardSprite.h"
#include "game/VamuPlayerBoard.h"
#include "game/VamuTableBoard.h"

#include <cstring>

namespace {

// The seat is a four-byte integer at this offset, so a usable record has at least 8 bytes.
constexpr size_t kStatusSeatOffset = 4;

}  // namespace

// Sets the rest-card count on the seat's plate, then places the digits relative to one card of
// that hand. View 0 gets no counter, and without digits or an anchor card the old place is kept.
void VamuTableBoard::PlaceSeatMarker(int seat, int count)
{
    const int view = SeatToView(seat);
    VamuPlayerBoard* plate = PlateAtView(view);
    if (view == 0 || plate == nullptr)
        return;
    plate->SetRestCount(count);
    if (plate->restDigits == nullptr)
        return;
    const double cw = plate->restDigits->GetWidth();
    const double ch = plate->restDigits->GetHeight();
    const bool fourSeats = seatCount == 4;
    // The anchor is card 0 for view 1, and for view 2 at a table of four; the other views use the
    // last card, at count - 1.
    const bool firstCard = view == 1 || (view == 2 && fourSeats);
    VamuCardSprite* card = FindHandCardAt(seat, firstCard ? 0 : count - 1);
    if (card == nullptr)
        return;
    const double cx = card->GetX();
    const double cy = card->GetY();
    const double w = card->GetWidth();
    // With a card at (100, 200) of width 60 and digits of 20 by 16, the default place is x = 110,
    // y = 200 + 30 + 8 + 5 = 243. View 2 at a table of four gets (155, 200) instead.
    double x = cx + cw / 2;
    double y = cy + w / 2 + ch / 2 + 5;
    if (view == 2 && fourSeats) {
        x = cx + w / 2 + cw + 5;
        y = cy;
    } else if (view == 2) {
        x = cx;
    }
    plate->PlaceRestCount(static_cast<int>(x), static_cast<int>(y));
}

void VamuTableBoard::MarkLeadSide()
{
    CVamuTableState* state = GetTableState();
    const int lead = state != nullptr ? state->GetLeadSeat() : -1;
    // Without a valid lead seat the marks stay as they are.
    if (lead < 0 || lead >= 4)
        return;
    // The leader's partner sits two seats on: for lead 3 that is (3 + 2) % 4 = 1, so seats 1 and 3
    // are marked and seats 0 and 2 are cleared.
    for (int seat = 0; seat < 4 && seat < seatCount; ++seat)
        SetSideMarkOfSeat(seat, seat == lead || seat == (lead + 2) % 4 ? 1 : 0);
}

void VamuTableBoard::SetSideMarkOfSeat(int seat, int flag)
{
    if (VamuPlayerBoard* plate = PlateOfSeat(seat))
        plate->SetSideMark(flag);
}

void VamuTableBoard::OnNotify211430(const uint8_t* record, size_t length)
{
    // A null or short record leaves -1 here, which the range check below drops.
    int32_t seat = -1;
    if (record != nullptr && length >= kStatusSeatOffset + 4)
        std::memcpy(&seat, record + kStatusSeatOffset, 4);
    // A seat outside the table reaches no plate.
    if (seat < 0 || seat >= seatCount)
        return;
    VamuPlayerBoard* plate = PlateOfSeat(seat);
    if (plate == nullptr)
        return;
    CGameAppBase* app = GetApplication();
    // Without an application the table counts as not playing, so the start button and waiting
    // layout are refreshed.
    const bool playing = app != nullptr && app->IsPlaying();
    plate->RefreshFigure(1, playing ? 0 : 1);
    PlaySound("Snd_msg", 1, nullptr);
    if (!playing) {
        LayoutStartButton();
        LayoutWaiting();
    }
}

void VamuTableBoard::RefreshPlayerBoards()
{
    CGameAppBase* app = GetApplication();
    const int seats = app != nullptr ? app->GetSeatCount() : seatCount;
    for (int seat = 0; seat < seats; ++seat)
        if (VamuPlayerBoard* plate = PlateOfSeat(seat))
            plate->ClearLabel();
    ShowWaiting();
}

/*
 * Takes the table from players sitting down to the first turn: it ties player boards to seats,
 * offers the start button or waiting picture, plays the dealing animation and hands over to play.
 * Once a deal starts, control travels by messages: the reset and animation setup ask for repeated
 * rounds, the last round posts a delayed finish, and the finish posts the beginning of play. The
 * fields dealing, dealRound and dealRounds_ carry progress between those messages, so the reset
 * must run before the animation is set up.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/NumberText.h"
#include "framework/app/NoticeText.h"
#include "framework/util/BoundedBytes.h"
#include "game/CVamuApp.h"
#include "game/VamuCardSprite.h"
#include "game/VamuPlayerBoard.h"
#include "rules/CVamuRules.h"
#include "rules/CardList.h"
#include "rules/TableRecords.h"

#include <algorithm>

namespace {

constexpr int kTurnedCardRound = 14;  // the round (from 1) that hands out the turned card
constexpr uint32_t kTurnedCardColour = 0xFF0000;
constexpr uint32_t kReadyLineColour = 0x808080;
constexpr double kWaitingDepth = 52000;

// Accepts null, so optional widgets can be passed without a check at the call.
void HideObject(EngineObject* object)
{
    if (object != nullptr) {
        object->Hide();
        object->Invalidate();
    }
}

}  // namespace

// ---- entering and seats ----

void VamuTableBoard::BindPlate(int seat)
{
    // Only a missing board is tolerated here; callers check the seat range first.
    if (VamuPlayerBoard* plate = PlateOfSeat(seat))
        plate->SetSeat(seat);
}

// Missing table state only costs the ready marks, while a missing application stops the whole
// setup.
void VamuTableBoard::OnEnterGameOk()
{
    CGameAppBase* app = GetApplication();
    CVamuTableState* state = GetTableState();
    if (app == nullptr)
        return;
    for (int seat = 0; seat < seatCount; ++seat) {
        if (!app->IsSeatTaken(seat))
            continue;
        BindPlate(seat);
        if (state != nullptr && state->IsSeatReady(seat))
            if (VamuPlayerBoard* plate = PlateOfSeat(seat))
                plate->ShowReady();
    }
    // Onlookers get neither control. For players, config bit 1 without a relaunch selects the
    // waiting picture, and that only while no game is being played; the other cases get the start
    // button.
    if (!app->IsLookOn()) {
        if (app->IsRoomConfigBit1() && !app->IsRelaunched()) {
            if (!app->IsPlaying())
                ShowWaiting();
        } else {
            ShowStartButton();
        }
    }
    app->RefreshAdvertBar();
    // HideWaiting hides the picture but keeps the pointer, so this test asks whether a picture
    // exists, not whether it is visible.
    if (waitPicture == nullptr && startButton != nullptr && startButton->IsShown() && slogan != nullptr) {
        slogan->Show();
        slogan->Invalidate();
    }
    // Runs last because it sets the final coordinates, replacing those ShowStartButton has just
    // given the button and slogan.
    PlaceStartArea();
}

// Taken seats are bound before RestoreTable, which runs even when there is no application and the
// loop does nothing.
void VamuTableBoard::OnEnterLookOnOk()
{
    CGameAppBase* app = GetApplication();
    for (int seat = 0; app != nullptr && seat < seatCount; ++seat)
        if (app->IsSeatTaken(seat))
            BindPlate(seat);
    RestoreTable();
}

void VamuTableBoard::OnPlayerSeated(const PlayerRecord& player)
{
    if (player.seat >= 0 && player.seat < seatCount)
        BindPlate(player.seat);
}

void VamuTableBoard::OnPlayerLeft(const PlayerRecord& player)
{
    const int seat = player.seat;
    if (seat < 0 || seat >= seatCount)
        return;
    if (VamuPlayerBoard* plate = PlateOfSeat(seat))
        plate->ClearPlate();
    // StartGame shows ready marks again from these flags, so a flag left behind would mark an
    // empty seat as ready.
    if (CVamuTableState* state = GetTableState())
        state->ClearSeatReady(seat);
    // One departure clears the side marks of the whole table, not just the mark of the seat that
    // was left.
    for (int s = 0; s < seatCount; ++s)
        if (VamuPlayerBoard* plate = PlateOfSeat(s); plate != nullptr && plate->sideMark)
            SetSideMarkOfSeat(s, 0);
}

// Rebinds the first count seats without asking whether they are taken. With 3 players at a table
// of 4, seats 0 to 2 are rebound and seat 3 keeps what it showed.
void VamuTableBoard::OnTablePlayers()
{
    CGameAppBase* app = GetApplication();
    const int count = app != nullptr ? std::min(app->GetTablePlayerCount(), seatCount) : 0;
    for (int seat = 0; seat < count; ++seat)
        if (VamuPlayerBoard* plate = PlateOfSeat(seat)) {
            plate->ClearPlate();
            plate->SetSeat(seat);
        }
    PlaySound("snd_ArrageTable", 1, nullptr);
}

// Unlike OnTablePlayers, this clears the board of each seat and binds only those the application
// reports as taken.
void VamuTableBoard::OnTableData()
{
    CGameAppBase* app = GetApplication();
    for (int seat = 0; seat < seatCount; ++seat)
        if (VamuPlayerBoard* plate = PlateOfSeat(seat)) {
            plate->ClearPlate();
            if (app != nullptr && app->IsSeatTaken(seat))
                plate->SetSeat(seat);
        }
    PlaySound("snd_ArrageTable", 1, nullptr);
}

// The old snapshot and display go first, so that the boards are bound on an empty table;
// OnTablePlayers also plays the sound.
void VamuTableBoard::OnTableArranged()
{
    if (CVamuTableState* state = GetTableState())
        state->ResetSnapshot();
    ResetTableDisplay();
    OnTablePlayers();
}

// ---- starting ----

void VamuTableBoard::StartGame()
{
    // Hidden before the checks, so the button disappears even if a running deal makes the call
    // stop below.
    HideObject(startButton);
    autoPlayCounter = 0;
    CVamuTableState* state = GetTableState();
    CVamuApp* app = GetVamuApplication();
    if (state == nullptr || app == nullptr || state->IsDealRunning())
        return;
    // The reset hides the labels and resets the boards, so the ready marks have to be shown after
    // it, from the flags in the table state.
    ResetTableDisplay();
    for (int seat = 0; seat < seatCount; ++seat)
        if (state->IsSeatReady(seat))
            if (VamuPlayerBoard* plate = PlateOfSeat(seat))
                plate->ShowReady();
    HideObject(slogan);
    std::string text;
    // With both config bits set, a false result brings back the button hidden above so the player
    // can try again. The other path does not look at a result and leaves it hidden.
    if (app->IsRoomConfigBit6() && app->IsRoomConfigBit7()) {
        if (!app->Client().SendReadyChecked(text))
            ShowStartButton();
    } else {
        app->Client().SendReady(text);
    }
}

// The seat is the 32-bit value at byte 12 of the record. Matches and seats out of range are
// ignored; the own seat gets its ready mark but no chat line.
void VamuTableBoard::OnPlayerStarted(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApplication();
    const int seat = BoundedBytes(data, length).I32(12);
    if (app == nullptr || app->IsMatch() || seat < 0 || seat >= seatCount)
        return;
    if (seat != OwnSeat())
        AddChatLine(ComposeNoticeLine({Markup("<c="), Markup(Decimal(kReadyLineColour)), Markup("> "),
                                       Outside(app->GetSeatPlayerLabel(seat)), Markup(" 已经开始\r\n")}));
    if (VamuPlayerBoard* plate = PlateOfSeat(seat))
        plate->ShowReady();
}

// ---- waiting ----

void VamuTableBoard::ShowWaiting()
{
    // Created on first use and kept. If creation fails the pointer stays null, so the next call
    // tries again.
    if (waitPicture == nullptr) {
        ImageFrameInfo image{};
        GetImage(&image, "waitsolo", 0);
        waitPicture = CreatePicture(image);
        if (waitPicture == nullptr)
            return;
        waitPicture->SetDepth(kWaitingDepth);
        Animate(waitPicture, 0, -1, 0, 0, nullptr);
    }
    LayoutWaiting();
    waitPicture->Show();
    waitPicture->Invalidate();
}

void VamuTableBoard::HideWaiting()
{
    if (waitPicture == nullptr)
        return;
    CancelObjectEvents(waitPicture->GetId());
    HideObject(waitPicture);
}

void VamuTableBoard::LayoutWaiting()
{
    if (waitPicture == nullptr)
        return;
    const EngineRect area = GetArea();
    const int x = area.left + (area.right - area.left) / 2;
    int y = area.top + 3 * (area.bottom - area.top) / 4;
    // Above the own plate when the plate would cover it.
    const int plateTop = area.bottom - GetIntProperty(PROPERTY_PLATE_HEIGHT);
    // Example: in an area from 0 to 600 with a plate of 120, plateTop is 480 and y starts at 450.
    // A picture 100 high would reach 500, so y becomes 430 and its lower edge meets the plate.
    if (y + static_cast<int>(waitPicture->GetHeight()) / 2 > plateTop)
        y = plateTop - static_cast<int>(waitPicture->GetHeight()) / 2;
    waitPicture->SetPosition(x, y);
    waitPicture->Invalidate();
}

// ---- the deal ----

void VamuTableBoard::OnDealStart(const uint8_t*, size_t)
{
    for (int view = 0; view < seatCount; ++view)
        if (VamuPlayerBoard* plate = PlateAtView(view))
            plate->HideFigure();
    if (IsLookerOn())
        HideObject(resultBox);
    HideObject(slogan);
    timeoutCount = 0;
    // Must precede StartDealAnimation, because it sets dealing to 0 and DealRound ignores its
    // messages while that is 0.
    ResetTable();
    CGameAppBase* app = GetApplication();
    if (app != nullptr && app->IsMatch())
        ShowMatchInfo();
    else
        ShowBaseScore();
    HideWaiting();
    StartDealAnimation();
    CVamuApp* vamu = GetVamuApplication();
    if (vamu != nullptr && !vamu->IsLookOn())
        vamu->Client().SendUserInfo();
}

// Gives each card its slot number as position. The same slot number decides in DealRound which
// seat and round a card serves.
void VamuTableBoard::ResetCards()
{
    for (size_t i = 0; i < kBoardCards; ++i)
        if (VamuCardSprite* card = cards[i]) {
            card->Reset();
            card->position = static_cast<int>(i);
            card->Update();
        }
}

void VamuTableBoard::ResetTable()
{
    dealing = 0;
    // Set before the seat loop below, since both the loop and SeatToView depend on seatCount.
    seatCount = 4;
    dragAnchor = -1;
    dealRound = 0;
    selectedCount = 0;
    selectKind = 0;
    ClearCombo(currentHint);
    ClearCombo(hintPattern);
    ResetCards();
    for (int seat = 0; seat < seatCount; ++seat)
        if (VamuPlayerBoard* plate = PlateOfSeat(seat)) {
            plate->SetView(SeatToView(seat));
            plate->LayoutBySeat();
            plate->ResetForDeal();
        }
    if (CVamuTableState* state = GetTableState()) {
        TableSnapshot* snapshot = state->GetSnapshot();
        // Only these two fields of a seat block are cleared; the rest of the block survives the
        // reset.
        for (SeatBlock& block : snapshot->seats) {
            block.handCount = 0;
            block.pointsWon = 0;
        }
        FillMinusOne(snapshot->trickPointCards, kPointCardLog);
        snapshot->trickPointCardCount = 0;
        // -1 means that nobody has played yet; Layout tests for it when it asks a board for the
        // clock's anchor.
        snapshot->lastPlaySeat = -1;
        snapshot->levelFace = 1;
    }
    CancelEvent(clockEvent);
    clockEvent = 0;
}

// Clears what is on view but sets no snapshot or deal fields itself, which is why OnTableArranged
// resets the snapshot separately.
void VamuTableBoard::ResetTableDisplay()
{
    StopClockWatchdog();
    StopClock();
    ResetCards();
    for (int seat = 0; seat < seatCount; ++seat) {
        if (VamuPlayerBoard* plate = PlateOfSeat(seat)) {
            plate->HideLabel();
            plate->ResetForDeal();
        }
        PlaceSeatMarker(seat, 0);
    }
    HideObject(resultBox);
    HideObject(baseScoreCanvas);
    HideObject(pointsDigits);
    HidePlayButtons();
    ShowSortButtons(0);
    for (int seat = 0; seat < seatCount; ++seat)
        SetSideMarkOfSeat(seat, 0);
}

void VamuTableBoard::StartDealAnimation()
{
    CVamuTableState* state = GetTableState();
    if (state == nullptr)
        return;
    const DealStartRecord& head = state->GetDealStart();
    // The turned card belongs to bout 1 only, and counts only with a valid id and a real seat;
    // otherwise the card object is left alone.
    const bool turned = head.boutNumber == 1 && IsValidCardId(head.turnedCard) && head.turnedCardSeat >= 0 &&
                        head.turnedCardSeat < kSeats;
    if (turned && turnedCard != nullptr) {
        turnedCard->Reset();
        turnedCard->cardId = head.turnedCard;
        turnedCard->faceUp = 1;
        turnedCard->state = CARD_IN_PILE;
        turnedCard->position = 54;
        turnedCard->Update();
    }
    dealRound = 0;
    dealing = 1;
    // The rounds of the record, within a hand: the animation ends at the last one dealt.
    dealRounds_ = std::clamp<int>(head.handLength, 1, kHandSize);
    const EngineMessage round(GetId(), MSG_BOARD_DEAL_ROUND, 0, 0);
    // As dealRounds_ is at least 1, even a record with handLength 0 gets one DealRound call, and
    // that call is what posts the finish message.
    RepeatMessage(kDealRoundMs, dealRounds_, &round);
}

// Deals one card to each seat per call, then either waits for the next repeat or closes the deal.
void VamuTableBoard::DealRound()
{
    CVamuTableState* state = GetTableState();
    // Drops a round message that arrives after the deal has ended or the table has been reset.
    if (!dealing || state == nullptr)
        return;
    const DealStartRecord& head = state->GetDealStart();
    PlaySound("Snd_DealCard", 1, nullptr);
    const int own = OwnSeat();
    const bool looker = IsLookerOn();
    const int partner = (own + 2) % 4;
    for (int seat = 0; seat < kSeats && seat < seatCount; ++seat) {
        // Slots run round by round, four seats at a time: round 2, seat 3 uses slot 4 * 2 + 3 =
        // 11.
        const size_t index = static_cast<size_t>(4 * dealRound + seat);
        VamuCardSprite* card = index < kBoardCards ? cards[index] : nullptr;
        if (card != nullptr) {
            card->owner = seat;
            card->view = SeatToView(seat);
            card->state = CARD_IN_HAND;
            card->position = dealRound;
            card->faceUp = 0;
            // Cards start face down with id -1. Only the player's own hand, and the partner's when
            // showPartner is 1, receive ids; an onlooker sees the own seat's cards face down too.
            card->cardId = -1;
            if (seat == own && !looker) {
                card->cardId = IsValidCardId(head.hand[dealRound]) ? head.hand[dealRound] : -1;
                card->faceUp = 1;
            } else if (seat == partner && head.showPartner == 1) {
                card->cardId = IsValidCardId(head.partnerHand[dealRound]) ? head.partnerHand[dealRound] : -1;
                card->faceUp = 1;
            }
        }
        // dealRound counts from 0, so round 14 is reached at dealRound 13. The turned card is a
        // separate object laid in the trick area, while the seat still receives its ordinary card
        // for this round.
        if (dealRound + 1 == kTurnedCardRound && head.boutNumber == 1 && seat == head.turnedCardSeat &&
            IsValidCardId(head.turnedCard) && turnedCard != nullptr) {
            turnedCard->owner = seat;
            turnedCard->view = SeatToView(seat);
            turnedCard->state = CARD_IN_TRICK;
            turnedCard->position = 0;
            turnedCard->groupCount = 1;
            turnedCard->cardId = head.turnedCard;
            turnedCard->faceUp = 1;
            turnedCard->Update();
            CGameAppBase* app = GetApplication();
            // The corner picture is numbered by id modulo 54, so ids 54 apart look alike: id 60
            // shows corner 6.
            AddChatLine(ComposeNoticeLine({Markup(" <c="), Markup(Decimal(kTurnedCardColour)), Markup(">"),
                                           Outside(app != nullptr ? app->GetSeatPlayerName(seat) : std::string()),
                                           Markup("<>摸到翻牌<z=牌角,"), Markup(Decimal(head.turnedCard % 54)),
                                           Markup(">\r\n")}));
        }
        if (card != nullptr)
            card->Update();
        LayoutDealtCards(seat);
    }
    ++dealRound;
    if (dealRound >= dealRounds_) {
        // Clearing the flag first makes any further round message harmless to the finished hand.
        dealing = 0;
        ArrangeHand(sortType);
        const EngineMessage finished(GetId(), MSG_BOARD_DEAL_FINISHED, 0, 0);
        Delay(kDealPauseMs, &finished);
    }
}

void VamuTableBoard::OnDealFinished()
{
    MarkLeadSide();
    if (turnedCard != nullptr) {
        // Takes the turned card out of the trick area, where DealRound may have left it.
        turnedCard->state = CARD_PLAYED;
        turnedCard->Update();
    }
    // Dealing laid the cards out unsorted; this pass puts the other seats' hands in order.
    for (int seat = 0; seat < seatCount; ++seat)
        RelayoutSeatCards(seat);
    if (autoPlay)
        if (VamuPlayerBoard* plate = PlateAtView(0))
            plate->SetAutoPlay(1);
    ShowSortButtons(1);
    // Input is bound only now that the hand is complete, and only for a player. Selection and drag
    // marks start cleared.
    if (!IsLookerOn())
        for (VamuCardSprite* card : OwnHand()) {
            card->selected = 0;
            card->dragMarked = 0;
            card->BindInput(0);
            card->BindInput(1);
            card->Update();
        }
    // Posted with no delay instead of called, so play begins in a message of its own after this
    // handler returns.
    const EngineMessage begin(GetId(), MSG_BOARD_BEGIN_PLAY, 0, 0);
    Delay(0, &begin);
}

// Does nothing without table state, since the status, the turn seat and its seconds all live
// there.
void VamuTableBoard::BeginPlay()
{
    CVamuTableState* state = GetTableState();
    if (state == nullptr)
        return;
    state->SetTableStatus(kStatusPlaying);
    ShowBaseScore();
    StartClock(0);
    StartClockWatchdog();
    SetTurn(state->GetTurnSeat(), state->GetTurnSeconds());
    if (clockDigits != nullptr) {
        clockDigits->Show();
        clockDigits->Invalidate();
    }
    OnTurn();
    PlaySound("Snd_Start", 1, nullptr);
    autoPlayCounter = 0;
}

// Partners sit two seats apart: with own seat 1, seats 1 and 3 give 1, seats 0 and 2 give 0. A
// seat out of range gives 0.
int VamuTableBoard::IsOwnSide(int seat)
{
    return seat >= 0 && seat < kSeats && (seat == OwnSeat() || seat == (OwnSeat() + 2) % 4) ? 1 : 0;
}

// Only kCodeCardRequestFailed counts as failure; any other result code, whatever it says, returns
// true.
bool VamuTableBoard::SendGameData(int32_t code, const void* data, size_t length)
{
    return SendGameData(code, data, length, false) != kCodeCardRequestFailed;
}

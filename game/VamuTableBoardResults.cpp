// The board's scores and results: the points of the trick on the table and their
// flight to the winner, the point cards taken, the end of the deal with its chat lines
// and result box, the information boxes, and the pause before the next match deal.

#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/NumberText.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/util/KvlWindow.h"
#include "game/CVamuApp.h"
#include "game/CVamuTableState.h"
#include "game/DealEndTexts.h"
#include "game/PointsFlight.h"
#include "game/TrickPoints.h"
#include "game/VamuCardSprite.h"
#include "game/VamuInfoBox.h"
#include "game/VamuPlayerBoard.h"
#include "game/VamuResultBox.h"
#include "game/VamuTableBoard.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint32_t MSG_BOARD_POINTS_HIDE = 80000168;
constexpr uint32_t MSG_BOARD_MATCH_NEXT = 80000110;
constexpr uint32_t MSG_BOARD_MATCH_SCORES = 80000022;
constexpr uint32_t MSG_BOARD_OWN_PLATE = 80000052;
// How long the taken point cards stay visible after the points button is pressed.
constexpr uint32_t kPointCardsMilliseconds = 3000;

}  // namespace

// ---- the trick's points ----

int VamuTableBoard::CollectTrickPoints(const PlayRecord& play)
{
    CVamuTableState* state = GetTableState();
    // The leading :: is needed: without it the name would resolve to this method rather than to
    // the free function.
    return state != nullptr ? ::CollectTrickPoints(*state->GetSnapshot(), play.play) : 0;
}

void VamuTableBoard::ShowTrickPoints()
{
    CVamuTableState* state = GetTableState();
    if (state != nullptr)
        ::ShowTrickPoints(pointsDigits, state->GetSnapshot()->trickPoints);
}

void VamuTableBoard::AwardTrickPoints(int seat)
{
    CVamuTableState* state = GetTableState();
    if (state == nullptr)
        return;
    TableSnapshot& snapshot = *state->GetSnapshot();
    // The sound depends on the points in the snapshot before the award below is given that
    // snapshot to work on.
    if (snapshot.trickPoints > 0 && seat >= 0 && seat < 4)
        PlaySound("Snd_WinScore", 1, nullptr);
    const int points = ::AwardTrickPoints(snapshot, seat);
    if (points > 0) {
        if (VamuPlayerBoard* plate = PlateOfSeat(seat))
            plate->AddScore(points);
        FlyPoints(SeatToView(seat), points);
    }
    // From here on the steps run even when nothing was awarded, so the point cards are laid out
    // again and the table's counter returns to zero after every trick.
    LayoutPointCards();
    if (pointsDigits != nullptr) {
        pointsDigits->StopCounting();
        pointsDigits->SetValue(0);
        pointsDigits->Hide();
        pointsDigits->Invalidate();
    }
}

void VamuTableBoard::FlyPoints(int view, int points)
{
    if (pointsFlight == nullptr) {
        pointsFlight = new PointsFlight(GetId());
        // A zero result alone is not taken as a failure; the object is freed only if it is also
        // unattached. The null pointer then lets the next award try again.
        if (AddObject(pointsFlight) == 0 && !pointsFlight->IsAttached()) {
            delete pointsFlight;
            pointsFlight = nullptr;
            return;
        }
    }
    CGameAppBase* app = GetApplication();
    const int seats = app != nullptr ? app->GetSeatCount() : seatCount;
    pointsFlight->FlyPoints(points, PointsTarget(view, seats, GetArea()));
}

// Copies the places worked out from the deal record into the point card objects. The two lists run
// in parallel, so there must be a place for every slot of pointCards.
void VamuTableBoard::LayoutPointCards()
{
    CVamuTableState* state = GetTableState();
    if (state == nullptr)
        return;
    const auto places = ::LayoutPointCards(state->GetDealStart());
    for (size_t k = 0; k < pointCards.size(); ++k) {
        VamuCardSprite* card = pointCards[k];
        if (card == nullptr)
            continue;
        const PointCardPlace& place = places[k];
        card->cardId = place.cardId;
        card->owner = place.owner;
        // A slot without a card gets view -1 instead of a view worked out from its owner.
        card->view = place.cardId >= 0 ? SeatToView(place.owner) : -1;
        card->position = place.position;
        card->groupCount = place.count;
        card->Update();
    }
}

// Slots without a card id are skipped here and in HidePointCards, so unused objects stay as they
// are.
void VamuTableBoard::ShowPointCards()
{
    for (VamuCardSprite* card : pointCards)
        if (card != nullptr && card->cardId >= 0) {
            card->shown = 1;
            card->Update();
        }
}

void VamuTableBoard::HidePointCards()
{
    for (VamuCardSprite* card : pointCards)
        if (card != nullptr && card->cardId >= 0) {
            card->shown = 0;
            card->Update();
        }
}

// ---- the end of the deal ----

void VamuTableBoard::SetSeatCards(int seat, const int* ids, int n)
{
    if (ids == nullptr || n <= 0)
        return;
    std::vector<int> sorted(ids, ids + std::min(n, kBoardCards));
    // Empty slots are dropped before counting: five ids with one -1 leave four.
    sorted.erase(std::remove(sorted.begin(), sorted.end(), -1), sorted.end());
    const int count = PickPlayable(sorted.data(), static_cast<int>(sorted.size()));
    // If the picking yields nothing, the unpicked list is used with its full length.
    const int found = count > 0 ? count : static_cast<int>(sorted.size());
    std::vector<VamuCardSprite*> hand;
    for (VamuCardSprite* card : cards)
        if (card != nullptr && card->state == CARD_IN_HAND && card->owner == seat)
            hand.push_back(card);
    // The ids must match the card objects one to one. With four ids and five objects in the hand,
    // the cards stay as they were.
    if (found == 0 || found != static_cast<int>(hand.size()))
        return;
    for (size_t i = 0; i < hand.size(); ++i) {
        hand[i]->faceUp = 1;
        hand[i]->groupCount = found;
        hand[i]->position = static_cast<int>(i);
        hand[i]->cardId = sorted[i];
        hand[i]->Update();
    }
}

// Closes the deal on screen. The message bytes are ignored: the result comes from the table state,
// which must already hold this deal's record when this runs.
void VamuTableBoard::OnDealEnd(const uint8_t*, size_t)
{
    CVamuApp* app = GetVamuApplication();
    CVamuTableState* state = GetTableState();
    if (app == nullptr || state == nullptr)
        return;
    const DealResultRecord& result = *state->GetResultRecord();
    // Keeps the player's current sort order in the application.
    app->SortType = sortType;
    const bool lookOn = app->IsLookOn() != 0;
    if (!lookOn)
        FlashMainWindowIfInactive();
    StopClock();
    HidePlayButtons();
    ShowSortButtons(0);

    const int own = OwnSeat();
    std::vector<DealEndSeatLine> lines;
    // Capped at four seats, the number the loop may index in the result and the snapshot.
    const int seats = std::min(app->GetSeatCount(), 4);
    for (int seat = 0; seat < seats; ++seat) {
        // A player's own hand is left alone, as it is already known here; someone looking on gets
        // every seat's cards from the result.
        if (lookOn || seat != own) {
            SetSeatCards(seat, result.handsLeft[seat], kHandSize);
            RelayoutSeatCards(seat);
        }
        if (VamuPlayerBoard* plate = PlateOfSeat(seat)) {
            plate->HideStatePicture();
            plate->ShowDealPoints(result.pointsWon[seat]);
        }
        state->GetSnapshot()->seats[seat].pointsWon = result.pointsWon[seat];
        lines.push_back({app->GetSeatPlayerName(seat), seat == own, result.base.scoreChange[seat]});
    }
    for (const std::string& line : DealEndChatLines(lines))
        app->AddChatNotice(line);

    ShowResultBox();
    // ShowResultBox leaves the pointer null when the box could not be attached.
    if (resultBoxObject != nullptr)
        resultBoxObject->SlideIn(GetArea());
    state->GetSnapshot()->trickPoints = 0;
    if (pointsDigits != nullptr) {
        pointsDigits->SetValue(0);
        pointsDigits->Hide();
    }
    // The next match deal starts by itself after the pause, through MSG_BOARD_MATCH_NEXT and
    // OnMatchNext. Someone looking on and a replay do not ask for one.
    if (app->IsMatch() && !lookOn && !app->IsReplayFile()) {
        const EngineMessage next(GetId(), MSG_BOARD_MATCH_NEXT, 0, 0);
        Delay(MatchPauseMilliseconds(result.constant5), &next);
    }
}

void VamuTableBoard::ShowResultBox()
{
    CVamuTableState* state = GetTableState();
    if (state == nullptr)
        return;
    if (resultBoxObject == nullptr) {
        resultBoxObject = new VamuResultBox(GetId());
        if (AddObject(resultBoxObject) == 0 && !resultBoxObject->IsAttached()) {
            delete resultBoxObject;
            resultBoxObject = nullptr;
            return;
        }
    }
    resultBoxObject->ShowResultBox(*state->GetResultRecord());
    // The board keeps its own pointers to the box's parts, so they are fetched again after each
    // showing.
    resultBox = resultBoxObject->GetCanvas();
    portraitCanvas = resultBoxObject->GetPortrait();
    // Needs at least kRows entries in seatTexts.
    for (int k = 0; k < VamuResultBox::kRows; ++k)
        seatTexts[static_cast<size_t>(k)] = resultBoxObject->GetIcon(k);
}

// Hides the result and brings back the waiting table. If play has already resumed, only the box
// goes, so no start button or ready sign appears over a running deal.
void VamuTableBoard::CloseResult()
{
    if (resultBoxObject != nullptr)
        resultBoxObject->HideBox();
    CGameAppBase* app = GetApplication();
    if (app == nullptr || app->IsPlaying())
        return;
    const bool lookOn = app->IsLookOn() != 0;
    // Ready signs and the start button belong to ordinary rooms; in a match OnMatchNext reports
    // the player ready instead.
    if (!app->IsMatch()) {
        CVamuTableState* state = GetTableState();
        for (int seat = 0; seat < 4 && state != nullptr; ++seat)
            if (state->IsSeatReady(seat))
                if (VamuPlayerBoard* plate = PlateOfSeat(seat))
                    plate->ShowReady();
        if (!lookOn)
            ShowStartButton();
    }
    if (!lookOn && slogan != nullptr) {
        slogan->Show();
        slogan->Invalidate();
    }
    PlaceStartArea();
}

void VamuTableBoard::OnMatchNext()
{
    CVamuTableState* state = GetTableState();
    CGameAppBase* app = GetApplication();
    // The message arrives after a delay. If a deal is running by then, a reset would wipe it from
    // the table.
    if (state == nullptr || app == nullptr || state->IsDealRunning())
        return;
    state->ResetSnapshot();
    ResetTable();
    // Starts at view 1, so the player's own plate is not cleared.
    for (int view = 1; view < app->GetTablePlayerCount() && view < seatCount; ++view)
        if (VamuPlayerBoard* plate = PlateAtView(view))
            plate->ClearPlate();
    if (app->IsMatch())
        if (CGameClient* client = app->GetClient()) {
            std::string text;
            client->SendReady(text);
        }
}

// ---- the information boxes ----

VamuInfoBox* VamuTableBoard::InfoBox()
{
    if (infoBox == nullptr) {
        infoBox = new VamuInfoBox();
        if (AddObject(infoBox) == 0 && !infoBox->IsAttached()) {
            delete infoBox;
            infoBox = nullptr;
        }
    }
    return infoBox;
}

void VamuTableBoard::ShowBaseScore()
{
    CVamuTableState* state = GetTableState();
    if (InfoBox() == nullptr)
        return;
    // The base score and the match information share this one box, so showing either replaces the
    // other.
    infoBox->ShowBaseScore(state != nullptr ? state->GetBaseScore() : 0, GetArea());
    baseScoreCanvas = infoBox->GetCanvas();
}

void VamuTableBoard::ShowMatchInfo()
{
    CVamuTableState* state = GetTableState();
    if (InfoBox() == nullptr)
        return;
    infoBox->ShowMatchInfo(state != nullptr ? state->GetDealStart().boutNumber : 0,
                           state != nullptr ? state->GetBaseScore() : 0, GetArea());
    baseScoreCanvas = infoBox->GetCanvas();
}

// ---- the match screens' hooks ----

void VamuTableBoard::RefreshMatchScores()
{
    // Puts both score values back to zero on each plate that has a seat; plates with a negative
    // seat are skipped.
    for (VamuPlayerBoard* plate : playerBoards)
        if (plate != nullptr && plate->seat >= 0)
            plate->SetMatchScore(0, 0);
}

void VamuTableBoard::RefreshOwnPlate()
{
    if (VamuPlayerBoard* plate = PlateAtView(0))
        plate->Redraw();
}

// Handles the messages of the result box, the points display and the match. True means the code
// belongs here, even if the object concerned does not exist; false leaves the message to other
// handlers.
bool VamuTableBoard::OnResultMessage(EngineMessage& message)
{
    switch (message.code) {
    case EV_RESULT_DRAGGED:
        if (resultBoxObject != nullptr && resultBoxObject->GetCanvas() != nullptr) {
            InputState input{};
            GetInputState(&input);
            // The box follows the pointer by the movement in the current input state, not by a
            // position in the message.
            resultBoxObject->GetCanvas()->MoveBy(input.dx, input.dy);
            resultBoxObject->GetCanvas()->Invalidate();
        }
        return true;
    case MSG_BOARD_MATCH_NEXT:
        OnMatchNext();
        return true;
    case EV_RESULT_PORTRAIT_SHOW:
        if (resultBoxObject != nullptr) {
            resultBoxObject->ShowPortrait(static_cast<int>(message.param));
            // Fetched after ShowPortrait, so that the board's pointer matches the portrait now on
            // show.
            portraitCanvas = resultBoxObject->GetPortrait();
        }
        return true;
    case EV_RESULT_PORTRAIT_HIDE:
        if (resultBoxObject != nullptr)
            resultBoxObject->HidePortrait();
        return true;
    case EV_RESULT_CLOSE:
        CloseResult();
        return true;
    case EV_POINTS_FLIGHT_DONE:
        if (pointsFlight != nullptr)
            pointsFlight->HideFlight();
        return true;
    case MSG_BOARD_POINTS: {
        ShowPointCards();
        const EngineMessage hide(GetId(), MSG_BOARD_POINTS_HIDE, 0, 0);
        Delay(kPointCardsMilliseconds, &hide);
        // The button stays off until the hide message. Otherwise a second press would start
        // another timer, and the first one would hide the cards too early.
        if (pointsButton != nullptr)
            pointsButton->SetEnabled(0);
        return true;
    }
    case MSG_BOARD_POINTS_HIDE:
        HidePointCards();
        if (pointsButton != nullptr)
            pointsButton->SetEnabled(1);
        return true;
    case MSG_BOARD_MATCH_SCORES:
        RefreshMatchScores();
        return true;
    case MSG_BOARD_OWN_PLATE:
        RefreshOwnPlate();
        return true;
    default:
        return false;
    }
}

/*
 * Moves the turn round the table, applies plays and passes as they arrive, and acts for a player
 * whose time runs out. OnPlay and OnPass write the play or the new trick into the table state,
 * then call SetTurn and then OnTurn; OnTurn works from that state, so the order matters. A
 * repeating message drives OnClockTick, which counts down and calls OnTurnTimeout at zero, while a
 * second repeat watches that the ticks keep coming. RestoreTable rebuilds sprites, clock and turn
 * from a snapshot through the same methods.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/NumberText.h"
#include "framework/util/BoundedBytes.h"
#include "game/CVamuApp.h"
#include "game/PlayCalls.h"
#include "game/VamuCardSprite.h"
#include "game/VamuPlayerBoard.h"
#include "rules/CVamuRules.h"
#include "rules/CardList.h"
#include "rules/CardModel.h"
#include "rules/TableRecords.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kOrderCounts = 30;
// Period and phase count ticks spent at zero: the idle action in OnClockTick comes at counts 3,
// 13, 23 and so on.
constexpr int kIdleTickPeriod = 10;
constexpr int kIdleTickPhase = 3;

}  // namespace

// ---- turns ----

int VamuTableBoard::ClockValue()
{
    return clockDigits != nullptr ? clockDigits->GetValue() : 0;
}

void VamuTableBoard::PlaceClock(int seat)
{
    if (clockDigits == nullptr)
        return;
    CVamuTableState* state = GetTableState();
    // Used when there is no throw phase or no plate for the seat: the clock is then put far
    // outside the table instead of being hidden.
    CardPoint anchor{-1000, -1000};
    if (state != nullptr && (state->GetTableStatus() & kStatusThrowPhase) != 0)
        if (VamuPlayerBoard* plate = PlateOfSeat(seat))
            plate->GetAnchor(anchor, IsLeading() ? 1 : 0);
    clockDigits->SetPosition(anchor.x, anchor.y);
    clockDigits->Invalidate();
}

void VamuTableBoard::SetTurn(int seat, int seconds)
{
    CVamuTableState* state = GetTableState();
    if (state == nullptr || seat < 0 || seat >= kSeats || seat >= seatCount)
        return;
    // Negative seconds leave the displayed time as it is; the rest of the turn change still
    // happens.
    if (seconds >= 0 && clockDigits != nullptr)
        clockDigits->SetValue(seconds);
    PlaceClock(seat);
    if ((state->GetTableStatus() & kStatusThrowPhase) != 0 && state->GetTurnSeat() != seat) {
        // From the seat after the current turn up to the new seat: at most one round. A
        // turn that stays where it is (a rebuild, the throw phase's notice) clears nothing.
        int walk = state->GetTurnSeat();
        // If the order of turns were 0, 1, 2, 3, a move from 0 to 2 would clear seats 1 and 2 and
        // leave the play of seat 0 lying. The walk starts from the old turn seat, so SetTurnSeat
        // must come after it.
        for (int steps = 0; steps < seatCount; ++steps) {
            walk = NextTurnSeat(walk);
            ClearTrick(walk);
            if (walk == seat)
                break;
        }
    }
    // Despite its name the field is read again: RestoreTable takes it as the seat's clock when the
    // first turn's time is used up.
    state->GetSnapshot()->seats[seat].unused0 = seconds;
    state->SetTurnSeat(seat);
    for (int s = 0; s < seatCount; ++s)
        if (VamuPlayerBoard* plate = PlateOfSeat(s))
            plate->SetTurnMark(s == seat ? 1 : 0);
}

void VamuTableBoard::OnTurn()
{
    CVamuTableState* state = GetTableState();
    if (state == nullptr || IsLookerOn() || state->GetTurnSeat() != OwnSeat() || throwButton == nullptr)
        return;
    const bool leading = IsLeading();
    ShowButton(throwButton, true);
    throwButton->SetEnabled(0);
    ShowButton(passButton, !leading);
    ShowButton(hintButton, !leading);
    UpdateThrowButton();
    if (leading) {
        ClearTrick(-1);
        if (passButton != nullptr)
            passButton->SetEnabled(0);
    } else {
        int hand[kHandSize];
        FillMinusOne(hand, kHandSize);
        const int n = GetHandIds(hand, kHandSize);
        CardCombo found{};
        // The search only tells whether some answer exists; the combination found is dropped.
        // Clearing the two hint records afterwards makes the hint button begin its own search from
        // the last play.
        if (!NextHint(hand, n, nullptr, LastPlay(), found, kAllPlayTypes))
            ShowPassNotice();
        ClearCombo(currentHint);
        ClearCombo(hintPattern);
        if (passButton != nullptr)
            passButton->SetEnabled(1);
    }
    if (hintButton != nullptr)
        hintButton->SetEnabled(leading ? 0 : 1);
    PlacePlayButtons();
}

void VamuTableBoard::ShowPassNotice()
{
    if (passNotice == nullptr)
        return;
    passNotice->Show();
    passNotice->Invalidate();
    const EngineMessage hide(passNotice->GetId(), EV_HIDE, 0, 0);
    Animate(passNotice, 0, 1, 0, 0, &hide);
}

void VamuTableBoard::OnPlayPhase(const uint8_t*, size_t)
{
    CVamuTableState* state = GetTableState();
    if (state == nullptr)
        return;
    SetTurn(state->GetTurnSeat(), state->GetTurnSeconds());
    OnTurn();
}

void VamuTableBoard::OnTurnChanged(const uint8_t* data, size_t length)
{
    CVamuTableState* state = GetTableState();
    const int seat = BoundedBytes(data, length).I32(4);
    // A seat outside the table names no turn.
    if (state == nullptr || seat < 0 || seat >= kSeats)
        return;
    // The record names the seat before the new turn, so the turn goes to the one after it. Unlike
    // a play or a pass, this does not set up the play buttons.
    SetTurn(NextTurnSeat(seat), state->GetTurnSeconds());
}

void VamuTableBoard::OnPlay(const uint8_t* data, size_t length)
{
    CVamuTableState* state = GetTableState();
    PlayRecord play{};
    if (state == nullptr || !ReadPlayRequest(data, length, play))
        return;
    // A play of a seat outside the table places nothing; its turn still applies.
    if (play.seat < 0 || play.seat >= kSeats) {
        SetTurn(play.nextSeat, play.nextSeconds);
        OnTurn();
        return;
    }
    if (compositeChoice != nullptr)
        compositeChoice->Hide();
    AnnouncePlay(play);
    TableSnapshot* snapshot = state->GetSnapshot();
    // The play is recorded before the turn moves on, because OnTurn looks for an answer to the
    // last play.
    snapshot->lastPlaySeat = play.seat;
    snapshot->lastPlay = play.play;
    HidePlayButtons();
    if (CollectTrickPoints(play) > 0)
        ShowTrickPoints();
    const int count = std::clamp<int>(play.play.count, 0, kComboMaxCards);
    // A composite's first cards stand one place further left, leaving a gap.
    int shift = CompositeShift(play.play.type, play.play.value);
    for (int i = 0; i < count; ++i) {
        const int id = play.play.cards[i];
        VamuCardSprite* card = IsValidCardId(id) ? FindHandCard(play.seat, id) : nullptr;
        if (card == nullptr)
            continue;
        card->cardId = id;
        card->state = CARD_IN_TRICK;
        card->faceUp = 1;
        card->selected = 0;
        card->position = i;
        if (shift > 0) {
            card->position = i - 1;
            --shift;
        }
        card->groupCount = count;
        card->Update();
        // The middle card serves as the place for the effect, index 2 of five cards, so it is
        // asked for at most once in a play.
        if (i == count / 2)
            PlayBombFor(play.play, card);
    }
    AnnounceFinish(play.seat, play.finishPosition);
    RelayoutSeatCards(play.seat);
    if (play.seat == OwnSeat())
        ArrangeHand(sortType);
    UpdateGroupButtons();
    SetTurn(play.nextSeat, play.nextSeconds);
    OnTurn();
}

void VamuTableBoard::OnPass(const uint8_t* data, size_t length)
{
    CVamuTableState* state = GetTableState();
    PassRecord pass{};
    if (state == nullptr || !ReadPassRequest(data, length, pass))
        return;
    const bool seated = pass.seat >= 0 && pass.seat < kSeats;
    if (compositeChoice != nullptr)
        compositeChoice->Hide();
    if (seated)
        AnnouncePass(pass.seat);
    HidePlayButtons();
    if (seated)
        ShowPassLabel(pass.seat);
    // The last play seat is reset before OnTurn runs, so that the next player is treated as
    // leading the new trick. A pass from a seat outside the table shows no label, but its trick
    // and turn still count.
    if (pass.newTrick != 0) {
        state->GetSnapshot()->lastPlaySeat = -1;
        ClearTrick(-1);
        AwardTrickPoints(pass.trickWinner);
    }
    SetTurn(pass.nextSeat, pass.nextSeconds);
    OnTurn();
    UpdateGroupButtons();
}

// ---- the clock ----

void VamuTableBoard::StartClock(int)
{
    // The old repeat is cancelled first; with two running, the clock would count down twice as
    // fast.
    CancelEvent(clockEvent);
    const EngineMessage tick(GetId(), MSG_BOARD_CLOCK_TICK, 0, 0);
    clockEvent = RepeatMessage(kClockTickMs, 0, &tick);
    if (clockDigits != nullptr) {
        clockDigits->Show();
        clockDigits->Invalidate();
    }
    SetAutoPlay(0);
    if (VamuPlayerBoard* plate = PlateAtView(0))
        plate->SetAutoPlay(0);
}

void VamuTableBoard::StopClock()
{
    CancelEvent(clockEvent);
    clockEvent = 0;
    if (clockDigits != nullptr) {
        clockDigits->Hide();
        clockDigits->Invalidate();
    }
    SetAutoPlay(0);
    if (VamuPlayerBoard* plate = PlateAtView(0))
        plate->SetAutoPlay(0);
}

void VamuTableBoard::OnClockTick()
{
    {
        std::lock_guard<std::mutex> lock(clockLock);
        missedTicks = 0;
    }
    if (clockDigits == nullptr || !clockDigits->IsShown())
        return;
    const int value = ClockValue();
    if (value >= 1) {
        clockIdleTicks = 0;
        clockDigits->SetValue(value - 1);
        if (autoPlay && !IsLookerOn())
            AutoPlayStep();
        return;
    }
    if (value < 0)
        return;
    // The first tick at zero is the time-out itself. Three ticks later, if the turn is still the
    // player's own, auto-play is switched over, and a player who is not looking on reports the
    // stopped clock. Any tick with time left sets the count back to 0.
    if (clockIdleTicks == 0) {
        OnTurnTimeout();
    } else if (clockIdleTicks % kIdleTickPeriod == kIdleTickPhase) {
        CVamuTableState* state = GetTableState();
        if (state != nullptr && state->GetTurnSeat() == OwnSeat())
            ToggleAutoPlay();
        if (!IsLookerOn()) {
            CVamuApp::DebugTrace("SYSMSG_GAME_CLOCK_STOP");
            SendGameData(GAME_DATA_CLOCK_STOP, nullptr, 0);
        }
    }
    ++clockIdleTicks;
}

void VamuTableBoard::ClockWatchdog()
{
    bool restart = false;
    {
        std::lock_guard<std::mutex> lock(clockLock);
        // OnClockTick sets the count to 0, so with both repeats running it stays at 1 or below.
        // Two beats without a tick bring it to 2 and start the clock's message again. The lock
        // covers only the counter, not the engine calls below.
        if (++missedTicks > 1) {
            missedTicks = 0;
            restart = true;
        }
    }
    if (!restart)
        return;
    CancelEvent(clockEvent);
    const EngineMessage tick(GetId(), MSG_BOARD_CLOCK_TICK, 0, 0);
    // Only the repeat is renewed. Calling StartClock here would also switch auto-play off in the
    // middle of a turn.
    clockEvent = RepeatMessage(kClockTickMs, 0, &tick);
}

void VamuTableBoard::StartClockWatchdog()
{
    CancelEvent(clockWatchdogEvent);
    const EngineMessage watch(GetId(), MSG_BOARD_CLOCK_WATCHDOG, 0, 0);
    clockWatchdogEvent = RepeatMessage(kClockTickMs, 0, &watch);
}

void VamuTableBoard::StopClockWatchdog()
{
    // To stop the clock for good, this is needed beside StopClock: a watchdog left running would
    // start the ticks again after two beats.
    CancelEvent(clockWatchdogEvent);
    clockWatchdogEvent = 0;
}

// ---- time-outs and auto-play ----

void VamuTableBoard::OnTurnTimeout()
{
    CVamuTableState* state = GetTableState();
    if (IsLookerOn() || state == nullptr || state->GetTurnSeat() != OwnSeat() || throwButton == nullptr ||
        !throwButton->IsShown())
        return;
    if (IsLeading()) {
        DeselectAll();
        int hand[kHandSize];
        FillMinusOne(hand, kHandSize);
        const int n = GetHandIds(hand, kHandSize);
        // A local object takes over just the level, so the search leaves the board's shared rules
        // alone. If the whole hand goes out as one combination that is not a composite, it is
        // played at once; otherwise the lowest cards lead.
        CVamuRules rules;
        rules.SetLevelFace(CVamuRules::BoardRules().GetLevelFace());
        CardComboList list;
        ZeroComboList(list);
        const bool whole = n > 0 && rules.FindAllCombinations(OwnSeat(), hand, n, list, LastPlay(), kAllPlayTypes) &&
                           list.count > 0 && rules.PickStrongestCombination(list) && list.count > 0 &&
                           list.entries[0].type != kCompositeType;
        if (whole)
            SelectCards(hand, n);
        else
            SelectLowestForLead();
        UpdateThrowButton();
        Throw();
    } else if (autoPlay) {
        DeselectAll();
        ClearCombo(currentHint);
        ClearCombo(hintPattern);
        HintFromLastPlay();
        std::vector<VamuCardSprite*> hand = OwnHand();
        const size_t selected =
            static_cast<size_t>(std::count_if(hand.begin(), hand.end(), [](VamuCardSprite* c) { return c->selected; }));
        const int32_t* part = GetGamePart();
        // The order of the tests matters. A hint that uses up the hand is thrown even over the
        // player's own side; only after that does a play by the own side lead to a pass. An empty
        // hint passes.
        if (selected == 0)
            Pass();
        else if (selected == hand.size())
            Throw();
        else if (part != nullptr && IsOwnSide(part[0]))
            Pass();
        else
            Throw();
    } else {
        Pass();
    }
    ++timeoutCount;
    // The second time-out turns auto-play on, so an absent player no longer holds up each turn for
    // the full time.
    if (timeoutCount >= 2 && !autoPlay)
        ToggleAutoPlay();
}

void VamuTableBoard::SelectLowestForLead()
{
    int hand[kHandSize];
    FillMinusOne(hand, kHandSize);
    const int n = GetHandIds(hand, kHandSize);
    const int level = CVamuRules::BoardRules().GetLevelFace();
    int counts[kOrderCounts] = {};
    for (int i = 0; i < n; ++i)
        if (IsValidCardId(hand[i])) {
            const int order = CardOrder(hand[i], level, 0);
            if (order >= 0 && order < kOrderCounts)
                ++counts[order];
        }
    auto selectOrder = [&](int order) {
        for (VamuCardSprite* card : OwnHand())
            if (IsValidCardId(card->cardId) && CardOrder(card->cardId, level, 0) == order)
                card->SelectNow();
    };
    // Looks for the cheapest lead that breaks no larger set. Three cards of order 0 and a pair of
    // order 5 give the pair; three of order 0 with one joker give the joker; with two jokers
    // instead, the three cards go. The jokers go together only when nothing else is left.
    for (int order = 0; order < kSmallJokerOrder; ++order)
        if (counts[order] == 1 || counts[order] == 2) {
            selectOrder(order);
            return;
        }
    if (counts[kSmallJokerOrder] + counts[kBigJokerOrder] == 1) {
        selectOrder(counts[kSmallJokerOrder] == 1 ? kSmallJokerOrder : kBigJokerOrder);
        return;
    }
    for (int order = 0; order < kSmallJokerOrder; ++order)
        if (counts[order] > 0) {
            selectOrder(order);
            return;
        }
    selectOrder(kSmallJokerOrder);
    selectOrder(kBigJokerOrder);
}

void VamuTableBoard::AutoPlayStep()
{
    ++autoPlayCounter;
    // Runs once per tick while time remains, so the player's move comes after autoPlayTicks ticks.
    // Later moves wait 2 ticks, whatever the first wait was.
    if (autoPlayCounter >= static_cast<int>(autoPlayTicks)) {
        autoPlayCounter = 0;
        autoPlayTicks = 2;
        OnTurnTimeout();
    }
}

void VamuTableBoard::ToggleAutoPlay()
{
    if (autoPlay)
        OnAutoPlayOff(OwnSeat());
    else
        OnAutoPlayOn(OwnSeat());
}

void VamuTableBoard::OnAutoPlayOn(int seat)
{
    // A looker-on sees the mark on the plate but does not get auto-play, since the cards are not
    // theirs to play.
    if (seat == OwnSeat() && !IsLookerOn())
        SetAutoPlay(1);
    if (VamuPlayerBoard* plate = PlateOfSeat(seat))
        plate->SetAutoPlay(1);
}

void VamuTableBoard::OnAutoPlayOff(int seat)
{
    if (seat == OwnSeat())
        SetAutoPlay(0);
    if (VamuPlayerBoard* plate = PlateOfSeat(seat))
        plate->SetAutoPlay(0);
}

void VamuTableBoard::SetAutoPlay(int flag)
{
    // Sets only the board's flag and the button, whose picture offers the opposite action. The
    // mark on the player's plate is set by the callers.
    autoPlay = flag ? 1 : 0;
    if (autoPlayButton != nullptr) {
        ImageFrameInfo image{};
        GetImage(&image, autoPlay ? "btn_CancelAutoPlay" : "btn_AutoPlay", 0);
        autoPlayButton->SetImage(image, 1);
    }
}

// ---- rebuilding a running table ----

void VamuTableBoard::RestoreTable()
{
    CVamuTableState* state = GetTableState();
    if (state == nullptr)
        return;
    if (!IsLookerOn()) {
        CVamuApp::DebugTrace("SYSMSG_PLAYER_ONLINE");
        SendGameData(GAME_DATA_PLAYER_ONLINE, nullptr, 0);
    }
    TableSnapshot* snapshot = state->GetSnapshot();
    for (size_t i = 0; i < kBoardCards; ++i) {
        VamuCardSprite* card = cards[i];
        if (card == nullptr)
            continue;
        const CardRecord& record = snapshot->cards[i];
        // Sprites and snapshot records share the same index. Reset comes first because the
        // branches below do not fill each field, and what they skip must not keep its value from
        // before.
        card->Reset();
        // An owner outside -1..3 leaves the card in the pile; a state the game does not
        // know hides it.
        const bool knownState = record.state == 0 || record.state == 1 || record.state == 2 ||
                                record.state == 3 || record.state == 6;
        const bool knownOwner = record.owner >= -1 && record.owner < kSeats;
        if (!knownState) {
            card->state = CARD_PLAYED;
        } else if (knownOwner) {
            card->owner = record.owner;
            card->view = record.owner >= 0 ? SeatToView(record.owner) : -1;
            card->state = record.state;
        }
        card->cardId = IsValidCardId(record.id) ? record.id : -1;
        card->faceUp = card->cardId != -1 ? 1 : 0;
        card->position = record.position >= 0 && record.position < kBoardCards ? record.position : 0;
        card->groupCount = std::clamp<int>(record.playCount, 0, kComboMaxCards);
        card->Update();
    }
    CGameAppBase* app = GetApplication();
    for (int seat = 0; seat < seatCount; ++seat) {
        if (VamuPlayerBoard* plate = PlateOfSeat(seat)) {
            plate->SetView(SeatToView(seat));
            plate->AddScore(snapshot->seats[seat].pointsWon);
            if (app != nullptr && app->IsSeatTaken(seat))
                plate->SetSeat(seat);
            plate->LayoutBySeat();
            plate->HideFigure();
        }
        RelayoutSeatCards(seat);
    }
    StartClock(0);
    StartClockWatchdog();
    const int turn = state->GetTurnSeat();
    // With 30 seconds per turn and 12 elapsed, 18 are left. With 40 elapsed the result is -10, and
    // the seat's stored clock is used instead.
    int seconds = state->GetTurnSeconds() - snapshot->header.turnElapsedSeconds;
    if (seconds < 0) {
        // Past the first turn: the seat's own clock, never below 0.
        seconds = turn >= 0 && turn < kSeats ? std::max(snapshot->seats[turn].unused0, 0) : 0;
    }
    // The state already names this seat, so SetTurn sets the clock and the marks without clearing
    // the cards lying on the table.
    SetTurn(turn, seconds);
    if (app != nullptr && app->IsMatch())
        ShowMatchInfo();
    else
        ShowBaseScore();
    // Replaces the positions just read from the snapshot for the player's own hand, which follows
    // the sort chosen on this board.
    ArrangeHand(sortType);
    MarkLeadSide();
    if ((state->GetTableStatus() & kStatusThrowPhase) != 0) {
        ShowSortButtons(1);
        OnTurn();
        for (VamuCardSprite* card : OwnHand()) {
            card->selected = 0;
            card->BindInput(0);
            card->BindInput(1);
            card->Update();
        }
    }
}

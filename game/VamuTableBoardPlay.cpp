/*
 * Decides which cards the player may throw, sends throws and passes, and searches the hand for
 * hints. Selecting cards leads to UpdateThrowButton, which asks the rules whether the selection is
 * a legal play against LastPlay; Throw repeats that reading on a rules object of its own before
 * sending. A composite play whose value is still open takes a detour through OpenCompositeChoice
 * and ThrowComposite. Hints walk the ladder with NextHint, each step continuing from the play
 * found before it, while hintPattern and currentHint remember between presses where the two walks
 * stopped.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "game/CVamuApp.h"
#include "game/VamuCardSprite.h"
#include "rules/CVamuRules.h"
#include "rules/CardList.h"
#include "rules/CardModel.h"
#include "rules/TableRecords.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kOrderCounts = 30;
constexpr int kFaceCounts = 16;
// More candidates than any hand of 27 cards has: a walk always ends.
constexpr int kHintWalkLimit = 4096;

enum class Search { Single, Pair, Straight, PairRun, SameFace, FiveTenKing, Jokers, Composite };

// One step of the hint ladder: a search, and the condition under which it is tried. NextHint takes
// the first rung that finds something, so the order of the table is the order of preference.
struct Rung {
    Search search;
    // Passed to the straight, pair run, same face and joker searches; Step ignores it for the
    // others.
    int size;
    int type;  // the play type the rung finds
    int mask;  // the current types after which it is tried
};

// The hint ladder of the board: plain plays, then the bombs, then the composite.
constexpr Rung kLadder[] = {
    {Search::Single, 1, 0x1, 0x1},         {Search::Pair, 2, 0x2, 0x2},
    {Search::Straight, 3, 0x4, 0x4},       {Search::Straight, 4, 0x4, 0x4},
    {Search::Straight, 5, 0x4, 0x4},       {Search::Straight, 6, 0x4, 0x4},
    {Search::Straight, 7, 0x4, 0x4},       {Search::Straight, 8, 0x4, 0x4},
    {Search::Straight, 9, 0x4, 0x4},       {Search::Straight, 10, 0x4, 0x4},
    {Search::Straight, 11, 0x4, 0x4},      {Search::Straight, 12, 0x4, 0x4},
    {Search::PairRun, 3, 0x8, 0x8},        {Search::PairRun, 4, 0x8, 0x8},
    {Search::PairRun, 5, 0x8, 0x8},        {Search::PairRun, 6, 0x8, 0x8},
    {Search::PairRun, 7, 0x8, 0x8},        {Search::PairRun, 8, 0x8, 0x8},
    {Search::PairRun, 9, 0x8, 0x8},        {Search::PairRun, 10, 0x8, 0x8},
    {Search::PairRun, 11, 0x8, 0x8},       {Search::PairRun, 12, 0x8, 0x8},
    {Search::SameFace, 3, 0x20, 0x27},     {Search::SameFace, 4, 0x40, 0x67},
    {Search::FiveTenKing, 3, 0x80, 0xe7},  {Search::Jokers, 2, 0x100, 0x1e7},
    {Search::SameFace, 5, 0x200, 0x3e7},   {Search::Jokers, 3, 0x800, 0xfe7},
    {Search::SameFace, 6, 0x400, 0x7e7},   {Search::Jokers, 4, 0x4000, 0x7fe7},
    {Search::SameFace, 7, 0x1000, 0x1fe7}, {Search::SameFace, 8, 0x2000, 0x3fe7},
    {Search::Composite, 0, 0x10, 0x18},
};

// Runs the rung's search. The candidate goes in holding the play to continue from, and after a
// true result it holds the play found.
bool Step(CVamuRules& rules, const Rung& rung, const int* hand, int n, const int* histogram, CardCombo& candidate)
{
    switch (rung.search) {
    case Search::Single:
        return rules.NextSingle(hand, n, histogram, candidate);
    case Search::Pair:
        return rules.NextPair(hand, n, histogram, candidate);
    case Search::Straight:
        return rules.NextStraight(hand, n, histogram, candidate, rung.size);
    case Search::PairRun:
        return rules.NextPairRun(hand, n, histogram, candidate, rung.size);
    case Search::SameFace:
        return rules.NextSameFace(hand, n, histogram, candidate, rung.size);
    case Search::FiveTenKing:
        return rules.Next510K(hand, n, histogram, candidate);
    case Search::Jokers:
        return rules.NextJokers(hand, n, histogram, candidate, rung.size);
    case Search::Composite:
        return rules.NextComposite(hand, n, histogram, candidate);
    }
    return false;
}

// A rules object for one throw or hint, at the board's level face.
void PrepareRules(CVamuRules& rules)
{
    rules.SetLevelFace(CVamuRules::BoardRules().GetLevelFace());
}

bool IsUsable(ImageButton* button)
{
    return button != nullptr && button->IsShown() && button->IsInputEnabled();
}

void SetEnabled(ImageButton* button, int enabled)
{
    if (button != nullptr)
        button->SetEnabled(enabled);
}

}  // namespace

// Returns a copy, so callers keep a stable play to compare with; without a table state it is a
// cleared combination.
CardCombo VamuTableBoard::LastPlay()
{
    CVamuTableState* state = GetTableState();
    if (state == nullptr) {
        CardCombo none{};
        ClearCombo(none);
        return none;
    }
    return state->GetSnapshot()->lastPlay;
}

// The player leads when the game part is missing or its first word is -1; otherwise there is a
// play to beat.
bool VamuTableBoard::IsLeading()
{
    const int32_t* part = GetGamePart();
    return part == nullptr || part[0] == -1;
}

void VamuTableBoard::HidePlayButtons()
{
    for (ImageButton* button : {passButton, throwButton, hintButton})
        if (button != nullptr) {
            button->Hide();
            button->Invalidate();
        }
}

// ---- the throw button ----

int VamuTableBoard::SelectedInObjectOrder(int* ids, int capacity)
{
    int n = 0;
    for (VamuCardSprite* card : OwnHand())
        if (card->selected && n < capacity)
            ids[n++] = card->cardId;
    return n;
}

void VamuTableBoard::UpdateThrowButton()
{
    if (IsLookerOn())
        return;
    // An open choice belonged to the previous selection, so it is closed whenever the selection is
    // judged again.
    if (compositeChoice != nullptr)
        compositeChoice->Hide();
    int ids[kHandSize];
    // Slots past the selection stay -1, so the reading sees only the selected cards.
    FillMinusOne(ids, kHandSize);
    const int n = SelectedInObjectOrder(ids, kHandSize);
    selectedCount = n;
    // Disabled first, so that each early return below leaves the button off; only a selection that
    // passes the checks reaches the last line and turns it on.
    SetEnabled(throwButton, 0);
    if (n == 0) {
        selectKind = 0;
        return;
    }
    CVamuRules& rules = CVamuRules::BoardRules();
    const CardCombo last = LastPlay();
    CardComboList list;
    ZeroComboList(list);
    if (!rules.FindAllCombinations(OwnSeat(), ids, kHandSize, list, last, kAllPlayTypes) || list.count == 0)
        return;
    // The leader has nothing to beat, so the strongest reading of the cards counts, and a
    // composite may not lead. Otherwise one of the readings must beat the last play.
    if (IsLeading()) {
        rules.PickStrongestCombination(list);
        if (list.count == 0 || list.entries[0].type == kCompositeType)
            return;
    } else if (!rules.PickBeatingCombination(last, list)) {
        return;
    }
    SetEnabled(throwButton, 1);
}

// ---- throwing ----

void VamuTableBoard::Throw()
{
    // The state of the button guards the throw as well, so a call that arrives while it is hidden
    // or not accepting input sends nothing.
    if (IsLookerOn() || !IsUsable(throwButton))
        return;
    int ids[kComboMaxCards];
    const int n = SelectedInObjectOrder(ids, kComboMaxCards);
    if (n > 0)
        ThrowSelection(ids, n);
}

int32_t VamuTableBoard::SendPlayOf(const CardCombo& play)
{
    CVamuApp* app = GetVamuApplication();
    if (app == nullptr)
        return kThrowUnreadable;
    PlayRecord record{};
    record.userId = app->GetUserId();
    record.roomId = app->GetRoomId();
    record.tableNumber = app->GetTableNo();
    record.seat = OwnSeat();
    // The turn goes to the next lower seat, wrapping at zero: seat 2 gives 1, and seat 0 gives 3.
    record.nextSeat = (OwnSeat() + 3) % 4;
    record.play = play;
    std::string text;
    return app->Client().SendPlay(text, record);
}

// Reads the given cards as a play and sends it. The result is kThrowUnreadable if they form no
// acceptable play, 0 if the composite choice was opened instead, and otherwise the result of
// SendPlayOf.
int32_t VamuTableBoard::ThrowSelection(const int* ids, int n)
{
    CVamuRules rules;
    PrepareRules(rules);
    const CardCombo last = LastPlay();
    CardComboList list;
    ZeroComboList(list);
    if (!rules.FindAllCombinations(OwnSeat(), ids, n, list, last, kAllPlayTypes) || list.count == 0)
        return kThrowUnreadable;
    if (IsLeading()) {
        rules.PickStrongestCombination(list);
        if (list.count == 0)
            return kThrowUnreadable;
    } else if (!rules.PickBeatingCombination(last, list)) {
        return kThrowUnreadable;
    }
    // Both picking calls leave the play to use in the first entry.
    const CardCombo& chosen = list.entries[0];
    // A composite with no high part in its value is still ambiguous. Nothing is sent yet; the
    // player's answer comes back through ThrowComposite.
    if (chosen.type == kCompositeType && CompositeHighPart(chosen.value) == 0) {
        OpenCompositeChoice();
        return 0;
    }
    return SendPlayOf(chosen);
}

void VamuTableBoard::OpenCompositeChoice()
{
    // The canvas and its buttons are built at the first opening and reused afterwards.
    if (compositeChoice == nullptr) {
        compositeChoice = CreateCanvas(200, 166, 0xFF00FF);
        if (compositeChoice == nullptr)
            return;
        compositeChoice->SetDepth(10001);
        ImageFrameInfo top{}, mid{}, bottom{};
        GetImage(&top, "select_top", 0);
        GetImage(&mid, "select_mid", 0);
        GetImage(&bottom, "select_bottom", 0);
        compositeChoice->DrawImage(top, 0, 0, top.width, top.height, 0, 1.0);
        compositeChoice->DrawImage(mid, 0, 50, 200, 100, 0, 1.0);
        compositeChoice->DrawImage(bottom, 0, 136, bottom.width, bottom.height, 0, 1.0);
        struct Choice {
            const char* image;
            uint32_t message;
            uintptr_t param;
            int dx, dy;
        };
        // The two choices send the same message and differ in param, 3 or 4, while the third
        // button sends the close message.
        for (const Choice& c : {Choice{"bt_35", MSG_BOARD_COMPOSITE_CHOICE, 3, -50, 20},
                                Choice{"bt_44", MSG_BOARD_COMPOSITE_CHOICE, 4, 50, 20},
                                Choice{"bt_x", MSG_BOARD_COMPOSITE_CLOSE, 0, 85, -68}}) {
            ImageButton* button = CreateButton(c.image, c.message, nullptr, 0, 0, OBJ_FLAG_PIXEL_HIT);
            if (button == nullptr)
                continue;
            button->SetClickMessage(EngineMessage(GetId(), c.message, c.param, 0));
            // MoveDepth is given a difference, so the button's own depth is subtracted: with the
            // canvas at 10001, each button ends at 10002.
            button->MoveDepth(compositeChoice->GetDepth() + 1 - button->GetDepth());
            button->SetPosition(compositeChoice->GetX() + c.dx, compositeChoice->GetY() + c.dy);
            compositeChoice->AddChild(button, LINK_FULL);
        }
    }
    // 83 is half of the canvas height of 166, which leaves a gap of 8 above the button: a button
    // top of 500 gives y = 500 - 8 - 83 = 409.
    if (throwButton != nullptr)
        compositeChoice->SetPosition(throwButton->GetX(), throwButton->GetTop() - 8 - 83);
    compositeChoice->Show();
    compositeChoice->Invalidate();
}

// Finishes a composite throw with the chosen number. The selection is read and checked against the
// last play again, because OpenCompositeChoice keeps neither the cards nor the reading.
void VamuTableBoard::ThrowComposite(int choice)
{
    if (IsLeading())
        return;
    int ids[kComboMaxCards];
    const int n = SelectedInObjectOrder(ids, kComboMaxCards);
    CVamuRules rules;
    PrepareRules(rules);
    const CardCombo last = LastPlay();
    CardComboList list;
    ZeroComboList(list);
    if (n > 0 && rules.FindAllCombinations(OwnSeat(), ids, n, list, last, kAllPlayTypes) && list.count > 0 &&
        rules.PickBeatingCombination(last, list)) {
        CardCombo play = list.entries[0];
        if (play.type == kCompositeType && CompositeHighPart(play.value) == 0) {
            const int order = CardOrder(play.cards[0], rules.GetLevelFace(), 0);
            // Packs the two card counts and the order into one number. With 8 cards, choice 3 and
            // order 5 it is 8000000 - 2999700 + 50005 = 5050305: 5 remaining cards in the
            // millions, order 5 in the ten thousands, choice 3 in the hundreds and order 5 again
            // in the units. Choice 4 would give 4050405.
            play.value = play.count * 1000000 - choice * 999900 + order * 10001;
            HidePlayButtons();
            SendPlayOf(play);
        }
    }
    if (compositeChoice != nullptr)
        compositeChoice->Hide();
}

// ---- passing ----

void VamuTableBoard::Pass()
{
    // A pass needs a visible throw button. Since the buttons are hidden just below, a second call
    // before they are shown again stops here and sends no second pass.
    if (IsLookerOn() || throwButton == nullptr || !throwButton->IsShown())
        return;
    HidePlayButtons();
    DeselectAll();
    CVamuApp* app = GetVamuApplication();
    if (app == nullptr)
        return;
    // The five words fill the first 20 bytes in this order, and the rest of the request stays
    // zero.
    uint8_t body[kPassRequestBytes] = {};
    const int32_t* part = GetGamePart();
    const int32_t words[5] = {app->GetUserId(), app->GetRoomId(), OwnSeat(), app->GetTableNo(),
                              part != nullptr ? part[0] : -1};
    std::memcpy(body, words, sizeof words);
    std::string text;
    app->Client().SendPass(text, body);
}

// ---- hints ----

bool VamuTableBoard::NextHint(const int* hand, int n, int* outIds, const CardCombo& current, CardCombo& out,
                              int allowed)
{
    // Finds the next play after current in the given hand. On success out holds the play and
    // outIds, if given, its card ids padded with -1, so outIds needs room for kComboMaxCards
    // entries. On failure neither is changed.
    CVamuRules rules;
    PrepareRules(rules);
    int histogram[kOrderCounts] = {};
    rules.CountByOrder(hand, n, histogram, kOrderCounts);
    const int type = current.type;
    const bool answering = !IsLeading();
    for (const Rung& rung : kLadder) {
        // Every bit of the current type must be in the rung's mask. After type 0x40 the rung for
        // four of a face (mask 0x67) is tried, but the one for three (mask 0x27) is skipped. Type
        // 0, an empty play, passes every mask.
        if ((rung.type & allowed) == 0 || (type != 0 && (rung.mask & type) != type))
            continue;
        // A composite may only answer a play, so the leader is never offered one.
        if (rung.search == Search::Composite && !answering)
            continue;
        // Each rung starts from a fresh copy, so whatever a failed search left in the candidate
        // does not reach the next one.
        CardCombo candidate = current;
        if (!Step(rules, rung, hand, n, histogram, candidate))
            continue;
        out = candidate;
        if (outIds != nullptr) {
            FillMinusOne(outIds, kComboMaxCards);
            const int count = std::clamp<int>(candidate.count, 0, kComboMaxCards);
            std::copy(candidate.cards, candidate.cards + count, outIds);
        }
        return true;
    }
    return false;
}

// Tries the better hints: first the whole hand as one play, then the first candidate that does not
// break up a group of equal faces. It selects the cards and returns true, or returns false with
// the selection unchanged.
bool VamuTableBoard::SmartHintFound()
{
    int hand[kHandSize];
    FillMinusOne(hand, kHandSize);
    const int n = GetHandIds(hand, kHandSize);
    int faces[kFaceCounts];
    CountFaces(hand, n, faces);
    const CardCombo last = LastPlay();
    CVamuRules rules;
    PrepareRules(rules);
    CardComboList list;
    ZeroComboList(list);
    if (n > 0 && rules.FindAllCombinations(OwnSeat(), hand, n, list, last, kAllPlayTypes) && list.count > 0 &&
        rules.PickBeatingCombination(last, list)) {
        SelectIds(hand, n);
        UpdateThrowButton();
        PlaySoundOnce("Snd_HitCard");
        return true;
    }
    // The walk resumes after the pattern shown last, so repeated presses move through the
    // candidates; without one it starts at the play to beat.
    CardCombo from = hintPattern.type != 0 ? hintPattern : last;
    CardCombo candidate{};
    int ids[kComboMaxCards];
    for (int tries = 0; tries < kHintWalkLimit && NextHint(hand, n, ids, from, candidate, kAllPlayTypes); ++tries) {
        if (KeepsGroupsWhole(candidate, faces)) {
            // Stored only when a hint is shown, so a walk that finds nothing leaves the resume
            // point where it was.
            hintPattern = candidate;
            SelectIds(ids, candidate.count);
            UpdateThrowButton();
            PlaySoundOnce("Snd_HitCard");
            return true;
        }
        // Rejected candidates still move the walk on; otherwise the same one would be found again
        // until the limit.
        from = candidate;
    }
    return false;
}

void VamuTableBoard::Hint()
{
    // Asking for a hint takes the player out of automatic play.
    if (autoPlay)
        ToggleAutoPlay();
    if (IsLeading())
        return;
    DeselectAll();
    // The better hints come first; the plain walk below may split groups and is used only once
    // this one finds nothing.
    if (SmartHintFound()) {
        UpdateGroupButtons();
        return;
    }
    int hand[kHandSize];
    FillMinusOne(hand, kHandSize);
    const int n = GetHandIds(hand, kHandSize);
    int ids[kComboMaxCards];
    // A plain hint was shown before, so the walk goes on from it.
    if (currentHint.type != 0) {
        CardCombo next{};
        if (NextHint(hand, n, ids, currentHint, next, kAllPlayTypes)) {
            currentHint = next;
            SelectIds(ids, next.count);
            UpdateThrowButton();
            PlaySoundOnce("Snd_HitCard");
            return;
        }
        // The plain walk has run out as well. Clearing the pattern lets the better hints start
        // again from the last play.
        ClearCombo(hintPattern);
        if (SmartHintFound()) {
            ClearCombo(currentHint);
            UpdateGroupButtons();
        }
        return;
    }
    CardCombo next{};
    if (NextHint(hand, n, ids, LastPlay(), next, kAllPlayTypes)) {
        currentHint = next;
        SelectIds(ids, next.count);
        UpdateThrowButton();
        PlaySoundOnce("Snd_HitCard");
        return;
    }
    // No hint was found and none had been shown before, so nothing in the hand answers the play.
    Pass();
}

// Selects a hint counted afresh from the last play. Unlike Hint it neither reads nor changes
// hintPattern and currentHint, plays no sound and never passes.
void VamuTableBoard::HintFromLastPlay()
{
    if (IsLeading())
        return;
    DeselectAll();
    int hand[kHandSize];
    FillMinusOne(hand, kHandSize);
    const int n = GetHandIds(hand, kHandSize);
    int faces[kFaceCounts];
    CountFaces(hand, n, faces);
    CardCombo from = LastPlay();
    CardCombo candidate{};
    int ids[kComboMaxCards];
    int firstIds[kComboMaxCards];
    int firstCount = 0;
    for (int tries = 0; tries < kHintWalkLimit && NextHint(hand, n, ids, from, candidate, kAllPlayTypes); ++tries) {
        // The first candidate is kept as a fallback for when each one found would split a group.
        if (firstCount == 0) {
            firstCount = candidate.count;
            std::copy(ids, ids + kComboMaxCards, firstIds);
        }
        if (KeepsGroupsWhole(candidate, faces)) {
            SelectIds(ids, candidate.count);
            UpdateThrowButton();
            return;
        }
        from = candidate;
    }
    if (firstCount > 0) {
        SelectIds(firstIds, firstCount);
        UpdateThrowButton();
    }
}

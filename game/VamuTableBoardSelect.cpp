/*
 * Turns mouse events on the cards and presses of the hand buttons into a selection, and keeps the
 * player's own hand grouped and sorted. The usual path takes the sprites from OwnHand, changes
 * flags on them and then refreshes what depends on those flags: the throw button, the group
 * buttons or the layout. A drag runs from press through marking to release, with dragAnchor
 * holding its start. ArrangeHand gives the hand its positions from the sort type and the group
 * marks, so methods that change either call it afterwards.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/InputModule.h"
#include "engine/widgets/ImageButton.h"
#include "game/CVamuApp.h"
#include "game/VamuCardSprite.h"
#include "rules/CVamuRules.h"
#include "rules/CardList.h"
#include "rules/CardModel.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint32_t kHoverDelayMs = 300;
constexpr int kFaceCounts = 16;
constexpr int kFive = 4, kTen = 9, kKing = 12;  // face values of the 5, the 10 and the K

}  // namespace

void VamuTableBoard::ShowButton(ImageButton* button, bool show)
{
    if (button == nullptr)
        return;
    if (show)
        button->Show();
    else
        button->Hide();
    button->Invalidate();
}

bool VamuTableBoard::IsLookerOn()
{
    CGameAppBase* app = GetApplication();
    return app != nullptr && app->IsLookOn();
}

void VamuTableBoard::PlaySoundOnce(const char* name)
{
    PlaySound(name, 1, nullptr);
}

// The cards come in the order of the card array, not as they are seen; code that needs the visible
// order goes by position. Empty slots are skipped, so the result holds no null.
std::vector<VamuCardSprite*> VamuTableBoard::OwnHand()
{
    std::vector<VamuCardSprite*> hand;
    const int own = OwnSeat();
    for (VamuCardSprite* card : cards)
        if (card != nullptr && card->state == CARD_IN_HAND && card->owner == own && card->view == 0)
            hand.push_back(card);
    return hand;
}

// ---- the mouse on the cards ----

void VamuTableBoard::OnCardEvent(EngineMessage& message)
{
    // The message carries a sprite's address as a number. It is only compared with the sprites the
    // board holds, so an address that matches none of them is dropped without being dereferenced.
    VamuCardSprite* card = nullptr;
    for (VamuCardSprite* candidate : cards)
        if (candidate != nullptr && reinterpret_cast<uintptr_t>(candidate) == message.data)
            card = candidate;
    if (card == nullptr)
        return;
    const bool presses = message.code == MSG_CARD_LEFT_DOWN || message.code == MSG_CARD_RIGHT_DOWN;
    // A press on a card ends auto-play first and then still does its normal work, so the same
    // click can also throw or start a selection.
    if (presses && autoPlay)
        ToggleAutoPlay();
    if (message.code == MSG_CARD_RIGHT_DOWN) {
        Throw();
        return;
    }
    if (message.code == MSG_CARD_ENTER) {
        OnCardEnter(card);
        return;
    }
    if (message.code == MSG_CARD_LEAVE) {
        SetCursor(arrowCursor);
        card->hovered = 0;
        card->Update();
        return;
    }
    // The events below change the selection, so they count only for the player's own hand. The
    // right button, entering and leaving were handled above for other cards too.
    const bool own = card->state == CARD_IN_HAND && card->owner == OwnSeat() && card->view == 0;
    if (!own || IsLookerOn())
        return;
    if (message.code == MSG_CARD_LEFT_DOWN) {
        dragAnchor = card->position;
        card->dragMarked = 1;
        card->Update();
    } else if (message.code == MSG_CARD_DRAG) {
        OnCardDrag(card);
    } else if (message.code == MSG_CARD_LEFT_UP) {
        ToggleDragMarked(0, 0);
    }
}

void VamuTableBoard::OnCardEnter(VamuCardSprite* card)
{
    if (card->state != CARD_IN_HAND || card->view != 0)
        return;
    SetCursor(handCursor);
    if (card->owner != OwnSeat() || card->hovered)
        return;
    for (VamuCardSprite* other : OwnHand())
        if (other != card && other->hovered) {
            other->hovered = 0;
            other->Update();
        }
    // A card with a recent selectTime is not highlighted at once: with 1000 it is refused at 1300,
    // since 300 is not greater than 300, and accepted from 1301 on.
    if (GetTime() - card->selectTime > kHoverDelayMs) {
        card->hovered = 1;
        card->Update();
    }
}

void VamuTableBoard::OnCardDrag(VamuCardSprite* dragged)
{
    InputState state{};
    GetInputState(&state);
    // The whole hand is marked afresh on each move, so cards the mouse has drawn back from lose
    // their mark. Only the horizontal position is tested, and where cards overlap the one with the
    // greatest depth wins.
    const std::vector<VamuCardSprite*> hand = OwnHand();
    VamuCardSprite* under = nullptr;
    int greatest = 0;
    for (VamuCardSprite* card : hand) {
        greatest = std::max(greatest, card->position);
        if (card->GetLeft() <= state.x && state.x < card->GetRight() &&
            (under == nullptr || card->GetDepth() > under->GetDepth()))
            under = card;
    }
    if (dragAnchor == -1) {
        dragAnchor = under != nullptr ? under->position : dragged->position;
        return;
    }
    // Off the cards, the range runs to an end of the hand: the last position if the mouse is right
    // of the dragged card, position 0 otherwise. With the anchor at 7 and the mouse over position
    // 3, low is 3 and high is 7, so both directions work.
    const int b = under != nullptr ? under->position : (state.x > dragged->GetX() ? greatest : 0);
    const int low = std::min(dragAnchor, b), high = std::max(dragAnchor, b);
    for (VamuCardSprite* card : hand) {
        const int marked = card->position >= low && card->position <= high ? 1 : 0;
        if (card->dragMarked != marked) {
            card->dragMarked = marked;
            card->Update();
        }
    }
}

// Ends a drag or a plain click, where the press has marked one card. If all marked cards are
// selected they are put back, otherwise all become selected: of three marked cards with two
// selected, the third joins them.
void VamuTableBoard::ToggleDragMarked(int, int)
{
    std::vector<VamuCardSprite*> marked;
    for (VamuCardSprite* card : OwnHand())
        if (card->dragMarked)
            marked.push_back(card);
    const bool allSelected =
        !marked.empty() && std::all_of(marked.begin(), marked.end(), [](VamuCardSprite* c) { return c->selected; });
    for (VamuCardSprite* card : marked) {
        if (allSelected)
            card->Deselect();
        else
            card->SelectNow();
    }
    dragAnchor = -1;
    PlaySoundOnce("Snd_HitCard");
    UpdateThrowButton();
    UpdateGroupButtons();
}

// ---- selections ----

void VamuTableBoard::DeselectAll()
{
    // The group buttons are refreshed here but the throw button is not, so a caller that selects
    // nothing afterwards calls UpdateThrowButton itself.
    for (VamuCardSprite* card : OwnHand())
        if (card->selected) {
            card->selected = 0;
            card->Update();
        }
    selectedCount = 0;
    UpdateGroupButtons();
}

bool VamuTableBoard::SelectIds(const int* ids, int n)
{
    std::vector<VamuCardSprite*> hand = OwnHand();
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (!IsValidCardId(ids[i]))
            continue;
        for (VamuCardSprite*& card : hand)
            if (card != nullptr && card->cardId == ids[i]) {
                card->SelectNow();
                card = nullptr;  // each card object once, for the two copies of an id
                any = true;
                break;
            }
    }
    return any;
}

void VamuTableBoard::SelectCards(const int* ids, int n)
{
    if (ids != nullptr)
        SelectIds(ids, n);
}

// Takes faces held exactly n times: with three 7s and two 9s, n = 2 selects only the nines. It
// adds to the present selection, which is why ToggleSelectKind clears that first.
void VamuTableBoard::SelectByCount(int n, uint32_t)
{
    int hand[kHandSize];
    const int count = GetHandIds(hand, kHandSize);
    int faces[kFaceCounts];
    CountFaces(hand, count, faces);
    for (VamuCardSprite* card : OwnHand()) {
        const int face = IsValidCardId(card->cardId) ? CardValue(card->cardId, 0) : -1;
        if (face >= 0 && face < kFaceCounts && faces[face] == n)
            card->SelectNow();
    }
    UpdateThrowButton();
}

void VamuTableBoard::SelectSameFace(int face)
{
    for (VamuCardSprite* card : OwnHand())
        if (IsValidCardId(card->cardId) && CardValue(card->cardId, 0) == face)
            card->SelectNow();
    UpdateThrowButton();
}

// Works as a switch for each kind. The old selection goes in either case; a repeat of the current
// kind stops there, while another kind is remembered and selected.
void VamuTableBoard::ToggleSelectKind(uint32_t command)
{
    PlaySoundOnce("Snd_HitCard");
    DeselectAll();
    if (selectKind == command) {
        UpdateThrowButton();
        selectKind = 0;
        return;
    }
    selectKind = command;
    int hand[kHandSize];
    const int count = GetHandIds(hand, kHandSize);
    int faces[kFaceCounts];
    CountFaces(hand, count, faces);
    switch (command) {
    case CMD_SINGLES:
        SelectByCount(1, command);
        break;
    case CMD_PAIRS:
        SelectByCount(2, command);
        break;
    case CMD_BOMBS:
        // The jokers count together: two of them make a bomb, a lone one is left out. Other faces
        // need 3 to 8 cards, so four 9s, two 6s and one joker give only the nines.
        if (faces[kSmallJokerValue] + faces[kBigJokerValue] >= 2) {
            SelectSameFace(kSmallJokerValue);
            SelectSameFace(kBigJokerValue);
        }
        for (int face = 1; face <= 13; ++face)
            if (faces[face] >= 3 && faces[face] <= 8)
                SelectSameFace(face);
        UpdateThrowButton();
        break;
    case CMD_FIVE_TEN_KING:
        SelectFiveTenKing();
        break;
    default:
        break;
    }
}

void VamuTableBoard::SelectSingles(uint32_t command)
{
    ToggleSelectKind(command);
}

void VamuTableBoard::SelectPairs(uint32_t command)
{
    ToggleSelectKind(command);
}

void VamuTableBoard::SelectBombs(uint32_t command)
{
    ToggleSelectKind(command);
}

void VamuTableBoard::SelectFiveTenKing()
{
    // The fives, tens and kings of each suit; one-suit triples first, then mixed ones.
    std::array<std::vector<int>, 3> bySuit[4];
    std::vector<int> loose[3];
    int hand[kHandSize];
    const int count = GetHandIds(hand, kHandSize);
    for (int i = 0; i < count; ++i) {
        const int id = hand[i];
        if (!IsValidCardId(id))
            continue;
        const int face = CardValue(id, 0);
        const int which = face == kFive ? 0 : (face == kTen ? 1 : (face == kKing ? 2 : -1));
        const int suit = CardSuit(id, 0);
        if (which >= 0 && suit >= 0 && suit < 4)
            bySuit[suit][static_cast<size_t>(which)].push_back(id);
    }
    std::vector<int> chosen;
    // Say suit 0 holds two 5s, a 10 and a K, suit 1 a 10 and suit 2 a K. The first loop takes one
    // triple from suit 0; the 5 left over meets the other 10 and K in loose and makes a mixed
    // triple, six cards in all.
    for (auto& suit : bySuit) {
        while (!suit[0].empty() && !suit[1].empty() && !suit[2].empty())
            for (auto& part : suit) {
                chosen.push_back(part.back());
                part.pop_back();
            }
        for (size_t k = 0; k < 3; ++k)
            loose[k].insert(loose[k].end(), suit[k].begin(), suit[k].end());
    }
    while (!loose[0].empty() && !loose[1].empty() && !loose[2].empty())
        for (auto& part : loose) {
            chosen.push_back(part.back());
            part.pop_back();
        }
    SelectCards(chosen.data(), static_cast<int>(chosen.size()));
    UpdateThrowButton();
}

// ---- grouping ----

void VamuTableBoard::GroupSelected()
{
    std::vector<VamuCardSprite*> hand = OwnHand();
    int greatest = 0;
    for (VamuCardSprite* card : hand)
        greatest = std::max(greatest, card->groupMark);
    std::vector<VamuCardSprite*> chosen;
    for (VamuCardSprite* card : hand)
        if (card->selected)
            chosen.push_back(card);
    // ArrangeHand puts greater marks first, so the card with the highest position gets the
    // smallest new mark. With no group yet, positions 2, 5 and 9 get marks 3, 2 and 1 and move to
    // the front in their old order, ahead of earlier groups.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](VamuCardSprite* a, VamuCardSprite* b) { return a->position > b->position; });
    for (VamuCardSprite* card : chosen) {
        card->groupMark = ++greatest;
        card->selected = 0;
    }
    ArrangeHand(sortType);
    UpdateGroupButtons();
}

void VamuTableBoard::Ungroup()
{
    for (VamuCardSprite* card : cards)
        if (card != nullptr) {
            card->groupMark = 0;
            card->selected = 0;
        }
    ArrangeHand(sortType);
    UpdateGroupButtons();
}

void VamuTableBoard::UpdateGroupButtons()
{
    if (IsLookerOn() || (resultBox != nullptr && resultBox->IsShown()))
        return;
    bool anySelected = false, anyGrouped = false;
    for (VamuCardSprite* card : OwnHand()) {
        anySelected = anySelected || card->selected;
        anyGrouped = anyGrouped || card->groupMark != 0;
    }
    // Ungrouping is offered only while nothing is selected and some card has a group mark;
    // otherwise the group button takes its place.
    const bool restore = !anySelected && anyGrouped;
    ShowButton(ungroupButton, restore);
    ShowButton(groupButton, !restore);
}

// ---- sorting ----

void VamuTableBoard::ArrangeHand(int type)
{
    // Types 1 and 4 sort by size, 6 and 5 by how many cards of the face are held; 1 and 6 put the
    // greatest first, 4 and 5 the smallest. The order is stored in the sprites' positions, and the
    // card array stays as it is.
    const int level = CVamuRules::BoardRules().GetLevelFace();
    std::vector<VamuCardSprite*> hand = OwnHand();
    int ids[kHandSize];
    FillMinusOne(ids, kHandSize);
    int n = 0;
    for (VamuCardSprite* card : hand)
        if (n < kHandSize)
            ids[n++] = card->cardId;
    int faces[kFaceCounts];
    CountFaces(ids, n, faces);
    const bool byCount = type == 5 || type == 6;
    const bool ascending = type == 4 || type == 5;
    auto key = [&](const VamuCardSprite* card) -> long {
        // Grouped cards come first in both directions: the factor lifts their key above the loose
        // ones, and the sign turns for ascending sorts. By count, eight cards of order 12 in suit
        // 3 give 3 + 10 * (12 + 800) = 8123, still below the 10000 of mark 1.
        if (card->groupMark != 0)
            return (byCount ? 10000L : 1000L) * card->groupMark * (ascending ? -1 : 1);
        if (!IsValidCardId(card->cardId))
            return 0;
        const int order = CardOrder(card->cardId, level, 0);
        const int face = CardValue(card->cardId, 0);
        const int held = face >= 0 && face < kFaceCounts ? faces[face] : 0;
        return CardSuit(card->cardId, 0) + 10L * (byCount ? order + 100L * held : order);
    };
    // Equal keys by card id, so the order is the same every time.
    std::stable_sort(hand.begin(), hand.end(), [&](const VamuCardSprite* a, const VamuCardSprite* b) {
        const long ka = key(a), kb = key(b);
        if (ka != kb)
            return ascending ? ka < kb : ka > kb;
        return a->cardId < b->cardId;
    });
    for (size_t k = 0; k < hand.size(); ++k) {
        hand[k]->position = static_cast<int>(k);
        hand[k]->groupCount = static_cast<int>(hand.size());
        hand[k]->Update();
    }
}

// Sorts ids in place, greatest order first, with the -1 entries at the end. The returned count
// therefore tells how many leading entries are cards.
int VamuTableBoard::PickPlayable(int* ids, int n)
{
    if (ids == nullptr || n <= 0)
        return 0;
    const int level = CVamuRules::BoardRules().GetLevelFace();
    auto key = [level](int id) { return id + 1000 * CardOrder(id, level, 0); };
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (ids[i] != -1)
            ++count;
    std::stable_sort(ids, ids + n, [&](int a, int b) {
        if (a == -1 || b == -1)
            return b == -1 && a != -1;
        return key(a) > key(b);
    });
    return count;
}

void VamuTableBoard::ShowSortButtons(int show)
{
    if (IsLookerOn()) {
        ShowButton(askCardViewButton, true);
        return;
    }
    for (ImageButton* button : {singlesButton, pairsButton, fiveTenKingButton, bombsButton, autoPlayButton,
                                groupButton, voiceButton, cardStyleButton, pointsButton, sizeSortButton,
                                countSortButton})
        ShowButton(button, show != 0);
    ShowButton(ungroupButton, false);
}

void VamuTableBoard::ToggleSizeSort()
{
    // This method drops the selection, so the remembered kind must go too; otherwise the next
    // press of that kind's button would only switch it off.
    selectKind = 0;
    sortType = sortType == 1 ? 4 : 1;
    if (sizeSortButton != nullptr) {
        ImageFrameInfo image{};
        GetImage(&image, sortType == 4 ? "btn_SortSmall" : "btn_SortBig", 0);
        sizeSortButton->SetImage(image, 1);
    }
    for (VamuCardSprite* card : OwnHand())
        card->selected = 0;
    ArrangeHand(sortType);
    PlaySoundOnce("snd_sort");
}

void VamuTableBoard::ToggleCountSort()
{
    selectKind = 0;
    sortType = sortType == 6 ? 5 : 6;
    for (VamuCardSprite* card : OwnHand())
        card->selected = 0;
    ArrangeHand(sortType);
    PlaySoundOnce("snd_sort");
}

// Refuses a candidate that splits a set: two 8s out of three held fail, all three pass. The jokers
// are judged as one set. A candidate with a 5, a 10 and a K passes at once. handFaces must be
// counted from the hand the candidate came from.
bool VamuTableBoard::KeepsGroupsWhole(const CardCombo& candidate, const int* handFaces)
{
    int faces[kFaceCounts];
    const int n = std::clamp<int>(candidate.count, 0, kComboMaxCards);
    CountFaces(candidate.cards, n, faces);
    if (faces[kFive] > 0 && faces[kTen] > 0 && faces[kKing] > 0)
        return true;
    for (int face = 1; face <= 13; ++face)
        if (faces[face] != 0 && faces[face] != handFaces[face])
            return false;
    const int jokers = faces[kSmallJokerValue] + faces[kBigJokerValue];
    return jokers == 0 || jokers == handFaces[kSmallJokerValue] + handFaces[kBigJokerValue];
}

// Composite plays: the bomb parts of a card set, the next pair of parts above a
// candidate, the split of one large group, and the cards a composite takes.

#include "rules/CVamuRules.h"

#include "rules/CardList.h"
#include "rules/CardModel.h"
#include "rules/ComboHand.h"
#include "rules/ComboTypes.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kPartCapacity = 16;
constexpr int kUsedIdSlots = 6;
// Two decks hold at most eight cards of one order.
constexpr int kMaxSameOrder = 8;

enum class PartKind { SameFace, FiveTenKing, Jokers };

struct CompositePart {
    int value;
    PartKind kind;
    int order;  // same-face groups
    int size;   // number of cards
    int ids[3]; // 510K: five, ten, king
};

// The fives, tens and kings of a set, in list order, by raw face.
struct FaceCards {
    int ids[3][kComboHandCards];
    int suits[3][kComboHandCards];
    int count[3];
};

struct TripleUse {
    bool used[3][kComboHandCards];
};

int FaceSlot(int id)
{
    const int face = CardFace(id, 0);
    return face == kFaceFive ? 0 : face == kFaceTen ? 1 : face == kFaceKing ? 2 : -1;
}

// Collects the valid ids of raw face 4, 9 and 12 that are not in the excluded list.
void CollectFaceCards(FaceCards& faces, const int* cards, int n, const int* excluded, int excludedLength)
{
    faces.count[0] = faces.count[1] = faces.count[2] = 0;
    for (int i = 0; i < n; ++i) {
        const int id = cards[i];
        if (!IsValidCardId(id) || IsIdInList(excluded, excludedLength, id))
            continue;
        const int slot = FaceSlot(id);
        if (slot < 0)
            continue;
        faces.ids[slot][faces.count[slot]] = id;
        faces.suits[slot][faces.count[slot]] = CardSuit(id, 0);
        ++faces.count[slot];
    }
}

int FirstFree(const FaceCards& faces, const TripleUse& use, int slot, int suit)
{
    for (int i = 0; i < faces.count[slot]; ++i)
        if (!use.used[slot][i] && (suit < 0 || faces.suits[slot][i] == suit))
            return i;
    return -1;
}

// The 510K of the highest value among the unused cards, the first one in five,
// ten, king nesting order on equal values: a one-suit triple takes the first free
// five, ten and king of its suit; a mixed one the first free five, ten and king.
// Marks its cards used and writes their ids. Returns 430..434, or 0.
int TakeBestTriple(const FaceCards& faces, TripleUse& use, int ids[3])
{
    static constexpr int kSuitsByValue[4][2] = {{2, 434}, {0, 433}, {3, 432}, {1, 431}};
    int pick[3] = {-1, -1, -1};
    int value = 0;
    for (const auto& [suit, suitValue] : kSuitsByValue) {
        for (int slot = 0; slot < 3; ++slot)
            pick[slot] = FirstFree(faces, use, slot, suit);
        if (pick[0] >= 0 && pick[1] >= 0 && pick[2] >= 0) {
            value = suitValue;
            break;
        }
    }
    if (value == 0) {
        for (int slot = 0; slot < 3; ++slot)
            pick[slot] = FirstFree(faces, use, slot, -1);
        if (pick[0] < 0 || pick[1] < 0 || pick[2] < 0)
            return 0;
        value = k510KMixed;
    }
    for (int slot = 0; slot < 3; ++slot) {
        use.used[slot][pick[slot]] = true;
        ids[slot] = faces.ids[slot][pick[slot]];
    }
    return value;
}

// What the part listing reads from a set.
struct PartSource {
    int histogram[kOrderHistogramSize]; // by order
    int faceOrders[3];                  // orders of the five, ten and king
    FaceCards faces;
};

class PartList {
public:
    PartList(CompositePart* parts, int capacity) : parts_(parts), capacity_(capacity) {}

    void Add(const CompositePart& part)
    {
        if (count_ < capacity_)
            parts_[count_++] = part;
    }
    int Count() const { return count_; }

private:
    CompositePart* parts_;
    int capacity_;
    int count_ = 0;
};

int ListParts(const PartSource& source, int pass, CompositePart* parts, int capacity)
{
    PartList list(parts, capacity);
    if (pass < 0 || pass > 2 || capacity <= 0)
        return 0;
    int histogram[kOrderHistogramSize];
    std::copy(source.histogram, source.histogram + kOrderHistogramSize, histogram);
    TripleUse use{};

    const int small = histogram[kSmallJokerOrder];
    const int big = histogram[kBigJokerOrder];
    if (small + big >= 2) {
        const int value = 100 * (small + big) + 250 + (big == 0 ? 1 : 0) + (small == 0 ? 2 : 0);
        list.Add({value, PartKind::Jokers, 0, small + big, {-1, -1, -1}});
    }
    auto add510K = [&]() {
        CompositePart part{0, PartKind::FiveTenKing, 0, 3, {-1, -1, -1}};
        part.value = TakeBestTriple(source.faces, use, part.ids);
        if (part.value == 0)
            return false;
        list.Add(part);
        return true;
    };
    auto reduceFaces = [&]() {
        for (int order : source.faceOrders)
            if (order >= 0 && order < kOrderHistogramSize && histogram[order] > 0)
                --histogram[order];
    };
    // Adds the same-face groups; true when one of them is of a five, ten or king order.
    auto addSameFace = [&]() {
        bool faceOrder = false;
        for (int order = 0; order < kSameFaceOrderLimit; ++order) {
            if (histogram[order] < 3)
                continue;
            list.Add(
                {order + 100 * histogram[order], PartKind::SameFace, order, histogram[order], {-1, -1, -1}});
            faceOrder = faceOrder || std::find(std::begin(source.faceOrders), std::end(source.faceOrders),
                                               order) != std::end(source.faceOrders);
        }
        return faceOrder;
    };

    switch (pass) {
    case 0:
        if (addSameFace())
            break;
        if (add510K())
            add510K();
        break;
    case 1:
        if (add510K())
            reduceFaces();
        if (addSameFace())
            break;
        add510K();
        break;
    default:
        for (int i = 0; i < 2; ++i)
            if (add510K())
                reduceFaces();
        addSameFace();
        break;
    }
    return list.Count();
}

void LoadPartSource(PartSource& source, const ComboHand& hand, int level)
{
    std::fill(std::begin(source.histogram), std::end(source.histogram), 0);
    for (int i = 0; i < hand.n; ++i)
        if (hand.orders[i] >= 0 && hand.orders[i] < kOrderHistogramSize)
            ++source.histogram[hand.orders[i]];
    source.faceOrders[0] = ValueOrder(kFaceFive, level, 0);
    source.faceOrders[1] = ValueOrder(kFaceTen, level, 0);
    source.faceOrders[2] = ValueOrder(kFaceKing, level, 0);
    CollectFaceCards(source.faces, hand.ids, hand.n, nullptr, 0);
}

// Ascending by value; equal values keep their listing order. No allocation.
void SortParts(CompositePart* parts, int count)
{
    for (int i = 1; i < count; ++i) {
        const CompositePart part = parts[i];
        int j = i;
        for (; j > 0 && parts[j - 1].value > part.value; --j)
            parts[j] = parts[j - 1];
        parts[j] = part;
    }
}

// Appends up to count ids to the combination.
void AppendIds(CardCombo& combo, const int* ids, int count)
{
    for (int i = 0; i < count; ++i)
        AppendComboCard(combo, ids[i]);
}

// The cards of the composite of the two parts, from a scratch copy of the hand. The
// 510Ks are the very triples the listing paired; the same-face groups take their
// size from what is left; the kind of the low part fixes the layout. False when
// the hand does not hold the parts' cards.
bool TakeCompositeCards(ComboHand hand, const CompositePart& low, const CompositePart& high,
                        CardCombo& result)
{
    const CompositePart* pair[2] = {&low, &high};
    int tripleIds[6];
    int triples = 0;
    // The stronger 510K first, as a best-first pick would give them; of two equal ones
    // the first found (the low part, as the sort keeps the listing order of ties).
    const bool highFirst =
        high.kind == PartKind::FiveTenKing && low.kind == PartKind::FiveTenKing && high.value > low.value;
    for (int i = 0; i < 2; ++i) {
        const CompositePart& part = *pair[highFirst ? 1 - i : i];
        if (part.kind != PartKind::FiveTenKing)
            continue;
        for (int id : part.ids) {
            if (!TakeHandCard(hand, id))
                return false;
            tripleIds[triples++] = id;
        }
    }
    int sameFace[kComboMaxCards];
    int sameFaceCount = 0;
    if (low.kind == PartKind::SameFace && high.kind == PartKind::SameFace && low.order == high.order) {
        TakeHandCards(hand, low.order, low.size + high.size, sameFace, kComboMaxCards, &sameFaceCount, true);
    } else {
        for (const CompositePart* part : pair)
            if (part->kind == PartKind::SameFace)
                TakeHandCards(hand, part->order, part->size, sameFace, kComboMaxCards, &sameFaceCount, true);
    }
    int jokers[kComboMaxCards];
    int jokerCount = 0;
    if (low.kind == PartKind::Jokers || high.kind == PartKind::Jokers) {
        TakeHandCards(hand, kSmallJokerOrder, kComboMaxCards, jokers, kComboMaxCards, &jokerCount, true);
        TakeHandCards(hand, kBigJokerOrder, kComboMaxCards, jokers, kComboMaxCards, &jokerCount, true);
    }
    switch (low.kind) {
    case PartKind::SameFace:
        AppendIds(result, sameFace, sameFaceCount);
        AppendIds(result, jokers, jokerCount);
        AppendIds(result, tripleIds, triples);
        break;
    case PartKind::FiveTenKing:
        AppendIds(result, tripleIds, triples);
        AppendIds(result, sameFace, sameFaceCount);
        AppendIds(result, jokers, jokerCount);
        break;
    case PartKind::Jokers:
        AppendIds(result, jokers, jokerCount);
        AppendIds(result, tripleIds, triples);
        AppendIds(result, sameFace, sameFaceCount);
        break;
    }
    return result.count == low.size + high.size;
}

} // namespace

int CVamuRules::ListCompositeParts(const int* cards, int n, int* parts, int capacity, int pass)
{
    ComboHand hand;
    LoadComboHand(hand, cards, n, GetLevelFace());
    PartSource source;
    LoadPartSource(source, hand, GetLevelFace());
    CompositePart found[kPartCapacity];
    const int count = ListParts(source, pass, found, std::min(capacity, kPartCapacity));
    for (int i = 0; i < count; ++i)
        parts[i] = found[i].value;
    return count;
}

int CVamuRules::PickBest510K(const int* cards, int n, int* usedIds)
{
    FaceCards faces;
    CollectFaceCards(faces, cards, ClampComboListLength(n), usedIds, kUsedIdSlots);
    TripleUse use{};
    int ids[3];
    const int value = TakeBestTriple(faces, use, ids);
    if (value == 0)
        return 0;
    int next = 0;
    for (int id : ids) {
        while (next < kUsedIdSlots && IsValidCardId(usedIds[next]))
            ++next;
        if (next == kUsedIdSlots)
            break;
        usedIds[next++] = id;
    }
    return value;
}

bool CVamuRules::TakeCardById(int* dest, int destLength, int* scratch, int scratchLength, int id)
{
    if (!IsValidCardId(id))
        return false;
    int slot = 0;
    while (slot < destLength && IsValidCardId(dest[slot]))
        ++slot;
    if (slot >= destLength)
        return false;
    for (int i = 0; i < scratchLength; ++i) {
        if (scratch[i] == id) {
            dest[slot] = id;
            scratch[i] = kNoCard;
            return true;
        }
    }
    return false;
}

bool CVamuRules::NextComposite(const int* cards, int n, const int* /*histogram*/, CardCombo& candidate)
{
    // The walk starts from the candidate as it is, a split code (high part 0) on the
    // table too: every composite whose parts both lie above it is offered.
    return NextCompositeAbove(cards, n, candidate);
}

bool CVamuRules::NextCompositeAbove(const int* cards, int n, CardCombo& candidate)
{
    if (n <= 0 || candidate.type == 0)
        return false;
    uint32_t low = 0;
    uint32_t high = 0;
    if (candidate.type == kPlayComposite) {
        low = CompositeLowPart(candidate.value);
        high = CompositeHighPart(candidate.value);
    }
    // Against a split code only a greater split code is above it.
    const bool aboveSplitCode = candidate.type == kPlayComposite && high == 0;
    const int level = GetLevelFace();
    ComboHand hand;
    LoadComboHand(hand, cards, n, level);
    PartSource source;
    LoadPartSource(source, hand, level);

    CardCombo result;
    for (int pass = 0; pass < 3; ++pass) {
        CompositePart parts[kPartCapacity];
        const int count = ListParts(source, pass, parts, kPartCapacity);
        SortParts(parts, count);
        int lowAt = 0;
        while (lowAt < count && static_cast<uint32_t>(parts[lowAt].value) <= low)
            ++lowAt;
        int highAt = lowAt + 1;
        while (highAt < count && static_cast<uint32_t>(parts[highAt].value) <= high)
            ++highAt;
        if (highAt >= count)
            continue;
        StartCombo(result, kPlayComposite, kBeatComposite,
                   CompositeValue(parts[lowAt].value, parts[highAt].value));
        if (TakeCompositeCards(hand, parts[lowAt], parts[highAt], result)) {
            candidate = result;
            return true;
        }
    }

    // One large group split in two.
    const int* histogram = source.histogram;
    for (int order = 0; order < kSameFaceOrderLimit; ++order) {
        const int cardsOfOrder = histogram[order];
        if (cardsOfOrder < 6 || cardsOfOrder > kMaxSameOrder)
            continue;
        int splits = 0;
        int code = 0;
        int digit = 1;
        int lastSplit = 0;
        for (int i = 3; i <= cardsOfOrder / 2; ++i) {
            if (static_cast<uint32_t>(order + 100 * i) > low &&
                static_cast<uint32_t>(order + 100 * (cardsOfOrder - i)) > high) {
                ++splits;
                code += i * digit;
                digit *= 10;
                lastSplit = i;
            }
        }
        if (splits == 0)
            continue;
        const CompositePart lowPart{
            order + 100 * lastSplit, PartKind::SameFace, order, lastSplit, {-1, -1, -1}};
        const int highSize = cardsOfOrder - lastSplit;
        const CompositePart highPart{
            order + 100 * highSize, PartKind::SameFace, order, highSize, {-1, -1, -1}};
        const int value = splits == 1 ? CompositeValue(lowPart.value, highPart.value) : code;
        if (splits > 1 && aboveSplitCode && static_cast<uint32_t>(code) <= low)
            continue;
        StartCombo(result, kPlayComposite, kBeatComposite, value);
        if (!TakeCompositeCards(hand, lowPart, highPart, result))
            return false;
        candidate = result;
        return true;
    }

    // Two small and two big jokers.
    if (histogram[kSmallJokerOrder] == 2 && histogram[kBigJokerOrder] == 2 && low <= 450 && high <= 451) {
        const CompositePart smallPart{451, PartKind::Jokers, 0, 2, {-1, -1, -1}};
        const CompositePart bigPart{452, PartKind::Jokers, 0, 2, {-1, -1, -1}};
        StartCombo(result, kPlayComposite, kBeatComposite, CompositeValue(451, 452));
        if (!TakeCompositeCards(hand, smallPart, bigPart, result))
            return false;
        candidate = result;
        return true;
    }
    return false;
}

// The card-rules layer's combination family: whether a play answers another, and
// picking the strongest or the answering reading from a list.

#include "rules/CCardRules.h"

#include "rules/CardFamilyTypes.h"

#include <algorithm>
#include <cstring>

namespace {

// Decides whether one card reading beats another and narrows a list to the winner in its first
// slot. A reading must carry the other's type in its beatMask; between equal types the higher
// value wins, while a different type wins by the mask alone. The strongest pick compares list
// entries among themselves, and the answering pick starts from the last play and raises the bar
// with each entry it accepts.
bool Answers(const CardCombo& entry, int bestType, int32_t bestValue)
{
    if ((entry.beatMask & bestType) == 0)
        return false;
    // Values compare as unsigned, so a negative one would rank above every non-negative one.
    return entry.type != bestType || static_cast<uint32_t>(entry.value) > static_cast<uint32_t>(bestValue);
}

void CopyReading(CardCombo& to, const CardCombo& from)
{
    to.type = from.type;
    to.beatMask = from.beatMask;
    to.value = from.value;
    std::memcpy(to.cards, from.cards, sizeof to.cards);
}

} // namespace

bool CCardRules::CanBeat(const CardCombo& last, const CardCombo& candidate) const
{
    return Answers(candidate, last.type, last.value);
}

bool CCardRules::PickStrongestCombination(CardComboList& list) const
{
    int count = std::min(list.count, kComboListCapacity);
    if (count <= 1)
        return true;
    int best = 0;
    for (int i = 1; i < count; ++i)
        if (Answers(list.entries[i], list.entries[best].type, list.entries[best].value))
            best = i;
    // When the first entry is already strongest the list stays as it is, so callers should read
    // entry 0.
    if (best != 0) {
        CopyReading(list.entries[0], list.entries[best]);
        list.count = 1;
    }
    return true;
}

bool CCardRules::PickAnsweringChain(const CardCombo& last, CardComboList& list, AnswersBest answers)
{
    int count = std::min(list.count, kComboListCapacity);
    if (count <= 0)
        return false;
    CardCombo best;
    ClearCombo(best);
    best.type = last.type;
    best.value = last.value;
    best.beatMask = list.entries[0].beatMask;
    bool taken = false;
    for (int i = 0; i < count; ++i) {
        const CardCombo& entry = list.entries[i];
        // The mask is tested against the best so far, not the last play. After a pair of value 5,
        // entries 8 and 7 of that type leave 8, as 7 no longer answers it.
        if ((entry.beatMask & best.type) == 0 || !answers(entry, best, last))
            continue;
        CopyReading(best, entry);
        taken = true;
    }
    // Without an accepted entry the list is left unchanged.
    if (!taken)
        return false;
    CopyReading(list.entries[0], best);
    list.count = 1;
    return true;
}

bool CCardRules::PickBeatingCombination(const CardCombo& last, CardComboList& list) const
{
    return PickAnsweringChain(last, list,
                              [](const CardCombo& entry, const CardCombo& best, const CardCombo&) {
                                  return Answers(entry, best.type, best.value);
                              });
}

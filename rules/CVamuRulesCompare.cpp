// Whether one play answers another, and the pick among the readings of a card set.

#include "rules/CVamuRules.h"

#include "rules/ComboTypes.h"

namespace {

bool HasCountRule(int type)
{
    return type == kPlayStraight || type == kPlayPairRun;
}

// Compares as unsigned, so a negative value ranks above every non-negative one: -1 counts as
// 4294967295.
bool Greater(int32_t a, int32_t b)
{
    return static_cast<uint32_t>(a) > static_cast<uint32_t>(b);
}

} // namespace

bool CVamuRules::CanBeat(const CardCombo& last, const CardCombo& candidate) const
{
    if ((candidate.beatMask & last.type) == 0)
        return false;
    // Across types the mask alone decides; values and card counts are not compared.
    if (candidate.type != last.type)
        return true;
    if (HasCountRule(candidate.type) && candidate.count != last.count)
        return false;
    // The low part must rise strictly, whatever the high part: parts 305 and 608 do not answer 305
    // and 407.
    if (candidate.type == kPlayComposite && CompositeLowPart(candidate.value) <= CompositeLowPart(last.value))
        return false;
    return Greater(candidate.value, last.value);
}

bool CVamuRules::PickBeatingCombination(const CardCombo& last, CardComboList& list) const
{
    return PickAnsweringChain(
        last, list, [](const CardCombo& entry, const CardCombo& best, const CardCombo& lastPlay) {
            // A change of type is taken without comparing values, even against the running best.
            if (entry.type != best.type)
                return true;
            if (entry.type == kPlayComposite) {
                // A split code (high part 0) is taken as it is.
                uint32_t high = CompositeHighPart(entry.value);
                return high == 0 || (high > CompositeHighPart(best.value) &&
                                     CompositeLowPart(entry.value) > CompositeLowPart(best.value));
            }
            // The value is measured against the running best, but the card count against the last
            // play.
            return Greater(entry.value, best.value) &&
                   (!HasCountRule(entry.type) || entry.count == lastPlay.count);
        });
}

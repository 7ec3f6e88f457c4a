#pragma once
// Helpers shared by the card-rules layer's counting, searches and readers.

#include "rules/CardCombo.h"
#include "rules/CardFamilyTypes.h"

#include <algorithm>

namespace card_family {

// Starts a reading of the family: cleared, with its type, beat mask and value.
inline void BeginReading(CardCombo& reading, int type, int value)
{
    ClearCombo(reading);
    reading.type = type;
    reading.beatMask = FamilyBeatMask(type);
    reading.value = value;
}

// The wild cards that stand in when `have` cards are there and `need` are wanted.
inline int Shortfall(int have, int need)
{
    return have >= need ? 0 : need - std::max(have, 0);
}

} // namespace card_family

/*
 * Builds single plays: a play is cleared or given a header, with every slot at -1 and the count at
 * 0, then AppendComboCard adds ids at the count, refusing without change once it is outside 0..63.
 */
#include "rules/CardCombo.h"

#include "rules/CardList.h"

#include <cstring>

void ClearCombo(CardCombo& combo)
{
    combo.type = 0;
    combo.beatMask = 0;
    combo.value = 0;
    combo.count = 0;
    FillMinusOne(combo.cards, kComboMaxCards);
}

void ZeroComboList(CardComboList& list)
{
    std::memset(&list, 0, sizeof list);
}

void StartCombo(CardCombo& combo, int type, int beatMask, int value)
{
    combo.type = type;
    combo.beatMask = beatMask;
    combo.value = value;
    combo.count = 0;
    FillMinusOne(combo.cards, kComboMaxCards);
}

bool AppendComboCard(CardCombo& combo, int id)
{
    if (combo.count < 0 || combo.count >= kComboMaxCards)
        return false;
    combo.cards[combo.count++] = id;
    return true;
}

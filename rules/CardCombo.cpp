#include "rules/CardCombo.h"

#include "rules/CardList.h"

void ClearCombo(CardCombo& combo)
{
    combo.type = 0;
    combo.beatMask = 0;
    combo.value = 0;
    combo.count = 0;
    FillMinusOne(combo.cards, kComboMaxCards);
}

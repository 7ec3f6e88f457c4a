#pragma once
// Cards, rules objects and list helpers for the tests of the card-rules layer's
// combination family.

#include "rules/CCardRules.h"

#include "rules/CVamuRules.h"
#include "rules/CardFamilyTypes.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace family_test {

// The card of a suit (0..3) and face value (1 the two .. 13 the ace), first deck.
inline int Card(int suit, int value)
{
    return suit * 13 + value - 1;
}
inline int Second(int id)
{
    return id + 54;
}
constexpr int kSmall = 52;
constexpr int kBig = 53;

// The layer on its own, with the game's card callbacks (level face 0: the two is
// the lowest order).
class LayerRules : public CCardRules {
public:
    LayerRules() : CCardRules(CVamuRules::GameCallbacks()) {}
};

// A layer game where the two of suit 2 (ids 26 and 80) is wild and wild cards are
// on through the table's option word.
class WildRules : public CCardRules {
public:
    WildRules() : CCardRules(CVamuRules::GameCallbacks()) { SetOption(kFamilyOptionWildCards); }
    bool IsWildCard(int id) override { return id >= 0 && id % 54 == 26; }
    bool IsWildValue(int value) override { return value == 1; }
    void SetOptions(int options) { SetOption(options); }
};
constexpr int kWild = 26;
constexpr int kWild2 = 80;

inline CardComboList EmptyList()
{
    CardComboList list;
    std::memset(&list, 0, sizeof list);
    return list;
}

inline CardComboList Find(CCardRules& rules, std::vector<int> cards, int flags = -1)
{
    CardComboList list = EmptyList();
    rules.FindCombinations(0, cards.data(), static_cast<int>(cards.size()), list, flags);
    return list;
}

inline std::vector<int> Cards(const CardCombo& combo)
{
    return std::vector<int>(combo.cards, combo.cards + std::max(combo.count, 0));
}

inline std::vector<int> Sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

inline CardCombo Combo(int type, int value, int count = 1)
{
    CardCombo combo;
    ClearCombo(combo);
    combo.type = type;
    combo.beatMask = FamilyBeatMask(type);
    combo.value = value;
    combo.count = count;
    return combo;
}

inline std::vector<int> Shuffled(std::mt19937& random)
{
    std::vector<int> ids(108);
    for (int i = 0; i < 108; ++i)
        ids[i] = i;
    std::shuffle(ids.begin(), ids.end(), random);
    return ids;
}

} // namespace family_test

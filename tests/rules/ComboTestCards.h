#pragma once
// Card ids for combination tests, named by order with the level face the two.

#include "rules/CardCombo.h"

#include <algorithm>
#include <initializer_list>
#include <random>
#include <vector>

namespace combo_test {

// Orders 2..13 are the three to the ace, 20 the two. Suits 0..3; deck 0 or 1.
inline int Card(int order, int suit = 0, int deck = 0)
{
    const int value = order == 20 ? 1 : order;
    return deck * 54 + suit * 13 + value - 1;
}
constexpr int kSmallJoker = 52;
constexpr int kBigJoker = 53;
constexpr int kSmallJoker2 = 106;
constexpr int kBigJoker2 = 107;

// n cards of one order, spread over suits and decks.
inline std::vector<int> Cards(int order, int n)
{
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Card(order, i % 4, i / 4));
    return out;
}

inline std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline CardCombo Play(int type, int value, int count)
{
    CardCombo c;
    ClearCombo(c);
    c.type = type;
    c.value = value;
    c.count = count;
    return c;
}

inline std::vector<int> CardsOf(const CardCombo& c)
{
    std::vector<int> out(c.cards, c.cards + std::clamp(c.count, 0, kComboMaxCards));
    return out;
}

// size distinct ids of the two decks.
inline std::vector<int> RandomHand(std::mt19937& random, int size)
{
    std::vector<int> deck(108);
    for (int i = 0; i < 108; ++i)
        deck[i] = i;
    std::shuffle(deck.begin(), deck.end(), random);
    deck.resize(size);
    return deck;
}

} // namespace combo_test

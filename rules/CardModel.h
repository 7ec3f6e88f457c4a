#pragma once
// What a card id means. Every caller asks about cards through the six forwarding
// functions below; the rules object installs the game's callbacks behind them.
//
// Card id: 0..107 (two decks of 54), -1 for an empty slot. With c = id mod 54:
// 0..51 are suit c / 13 and face value c mod 13 + 1 (1 the two .. 13 the ace),
// 52 the small joker (value 14), 53 the big joker (value 15).

constexpr int kNoCard = -1;
constexpr int kCardsPerDeck = 54;
constexpr int kCardIdCount = 108;
constexpr int kSmallJokerValue = 14;
constexpr int kBigJokerValue = 15;
constexpr int kJokerSuit = 5;
constexpr int kLevelOrder = 20;
constexpr int kSmallJokerOrder = 21;
constexpr int kBigJokerOrder = 22;

using CardValueFn = int (*)(int id, int context);
using CardSuitFn = int (*)(int id, int context);
using CardFaceFn = int (*)(int id, int context);
using CardPointsFn = int (*)(int id, int context);
using CardOrderFn = int (*)(int id, int level, int context);
using ValueOrderFn = int (*)(int value, int level, int context);

// The six process-wide callbacks, in the order the rules constructor receives them.
struct CardCallbacks {
    CardValueFn value;
    CardSuitFn suit;
    CardFaceFn face;
    CardPointsFn points;
    CardOrderFn cardOrder;
    ValueOrderFn valueOrder;
};

// Stores the callbacks that the forwarding functions call; null entries keep the
// ones in force.
void InstallCardCallbacks(const CardCallbacks& callbacks);
const CardCallbacks& InstalledCardCallbacks();

int CardValue(int id, int context);
int CardPoints(int id, int context);
int CardSuit(int id, int context);
int CardFace(int id, int context);
int ValueOrder(int value, int level, int context);
// ValueOrder of the card's face value; the stored order-of-card callback is not used.
int CardOrder(int id, int level, int context);

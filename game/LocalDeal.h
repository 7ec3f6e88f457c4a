#pragma once
// A deal at a local table of four computer seats: the seats taken, the cards dealt with
// the game's rules, and each seat's hand in the order the table shows it.

#include "rules/CVamuRules.h"

#include <array>
#include <string>
#include <vector>

struct DealtHands {
    std::array<std::vector<int>, 4> hands;  // card ids, in showing order
    std::array<int, 4> points{};            // the points each hand holds
    int level = 1;                          // the level face
    int turnedCard = -1;                    // the card turned to choose the leader, or -1
    int turnedSeat = -1;
};

// Seats four computer players and deals; false with the reason when the table refuses.
bool StartLocalDeal(CVamuRules& rules, std::string& error);
// The seat's cards in hand.
std::vector<int> HandOf(CVamuRules& rules, int seat);
// Sorts by the order of the level, low to high; ties by id.
void SortForShowing(std::vector<int>& ids, int level);
// The four hands as they stand now.
DealtHands TakeDealtHands(CVamuRules& rules);

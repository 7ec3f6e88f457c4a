// The client program. The table, the engine and the server connection join it as
// they are built; today it deals a local table with the card model and shows it.

#include "platform/RandomSource.h"
#include "rules/CVamuRules.h"
#include "rules/CardList.h"
#include "rules/CardModel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* FaceName(int value)
{
    static const char* names[] = {"?", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "SJ", "BJ"};
    return value >= 1 && value <= 15 ? names[value] : "?";
}

std::string CardName(int id)
{
    static const char suits[] = {'a', 'b', 'c', 'd', '?', ' '};
    int value = CardValue(id, 0);
    std::string name = FaceName(value);
    if (value < kSmallJokerValue)
        name.push_back(suits[CardSuit(id, 0)]);
    return name;
}

void PrintUsage()
{
    std::printf("usage: zabrik [--seed N]\n"
                "Deals two decks to the four seats of a local table and shows each hand\n"
                "in play order with its points. The networked client, the engine and the\n"
                "table screen are not part of this build yet.\n");
}

}  // namespace

int main(int argc, char** argv)
{
    bool seeded = false;
    unsigned long long seed = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            char* end = nullptr;
            seed = std::strtoull(argv[++i], &end, 10);
            if (!end || *end != '\0') {
                std::fprintf(stderr, "zabrik: --seed needs a decimal number\n");
                return 2;
            }
            seeded = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage();
            return 0;
        } else {
            std::fprintf(stderr, "zabrik: unknown argument '%s'\n", argv[i]);
            PrintUsage();
            return 2;
        }
    }

    CVamuRules rules;
    rules.SetLevelFace(1);
    const int level = rules.GetLevelFace();

    platform::RandomSource random = seeded ? platform::RandomSource(seed) : platform::RandomSource();
    std::vector<int> deck(kCardIdCount);
    for (int id = 0; id < kCardIdCount; ++id)
        deck[id] = id;
    for (int i = kCardIdCount - 1; i > 0; --i)
        std::swap(deck[i], deck[random.Below(static_cast<uint32_t>(i + 1))]);

    std::printf("Zabrik - a local deal of two decks (level face: the two)\n\n");
    int total = 0;
    for (int seat = 0; seat < 4; ++seat) {
        std::vector<int> hand(deck.begin() + seat * 27, deck.begin() + seat * 27 + 27);
        std::sort(hand.begin(), hand.end(), [level](int a, int b) {
            int oa = CardOrder(a, level, 0), ob = CardOrder(b, level, 0);
            return oa != ob ? oa < ob : a < b;
        });
        int points = 0;
        std::string line;
        for (int id : hand) {
            points += CardPoints(id, 0);
            line += CardName(id);
            line += ' ';
        }
        total += points;
        std::printf("seat %d (side %d, %3d points): %s\n", seat, seat % 2, points, line.c_str());
    }
    std::printf("\n%d points in play.\n", total);
    return 0;
}

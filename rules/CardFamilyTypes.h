#pragma once
// The card-rules layer's own combination family: one type bit each, with the masks
// of the combinations each type may answer. Histograms of the family are indexed
// by face value.

constexpr int kFamilySingle = 0x1;               // value: the order
constexpr int kFamilyPair = 0x2;                 // value: the order
constexpr int kFamilyTriple = 0x4;               // value: the order
constexpr int kFamilyTripleWithPair = 0x20;      // 10000 x order(triple) + order(pair)
constexpr int kFamilyStraight = 0x40;            // first face value + 100
constexpr int kFamilyPairRun = 0x100;            // 1000 x length + order of the first
constexpr int kFamilyTripleRun = 0x200;          // 1000 x length + order of the first
constexpr int kFamilyTripleRunWithPairs = 0x400; // 10000 x n + 100 x order(triples) + order(pairs)
constexpr int kFamilyBomb = 0x1000;              // order + 10000 x (size - 4)
constexpr int kFamilyStraightFlush = 0x4000;     // first face value + 100; the ace-low form is 100
constexpr int kFamilyBigBomb = 0x8000;           // order + 10000 x (size - 4)
constexpr int kFamilyFourJokers = 0x80000;       // 1
constexpr int kFamilyAnyCards = 0x10000000;      // 1

// The bomb answers every plain combination and every smaller bomb; four jokers and
// the any-cards entry also answer four jokers. Straight flushes and big bombs
// answer nothing.
constexpr int kFamilyBeatBomb = 0x1767;
constexpr int kFamilyBeatFourJokers = 0x81767;

struct FamilyTypeInfo {
    int type;
    int beatMask;
};

constexpr int kFamilyTypeCount = 13;
constexpr FamilyTypeInfo kFamilyTypes[kFamilyTypeCount] = {
    {kFamilySingle, kFamilySingle},
    {kFamilyPair, kFamilyPair},
    {kFamilyTriple, kFamilyTriple},
    {kFamilyTripleWithPair, kFamilyTripleWithPair},
    {kFamilyStraight, kFamilyStraight},
    {kFamilyPairRun, kFamilyPairRun},
    {kFamilyTripleRun, kFamilyTripleRun},
    {kFamilyTripleRunWithPairs, kFamilyTripleRunWithPairs},
    {kFamilyBomb, kFamilyBeatBomb},
    {kFamilyStraightFlush, 0},
    {kFamilyBigBomb, 0},
    {kFamilyFourJokers, kFamilyBeatFourJokers},
    {kFamilyAnyCards, kFamilyBeatFourJokers},
};

// The beat mask of a family type bit; 0 for anything else.
constexpr int FamilyBeatMask(int type)
{
    for (const FamilyTypeInfo& info : kFamilyTypes)
        if (info.type == type)
            return info.beatMask;
    return 0;
}

constexpr int kFamilyHistogramSize = 16; // face values 1..15
constexpr int kFamilyOptionWildCards = 0x1;
// Straights run over five face values starting at 2..9; straight flushes may also
// start at the two (1) and at the ace standing below the two.
constexpr int kFamilyStraightLength = 5;
constexpr int kFamilyStraightFirstStart = 2;
constexpr int kFamilyStraightLastStart = 9;
constexpr int kFamilyFlushFirstStart = 1;
constexpr int kFamilyAceValue = 13;
constexpr int kFamilyAceLowFlushValue = 100;
// Runs use face values 2..13.
constexpr int kFamilyRunFirstValue = 2;
constexpr int kFamilyRunLastValue = 13;
constexpr int kFamilyBigBombMin = 6;
constexpr int kFamilyBigBombMax = 10;

static_assert(FamilyBeatMask(kFamilyBomb) == 5991);
static_assert(FamilyBeatMask(kFamilyFourJokers) == 530279);

#pragma once
// The game's play types: one bit each, with the compare value rules and the masks
// of the plays each type may answer.

constexpr int kPlaySingle = 0x1;        // value: the order
constexpr int kPlayPair = 0x2;          // value: the order
constexpr int kPlayStraight = 0x4;      // 3..12 consecutive orders in 2..13; value: lowest order
constexpr int kPlayPairRun = 0x8;       // 3..12 consecutive pairs in 2..13; value: lowest order
constexpr int kPlayComposite = 0x10;    // two bomb parts; value: low + 10000 x high
constexpr int kPlayThree = 0x20;        // 300 + order
constexpr int kPlayFour = 0x40;         // 400 + order
constexpr int kPlay510K = 0x80;         // 430 mixed suits, 431..434 one suit
constexpr int kPlayTwoJokers = 0x100;   // 450 mixed, 451 small, 452 big
constexpr int kPlayFive = 0x200;        // 500 + order
constexpr int kPlaySix = 0x400;         // 600 + order
constexpr int kPlayThreeJokers = 0x800; // 550 mixed, 551 small, 552 big
constexpr int kPlaySeven = 0x1000;      // 700 + order
constexpr int kPlayEight = 0x2000;      // 800 + order
constexpr int kPlayFourJokers = 0x4000; // 650 mixed, 651 small, 652 big
constexpr int kPlayAllTypes = 0x7fff;
constexpr int kPlayTypeCount = 15;

// What each type may answer (its own type included). The bombs (0x20 and up) form
// one ladder; no bomb answers a pair run or a composite.
constexpr int kBeatSingle = 0x1;
constexpr int kBeatPair = 0x2;
constexpr int kBeatStraight = 0x4;
constexpr int kBeatPairRun = 0x8;
constexpr int kBeatComposite = 0x18;
constexpr int kBeatThree = 0x27;
constexpr int kBeatFour = 0x67;
constexpr int kBeat510K = 0xE7;
constexpr int kBeatTwoJokers = 0x1E7;
constexpr int kBeatFive = 0x3E7;
constexpr int kBeatSix = 0x7E7;
constexpr int kBeatThreeJokers = 0xFE7;
constexpr int kBeatSeven = 0x1FE7;
constexpr int kBeatEight = 0x3FE7;
constexpr int kBeatFourJokers = 0x7FE7;

struct PlayTypeInfo {
    int type;
    int beatMask;
};

// The fifteen types in bit order.
constexpr PlayTypeInfo kPlayTypes[kPlayTypeCount] = {
    {kPlaySingle, kBeatSingle},
    {kPlayPair, kBeatPair},
    {kPlayStraight, kBeatStraight},
    {kPlayPairRun, kBeatPairRun},
    {kPlayComposite, kBeatComposite},
    {kPlayThree, kBeatThree},
    {kPlayFour, kBeatFour},
    {kPlay510K, kBeat510K},
    {kPlayTwoJokers, kBeatTwoJokers},
    {kPlayFive, kBeatFive},
    {kPlaySix, kBeatSix},
    {kPlayThreeJokers, kBeatThreeJokers},
    {kPlaySeven, kBeatSeven},
    {kPlayEight, kBeatEight},
    {kPlayFourJokers, kBeatFourJokers},
};

// The beat mask of one type bit; 0 for anything that is not exactly one known bit.
constexpr int BeatMaskOfType(int type)
{
    for (const PlayTypeInfo& info : kPlayTypes)
        if (info.type == type)
            return info.beatMask;
    return 0;
}

constexpr bool IsBombType(int type)
{
    return type >= kPlayThree && type <= kPlayFourJokers && BeatMaskOfType(type) != 0;
}

// Histograms by order have 30 entries; orders in use are 2..22.
constexpr int kOrderHistogramSize = 30;
// A hand, and the longest card list the searches read.
constexpr int kComboHandCards = 27;
constexpr int kStraightLowestOrder = 2;
constexpr int kStraightHighestOrder = 13;
constexpr int kRunMinLength = 3;
constexpr int kRunMaxLength = 12;
// Same-face groups take orders below 21: the jokers never form one, the level face does.
constexpr int kSameFaceOrderLimit = 21;
// Raw faces of the five, the ten and the king.
constexpr int kFaceFive = 4;
constexpr int kFaceTen = 9;
constexpr int kFaceKing = 12;
constexpr int k510KMixed = 430;

static_assert(BeatMaskOfType(kPlayComposite) == 24);
static_assert(BeatMaskOfType(kPlayThree) == 39 && BeatMaskOfType(kPlayFour) == 103);
static_assert(BeatMaskOfType(kPlay510K) == 231 && BeatMaskOfType(kPlayTwoJokers) == 487);
static_assert(BeatMaskOfType(kPlayFive) == 999 && BeatMaskOfType(kPlaySix) == 2023);
static_assert(BeatMaskOfType(kPlayThreeJokers) == 4071 && BeatMaskOfType(kPlaySeven) == 8167);
static_assert(BeatMaskOfType(kPlayEight) == 16359 && BeatMaskOfType(kPlayFourJokers) == 32743);

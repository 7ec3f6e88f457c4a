// Play and pass requests from a peer against a dealt table. Layout: a sequence of
// steps, each one byte of kind and what that kind reads; missing bytes end the
// sequence. Kinds (the byte's low two bits):
//   0  a raw request: one byte of length and that many bytes, a play (bit 2 clear)
//      or a pass (bit 2 set), as it arrives;
//   1  the seat to play chooses cards: four bytes pick cards of its hand, the rules
//      read them, one byte picks the reading, and the play is sent with the byte's
//      upper bits naming the seat (the turn's or another);
//   2  the seat to play makes the rules' hint play (or passes), which moves the deal
//      on to later positions;
//   3  the seat to play passes.

#include "rules/CVamuRules.h"

#include "platform/RandomSource.h"
#include "rules/CardList.h"
#include "rules/ComboTypes.h"
#include "rules/SeatHint.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// 1 when the deal is over.
int Play(CVamuRules& rules, PlayRecord& request)
{
    if (!rules.ValidatePlay(request))
        return 0;
    rules.ApplyPlay(request);
    return rules.AfterPlay(request) == 1;
}

int Pass(CVamuRules& rules, int seat)
{
    PassRecord pass{};
    pass.seat = seat;
    return rules.ValidatePass(pass) && rules.Pass(pass) == 1;
}

struct Hand {
    int cards[kHandSize];
    int histogram[kOrderHistogramSize] = {};
};

Hand HandOf(CVamuRules& rules, int seat)
{
    Hand hand;
    FillMinusOne(hand.cards, kHandSize);
    rules.CardsOfSeat(seat, hand.cards);
    rules.CountByOrder(hand.cards, kHandSize, hand.histogram, kOrderHistogramSize);
    return hand;
}

int ChosenPlay(CVamuRules& rules, const uint8_t* pick, uint8_t kind)
{
    const int turn = rules.TurnSeat();
    if (!IsValidSeat(turn))
        return 0;
    const Hand hand = HandOf(rules, turn);
    const uint32_t mask = uint32_t(pick[0]) | uint32_t(pick[1]) << 8 | uint32_t(pick[2]) << 16 |
                          uint32_t(pick[3]) << 24;
    int chosen[kHandSize];
    FillMinusOne(chosen, kHandSize);
    int n = 0;
    for (int i = 0; i < kHandSize; ++i)
        if (hand.cards[i] >= 0 && (mask >> i & 1))
            chosen[n++] = hand.cards[i];
    const TableSnapshot& own = *rules.OwnRecord();
    CardComboList list;
    ZeroComboList(list);
    rules.FindAllCombinations(turn, chosen, kHandSize, list, own.lastPlay, -1);
    if (list.count <= 0)
        return 0;
    const CardCombo& reading = list.entries[pick[4] % std::min(list.count, kComboListCapacity)];
    if (own.lastPlaySeat != -1)
        rules.CanBeat(own.lastPlay, reading);
    PlayRecord request{};
    request.seat = (kind >> 2) % 5 == 4 ? (turn + 1) % 4 : turn;
    request.play = reading;
    return Play(rules, request);
}

int HintPlay(CVamuRules& rules)
{
    const int turn = rules.TurnSeat();
    if (!IsValidSeat(turn))
        return 0;
    PlayRecord request{};
    request.seat = turn;
    if (SeatHintPlay(rules, turn, request.play))
        return Play(rules, request);
    return Pass(rules, turn);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::RandomSource seats(1);
    platform::RandomSource shuffle(2);
    CVamuRules rules;
    rules.SetRandomSource(seats);
    rules.SetShuffleSource(shuffle);
    for (int seat = 0; seat < 4; ++seat) {
        auto player = std::make_unique<TablePlayer>();
        player->userId = 1 + seat;
        player->seat = seat;
        rules.SeatPlayer(std::move(player));
    }
    int out = -1;
    if (rules.StartBout(out, BoutParams{}) != 1)
        return 0;
    size_t at = 0;
    int over = 0;
    while (!over && at < size) {
        const uint8_t kind = data[at++];
        switch (kind & 3) {
        case 0: {
            if (at >= size)
                return 0;
            const size_t length = data[at++];
            const size_t n = length <= size - at ? length : size - at;
            if (kind & 4) {
                PassRecord request;
                over = ReadPassRequest(data + at, n, request) && rules.ValidatePass(request) &&
                       rules.Pass(request) == 1;
            } else {
                PlayRecord request;
                over = ReadPlayRequest(data + at, n, request) && Play(rules, request);
            }
            at += n;
            break;
        }
        case 1:
            if (size - at < 5)
                return 0;
            over = ChosenPlay(rules, data + at, kind);
            at += 5;
            break;
        case 2: over = HintPlay(rules); break;
        case 3: over = Pass(rules, rules.TurnSeat()); break;
        }
    }
    auto snapshot = std::make_unique<TableSnapshot>();
    rules.BuildSnapshot(snapshot.get(), sizeof(TableSnapshot), 0, false);
    auto result = std::make_unique<DealResultRecord>();
    rules.FinishDeal(result.get(), sizeof(DealResultRecord), false);
    return 0;
}

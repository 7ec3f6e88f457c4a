// Play and pass requests from a peer against a dealt table. Layout: a sequence of
// requests, each one byte of kind (even: play, odd: pass), one byte of length and
// that many bytes of the request as it arrives; missing bytes end the sequence.

#include "rules/CVamuRules.h"

#include "platform/RandomSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>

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
    while (at + 2 <= size) {
        const bool pass = data[at] & 1;
        const size_t length = data[at + 1];
        at += 2;
        const size_t n = length <= size - at ? length : size - at;
        if (pass) {
            PassRecord request;
            if (ReadPassRequest(data + at, n, request) && rules.ValidatePass(request) && rules.Pass(request) == 1)
                break;
        } else {
            PlayRecord request;
            if (ReadPlayRequest(data + at, n, request) && rules.ValidatePlay(request)) {
                rules.ApplyPlay(request);
                if (rules.AfterPlay(request) == 1)
                    break;
            }
        }
        at += n;
    }
    auto snapshot = std::make_unique<TableSnapshot>();
    rules.BuildSnapshot(snapshot.get(), sizeof(TableSnapshot), 0, false);
    auto result = std::make_unique<DealResultRecord>();
    rules.FinishDeal(result.get(), sizeof(DealResultRecord), false);
    return 0;
}

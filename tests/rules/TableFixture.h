#pragma once
// A table base on a fake clock and a seeded random source, with helpers to seat
// players.

#include "rules/CGameTableBase.h"

#include "platform/RandomSource.h"
#include "platform/headless/FakeClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace table_test {

// Counts live player objects, so tests see every object destroyed exactly once.
inline int& LivePlayers()
{
    static int live = 0;
    return live;
}

class CountedPlayer : public TablePlayer {
public:
    CountedPlayer() { ++LivePlayers(); }
    ~CountedPlayer() override { --LivePlayers(); }
};

inline std::unique_ptr<TablePlayer> MakePlayer(int userId, int seat, int score = 0, int silver = 0,
                                               bool lookerOn = false)
{
    auto p = std::make_unique<CountedPlayer>();
    p->userId = userId;
    p->seat = seat;
    p->score = score;
    p->silver = silver;
    p->lookerOn = lookerOn ? 1 : 0;
    return p;
}

template <class Table>
class TableTest : public ::testing::Test {
protected:
    TableTest() : random_(12345)
    {
        clock_.Set(5'000'000'000);  // 5000 s: tick counts well away from 0
        table_.SetClock(clock_);
        table_.SetRandomSource(random_);
        table_.Reset(true);
    }

    // Four players with user ids 101..104; the given silver and scores.
    void SeatFour(int silver = 1000, int score = 100)
    {
        for (int seat = 0; seat < 4; ++seat)
            ASSERT_EQ(table_.SeatPlayer(MakePlayer(101 + seat, seat, score, silver)), seat + 1);
    }
    TablePlayer& At(int seat) { return *table_.SeatPlayerAt(seat); }
    void AdvanceMs(int64_t ms) { clock_.AdvanceMilliseconds(ms); }

    platform::FakeClock clock_;
    platform::RandomSource random_;
    Table table_;
};

}  // namespace table_test

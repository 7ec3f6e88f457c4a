/*
 * Describes the players of the four seats once and hands out that same list on later calls. The
 * person's seat is written out directly, while the other three are made up by CGameTableBase with
 * a random source of fixed seed. They are made up in seat order from that one source, so changing
 * the order or adding a draw can change who sits where.
 */
#include "tools/gameserver/TableSeats.h"

#include "platform/RandomSource.h"
#include "rules/CGameTableBase.h"

namespace gameserver {

namespace {

constexpr uint64_t kMadeUpSeed = 19840323;
constexpr int32_t kComputerUserIdBase = 90000;

TableSeatList BuildSeats()
{
    TableSeatList seats;
    CGameTableBase table;
    platform::RandomSource random(kMadeUpSeed);
    table.SetRandomSource(random);

    SeatDescription& person = seats[kPersonSeat];
    person.seat = kPersonSeat;
    person.userId = kPersonUserId;
    person.name = "本机玩家";
    person.score = 1000;
    person.silver = 10000;
    person.level = table.LevelOf(1000, 1);
    for (int32_t seat = 1; seat < 4; ++seat) {
        MadeUpPlayer entry{};
        entry.seat = seat;
        table.MakeUpPlayer(entry);
        SeatDescription& s = seats[static_cast<size_t>(seat)];
        s.seat = seat;
        // Gives 90001 to 90003, clear of the person's 10001.
        s.userId = kComputerUserIdBase + seat;
        s.name = entry.name;
        s.sex = entry.sex;
        s.characterId = entry.face;
        s.score = entry.score;
        s.silver = entry.silver;
        s.level = entry.level;
        s.computer = true;
    }
    return seats;
}

}  // namespace

const TableSeatList& DescribeTableSeats()
{
    // Built on the first call, and only once even if several threads arrive together; the
    // reference stays valid until the program exits.
    static const TableSeatList seats = BuildSeats();
    return seats;
}

}  // namespace gameserver

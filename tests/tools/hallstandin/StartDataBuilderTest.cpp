#include "tools/hallstandin/StartDataBuilder.h"

#include "platform/Process.h"
#include "platform/headless/FakeHallLink.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestGameApp.h"
#include "tools/gameserver/TableSeats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The client reads the test table's start data as the four players the server seats.
TEST(StartDataBuilder, TheTestTablesPlayersAreTheServersSeats)
{
    // Covers two different users at seat 0 and then one at seat 2, so that the own player is also
    // tried away from the first seat.
    const struct {
        int32_t seat;
        int32_t userId;
    } cases[] = {{0, 10001}, {0, 4711}, {2, 4711}};
    const gameserver::TableSeatList& seats = gameserver::DescribeTableSeats();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seat);
        testing_support::TempFolder home(true);
        testing_support::TestGameApp app;
        app.SetHallLink(std::make_unique<platform::FakeHallLink>());
        hallstandin::HallFields fields;
        fields.roomId = 3;
        fields.table = 1;
        fields.seat = c.seat;
        fields.userId = c.userId;
        platform::SetProgramArguments(std::vector<std::string>{fields.Join()});
        ASSERT_TRUE(app.ParseHallCommandLine());
        platform::SetProgramArguments(std::vector<std::string>{});
        const std::string bytes = hallstandin::TableStartData(fields).Bytes();
        ASSERT_TRUE(app.OnGameStartData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(app.GetRoomId(), 3);
        EXPECT_EQ(app.GetTableNo(), 1);
        ASSERT_EQ(app.GetTablePlayerCount(), 4);
        std::set<int32_t> users;
        for (const gameserver::SeatDescription& s : seats) {
            const PlayerRecord& record = app.GetSeatRecord(s.seat);
            // The client's id replaces the server's at its own seat and nowhere else: with {2,
            // 4711} seat 2 holds 4711 while seats 0, 1 and 3 keep the ids of the list.
            EXPECT_EQ(record.userId, s.seat == c.seat ? c.userId : s.userId);
            EXPECT_STREQ(record.name, s.name.c_str());
            EXPECT_EQ(record.sex, s.sex);
            // The status field of the record carries the character's number.
            EXPECT_EQ(record.status, s.characterId);
            EXPECT_EQ(record.score, s.score);
            EXPECT_EQ(record.silver, s.silver);
            EXPECT_EQ(record.seat, s.seat);
            EXPECT_EQ(record.tableNo, 1);
            users.insert(record.userId);
        }
        // A set drops repeats, so four entries prove that the client's id does not also turn up at
        // another seat.
        EXPECT_EQ(users.size(), 4u);
    }
    // The computer seats carry the names a solo table gives its made-up players.
    EXPECT_EQ(seats[1].name, "游戏玩家【乙】");
    EXPECT_EQ(seats[3].name, "游戏玩家【丁】");
    EXPECT_FALSE(seats[0].computer);
    EXPECT_TRUE(seats[1].computer && seats[2].computer && seats[3].computer);
}

}  // namespace

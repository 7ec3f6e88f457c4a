/*
 * Pins what the app object answers about users, seats, match stages, room bits, forced exits and
 * paths. The fixture tests write straight into the app's fields, or call SeatFour, and read the
 * result back through its queries, so no server payload is parsed here. Where several inputs share
 * one rule, a local table pairs inputs with expected answers and one loop checks them. The wealth
 * titles need no app object, because their function is static.
 */
#include "tests/framework/app/RecordsFixture.h"

#include "framework/app/HallSettings.h"

namespace records_test {
namespace {

// One user id with the answers expected for it. A seat of -1 means the id has no record at all; a
// looker-on still has a seat, as 201 does with seat 1.
struct LookupCase {
    int user;
    bool seated;
    bool lookerOn;
    bool admin;
    bool member;
    int seat;
    const char* name;
    const char* label;
};

TEST_F(RecordsTest, LookupsFindSeatsFirstThenLookersOn)
{
    // Puts users 101 to 104 in seats 0 to 3 and leaves seat 4 empty. Id 0 is among the cases
    // because an empty seat also reads as user 0 and must not be found by it.
    SeatFour();
    const LookupCase cases[] = {
        {101, true, false, false, false, 0, "甲", "甲"},
        {102, true, false, false, false, 1, "乙", "乙[二]"},
        // Seated and looking on: seated, but the looker-on record's flags decide.
        {103, true, false, true, false, 2, "丙", "丙"},
        {104, true, false, false, true, 3, "丁", "丁"},
        {201, false, true, true, false, 1, "观", "观"},
        {999, false, false, false, false, -1, "", ""},
        {0, false, false, false, false, -1, "", ""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(app->IsSeated(c.user), c.seated);
        EXPECT_EQ(app->IsLookerOn(c.user), c.lookerOn);
        EXPECT_EQ(app->IsAdminUser(c.user), c.admin);
        EXPECT_EQ(app->IsMemberUser(c.user), c.member);
        EXPECT_EQ(app->GetPlayerSeat(c.user), c.seat);
        EXPECT_EQ(app->GetPlayerName(c.user), c.name);
        EXPECT_EQ(app->GetPlayerLabel(c.user), c.label);
        // A record is expected for lookers-on too, so the condition is the seat and not c.seated.
        EXPECT_EQ(app->FindPlayer(c.user) != nullptr, c.seat >= 0);
    }
    // User 103 has two records. Comparing addresses proves that the seat record is returned, which
    // equal field values could not.
    EXPECT_EQ(app->FindPlayer(103), &app->seatPlayers_[2]);
    EXPECT_EQ(app->GetSeatUserId(1), 102);
    EXPECT_TRUE(app->IsSeatTaken(3));
    EXPECT_FALSE(app->IsSeatTaken(4));
    // There are eight seats, so 8 is the first index past the end. Bad indexes must give 0 or an
    // empty text instead of reading outside the array.
    for (int seat : {-1, 8, 1000}) {
        EXPECT_EQ(app->GetSeatUserId(seat), 0) << seat;
        EXPECT_EQ(app->GetSeatPlayerName(seat), "") << seat;
        EXPECT_EQ(app->GetSeatPlayerLabel(seat), "") << seat;
    }
    EXPECT_EQ(app->GetSeatPlayerLabel(1), "乙[二]");
    EXPECT_EQ(app->GetSeatPlayerLabel(0), "甲");
    app->seatPlayers_[3].cardViewRefused = 5;
    EXPECT_EQ(app->GetPlayerValue164(104), 5);
    EXPECT_EQ(app->GetPlayerValue164(999), 0);
}

TEST_F(RecordsTest, MatchSeatValueAndMatchStages)
{
    // A value comes back only if match_ is set, the index is in range and the record's seatFlag is
    // set. Record 2 has a value but no flag, to test that last condition alone.
    app->matchPlayers_[1].seatFlag = 1;
    app->matchPlayers_[1].seatValue = 7;
    app->matchPlayers_[2].seatValue = 9;
    EXPECT_EQ(app->GetMatchSeatValue(1), -1);  // not a match
    app->match_ = 1;
    EXPECT_EQ(app->GetMatchSeatValue(1), 7);
    EXPECT_EQ(app->GetMatchSeatValue(2), -1);  // its flag is clear
    EXPECT_EQ(app->GetMatchSeatValue(9), -1);
    app->matchPlayers_[4].userId = 301;
    EXPECT_EQ(app->FindMatchPlayer(301), &app->matchPlayers_[4]);
    EXPECT_EQ(app->FindMatchPlayer(302), nullptr);

    struct Stage {
        int32_t stage;
        bool notStarted, started, finished;
    };
    // 499 and 500 sit on either side of the start. At 600 the match counts as both started and
    // finished, so IsMatchStarted alone does not mean that play is still going on.
    for (Stage s : {Stage{0, true, false, false}, Stage{499, true, false, false}, Stage{500, false, true, false},
                    Stage{600, false, true, true}}) {
        app->SetMatchStage(s.stage);
        EXPECT_EQ(app->IsMatchNotStarted(), s.notStarted) << s.stage;
        EXPECT_EQ(app->IsMatchStarted(), s.started) << s.stage;
        EXPECT_EQ(app->IsMatchFinished(), s.finished) << s.stage;
    }
}

TEST_F(RecordsTest, RoomBitsAnswerThePredicates)
{
    struct Case {
        int32_t options, configs, flags;
        int lookOn;
        bool silver, quitForbidden, bit1, bit3, bit6, bit7, moveSilver;
        int recording, bit18;
    };
    // Row two is the one where silver can be moved. Row three changes only lookOn and row four
    // only clears bit 24 (0x1000000), and either change turns the answer to false.
    const Case cases[] = {
        {0, 0, 0, 0, false, false, false, false, false, false, false, 0, 0},
        {0x4, 0x1000000, 0, 0, true, false, false, false, false, false, true, 0, 0},
        {0x4, 0x1000000, 0, 1, true, false, false, false, false, false, false, 0, 0},  // looking on
        {0x4, 0, 0, 0, true, false, false, false, false, false, false, 0, 0},          // no bit 24
        {0x4000, 0x2 | 0x8 | 0x40 | 0x80, 0x20000 | 0x40000, 0, false, true, true, true, true, true, false, 1, 1},
    };
    for (const Case& c : cases) {
        // The sum only labels a failing row. Adding lookOn keeps rows two and three apart:
        // 16777220 and 16777221.
        SCOPED_TRACE(c.options + c.configs + c.lookOn);
        app->roomRecord_.options = c.options;
        app->roomRecord_.configs = c.configs;
        app->roomRecord_.flags = c.flags;
        app->lookOn_ = c.lookOn;
        EXPECT_EQ(app->IsSilverRoom(), c.silver);
        EXPECT_EQ(app->IsQuitForbiddenWhilePlaying(), c.quitForbidden);
        EXPECT_EQ(app->IsRoomConfigBit1(), c.bit1);
        EXPECT_EQ(app->IsRoomConfigBit3(), c.bit3);
        EXPECT_EQ(app->IsRoomConfigBit6(), c.bit6);
        EXPECT_EQ(app->IsRoomConfigBit7(), c.bit7);
        EXPECT_EQ(app->CanMoveSilverInGame() != 0, c.moveSilver);
        EXPECT_EQ(app->IsRecordingReplay(), c.recording);
        EXPECT_EQ(app->IsRoomFlagBit18(), c.bit18);
    }
}

TEST_F(RecordsTest, ForcedExitIsAllowedTwice)
{
    // The counter holds requests already made, so 0 and 1 leave room for another and 2 does not.
    for (int requests : {0, 1}) {
        app->tableState.forcedExitRequests = requests;
        EXPECT_TRUE(app->CanRequestForcedExit()) << requests;
    }
    app->tableState.forcedExitRequests = 2;
    EXPECT_FALSE(app->CanRequestForcedExit());
    // Back to zero, so that the next refusal can come only from the config bit 0x2.
    app->tableState.forcedExitRequests = 0;
    app->roomRecord_.configs = 0x2;
    EXPECT_FALSE(app->CanRequestForcedExit());
    app->tableState.pendingRequestTick = 5;
    app->tableState.ResetCounters();
    EXPECT_EQ(app->tableState.pendingRequestTick, 0u);
}

TEST_F(RecordsTest, ReplayUploadFollowsTheMatchTableHeader)
{
    app->matchTableHeader_.replayUpload = 1;
    EXPECT_EQ(app->IsReplayUploadOn(), 1);
    // The test leaves the header's replayUpload alone, so setting the replay file is what turns
    // the answer to 0.
    app->SetReplayFile(1);
    EXPECT_EQ(app->IsReplayUploadOn(), 0);
}

TEST_F(RecordsTest, HallPaths)
{
    app->userId_ = 4242;
    // The paths are plain concatenations, so any separator after the hall directory must already
    // be part of GetHallDir's result.
    std::string hall = GetHallDir();
    EXPECT_EQ(app->GetPortraitDir(), hall + "Share/Image/portrait/");
    EXPECT_EQ(app->GetCharacterImageDir(12), hall + "Share/Image/Character/12/");
    EXPECT_EQ(app->GetUserDataPath(), hall + "users/4242.dat");
}

TEST(WealthTitle, ThresholdsDoubleFromOneHundred)
{
    struct Case {
        int32_t silver;
        const char* title;
    };
    // Each threshold belongs to the higher title: 199 is still below 200, and 25599 below 25600
    // (100 * 2^8). The last step is 26214400 (100 * 2^18), and the int32 limits check that both
    // ends are open.
    const Case cases[] = {
        {-1, "负债"},          {INT32_MIN, "负债"},   {0, "待业"},           {99, "待业"},
        {100, "临时工"},       {199, "临时工"},       {200, "合同工"},       {1600, "主管"},
        {25599, "副总经理"},   {25600, "总经理"},     {13107200, "超级大富豪"}, {26214399, "超级大富豪"},
        {26214400, "世界首富"}, {INT32_MAX, "世界首富"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGameAppBase::GetWealthTitle(c.silver), c.title) << c.silver;
}

}  // namespace
}  // namespace records_test

/*
 * Checks how the app turns server records into scores, player records, rankings, room switches and
 * notices. The tests build raw byte records with PutWord at fixed offsets or fill structures
 * directly, pass them to the app's handlers, and then read the app's fields and what the recording
 * frame and bar objects have received. SeatFour puts users 101 to 104 in seats 0 to 3, and a test
 * calls it again where a later step must start from fresh records. Frame calls pile up in one
 * list, so a test clears it before checking the calls of a new step.
 */
#include "tests/framework/app/RecordsFixture.h"

#include "framework/app/NoticeText.h"

namespace records_test {
namespace {

// The history keeps 30 rows and wraps: deal 30, counted from 0, lands in row 0 again, while the
// returned count goes on to 31. Row 1 still holds deal 1, so seat 2 reads 302 in row 0 and 12 in
// row 1.
TEST_F(RecordsTest, TheThirtyFirstDealOverwritesRowZero)
{
    int32_t totals[4] = {};
    for (int deal = 0; deal < 31; ++deal) {
        int32_t values[kAppSeats] = {};
        for (int seat = 0; seat < 4; ++seat) {
            values[seat] = deal * 10 + seat;
            totals[seat] += values[seat];
        }
        EXPECT_EQ(app->AddScoreHistory(values), deal + 1);
    }
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(app->GetScoreHistory()[seat][0], 300 + seat) << seat;
        EXPECT_EQ(app->GetScoreHistory()[seat][1], 10 + seat) << seat;
        // The totals keep the overwritten deal. Seat 1 has 4650 + 31 = 4681, while the 30 rows
        // left in the table add up to 4680, because its first value, 1, is gone from row 0.
        EXPECT_EQ(app->GetScoreTotals()[seat], totals[seat]) << seat;
    }
    EXPECT_EQ(app->GetScoreHistory()[4][0], 0);  // only the game's seats
    app->ResetScoreHistory();
    EXPECT_EQ(app->GetScoreCount(), 0);
    EXPECT_EQ(app->GetScoreTotals()[0], 0);
    EXPECT_EQ(app->GetScoreHistory()[0][0], 0);
}

// Builds a four-seat result whose silver and score changes disagree, so that a test can tell which
// of the two decided a win or a loss.
DealResultBase Result()
{
    DealResultBase r{};
    r.seats = 4;
    for (int i = 0; i < 4; ++i) {
        r.scoreBefore[i] = 1000;
        r.silverBefore[i] = 5000;
        r.levelAfter[i] = 10 + i;
        std::memset(r.levelTitles[i], 'T', sizeof r.levelTitles[i]);  // unterminated
    }
    // Seat 0 wins silver, seat 1 loses it, seat 2 draws, seat 3 is masked out.
    const int32_t silver[4] = {50, -50, 0, 70};
    // Seats 0 and 1 have the opposite sign of their silver change, and seat 2 gains score where
    // its silver stays even. The same record therefore gives win, loss, draw by silver and loss,
    // win, win by score.
    const int32_t score[4] = {-5, 5, 3, 7};
    for (int i = 0; i < 4; ++i) {
        r.silverChange[i] = silver[i];
        r.scoreChange[i] = score[i];
    }
    // Bit n of the mask stands for seat n, so 1 << 3 takes out seat 3 although it has changes of
    // its own.
    r.emptySeatMask = 1 << 3;
    return r;
}

TEST_F(RecordsTest, GameResultsCountWinsLossesAndDraws)
{
    SeatFour();
    app->roomRecord_.options = 0x4;  // silver room: the silver change decides
    DealResultBase r = Result();
    app->OnGameResult(reinterpret_cast<const uint8_t*>(&r), sizeof r);
    // This points into the app's own seat array, so the same pointer also shows the results after
    // the seats are filled again below.
    const PlayerRecord* s = app->seatPlayers_;
    EXPECT_EQ(s[0].wins, 1);
    EXPECT_EQ(s[1].losses, 1);
    EXPECT_EQ(s[2].draws, 1);
    // The new values are the record's before value plus its change: 5000 + 50 = 5050 silver and
    // 1000 - 5 = 995 score.
    EXPECT_EQ(s[0].silver, 5050);
    EXPECT_EQ(s[0].score, 995);
    EXPECT_EQ(s[1].level, 11);
    // The title in the record has no terminator, so the copy has to stop at the room of the target
    // field and end itself there: 15 characters arrive.
    EXPECT_EQ(std::string(s[1].levelText), std::string(15, 'T'));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s[i].bouts, 1) << i;
    // The masked seat is left alone.
    EXPECT_EQ(s[3].bouts, 0);
    EXPECT_EQ(s[3].silver, 0);
    EXPECT_EQ(app->GetScoreHistory()[0][0], 50);
    // The mask guards the player record but not the history, where the change of the masked seat
    // is entered all the same.
    EXPECT_EQ(app->GetScoreHistory()[3][0], 70);
    EXPECT_EQ(std::memcmp(&app->GetLastResult(), &r, sizeof r), 0);
    EXPECT_EQ(Codes(advertBar), std::vector<uint32_t>{80000054});
    EXPECT_EQ(Codes(userListBar), (std::vector<uint32_t>{80000055, 80000056}));
    EXPECT_EQ(frame->CallNames(), std::vector<std::string>{"RefreshPlayerDetail"});

    // A score room: the score change decides.
    SeatFour();
    app->roomRecord_.options = 0;
    app->OnGameResult(reinterpret_cast<const uint8_t*>(&r), sizeof r);
    EXPECT_EQ(s[0].losses, 1);
    EXPECT_EQ(s[1].wins, 1);
    EXPECT_EQ(s[2].wins, 1);
    // The second result goes to row 1 and holds the score change, so the kind of room also chooses
    // what the history stores.
    EXPECT_EQ(app->GetScoreHistory()[0][1], -5);

    // A match: R+8 players (at most eight) get score and silver in their match records.
    app->match_ = 1;
    // The record says 12 seats but has values for four. Seat 3 gets 5000 + 70 = 5070 in its match
    // record in spite of its mask bit, and seat 7 gets the zeros that the record holds for it.
    r.seats = 12;
    app->OnGameResult(reinterpret_cast<const uint8_t*>(&r), sizeof r);
    EXPECT_EQ(app->matchPlayers_[0].score, 995);
    EXPECT_EQ(app->matchPlayers_[3].silver, 5070);
    EXPECT_EQ(app->matchPlayers_[7].silver, 0);
    // A short result reads as zeros.
    app->OnGameResult(reinterpret_cast<const uint8_t*>(&r), 10);
    // The 995 of the call before is replaced by 0, so a truncated record still writes its fields
    // and is not skipped.
    EXPECT_EQ(app->matchPlayers_[0].score, 0);
}

// The silver and score records share one layout: seat at +4, a condition word at +8 and the new
// value at +16. The condition differs: silver needs a flag that is not 0, score needs a word that
// is not negative.
TEST_F(RecordsTest, SilverScoreAndBalanceChangesGoToTakenSeats)
{
    SeatFour();
    Bytes silver(20);
    PutWord(silver, 4, 1);
    PutWord(silver, 8, 1);
    PutWord(silver, 16, 777);
    app->SetPlayerSilver(silver.data(), silver.size());
    EXPECT_EQ(app->seatPlayers_[1].silver, 777);
    EXPECT_EQ(frame->CallNames(), (std::vector<std::string>{"RefreshPlayerDetail", "OnSeatValueChanged"}));
    PutWord(silver, 8, 0);  // flag 0: nothing
    PutWord(silver, 16, 1);
    app->SetPlayerSilver(silver.data(), silver.size());
    EXPECT_EQ(app->seatPlayers_[1].silver, 777);

    // The copy keeps seat 1 at +4, and the flag 0 that stopped the silver change lets the score
    // change through.
    Bytes score = silver;
    PutWord(score, 8, 0);  // not negative: applied
    PutWord(score, 16, 42);
    app->SetPlayerScore(score.data(), score.size());
    EXPECT_EQ(app->seatPlayers_[1].score, 42);
    PutWord(score, 8, -1);
    PutWord(score, 16, 43);
    app->SetPlayerScore(score.data(), score.size());
    EXPECT_EQ(app->seatPlayers_[1].score, 42);
    PutWord(score, 8, 1);
    PutWord(score, 4, 6);  // an empty seat
    app->SetPlayerScore(score.data(), score.size());
    EXPECT_EQ(app->seatPlayers_[6].score, 0);

    // Balance changes: user, kind 2, which, this game's id, value, seat at +112 / +152.
    Bytes balance(160);
    PutWord(balance, 0, 103);
    PutWord(balance, 4, 2);
    PutWord(balance, 8, 0);
    PutWord(balance, 12, 55);
    PutWord(balance, 24, 9000);
    PutWord(balance, 112, 2);
    // Drops the calls of the silver and score steps, so the next check sees the calls of
    // OnBalanceChange alone.
    frame->calls.clear();
    app->OnBalanceChange(balance.data(), balance.size());
    // The word at +8 chooses the field: 0 sets the silver here, and 1 sets the score in the steps
    // below.
    EXPECT_EQ(app->seatPlayers_[2].silver, 9000);
    EXPECT_EQ(frame->CallNames(), std::vector<std::string>{"OnSubSystemEvent104"});
    PutWord(balance, 8, 1);
    PutWord(balance, 12, 56);  // another game: only the frame hears it
    app->OnBalanceChange(balance.data(), balance.size());
    EXPECT_EQ(app->seatPlayers_[2].score, 0);
    PutWord(balance, 12, 55);
    // Both handlers get the same bytes but look for the seat in different places. OnBalanceChange
    // reads seat 3 at +112, which user 103 does not hold, and changes nothing; OnBalanceChange2
    // reads seat 2 at +152 and sets the score to 9000.
    PutWord(balance, 152, 2);
    PutWord(balance, 112, 3);  // seat 3 does not hold user 103
    app->OnBalanceChange(balance.data(), balance.size());
    app->OnBalanceChange2(balance.data(), balance.size());
    EXPECT_EQ(app->seatPlayers_[2].score, 9000);
    // The three balance calls since the last check have added just one entry to the frame's list.
    EXPECT_EQ(frame->CallNames().size(), 2u);
}

// One row of the table below: the three words sent, the state of the room, and what
// SetPlayerStatus must return and leave behind.
struct StatusCase {
    const char* what;
    int32_t user, seat, status;
    int32_t configs;
    int lookOn;
    bool result;
    int32_t statusAfter;  // of the record of the user (or of user 102)
};

TEST_F(RecordsTest, SetPlayerStatusRefusals)
{
    // The six rows at the top each change one value of the accepted row 102, 1, 3, 0, 0, so a
    // refusal can have just that one cause.
    const StatusCase cases[] = {
        {"a seat outside 0..7", 102, 8, 3, 0, 0, false, 0},
        {"a negative status", 102, 1, -1, 0, 0, false, 0},
        {"no record", 999, 1, 3, 0, 0, false, 0},
        {"another seat's record", 102, 2, 3, 0, 0, false, 0},
        {"the same status", 102, 1, 0, 0, 0, false, 0},
        {"hidden-data room, another user", 102, 1, 3, 0x8, 0, false, 0},
        {"hidden-data room, looking on", 102, 1, 3, 0x8, 1, true, 3},
        {"hidden-data room, the own user", 101, 0, 3, 0x8, 0, true, 3},
        {"an ordinary change", 102, 1, 3, 0, 0, true, 3},
        {"a looker-on: set, but false", 201, 1, 3, 0, 0, false, 3},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh records bring the status back to 0. Without this, the 3 left by an accepted row
        // would make a later row for the same user fail as the same status.
        SeatFour();
        app->roomRecord_.configs = c.configs;
        app->lookOn_ = c.lookOn;
        Bytes data(12);
        PutWord(data, 0, c.user);
        PutWord(data, 4, c.seat);
        PutWord(data, 8, c.status);
        // The return value does not say whether the record changed: for the looker-on 201 the
        // status becomes 3 and the answer is still false.
        EXPECT_EQ(app->SetPlayerStatus(data.data(), data.size()), c.result);
        // User 999 has no record, so the row looks at user 102 instead to see that nobody else was
        // changed.
        const PlayerRecord* record = app->FindPlayer(c.user == 999 ? 102 : c.user);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->status, c.statusAfter);
    }
    // The detail card of that user is shown again.
    SeatFour();
    frame->calls.clear();
    frame->SetDetailCardUserId(102);
    Bytes data(12);
    PutWord(data, 0, 102);
    PutWord(data, 4, 1);
    PutWord(data, 8, 5);
    EXPECT_TRUE(app->SetPlayerStatus(data.data(), data.size()));
    EXPECT_EQ(frame->CallNames(), std::vector<std::string>{"RefreshPlayerDetail"});
}

// The record holds user, seat and the new flag value. User 104 in seat 3 starts with the member
// flag set, so sending 1 changes nothing and sending 0 clears it.
TEST_F(RecordsTest, SetPlayerFlag0IsTrueOnlyForAChange)
{
    SeatFour();
    Bytes data(12);
    PutWord(data, 0, 104);
    PutWord(data, 4, 3);
    PutWord(data, 8, 1);
    EXPECT_FALSE(app->SetPlayerFlag0(data.data(), data.size()));  // already set
    EXPECT_EQ(app->seatPlayers_[3].flags, kPlayerFlagMember);
    PutWord(data, 8, 0);
    EXPECT_TRUE(app->SetPlayerFlag0(data.data(), data.size()));
    EXPECT_EQ(app->seatPlayers_[3].flags, 0u);
    PutWord(data, 4, 2);  // not that user's seat
    PutWord(data, 8, 1);
    EXPECT_FALSE(app->SetPlayerFlag0(data.data(), data.size()));
    EXPECT_EQ(app->seatPlayers_[3].flags, 0u);
}

// User 101 is the own user. The test gives the entries out of rank order, with the own one in the
// middle, to show each of the ordering rules.
TEST_F(RecordsTest, MatchRankingPutsTheOwnEntryFirstThenThePromoted)
{
    MatchRankingBlock& ranking = app->matchRanking_;
    const int32_t users[] = {901, 902, 101, 903, 904};
    const int32_t ranks[] = {3, 5, 4, 1, 2};
    ranking.count = 5;
    ranking.promotedCount = 2;  // the first two entries
    ranking.promotionFlag = 1;
    for (int i = 0; i < 5; ++i) {
        ranking.entries[i].userId = users[i];
        ranking.entries[i].rank = ranks[i];
    }
    app->ShowMatchRanking();
    // The promoted users 901 and 902 stand before 903 and 904, although those two have the better
    // ranks 1 and 2.
    const int32_t expected[] = {101, 901, 902, 903, 904};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ranking.entries[i].userId, expected[i]) << i;
    EXPECT_EQ(Codes(subSystem), std::vector<uint32_t>{80000022});
    EXPECT_EQ(Codes(board), std::vector<uint32_t>{80000022});

    // Without the promotion flag: by rank after the own entry.
    for (int i = 0; i < 5; ++i) {
        // ShowMatchRanking sorts the block in place, so the entries have to be put back in their
        // first order before the second run.
        ranking.entries[i].userId = users[i];
        ranking.entries[i].rank = ranks[i];
    }
    ranking.promotionFlag = 0;
    app->ShowMatchRanking();
    const int32_t byRank[] = {101, 903, 904, 901, 902};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ranking.entries[i].userId, byRank[i]) << i;
    // A count above the block's room.
    ranking.count = 150;
    app->ShowMatchRanking();
}

// A room admits a value above its low limit and up to its high limit. Room 2 takes silver from 101
// to 200, so 200 switches and 100 does not.
TEST_F(RecordsTest, RoomSwitchComparesLowBelowValueUpToHigh)
{
    SeatFour();
    RoomListEntry a{}, b{}, c{};
    a.roomId = 1;
    b.roomId = 2;
    b.silverLow = 100;
    b.silverHigh = 200;
    c.roomId = 3;
    c.scoreLow = 0;
    c.scoreHigh = 10;
    app->roomsList_ = {a, b, c};
    app->roomsMode_ = kRoomsModeSilver;
    app->hallRoomId_ = 1;
    app->seatPlayers_[0].silver = 200;
    app->SwitchRoomNext();
    app->seatPlayers_[0].silver = 100;
    app->SwitchRoomNext();
    EXPECT_EQ(app->switches, std::vector<int>{2});
    app->SwitchRoomPrev();  // nothing before the first room
    app->hallRoomId_ = 3;
    app->SwitchRoomNext();  // nothing after the last
    // With silver 100 the silver mode would refuse room 2, but this mode does not compare, so the
    // step back from room 3 succeeds.
    app->roomsMode_ = 7;    // another mode admits
    app->SwitchRoomPrev();
    EXPECT_EQ(app->switches, (std::vector<int>{2, 2}));
    app->SetPlaying();
    app->SwitchRoomPrev();
    EXPECT_EQ(app->switches.size(), 2u);
    app->ClearPlaying();
    app->roomsMode_ = kRoomsModeScore;
    app->hallRoomId_ = 2;
    // A score of 10 is the high limit of room 3 and still fits.
    app->seatPlayers_[0].score = 10;
    app->SwitchRoomNext();
    app->hallRoomId_ = 99;  // not in the list
    app->SwitchRoomNext();
    EXPECT_EQ(app->switches, (std::vector<int>{2, 2, 3}));
}

// The record holds the carried silver at +8 and the room's limit at +12. The two room settings
// below make the app offer the safe box in place of a plain notice.
TEST_F(RecordsTest, SilverLimitRepliesOfferTheSafeBox)
{
    SeatFour();
    app->roomRecord_.options = 0x4;
    app->roomRecord_.configs = 0x1000000;
    Bytes data(16);
    PutWord(data, 8, 300);
    PutWord(data, 12, 1000);
    app->OnSilverBelowRoomMin(data.data(), data.size());
    ASSERT_EQ(frame->boxes.size(), 1u);
    EXPECT_EQ(frame->boxes[0].kind, "MessageBox");
    EXPECT_EQ(frame->boxes[0].text, "本房间最少需携带银子1000两\r\n您只携带了300两\r\n仍少了700两,是否从保险箱划银？");
    EXPECT_EQ(frame->boxes[0].okEvent.receiver, inputBar->GetId());
    EXPECT_EQ(frame->boxes[0].okEvent.code, 80000082u);
    // The event carries the limit of 1000, not the difference of 700 that the text names.
    EXPECT_EQ(frame->boxes[0].okEvent.param, 1000u);
    EXPECT_EQ(frame->boxes[0].cancelEvent.code, 0u);
    EXPECT_EQ(frame->boxes[0].seconds, 10);
    EXPECT_EQ(frame->boxes[0].flags, 53u);
    EXPECT_EQ(frame->boxes[0].icon, "zqf财神");

    PutWord(data, 8, 1500);
    app->OnSilverAboveRoomMax(data.data(), data.size());
    ASSERT_EQ(frame->boxes.size(), 2u);
    EXPECT_EQ(frame->boxes[1].text, "本房间最多可携带银子1000两\r\n您携带了1500两\r\n仍超了500两,是否将银子存入保险箱？");
    EXPECT_EQ(frame->boxes[1].okEvent.param, 1000u);

    // Silver cannot be moved: the timed notices.
    app->roomRecord_.configs = 0;
    app->OnSilverBelowRoomMin(data.data(), data.size());
    app->OnSilverAboveRoomMax(data.data(), data.size());
    ASSERT_EQ(frame->boxes.size(), 4u);
    EXPECT_EQ(frame->boxes[2].kind, "TimedNotice");
    EXPECT_EQ(frame->boxes[2].text, "对不起，您的银子不够啦！");
    EXPECT_EQ(frame->boxes[2].flags, 48u);
    EXPECT_EQ(frame->boxes[2].icon, "zqf没钱");
    EXPECT_EQ(frame->boxes[3].text, "客官，您的银子也太多了，快去存起来吧！");
    EXPECT_EQ(frame->boxes[3].icon, "zqf财神");
}

TEST_F(RecordsTest, SubsidyNoticesFitTheChatLine)
{
    std::vector<std::string> notices;
    // The message has just a pointer to the text, so the handler makes its own copy while the
    // message is being delivered.
    subSystem->onMessage = [&](EngineMessage& m) {
        if (m.code == EV_CHAT_NOTICE)
            notices.emplace_back(reinterpret_cast<const char*>(m.param));
    };
    app->OnSubsidyConfigResult(true, "");
    app->OnSubsidyConfigResult(false, "");
    app->OnSubsidyResult(false, "", 0, 0, 0);
    app->OnSubsidyResult(false, "<c=0>bad#", 0, 0, 0);
    std::string wide;
    // At two bytes a character this is 300 bytes, more than the 255 that a chat line may have, so
    // the text must be cut while the line end stays.
    for (int i = 0; i < 150; ++i)
        wide += "银";
    app->OnSubsidyResult(false, wide, 0, 0, 0);
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices[0], " <z=qv系统通知> <c=255>获取低保活动配置失败!\r\n");
    EXPECT_EQ(notices[1], " <z=qv系统通知> <c=255>领取银子失败!\r\n");
    // Each of the characters that could form a tag gets a # before it: < becomes #<, > becomes #>
    // and # becomes ##.
    EXPECT_EQ(notices[2], " <z=qv系统通知> <c=255>#<c=0#>bad##\r\n");  // the server's text makes no tag
    EXPECT_LE(notices[3].size(), 255u);
    EXPECT_EQ(notices[3].substr(notices[3].size() - 2), "\r\n");
    std::string prefix = " <z=qv系统通知> <c=255>";
    // What remains after the prefix and the two bytes of the line end is the cut text. An odd
    // length would mean half a character at its end.
    EXPECT_EQ((notices[3].size() - prefix.size() - 2) % 2, 0u);  // whole characters only

    // Success is told in a box with the amount of 300, not in a chat line like the failures above.
    app->OnSubsidyResult(true, "", 0, 0, 300);
    ASSERT_EQ(frame->boxes.size(), 1u);
    EXPECT_EQ(frame->boxes[0].text, "已赠送银子300两到游戏中!");
    EXPECT_EQ(frame->boxes[0].flags, 52u);
    EXPECT_EQ(frame->boxes[0].icon, "zqf财神");
}

}  // namespace
}  // namespace records_test

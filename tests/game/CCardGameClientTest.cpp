/*
 * Checks the requests the card game client sends and what it makes of the answers. A test starts
 * the scripted server with a scenario, calls the client, then fetches the request the server took
 * and compares its body, with Word reading the 32-bit value at a byte offset. Tests that never
 * call Start run without a connection and cover the failing paths.
 */
#include "game/CCardGameClient.h"

#include "framework/app/NotifyErrorReport.h"
#include "game/GameDataHeader.h"
#include "rules/CardCombo.h"
#include "rules/TableRecords.h"
#include "tests/game/VamuAppFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace game_test {
namespace {

// The player must be seated before a request is built: user 4711, room 12, table 5 and seat 2
// reappear in the bodies.
class CCardGameClientTest : public VamuAppFixture {
protected:
    CCardGameClientTest() { app.SeatPlayer(); }
};

// Cards are numbered from 10, so a play of three holds 10, 11 and 12. The combo is cleared first,
// or the clearing would wipe the count and cards.
PlayRecord Play(int count)
{
    PlayRecord play{};
    play.userId = 4711;
    play.seat = 2;
    ClearCombo(play.play);
    play.play.count = count;
    for (int i = 0; i < count; ++i)
        play.play.cards[i] = 10 + i;
    return play;
}

TEST_F(CCardGameClientTest, PlayBodyEndsAfterItsCards)
{
    Start(u8"on 221080 reply 10\n");
    std::string text;
    EXPECT_EQ(app.Client().SendPlay(text, Play(3)), 10);
    gameserver::RequestEntry three = Request(221080);
    // 64 bytes come before the cards and each card adds 4, so three make 76. The count is at 60
    // and the third card at 64 + 2 * 4 = 72.
    EXPECT_EQ(three.body.size(), 76u);
    EXPECT_EQ(Word(three, 60), 3);
    EXPECT_EQ(Word(three, 72), 12);
    EXPECT_EQ(app.Client().SendPlay(text, Play(0)), 10);
    // Both plays have the same id, so the test waits until the server has taken two before it
    // looks at the later one.
    server.WaitForRequest(221080, 5000, 2);
    EXPECT_EQ(Request(221080).body.size(), 64u);
}

TEST_F(CCardGameClientTest, UnwaitedCardRequestsCountAsSentWhileDisconnected)
{
    KvlLogOpen("Game", kKvlLogDefaultFlags);
    // There is no connection here: requests that wait for no answer still return true and leave
    // the log empty.
    CCardGameClient& client = app.Client();
    EXPECT_TRUE(client.AskToSeeCards());
    EXPECT_TRUE(client.SetLookOnPermission(99, 1));
    EXPECT_EQ(LogText(), "");
}

TEST_F(CCardGameClientTest, UnansweredPlayFailsAfterFiveSecondsWithOneLogLine)
{
    EXPECT_EQ(app.Client().GetRequestTimeout(221080), 5);
    EXPECT_EQ(app.Client().GetRequestTimeout(229510), 5);
    // Ids without a limit of their own keep the base class's timeout.
    EXPECT_EQ(app.Client().GetRequestTimeout(220000), CGameClient().GetRequestTimeout(220000));
    KvlLogOpen("Game", kKvlLogDefaultFlags);
    // The server takes the play but never answers, so SendPlay returns only when its waiting time
    // is over.
    Start(u8"on 221080 silent\n");
    std::string text;
    EXPECT_EQ(app.Client().SendPlay(text, Play(1)), kCodeCardRequestFailed);
    const std::string log = LogText();
    EXPECT_NE(log.find("ProcoessRequest Faild,ReQuestid:221080,nResponse:1030\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("\r\n"), log.size() - 2) << log;  // one line
}

TEST_F(CCardGameClientTest, BodiesOfTheTableRequests)
{
    // Only the requests that wait for an answer need a reply in the scenario.
    Start(u8"on 221070 reply 10\non 223000 reply 12\n");
    CCardGameClient& client = app.Client();
    EXPECT_TRUE(client.AskToSeeCards());
    gameserver::RequestEntry ask = Request(229550);
    EXPECT_EQ(ask.body.size(), 32u);
    EXPECT_EQ(ask.wait, 0);
    EXPECT_EQ(Word(ask, 0), 4711);
    EXPECT_EQ(Word(ask, 4), 12);
    EXPECT_EQ(Word(ask, 8), 5);
    EXPECT_EQ(Word(ask, 12), 2);

    EXPECT_TRUE(client.SetLookOnPermission(99, 1));
    gameserver::RequestEntry permission = Request(229560);
    EXPECT_EQ(permission.body.size(), 40u);
    // The two arguments follow the 32 bytes that AskToSeeCards sends alone, at 32 and 36.
    EXPECT_EQ(Word(permission, 32), 99);
    EXPECT_EQ(Word(permission, 36), 1);

    EXPECT_TRUE(client.SendTableCommand(7, 8));
    gameserver::RequestEntry command = Request(221070);
    EXPECT_EQ(command.body.size(), 40u);
    EXPECT_EQ(Word(command, 32), 7);
    EXPECT_EQ(Word(command, 36), 8);

    uint8_t pass[kPassRequestBytes] = {};
    // Byte 8 is the low byte of a little-endian word, so Word reads it back as 2.
    pass[8] = 2;
    std::string text;
    EXPECT_EQ(client.SendPass(text, pass), 12);
    gameserver::RequestEntry passEntry = Request(223000);
    EXPECT_EQ(passEntry.body.size(), 56u);
    EXPECT_EQ(Word(passEntry, 8), 2);
}

TEST_F(CCardGameClientTest, GameDataCarriesItsHeadAndHandsBackTheReply)
{
    Start(u8"on 229510 reply 10 hex 0102030405\n");
    const uint8_t data[3] = {7, 8, 9};
    int32_t code = 0;
    // Goes in as the size of the data and comes back as the size of the reply: 3 in, 5 out.
    int32_t length = 3;
    std::unique_ptr<uint8_t[]> reply = app.Client().SendGameDataForReply(19840330, code, length, data);
    EXPECT_EQ(code, 10);
    ASSERT_EQ(length, 5);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply[0], 1);
    EXPECT_EQ(reply[4], 5);
    gameserver::RequestEntry sent = Request(kRequestGameData);
    // A head of five words, 20 bytes, and 3 bytes of data; the last one lands at index 22.
    ASSERT_EQ(sent.body.size(), 23u);
    EXPECT_EQ(Word(sent, 0), 12);    // room
    EXPECT_EQ(Word(sent, 4), 4711);  // user
    EXPECT_EQ(Word(sent, 8), 19840330);
    EXPECT_EQ(Word(sent, 12), 0);
    EXPECT_EQ(Word(sent, 16), 3);
    EXPECT_EQ(sent.body[22], 9);
    EXPECT_EQ(app.Client().SendGameData(19840331, 0, nullptr, 1), 10);
}

TEST_F(CCardGameClientTest, GameDataForReplyWithoutConnectionFails)
{
    int32_t code = 0;
    int32_t length = 0;
    // On failure the reply is null and the reason comes back through code.
    EXPECT_EQ(app.Client().SendGameDataForReply(19840330, code, length, nullptr), nullptr);
    EXPECT_EQ(code, kCodeCardRequestFailed);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(app.Client().SendGameData(19840330, 0, nullptr, 1), kCodeCardRequestFailed);
}

TEST_F(CCardGameClientTest, NotifyErrorReportCarriesTheGameDataSubCode)
{
    Start();
    uint8_t before[40] = {};
    // Recorded before the report is sent, because the report also describes the last notification:
    // its id, its length of 40 and its tick.
    app.Notify().RecordLastNotify(211090, before, sizeof before);
    // The third word, 19840340, is the sub-code that the report must repeat at offset 24.
    GameDataHeader head{12, 4711, 19840340, 0, 4};
    uint8_t data[24] = {};
    std::memcpy(data, &head, sizeof head);
    ASSERT_TRUE(app.Client().ReportNotifyError(kNotifyGameData, data, sizeof data));
    gameserver::RequestEntry report = Request(kRequestNotifyError);
    ASSERT_EQ(report.body.size(), kNotifyErrorBodyBytes);
    EXPECT_EQ(Word(report, 12), 5);  // the table number again
    EXPECT_EQ(Word(report, 20), kNotifyGameData);
    EXPECT_EQ(Word(report, 24), 19840340);
    EXPECT_EQ(Word(report, 28), 24);
    const LastNotifyRecord& last = app.Notify().GetLastNotify();
    EXPECT_EQ(Word(report, 36), last.id);
    EXPECT_EQ(Word(report, 36), 211090);
    EXPECT_EQ(Word(report, 44), 40);
    EXPECT_EQ(static_cast<uint32_t>(Word(report, 48)), last.tick);
    for (size_t offset = 52; offset < kNotifyErrorBodyBytes; offset += 4)
        EXPECT_EQ(Word(report, offset), 0) << offset;

    // Another notification carries no sub-code, whatever its third word holds.
    ASSERT_TRUE(app.Client().ReportNotifyError(211040, data, sizeof data));
    // The second report has the same id, so wait for two before reading.
    server.WaitForRequest(kRequestNotifyError, 5000, 2);
    EXPECT_EQ(Word(Request(kRequestNotifyError), 24), 0);
}

}  // namespace
}  // namespace game_test

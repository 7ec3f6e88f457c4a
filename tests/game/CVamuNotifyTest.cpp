#include "game/CVamuNotify.h"

#include "framework/frame/SystemBarContainer.h"
#include "game/GameDataHeader.h"
#include "game/GamePayload.h"
#include "platform/headless/ScriptedWindowHost.h"
#include "tests/game/PayloadLengths.h"
#include "tests/game/VamuAppFixture.h"
#include "tests/support/BoardHarness.h"
#include "tests/support/RecordingFrameObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace game_test {
namespace {

using VamuNotifyTest = VamuAppFixture;

template <class T>
std::vector<uint8_t> Bytes(const T& record, size_t size = sizeof(T))
{
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    bytes.resize(size);
    return bytes;
}

std::vector<uint8_t> Words(std::initializer_list<int32_t> words)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.begin(), bytes.size());
    return bytes;
}

TEST_F(VamuNotifyTest, TableStateFollowsTheDeal)
{
    CVamuNotify& notify = app.Notify();
    CVamuTableState& state = app.TableState();
    const auto ready = Words({0, 0, 0, 3});
    notify.DispatchNotification(201160, ready.data(), ready.size());
    EXPECT_EQ(state.IsSeatReady(3), 1);

    DealStartRecord deal{};
    deal.tableStatus = 1;
    deal.turnSeconds = 22;
    const auto start = Bytes(deal);
    notify.DispatchNotification(211040, start.data(), start.size());
    EXPECT_EQ(app.IsPlaying(), 1);
    EXPECT_EQ(state.IsSeatReady(3), 0);
    EXPECT_EQ(state.GetTurnSeconds(), 22);

    notify.DispatchNotification(221168, nullptr, 0);
    EXPECT_EQ(state.GetTableStatus(), 257);
    EXPECT_EQ(state.IsDealRunning(), 1);

    DealResultRecord result{};
    result.winningSeat = 1;
    const auto end = Bytes(result);
    notify.DispatchNotification(211080, end.data(), end.size());
    EXPECT_EQ(app.IsPlaying(), 0);
    EXPECT_EQ(state.IsDealRunning(), 0);
    EXPECT_EQ(state.GetResultRecord()->winningSeat, 1);
}

TEST_F(VamuNotifyTest, ShortAndLongPayloadsStayInBounds)
{
    CVamuNotify& notify = app.Notify();
    CVamuTableState& state = app.TableState();
    // Every id of the game, straight into Dispatch in buffers of exactly the length, so
    // that a read past what arrived is caught; the snapshot last, as the check needs.
    std::vector<int32_t> ids = GamePayloadIds();
    std::erase(ids, 211160);
    ids.push_back(211160);
    for (const int32_t id : ids) {
        const size_t size = ReadGamePayload(id, nullptr, 0).Size();
        for (const size_t length : PayloadLengths(size)) {
            SCOPED_TRACE("id " + std::to_string(id) + ", " + std::to_string(length) + " bytes");
            std::vector<uint8_t> payload(length, 0x5A);
            notify.Dispatch(id, payload.empty() ? nullptr : payload.data(), payload.size());
        }
    }
    // The last snapshot of size + 100 bytes filled the record and nothing beyond it.
    EXPECT_EQ(state.GetSnapshot()->header.dealId[0], 0x5A);
    // A one-byte deal start leaves the rest of the head zero.
    const uint8_t one = 7;
    notify.DispatchNotification(211040, &one, 1);
    EXPECT_EQ(state.GetDealStart().dealId[0], 7);
    EXPECT_EQ(state.GetTurnSeconds(), 0);
}

TEST_F(VamuNotifyTest, DealHeadBehindThePlayersOnlyWhenBytesAreLeft)
{
    CVamuNotify& notify = app.Notify();
    notify.OnTablePlayersExtra(nullptr, 0);
    EXPECT_EQ(app.IsPlaying(), 0);
    DealStartRecord deal{};
    deal.turnSeconds = 19;
    const auto start = Bytes(deal, 68);
    notify.OnTablePlayersExtra(start.data(), start.size());
    EXPECT_EQ(app.IsPlaying(), 1);
    EXPECT_EQ(app.TableState().GetTurnSeconds(), 19);
}

TEST_F(VamuNotifyTest, LastNotifyKeepsTheGameDataSubCode)
{
    GameDataHeader head{12, 4711, 19840337, 0, 0};
    const auto data = Bytes(head);
    app.Notify().RecordLastNotify(kNotifyGameData, data.data(), data.size());
    EXPECT_EQ(app.Notify().GetLastNotify().id, kNotifyGameData);
    EXPECT_EQ(app.Notify().GetLastNotify().subCode, 19840337);
    EXPECT_EQ(app.Notify().GetLastNotify().length, 20);
    app.Notify().RecordLastNotify(211040, data.data(), data.size());
    EXPECT_EQ(app.Notify().GetLastNotify().subCode, 0);
    // A game data notification too short for its sub-code records 0.
    app.Notify().RecordLastNotify(kNotifyGameData, data.data(), 8);
    EXPECT_EQ(app.Notify().GetLastNotify().subCode, 0);
}

TEST_F(VamuNotifyTest, LeavingNoticeNamesTheSeatEscaped)
{
    app.SeatPlayer("<b>#x");
    testing_support::RecordingFrameObject frame;
    app.SetFrameObject(&frame);
    app.SetMainWindowId(77);
    platform::ScriptedWindowHost host;
    host.foreground = false;
    app.SetWindowHost(&host);
    const auto forced = Words({0, 2, 1, 0, 0, -30, -500});
    app.Notify().DispatchNotification(211000, forced.data(), forced.size());
    // The main window comes to the front for the notice.
    EXPECT_EQ(host.raiseCalls, 1);
    EXPECT_TRUE(host.IsForeground());
    const auto left = Words({0, 9, 0, 0, 0, 0, 0});
    app.Notify().DispatchNotification(211000, left.data(), left.size());
    app.SetFrameObject(nullptr);
    app.SetWindowHost(nullptr);
    ASSERT_EQ(frame.boxes.size(), 2u);
    EXPECT_EQ(frame.boxes[0].text, "#<b#>##x 已经强行退出，游戏结束。(扣除500两,30分)");
    EXPECT_EQ(frame.boxes[0].seconds, 10);
    EXPECT_EQ(frame.boxes[0].flags, 48u);
    EXPECT_EQ(frame.boxes[0].icon, "zqf抱歉");
    EXPECT_EQ(frame.boxes[1].text, " 已经离开，游戏结束。");  // seat 9 names nobody
    EXPECT_EQ(app.IsMainWindowInTable(), 0);
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// The card table's notifications reach the table board through the frame's "MainGame".
class VamuNotifyBoardTest : public testing_support::BoardHarness {
protected:
    void SetUp() override { AddBoard(); }
    void Notify(int32_t id, const std::vector<int32_t>& words)
    {
        std::vector<uint8_t> bytes(words.size() * 4);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        app.Notify().Dispatch(id, bytes.data(), bytes.size());
    }
};

TEST_F(VamuNotifyBoardTest, TableNotificationsDriveTheBoard)
{
    LayOutDeal(SeededDeal(5));
    app.TableState().SetTableStatus(kStatusPlaying);
    app.TableState().SetTurnSeat(3);
    // 221165: the turn goes to the seat after the record's seat.
    Notify(221165, {0, 2});
    EXPECT_EQ(app.TableState().GetTurnSeat(), 1);
    Notify(221165, {0, 9});
    EXPECT_EQ(app.TableState().GetTurnSeat(), 1);
    // 229580: the seat's cards are shown.
    Notify(229580, {0, 1, 2, 30, 31});
    int shown = 0;
    for (VamuCardSprite* card : board->cards)
        shown += card != nullptr && card->owner == 1 && card->state == CARD_IN_HAND && card->faceUp ? 1 : 0;
    EXPECT_EQ(shown, 2);
    // 221170: the play becomes the last play and the turn moves on.
    std::vector<int32_t> play(80, -1);
    for (int i = 0; i < 16; ++i)
        play[static_cast<size_t>(i)] = 0;
    play[3] = 1;        // seat
    play[5] = 0;        // next seat
    play[7] = 20;       // seconds
    play[12] = 0x1;     // single
    play[13] = 0x1;
    play[14] = 5;
    play[15] = 1;
    play[16] = 31;
    Notify(221170, play);
    EXPECT_EQ(app.TableState().GetSnapshot()->lastPlaySeat, 1);
    EXPECT_EQ(app.TableState().GetTurnSeat(), 0);
    EXPECT_EQ(board->FindCardById(31)->state, CARD_IN_TRICK);
    // 223100: a pass that closes the trick.
    Notify(223100, {0, 0, 0, 0, 3, 1, 1, 0, 20});
    EXPECT_EQ(app.TableState().GetSnapshot()->lastPlaySeat, -1);
    EXPECT_EQ(app.TableState().GetTurnSeat(), 3);
    EXPECT_EQ(board->FindCardById(31)->state, CARD_PLAYED);
}

// Side bars that keep which snapshot hook ran and whether the snapshot was kept by then.
class SnapshotBars : public SystemBarContainer {
public:
    using SystemBarContainer::SystemBarContainer;
    int OnCreate() override { return 0; }
    void OnTableSnapshot() override { calls.push_back("table " + Kept()); }
    void OnMatchTableSnapshot(int32_t value) override
    {
        calls.push_back("match " + std::to_string(value) + " " + Kept());
    }
    static std::string Kept() { return std::to_string(static_cast<int>(GetApp()->GetTableRecord()[0])); }
    std::vector<std::string> calls;
};

TEST_F(VamuNotifyBoardTest, ASnapshotTellsTheSideBarsOfTheRoomsKind)
{
    subSystem->SetName("ChatNotices");
    auto* bars = new SnapshotBars(app);
    objects->AddObject(bars, nullptr);
    bars->SetName(SystemBarContainer::kName);
    ASSERT_EQ(app.GetSubSystem(), bars);
    std::vector<uint8_t> snapshot(6076, 0);
    snapshot[0] = 7;
    app.Notify().Dispatch(211160, snapshot.data(), snapshot.size());
    app.SetMatch(1);
    snapshot[0] = 8;
    app.Notify().Dispatch(211160, snapshot.data(), snapshot.size());
    // Each after the snapshot was kept; a match's clock value leaves its clock running.
    EXPECT_EQ(bars->calls, (std::vector<std::string>{"table 7", "match 0 8"}));
}

}  // namespace
}  // namespace game_test

/*
 * Feeds numbered binary payloads to the notification dispatcher and checks the effects: changed
 * player, table and match records, messages to the board and the container, and boxes and calls on
 * the frame object. The first fixture calls the dispatcher directly with buffers built word by
 * word, and its tests share one set of records, so they clear the received calls or seat the
 * players again between cases. The second fixture builds on it and lets the payloads arrive over a
 * real connection, where dispatching must come before recording the last notification.
 */
#include "tests/framework/app/RecordsFixture.h"

#include "framework/app/CGameNotify.h"
#include "framework/app/HallRecords.h"
#include "framework/app/NotifyErrorReport.h"
#include "platform/ByteOrder.h"
#include "platform/Clock.h"
#include "platform/headless/FakeHallLink.h"
#include "platform/headless/RecordingMessageBoxes.h"
#include "framework/app/CGameClient.h"
#include "framework/app/CGameCommThread.h"
#include "framework/net/KvlMessage.h"
#include "platform/ThreadQueue.h"
#include "tests/support/RecordingWaitBar.h"
#include "tools/gameserver/GameServer.h"

#include <functional>
#include <stdexcept>

namespace records_test {
namespace {

// A dispatcher that remembers what its game part hook got.
class TestNotify : public CGameNotify {
public:
    // The offset means something only if tableData points at the start of the same buffer, so a
    // test has to set it before the hook runs, as Capture does below.
    void OnTablePlayersExtra(const uint8_t* data, size_t length) override
    {
        extraOffset = data - tableData;
        extraLength = length;
    }
    const uint8_t* tableData = nullptr;
    // Stays -1 until the hook has run, which no real offset into the payload can be.
    std::ptrdiff_t extraOffset = -1;
    size_t extraLength = 0;
};

// Works on the app, board, container and frame objects of RecordsTest. The expected texts rely on
// the seating: users 101 to 104 sit on seats 0 to 3 under the names 甲, 乙, 丙 and 丁, and 101 is the
// own user.
class NotifyDispatchTest : public RecordsTest {
protected:
    NotifyDispatchTest()
    {
        // Timed notices are shown only with a main window, so it must be non-zero; the value comes
        // back as wParam in the 211025 test.
        app->mainWindow_ = 77;
        SeatFour();
        // The parameter of these two messages is a pointer to text. It is copied into a string at
        // once, so the tests can compare it after the dispatch has returned.
        subSystem->onMessage = [this](EngineMessage& m) {
            if (m.code == EV_CHAT_NOTICE)
                notices.emplace_back(reinterpret_cast<const char*>(m.param));
            if (m.code == EV_NOTIFY_NOTICE_TEXT) {
                char* text = reinterpret_cast<char*>(m.param);
                noticeTexts.emplace_back(text);
                delete[] text;  // the receiver owns the copy
            }
        };
    }

    void Notify(int32_t id, const Bytes& data) { notify.DispatchNotification(id, data.data(), data.size()); }
    // Words from offset 0.
    static Bytes Words(std::initializer_list<int32_t> words, size_t size = 0)
    {
        // The size is a minimum and the rest is zeros: five words with size 40 give 20 bytes of
        // words and 20 zero bytes.
        Bytes data(std::max(size, words.size() * 4));
        size_t at = 0;
        for (int32_t w : words) {
            PutI32(data.data() + at, w);
            at += 4;
        }
        return data;
    }
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : frame->boxes)
            texts.push_back(box.text);
        return texts;
    }

    TestNotify notify;
    std::vector<std::string> notices;
    std::vector<std::string> noticeTexts;
};

// What one id must cause. An empty list is a check as well: that receiver must get nothing.
struct RouteCase {
    int32_t id;
    std::vector<uint32_t> board;
    std::vector<uint32_t> subSystem;
    std::vector<std::string> frameCalls;
};

TEST_F(NotifyDispatchTest, EachIdReachesItsReceivers)
{
    // 211202 and 299999 expect no receiver at all, so these rows check that such ids pass without
    // any effect.
    const RouteCase cases[] = {
        {60031, {80000070}, {80000070}, {}},
        {201210, {}, {80000058}, {}},
        {201212, {}, {}, {"ShowExitRequestBox"}},
        {211191, {}, {}, {"OnNotify211191"}},
        {211200, {}, {80000059}, {}},
        {211201, {}, {}, {"OnMatchSystemCancel"}},
        {211202, {}, {}, {}},
        {211203, {}, {}, {"OnSignUpOk"}},
        {211204, {}, {}, {"OnWithdrawn"}},
        {211220, {}, {}, {"OnRestTables"}},
        {211241, {}, {}, {"OnNotify211241"}},
        {211900, {80000061}, {80000061}, {}},
        {211920, {80000063}, {}, {}},
        {214100, {80000066}, {80000066}, {}},
        {214101, {80000067}, {80000067}, {}},
        {214102, {80000068}, {80000068}, {}},
        {214103, {80000069}, {80000069}, {}},
        {214110, {80000071}, {80000071}, {}},
        {299999, {}, {}, {}},
    };
    std::vector<Bytes> boardData;
    // Reads five bytes through the pointer in the parameter, which fits only because each case
    // below sends exactly five. The bytes are copied while the message is being handled.
    board->onMessage = [&](EngineMessage& m) {
        if (m.code >= 80000000) {
            const auto* p = reinterpret_cast<const uint8_t*>(m.param);
            boardData.emplace_back(p, p + 5);
        }
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.id);
        ClearReceived();
        Bytes data{1, 2, 3, 4, 5};
        Notify(c.id, data);
        EXPECT_EQ(Codes(board), c.board);
        EXPECT_EQ(Codes(subSystem), c.subSystem);
        EXPECT_EQ(frame->CallNames(), c.frameCalls);
        // The parameter is the data pointer (valid while the message is handled).
        for (const Bytes& seen : boardData)
            EXPECT_EQ(seen, data);
        // Emptied for each case, so the comparison above covers only what this id delivered.
        boardData.clear();
        // Some frame calls are recorded without data, so the bytes are compared only where there
        // are some.
        if (!c.frameCalls.empty() && !frame->calls[0].data.empty()) {
            EXPECT_EQ(frame->calls[0].data, data);
        }
        EXPECT_TRUE(frame->boxes.empty());
    }
    // 211900 goes to the container first.
    ClearReceived();
    std::vector<std::string> order;
    // Takes the place of the hook that reads five bytes, which must not run for the empty payloads
    // below.
    board->onMessage = [&](EngineMessage&) { order.push_back("MainGame"); };
    // Kept so that the fixture's own hook, which collects the notices, can be put back.
    auto previous = subSystem->onMessage;
    subSystem->onMessage = [&](EngineMessage&) { order.push_back("SubSystem"); };
    Notify(211900, Bytes{});
    Notify(214100, Bytes{});
    // The first pair comes from 211900 and the second from 214100, which goes the other way round:
    // board first, then container.
    EXPECT_EQ(order, (std::vector<std::string>{"SubSystem", "MainGame", "MainGame", "SubSystem"}));
    subSystem->onMessage = previous;
    // The board's hook refers to local variables of this test and must not outlast them.
    board->onMessage = nullptr;
    // 211242 sends the word at +8.
    ClearReceived();
    Notify(211242, Words({0, 0, 33}));
    ASSERT_EQ(board->received.size(), 1u);
    EXPECT_EQ(board->received[0].code, 80000028u);
    EXPECT_EQ(board->received[0].param, 33u);
}

TEST_F(NotifyDispatchTest, TimedNoticesWithTheirSecondsAndNames)
{
    struct NoticeCase {
        int32_t id;
        Bytes data;
        std::string text;
        int seconds;
    };
    // Eight bytes stand before the text, and the text has no closing zero, so its end has to come
    // from the payload length.
    Bytes b211138(8);
    const char* kText211138 = "本桌将于10分钟后关闭";
    b211138.insert(b211138.end(), kText211138, kText211138 + std::strlen(kText211138));
    // The position of the number differs by id: 211134 has its limit of 20 in the fourth word
    // (+12), 211136 its 9 and 211800 its 3 in the third (+8). Where a player is named, the first
    // word is the user id.
    const NoticeCase cases[] = {
        {211110, Words({102}), "乙的银子不够了，这一桌游戏结束。", 5},
        {211120, Bytes{}, "有玩家未入座，游戏结束。", 5},
        {211130, Words({103}), "丙的积分不够了，这一桌游戏结束。", 5},
        {211132, Words({104}), "丁的积分超出限制，这一桌游戏结束。", 5},
        {211134, Words({101, 0, 0, 20}), "甲的总局数超出限制(20局)，这一桌游戏结束。", 30},
        {211136, Words({0, 0, 9}), "这一桌的局数超出限制(9局)，游戏结束。", 30},
        {211138, b211138, kText211138, 60},
        {211800, Words({101, 0, 3}), "您已经连续3局未参与本桌游戏了，请您换张桌子！", 5},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.id);
        ClearReceived();
        Notify(c.id, c.data);
        ASSERT_EQ(frame->boxes.size(), 1u);
        EXPECT_EQ(frame->boxes[0].kind, "TimedNotice");
        EXPECT_EQ(frame->boxes[0].text, c.text);
        EXPECT_EQ(frame->boxes[0].seconds, c.seconds);
        EXPECT_EQ(frame->boxes[0].flags, 1u);
    }
    // Nothing for a user without a record, for another user's or seat's idle count, while
    // looking on, or without a main window.
    ClearReceived();
    Notify(211110, Words({999}));
    Notify(211800, Words({102, 0, 3}));
    Notify(211800, Words({101, 1, 3}));
    app->lookOn_ = 1;
    Notify(211800, Words({101, 0, 3}));
    // Put back so that the next notice can be held up only by the missing main window.
    app->lookOn_ = 0;
    app->mainWindow_ = 0;
    Notify(211120, Bytes{});
    EXPECT_TRUE(frame->boxes.empty());
}

TEST_F(NotifyDispatchTest, OpeningHoursListTheirWindows)
{
    // The 92 bytes are a 28-byte head, eight opening times from +28 and eight closing times from
    // +60: 28 + 8 * 4 = 60 and 60 + 8 * 4 = 92. The count at +8 is 0 here, so the box has no list.
    Bytes data = Words({0, 0, 0}, 92);
    Notify(211137, data);
    Bytes two = data;
    PutI32(two.data() + 8, 2);
    // Times are hours * 100 + minutes. 800 prints as 8点00分 and 1905 as 19点05分: the minutes get two
    // digits, the hours no leading zero.
    PutI32(two.data() + 28, 800);
    PutI32(two.data() + 60, 2230);
    PutI32(two.data() + 32, 1905);
    PutI32(two.data() + 64, 2400);
    Notify(211137, two);
    // A count of 50 must be cut to 8, or the reader would run past the arrays. The six windows
    // that were not filled in are zeros and still give a line each.
    PutI32(two.data() + 8, 50);  // the record holds eight windows
    Notify(211137, two);
    ASSERT_EQ(frame->boxes.size(), 3u);
    EXPECT_EQ(frame->boxes[0].text, "已超出限定时间，不能继续游戏。");
    EXPECT_EQ(frame->boxes[0].seconds, 60);
    EXPECT_EQ(frame->boxes[1].text,
              "已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n8点00分 ~ 22点30分\r\n19点05分 ~ 24点00分\r\n");
    size_t lines = 0;
    // Counts line ends. The first time in a line is followed by a space and the heading ends in
    // other characters, so each window gives exactly one match.
    for (size_t at = 0; (at = frame->boxes[2].text.find("分\r\n", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 8u);
}

TEST_F(NotifyDispatchTest, ChatNoticesEscapeTheNames)
{
    // Name and second text hold markup characters. Each of #, < and > gets a # in front, so <c=1>
    // becomes #<c=1#> and is shown as text instead of setting a colour.
    app->seatPlayers_[1] = Player(102, 1, "<c=1>", "#");
    // The caller is the word at +0 and the called user the word at +16. Only the second
    // notification calls 101, the own user.
    Notify(201200, Words({101, 0, 0, 0, 102}, 40));
    Notify(201200, Words({102, 0, 0, 0, 101}, 40));
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], " 甲呼叫 <c=32768>#<c=1#>[##]\n");
    EXPECT_EQ(notices[1], " #<c=1#>[##]呼叫 <c=32768>甲\n");
    // Only a call of the own user plays the sound, once.
    ASSERT_EQ(frame->sounds.size(), 1u);
    EXPECT_EQ(frame->sounds[0].name, "SndAhoo");
    EXPECT_EQ(frame->sounds[0].repeat, 1);

    Notify(211210, Words({0, 0, 4}));
    Notify(211230, Bytes{});
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices[2], " <z=qv系统通知><c=255,s=240> 出局人数已满，本局结束后将等待其他桌结束确定前4名晋级者。\r\n");
    EXPECT_EQ(notices[3], " <z=qv系统通知>#r 游戏超时，本局结束!\r\n");
}

TEST_F(NotifyDispatchTest, ARefusedExitClearsThePendingTick)
{
    app->tableState.pendingRequestTick = 1234;
    // +0 is the user who answers, +16 the one who asked to leave, +20 the answer. An agreement (1)
    // leaves the pending tick alone; only the refusal (0) sets it to 0.
    Notify(201213, Words({102, 0, 0, 0, 101, 1}, 40));
    EXPECT_EQ(app->tableState.pendingRequestTick, 1234u);
    Notify(201213, Words({102, 0, 0, 0, 101, 0}, 40));
    EXPECT_EQ(app->tableState.pendingRequestTick, 0u);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], " <c=2906200>乙答应甲的退出请求 \r\n");
    EXPECT_EQ(notices[1], " <c=2906200>乙拒绝甲的退出请求 \r\n");
}

TEST_F(NotifyDispatchTest, TablePlayersAndTheGamePartBehindThem)
{
    // A 64-byte head with the table number at +4, the player count at +8 and the user ids from
    // +12, followed by 136-byte player records.
    Bytes data(64);
    PutI32(data.data() + 4, 5);
    PutI32(data.data() + 8, 2);
    PutI32(data.data() + 12, 900);
    PutI32(data.data() + 16, 101);
    Put(data, 64, NetPlayer(900, 0, "新"));
    Put(data, 64 + 136, NetPlayer(101, 1, "甲"));
    // Two records take 272 bytes, so the game's part starts at 64 + 272 = 336 and is 532 bytes
    // long.
    data.resize(64 + 272 + 532, 0x11);  // the game's part
    // The hook sees the padded copy: find it through the offset.
    struct Capture : TestNotify {
        void Dispatch(int32_t id, const uint8_t* d, size_t n) override
        {
            // Must be set before the base call, because the hook runs inside it.
            tableData = d;
            TestNotify::Dispatch(id, d, n);
        }
    } capture;
    capture.DispatchNotification(211028, data.data(), data.size());
    // The seat comes from the record that carries the own user id 101, and this one says seat 1.
    EXPECT_EQ(app->GetSeat(), 1);
    EXPECT_EQ(app->GetSeatUserId(0), 900);
    EXPECT_EQ(app->GetTableNo(), 5);
    EXPECT_EQ(frame->CallNames(), std::vector<std::string>{"OnTablePlayers"});
    EXPECT_EQ(capture.extraOffset, 64 + 2 * 136);
    EXPECT_EQ(capture.extraLength, 532u);
    // A count far beyond the payload: the game's part starts at the payload's end.
    PutI32(data.data() + 8, 0x7FFFFFFF);
    capture.DispatchNotification(211028, data.data(), data.size());
    EXPECT_EQ(capture.extraOffset, static_cast<std::ptrdiff_t>(data.size()));
    EXPECT_EQ(capture.extraLength, 0u);
}

TEST_F(NotifyDispatchTest, PlayersInfoCutsTheLevelText)
{
    // A 20-byte head with the count in the first word, then entries of 52 bytes: user id, an
    // unused zero here, score, silver, level and 32 bytes of level text from +20.
    Bytes data = Words({2}, 20);
    Bytes entry = Words({103, 0, 500, 600, 7}, 52);
    // Fills the text to its last byte without a zero. The record's field takes 15 characters and
    // the closing zero.
    std::memset(entry.data() + 20, 'L', 32);
    data.insert(data.end(), entry.begin(), entry.end());
    // An entry for a user without a record must be skipped without disturbing the one before it.
    Bytes unknown = Words({999, 0, 1, 1, 1}, 52);
    data.insert(data.end(), unknown.begin(), unknown.end());
    Notify(211030, data);
    const PlayerRecord& p = app->seatPlayers_[2];
    EXPECT_EQ(p.score, 500);
    EXPECT_EQ(p.silver, 600);
    EXPECT_EQ(p.level, 7);
    EXPECT_EQ(std::string(p.levelText), std::string(15, 'L'));
}

TEST_F(NotifyDispatchTest, SeatedAndLeftPlayers)
{
    // Matches the seat emptied on the next line, so that the arrival below raises the count from 3
    // to 4.
    app->tableRecord_.playerCount = 3;
    app->seatPlayers_[3] = PlayerRecord{};
    NetPlayerRecord entry = NetPlayer(105, 3, "戊");
    Bytes data(reinterpret_cast<uint8_t*>(&entry), reinterpret_cast<uint8_t*>(&entry) + sizeof entry);
    Notify(211011, data);
    EXPECT_EQ(app->GetSeatUserId(3), 105);
    EXPECT_EQ(app->GetTablePlayerCount(), 4);
    EXPECT_EQ(frame->CallNames(), std::vector<std::string>{"OnPlayerSeated"});
    // A taken seat does not raise the count, which never exceeds the seat count.
    entry.userId = 106;
    std::memcpy(data.data(), &entry, sizeof entry);
    Notify(211011, data);
    EXPECT_EQ(app->GetSeatUserId(3), 106);
    EXPECT_EQ(app->GetTablePlayerCount(), 4);
    // Only the seat is emptied and the count stays at 4, so the next arrival finds a free seat
    // with a full count and must not make it 5.
    app->seatPlayers_[3] = PlayerRecord{};
    Notify(211011, data);
    EXPECT_EQ(app->GetTablePlayerCount(), 4);
    // Ignored: seat 9, user id 0, an empty payload, and while playing without bit 12.
    for (int32_t seat : {9, -1}) {
        entry.seat = seat;
        std::memcpy(data.data(), &entry, sizeof entry);
        Notify(211011, data);
    }
    entry.seat = 2;
    entry.userId = 0;
    std::memcpy(data.data(), &entry, sizeof entry);
    Notify(211011, data);
    Notify(211011, Bytes{});
    entry.userId = 107;
    std::memcpy(data.data(), &entry, sizeof entry);
    app->SetPlaying();
    Notify(211011, data);
    // Seat 2 still has its first player after all the ignored notifications, the last of which
    // came while playing.
    EXPECT_EQ(app->GetSeatUserId(2), 103);
    // 0x1000 is bit 12 of the room's settings. With it set, the same payload that was just ignored
    // is accepted during play.
    app->roomRecord_.configs = 0x1000;
    Notify(211011, data);
    EXPECT_EQ(app->GetSeatUserId(2), 107);
    app->ClearPlaying();
    app->roomRecord_.configs = 0;

    // 211010: {+0 user, +4 seat, +28 table, +32 agreed}.
    SeatFour();
    // Player records and payloads must agree on the table, so that the three mismatches below each
    // fail for their own reason only.
    for (PlayerRecord& r : app->seatPlayers_)
        r.tableNo = 7;
    app->lookerOns_[0].tableNo = 7;
    ClearReceived();
    auto left = [](int32_t user, int32_t seat, int32_t table, int32_t agreed) {
        Bytes d = Words({user, seat}, 36);
        PutI32(d.data() + 28, table);
        PutI32(d.data() + 32, agreed);
        return d;
    };
    Notify(211010, left(201, 1, 7, 0));  // a looker-on record
    Notify(211010, left(102, 1, 8, 0));  // another table
    Notify(211010, left(102, 2, 7, 0));  // another seat
    EXPECT_EQ(app->GetSeatUserId(1), 102);
    EXPECT_EQ(app->GetTablePlayerCount(), 4);
    EXPECT_TRUE(frame->calls.empty());
    Notify(211010, left(102, 1, 7, 0));
    EXPECT_EQ(app->GetSeatUserId(1), 0);
    EXPECT_EQ(app->GetTablePlayerCount(), 3);
    ASSERT_EQ(frame->calls.size(), 1u);
    EXPECT_EQ(frame->calls[0].name, "OnPlayerLeft");
    EXPECT_TRUE(frame->boxes.empty());
    // The own seat: the agreed exit, and the end of looking on.
    Notify(211010, left(101, 0, 7, 1));
    ASSERT_EQ(frame->boxes.size(), 1u);
    EXPECT_EQ(frame->boxes[0].text, "其他玩家同意您退出游戏！");
    EXPECT_EQ(frame->boxes[0].flags, 48u);
    EXPECT_EQ(frame->boxes[0].icon, "zqf胜利");
    app->lookOn_ = 1;
    // The user now looks on at seat 2, so the leaving of player 103 there ends the looking on,
    // although 103 is not the own user.
    app->seat_ = 2;
    Notify(211010, left(103, 2, 7, 0));
    ASSERT_EQ(frame->boxes.size(), 2u);
    EXPECT_EQ(frame->boxes[1].text, "丙 已经离开，旁观结束。");
    EXPECT_EQ(frame->boxes[1].icon, "zqf抱歉");
    EXPECT_EQ(app->GetTablePlayerCount(), 1);
    // The count stands at 1 here. The first notification takes it to 0, and the repeated one finds
    // the seat empty and must not take it to -1.
    Notify(211010, left(104, 3, 7, 0));
    Notify(211010, left(104, 3, 7, 0));
    EXPECT_EQ(app->GetTablePlayerCount(), 0);  // never below 0
}

TEST_F(NotifyDispatchTest, NoticeTextMessageBoxesAndLeaving)
{
    // 211400: the text at +32 into the 256-byte notice field, a copy to the container.
    Bytes notice(32);
    std::string wide;
    for (int i = 0; i < 150; ++i)
        wide += "告";
    notice.insert(notice.end(), wide.begin(), wide.end());  // 300 bytes, no zero
    Notify(211400, notice);
    // The field has room for 255 bytes and a zero, but the characters are two bytes wide here. A
    // cut at 255 would split one, so the text ends at 254, after 127 whole characters.
    EXPECT_EQ(app->GetNoticeText(), wide.substr(0, 254));
    ASSERT_EQ(noticeTexts.size(), 1u);
    EXPECT_EQ(noticeTexts[0], wide.substr(0, 254));

    // 210530: a standard box with the data as text.
    platform::RecordingMessageBoxes boxes;
    const std::string text = "比赛已经结束";
    Notify(210530, Bytes(text.begin(), text.end()));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, text);
    EXPECT_EQ(boxes.Boxes()[0].caption, "");

    // 211410: the text at +32 split at its first '|'.
    Bytes out(32);
    // Only the first separator counts; the second one stays in the link text.
    const std::string parts = "您已被淘汰|http://example.test/r|x";
    out.insert(out.end(), parts.begin(), parts.end());
    Notify(211410, out);
    ASSERT_EQ(frame->boxes.size(), 1u);
    EXPECT_EQ(frame->boxes[0].kind, "MessageBoxEx");
    EXPECT_EQ(frame->boxes[0].text, "您已被淘汰");
    EXPECT_EQ(frame->boxes[0].linkText, "http://example.test/r|x");
    EXPECT_EQ(frame->boxes[0].linkKind, 1);
    EXPECT_EQ(frame->boxes[0].seconds, 60);
    EXPECT_EQ(frame->boxes[0].okPicture, "查看成绩");
    EXPECT_EQ(frame->boxes[0].cancelPicture, "退出");

    // 211000: the window leaves the table.
    EXPECT_EQ(app->IsMainWindowInTable(), 1);
    Notify(211000, Bytes{});
    EXPECT_EQ(app->IsMainWindowInTable(), 0);

    // 211025: 0x9107 to the hall with the main window and the first word.
    auto link = std::make_unique<platform::FakeHallLink>();
    // The app takes over the link on the next line, so the test keeps a plain pointer for reading
    // the posts.
    platform::FakeHallLink* fake = link.get();
    app->SetHallLink(std::move(link));
    Notify(211025, Words({42}));
    ASSERT_EQ(fake->Posts().size(), 1u);
    EXPECT_EQ(fake->Posts()[0].message, MSG_HALL_NOTIFY_211025);
    EXPECT_EQ(fake->Posts()[0].wParam, 77);
    EXPECT_EQ(fake->Posts()[0].lParam, 42);

    // 211020: the frame object clears the user's record.
    Notify(211020, Words({104}));
    // There is no record for 999, so only the notification for 104 leads to a frame call.
    Notify(211020, Words({999}));
    ASSERT_EQ(frame->CallNames(), std::vector<std::string>{"OnPlayerRemoved"});
    PlayerRecord removed;
    // The frame call holds a copy of the player record, from which the user id is read back.
    std::memcpy(&removed, frame->calls[0].data.data(), sizeof removed);
    EXPECT_EQ(removed.userId, 104);
}

TEST_F(NotifyDispatchTest, MatchNotifications)
{
    app->match_ = 1;
    // The player records start behind a 244-byte head; the word at +8 comes back as the table
    // number.
    Bytes table(244);
    PutI32(table.data() + 8, 12);
    PutI32(table.data() + 12, 1);
    MatchPlayerRecord m{};
    m.userId = 101;
    Put(table, 244, m);
    Notify(211150, table);
    EXPECT_EQ(app->IsPlaying(), 1);
    EXPECT_EQ(app->GetTableNo(), 12);
    Notify(211199, Bytes{});
    EXPECT_TRUE(app->IsMatchStarted());
    Notify(211190, Bytes{});
    EXPECT_TRUE(app->IsMatchFinished());
    EXPECT_EQ(Codes(subSystem), (std::vector<uint32_t>{80000026}));
    EXPECT_EQ(frame->CallNames(), (std::vector<std::string>{"OnEliminationRound", "OnMatchBegins", "OnMatchFinished"}));

    // 211170 with 150 entries: 100 kept; the match records take score, silver and rank.
    Bytes ranking = Words({0, 150}, 24);
    for (int i = 0; i < 150; ++i) {
        // Each 64-byte entry has values that tell its index: score 10 * i, silver 20 * i, rank 150
        // - i. The own user stands at index 120, which is beyond the 100 entries kept.
        Bytes e = Words({i == 120 ? 101 : 5000 + i, 10 * i, 20 * i, 150 - i}, 64);
        ranking.insert(ranking.end(), e.begin(), e.end());
    }
    // Puts the own user at index 3 as well, inside the kept part. The results must come from
    // there: score 30, silver 60, rank 150 - 3 = 147. Entry 120 would have given 1200, 2400 and
    // 30.
    PutI32(ranking.data() + 24 + 64 * 3, 101);
    Notify(211170, ranking);
    EXPECT_EQ(app->GetMatchRanking().count, 100);
    EXPECT_EQ(app->GetMatchRanking().entries[0].userId, 101);  // the own entry first
    EXPECT_EQ(app->matchPlayers_[0].score, 30);
    EXPECT_EQ(app->matchPlayers_[0].silver, 60);
    EXPECT_EQ(app->matchPlayers_[0].rank, 147);
    EXPECT_EQ(Codes(board), std::vector<uint32_t>{80000022});

    ClearReceived();
    // Sixteen bytes are just the part before the text, so both ids must fall back to their
    // standard sentence. For 211243 the text starts at +24 instead.
    Bytes failed(16);
    Notify(211205, failed);
    Notify(211206, failed);
    const std::string why = "报名人数已满";
    failed.insert(failed.end(), why.begin(), why.end());
    Notify(211205, failed);
    Bytes board243(24);
    board243.insert(board243.end(), why.begin(), why.end());
    Notify(211243, board243);
    ASSERT_EQ(frame->noticeBoards.size(), 4u);
    EXPECT_EQ(frame->noticeBoards[0].text, "报名失败,请重试!");
    EXPECT_EQ(frame->noticeBoards[1].text, "退赛失败,请重试!");
    EXPECT_EQ(frame->noticeBoards[2].text, why);
    EXPECT_EQ(frame->noticeBoards[3].text, why);
    EXPECT_EQ(frame->noticeBoards[0].colour, 0xFFFFFFu);
    EXPECT_EQ(frame->noticeBoards[0].size, 16);
}

TEST_F(NotifyDispatchTest, StatusFlagAndValueNotifications)
{
    Notify(211430, Words({102, 1, 9}));
    Notify(211430, Words({102, 1, 9}));  // unchanged: no message
    // Each status is sent twice with equal values. Only the first changes the record, so one
    // message per id reaches the board and the container.
    Notify(211440, Words({104, 3, 0}));
    Notify(211440, Words({104, 3, 0}));
    EXPECT_EQ(Codes(board), (std::vector<uint32_t>{80000064, 80000065}));
    EXPECT_EQ(Codes(subSystem), (std::vector<uint32_t>{80000064, 80000065}));
    // The seat is the word at +4 and the new value the word at +16. 211600 sets the silver and
    // 211601 the score of the same seat.
    Notify(211600, Words({0, 2, 1, 0, 4444}));
    Notify(211601, Words({0, 2, 0, 0, 55}));
    EXPECT_EQ(app->seatPlayers_[2].silver, 4444);
    EXPECT_EQ(app->seatPlayers_[2].score, 55);
    // Seat 1 at +4; the word at +36 becomes the score, 40.
    Bytes bout = Words({0, 1, 0, 0, 0, 0, 10, 20, 30, 40, 0, 3}, 64);
    Notify(211510, bout);
    EXPECT_EQ(app->seatPlayers_[1].score, 40);
    EXPECT_EQ(app->seatPlayers_[1].silver, 60);
    // Eight entries of 52 bytes, one per seat. Only the first has a name, four bytes long and
    // ended by the zeros behind it.
    Bytes names(52 * 8);
    std::memcpy(names.data(), "新名", 4);
    Notify(211910, names);
    EXPECT_STREQ(app->seatPlayers_[0].name, "新名");
    // The first word is the user id and the word at +24 the new silver, for 211930 and 211931
    // alike.
    Bytes balance = Words({101, 2, 0, 55, 0, 0, 777}, 160);
    Notify(211930, balance);
    EXPECT_EQ(app->seatPlayers_[0].silver, 777);
    PutI32(balance.data() + 152, 0);
    PutI32(balance.data() + 24, 778);
    Notify(211931, balance);
    EXPECT_EQ(app->seatPlayers_[0].silver, 778);
    // The head of this table payload is 68 bytes, four more than that of 211028, so the record
    // starts at +68.
    Bytes tableData = Words({0, 0, 4, 1, 1}, 68);
    Put(tableData, 68, NetPlayer(301, 2, "甲"));
    Notify(211700, tableData);
    EXPECT_EQ(app->GetSeatUserId(2), 301);
}

struct ShortCase {
    int32_t id;
    size_t fullLength;  // a payload whose counts promise more than it holds
};

// Every counted or offset-reading id with a length of 0, of 1 and cut short of its
// counts; the payload's own buffer is exactly its length, so a read past it would be
// caught by the address sanitizer. Past the data everything reads as zeros.
TEST_F(NotifyDispatchTest, ShortPayloadsReadAsZeros)
{
    const ShortCase cases[] = {
        {201200, 40},  {201213, 40},  {210530, 8},   {211010, 36},  {211011, 136}, {211020, 4},
        {211025, 4},   {211028, 600}, {211030, 300}, {211110, 4},   {211134, 16},  {211136, 12},
        {211137, 92},  {211138, 40},  {211150, 900}, {211170, 900}, {211205, 40},  {211206, 40},
        {211210, 12},  {211242, 12},  {211243, 40},  {211400, 300}, {211410, 80},  {211430, 12},
        {211440, 12},  {211510, 64},  {211600, 20},  {211601, 20},  {211700, 600}, {211800, 12},
        {211910, 416}, {211930, 116}, {211931, 156},
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.id);
        // Seats the players again for each id, because the payloads before may have changed or
        // emptied the records.
        SeatFour();
        // Counts and seats as large as they come, texts without a zero.
        Bytes full(c.fullLength, 0xFF);
        // For 201200, for example, the lengths are 0, 1, 20 and 40.
        for (size_t cut : {size_t{0}, size_t{1}, c.fullLength / 2, c.fullLength}) {
            // At length 0 one byte is still allocated, so the pointer is valid while the length
            // passed on stays 0.
            std::unique_ptr<uint8_t[]> exact(new uint8_t[cut ? cut : 1]);
            std::memcpy(exact.get(), full.data(), cut);
            notify.DispatchNotification(c.id, exact.get(), cut);
        }
        // A null pointer with a length of 100 must not be read, whatever the length claims.
        notify.DispatchNotification(c.id, nullptr, 100);
    }
    // Notices are limited to 255 bytes, which leaves one of the 256 for the closing zero.
    for (std::string& n : noticeTexts)
        EXPECT_LE(n.size(), 255u);
    EXPECT_LE(app->GetNoticeText().size(), 255u);
    // The payloads were 0xFF throughout, so a name or level text copied without a limit would have
    // left a non-zero last byte here.
    for (int seat = 0; seat < 8; ++seat) {
        EXPECT_EQ(app->seatPlayers_[seat].name[31], '\0') << seat;
        EXPECT_EQ(app->seatPlayers_[seat].levelText[15], '\0') << seat;
    }
}

// A dispatcher whose 211120 handler fails.
class ThrowingNotify : public CGameNotify {
public:
    // The exception leaves through DispatchNotification to the caller, which decides whether the
    // notification is recorded.
    void OnPlayerNotSeatedEnd(const uint8_t*, size_t) override { throw std::runtime_error("handler failed"); }
};

TEST_F(NotifyDispatchTest, TheLastRecordSurvivesAFailingHandler)
{
    ThrowingNotify failing;
    uint32_t before = platform::SystemClock().TickCount();
    Bytes data(44);
    // The frame window's order: dispatch, then record; a failure skips the record.
    auto handle = [&](int32_t id, const Bytes& d) -> bool {
        try {
            failing.DispatchNotification(id, d.data(), d.size());
            failing.RecordLastNotify(id, d.data(), d.size());
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    ASSERT_TRUE(handle(211230, data));
    LastNotifyRecord last = failing.GetLastNotify();
    EXPECT_EQ(last.id, 211230);
    EXPECT_EQ(last.subCode, 0);
    EXPECT_EQ(last.length, 44);
    EXPECT_GE(last.tick - before, 0u);
    // The tick comes from a running clock, so only a range can be checked: at most a minute after
    // the value taken at the start.
    EXPECT_LE(last.tick - before, 60000u);
    // The handler throws, so the recording step is skipped and 211230 remains the last
    // notification.
    EXPECT_FALSE(handle(211120, Bytes(12)));
    EXPECT_EQ(failing.GetLastNotify().id, 211230);

    app->tableRecord_.tableNo = 31;
    app->roomRecord_.roomId = 9;
    // The body holds two notifications side by side: the failing one with id, sub code, length and
    // tick from +20, and the last good one with its id at +36, length at +44 and tick at +48.
    // Before them stand the user, the room and the table number, the last one twice.
    auto body = BuildNotifyErrorBody(*app, failing.GetLastNotify(), 211120, 0, 12, 5555);
    EXPECT_EQ(GetI32(body.data() + 0), 101);
    EXPECT_EQ(GetI32(body.data() + 4), 9);
    EXPECT_EQ(GetI32(body.data() + 8), 31);
    EXPECT_EQ(GetI32(body.data() + 12), 31);
    EXPECT_EQ(GetI32(body.data() + 16), 0);
    EXPECT_EQ(GetI32(body.data() + 20), 211120);
    EXPECT_EQ(GetI32(body.data() + 24), 0);
    EXPECT_EQ(GetI32(body.data() + 28), 12);
    EXPECT_EQ(GetU32(body.data() + 32), 5555u);
    EXPECT_EQ(GetI32(body.data() + 36), 211230);
    EXPECT_EQ(GetI32(body.data() + 44), 44);
    EXPECT_EQ(GetU32(body.data() + 48), last.tick);
    // Everything behind the last tick must be zero, so no leftover bytes are sent.
    for (size_t i = 52; i < body.size(); ++i)
        EXPECT_EQ(body[i], 0) << i;
}

}  // namespace
}  // namespace records_test

namespace records_test {
namespace {

// The whole path: the test server sends notifications on cue; they travel through the
// client's socket, the communication thread and the GUI queue to a stand-in for the
// frame window, which dispatches them; a failing handler is reported with 201162.
class NotifyEndToEndTest : public NotifyDispatchTest {
protected:
    NotifyEndToEndTest()
    {
        std::string error;
        EXPECT_TRUE(server.Start(gameserver::GameServerOptions(), error)) << error;
        EXPECT_TRUE(thread.Start());
        // Posted before the client connects, because the thread frees network messages that arrive
        // while it has no target.
        EXPECT_TRUE(platform::PostToQueue(thread.GetQueueId(), MSG_COMM_SET_TARGET, window.Id(), 0));
        client.InitCodec();
        client.SetNotifyThread(thread.GetQueueId());
        app->clientObject = &client;
        // The app gets plain pointers to objects the fixture owns; the destructor takes them back.
        app->notifyObject = &notify;
    }
    ~NotifyEndToEndTest() override
    {
        // The client goes first, so nothing new is posted while the thread ends, and the server
        // stops last. The app belongs to the base fixture and outlives these members, so its
        // pointers to them are cleared.
        client.Disconnect();
        platform::PostToQueue(thread.GetQueueId(), MSG_COMM_QUIT, 0, 0);
        thread.Join();
        server.Stop();
        app->clientObject = nullptr;
        app->notifyObject = nullptr;
    }

    // The frame window's part: connection states are not notifications; a handler that
    // throws is reported and the record stays as it was.
    bool OnGameMessage(CGameNotify& dispatcher, std::chrono::milliseconds wait = std::chrono::seconds(5))
    {
        // Owns the payload. The record and its data below point into it, so it has to live until
        // the handler and a possible report are done.
        platform::QueuedMessage m;
        // A notification that does not arrive gives false after the wait, so a broken path fails
        // the test instead of hanging it.
        if (!window.WaitTake(m, wait) || m.message != WM_KVL_MESSAGE)
            return false;
        KvlPostedMessage* posted = platform::PayloadValue<KvlPostedMessage>(m.payload.get());
        if (!posted || !posted->record)
            return false;
        const MessageRecord& r = *posted->record;
        int32_t id = r.header.Id();
        if (id == KVL_STATE_CLOSED || id == KVL_STATE_ERROR)
            return false;
        // A negative length becomes 0 here; converted directly to size_t it would be huge.
        size_t length = static_cast<size_t>(std::max(r.dataLength, 0));
        try {
            dispatcher.DispatchNotification(id, r.data.get(), length);
            // Reached only if the handler did not throw, which keeps the previous record for the
            // report.
            dispatcher.RecordLastNotify(id, r.data.get(), length);
        } catch (const std::exception&) {
            // Sent while the last record still describes the notification before the failing one.
            // The message counts as handled, so the result is true.
            client.ReportNotifyError(id, r.data.get(), length);
        }
        return true;
    }

    gameserver::GameServer server;
    testing_support::RecordingWaitBar bar;
    CGameCommThread thread{bar};
    platform::ThreadQueue window;  // the main window's GUI queue
    CGameClient client;
};

TEST_F(NotifyEndToEndTest, NotificationsFromTheServerChangeTheRecords)
{
    bool proxyFailed = false;
    ASSERT_TRUE(client.Connect("test", "127.0.0.1", server.Port(), proxyFailed));
    // The server can address connection 1 only once it knows it, so the greeting is awaited before
    // anything is sent.
    ASSERT_TRUE(server.WaitForGreeting(1, 5000));

    // 211028: the table's players (the own user at index 1).
    Bytes table(64);
    PutI32(table.data() + 4, 6);
    PutI32(table.data() + 8, 2);
    PutI32(table.data() + 12, 500);
    PutI32(table.data() + 16, 101);
    Put(table, 64, NetPlayer(500, 0, "东家"));
    Put(table, 64 + 136, NetPlayer(101, 1, "甲"));
    server.Notify(1, 211028, table);
    // 211011: a player takes seat 3.
    NetPlayerRecord seated = NetPlayer(503, 3, "新来");
    server.Notify(1, 211011, Bytes(reinterpret_cast<uint8_t*>(&seated), reinterpret_cast<uint8_t*>(&seated) + 136));
    // 211400: the notice text.
    Bytes notice(32);
    const std::string text = "今晚八点比赛";
    notice.insert(notice.end(), text.begin(), text.end());
    notice.push_back(0);
    server.Notify(1, 211400, notice);

    // One call takes one message, in the order of sending, so 211400 is the last one recorded.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(OnGameMessage(notify)) << i;
    EXPECT_EQ(app->GetSeat(), 1);
    EXPECT_EQ(app->GetTableNo(), 6);
    EXPECT_EQ(app->GetSeatUserId(0), 500);
    EXPECT_EQ(app->GetSeatPlayerName(3), "新来");
    // Two players came with the table and one took seat 3 afterwards.
    EXPECT_EQ(app->GetTablePlayerCount(), 3);
    EXPECT_EQ(app->GetNoticeText(), text);
    ASSERT_EQ(noticeTexts.size(), 1u);
    EXPECT_EQ(notify.GetLastNotify().id, 211400);
    EXPECT_EQ(notify.GetLastNotify().length, static_cast<int32_t>(notice.size()));

    // A handler that throws: 201162 carries the failing id and the record before it.
    ThrowingNotify failing;
    // The report is expected to carry this dispatcher's last record, so the app has to point to
    // it.
    app->notifyObject = &failing;
    // Only the 211120 handler is replaced, so this one succeeds and becomes the record before the
    // failure.
    server.Notify(1, 211230, Bytes(4));
    ASSERT_TRUE(OnGameMessage(failing));
    server.Notify(1, 211120, Bytes(12));
    ASSERT_TRUE(OnGameMessage(failing));
    // The report crosses the connection on its own time, so the transcript is read only after the
    // server has it.
    ASSERT_TRUE(server.WaitForRequest(201162, 5000));
    std::vector<gameserver::RequestEntry> transcript = server.Transcript();
    ASSERT_EQ(transcript.size(), 1u);
    const gameserver::RequestEntry& report = transcript[0];
    EXPECT_EQ(report.bodyBytes, 128);
    EXPECT_EQ(report.wait, 0);
    EXPECT_EQ(GetI32(report.body.data() + 0), 101);
    // The table number 6 was set by the 211028 payload at the start, so the report shows the
    // records as they are now.
    EXPECT_EQ(GetI32(report.body.data() + 8), 6);
    EXPECT_EQ(GetI32(report.body.data() + 20), 211120);
    EXPECT_EQ(GetI32(report.body.data() + 28), 12);
    EXPECT_EQ(GetI32(report.body.data() + 36), 211230);
    EXPECT_EQ(GetI32(report.body.data() + 44), 4);
    EXPECT_EQ(GetU32(report.body.data() + 48), failing.GetLastNotify().tick);
    EXPECT_TRUE(server.Violations().empty());

    // 211410 ends the connection through the client.
    Bytes out(32);
    out.insert(out.end(), {'a', '|', 'b', 0});
    server.Notify(1, 211410, out);
    // Back to the working dispatcher, so the app no longer points to the local one when the test
    // ends.
    app->notifyObject = &notify;
    ASSERT_TRUE(OnGameMessage(notify));
    // The connection is already closed when the dispatch returns, so no wait is needed.
    EXPECT_FALSE(client.IsConnected());
}

}  // namespace
}  // namespace records_test

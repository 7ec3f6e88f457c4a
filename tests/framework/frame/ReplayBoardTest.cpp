/*
 * Checks the replay board from both sides: it records game notifications into a file, and it loads
 * such a file and dispatches the records again with their timing. The fixture puts a recording
 * dispatcher into the application, so a test sees which ids arrived, when, and whether the sound
 * was muted. Loaded makes a file with one board and opens it with another; Send stands for button
 * presses and Run lets engine time pass. LoadFile ends with the first record dispatched, so most
 * playback tests begin at step index 1, whereas LoadReplay leaves the board before the first
 * record.
 */
#include "framework/frame/ReplayBoard.h"

#include "engine/objects/CanvasObject.h"
#include "engine/sound/MusicModule.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ProgressSlider.h"
#include "framework/frame/GameViewBase.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "platform/headless/FtpTestServer.h"
#include "platform/headless/RecordingFilePicker.h"
#include "tests/framework/frame/ReplayFixture.h"

#include <stdexcept>

namespace replay_test {
namespace {

// The real dispatcher with its handlers replaced by a record of what reached them.
class RecordingNotify : public CGameNotify {
public:
    struct Seen {
        int32_t id;
        size_t length;
        int64_t atMs;  // the engine clock's time
        // The mute state during the dispatch, or -1 if no music module is set.
        int muted;
    };
    void Dispatch(int32_t id, const uint8_t*, size_t length) override
    {
        // Noted before the throw, so an id whose handler fails still appears in the record.
        seen.push_back({id, length, clock->NowMicroseconds() / 1000, music ? music->IsMuted() : -1});
        if (id == throwOn)
            throw std::runtime_error("handler failed");
    }
    std::vector<int32_t> Ids() const
    {
        std::vector<int32_t> ids;
        for (const Seen& s : seen)
            ids.push_back(s.id);
        return ids;
    }
    std::vector<Seen> seen;
    // Both pointers are borrowed from the fixture. The clock must be set before the first
    // dispatch, which reads it without a check; music may stay null.
    const platform::Clock* clock = nullptr;
    MusicModule* music = nullptr;
    // The default 0 equals no id used in these tests, so nothing throws until a test sets it.
    int32_t throwOn = 0;
};

// Records at the given times with ids 211040 for the first and 229500 for the others.
std::vector<std::array<int, 3>> At(std::initializer_list<int> times)
{
    // Each entry is the time in milliseconds, the id and the data length. The empty list marks the
    // first record, which gets the id of a deal start.
    std::vector<std::array<int, 3>> records;
    for (int t : times)
        records.push_back({t, records.empty() ? 211040 : 229500, 8});
    return records;
}

class ReplayBoardTest : public ReplayTest {
protected:
    ReplayBoardTest()
    {
        paint->SetSize(640, 480);
        objects->SetViewSize(640, 480);
        objects->SetViewCentre(320, 240);
        RegisterImage("Rep_bitBoard", 420, 60, {0x263238});
        Image("Rep_bitBoard");
        for (const char* name :
             {"Rep_btnPlay", "Rep_btnStop", "Rep_btnPreStep", "Rep_btnNextStep", "Rep_btnReset", "Rep_btnOpenFile"}) {
            RegisterImage(name, 30, 30, {0x208020, 0x30A030, 0x40C040, 0x808080});
            Image(name);
        }
        RegisterImage("Rep_Rrogressbar", 160, 12, {0x102030, 0x1E88E5, 0xE0E0E0});
        Image("Rep_Rrogressbar");
        // Must be wired before a board loads a file, because loading already dispatches a record.
        notify.clock = &clock;
        notify.music = music;
        app.notify = &notify;
    }

    // A file recorded by a format-1 board, then a fresh board that loads it.
    ReplayBoard* Loaded(const std::vector<std::array<int, 3>>& records, ReplayFormat format = REPLAY_FORMAT_1)
    {
        // The recording board needs its own instance: the one that is returned starts with an
        // empty buffer and knows nothing but the file.
        Recorded r = Record(*NewBoard(format), records);
        EXPECT_TRUE(r.written);
        ReplayBoard* board = NewBoard(format);
        board->SetPosition(320, 400);
        // Longer gaps between records are cut to 5000 ms during playback.
        board->SetMaxStepDelay(5000);
        EXPECT_TRUE(board->LoadFile(r.path));
        return board;
    }
    void Send(ReplayBoard* board, uint32_t code, uintptr_t param = 0)
    {
        // The receiver is 0 because the message goes straight to the board and is never routed.
        EngineMessage message(0, code, param, 0);
        board->OnMessage(message);
    }
    // Engine frames of 10 ms for the time given.
    void Run(int milliseconds)
    {
        // A time that is not a multiple of 10 is rounded up to a whole frame.
        for (int t = 0; t < milliseconds; t += 10)
            Frame(10);
    }
    bool Enabled(ReplayBoard* board, uint32_t code) { return board->GetButton(code)->IsInputEnabled() != 0; }

    RecordingNotify notify;
};

TEST_F(ReplayBoardTest, PlayWaitsAtMostMaxStepDelay)
{
    ReplayBoard* board = Loaded(At({0, 0, 12000}));
    // Loading dispatches the first record.
    ASSERT_EQ(notify.seen.size(), 1u);
    Send(board, REPLAY_EV_PLAY);
    // The press itself dispatches the next record; no frame has run yet.
    ASSERT_EQ(notify.seen.size(), 2u);
    const int64_t pressed = notify.seen[1].atMs;
    // The recorded gap is 12000 ms but the wait is cut to 5000. At 4900 the third record must
    // still be missing, and by 5100 it must have come.
    Run(4900);
    EXPECT_EQ(notify.seen.size(), 2u);
    Run(200);
    ASSERT_EQ(notify.seen.size(), 3u);
    EXPECT_GE(notify.seen[2].atMs - pressed, 5000);
    // Time moves in frames of 10 ms, so the dispatch may come a few frames late but never early.
    EXPECT_LT(notify.seen[2].atMs - pressed, 5040);
    // At the end playing stays set with the stop image.
    EXPECT_EQ(board->IsPlaying(), 1);
    EXPECT_FALSE(Enabled(board, REPLAY_EV_NEXT));
}

TEST_F(ReplayBoardTest, PlayFollowsTheRecordedGapsFromTheLastDispatchedRecord)
{
    ReplayBoard* board = Loaded(At({0, 1000, 1500, 1800}));
    ASSERT_EQ(notify.seen.size(), 1u);
    Send(board, REPLAY_EV_PLAY);
    ASSERT_EQ(notify.seen.size(), 2u);
    Run(3000);
    ASSERT_EQ(notify.seen.size(), 4u);
    const int64_t third = notify.seen[2].atMs - notify.seen[1].atMs;
    const int64_t fourth = notify.seen[3].atMs - notify.seen[2].atMs;
    // The press dispatches the record of 1000 ms at once. The next wait is 1500 - 0 and not 1500 -
    // 1000, because it is measured from the record that loading dispatched.
    EXPECT_GE(third, 1500);
    EXPECT_LT(third, 1540);
    // From here the gap is the recorded one, 1800 - 1500.
    EXPECT_GE(fourth, 300);
    EXPECT_LT(fourth, 340);
    EXPECT_EQ(board->IsPlaying(), 1);
    EXPECT_EQ(board->GetStepIndex(), 4);
    // Stopping and playing again from the end schedules nothing.
    Send(board, REPLAY_EV_PLAY);
    // Play is a toggle. Playing was still set at the end of the records, so this press clears it.
    EXPECT_EQ(board->IsPlaying(), 0);
}

TEST_F(ReplayBoardTest, ManyRecordsAtOneInstantPlayWithoutRecursion)
{
    // The first of these is dispatched by the load, the other 99999 by the single press. If each
    // dispatch called the next one, the stack would grow with their number.
    std::vector<std::array<int, 3>> records(100000, {0, 229500, 0});
    records.push_back({3000, 229500, 0});
    ReplayBoard* board = Loaded(records);
    Send(board, REPLAY_EV_PLAY);
    EXPECT_EQ(notify.seen.size(), 100000u);
    EXPECT_EQ(board->GetStepIndex(), 100000);
    // Long enough for the one record that has to wait 3000 ms.
    Run(3100);
    EXPECT_EQ(notify.seen.size(), 100001u);
}

TEST_F(ReplayBoardTest, SeekingReplaysSilentlyAndKeepsTheMuteState)
{
    std::vector<std::array<int, 3>> records;
    // Thirteen records, from 0 to 60000 ms.
    for (int t = 0; t <= 60000; t += 5000)
        records.push_back({t, t == 0 ? 211040 : 229500, 4});
    ReplayBoard* board = Loaded(records);
    for (int mutedBefore : {0, 1}) {
        SCOPED_TRACE(mutedBefore);
        // From the end: a release at 0.5 rewinds and replays every record before 30000 ms.
        board->SeekToStep(board->GetRecordCount());
        // Set after the seek to the end and before the record is cleared, so the release below
        // starts from a known mute state and an empty list.
        board->SetMute(mutedBefore);
        notify.seen.clear();
        double half = 0.5;
        // The message carries the address of the double, which therefore has to live until Send
        // returns. Half of 60000 is 30000, and the record at exactly that time is not replayed.
        Send(board, EV_SLIDER_RELEASED, MessageData(&half));
        ASSERT_EQ(notify.seen.size(), 6u);  // 0, 5000 ... 25000
        for (const auto& s : notify.seen)
            EXPECT_EQ(s.muted, 1);
        // The board mutes the sound for the seek and then puts back the state it found, which in
        // the second round is muted.
        EXPECT_EQ(music->IsMuted(), mutedBefore);
        // Forward from there: no rewind.
        notify.seen.clear();
        double later = 0.75;
        Send(board, EV_SLIDER_RELEASED, MessageData(&later));
        // The target is 0.75 * 60000 = 45000, again without the record at that time. The step
        // index was left at the record of 30000, so replay goes on from there.
        EXPECT_EQ(notify.seen.size(), 3u);  // 30000, 35000, 40000
        EXPECT_EQ(music->IsMuted(), mutedBefore);
    }
}

TEST_F(ReplayBoardTest, StepsAndTheButtonsTheyLeave)
{
    // With an empty buffer only the open button is enabled.
    ReplayBoard* empty = NewBoard<ReplayBoardV1>();
    for (uint32_t code : {REPLAY_EV_PLAY, REPLAY_EV_RESET, REPLAY_EV_PREVIOUS, REPLAY_EV_NEXT})
        EXPECT_FALSE(Enabled(empty, code)) << code;
    EXPECT_TRUE(Enabled(empty, REPLAY_EV_OPEN));
    // With no record to step to, the call reports -1 instead of an index.
    EXPECT_EQ(empty->StepReplay(), -1);

    ReplayBoard* board = Loaded(At({0, 100, 200}));
    EXPECT_EQ(board->GetStepIndex(), 1);
    EXPECT_TRUE(Enabled(board, REPLAY_EV_PREVIOUS));
    // Previous step at step index 1 rewinds and dispatches nothing.
    notify.seen.clear();
    Send(board, REPLAY_EV_PREVIOUS);
    EXPECT_TRUE(notify.seen.empty());
    EXPECT_EQ(board->GetStepIndex(), 0);
    EXPECT_FALSE(Enabled(board, REPLAY_EV_PREVIOUS));
    // From step index 0 the three presses reach the end, which disables next but leaves play
    // enabled.
    for (int k = 0; k < 3; ++k)
        Send(board, REPLAY_EV_NEXT);
    EXPECT_EQ(notify.Ids(), (std::vector<int32_t>{211040, 229500, 229500}));
    EXPECT_FALSE(Enabled(board, REPLAY_EV_NEXT));
    EXPECT_TRUE(Enabled(board, REPLAY_EV_PLAY));
    // Stepping back from 3 replays the first two, muted, and leaves the sound as it was.
    notify.seen.clear();
    Send(board, REPLAY_EV_PREVIOUS);
    // Going back one step means a rewind and a replay up to step 2, because a dispatched record
    // cannot be taken back.
    EXPECT_EQ(notify.seen.size(), 2u);
    EXPECT_EQ(notify.seen[0].muted, 1);
    EXPECT_EQ(music->IsMuted(), 0);
    EXPECT_TRUE(Enabled(board, REPLAY_EV_NEXT));
    // Reset: stopped, the first record dispatched again.
    notify.seen.clear();
    Send(board, REPLAY_EV_RESET);
    EXPECT_EQ(notify.Ids(), std::vector<int32_t>{211040});
    EXPECT_EQ(board->GetStepIndex(), 1);
}

TEST_F(ReplayBoardTest, TheMarkedRecordFollowsEveryDealStart)
{
    // Deal starts at 0 and 200; a record of 211028 marked after the second.
    ReplayBoardV1* recorder = NewBoard<ReplayBoardV1>();
    // Recorded by hand here, because the file has to be unpacked and changed before a board loads
    // it.
    recorder->StartRecording();
    recorder->WriteTableBlock();
    const std::vector<uint8_t> data = Data(4, 0);
    recorder->RecordMessage(211040, data.data(), data.size());
    recorder->RecordMessage(229500, data.data(), data.size());
    recorder->RecordMessage(211040, data.data(), data.size());
    bool written = false;
    std::string plain = recorder->SaveReplay(1, written);
    ASSERT_TRUE(written);
    std::vector<uint8_t> file = Bytes(*ReadWholeFile(plain));
    const ReplayLayout& layout = ReplayLayoutOf(REPLAY_FORMAT_1);
    std::vector<uint8_t> image = Inflate(file, layout);
    // The mark is an offset into the unpacked image. The new record is appended at the end, so the
    // size before the insertion is where its head starts.
    const auto marked = static_cast<int32_t>(image.size());
    // The head is 12 bytes: the time, the id and the length of the data, here the two bytes
    // appended after it.
    ReplayRecordHead head{0, 211028, 2};
    image.insert(image.end(), reinterpret_cast<uint8_t*>(&head), reinterpret_cast<uint8_t*>(&head) + 12);
    image.insert(image.end(), {7, 7});

    // -1 means that no record is marked. The appended record is then never dispatched, since the
    // recorded count does not include it.
    for (int32_t mark : {-1, marked}) {
        SCOPED_TRACE(mark);
        notify.seen.clear();
        // Each round changes a copy, so the mark of one does not leak into the next.
        std::vector<uint8_t> copy = image;
        PutI32(copy.data() + layout.markedOffsetOffset, mark);
        std::vector<uint8_t> packed = Pack(copy, layout);
        ReplayBoard* board = NewBoard<ReplayBoardV1>();
        ASSERT_EQ(board->LoadReplay(packed.data(), packed.size()), 1);
        // Three steps cover the three counted records. A marked record is dispatched on top of
        // them, right after each 211040, and takes no step of its own.
        board->SeekToStep(3);
        if (mark < 0)
            EXPECT_EQ(notify.Ids(), (std::vector<int32_t>{211040, 229500, 211040}));
        else
            EXPECT_EQ(notify.Ids(), (std::vector<int32_t>{211040, 211028, 229500, 211040, 211028}));
    }
}

TEST_F(ReplayBoardTest, OnlyRecordedKindsAreDispatchedAndAThrowingHandlerStopsPlayback)
{
    std::vector<std::array<int, 3>> records = {
        {0, 211040, 4}, {0, 211000, 4}, {0, 229500, 4}, {100, 221170, 4}, {200, 223100, 4}};
    ReplayBoard* board = Loaded(records);
    // Set after the load, whose own dispatch has to succeed.
    notify.throwOn = 221170;
    Send(board, REPLAY_EV_PLAY);
    // Covers the records at 100 and 200 ms, so the one at 200 would have been seen if playback had
    // gone on.
    Run(300);
    // 211000 is skipped; 221170 throws: playback stops at it.
    EXPECT_EQ(notify.Ids(), (std::vector<int32_t>{211040, 229500, 221170}));
    EXPECT_EQ(board->IsPlaying(), 0);
    // The board stays usable.
    notify.throwOn = 0;
    Send(board, REPLAY_EV_NEXT);
    // The step index had already moved past the failing record, so next continues behind it
    // instead of repeating it.
    EXPECT_EQ(notify.seen.back().id, 223100);

    // The format-2 board dispatches only its own recorder's kinds.
    ReplayBoardV2 match(app);
    // Four of the ids that the format-1 board handles are refused by this one, among them the
    // second start id 211028.
    for (int32_t id : {211040, 211160, 229500, 211080})
        EXPECT_TRUE(match.IsReplayedId(id)) << id;
    for (int32_t id : {211028, 221170, 223100, 211000})
        EXPECT_FALSE(match.IsReplayedId(id)) << id;
}

TEST_F(ReplayBoardTest, TimeTextLongAndShortForms)
{
    const int total = 75 * 60 * 1000;
    ReplayBoard* board = Loaded({{0, 211040, 4}, {30 * 60 * 1000, 229500, 4}, {62 * 60 * 1000, 229500, 4},
                                 {total, 229500, 4}});
    // The left part is the time of the last dispatched record. It has hours from one hour on, so
    // 30 minutes read 30:00 and 62 minutes read 01:02:00.
    EXPECT_EQ(board->GetTimeText(), "00:00/01:15:00");
    Send(board, REPLAY_EV_NEXT);
    EXPECT_EQ(board->GetTimeText(), "30:00/01:15:00");
    Send(board, REPLAY_EV_NEXT);
    EXPECT_EQ(board->GetTimeText(), "01:02:00/01:15:00");
    // The text's right end lies at the slider's right edge.
    const int right = board->GetTimeTextLeft() + 5 * static_cast<int>(board->GetTimeText().size());
    // The text is taken as 5 pixels per character. Its left end is relative to the board, so the
    // board's left edge is subtracted from the slider's right edge.
    EXPECT_EQ(right, static_cast<int>(board->GetSlider()->GetRight() - board->GetLeft()));
}

TEST_F(ReplayBoardTest, RebuildAppliesTheBlocksOfEitherFormat)
{
    // Format 1: the table info and the seat records, then 80000003 to the table board.
    auto* mainGame = new testing_support::Actor();
    frame->AddObject(mainGame);
    // The board finds its receiver by this name, so an actor that carries it catches the rebuild
    // message.
    mainGame->SetName("MainGame");
    // These values have to be in the application before the recording, which copies them into the
    // file's blocks.
    app.roomRecord_.roomId = 501;
    app.tableRecord_.tableNo = 12;
    app.roomRecord_.options = 0x40;
    std::strcpy(app.seatPlayers_[1].name, "Bo");
    Recorded r = RecordRoundTrip(*NewBoard<ReplayBoardV1>());
    // Wiped between recording and loading, so the values checked below can only come from the
    // file.
    app.roomRecord_ = {};
    app.tableRecord_ = {};
    for (auto& p : app.seatPlayers_)
        p = PlayerRecord{};
    ReplayBoard* board = NewBoard<ReplayBoardV1>();
    ASSERT_TRUE(board->LoadFile(r.path));
    EXPECT_EQ(app.GetRoomId(), 501);
    EXPECT_EQ(app.GetTableNo(), 12);
    EXPECT_EQ(app.GetRoomOptions(), 0x40);
    EXPECT_EQ(std::string(app.GetSeatRecord(1).name), "Bo");
    EXPECT_EQ(app.GetSeatRecord(kSeat).userId, kUserId);
    EXPECT_EQ(app.IsReplayFile(), 1);
    int rebuilt = 0;
    for (const EngineMessage& m : mainGame->received)
        rebuilt += m.code == EV_REPLAY_TABLE_REBUILT ? 1 : 0;
    EXPECT_EQ(rebuilt, 2);  // the load and the reset after it each rebuild the table
    EXPECT_EQ(board->GetStepIndex(), 1);  // the reset dispatched the first record

    // Format 2: the match table header and the match records, then the elimination round.
    app.match_ = 1;
    // A reference into the application: assigning to header later wipes the application's own
    // table.
    MatchTableHeader& header = app.MatchTable();
    header = MatchTableHeader{};
    header.roomId = 601;
    header.matchId = 88;
    header.tableNo = 3;
    header.playerCount = 4;
    header.replayUpload = 1;
    for (int n = 0; n < 4; ++n) {
        app.GetMatchPlayerRecord(n) = MatchPlayerRecord{};
        app.GetMatchPlayerRecord(n).userId = 9000 + n;
        app.GetMatchPlayerRecord(n).score = 10 * n;
    }
    Recorded m = RecordRoundTrip(*NewBoard<ReplayBoardV2>());
    header = MatchTableHeader{};
    for (int n = 0; n < 4; ++n)
        app.GetMatchPlayerRecord(n) = MatchPlayerRecord{};
    frame->calls.clear();
    ReplayBoard* match = NewBoard<ReplayBoardV2>();
    ASSERT_EQ(match->LoadReplay(m.file.data(), m.file.size()), 1);
    // With match_ set the same getters answer from the match table.
    EXPECT_EQ(app.GetRoomId(), 601);
    EXPECT_EQ(app.GetMatchId(), 88);
    EXPECT_EQ(app.GetTableNo(), 3);
    EXPECT_EQ(app.GetMatchTableHeader().replayUpload, 1);
    EXPECT_EQ(app.GetMatchPlayerRecord(3).score, 30);
    // The match records also fill the seats: seat 2 gets the user of match record 2, 9000 + 2.
    EXPECT_EQ(app.GetSeatRecord(2).userId, 9002);
    EXPECT_EQ(frame->CallNames(), std::vector<std::string>{"OnEliminationRound"});
    // LoadReplay rebuilds the table but does not reset, so no record has been dispatched yet.
    EXPECT_EQ(match->GetStepIndex(), 0);
    EXPECT_EQ(match->GetCurrentTime(), 0u);
}

TEST_F(ReplayBoardTest, RecordingRulesOfGameRooms)
{
    ReplayBoard* board = NewBoard<ReplayBoardV1>();
    auto* subSystem = new testing_support::Actor();
    frame->AddObject(subSystem);
    // The notice goes to the object with this name. The handler copies the text inside the call
    // and does not keep the pointer.
    subSystem->SetName("SubSystem");
    std::vector<std::string> notices;
    subSystem->onMessage = [&notices](EngineMessage& m) {
        if (m.code == EV_CHAT_NOTICE)
            notices.push_back(reinterpret_cast<const char*>(m.param));
    };
    const std::vector<uint8_t> data = Data(6, 2);
    // Nothing before a start; 211040 starts and is recorded.
    board->RecordNotification(221170, data.data(), data.size());
    // 221170 is a kind that gets recorded, but it cannot start a recording.
    EXPECT_EQ(board->IsRecording(), 0);
    board->RecordNotification(211040, data.data(), data.size());
    EXPECT_EQ(board->IsRecording(), 1);
    for (int32_t id : {221170, 223100, 229500, 211000})
        board->RecordNotification(id, data.data(), data.size());
    // The start, 221170, 223100 and 229500; 211000 is not a recorded kind.
    EXPECT_EQ(board->GetRecordCount(), 4);
    // A second start discards the unsaved buffer.
    board->RecordNotification(211028, data.data(), data.size());
    // 211028 is a start too, and the one record left is the start itself.
    EXPECT_EQ(board->GetRecordCount(), 1);

    // The deal result saves only with recording on; the notice names the folder.
    app.recording = 1;
    board->RecordNotification(211080, data.data(), data.size());
    // The result 211080 ends the recording and writes the file in the same call.
    EXPECT_EQ(board->IsRecording(), 0);
    const std::string folder = GetHallDir() + "replays\\7001\\T";
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], " <z=qv系统通知><c=255> 游戏录像已保存到<url_text=" + folder + ",录像目录><c=255>\r\n");
    EXPECT_TRUE(FileExists(folder + "\\T_2016年3月3日9时5分7秒.qvrep"));

    // A failed write gives no notice.
    notices.clear();
    const std::string saved = folder + "\\T_2016年3月3日9时5分7秒.qvrep";
    ASSERT_TRUE(platform::RemoveFile(platform::ResolvePath(saved)));
    // A directory now has the file's name, so the next save cannot write there. This needs the
    // clock to stand still, because the name contains the time.
    ASSERT_TRUE(MakeDirectoryChain(saved, true));
    board->RecordNotification(211040, data.data(), data.size());
    board->RecordNotification(211080, data.data(), data.size());
    EXPECT_TRUE(notices.empty());
}

TEST_F(ReplayBoardTest, RecordingRulesOfMatchRoomsAndTheUpload)
{
    platform::FtpTestServer server("", "");
    app.match_ = 1;
    app.recording = 1;
    app.MatchTable().playerCount = 4;
    std::strcpy(app.matchRecord_.matchName, "Cup");
    const std::vector<uint8_t> data = Data(6, 3);
    const std::string ini = GetProgramFilePath("zabrik.ini");

    // The server keeps its files from round to round. The one combination that uploads comes last,
    // so the rounds before it can expect none.
    for (bool uploadOn : {false, true}) {
        for (bool withHost : {false, true}) {
            SCOPED_TRACE(testing::Message() << uploadOn << withHost);
            app.MatchTable().replayUpload = uploadOn ? 1 : 0;
            platform::IniWriteString(ini, "Replay", "UploadHost", withHost ? "127.0.0.1" : "");
            platform::IniWriteString(ini, "Replay", "UploadPort", std::to_string(server.Port()));
            ReplayBoard* board = NewBoard<ReplayBoardV2>();
            board->RecordNotification(211040, data.data(), data.size());
            // In a match room 211040 does not start a recording, unlike in a game room.
            EXPECT_EQ(board->IsRecording(), 0);
            // 211150 starts without being recorded.
            board->RecordNotification(211150, data.data(), data.size());
            EXPECT_EQ(board->IsRecording(), 1);
            EXPECT_EQ(board->GetRecordCount(), 0);
            for (int32_t id : {211040, 211160, 229500, 221170, 211080})
                board->RecordNotification(id, data.data(), data.size());
            EXPECT_EQ(board->IsRecording(), 0);
            // The upload runs beside the test, so it has to be finished before the server's files
            // are read.
            board->JoinUploads();
            const auto files = server.Files();
            EXPECT_EQ(files.size(), uploadOn && withHost ? 1u : 0u);
            if (!files.empty()) {
                // The local name is in GBK while the server sees it in UTF-8.
                EXPECT_EQ(files.begin()->first, platform::GbkToUtf8("/Cup_2016年3月3日9时5分7秒.qvrep"));
                std::optional<std::string> local =
                    ReadWholeFile(GetHallDir() + "replays\\7001\\T\\Cup_2016年3月3日9时5分7秒.qvrep");
                ASSERT_TRUE(local);
                // The uploaded bytes are those of the saved file, so the copy on disk stays after
                // the upload.
                EXPECT_EQ(files.begin()->second, *local);
                const std::vector<uint8_t> image = Inflate(Bytes(*local), ReplayLayoutOf(REPLAY_FORMAT_2));
                // Byte 48 of the unpacked image holds the record count. Of the five ids sent,
                // 221170 is not recorded by format 2.
                EXPECT_EQ(GetI32(image.data() + 48), 4);  // 211040, 211160, 229500, 211080
            }
        }
    }
}

TEST_F(ReplayBoardTest, CreatedByTheGameViewOnlyWhenRecordingOrPlaying)
{
    struct Case {
        int recording;
        int replayFile;
        int match;
        bool made;
        ReplayFormat format;
        bool shown;
    };
    // Recording or an opened replay file makes a board, the match flag picks the format, and only
    // a replay file makes the board visible.
    const Case cases[] = {
        {0, 0, 0, false, REPLAY_FORMAT_1, false}, {0, 1, 0, true, REPLAY_FORMAT_1, true},
        {0, 1, 1, true, REPLAY_FORMAT_2, true},   {1, 0, 0, true, REPLAY_FORMAT_1, false},
        {1, 0, 1, true, REPLAY_FORMAT_2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recording << c.replayFile << c.match);
        app.recording = c.recording;
        app.SetReplayFile(c.replayFile);
        app.match_ = c.match;
        auto* view = new GameViewBase();
        actor->AddObject(view);
        view->CreateReplayBoard();
        ReplayBoard* board = view->GetReplayBoard();
        // Fatal, so the checks below never run with a null board where one was expected.
        ASSERT_EQ(board != nullptr, c.made);
        if (!board)
            continue;
        EXPECT_EQ(board->GetFormat(), c.format);
        EXPECT_EQ(board->GetDepth(), 10000.0);
        EXPECT_EQ(board->GetMaxStepDelay(), 5000);
        EXPECT_EQ(board->IsShown() != 0, c.shown);
        EXPECT_TRUE(view->HasChild(board->GetId()));
    }
}

TEST_F(ReplayBoardTest, TheOpenButtonUsesTheFilePicker)
{
    Recorded r = RecordRoundTrip(*NewBoard<ReplayBoardV1>());
    platform::RecordingFilePicker picker;
    ReplayBoard* board = NewBoard<ReplayBoardV1>();
    board->SetFilePicker(picker);
    picker.result = platform::FilePickResult::Chosen;
    picker.answer = r.path;
    Send(board, REPLAY_EV_OPEN);
    ASSERT_EQ(picker.requests.size(), 1u);
    EXPECT_EQ(picker.requests[0].pattern, "*.qvrep");
    EXPECT_EQ(picker.requests[0].startFolder, GetProgramFilePath("replays\\"));
    // The chosen file went through the normal load: its four records are there and the first has
    // been dispatched.
    EXPECT_EQ(board->GetRecordCount(), 4);
    EXPECT_EQ(notify.Ids(), std::vector<int32_t>{211040});

    picker.result = platform::FilePickResult::NotAvailable;
    frame->boxes.clear();
    Send(board, REPLAY_EV_OPEN);
    // Without a picker the user gets a message box for 10 seconds, and nothing is loaded.
    ASSERT_EQ(frame->boxes.size(), 1u);
    EXPECT_EQ(frame->boxes[0].seconds, 10);
}

TEST_F(ReplayBoardTest, TipsOverTheButtons)
{
    ReplayBoard* board = NewBoard<ReplayBoardV1>();
    board->SetPosition(320, 400);
    struct Case {
        uint32_t code;
        const char* text;
    };
    for (const Case& c : {Case{REPLAY_EV_PLAY, "播放"}, Case{REPLAY_EV_RESET, "停止"},
                          Case{REPLAY_EV_PREVIOUS, "上一步"}, Case{REPLAY_EV_NEXT, "下一步"},
                          Case{REPLAY_EV_OPEN, "选择录像"}}) {
        SCOPED_TRACE(c.text);
        ImageButton* button = board->GetButton(c.code);
        ASSERT_NE(button, nullptr);
        // The button's rest listener sends the board its id.
        const EngineMessage* rest = button->FindListener(EV_MOUSE_REST);
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(rest->receiver, board->GetId());
        // The message carries the button's id, from which the board finds the text and the place
        // of the tip.
        Send(board, REPLAY_EV_TIP, button->GetId());
        CanvasObject* tip = board->GetTipLabel();
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(tip->IsShown());
        // The label is 6 pixels per byte plus 6, so a text of 4 bytes is 30 wide.
        EXPECT_EQ(tip->GetWidth(), 6.0 * std::strlen(c.text) + 6);
        EXPECT_EQ(tip->GetX(), button->GetRight());
        Send(board, REPLAY_EV_TIP_END);
        // The label is hidden but not destroyed, so the pointer is still good here.
        EXPECT_FALSE(tip->IsShown());
    }
}

}  // namespace
}  // namespace replay_test

#include "framework/frame/ReplayFile.h"

#include "tests/framework/frame/ReplayFixture.h"

#include <cstdio>
#include <functional>

namespace replay_test {
namespace {

constexpr const char* kWrongGame = "游戏类型不符，请选择本游戏的Replay";
constexpr const char* kDamaged = "录像文件已损坏，无法播放。";

std::string Hex(const uint8_t* data, size_t n)
{
    std::string out;
    char two[3];
    for (size_t k = 0; k < n; ++k) {
        std::snprintf(two, sizeof two, "%02x", data[k]);
        out += two;
    }
    return out;
}

class ReplayFileTest : public ReplayTest {};

TEST_F(ReplayFileTest, RoundTripsKeepTheImageInBothFormats)
{
    struct Case {
        ReplayFormat format;
        size_t firstRecord;
    };
    for (const Case& c : {Case{REPLAY_FORMAT_1, 1092}, Case{REPLAY_FORMAT_2, 1144}}) {
        SCOPED_TRACE(c.format);
        app.match_ = c.format == REPLAY_FORMAT_2;
        app.MatchTable().playerCount = 4;
        ReplayBoard* board = NewBoard(c.format);
        const ReplayLayout& layout = board->GetLayout();
        Recorded r = RecordRoundTrip(*board);
        ASSERT_TRUE(r.written);
        EXPECT_EQ(board->GetSize(), 0);
        EXPECT_EQ(board->IsRecording(), 0);
        ASSERT_GE(r.file.size(), layout.headerSize);

        const uint8_t* h = r.file.data();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(h), 5), "QvRep");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + layout.keyOffset)), "vamu");
        EXPECT_EQ(GetI32(h + layout.versionMajorOffset), 2);
        EXPECT_EQ(GetI32(h + layout.versionMinorOffset), 0);
        EXPECT_EQ(GetI32(h + layout.recordCountOffset), 4);
        EXPECT_EQ(GetI32(h + layout.lastRecordTimeOffset), 12000);
        EXPECT_EQ(GetI32(h + layout.markedOffsetOffset), -1);
        EXPECT_EQ(GetI32(h + layout.userIdOffset), kUserId);
        EXPECT_EQ(GetI32(h + layout.seatOffset), kSeat);
        EXPECT_EQ(GetI32(h + layout.saveDateOffset), 20160303);
        EXPECT_EQ(GetI32(h + layout.saveTimeOffset), 90507);
        const int32_t body = GetI32(h + layout.bodyLengthOffset);
        EXPECT_EQ(static_cast<size_t>(body), r.image.size() - layout.headerSize);

        // The stream inflates to the body the board held; the first record follows the
        // four player blocks.
        std::vector<uint8_t> image = Inflate(r.file, layout);
        ASSERT_EQ(image.size(), r.image.size());
        EXPECT_TRUE(std::equal(image.begin() + static_cast<long>(layout.headerSize), image.end(),
                               r.image.begin() + static_cast<long>(layout.headerSize)));
        EXPECT_EQ(GetI32(image.data() + layout.headerSize + layout.seatCountOffset), 4);
        EXPECT_EQ(GetI32(image.data() + c.firstRecord + 4), 211040);
        EXPECT_EQ(GetI32(image.data() + c.firstRecord + 8), 0);

        // Loaded back by a fresh board, the image is the file's byte for byte.
        ReplayBoard* player = NewBoard(c.format);
        ASSERT_EQ(player->LoadReplay(r.file.data(), r.file.size()), 1);
        ASSERT_EQ(static_cast<size_t>(player->GetSize()), image.size());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), player->GetReplayData()));
        EXPECT_EQ(player->GetFirstRecordOffset(), static_cast<int32_t>(c.firstRecord));
        EXPECT_TRUE(frame->boxes.empty());
        EXPECT_EQ(app.GetUserId(), kUserId);
        EXPECT_EQ(app.GetSeat(), kSeat);
    }
}

TEST_F(ReplayFileTest, TheFormatOneHeaderIsExact)
{
    Recorded r = RecordRoundTrip(*NewBoard<ReplayBoardV1>());
    ASSERT_GE(r.file.size(), sizeof(ReplayHeaderV1));
    // Magic, key, game id 30, version 2.0, 24 zero bytes, 4 records, last at 12000 ms, no
    // mark, body 7429 bytes, user 7001 at seat 2, started and saved 2016-03-03 09:05:07.
    EXPECT_EQ(Hex(r.file.data(), sizeof(ReplayHeaderV1)),
              "517652657000"
              "76616d75000000000000"
              "1e000000"
              "02000000"
              "00000000"
              "000000000000000000000000000000000000000000000000"
              "04000000"
              "e02e0000"
              "ffffffff"
              "051d0000"
              "591b0000"
              "02000000"
              "2f9f3301"
              "8b610100"
              "2f9f3301"
              "8b610100"
              "00000000000000000000000000000000");
}

TEST_F(ReplayFileTest, AFileOfTheOtherFormatFailsTheKeyCheck)
{
    for (ReplayFormat recorded : {REPLAY_FORMAT_1, REPLAY_FORMAT_2}) {
        SCOPED_TRACE(recorded);
        frame->boxes.clear();
        Recorded r = RecordRoundTrip(*NewBoard(recorded));
        ReplayBoard* player = NewBoard(recorded == REPLAY_FORMAT_1 ? REPLAY_FORMAT_2 : REPLAY_FORMAT_1);
        EXPECT_EQ(player->LoadReplay(r.file.data(), r.file.size()), 0);
        EXPECT_EQ(player->GetSize(), 0);
        ASSERT_EQ(frame->boxes.size(), 1u);
        EXPECT_EQ(frame->boxes[0].text, kWrongGame);
        EXPECT_EQ(frame->boxes[0].seconds, 10);
        EXPECT_EQ(frame->boxes[0].okEvent.code, 0u);
        EXPECT_EQ(frame->boxes[0].cancelEvent.code, 0u);
    }
}

TEST_F(ReplayFileTest, AnotherVersionWarnsAndPlays)
{
    Recorded r = RecordRoundTrip(*NewBoard<ReplayBoardV1>());
    PutI32(r.file.data() + offsetof(ReplayHeaderV1, versionMajor), 3);
    PutI32(r.file.data() + offsetof(ReplayHeaderV1, versionMinor), 1);
    ReplayBoard* player = NewBoard<ReplayBoardV1>();
    EXPECT_EQ(player->LoadReplay(r.file.data(), r.file.size()), 1);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"当前游戏版本:2,0，录像版本:3,1,可能出现无法预料的观看错误!"});
    EXPECT_EQ(player->GetRecordCount(), 4);
}

TEST_F(ReplayFileTest, CorruptedFilesAreRefusedOrCut)
{
    Recorded r = RecordRoundTrip(*NewBoard<ReplayBoardV1>());
    const ReplayLayout& layout = ReplayLayoutOf(REPLAY_FORMAT_1);
    const std::vector<uint8_t> image = Inflate(r.file, layout);
    const size_t first = layout.FirstRecordOffset(4);
    const size_t last = image.size() - 12 - 6076;  // the fourth record's head
    const size_t table = layout.headerSize;

    enum Outcome { Refused, WrongGame, Loaded };
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> file;
        Outcome outcome;
        int32_t records = 0;  // when loaded
        int32_t marked = -1;
    };
    auto header = [&](size_t offset, int32_t value) {
        std::vector<uint8_t> f = r.file;
        PutI32(f.data() + offset, value);
        return f;
    };
    auto body = [&](size_t offset, int32_t value) {
        std::vector<uint8_t> i = image;
        PutI32(i.data() + offset, value);
        return Pack(i, layout);
    };
    const Case cases[] = {
        {"shorter than the header", [&] { return std::vector<uint8_t>(r.file.begin(), r.file.begin() + 50); },
         Refused},
        {"header only", [&] { return std::vector<uint8_t>(r.file.begin(), r.file.begin() + 108); }, Refused},
        {"body not zlib",
         [&] {
             std::vector<uint8_t> f = r.file;
             f.resize(108);
             f.resize(608, 0x5A);
             return f;
         },
         Refused},
        {"inflates to fewer bytes", [&] { return header(layout.bodyLengthOffset, 7429 + 1); }, Refused},
        {"inflates to more bytes", [&] { return header(layout.bodyLengthOffset, 7429 - 1); }, Refused},
        {"body length 0", [&] { return header(layout.bodyLengthOffset, 0); }, Refused},
        {"body length -1", [&] { return header(layout.bodyLengthOffset, -1); }, Refused},
        {"body length 2^31-1", [&] { return header(layout.bodyLengthOffset, INT32_MAX); }, Refused},
        {"seat count 0", [&] { return body(table + 8, 0); }, Refused},
        {"seat count 9", [&] { return body(table + 8, 9); }, Refused},
        {"seat count -1", [&] { return body(table + 8, -1); }, Refused},
        {"recording seat 4", [&] { return header(layout.seatOffset, 4); }, Refused},
        {"recording seat -1", [&] { return header(layout.seatOffset, -1); }, Refused},
        {"record count -1", [&] { return header(layout.recordCountOffset, -1); }, Refused},
        {"key without its zero byte",
         [&] {
             std::vector<uint8_t> f = r.file;
             std::memcpy(f.data() + 6, "vamuvamuva", 10);
             return f;
         },
         WrongGame},
        {"first record length -1", [&] { return body(first + 8, -1); }, Loaded, 0, -1},
        {"last record one byte past the end", [&] { return body(last + 8, 6077); }, Loaded, 3, -1},
        {"more records stated than present", [&] { return header(layout.recordCountOffset, 10); }, Loaded, 4, -1},
        {"fewer records stated than present", [&] { return header(layout.recordCountOffset, 2); }, Loaded, 2, -1},
        {"marked offset inside a record",
         [&] { return header(layout.markedOffsetOffset, static_cast<int32_t>(first + 4)); }, Loaded, 4, -1},
        {"marked offset past the end",
         [&] { return header(layout.markedOffsetOffset, static_cast<int32_t>(image.size() + 12)); }, Loaded, 4, -1},
        {"marked offset at a record", [&] { return header(layout.markedOffsetOffset, static_cast<int32_t>(last)); },
         Loaded, 4, static_cast<int32_t>(last)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->boxes.clear();
        const std::vector<uint8_t> file = c.file();
        // In a block of its own size, so a read past it is seen by the sanitizer.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[file.size()]);
        std::memcpy(exact.get(), file.data(), file.size());
        ReplayBoard* board = NewBoard<ReplayBoardV1>();
        const int taken = board->LoadReplay(exact.get(), file.size());
        const CheckedReplay checked = CheckReplayFile(REPLAY_FORMAT_1, "vamu", exact.get(), file.size());
        switch (c.outcome) {
        case Refused:
            EXPECT_EQ(taken, 0);
            EXPECT_EQ(checked.result, ReplayCheck::Damaged);
            EXPECT_EQ(board->GetSize(), 0);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{kDamaged});
            break;
        case WrongGame:
            EXPECT_EQ(taken, 0);
            EXPECT_EQ(checked.result, ReplayCheck::WrongGame);
            EXPECT_EQ(board->GetSize(), 0);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{kWrongGame});
            break;
        case Loaded:
            EXPECT_EQ(taken, 1);
            EXPECT_EQ(checked.result, ReplayCheck::Loaded);
            EXPECT_EQ(board->GetRecordCount(), c.records);
            EXPECT_EQ(board->GetMarkedOffset(), c.marked);
            EXPECT_EQ(board->GetSize(), static_cast<int32_t>(image.size()));
            EXPECT_TRUE(frame->boxes.empty());
            break;
        }
    }
}

TEST_F(ReplayFileTest, MarkRecordStoresTheOffsetAndCountsNoRecord)
{
    ReplayBoardV1* board = NewBoard<ReplayBoardV1>();
    board->StartRecording();
    board->WriteTableBlock();
    const std::vector<uint8_t> one = Data(5, 1);
    board->RecordMessage(211040, one.data(), one.size());
    const int32_t at = board->GetSize();
    ReplayRecordHead head{0, 229500, 3};
    std::vector<uint8_t> marked(reinterpret_cast<uint8_t*>(&head), reinterpret_cast<uint8_t*>(&head) + 12);
    marked.insert(marked.end(), {1, 2, 3});
    board->MarkRecord(marked.data(), marked.size());
    EXPECT_EQ(board->GetMarkedOffset(), at);
    EXPECT_EQ(board->GetRecordCount(), 1);
    EXPECT_EQ(board->GetSize(), at + 15);
    EXPECT_EQ(GetI32(board->GetMarkedRecord() + 4), 229500);
}

TEST_F(ReplayFileTest, SavingPathSideFilesAndNames)
{
    ReplayBoardV1* board = NewBoard<ReplayBoardV1>();
    Recorded r = RecordRoundTrip(*board);
    const std::string folder = GetHallDir() + "replays\\7001\\T\\";
    EXPECT_EQ(r.path, folder + "T_2016年3月3日9时5分7秒.qvrep");
    EXPECT_TRUE(FileExists(r.path));
    EXPECT_EQ(ReadWholeFile(GetHallDir() + "replays\\7001\\user.text"), std::optional<std::string>("Ann"));
    const std::string icon = GetHallDir() + "replays\\skins\\ico_T.pps";
    ASSERT_TRUE(FileExists(icon));

    // The icon is written once; an empty name writes an empty user file.
    ASSERT_TRUE(WriteWholeFile(icon, "kept"));
    app.seatPlayers_[kSeat].name[0] = 0;
    board->BuildReplayPath();
    EXPECT_EQ(ReadWholeFile(icon), std::optional<std::string>("kept"));
    EXPECT_EQ(ReadWholeFile(GetHallDir() + "replays\\7001\\user.text"), std::optional<std::string>(""));

    // A match name becomes one harmless component of the file's name.
    EXPECT_EQ(ReplayFileNamePart("誠信杯/../a|b"), "誠信杯_.._a_b");
    EXPECT_EQ(ReplayFileNamePart("墊:*?\"<>\x01\\x"), "墊________x");
    EXPECT_EQ(ReplayFileNamePart("..\\..\\x"), "_.._x");
    std::strcpy(app.matchRecord_.matchName, "誠信杯/../a|b");
    app.match_ = 1;
    ReplayBoardV2* match = NewBoard<ReplayBoardV2>();
    EXPECT_EQ(match->BuildReplayPath(), folder + "誠信杯_.._a_b_2016年3月3日9时5分7秒.qvrep");
}

TEST_F(ReplayFileTest, AFailedWriteIsReported)
{
    ReplayBoardV1* board = NewBoard<ReplayBoardV1>();
    const std::string path = board->BuildReplayPath();
    // A folder where the file should go.
    ASSERT_TRUE(MakeDirectoryChain(path, true));
    Recorded r = RecordRoundTrip(*board);
    EXPECT_EQ(r.path, path);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(board->GetSize(), 0);

    // Without the write flag nothing is written, and the buffer is emptied all the same.
    board->StartRecording();
    board->WriteTableBlock();
    bool written = true;
    board->SaveReplay(0, written);
    EXPECT_FALSE(written);
    EXPECT_EQ(board->GetSize(), 0);
}

TEST_F(ReplayFileTest, TextFieldsHoldWholeCharactersAndEnd)
{
    // A second name of 16 bytes of two-byte characters keeps seven of them and its zero.
    std::memcpy(app.seatPlayers_[0].secondName, "一二三四五六七八", 16);
    ReplayBoardV1* board = NewBoard<ReplayBoardV1>();
    board->StartRecording();
    board->WriteTableBlock();
    const auto* block = reinterpret_cast<const replay_v1::ReplayPlayerBlock*>(board->GetReplayData() + 108 + 216);
    EXPECT_EQ(std::string(block->secondName), "一二三四五六七");
    EXPECT_EQ(block->secondName[15], 0);
}

}  // namespace
}  // namespace replay_test

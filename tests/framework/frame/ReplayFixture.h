#pragma once
// The headless engine with the replay board's pictures and "GameIcon", a hall folder named
// by the hall's channel ini, the application parsed from a hall command line with the
// recording frame object on the engine, and boards of both formats on the engine's fake clock and a
// fixed local time (09:05:07 on 3 March 2016).

#include "engine/core/Compression.h"
#include "engine/core/EngineFiles.h"
#include "framework/frame/ReplayBoardV1.h"
#include "framework/frame/ReplayBoardV2.h"
#include "framework/frame/ReplayRecords.h"
#include "framework/app/HallSettings.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/headless/FakeHallLink.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/RecordingFrameObject.h"
#include "tests/support/TestGameApp.h"
#include "framework/app/CGameNotify.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace replay_test {

constexpr int kUserId = 7001;

// The application with a notification object of the tests' choosing and a recording
// answer they set.
class ReplayTestApp : public testing_support::TestGameApp {
public:
    CGameNotify* GetNotify() override { return notify; }
    int IsRecordingReplay() override { return recording >= 0 ? recording : TestGameApp::IsRecordingReplay(); }

    CGameNotify* notify = nullptr;
    int recording = -1;  // -1: the room flags decide
};
constexpr int kSeat = 2;

inline platform::LocalTime FixedLocalTime()
{
    return platform::LocalTime{2016, 3, 3, 9, 5, 7, 0};
}

inline int32_t GetI32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void PutI32(uint8_t* p, int32_t v)
{
    std::memcpy(p, &v, sizeof v);
}
inline std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

class ReplayTest : public testing_support::HeadlessEngineTest {
protected:
    ReplayTest()
    {
        platform::SetSystemFolder(system.Path());
        platform::WriteWholeFile(system / "wnhb.ini", "[SYSTEM]\nExePath=" + hall.Path() + "hall.exe\n");
        RegisterImage("GameIcon", 24, 24, {0x3060C0});
        Image("GameIcon");
        platform::SetProgramArguments(std::vector<std::string>{"30|game.example.com|501|4242|0|7001|12|2|0|0|T"});
        app.SetHallLink(std::make_unique<platform::FakeHallLink>());
        EXPECT_TRUE(app.ParseHallCommandLine());
        frame = new testing_support::RecordingFrameObject();
        actor->AddObject(frame);
        app.SetFrameObject(frame);
        app.seatPlayers_[kSeat].userId = kUserId;
        std::strcpy(app.seatPlayers_[kSeat].name, "Ann");
        for (int s = 0; s < 4; ++s)
            app.seatPlayers_[s].seat = s;
    }
    ~ReplayTest() override
    {
        app.SetFrameObject(nullptr);
        platform::SetProgramArguments(std::vector<std::string>{});
        platform::SetSystemFolder("");
    }

    template <typename Board>
    Board* NewBoard()
    {
        auto* board = new Board(app);
        actor->AddObject(board);
        board->SetClock(clock, &FixedLocalTime);
        return board;
    }
    ReplayBoard* NewBoard(ReplayFormat format)
    {
        if (format == REPLAY_FORMAT_2)
            return NewBoard<ReplayBoardV2>();
        return NewBoard<ReplayBoardV1>();
    }

    // The record data of the round trips: n bytes of a pattern of the index.
    static std::vector<uint8_t> Data(size_t n, int index)
    {
        std::vector<uint8_t> data(n);
        for (size_t k = 0; k < n; ++k)
            data[k] = static_cast<uint8_t>(k * 7 + index * 31);
        return data;
    }

    struct Recorded {
        std::string path;
        bool written = false;
        std::vector<uint8_t> image;  // the board's buffer just before the save
        std::vector<uint8_t> file;
    };
    // Start, table block, the records as (ms after the start, id, data length), save.
    Recorded Record(ReplayBoard& board, const std::vector<std::array<int, 3>>& records)
    {
        board.StartRecording();
        board.WriteTableBlock();
        const int64_t start = clock.NowMicroseconds();
        int index = 0;
        for (const auto& r : records) {
            clock.Set(start + int64_t{r[0]} * 1000);
            const std::vector<uint8_t> data = Data(static_cast<size_t>(r[2]), index++);
            board.RecordMessage(r[1], data.data(), data.size());
        }
        Recorded out;
        out.image.assign(board.GetReplayData(), board.GetReplayData() + board.GetSize());
        out.path = board.SaveReplay(1, out.written);
        if (std::optional<std::string> file = ReadWholeFile(out.path))
            out.file = Bytes(*file);
        return out;
    }
    Recorded RecordRoundTrip(ReplayBoard& board)
    {
        return Record(board, {{0, 211040, 0}, {0, 229500, 1}, {1000, 221170, 320}, {12000, 211080, 6076}});
    }

    // The file's image: the header and the inflated body.
    static std::vector<uint8_t> Inflate(const std::vector<uint8_t>& file, const ReplayLayout& layout)
    {
        const int32_t body = GetI32(file.data() + layout.bodyLengthOffset);
        std::optional<std::vector<uint8_t>> inflated = UncompressBuffer(
            static_cast<size_t>(body), file.data() + layout.headerSize, file.size() - layout.headerSize);
        std::vector<uint8_t> image(file.begin(), file.begin() + static_cast<long>(layout.headerSize));
        if (inflated)
            image.insert(image.end(), inflated->begin(), inflated->end());
        return image;
    }
    // A file of the image, its body compressed and its body length stated truly.
    static std::vector<uint8_t> Pack(std::vector<uint8_t> image, const ReplayLayout& layout)
    {
        PutI32(image.data() + layout.bodyLengthOffset, static_cast<int32_t>(image.size() - layout.headerSize));
        std::optional<std::vector<uint8_t>> packed =
            CompressBuffer(image.data() + layout.headerSize, image.size() - layout.headerSize);
        std::vector<uint8_t> file(image.begin(), image.begin() + static_cast<long>(layout.headerSize));
        file.insert(file.end(), packed->begin(), packed->end());
        return file;
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : frame->boxes)
            texts.push_back(box.text);
        return texts;
    }

    testing_support::TempFolder system;
    testing_support::TempFolder hall;
    ReplayTestApp app;
    testing_support::RecordingFrameObject* frame = nullptr;  // the engine's
};

}  // namespace replay_test

#include "engine/core/EngineLog.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/headless/RecordingMessageBoxes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using testing_support::TempFolder;

std::string ReadDisk(const std::string& path)
{
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

TEST(EngineLog, DailyLogNameAndLineLayout)
{
    TempFolder home(true);
    EXPECT_EQ(EngineLogName(2014, 12, 23), "Game20141223.log");
    EXPECT_EQ(EngineLogName(2026, 1, 5), "Game20260105.log");

    platform::LocalTime before = platform::LocalNow();
    ASSERT_TRUE(WriteEngineLog("first %d", 1));
    ASSERT_TRUE(WriteEngineLog("%s", std::string(3000, 'x').c_str()));  // longer than any fixed buffer
    platform::LocalTime after = platform::LocalNow();
    std::string log = ReadDisk(home / EngineLogName(before.year, before.month, before.day));
    if (log.empty())  // the date turned between the two readings
        log = ReadDisk(home / EngineLogName(after.year, after.month, after.day));

    std::regex line(R"(\d{4}/\d{2}/\d{2}     \d{2}:\d{2}:\d{2}      first 1\r\n)"
                    R"(\d{4}/\d{2}/\d{2}     \d{2}:\d{2}:\d{2}      x{3000}\r\n)");
    EXPECT_TRUE(std::regex_match(log, line)) << log.substr(0, 80);
}

TEST(EngineLog, RunLogIsRecreatedWithItsFirstLine)
{
    TempFolder home(true);
    ASSERT_TRUE(platform::WriteWholeFile(home / "GameRun.log", "old contents\r\n"));
    ASSERT_TRUE(StartRunLog());
    ASSERT_TRUE(WriteRunLog("CorvaneVesion:%f", 1.0));
    std::regex lines(R"(\d{4}/\d{2}/\d{2}     \d{2}:\d{2}:\d{2}     GameCore Start\r\n)"
                     R"(\d{4}/\d{2}/\d{2}     \d{2}:\d{2}:\d{2}     CorvaneVesion:1\.000000\r\n)");
    const std::string log = ReadDisk(home / "GameRun.log");
    EXPECT_TRUE(std::regex_match(log, lines)) << log;
}

TEST(EngineLog, UnwritableLogAnswersFalse)
{
    TempFolder home(true);
    platform::SetProgramFolder(home / "missing/folder");
    EXPECT_FALSE(WriteRunLog("x"));
    EXPECT_FALSE(StartRunLog());
    platform::SetProgramFolder(home.Path());
}

TEST(EngineLog, LastErrorBoxNamesTheOperationAndTheReason)
{
    platform::RecordingMessageBoxes boxes;
    errno = ENOENT;
    ShowLastErrorBox("CreateFile");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const platform::MessageBoxText box = boxes.Boxes()[0];
    EXPECT_EQ(box.caption, "错误");
    EXPECT_EQ(box.icon, platform::MessageBoxIcon::Error);
    EXPECT_EQ(box.text.rfind("CreateFile 由于以下错误而失败: ", 0), 0u);
    EXPECT_GT(box.text.size(), std::string("CreateFile 由于以下错误而失败: ").size());
}

}  // namespace

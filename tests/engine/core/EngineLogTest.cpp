/*
 * Writes the daily and run logs into a temporary program folder, reads them back from disk and
 * compares each line's layout. The helpers split a log into lines and match the timestamp by
 * shape, since its digits depend on when the test runs. The last test checks the error box through
 * a recorder.
 */
#include "engine/core/EngineLog.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/headless/RecordingMessageBoxes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string_view>
#include <vector>

namespace {

using testing_support::TempFolder;

// "yyyy/mm/dd     hh:mm:ss" + gap blanks + message + CR LF, the digits any.
bool IsLogLine(std::string_view line, int gap, std::string_view message)
{
    const std::string shape = "9999/99/99     99:99:99" + std::string(gap, ' ');
    // The extra 2 is for CR LF. Checking the length first also keeps the loop below inside the
    // line.
    if (line.size() != shape.size() + message.size() + 2)
        return false;
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != shape[i])
            return false;
    return line.substr(shape.size()) == std::string(message) + "\r\n";
}

// The lines of a log, each with its CR LF.
std::vector<std::string_view> Lines(std::string_view log)
{
    // The views point into the caller's log text, so that string must outlive the result.
    std::vector<std::string_view> lines;
    while (!log.empty()) {
        size_t end = log.find('\n');
        // A last line without a newline is taken whole; otherwise npos + 1 would wrap to 0 and the
        // loop would never end.
        end = end == std::string_view::npos ? log.size() : end + 1;
        lines.push_back(log.substr(0, end));
        log.remove_prefix(end);
    }
    return lines;
}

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

    // The date is read on both sides of the writes, because the file name depends on it and
    // midnight may fall between.
    platform::LocalTime before = platform::LocalNow();
    ASSERT_TRUE(WriteEngineLog("first %d", 1));
    ASSERT_TRUE(WriteEngineLog("%s", std::string(3000, 'x').c_str()));  // longer than any fixed buffer
    platform::LocalTime after = platform::LocalNow();
    std::string log = ReadDisk(home / EngineLogName(before.year, before.month, before.day));
    if (log.empty())  // the date turned between the two readings
        log = ReadDisk(home / EngineLogName(after.year, after.month, after.day));

    const std::vector<std::string_view> lines = Lines(log);
    ASSERT_EQ(lines.size(), 2u) << log.substr(0, 80);
    EXPECT_TRUE(IsLogLine(lines[0], 6, "first 1")) << lines[0];
    EXPECT_TRUE(IsLogLine(lines[1], 6, std::string(3000, 'x')));
}

TEST(EngineLog, RunLogIsRecreatedWithItsFirstLine)
{
    TempFolder home(true);
    ASSERT_TRUE(platform::WriteWholeFile(home / "GameRun.log", "old contents\r\n"));
    ASSERT_TRUE(StartRunLog());
    ASSERT_TRUE(WriteRunLog("CorvaneVesion:%f", 1.0));
    const std::string log = ReadDisk(home / "GameRun.log");
    const std::vector<std::string_view> lines = Lines(log);
    // Two lines, not three: StartRunLog dropped the old contents and WriteRunLog appended after
    // the opening line.
    ASSERT_EQ(lines.size(), 2u) << log;
    EXPECT_TRUE(IsLogLine(lines[0], 5, "GameCore Start")) << lines[0];
    EXPECT_TRUE(IsLogLine(lines[1], 5, "CorvaneVesion:1.000000")) << lines[1];
}

TEST(EngineLog, UnwritableLogAnswersFalse)
{
    TempFolder home(true);
    // The folder does not exist, so neither log call can open its file. The real one is put back
    // before the test ends.
    platform::SetProgramFolder(home / "missing/folder");
    EXPECT_FALSE(WriteRunLog("x"));
    EXPECT_FALSE(StartRunLog());
    platform::SetProgramFolder(home.Path());
}

TEST(EngineLog, LastErrorBoxNamesTheOperationAndTheReason)
{
    platform::RecordingMessageBoxes boxes;
    // Set directly before the call, since other library calls may change errno.
    errno = ENOENT;
    ShowLastErrorBox("CreateFile");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const platform::MessageBoxText box = boxes.Boxes()[0];
    EXPECT_EQ(box.caption, "错误");
    EXPECT_EQ(box.icon, platform::MessageBoxIcon::Error);
    // rfind from position 0 can match only at the start, which makes it a prefix test. The
    // reason's wording varies by system, so the next check asks only that some text follows.
    EXPECT_EQ(box.text.rfind("CreateFile 由于以下错误而失败: ", 0), 0u);
    EXPECT_GT(box.text.size(), std::string("CreateFile 由于以下错误而失败: ").size());
}

}  // namespace

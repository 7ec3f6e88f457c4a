/*
 * Runs the application object through settings, replay selection, start and exit, and compares its
 * getters and the files it leaves with fixed expectations. A case first puts files, program
 * arguments and headless backends in place, then calls one entry point such as InitInstance or
 * ParseReplayCommandLine, and reads the result back through the app or the disk. Settings travel
 * through vamu.ini in the fixture's home directory. Program arguments and XDG_DATA_HOME belong to
 * the whole process, so they must be set before the call that reads them and put back afterwards.
 */
#include "game/CVamuApp.h"

#include "framework/app/HallRecords.h"
#include "platform/IniFile.h"
#include "platform/headless/FakeHallLink.h"
#include "tests/support/HeadlessBackends.h"
#include "platform/Process.h"
#include "platform/headless/FakeHallLink.h"
#include "platform/headless/RecordingSpawner.h"
#include "tests/game/VamuAppFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace game_test {
namespace {

class VamuAppTest : public VamuAppFixture {
protected:
    // Arguments outlive a test because they are process-wide. Clearing them on both sides keeps a
    // replay path from one test from switching the next one into replay mode.
    VamuAppTest() { platform::SetProgramArguments(std::vector<std::string>{}); }
    ~VamuAppTest() override { platform::SetProgramArguments(std::vector<std::string>{}); }

    std::string Ini() const { return home / "vamu.ini"; }
};

TEST_F(VamuAppTest, FirstStartGivesTheDefaultsAndExitWritesAllSevenKeys)
{
    // Nothing has written vamu.ini in this test, so the values below are the built-in defaults: 1
    // for SortType and FangYan, 0 for the other five.
    app.LoadGameSettings();
    EXPECT_EQ(app.SoundEffect, 0);
    EXPECT_EQ(app.Music, 0);
    EXPECT_EQ(app.RejectKanPaiAsk, 0);
    EXPECT_EQ(app.RejectPassSound, 0);
    EXPECT_EQ(app.SortType, 1);
    EXPECT_EQ(app.FangYan, 1);
    EXPECT_EQ(app.HuanPai, 0);
    // SaveGameSettings is not called here, so the keys read below must come from ExitInstance
    // itself.
    app.ExitInstance();
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(Ini(), text));
    // The lists are compared element by element, so the order of the keys in the file counts as
    // well as their names.
    EXPECT_EQ(platform::IniGetKeys(Ini(), "GAMESET"),
              (std::vector<std::string>{"SoundEffect", "Music", "RejectKanPaiAsk", "RejectPassSound", "SortType",
                                        "FangYan", "HuanPai"}));
    // The fallback -1 differs from the expected value, so a missing key cannot pass for a stored
    // one.
    EXPECT_EQ(platform::IniGetInt(Ini(), "GAMESET", "SortType", -1), 1);
    EXPECT_EQ(platform::IniGetInt(Ini(), "GAMESET", "FangYan", -1), 1);
}

TEST_F(VamuAppTest, ChangedSettingsAreWrittenAndOtherLinesStay)
{
    // A comment line, a foreign section and an unknown key inside GAMESET are present before the
    // save. They survive only if saving changes single keys in place instead of writing the file
    // anew.
    Write(home, "vamu.ini", "; kept\n[SKIN]\nPath=x\n[GAMESET]\nMusic=1\nOther=5\n");
    app.LoadGameSettings();
    EXPECT_EQ(app.Music, 1);
    app.SoundEffect = 1;
    app.SortType = 3;
    // Music was loaded as 1 and is not touched, so the save has to write the loaded value back and
    // not the default 0.
    app.SaveGameSettings();
    EXPECT_EQ(platform::IniGetInt(Ini(), "GAMESET", "SoundEffect", -1), 1);
    EXPECT_EQ(platform::IniGetInt(Ini(), "GAMESET", "SortType", -1), 3);
    EXPECT_EQ(platform::IniGetInt(Ini(), "GAMESET", "Music", -1), 1);
    EXPECT_EQ(platform::IniGetInt(Ini(), "GAMESET", "Other", -1), 5);
    EXPECT_EQ(platform::IniGetString(Ini(), "SKIN", "Path", ""), "x");
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(Ini(), text));
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test: the comment must still be the first thing in the file.
    EXPECT_EQ(text.rfind("; kept", 0), 0u);
}

TEST_F(VamuAppTest, ReplayCommandLineChoosesTheMode)
{
    // The two spellings are separate files where names are case-sensitive, so the upper-case rows
    // below test the ending and not a missing file. y.qvrep is left out on purpose for the
    // missing-file rows.
    Write(home, "x.qvrep", "replay");
    Write(home, "x.QVREP", "replay");
    Write(home, "my game.qvrep", "replay");
    const std::string program = platform::ExecutablePath();
    struct Row {
        const char* what;
        std::string commandLine;  // as the program sees it, after its own path
        int replay;
        std::string path;
    };
    // Each line begins with the program's own path, bare or in quotes, and the expected path never
    // carries quotes. The last row begins with a different program, so its argument must not be
    // taken as a replay although the file exists.
    const std::vector<Row> rows = {
        {"replay file", program + " " + (home / "x.qvrep"), 1, home / "x.qvrep"},
        {"other ending", program + " " + (home / "x.QVREP"), 0, home / "x.QVREP"},
        {"quoted", "\"" + program + "\" \"" + (home / "x.qvrep") + "\"", 1, home / "x.qvrep"},
        {"missing file", program + " " + (home / "y.qvrep"), 0, ""},
        {"hall line", program + " 30|127.0.0.1|0|0|1|4711|0|0|0", 0, ""},
        {"nothing", program, 0, ""},
        {"another program", "/bin/other " + (home / "x.qvrep"), 0, ""},
    };
    for (const Row& row : rows) {
        const std::string file = CCardGameApp::ReplayPathFromCommandLine(row.commandLine, program);
        // The existence check is made here and not left to the parser. Whatever name comes back
        // for y.qvrep or the hall line, it compares as an empty path because no such file is
        // there.
        const bool exists = !file.empty() && platform::PathExists(platform::ResolvePath(file), false);
        EXPECT_EQ(exists ? file : std::string(), row.path) << row.what;
    }

    // Through the program's own arguments, a file name with a blank included.
    struct Case {
        std::vector<std::string> arguments;
        int replay;
        std::string path;
    };
    // Path and mode are separate results. For x.QVREP the file exists, so its path is kept, yet
    // the replay flag stays 0 because of the ending.
    const std::vector<Case> cases = {
        {{home / "x.qvrep"}, 1, home / "x.qvrep"},
        {{home / "x.QVREP"}, 0, home / "x.QVREP"},
        {{home / "my game.qvrep"}, 1, home / "my game.qvrep"},
        {{home / "y.qvrep"}, 0, ""},
        {{"30|127.0.0.1|0|0|1|4711|0|0|0"}, 0, ""},
    };
    for (const Case& c : cases) {
        // One app object serves all cases. Without this reset, the path kept from "my game.qvrep"
        // could still be there when the missing file expects an empty one.
        app.ClearReplay();
        platform::SetProgramArguments(c.arguments);
        app.ParseReplayCommandLine();
        EXPECT_EQ(app.IsReplayFile(), c.replay) << c.arguments[0];
        EXPECT_EQ(app.IsOffline(), c.replay) << c.arguments[0];
        EXPECT_EQ(app.GetReplayPath(), c.path) << c.arguments[0];
    }
}

TEST_F(VamuAppTest, ReplayModeStartsTheFixedTableWithoutServerOrHall)
{
    Write(home, "x.qvrep", "replay");
    platform::SetProgramArguments(std::vector<std::string>{home / "x.qvrep"});
    auto link = std::make_unique<platform::FakeHallLink>();
    // Ownership moves into the app below, so this plain pointer is the test's way to read what was
    // sent. It is valid only while the app keeps the link.
    platform::FakeHallLink* hall = link.get();
    // With the link marked as connected, an absent status message cannot be explained by a hall
    // that was out of reach.
    hall->connected = true;
    app.SetHallLink(std::move(link));
    platform::RecordingSpawner spawner;
    app.SetSpawner(&spawner);
    app.SetEngineBackends(testing_support::HeadlessBackends(&clock));
    app.SetWindowHost(&host);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    // Arguments, link, spawner, backends and window host all have to be set by now, as the start
    // uses what it finds. The data directory points into the test's home during the call, which
    // keeps per-user files out of the real one.
    ASSERT_TRUE(app.InitInstance());
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(host.created.title, "Zabrik");
    ASSERT_NE(app.GetMainWnd(), nullptr);
    // No hall line was given, so this value and the ones below are what replay mode itself fills
    // in: four players, game 30, and user, room, table and seat 0.
    EXPECT_EQ(app.GetTablePlayerCount(), 4);
    EXPECT_EQ(app.IsReplayFile(), 1);
    EXPECT_EQ(app.GetUserId(), 0);
    EXPECT_EQ(app.GetHallValue4(), 1);
    EXPECT_EQ(app.GetGameId(), 30);
    EXPECT_EQ(app.GetRoomId(), 0);
    EXPECT_EQ(app.GetTableNo(), 0);
    EXPECT_EQ(app.GetSeat(), 0);
    EXPECT_EQ(app.GetHallWindow(), 0u);
    EXPECT_EQ(app.IsLookOn(), 0);
    EXPECT_EQ(app.IsRelaunched(), 0);
    EXPECT_EQ(app.GetServerHost(), "127.0.0.1");
    EXPECT_EQ(app.GetGameTitle(), "Zabrik");
    EXPECT_FALSE(app.Client().IsConnected());
    app.ExitInstance();
    // Checked after ExitInstance, so a status message sent while shutting down would be caught as
    // well as one from the start.
    for (const auto& copy : hall->Copies())
        EXPECT_NE(copy.kind, static_cast<uint32_t>(HALL_KIND_STATUS));
    EXPECT_TRUE(platform::PathExists(Ini(), false));
}

TEST_F(VamuAppTest, FailedStartStillWritesTheSettings)
{
    // No hall command line and no replay file: the start ends at the hall's fields.
    platform::RecordingSpawner spawner;
    app.SetSpawner(&spawner);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    EXPECT_FALSE(app.InitInstance());
    ::unsetenv("XDG_DATA_HOME");
    // The failed start has left no settings file, which ties the seven keys counted below to
    // ExitInstance.
    EXPECT_FALSE(platform::PathExists(Ini(), false));
    app.ExitInstance();
    EXPECT_EQ(platform::IniGetKeys(Ini(), "GAMESET").size(), 7u);
}

TEST_F(VamuAppTest, ReplayFileTypeIsRegisteredForTheUserOnce)
{
    platform::RecordingSpawner spawner;
    app.SetSpawner(&spawner);
    // The trailing slash lets the names below be appended directly. The expected tool arguments
    // contain a single slash at that place, so a doubled separator would fail the comparison.
    const std::string data = home / "data/";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    app.RegisterReplayFileType();
    std::string mime, desktop;
    ASSERT_TRUE(platform::ReadWholeFile(data + "mime/packages/zabrik-qvreplay.xml", mime));
    ASSERT_TRUE(platform::ReadWholeFile(data + "applications/zabrik-qvreplay.desktop", desktop));
    EXPECT_NE(mime.find("<mime-type type=\"application/x-qvreplay\">"), std::string::npos);
    // A u8 literal has its own character type in C++20, while the file was read into plain chars.
    // The cast lets the UTF-8 bytes be searched as they are.
    EXPECT_NE(mime.find(reinterpret_cast<const char*>(u8"<comment>Qorvia存盘文件</comment>")), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.qvrep\"/>"), std::string::npos);
    EXPECT_NE(desktop.find("MimeType=application/x-qvreplay;\n"), std::string::npos);
    // The quotes keep a program path with blanks together as one word, and %f is the desktop entry
    // field that is replaced by the opened file.
    EXPECT_NE(desktop.find("Exec=\"" + platform::ExecutablePath() + "\" %f\n"), std::string::npos) << desktop;
    EXPECT_EQ(desktop.find("Icon="), std::string::npos);  // no hall icon here
    std::vector<platform::SpawnRequest> launched = spawner.Requests();
    // The assertion ends the test here if a launch is missing, before the two elements are
    // indexed.
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_NE(launched[0].program.find("update-mime-database"), std::string::npos);
    EXPECT_EQ(launched[0].arguments, std::vector<std::string>{data + "mime"});
    EXPECT_NE(launched[1].program.find("update-desktop-database"), std::string::npos);
    EXPECT_EQ(launched[1].arguments, std::vector<std::string>{data + "applications"});

    // A second start finds both files as they should be.
    app.RegisterReplayFileType();
    ::unsetenv("XDG_DATA_HOME");
    // The spawner keeps adding to one list, so a count still at 2 means the second call launched
    // no tool. The data directory had to stay set until then, or that call would have looked
    // elsewhere.
    EXPECT_EQ(spawner.Requests().size(), 2u);
}

TEST_F(VamuAppTest, HooksAnswerTheGamesValues)
{
    // Only turnSeconds is non-zero, so the 17 expected below must have travelled from the stored
    // record through the app's hook.
    DealStartRecord deal{};
    deal.turnSeconds = 17;
    app.TableState().StoreDealStart(reinterpret_cast<const uint8_t*>(&deal), sizeof deal);
    struct Row {
        const char* what;
        std::function<void()> set;
        std::function<int()> get;
        int expected;
    };
    // The setter runs right before its getter, so the off and on rows flip the same field without
    // depending on earlier rows. Rows with an empty setter read fixed values or the state prepared
    // above.
    const std::vector<Row> rows = {
        {"seats", [] {}, [&] { return app.GetSeatCount(); }, 4},
        {"hand", [] {}, [&] { return app.GetHandSize(); }, 27},
        {"hook value", [] {}, [&] { return app.GetTableHookValue(); }, 1},
        {"turn seconds", [] {}, [&] { return app.GetTurnSeconds(); }, 17},
        {"recording", [] {}, [&] { return app.IsRecordingReplay(); }, 0},
        {"card view off", [&] { app.RejectKanPaiAsk = 0; }, [&] { return app.IsCardViewRejected(); }, 0},
        {"card view on", [&] { app.RejectKanPaiAsk = 1; }, [&] { return app.IsCardViewRejected(); }, 1},
        {"pass sound off", [&] { app.RejectPassSound = 0; }, [&] { return app.IsPassSoundRejected(); }, 0},
        {"pass sound on", [&] { app.RejectPassSound = 1; }, [&] { return app.IsPassSoundRejected(); }, 1},
        // Effects switched on: resource sounds play, so nothing is suppressed.
        {"effects on", [&] { app.SoundEffect = 1; }, [&] { return app.GetSoundSuppress(); }, 0},
        {"effects off", [&] { app.SoundEffect = 0; }, [&] { return app.GetSoundSuppress(); }, 1},
        {"fang yan", [&] { app.FangYan = 1; }, [&] { return app.GetFangYan(); }, 1},
        {"huan pai", [&] { app.HuanPai = 1; }, [&] { return app.GetHuanPai(); }, 1},
    };
    for (const Row& row : rows) {
        row.set();
        EXPECT_EQ(row.get(), row.expected) << row.what;
    }
    // Addresses are compared, not contents: the hooks must hand out the app's own parts, since
    // changes made through a copy would be lost.
    EXPECT_EQ(app.GetNotify(), &app.Notify());
    EXPECT_EQ(app.GetClient(), &app.Client());
    EXPECT_EQ(app.GetTableState(), &app.TableState());
    EXPECT_EQ(app.GetStartRecord().size(), sizeof(TableInfoRecord));
    EXPECT_EQ(app.GetTableRecord().size(), sizeof(TableSnapshot));
    EXPECT_EQ(GetVamuApp(), &app);
    // Effects off: a sound is suppressed and not played.
    app.SoundEffect = 0;
    EXPECT_EQ(app.PlaySoundEffect(3, 0), 1);
}

}  // namespace
}  // namespace game_test

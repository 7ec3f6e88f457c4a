/*
 * Checks the base state of the app, the settings it takes from its ini files, and the ways it
 * shows texts to the user. Tests of ini settings mostly write the file first and then build a new
 * app in its own block, so that one app is gone before the next takes its place. Wait texts travel
 * as messages to the queue of the communication thread, which a test replaces with its own queue.
 * Boxes and chat notices go through the frame object, so they need SetFrameObject first.
 */
#include "framework/app/CGameAppBase.h"

#include "framework/app/CommThreadMessages.h"
#include "platform/ThreadQueue.h"
#include "tests/engine/objects/ServiceObjectFixture.h"
#include "tests/framework/app/AppFixture.h"
#include "tests/support/RecordingFrameObject.h"
#include "tests/support/TestGameApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using app_test::AppFixture;
using testing_support::RecordingFrameObject;
using testing_support::TestGameApp;

class CGameAppBaseTest : public AppFixture {};

// The constructor makes the app the one that GetApp returns, and the destructor takes it away
// again, which is why the app lives in an inner block.
TEST_F(CGameAppBaseTest, ConstructionStartsAtNoTableWithEveryFlagClear)
{
    EXPECT_EQ(GetApp(), nullptr);
    {
        TestGameApp app;
        EXPECT_EQ(GetApp(), &app);
        EXPECT_EQ(app.GetGameName(), "vamu");
        EXPECT_EQ(app.GetDefaultPort(), 21587);
        EXPECT_EQ(app.GetVersionMajor(), 2);
        EXPECT_EQ(app.GetVersionMinor(), 0);
        // Seat and own table use -1 for none, because 0 is a real seat. The table number in the
        // table record starts at 0 instead.
        EXPECT_EQ(app.GetSeat(), -1);
        EXPECT_EQ(app.GetOwnTable(), -1);
        EXPECT_EQ(app.GetTableNo(), 0);
        EXPECT_EQ(app.GetUserId(), 0);
        EXPECT_EQ(app.GetServerPort(), 0);
        EXPECT_EQ(app.GetServerHost(), "");
        EXPECT_EQ(app.IsPlaying(), 0);
        EXPECT_EQ(app.IsMatch(), 0);
        EXPECT_EQ(app.IsOffline(), 0);
        EXPECT_EQ(app.IsReplayFile(), 0);
        EXPECT_EQ(app.IsLookOn(), 0);
        EXPECT_EQ(app.IsRelaunched(), 0);
        EXPECT_EQ(app.IsSmallScreen(), 0);
        EXPECT_EQ(app.IsRecordingReplay(), 0);
        EXPECT_EQ(app.GetEnterParam(), 0);
        EXPECT_EQ(app.HandleChatCommand("/x"), 0);
        EXPECT_TRUE(app.GetStartRecord().empty());
        EXPECT_TRUE(app.GetTableRecord().empty());
        EXPECT_EQ(app.GetFrameObject(), nullptr);
        EXPECT_EQ(app.GetMainGame(), nullptr);
        EXPECT_EQ(app.GetSubSystem(), nullptr);
        app.SetPlaying();
        EXPECT_EQ(app.IsPlaying(), 1);
        app.ClearPlaying();
        EXPECT_EQ(app.IsPlaying(), 0);
    }
    EXPECT_EQ(GetApp(), nullptr);
}

// The third row shows that section and key ignore case and that blanks around the equals sign do
// not count. The last row shows that the key has to stand in the right section.
TEST_F(CGameAppBaseTest, MatchFlagFromTheGameIni)
{
    struct Case {
        const char* ini;  // nullptr: no game ini
        int expected;
    };
    const Case cases[] = {
        {nullptr, 0},
        {"[Test]\nIsMatch=1\n", 1},
        {"[test]\nismatch = 1\n", 1},
        {"[Test]\nIsMatch=0\n", 0},
        {"[Other]\nIsMatch=1\n", 0},
    };
    for (const Case& c : cases) {
        // All rows share one folder, so the file of the row before must go, or the row without an
        // ini would read it.
        platform::RemoveFile(home / "vamu.ini");
        if (c.ini) {
            Write(home, "vamu.ini", c.ini);
        }
        TestGameApp app;
        EXPECT_EQ(app.IsMatch(), c.expected) << (c.ini ? c.ini : "no ini");
    }
}

// The limit belongs to the small side: 800 gives 1 and 801 gives 0. The screen size is set before
// the app is built.
TEST_F(CGameAppBaseTest, SmallScreenUpTo800PixelsWide)
{
    for (int width : {640, 800, 801, 1920}) {
        platform::SetUsableScreenSize({width, 600});
        TestGameApp app;
        EXPECT_EQ(app.IsSmallScreen(), width <= 800 ? 1 : 0) << width;
    }
}

TEST_F(CGameAppBaseTest, PathsAndSkinColoursFromTheIniFiles)
{
    const std::string exeDir = home.Path();  // ASCII, so GBK and on-disk agree
    {
        TestGameApp app;
        EXPECT_EQ(app.GetExeDir(), exeDir);
        EXPECT_EQ(app.GetGameIniPath(), exeDir + "vamu.ini");
        // Neither a skin named by the game ini nor the default skin: no skin ini, and
        // every colour keeps its default.
        EXPECT_EQ(app.GetSkinIniPath(), "");
        const uint32_t defaults[SKIN_COLOUR_COUNT] = {0x355808, 0, 0xE5F1E1, 0xD9E6D8, 0, 0, 0};
        for (int i = 0; i < SKIN_COLOUR_COUNT; ++i) {
            EXPECT_EQ(app.GetSkinColour(static_cast<SkinColour>(i)), defaults[i]) << i;
        }
        // The temp folder is made by the first call of GetTempDir and not by the constructor, so
        // the order of these three checks matters.
        EXPECT_FALSE(platform::PathExists(home / "temp", true));
        EXPECT_EQ(app.GetTempDir(), exeDir + "temp/");
        EXPECT_TRUE(platform::PathExists(home / "temp", true));
    }

    // The default skin of the program folder.
    Write(home, "skins/skin.ini",
          "[CommColors]\nAdvHeader=255 0 0\nAdvText=\nAdvBk=0 255 0\nAdvGrid=1 2 3\n"
          "PlayerViewHeader=256 511 -1\nTitleText=10 20\n");
    {
        TestGameApp app;
        EXPECT_EQ(app.GetSkinIniPath(), exeDir + "skins/skin.ini");
        // The ini lists red, green, blue, and the colour holds red in its lowest byte: 255 0 0
        // becomes 0x0000FF, and 1 2 3 becomes 0x030201.
        EXPECT_EQ(app.GetAdvHeaderColor(), 0x0000FFu);
        EXPECT_EQ(app.GetAdvTextColor(), 0u);  // empty: the default
        EXPECT_EQ(app.GetAdvBkColor(), 0x00FF00u);
        EXPECT_EQ(app.GetAdvGridColor(), 0x030201u);
        // 256 is cut to 0x00, and both 511 and -1 are cut to 0xFF, which gives red 0, green 255
        // and blue 255.
        EXPECT_EQ(app.GetPlayerViewHeaderColor(), 0xFFFF00u);  // each value cut to 8 bits
        EXPECT_EQ(app.GetPlayerViewTextColor(), 0u);           // missing: the default
        // Red 10 is 0x0A and green 20 is 0x14, one byte higher.
        EXPECT_EQ(app.GetTitleTextColor(), 0x00140Au);          // a missing blue counts 0
    }

    // A skin named by the game ini wins over the default one; a name that does not
    // exist does not.
    Write(home, "skins/deep/skin.ini", "[CommColors]\nAdvText=0 0 255\n");
    Write(home, "vamu.ini", "[SKIN]\nPath=" + exeDir + "skins/deep/skin.ini\n");
    {
        TestGameApp app;
        EXPECT_EQ(app.GetSkinIniPath(), exeDir + "skins/deep/skin.ini");
        EXPECT_EQ(app.GetAdvTextColor(), 0xFF0000u);
        // The two skins are not merged. The default skin still sets this colour to red, but the
        // named skin has no entry for it, so the built-in value comes back.
        EXPECT_EQ(app.GetAdvHeaderColor(), 0x355808u);
    }
    Write(home, "vamu.ini", "[SKIN]\nPath=" + exeDir + "skins/none.ini\n");
    {
        TestGameApp app;
        // A named skin file that is absent does not leave the app without a skin: the search goes
        // on to the default one.
        EXPECT_EQ(app.GetSkinIniPath(), exeDir + "skins/skin.ini");
    }
}

TEST_F(CGameAppBaseTest, HallPathsFromTheChannelIni)
{
    {
        TestGameApp app;
        // Without a hall folder the path is the bare file name, which is relative.
        EXPECT_EQ(app.GetHallIniPath(), "ZoduZari.ini");  // no channel ini: no hall folder
    }
    // The channel ini names the hall program; the hall's ini has the same folder and base name,
    // with the ending .ini in place of .exe.
    WriteChannelIni("/opt/hall/ZoduZari.exe");
    TestGameApp app;
    EXPECT_EQ(app.GetHallIniPath(), "/opt/hall/ZoduZari.ini");
}

TEST_F(CGameAppBaseTest, AdvertAndPayAddressesFromTheGameIni)
{
    TestGameApp app;
    app.gameId_ = 30;
    std::strcpy(app.roomRecord_.advertHost, "ad.example.com");
    // With no address in the game ini, the advert address is put together from the room's host and
    // the game id. The pay address has no such fallback and stays empty.
    EXPECT_EQ(app.GetAdvertUrl(), "http://ad.example.com/advert/window/30/zq.htm");
    EXPECT_EQ(app.GetPayUrl(), "");
    // The file is written after the app was built, and the same app returns the new values, so the
    // addresses are read at the time of the call. Quotes and the blanks inside them are removed.
    Write(home, "vamu.ini", "[ADVERT]\nWWW3=\"  http://own.example/a.htm  \"\nPay=\" http://pay.example/ \"\n");
    EXPECT_EQ(app.GetAdvertUrl(), "http://own.example/a.htm");
    EXPECT_EQ(app.GetPayUrl(), "http://pay.example/");
}

TEST_F(CGameAppBaseTest, RoomFlagsAndRecordAccessors)
{
    TestGameApp app;
    app.roomRecord_.flags = 0x20000;
    // 0x20000 is bit 17 and 0x40000 is bit 18, and each getter must react to its own bit alone.
    EXPECT_EQ(app.IsRecordingReplay(), 1);
    EXPECT_EQ(app.IsRoomFlagBit18(), 0);
    app.roomRecord_.flags = 0x40000;
    EXPECT_EQ(app.IsRecordingReplay(), 0);
    EXPECT_EQ(app.IsRoomFlagBit18(), 1);
    // Texts of full fields end at the field.
    std::memset(app.roomRecord_.roomName, 'r', sizeof app.roomRecord_.roomName);
    std::strcpy(app.roomRecord_.areaName, "area");
    std::memset(app.matchRecord_.matchName, 'm', sizeof app.matchRecord_.matchName);
    EXPECT_EQ(app.GetRoomName(), std::string(64, 'r'));
    EXPECT_EQ(app.GetAreaName(), "area");
    EXPECT_EQ(app.GetMatchName(), std::string(128, 'm'));
    app.tableRecord_.tableNo = 12;
    app.tableRecord_.playerCount = 3;
    EXPECT_EQ(app.GetTableNo(), 12);
    EXPECT_EQ(app.GetTablePlayerCount(), 3);
    // Replaying a file also makes the app count as offline; the caller does not set that
    // separately.
    app.SetReplayFile(1);
    EXPECT_EQ(app.IsReplayFile(), 1);
    EXPECT_EQ(app.IsOffline(), 1);
}

// A queue standing in for the communication thread's.
class WaitTextTest : public AppFixture {
protected:
    WaitTextTest() { CGameAppBase::SetCommThreadQueue(queue.Id()); }
    // The queue id is static and shared by all apps. It is set to 0 while the queue member still
    // exists, so that it does not name a closed queue in the next test.
    ~WaitTextTest() override { CGameAppBase::SetCommThreadQueue(0); }
    platform::ThreadQueue queue;
};

// Three posts show the three forms of the message: a text without a time, no text at all, and a
// text with a time in param1.
TEST_F(WaitTextTest, WaitTextsGoToTheCommunicationThreadAsOwnedCopies)
{
    TestGameApp app;
    std::string text = "正在连接游戏服务器......";
    app.ShowWaitText(text, true);
    // With false the text passed in does not matter, and the message goes out without a payload.
    app.ShowWaitText(text, false);
    app.ShowWaitTextFor("正在打开...", 15);
    text.assign("changed");  // the posts hold their own copies

    // Drain takes the messages in the order they were posted, and the indexes below depend on that
    // order.
    std::vector<platform::QueuedMessage> posted = queue.Drain();
    ASSERT_EQ(posted.size(), 3u);
    for (const platform::QueuedMessage& message : posted) {
        EXPECT_EQ(message.message, MSG_COMM_WAIT_TEXT);
    }
    ASSERT_NE(platform::PayloadValue<std::string>(posted[0].payload.get()), nullptr);
    EXPECT_EQ(*platform::PayloadValue<std::string>(posted[0].payload.get()), "正在连接游戏服务器......");
    EXPECT_EQ(posted[0].param1, 0);
    EXPECT_EQ(posted[1].payload, nullptr);  // hides the bar
    ASSERT_NE(platform::PayloadValue<std::string>(posted[2].payload.get()), nullptr);
    EXPECT_EQ(*platform::PayloadValue<std::string>(posted[2].payload.get()), "正在打开...");
    EXPECT_EQ(posted[2].param1, 15);
}

TEST_F(WaitTextTest, WithoutAThreadNothingIsPostedAndNothingLeaks)
{
    TestGameApp app;
    CGameAppBase::SetCommThreadQueue(0);
    app.ShowWaitText("a", true);
    app.ShowWaitTextFor("b", 3);
    EXPECT_EQ(queue.Size(), 0u);
    // A thread that has gone: the posts fail and free their copies (the leak check of
    // the sanitizer build).
    uint32_t gone = queue.Id();
    // The id is saved first and then set again after the queue has closed, so the app holds an id
    // that is not 0 but can no longer take a message.
    queue.Close();
    CGameAppBase::SetCommThreadQueue(gone);
    app.ShowWaitText("c", true);
    app.ShowWaitTextFor("d", 3);
    EXPECT_EQ(queue.Size(), 0u);
}

// A frame object in a headless engine, with recorder objects as the board and the
// system-bar container.
class UserMessageTest : public service_test::ServiceTest {
protected:
    UserMessageTest()
    {
        // This setting is process-wide, so the destructor of the fixture sets it back to empty.
        platform::SetSystemFolder(system.Path());
        frame = new RecordingFrameObject();
        objects->AddObject(frame, nullptr);
        subSystem = new service_test::Actor();
        // GetSubSystem is expected to return the actor with this name, and GetMainGame the one
        // named MainGame.
        subSystem->SetName("SubSystem");
        subSystem->onMessage = [this](EngineMessage& message) {
            // The parameter is a pointer to text just for this code, so the code must be checked
            // before the cast.
            if (message.code == EV_CHAT_NOTICE) {
                notices.emplace_back(reinterpret_cast<const char*>(message.param));
            }
        };
        objects->AddObject(subSystem, nullptr);
        board = new service_test::Actor();
        board->SetName("MainGame");
        objects->AddObject(board, nullptr);
        Frame();
    }
    ~UserMessageTest() override { platform::SetSystemFolder(""); }

    testing_support::TempFolder system;
    RecordingFrameObject* frame = nullptr;
    service_test::Actor* subSystem = nullptr;
    service_test::Actor* board = nullptr;
    std::vector<std::string> notices;
};

// The frame object exists in the engine, but this app was not told of it. The calls must return
// quietly, without a box and without a notice.
TEST_F(UserMessageTest, WithoutAFrameObjectBoxesAndNoticesDoNothing)
{
    TestGameApp app;
    app.ShowMessageBox("a", EngineMessage(), EngineMessage(), 5, 0, "");
    app.ShowTimedNotice("b", 10, 0x30, "zqf抱歉");
    app.ShowMessageBoxEx("c", "d", 1, 60, 1, "", "查看成绩", "退出");
    app.AddChatNotice(" <z=qv系统通知> hello\r\n");
    EXPECT_TRUE(frame->boxes.empty());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(app.GetMainGame(), nullptr);
    EXPECT_EQ(app.GetSubSystem(), nullptr);
}

TEST_F(UserMessageTest, WithAFrameObjectBoxesAndNoticesReachIt)
{
    TestGameApp app;
    // From here on the app can find the board and the system bar and can pass boxes on.
    app.SetFrameObject(frame);
    EXPECT_EQ(app.GetFrameObject(), frame);
    EXPECT_EQ(app.GetMainGame(), board);
    EXPECT_EQ(app.GetSubSystem(), subSystem);

    // The OK event carries code 80000082 and parameter 300 and must reach the frame unchanged. The
    // default message for Cancel has code 0, which stands for no event.
    EngineMessage ok(7, 80000082, 300, 0);
    app.ShowMessageBox("本房间", ok, EngineMessage(), 10, 53, "zqf财神");
    app.ShowTimedNotice("由于您长时间没有开始游戏", 10, 0x30, "zqf抱歉");
    app.ShowMessageBoxEx("first", "second", 1, 60, 1, "", "查看成绩", "退出");
    ASSERT_EQ(frame->boxes.size(), 3u);
    EXPECT_EQ(frame->boxes[0].kind, "MessageBox");
    EXPECT_EQ(frame->boxes[0].text, "本房间");
    EXPECT_EQ(frame->boxes[0].okEvent.code, 80000082u);
    EXPECT_EQ(frame->boxes[0].okEvent.param, 300u);
    EXPECT_EQ(frame->boxes[0].cancelEvent.code, 0u);
    EXPECT_EQ(frame->boxes[0].flags, 53u);
    EXPECT_EQ(frame->boxes[0].icon, "zqf财神");
    EXPECT_EQ(frame->boxes[1].kind, "TimedNotice");
    EXPECT_EQ(frame->boxes[1].seconds, 10);
    EXPECT_EQ(frame->boxes[2].kind, "MessageBoxEx");
    // The second text of the extended box arrives as the link text, and the number after it as the
    // link kind.
    EXPECT_EQ(frame->boxes[2].linkText, "second");
    EXPECT_EQ(frame->boxes[2].linkKind, 1);
    EXPECT_EQ(frame->boxes[2].okPicture, "查看成绩");
    EXPECT_EQ(frame->boxes[2].cancelPicture, "退出");

    // The app sends the notice as given, with its tags and line end, so the caller has to supply
    // both.
    app.AddChatNotice(" <z=qv系统通知> hello\r\n");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], " <z=qv系统通知> hello\r\n");
    // Only the container hears it.
    for (const EngineMessage& message : board->received) {
        EXPECT_NE(message.code, EV_CHAT_NOTICE);
    }
    // The frame belongs to the fixture and outlives this local app, so the app lets go of it
    // before it is destroyed.
    app.SetFrameObject(nullptr);
}

}  // namespace

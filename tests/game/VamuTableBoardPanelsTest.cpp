/*
 * Checks the panels around the table: the settings board, the card style switch, the QR code panel
 * and the sharing of a screenshot. Most tests post a board message, as a button would, and then
 * look at the panel, the application's settings or the card images. The share test runs against a
 * local HTTP server and a shell that records opened pages, and it has to step frames because the
 * board looks for the finished upload there.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/CheckBox.h"
#include "engine/widgets/ImageButton.h"
#include "game/GameSetBoard.h"
#include "game/QrCodePanel.h"
#include "game/ScreenshotShare.h"
#include "platform/Files.h"
#include "platform/headless/RecordingShell.h"
#include "tests/support/BoardHarness.h"
#include "tests/support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::BoardHarness;

class VamuTableBoardPanelsTest : public BoardHarness {
protected:
    VamuTableBoardPanelsTest() { app.SetShell(&shell); }
    // This body runs before the shell member is destroyed, so no page worker is left that could
    // still use the shell.
    ~VamuTableBoardPanelsTest() override { app.JoinWebPageWorkers(); }

    GameSetBoard* Settings() { return dynamic_cast<GameSetBoard*>(board->settingsBoard); }
    void Send(uint32_t code)
    {
        EngineMessage message(board->GetId(), code, 0, 0);
        board->OnMessage(message);
    }
    const ImageRecord* CardImage(int index)
    {
        ImageFrameInfo info{};
        // The image record serves as the identity of a card's picture; the tests compare its
        // address, not its pixels.
        board->cards[static_cast<size_t>(index)]->GetPicture()->GetFrameInfo(&info);
        return info.record;
    }

    platform::RecordingShell shell;
};

TEST_F(VamuTableBoardPanelsTest, TheSettingsButtonTogglesTheBoardAtItsDepth)
{
    AddBoard();
    GameSetBoard* settings = Settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->IsShown());
    Send(MSG_BOARD_SETTINGS);
    EXPECT_TRUE(settings->IsShown());
    EXPECT_DOUBLE_EQ(settings->GetDepth(), 80000);
    // Centred on the table.
    EXPECT_DOUBLE_EQ(settings->GetX(), kTableWidth / 2);
    EXPECT_DOUBLE_EQ(settings->GetY(), kTableHeight / 2);
    Send(MSG_BOARD_SETTINGS);
    EXPECT_FALSE(settings->IsShown());
}

TEST_F(VamuTableBoardPanelsTest, OkAppliesTheSoundsThroughTheBoard)
{
    app.SoundEffect = 1;
    app.Music = 0;
    AddBoard();
    // Building the board leaves the music unmuted although Music is 0; the mute appears only after
    // OK has applied the settings.
    EXPECT_EQ(music->IsMuted(), 0);
    Send(MSG_BOARD_SETTINGS);
    Settings()->GetBox(GameSetting::SoundEffect)->Toggle();
    Settings()->GetOkButton()->Click();
    EXPECT_EQ(app.SoundEffect, 0);
    EXPECT_EQ(music->IsMuted(), 1);
    EXPECT_FALSE(Settings()->IsShown());
}

TEST_F(VamuTableBoardPanelsTest, TheCardStyleButtonSwitchesEveryCardsImage)
{
    app.HuanPai = 0;
    AddBoard();
    LayOutDeal(SeededDeal(3));
    const ImageRecord* before = CardImage(0);
    ASSERT_NE(before, nullptr);
    Send(MSG_BOARD_CARD_STYLE);
    EXPECT_EQ(app.HuanPai, 1);
    // The button and the settings board share one setting, so the box has to follow a switch made
    // outside it.
    EXPECT_EQ(Settings()->GetBox(GameSetting::HuanPai)->IsChecked(), 1);
    EXPECT_NE(CardImage(0), before);
    Send(MSG_BOARD_CARD_STYLE);
    EXPECT_EQ(app.HuanPai, 0);
    // Switching back yields the very same record, which a plain check for a changed image would
    // not show.
    EXPECT_EQ(CardImage(0), before);
}

TEST_F(VamuTableBoardPanelsTest, TheQrPanelIsMadeWithTheBoardAndFollowsItsArea)
{
    AddBoard();
    auto* panel = dynamic_cast<QrCodePanel*>(board->FindObjectByName(QrCodePanel::kName));
    ASSERT_NE(panel, nullptr);
    panel->ShowUrl(QrCodeNotice{1, "http://a.test/q17", 0, ""});
    ASSERT_NE(panel->GetButton(), nullptr);
    EXPECT_DOUBLE_EQ(panel->GetButton()->GetX(), kTableWidth - 50);
    // The button keeps 50 from the right edge and 45 below the top: 900 - 50 = 850 and 30 + 45 =
    // 75.
    board->SetArea(EngineRect{0, 30, 900, 700});
    EXPECT_DOUBLE_EQ(panel->GetButton()->GetX(), 850);
    EXPECT_DOUBLE_EQ(panel->GetButton()->GetY(), 75);
    EXPECT_DOUBLE_EQ(panel->GetPanel()->GetX(), 735);
}

TEST_F(VamuTableBoardPanelsTest, TheShareButtonCapturesUploadsAndOpensThePage)
{
    testing_support::HttpTestServer server({200, "http://img.test/1.jpg\r\n", false});
    // The server's port is known only at run time, so the image host is handed over through the
    // ini file.
    ASSERT_TRUE(platform::WriteWholeFile(folder / "zabrik.ini", "[Web]\nImageHost=127.0.0.1:" +
                                                                     std::to_string(server.Port()) +
                                                                     "\nShareHost=share.test\n"));
    AddBoard();
    Frame();
    // The counts 18 and 24 are the lengths of the two texts without their terminating zeros.
    std::memcpy(board->userInfoData.bytes + 4, "http://game.test/p", 18);
    std::memcpy(board->userInfoData.bytes + 132, "http://game.test/pic.png", 24);
    Send(MSG_BOARD_SHARE);
    ASSERT_NE(board->GetShare(), nullptr);
    EXPECT_TRUE(platform::PathExists(folder / "tempforshare/vamu_5001.jpg", false));
    // The upload has to be finished and the server done before the request head is read.
    board->GetShare()->WaitUploadDone();
    server.Wait();
    EXPECT_EQ(server.Head().substr(0, server.Head().find("\r\n")), "POST /img/upload?gameid=470&type=1 HTTP/1.1");
    // A finished upload opens nothing by itself; the page waits for the check that runs with the
    // frames below.
    EXPECT_TRUE(shell.opened.empty());
    // The board's check runs with the engine's frames.
    for (int i = 0; i < 3; ++i)
        Frame(100);
    // The page is opened by a worker, so it is joined before the shell's list is read.
    app.JoinWebPageWorkers();
    EXPECT_EQ(board->shareText, "http://img.test/1.jpg\r\n");
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].rfind("http://share.test/cgi-bin/qzshare/cgi_qzshare_onekey?url=http%3A%2F%2Fgame.test%2Fp", 0),
              0u)
        << shell.opened[0];
    // The line break that shareText keeps is gone here, and %7C, an encoded bar, joins the
    // uploaded image to the picture from the user data.
    EXPECT_NE(shell.opened[0].find("&pics=http%3A%2F%2Fimg.test%2F1.jpg%7Chttp%3A%2F%2Fgame.test%2Fpic.png"),
              std::string::npos);
}

}  // namespace

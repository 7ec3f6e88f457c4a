/*
 * Creates the game's main window twice, once on a scripted host with a fake clock and once on a
 * real desktop host, and checks that the frame and the table are drawn. Both ways copy the skins,
 * set the window host and the engine backends and seat four players before CreateMainWindow. The
 * first then steps frames by hand and reads the presenter's pixels; the second runs the host's
 * loop until a timer ends it and reads the window's pixels.
 */
#include "game/CMainFrame.h"

#include "game/VamuFrameRoot.h"
#include "engine/sound/MusicModule.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/RecordingAudioBackend.h"
#include "platform/headless/RecordingMidiDevice.h"
#include "platform/media/SystemMedia.h"
#include "platform/headless/ScriptedWindowHost.h"
#include "tests/support/BoardHarness.h"
#include "tests/support/HeadlessBackends.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// The build's skins in the program folder.
void CopySkins(const std::string& programFolder)
{
    namespace fs = std::filesystem;
    // This form of copy throws on an error, so a missing skins folder fails the test here and not
    // later as a blank picture.
    fs::copy(fs::path(ZABRIK_PROGRAM_DIR) / "skins", fs::path(programFolder) / "skins", fs::copy_options::recursive);
}

class CMainFrameTest : public ::testing::Test {
protected:
    CMainFrameTest()
    {
        CopySkins(home.Path());
        host.usableScreen = {0, 0, 1024, 700};
        app.SetWindowHost(&host);
        app.SetEngineBackends(testing_support::HeadlessBackends(&clock));
        app.SeatFour(0);
    }
    void Frame()
    {
        // Time moves on before the timer fires, so the tick sees 20 ms gone, and painting comes
        // last to show what the tick changed.
        clock.AdvanceMilliseconds(20);
        host.FireTimer(app.GetMainWnd()->GetEngineTimerId());
        host.PaintIfNeeded();
    }

    testing_support::TempFolder home{true};
    testing_support::TempFolder system;
    testing_support::DesktopScreen screen{system};
    platform::ScriptedWindowHost host;
    platform::FakeClock clock{5'000'000};
    // Declared after the host and the clock, so it is destroyed before them and its pointers to
    // them stay valid.
    testing_support::BoardApp app;
};

TEST_F(CMainFrameTest, TheGamesWindowCarriesItsDialogBarAndTheGamesRoot)
{
    ASSERT_TRUE(app.CreateMainWindow());
    auto* window = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    ASSERT_NE(window, nullptr);
    const DialogBarRecord* bar = window->GetDialogBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->templateId, 141);
    EXPECT_EQ(bar->style, 0x2830u);
    EXPECT_EQ(bar->controlId, 141);
    EXPECT_EQ(bar->buttonId, 1046);
    EXPECT_EQ(bar->buttonText, "IDC_TOP");

    auto* root = dynamic_cast<VamuFrameRoot*>(app.GetFrameObject());
    ASSERT_NE(root, nullptr);
    EXPECT_NE(dynamic_cast<VamuTableBoard*>(root->GetMainGame()), nullptr);
    // The drawing is done by timer ticks and paints, so some frames must pass before the pixels
    // are read.
    for (int i = 0; i < 3; ++i)
        Frame();
    // The table pattern and the frame's top bar are on the screen.
    const EngineRect area = root->GetMainGame()->GetArea();
    // The table starts below the frame's top bar, so the pixel at row 5 below belongs to the bar
    // and not to the table.
    EXPECT_EQ(area.top, 25);
    EXPECT_NE(host.presenter.ScreenPixel(area.left + 2, area.bottom - 40) & 0xFFFFFF, 0u);
    EXPECT_NE(host.presenter.ScreenPixel(200, 5) & 0xFFFFFF, 0u);
}

// The timer callback is a plain function without a context argument, so its count lives outside
// the test.
int g_framesLeft = 0;
void CountDown(void* window, uint32_t)
{
    // Quits on the tick that reaches zero; later ticks go negative and do not quit again.
    if (--g_framesLeft == 0)
        CCorvaneWnd::FromHandle(window)->GetHost().Quit(0);
}

TEST(CMainFrameOnTheDesktop, TheFrameAndTheTableReachTheWindow)
{
    // The last argument 0 keeps a driver already set in the environment. It must be set before the
    // desktop host is created.
    setenv("SDL_VIDEODRIVER", "dummy", 0);  // software rendering, no GL libraries
    testing_support::TempFolder home(true);
    CopySkins(home.Path());
    std::unique_ptr<platform::WindowHost> host = platform::CreateDesktopWindowHost();
    testing_support::BoardApp app;
    app.SetWindowHost(host.get());
    EngineBackends backends;
    // Sound goes to recording devices, so the test needs no audio hardware.
    backends.makeMusicModule = [] {
        return std::make_unique<MusicModule>(std::make_unique<platform::RecordingAudioBackend>(),
                                             std::make_unique<platform::RecordingMidiDevice>());
    };
    app.SetEngineBackends(backends);
    app.SeatFour(0);
    if (!app.CreateMainWindow())
        GTEST_SKIP() << "no desktop window here";
    ASSERT_NE(dynamic_cast<CMainFrame*>(app.GetMainWnd()), nullptr);
    // Five ticks of 20 ms let the window draw for about 100 ms before the loop ends.
    g_framesLeft = 5;
    host->SetTimer(9, 20, CountDown);
    EXPECT_EQ(host->RunLoop(), 0);

    auto* root = dynamic_cast<VamuFrameRoot*>(app.GetFrameObject());
    ASSERT_NE(root, nullptr);
    const int w = root->GetScreenWidth();
    const int h = root->GetScreenHeight();
    std::vector<uint32_t> shown;
    ASSERT_TRUE(platform::ReadWindowPixels(host->GetHandle(), w, h, shown));
    const EngineRect area = root->GetMainGame()->GetArea();
    // The top bar and the table pattern beside the table's left edge.
    EXPECT_NE(shown[static_cast<size_t>(5 * w + w / 3)] & 0xFFFFFF, 0u);
    // Pixels are stored row by row, so the index is y * w + x: here column area.left + 2 of the
    // row 60 above the table's bottom.
    EXPECT_NE(shown[static_cast<size_t>((area.bottom - 60) * w + area.left + 2)] & 0xFFFFFF, 0u);
}

}  // namespace

/*
 * Follows one window through start-up. At first WaitBarWindow creates it in the bar's own size and
 * shows or hides it with the bar. After HandOver the host gives the same window to a main window
 * through Adopt, and from then on the bar is a centred overlay that no longer decides whether the
 * window is visible.
 */
#include "framework/frame/WaitBarWindow.h"

#include "engine/text/TextRenderer.h"
#include "framework/app/CGameCommThread.h"
#include "platform/headless/BoxGlyphRasterizer.h"
#include "platform/headless/ScriptedWindowHost.h"

#include <gtest/gtest.h>

namespace {

class NoTimers final : public CommThreadTimers {
public:
    // The strip's movement does not matter in these checks, so timer requests are ignored.
    void SetTimer(uint32_t, uint32_t) override {}
    void KillTimer(uint32_t) override {}
};

// The main window that takes the start-up window over.
struct MainWindow final : platform::WindowHandler {
    explicit MainWindow(platform::ScriptedWindowHost& host) : host_(host) {}
    bool OnWindowEvent(const platform::WindowEvent& event) override
    {
        // Adopting changes the window's size, so the bitmap is made anew with the size the event
        // brings.
        if (event.kind == platform::WindowEventKind::Size)
            host_.presenter.CreateBitmap(event.x, event.y);
        if (event.kind == platform::WindowEventKind::Paint)
            host_.presenter.Present(nullptr);
        return false;
    }
    platform::ScriptedWindowHost& host_;
};

class WaitBarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Left, top, right and bottom: the area is 1280 wide and 970 high and starts at y 30,
        // which shows whether that offset is respected.
        host.usableScreen = {0, 30, 1280, 1000};
        bar.Create(timers);
    }

    NoTimers timers;
    CWaitBarDlg bar;
    TextRenderer renderer{std::make_unique<platform::BoxGlyphRasterizer>()};
    platform::ScriptedWindowHost host;
};

TEST_F(WaitBarWindowTest, BeforeTheMainWindowTheWindowIsTheBarAndTheMainWindowTakesItOver)
{
    WaitBarWindow window(bar, renderer, host);
    ASSERT_TRUE(window.Create("Zabrik"));
    EXPECT_TRUE(host.created.borderless);
    EXPECT_FALSE(host.IsVisible());
    // Left is (1280 - 310) / 2 = 485 and top is 30 + (970 - 68) / 2 = 481; adding 310 and 68 gives
    // the other two edges.
    const platform::WindowRect centred{485, 481, 795, 549};
    EXPECT_EQ(host.rectangle, centred);

    bar.ShowText("正在连接游戏服务器......", 0);
    host.PaintIfNeeded();
    EXPECT_TRUE(host.IsVisible());
    ASSERT_TRUE(host.presenter.HasOverlay());
    // The window is no larger than the bar, so the overlay fills it from its corner.
    EXPECT_EQ(host.presenter.Overlay().left, 0);
    EXPECT_EQ(host.presenter.Overlay().top, 0);
    EXPECT_EQ(host.presenter.Overlay().width, 310);

    bar.Hide();
    host.PaintIfNeeded();
    EXPECT_FALSE(host.IsVisible());

    // The main window takes the same window to the work area.
    window.HandOver();
    MainWindow main(host);
    platform::WindowCreateParams params;
    params.rectangle = host.GetUsableScreen();
    params.borderless = true;
    ASSERT_TRUE(host.Adopt(params, main));
    // Still one window, so it was reused and not replaced. It had been hidden with the bar, and
    // adopting shows it again.
    EXPECT_EQ(host.createdWindows, 1);
    EXPECT_EQ(host.rectangle, host.GetUsableScreen());
    EXPECT_TRUE(host.IsVisible());

    // From then on the bar is an overlay in the window's centre, and hiding it leaves the
    // window shown.
    bar.ShowText("正在存银子，请您稍候......", 0);
    host.PaintIfNeeded();
    ASSERT_TRUE(host.presenter.HasOverlay());
    EXPECT_EQ(host.presenter.Overlay().left, (1280 - 310) / 2);
    // Overlay positions count from the window's corner, so the result is 451, without the 30
    // pixels of the work area's offset.
    EXPECT_EQ(host.presenter.Overlay().top, (970 - 68) / 2);
    bar.Hide();
    host.PaintIfNeeded();
    EXPECT_TRUE(host.IsVisible());
    EXPECT_FALSE(host.presenter.HasOverlay());
}

}  // namespace

/*
 * Checks the wait bar as a picture laid over the scene window. Two tests render a snapshot of the
 * bar straight into pixels. The others go through the scripted host, whose overlay source calls
 * Refresh with the presenter and the window size, and look at what the presenter holds. The last
 * one blocks in GuiWaitFor and checks that the bar keeps moving while input is held off.
 */
#include "framework/frame/WaitBarOverlay.h"

#include "engine/text/TextRenderer.h"
#include "framework/app/CGameCommThread.h"
#include "platform/GuiWait.h"
#include "platform/headless/BoxGlyphRasterizer.h"
#include "platform/headless/ScriptedWindowHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;

uint32_t At(const std::vector<uint32_t>& pixels, int x, int y)
{
    // The picture is stored row by row from the top, kWidth pixels to a row.
    return pixels[size_t(y) * WaitBarOverlay::kWidth + size_t(x)];
}

// Counts what reaches the window and shows the picture on every paint.
class RecordingWindow final : public platform::WindowHandler {
public:
    explicit RecordingWindow(platform::ScriptedWindowHost& host) : host_(host) {}
    bool OnWindowEvent(const platform::WindowEvent& event) override
    {
        kinds.push_back(event.kind);
        // The bitmap follows the window, as a size event carries the new width and height in x and
        // y. The presenter may still be absent at this point, hence the check.
        if (event.kind == platform::WindowEventKind::Size && host_.GetPresenter())
            host_.GetPresenter()->CreateBitmap(event.x, event.y);
        if (event.kind == platform::WindowEventKind::Paint)
            host_.presenter.Present(nullptr);
        // Only a close can be reported as handled, and the test decides that through closeHandled.
        return event.kind == platform::WindowEventKind::Close ? closeHandled : false;
    }
    int Count(platform::WindowEventKind kind) const
    {
        return int(std::count(kinds.begin(), kinds.end(), kind));
    }
    std::vector<platform::WindowEventKind> kinds;
    bool closeHandled = false;

private:
    platform::ScriptedWindowHost& host_;
};

class WaitBarOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.Create(timers);
        // Installed before the window is created, so the overlay is already connected when the
        // first events arrive.
        host.SetOverlaySource(
            [this](platform::Presenter& presenter, int32_t w, int32_t h) { overlay.Refresh(presenter, w, h); });
        ASSERT_TRUE(host.Create(platform::WindowCreateParams{"scene", {0, 0, kClientWidth, kClientHeight}}, window));
        host.presenter.CreateBitmap(kClientWidth, kClientHeight);
    }
    // The window handler is declared after the host and therefore destroyed before it, so the
    // host's window is closed here while the handler still exists.
    void TearDown() override { host.Destroy(); }

    // The bar's timers are driven by hand here; the strip turns when the test says.
    class NoTimers final : public CommThreadTimers {
    public:
        void SetTimer(uint32_t, uint32_t) override {}
        void KillTimer(uint32_t) override {}
    };

    NoTimers timers;
    CWaitBarDlg bar;
    TextRenderer renderer{std::make_unique<platform::BoxGlyphRasterizer>()};
    WaitBarOverlay overlay{bar, renderer};
    platform::ScriptedWindowHost host;
    RecordingWindow window{host};
};

TEST_F(WaitBarOverlayTest, TheBarIsDrawnOverTheButtonFaceWithBlackTextAndTheStrip)
{
    bar.ShowText("AB", 0);
    const WaitBarState state = bar.Snapshot();
    const std::vector<uint32_t> pixels = WaitBarOverlay::Render(state, renderer);
    ASSERT_EQ(pixels.size(), size_t(WaitBarOverlay::kWidth * WaitBarOverlay::kHeight));
    EXPECT_EQ(At(pixels, 0, 0), WaitBarOverlay::kButtonFace);
    // The last pixel of the 310 x 68 picture, so the first and last checks together cover opposite
    // corners.
    EXPECT_EQ(At(pixels, 309, 67), WaitBarOverlay::kButtonFace);
    EXPECT_EQ(At(pixels, 27, 20) & 0xFFFFFF, 0u);                       // the first box glyph
    EXPECT_EQ(At(pixels, 26 + 200, 20), WaitBarOverlay::kButtonFace);   // nothing further along
    // Band 0 of the default strip: red 0x73, green 0x94, blue 0x41.
    EXPECT_EQ(At(pixels, 8, 48), 0xFF739441u);
    // Bands start at x 8 and lie 49 pixels apart, which puts band 3 at 155. Colours here are
    // 0xAARRGGBB, unlike the component order of a canvas pixel.
    EXPECT_EQ(At(pixels, 8 + 3 * 49, 61), 0xFF2E461Au);  // band 3, the lit one
}

TEST_F(WaitBarOverlayTest, ALongTextWrapsIntoTheBoxAndKeepsOutOfTheStrip)
{
    bar.ShowText(std::string(200, 'W'), 0);
    const std::vector<uint32_t> pixels = WaitBarOverlay::Render(bar.Snapshot(), renderer);
    // The second line is drawn; nothing below the text box but the strip.
    EXPECT_EQ(At(pixels, 27, 18 + 14) & 0xFFFFFF, 0u);
    // Row 46 lies between the text box and the strip. It is checked across the whole width,
    // because 200 letters would spill into it if the text were not cut off at the box.
    for (int x = 0; x < WaitBarOverlay::kWidth; ++x)
        ASSERT_EQ(At(pixels, x, 46), WaitBarOverlay::kButtonFace) << x;
}

TEST_F(WaitBarOverlayTest, ShownBarsAreCentredAndHiddenOnesCleared)
{
    bar.ShowText("wait", 0);
    host.PaintIfNeeded();
    ASSERT_TRUE(host.presenter.HasOverlay());
    // In the 800 x 600 window this gives left 245 and top 266.
    EXPECT_EQ(host.presenter.Overlay().left, (kClientWidth - 310) / 2);
    EXPECT_EQ(host.presenter.Overlay().top, (kClientHeight - 68) / 2);
    bar.Hide();
    host.PaintIfNeeded();
    EXPECT_FALSE(host.presenter.HasOverlay());
}

TEST_F(WaitBarOverlayTest, ABlockingWaitKeepsTheBarTurningDropsInputAndKeepsTheClose)
{
    bar.ShowText("正在连接游戏服务器......", 0);
    std::mutex mutex;
    std::condition_variable condition;
    int slices = 0;
    // Runs once per slice of the wait and stands in for the outside world: it turns the strip and
    // sends a button press and a key. The second slice also asks the window to close.
    host.onWaitSlice = [&] {
        ++slices;
        bar.OnTimer(CWaitBarDlg::kStripTimerId);  // the communication thread's tick
        host.Send(platform::WindowEventKind::LButtonDown, 10, 10);
        host.Send(platform::WindowEventKind::KeyDown);
        if (slices == 2)
            host.Send(platform::WindowEventKind::Close);
    };
    // Forgets the presents and events of the setup, so the counts below belong to the wait alone.
    host.presenter.ClearRecord();
    window.kinds.clear();
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is not signalled by the test. The wait ends when its predicate sees four
        // slices, and ten seconds are the upper limit.
        platform::GuiWaitFor(condition, lock, 10s, [&] { return slices >= 4; });
    }
    EXPECT_GE(host.waitSlices, 4);
    EXPECT_EQ(window.Count(platform::WindowEventKind::LButtonDown), 0);
    EXPECT_EQ(window.Count(platform::WindowEventKind::KeyDown), 0);
    EXPECT_EQ(window.Count(platform::WindowEventKind::Close), 0);
    // Four slices with two inputs make at least eight dropped events. The close does not reach the
    // window during the wait either, but it is kept for later.
    EXPECT_GE(host.droppedDuringWait, 8);

    const auto& shown = host.presenter.PresentedOverlays();
    // The first and last overlays are compared below, which says something just when there are at
    // least two.
    ASSERT_GE(shown.size(), 2u);
    for (const platform::PresentOverlay& o : shown) {
        EXPECT_EQ(o.left, (kClientWidth - 310) / 2);
        EXPECT_EQ(o.top, (kClientHeight - 68) / 2);
    }
    // The strip turned between two presents.
    EXPECT_NE(At(shown.front().pixels, 8, 48), At(shown.back().pixels, 8, 48));

    // After the wait the loop delivers the close request.
    host.onWaitSlice = nullptr;
    window.closeHandled = true;
    host.RunLoop();
    // One request was made during the wait, so exactly one close must arrive: neither lost nor
    // repeated.
    EXPECT_EQ(window.Count(platform::WindowEventKind::Close), 1);
}

}  // namespace

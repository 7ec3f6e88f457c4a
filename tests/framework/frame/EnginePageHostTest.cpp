/*
 * Checks the engine-side host of a web page: it puts a clickable place over the given rectangle,
 * and a click there opens the navigated address through the shell. The recording shell notes the
 * address and so shows exactly when something was opened.
 */
#include "framework/frame/EnginePageHost.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/EngineEvents.h"
#include "framework/frame/CFixHtmlView.h"
#include "framework/frame/HtmlPagePlace.h"
#include "platform/headless/RecordingShell.h"
#include "tests/support/HeadlessEngine.h"

namespace {

class EnginePageHostTest : public testing_support::HeadlessEngineTest {
protected:
    EnginePageHostTest()
    {
        // The view takes ownership of the host, so the raw pointer is fetched before the move and
        // is valid only while the view lives.
        auto owned = std::make_unique<EnginePageHost>(objects);
        host = owned.get();
        view = std::make_unique<CFixHtmlView>(std::move(owned), &shell);
    }

    void Click()
    {
        EngineMessage click(host->GetPlace()->GetId(), EV_CLICK, 0, 0);
        host->GetPlace()->OnMessage(click);
    }

    platform::RecordingShell shell;
    EnginePageHost* host = nullptr;
    // Declared after the shell and therefore destroyed before it, since the view keeps the shell's
    // address.
    std::unique_ptr<CFixHtmlView> view;
};

TEST_F(EnginePageHostTest, PlaceCoversTheRectangleAndOpensThePageOnClick)
{
    host->SetBounds(EngineRect{10, 20, 110, 80});
    host->SetVisible(true);
    ASSERT_TRUE(view->Navigate("http://www.page.example/p?uid=1"));
    ASSERT_NE(host->GetPlace(), nullptr);
    EXPECT_DOUBLE_EQ(host->GetPlace()->GetLeft(), 10);
    EXPECT_DOUBLE_EQ(host->GetPlace()->GetTop(), 20);
    // The surface takes the rectangle's size: 110 - 10 = 100 wide and 80 - 20 = 60 high.
    EXPECT_EQ(host->GetPlace()->GetCanvas()->GetSurfaceWidth(), 100);
    EXPECT_EQ(host->GetPlace()->GetCanvas()->GetSurfaceHeight(), 60);
    EXPECT_TRUE(host->GetPlace()->IsShown());
    EXPECT_TRUE(shell.opened.empty());

    Click();
    EXPECT_EQ(shell.opened, std::vector<std::string>{"http://www.page.example/p?uid=1"});
}

TEST_F(EnginePageHostTest, NothingOpensBeforeAPageOrAfterTheViewHasGone)
{
    host->SetBounds(EngineRect{0, 0, 40, 30});
    // The place exists once bounds are set, but no address has been given yet, so this click has
    // nothing to open.
    Click();
    view->Navigate("http://page.example/");
    view.reset();  // frees the host and its place
    EXPECT_TRUE(shell.opened.empty());
}

}  // namespace

/*
 * Addresses and page events are fed to the advert control by hand, and the tests watch where they
 * end up. A platform link is handled inside the control and never reaches the page host; the
 * member-close link can be passed on to the link parent as a handler object. The remaining tests
 * follow the loaded and load-failed flags as documents complete or fail.
 */
#include "framework/frame/CAdvertHtmlCtrl.h"

#include "platform/headless/RecordingShell.h"
#include "tests/support/RecordingPageHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::RecordingPageHost;

class RecordingParent : public AdvertLinkParent {
public:
    // The parent takes over the handler, and keeping it in the list lets the test look at it after
    // Navigate has returned.
    void OnOpenLink(std::unique_ptr<CHallLinkHandler> handler) override { handlers.push_back(std::move(handler)); }
    std::vector<std::unique_ptr<CHallLinkHandler>> handlers;
};

class AdvertHtmlCtrlTest : public ::testing::Test {
protected:
    AdvertHtmlCtrlTest() : ctrl(std::make_unique<RecordingPageHost>(log), &shell) { ctrl.SetLinkParent(&parent); }

    // False means that the page host was not asked to open the address, which for a platform link
    // is the normal result.
    bool Go(const std::string& url) { return static_cast<CFixHtmlView&>(ctrl).Navigate(url); }

    RecordingPageHost::Log log;
    platform::RecordingShell shell;
    RecordingParent parent;
    // Declared last, so the log, shell and parent it uses are built before it and destroyed after
    // it.
    CAdvertHtmlCtrl ctrl;
};

TEST_F(AdvertHtmlCtrlTest, PlatformLinksNeverReachThePageHost)
{
    for (int closeLink : {0, 1}) {
        ctrl.EnableCloseLink(closeLink);
        for (const char* url : {"qvaold://page.example/a", "qvanew://page.example/b", "qvaapp://memberclose/",
                                "QVAAPP://changeclothing/"})
            EXPECT_FALSE(Go(url)) << url;
    }
    EXPECT_TRUE(log.navigated.empty());
}

TEST_F(AdvertHtmlCtrlTest, MemberCloseGoesToTheParentWithTheCloseLink)
{
    ctrl.EnableCloseLink(1);
    EXPECT_FALSE(Go("qvaapp://memberclose/"));
    ASSERT_EQ(parent.handlers.size(), 1u);
    EXPECT_TRUE(parent.handlers[0]->IsMemberClose());
}

TEST_F(AdvertHtmlCtrlTest, MemberCloseFreedWithoutTheCloseLinkOrParent)
{
    // The close link is off until it is enabled, so the first call creates nothing for the parent.
    EXPECT_FALSE(Go("qvaapp://memberclose/"));
    EXPECT_TRUE(parent.handlers.empty());
    ctrl.EnableCloseLink(1);
    ctrl.SetLinkParent(nullptr);
    EXPECT_FALSE(Go("qvaapp://memberclose/"));
    EXPECT_TRUE(parent.handlers.empty());
}

TEST_F(AdvertHtmlCtrlTest, CancelledNavigationPageSetsLoadFailed)
{
    EXPECT_TRUE(Go("res://ieframe.dll/NAVCANCL.htm"));
    EXPECT_EQ(ctrl.IsLoadFailed(), 1);
    ctrl.OnDocumentComplete("http://page.example/");
    // The failure sticks: a real document completing afterwards does not count as loaded.
    EXPECT_EQ(ctrl.IsLoaded(), 0);
}

TEST_F(AdvertHtmlCtrlTest, LoadedOnlyForRealDocuments)
{
    ctrl.OnDocumentComplete("about:blank");
    ctrl.OnDocumentComplete("");
    EXPECT_EQ(ctrl.IsLoaded(), 0);
    ctrl.OnDocumentComplete("http://page.example/");
    EXPECT_EQ(ctrl.IsLoaded(), 1);
    EXPECT_EQ(ctrl.IsLoadFailed(), 0);
}

TEST_F(AdvertHtmlCtrlTest, NavigateErrorSetsLoadFailedAndClearsCancel)
{
    // Starts as true so the test can tell that the handler really writes false.
    bool cancel = true;
    ctrl.OnNavigateError("http://page.example/", "", 404, cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(ctrl.IsLoadFailed(), 1);
}

TEST_F(AdvertHtmlCtrlTest, ClickLinkByTextHasNoPageToActOn)
{
    EXPECT_FALSE(ctrl.ClickLinkByText("more"));
}

}  // namespace

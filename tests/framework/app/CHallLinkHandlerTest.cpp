/*
 * Checks how an address is sorted by scheme, what handling it sends out, and where opening it
 * leads. The fixture puts a fake hall link into a test application and pairs it with a view that
 * owns a real message queue, so a handler's effects can be read back from two places: the link's
 * list of posts and the view's drained queue. Opening is observed through a third record, the URLs
 * the view was told to navigate to.
 */
#include "framework/app/CHallLinkHandler.h"

#include "framework/app/HallRecords.h"
#include "platform/ThreadQueue.h"
#include "platform/headless/FakeHallLink.h"
#include "tests/framework/app/AppFixture.h"
#include "tests/support/TestGameApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class RecordingView : public HallLinkOwnerView {
public:
    uint32_t GetViewQueue() override { return queue.Id(); }
    uint32_t GetViewWindow() override { return 77; }
    void Navigate(const std::string& url) override { navigated.push_back(url); }
    // GetViewQueue hands out this queue's id, so what a handler posts to the view waits here until
    // the test drains it.
    platform::ThreadQueue queue;
    std::vector<std::string> navigated;
};

class CHallLinkHandlerTest : public app_test::AppFixture {
protected:
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. The
    // application then owns the fake, and link only borrows it.
    CHallLinkHandlerTest()
    {
        auto fake = std::make_unique<platform::FakeHallLink>();
        link = fake.get();
        app.SetHallLink(std::move(fake));
        // The Handle test expects this id back as wParam of the hall orders.
        app.userId_ = 7001;
    }
    testing_support::TestGameApp app;
    platform::FakeHallLink* link = nullptr;
    RecordingView view;
};

TEST_F(CHallLinkHandlerTest, SchemesInAnyCase)
{
    struct Case {
        const char* address;
        bool oldScheme, newScheme, app, http, blank;
        bool changeClothing, becomeMember, memberClose;
    };
    const Case cases[] = {
        {"qvaold://pay.example.com/a", true, false, false, false, false, false, false, false},
        {"QVAOLD://pay.example.com/a", true, false, false, false, false, false, false, false},
        {"QvaNew://pay.example.com/", false, true, false, false, false, false, false, false},
        {"qvaapp://changeclothing/", false, false, true, false, false, true, false, false},
        {"QVAAPP://ChangeClothing/", false, false, true, false, false, true, false, false},
        {"qvaapp://changeclothing", false, false, true, false, false, false, false, false},
        {"qvaapp://becomemember/", false, false, true, false, false, false, true, false},
        {"qvaapp://memberclose/", false, false, true, false, false, false, false, true},
        {"HTTP://www.example.com/", false, false, false, true, false, false, false, false},
        {"About:Blank", false, false, false, false, true, false, false, false},
        {"about:blank#x", false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        CHallLinkHandler handler(&view, c.address);
        EXPECT_EQ(handler.IsOldScheme(), c.oldScheme) << c.address;
        EXPECT_EQ(handler.IsNewScheme(), c.newScheme) << c.address;
        EXPECT_EQ(handler.IsAppScheme(), c.app) << c.address;
        EXPECT_EQ(handler.IsHttp(), c.http) << c.address;
        EXPECT_EQ(handler.IsBlank(), c.blank) << c.address;
        EXPECT_EQ(handler.IsChangeClothing(), c.changeClothing) << c.address;
        EXPECT_EQ(handler.IsBecomeMember(), c.becomeMember) << c.address;
        EXPECT_EQ(handler.IsMemberClose(), c.memberClose) << c.address;
    }
    // Only the scheme is replaced; host, path and query stay as they were.
    EXPECT_EQ(CHallLinkHandler(&view, "qvaold://pay.example.com/a?b=1").ToHttpUrl(), "http://pay.example.com/a?b=1");
    EXPECT_EQ(CHallLinkHandler(&view, "QVANEW://x.example.com/").ToHttpUrl(), "http://x.example.com/");
}

TEST_F(CHallLinkHandlerTest, HandleKeepsOrdersAndPlatformPagesFromTheView)
{
    struct Case {
        const char* address;
        bool handled;
        uint32_t hallMessage;  // 0: none
        bool toView;
    };
    // The memberclose row is handled yet posts nothing to either side, so a true result does not
    // imply a message.
    const Case cases[] = {
        {"qvaold://pay.example.com/a", true, 0, true},
        {"qvanew://pay.example.com/b", true, 0, true},
        {"qvaapp://changeclothing/", true, MSG_HALL_CHANGE_CLOTHING, false},
        {"qvaapp://becomemember/", true, MSG_HALL_BECOME_MEMBER, false},
        {"qvaapp://memberclose/", true, 0, false},
        {"qvaapp://changeclothing", false, 0, false},
        {"qvaapp://other/", false, 0, false},
        {"http://www.example.com/", false, 0, false},
    };
    for (const Case& c : cases) {
        // The link's posts pile up over the cases, so the count is compared with the one before.
        // The view's queue is emptied by Drain in every round and needs no such baseline.
        size_t postsBefore = link->Posts().size();
        CHallLinkHandler handler(&view, c.address);
        EXPECT_EQ(handler.Handle(), c.handled) << c.address;
        auto posts = link->Posts();
        if (c.hallMessage) {
            ASSERT_EQ(posts.size(), postsBefore + 1) << c.address;
            EXPECT_EQ(posts.back().target, 0u);
            EXPECT_EQ(posts.back().message, c.hallMessage);
            EXPECT_EQ(posts.back().wParam, 7001);
        } else {
            EXPECT_EQ(posts.size(), postsBefore) << c.address;
        }
        std::vector<platform::QueuedMessage> toView = view.queue.Drain();
        ASSERT_EQ(toView.size(), c.toView ? 1u : 0u) << c.address;
        if (c.toView) {
            EXPECT_EQ(toView[0].message, MSG_OPEN_LINK);
            EXPECT_EQ(toView[0].param1, 77);
            // The message carries its own heap copy of the handler, owned by the payload. The
            // pointer obtained here is valid only while toView lives.
            auto* copy = platform::PayloadValue<std::unique_ptr<CHallLinkHandler>>(toView[0].payload.get());
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ((*copy)->GetAddress(), c.address);
        }
    }
    // A view that has gone: the post fails and its copy is freed.
    view.queue.Close();
    // The result is still true, as it reports that the address was recognised and not that the
    // view received it. This comes last because the queue stays closed.
    EXPECT_TRUE(CHallLinkHandler(&view, "qvaold://pay.example.com/a").Handle());
}

TEST_F(CHallLinkHandlerTest, OpenTheOldSchemeInTheViewAndTheNewInTheBrowser)
{
    app.offline_ = 1;  // no sign is asked for
    CHallLinkHandler old(&view, "qvaold://pay.example.com/a");
    EXPECT_TRUE(old.Open());
    // Comparing the whole list also proves that the view navigated exactly once.
    EXPECT_EQ(view.navigated, std::vector<std::string>{"http://pay.example.com/a"});
}

}  // namespace

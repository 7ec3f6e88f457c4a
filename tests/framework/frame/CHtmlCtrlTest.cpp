/*
 * Checks that the control puts its page view where a placeholder object stood and removes that
 * object, and that it shows nothing if the placeholder or its parent is missing.
 */
#include "framework/frame/CHtmlCtrl.h"

#include "platform/headless/RecordingShell.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/RecordingPageHost.h"

namespace {

using testing_support::RecordingPageHost;

class HtmlCtrlTest : public testing_support::HeadlessEngineTest {
protected:
    RecordingPageHost::Log log;
    platform::RecordingShell shell;
};

TEST_F(HtmlCtrlTest, TakesThePlaceholdersRectangleAndRemovesIt)
{
    auto* placeholder = new ServiceObject();
    objects->AddObject(placeholder, nullptr);
    // The position is the object's centre: 50 - 20 / 2 = 40 and 40 - 10 / 2 = 35, which gives 40,
    // 35 to 60, 45.
    placeholder->SetPosition(50, 40);
    placeholder->SetSize(20, 10);
    actor->AddChild(placeholder, 0);
    const uint32_t id = placeholder->GetId();

    CHtmlCtrl ctrl(std::make_unique<RecordingPageHost>(log), &shell);
    ASSERT_TRUE(ctrl.CreateFromStatic(id, actor));
    EXPECT_EQ(ctrl.GetItemId(), id);
    ASSERT_EQ(log.bounds.size(), 1u);
    EXPECT_EQ(log.bounds[0], (EngineRect{40, 35, 60, 45}));
    EXPECT_TRUE(log.visible);
    EXPECT_FALSE(actor->HasChild(id));
}

TEST_F(HtmlCtrlTest, NoPlaceholderNoView)
{
    CHtmlCtrl ctrl(std::make_unique<RecordingPageHost>(log), &shell);
    // The first call fails on an unknown id, the second on a null parent.
    EXPECT_FALSE(ctrl.CreateFromStatic(4242, actor));
    EXPECT_FALSE(ctrl.CreateFromStatic(1, nullptr));
    EXPECT_TRUE(log.bounds.empty());
    EXPECT_FALSE(log.visible);
}

}  // namespace

/*
 * Checks LookOnRequestBox, which asks the player to agree to or refuse a named player's request.
 * One test compares the text size for names of several lengths; the other looks at the parts of
 * the box, lets time pass and then refuses.
 */
#include "framework/frame/LookOnRequestBox.h"

#include "engine/objects/PictureObject.h"
#include "tests/framework/frame/MessageBoxFixture.h"

namespace message_box_test {
namespace {

using LookOnRequestBoxTest = MessageBoxTest;

// The rows fit half the name's bytes, rounded down, plus 5 font widths, but at least 12: 15 bytes
// give 7 + 5 = 12, 16 give 13 and 20 give 15.
TEST_F(LookOnRequestBoxTest, WidthFollowsTheNameBytes)
{
    struct Case {
        std::string name;
        int fonts;
    };
    const Case cases[] = {
        {"ab", 12}, {std::string(14, 'n'), 12}, {std::string(15, 'n'), 12}, {std::string(16, 'n'), 13},
        {std::string(20, 'n'), 15}, {"张三", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = NewBox<LookOnRequestBox>();
        box->ShowRequest(c.name, "portrait", Ok(), Cancel());
        EXPECT_EQ(box->GetTextWidth(), c.fonts * kFont);
        EXPECT_EQ(box->GetTextHeight(), 2 * kFont);
        // Removes the box before the next row, so boxes do not pile up on the screen.
        objects->RemoveObject(box->GetId());
    }
}

TEST_F(LookOnRequestBoxTest, AgreeAndRefuseWithoutCloseButtonOrCaption)
{
    auto* box = NewBox<LookOnRequestBox>();
    box->ShowRequest("player", "portrait", Ok(), Cancel());
    box->SetPosition(kViewWidth / 2, kViewHeight / 2);
    EXPECT_EQ(box->GetBoxFlags(), 0x15u);
    EXPECT_EQ(box->GetCloseButton(), nullptr);
    EXPECT_EQ(box->GetCountdownCanvas(), nullptr);
    EXPECT_EQ(box->NineGridPanel::GetCaption(), "");
    ASSERT_NE(box->GetOkButton(), nullptr);
    ASSERT_NE(box->GetCancelButton(), nullptr);
    EXPECT_EQ(box->GetOkButton()->GetWidth(), 56);     // "同意"
    EXPECT_EQ(box->GetCancelButton()->GetWidth(), 58); // "拒绝"
    // The player's picture on its avatar background, centred on it and just below it.
    ASSERT_NE(box->GetIcon(), nullptr);
    ASSERT_EQ(box->GetIcon()->GetChildLinks().size(), 1u);
    // The background hangs below the icon as its one child, so it moves with the picture.
    EngineObject* background = box->GetIcon()->GetChildLinks()[0].child;
    EXPECT_EQ(background->GetWidth(), 40);
    EXPECT_DOUBLE_EQ(background->GetX(), box->GetIcon()->GetX());
    EXPECT_DOUBLE_EQ(background->GetY(), box->GetIcon()->GetY());
    EXPECT_LT(background->GetDepth(), box->GetIcon()->GetDepth());
    // No countdown: it never answers by itself; refusing answers Cancel.
    for (int i = 0; i < 5; ++i)
        Frame(1000);
    EXPECT_EQ(Answers(), 0);
    box->GetCancelButton()->Click();
    // The answer is counted after one more frame, not directly after the click.
    Frame();
    EXPECT_EQ(Count(kCancelCode), 1);
}

}  // namespace
}  // namespace message_box_test

/*
 * Checks the box that asks a player to agree to another's exit: its countdown answers with a
 * refusal, and its height follows the reason's length.
 */
#include "framework/frame/ExitRequestBox.h"

#include "tests/framework/frame/MessageBoxFixture.h"

namespace message_box_test {
namespace {

using ExitRequestBoxTest = MessageBoxTest;

TEST_F(ExitRequestBoxTest, RefusesWhenItsCountdownRunsOutWithoutANumber)
{
    auto* box = NewBox<ExitRequestBox>();
    box->ShowRequest("ab", "有急事", "portrait", Ok(), Cancel(), 3);
    EXPECT_EQ(box->GetBoxFlags(), 0x15u);
    EXPECT_EQ(box->GetCountdownCanvas(), nullptr);
    EXPECT_EQ(box->GetCloseButton(), nullptr);
    EXPECT_EQ(box->GetTextWidth(), 12 * kFont);
    // The reason's height at that width below the two-font title.
    EXPECT_GE(box->GetTextHeight(), 3 * kFont);
    Frame();
    // 3, 2, 1, 0 unseen; the answer one second after 0.
    for (int i = 0; i < 3; ++i)
        Frame(1000);
    EXPECT_EQ(Answers(), 0);
    Frame(1000);
    EXPECT_EQ(Count(kCancelCode), 1);
    for (int i = 0; i < 4; ++i)
        Frame(1000);
    EXPECT_EQ(Answers(), 1);
}

TEST_F(ExitRequestBoxTest, ALongReasonMakesTheBoxTaller)
{
    auto* shortBox = NewBox<ExitRequestBox>();
    shortBox->ShowRequest("ab", "x", "portrait", Ok(), Cancel(), 0);
    auto* longBox = NewBox<ExitRequestBox>();
    // The text width is fixed, so 200 characters can only wrap into more lines, and the box grows
    // downwards.
    longBox->ShowRequest("ab", std::string(200, 'x'), "portrait", Ok(), Cancel(), 0);
    EXPECT_GT(longBox->GetTextHeight(), shortBox->GetTextHeight());
    EXPECT_EQ(longBox->GetReason(), std::string(200, 'x'));
}

}  // namespace
}  // namespace message_box_test

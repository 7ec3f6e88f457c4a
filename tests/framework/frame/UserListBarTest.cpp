/*
 * Checks which players the user list shows and where its parts lie while it scrolls. The bar
 * builds a block of rows from the application's seats and lookers-on, and places it under a header
 * and beside two scroll bars. The tests change the application or send the bar a message, then
 * read the rows, the edges and the scroll positions. Scrolling moves the block against the bar's
 * position, so both are compared.
 */
#include "framework/frame/UserListBar.h"

#include "tests/framework/frame/UserListFixture.h"

#include <gtest/gtest.h>

namespace user_list_test {
namespace {

class UserListBarTest : public UserListTest {};

std::vector<std::pair<int32_t, int32_t>> Rows(UserListBlock* block)
{
    std::vector<std::pair<int32_t, int32_t>> rows;  // {user id, stripe}
    for (int i = 0; i < block->GetRowCount(); ++i)
        rows.emplace_back(block->GetRow(i)->player.userId, block->GetRow(i)->stripe);
    return rows;
}

// Two seated players and one looker-on fill three rows, and empty rows with user id 0 bring the
// list to seven. Stripes alternate 1, 2 by row, not by player: when player 12 is hidden, looker-on
// 31 moves up and changes from 1 to 2.
TEST_F(UserListBarTest, RowsAreSeatsThenLookersOnThenEmptyRows)
{
    app.Seat(2, 12, "Two");
    app.LookerOn(3, 31, "Watcher", 2);
    UserListBar* bar = NewBar();
    const std::vector<std::pair<int32_t, int32_t>> want = {
        {kOwnId, 1}, {12, 2}, {31, 1}, {0, 2}, {0, 1}, {0, 2}, {0, 1}};
    EXPECT_EQ(Rows(bar->GetBlock()), want);
    EXPECT_EQ(bar->GetRowCount(), 7);
    EXPECT_EQ(bar->GetBlock()->GetHeight(), 7 * kRowHeight);

    // A room that hides the other players: a seated user sees his own row and the lookers-on.
    app.roomRecord_.configs |= kRoomConfigBit3;
    EngineMessage rebuild(bar->GetId(), USER_LIST_REBUILD, 0, 0);
    bar->OnMessage(rebuild);
    const std::vector<std::pair<int32_t, int32_t>> hidden = {
        {kOwnId, 1}, {31, 2}, {0, 1}, {0, 2}, {0, 1}, {0, 2}, {0, 1}};
    EXPECT_EQ(Rows(bar->GetBlock()), hidden);
    // A looker-on sees every seat.
    app.lookOn_ = 1;
    bar->RebuildRows();
    EXPECT_EQ(Rows(bar->GetBlock()), want);
}

TEST_F(UserListBarTest, HeaderCornersAndBarsTouchTheRightAndBottomEdges)
{
    UserListBar* bar = NewBar(300, 200);
    GameScrollBar* vertical = bar->GetVerticalBar();
    GameScrollBar* horizontal = bar->GetHorizontalBar();
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_EQ(bar->GetHeaderHeight(), kHeaderHeight);
    // The total width is the larger of the columns, 498, and the bar's width less the vertical
    // scroll bar.
    EXPECT_EQ(bar->GetTotalWidth(), 498);  // the columns are wider than the bar
    EXPECT_DOUBLE_EQ(bar->GetHeaderCorner()->GetRight(), bar->GetRight());
    EXPECT_DOUBLE_EQ(bar->GetHeaderCorner()->GetTop(), bar->GetTop());
    // The bars' spans, arrows included.
    EXPECT_DOUBLE_EQ(vertical->GetRight(), bar->GetRight());
    // GetY is the middle of the scroll bar, so half the length either way gives its ends. It runs
    // from under the header to the top of the horizontal bar, leaving the corner free.
    EXPECT_DOUBLE_EQ(vertical->GetY() - vertical->GetLength() / 2, bar->GetTop() + kHeaderHeight);
    EXPECT_DOUBLE_EQ(vertical->GetY() + vertical->GetLength() / 2, horizontal->GetTop());
    EXPECT_DOUBLE_EQ(horizontal->GetBottom(), bar->GetBottom());
    EXPECT_DOUBLE_EQ(horizontal->GetX() - horizontal->GetLength() / 2, bar->GetLeft());
    EXPECT_DOUBLE_EQ(horizontal->GetX() + horizontal->GetLength() / 2, vertical->GetLeft());
    EXPECT_DOUBLE_EQ(bar->GetScrollCorner()->GetRight(), bar->GetRight());
    EXPECT_DOUBLE_EQ(bar->GetScrollCorner()->GetBottom(), bar->GetBottom());
    EXPECT_DOUBLE_EQ(bar->GetBlock()->GetTop(), bar->GetTop() + kHeaderHeight);
    EXPECT_DOUBLE_EQ(bar->GetBlock()->GetLeft(), bar->GetLeft());
    // The qualified name calls the base class's version, whatever the block overrides. The clip
    // keeps scrolled rows from drawing over the header and the scroll bars.
    const EngineRect clip = bar->GetBlock()->EngineObject::GetClipRect();
    EXPECT_EQ(clip.top, static_cast<int32_t>(bar->GetTop()) + kHeaderHeight);
    EXPECT_EQ(clip.right, static_cast<int32_t>(vertical->GetLeft()));
    EXPECT_EQ(clip.bottom, static_cast<int32_t>(horizontal->GetTop()));

    // A bar wider than the columns widens the header to its width less the corner.
    UserListBar* wide = NewBar(600, 200);
    EXPECT_EQ(wide->GetTotalWidth(), 600 - static_cast<int>(wide->GetVerticalBar()->GetWidth()));
    EXPECT_EQ(wide->GetHeader()->GetSurfaceWidth(), wide->GetTotalWidth());
}

// The rows take 252 and the view is 360, so the scroll range would be -108 if it were not held at
// 0.
TEST_F(UserListBarTest, FewRowsNeverScrollNegative)
{
    // Seven rows of 36 in a view of 400 - 24 - 16: nothing to scroll.
    UserListBar* bar = NewBar(300, 400);
    const double top = bar->GetBlock()->GetTop();
    for (int i = 0; i < 3; ++i) {
        bar->ScrollDown();
        bar->ScrollUp();
        bar->ScrollDown();
    }
    EXPECT_EQ(bar->GetVerticalBar()->GetPosition(), 0);
    EXPECT_DOUBLE_EQ(bar->GetBlock()->GetTop(), top);
}

TEST_F(UserListBarTest, WheelArrowsAndTheHeaderFollowTheScrolling)
{
    // With the own player these make nine rows, 324 high, which leaves a range of 324 - 160 = 164.
    for (int i = 0; i < 8; ++i)
        app.LookerOn(i, 100 + i, "Looker", 0);
    UserListBar* bar = NewBar(300, 200);  // 9 rows of 36 in a view of 160
    UserListBlock* block = bar->GetBlock();
    const double top = block->GetTop();
    EngineMessage wheelDown(bar->GetId(), EV_SCROLL_DOWN, 0, 0);
    bar->OnMessage(wheelDown);
    EXPECT_EQ(bar->GetVerticalBar()->GetPosition(), kRowHeight);
    EXPECT_DOUBLE_EQ(block->GetTop(), top - kRowHeight);
    // From 36 the position goes to 72, 108, 144 and then 164, where the last step is cut short and
    // further calls change nothing. The step up starts from there and gives 128.
    for (int i = 0; i < 10; ++i)
        bar->ScrollDown();
    EXPECT_EQ(bar->GetVerticalBar()->GetPosition(), 9 * kRowHeight - 160);
    bar->ScrollUp();
    EXPECT_EQ(bar->GetVerticalBar()->GetPosition(), 9 * kRowHeight - 160 - kRowHeight);

    const double left = block->GetLeft();
    // The header must move sideways with the block, or the titles would no longer stand over their
    // columns.
    const double headerLeft = bar->GetHeader()->GetLeft();
    bar->ScrollRight();
    EXPECT_EQ(bar->GetHorizontalBar()->GetPosition(), 10);
    EXPECT_DOUBLE_EQ(block->GetLeft(), left - 10);
    EXPECT_DOUBLE_EQ(bar->GetHeader()->GetLeft(), headerLeft - 10);
    // The first call returns from 10 to 0 and the second must stay there.
    bar->ScrollLeft();
    bar->ScrollLeft();
    EXPECT_EQ(bar->GetHorizontalBar()->GetPosition(), 0);
    EXPECT_DOUBLE_EQ(block->GetLeft(), left);
}

TEST_F(UserListBarTest, ResettingPermissionsEmptiesTheSet)
{
    UserListBar* bar = NewBar();
    // The message is handled within OnMessage, so the set can be checked straight afterwards.
    EngineMessage reset(bar->GetId(), USER_LIST_RESET_PERMISSIONS, 0, 0);
    bar->OnMessage(reset);
    EXPECT_TRUE(bar->GetBlock()->GetPermitted().empty());
}

}  // namespace
}  // namespace user_list_test

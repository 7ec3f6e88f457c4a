/*
 * Drives a user list block with mouse points and command codes and checks what comes out: row
 * numbers, canvas pixels, menu items, clipboard text, chat notices and requests that reach a game
 * server run by the test. Players are put into the application's records first and NewBar is
 * called afterwards, since the rows are built from those records. Input goes through Press,
 * Command and Choose straight into the block's OnMessage. Connect starts the server and joins the
 * client to it, and is needed just where a request is expected to go out.
 */
#include "framework/frame/UserListBlock.h"

#include "framework/frame/ChatInputTarget.h"
#include "platform/ThreadQueue.h"
#include "tests/framework/frame/UserListFixture.h"
#include "tools/gameserver/GameServer.h"

#include <gtest/gtest.h>

namespace user_list_test {
namespace {

// The input bar's side: the text the list puts into the edit.
class RecordingInput : public ServiceObject, public ChatInputTarget {
public:
    // Appends instead of overwriting, so an empty list shows that no text was sent at all.
    void SetInputText(const std::string& gbkText) override { texts.push_back(gbkText); }
    std::vector<std::string> texts;
};

class UserListBlockTest : public UserListTest {
protected:
    // Runs before the base destructor, so the server has stopped by the time the client is
    // disconnected there. Tests that did not call Connect pass through here too.
    ~UserListBlockTest() override { server.Stop(); }

    // The application's client on the test game server.
    void Connect()
    {
        // The order matters: the port is known once the server has started, and the codec and the
        // notify thread are set up before the client connects. A failed assertion leaves this
        // helper, not the calling test.
        gameserver::GameServerOptions options;
        std::string error;
        ASSERT_TRUE(gameserver::ParseScenario("", "test", "", options.scenario, error)) << error;
        ASSERT_TRUE(server.Start(std::move(options), error)) << error;
        app.client.InitCodec();
        app.client.SetNotifyThread(queue.Id());
        bool proxyFailed = false;
        ASSERT_TRUE(app.client.Connect("test", "127.0.0.1", server.Port(), proxyFailed));
    }
    size_t Requests(int32_t id)
    {
        // Counts the transcript entries with this id, so a request sent twice shows up as 2.
        size_t n = 0;
        for (const gameserver::RequestEntry& e : server.Transcript())
            n += e.id == id ? 1 : 0;
        return n;
    }
    // Right press on the row, then the menu item's code.
    void Choose(UserListBar* bar, int row, uint32_t code)
    {
        // The press tells the block which row is meant. The command after it carries no point, so
        // it acts on the row the menu was opened for.
        Press(bar->GetBlock(), USER_BLOCK_RIGHT_PRESS, RowPoint(bar, row));
        Command(bar->GetBlock(), code);
    }

    gameserver::GameServer server;
    platform::ThreadQueue queue;
};

TEST_F(UserListBlockTest, RowAtNamesOnlyVisibleRows)
{
    UserListBar* bar = NewBar(300, 200);
    UserListBlock* block = bar->GetBlock();
    const int left = static_cast<int>(block->GetLeft());
    const int top = static_cast<int>(block->GetTop());
    const EngineRect clip = block->EngineObject::GetClipRect();
    struct Case {
        int x;
        int y;
        int row;
    };
    // The points sit on the edges of rows and of the visible area. Rows are 36 pixels high, so
    // offset 36 is the first line of row 1 and offset 3 * 36 + 35 = 143 the last line of row 3.
    // The clip rectangle's right and bottom are already outside.
    const Case cases[] = {
        {left + 5, top + 1, 0},
        {left + 5, top + kRowHeight, 1},
        {left + 5, top + 3 * kRowHeight + 35, 3},
        {left - 1, top + 1, -1},
        {left + 5, top - 1, -1},
        {clip.right, top + 1, -1},             // under the vertical bar
        {left + 5, clip.bottom, -1},           // under the horizontal bar
        {left + 5, top + 7 * kRowHeight, -1},  // past the rows (scrolled into view)
    };
    for (const Case& c : cases)
        EXPECT_EQ(block->RowAt(c.x, c.y), c.row) << c.x << "," << c.y;
    // With the clip rectangle widened to the whole view, clipping no longer hides the lower rows.
    // Offset 216 is then row 6, while offset 252 still gives -1 because the list ends there.
    block->SetClipRect(0, 0, 640, 480);
    EXPECT_EQ(block->RowAt(left + 5, top + 7 * kRowHeight), -1);
    EXPECT_EQ(block->RowAt(left + 5, top + 6 * kRowHeight), 6);
}

TEST_F(UserListBlockTest, EmptyRowsTakeNoPressAndKeepTheHover)
{
    // The recorder carries the input target's name before the list is built and used, so the name
    // text of a left press ends up in it.
    auto* input = new RecordingInput();
    actor->AddObject(input);
    input->SetName(ChatInputTarget::kName);
    app.Seat(1, 12, "Two");
    UserListBar* bar = NewBar();
    UserListBlock* block = bar->GetBlock();
    Press(block, USER_BLOCK_MOVE, RowPoint(bar, 1));
    EXPECT_EQ(block->GetHovered(), 1);
    EXPECT_EQ(block->GetRow(1)->hover, 1);
    // Row 4 has no player. Moving onto it leaves the hover on row 1 instead of clearing it, and
    // the two presses below neither select, nor open the menu, nor write to the input bar.
    Press(block, USER_BLOCK_MOVE, RowPoint(bar, 4));
    EXPECT_EQ(block->GetHovered(), 1);
    Press(block, USER_BLOCK_LEFT_PRESS, RowPoint(bar, 4));
    Press(block, USER_BLOCK_RIGHT_PRESS, RowPoint(bar, 4));
    EXPECT_EQ(block->GetSelected(), -1);
    EXPECT_EQ(block->GetMenu()->IsShown(), 0);
    EXPECT_TRUE(input->texts.empty());

    Press(block, USER_BLOCK_LEFT_PRESS, RowPoint(bar, 1));
    EXPECT_EQ(block->GetSelected(), 1);
    // A left press on a seated player hands over the name followed by a full-width comma, ready
    // for the message to be typed after it.
    EXPECT_EQ(input->texts, std::vector<std::string>{"Two，"});
    // Leaving the block does what an empty row does not: it resets the hovered index and also the
    // flag kept in the row itself.
    Command(block, USER_BLOCK_LEAVE);
    EXPECT_EQ(block->GetHovered(), -1);
    EXPECT_EQ(block->GetRow(1)->hover, 0);
}

TEST_F(UserListBlockTest, RowsDrawTheirStripesTheHighlightAndTheOwnRowBold)
{
    app.Seat(1, 12, "Two");
    UserListBar* bar = NewBar();
    UserListBlock* block = bar->GetBlock();
    CanvasObject* canvas = block->GetCanvas();
    // Reads canvas coordinates, where row 0 starts at y 0, not scene coordinates. The mask drops
    // the top byte, so just the colour is compared.
    auto at = [&](int row) { return canvas->GetPixel(300, row * kRowHeight + 2) & 0xFFFFFF; };
    EXPECT_EQ(at(0), 0xE0E0E0u);  // stripe 1 draws frame 2
    EXPECT_EQ(at(1), 0xF0F0F0u);  // stripe 2 draws frame 1
    EXPECT_EQ(at(3), 0xF0F0F0u);  // an empty row shows its stripe
    EXPECT_EQ(at(4), 0xE0E0E0u);
    Press(block, USER_BLOCK_MOVE, RowPoint(bar, 1));
    // The fixture registers frame 0 of the row picture as 0xC0E0FF. With red and blue swapped on
    // reading, that is 0xFFE0C0.
    EXPECT_EQ(at(1), 0xFFE0C0u);  // the highlight frame (pixels read 0x00BBGGRR)
    // The character picture stands in the name column of a seated player.
    EXPECT_EQ(canvas->GetPixel(10, 10) & 0xFFFFFF, 0x3050A0u);
    // The own row is written in weight 700, the others in 400.
    block->DrawRow(0);
    // The canvas keeps the font of the last text drawn, so a row has to be drawn directly before
    // its weight is read.
    EXPECT_EQ(canvas->GetFontInfo().weight, 700);
    block->DrawRow(1);
    EXPECT_EQ(canvas->GetFontInfo().weight, 400);
}

TEST_F(UserListBlockTest, RowMenuFillsItsItemsAndEnablesWhatApplies)
{
    // Seated players come first and lookers-on follow: seats 0 and 1 become rows 0 and 1,
    // looker-on slots 0 and 1 become rows 2 and 3.
    app.Seat(1, 12, "Two").silver = 300;
    app.LookerOn(0, 31, "Watcher", kOwnSeat);
    app.LookerOn(1, 32, "Other", 1);
    std::strncpy(app.seatPlayers_[1].levelText, "高手", 16);
    app.seatPlayers_[1].score = 44;
    UserListBar* bar = NewBar();
    UserListBlock* block = bar->GetBlock();
    struct Case {
        int row;
        bool playing;
        bool call;
        const char* permission;
        bool permissionOn;
    };
    // The permission item needs both a game in progress and a looker-on at the own seat. Row 2
    // appears twice to show that the playing state alone switches it; row 3 fails on the watched
    // seat although a game is on.
    const Case cases[] = {
        {0, false, false, "允许旁观看牌", false},  // the own seat, not looking on
        {1, false, true, "允许旁观看牌", false},
        {2, false, true, "允许旁观看牌", false},  // a looker-on at the own seat
        {2, true, true, "允许旁观看牌", true},
        {3, true, true, "允许旁观看牌", false},   // watches another seat
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Set before the press, because the press is what fills the menu and decides which items
        // are enabled.
        app.playing_ = c.playing ? 1 : 0;
        Press(block, USER_BLOCK_RIGHT_PRESS, RowPoint(bar, c.row));
        GamePopupMenu* menu = block->GetMenu();
        ASSERT_EQ(menu->IsShown(), 1);
        EXPECT_EQ(menu->GetItem(USER_MENU_PLAYER)->GetText(), block->GetRowName(c.row));
        EXPECT_EQ(menu->GetItem(USER_MENU_CALL)->IsInputEnabled(), c.call ? 1 : 0);
        EXPECT_EQ(menu->GetItem(USER_MENU_PERMISSION)->GetText(), c.permission);
        EXPECT_EQ(menu->GetItem(USER_MENU_PERMISSION)->IsInputEnabled(), c.permissionOn ? 1 : 0);
    }
    Press(block, USER_BLOCK_RIGHT_PRESS, RowPoint(bar, 1));
    GamePopupMenu* menu = block->GetMenu();
    EXPECT_EQ(menu->GetItem(USER_MENU_SILVER)->GetText(), "银子：300两");
    EXPECT_EQ(menu->GetItem(USER_MENU_SCORE)->GetText(), "积分：44分");
    EXPECT_EQ(menu->GetItem(USER_MENU_LEVEL)->GetText(), "级别：高手");
    // One pixel right of and below the point.
    const auto point = RowPoint(bar, 1);
    EXPECT_DOUBLE_EQ(menu->GetLeft(), point.first + 1);
    EXPECT_DOUBLE_EQ(menu->GetTop(), point.second + 1);
    // Kept inside the container's area.
    block->ShowRowMenu(1, 630, 470);
    EXPECT_LE(menu->GetRight(), 640);
    EXPECT_LE(menu->GetBottom(), 480);
    // A negative point: centred ten pixels in from the bar's right edge.
    block->ShowRowMenu(1, -1, 5);
    // GetX and GetY are the menu's centre. Adding half its height to the bar's top puts the menu's
    // upper edge level with the bar, and the y of 5 that was passed plays no part.
    EXPECT_DOUBLE_EQ(menu->GetX(), bar->GetRight() - 10);
    EXPECT_DOUBLE_EQ(menu->GetY(), bar->GetTop() + menu->GetHeight() / 2);
    // A looker-on himself calls nobody.
    app.lookerOns_[5] = app.seatPlayers_[0];
    // The own record now stands in looker-on slot 5 and seat 0 is vacated below. Row 1 could be
    // called earlier in this test, so the disabled item comes from the own player's state and not
    // from the target.
    app.lookerOns_[5].lookOn = 1;
    app.seatPlayers_[0].userId = 0;
    Press(block, USER_BLOCK_RIGHT_PRESS, RowPoint(bar, 1));
    EXPECT_EQ(menu->GetItem(USER_MENU_CALL)->IsInputEnabled(), 0);
}

TEST_F(UserListBlockTest, CopyNameTakesTheNameWithinItsField)
{
    PlayerRecord& two = app.Seat(1, 12, "");
    // Fills the whole 32-byte field, so the copy has to stop at the field's size. Searching for a
    // terminating zero would run on into the next member.
    std::memset(two.name, 'n', sizeof two.name);  // no terminating zero
    app.Seat(2, 13, "Short");
    UserListBar* bar = NewBar();
    Choose(bar, 1, USER_BLOCK_COPY_NAME);
    EXPECT_EQ(clipboard.text, std::string(32, 'n'));
    EXPECT_EQ(bar->GetBlock()->GetMenu()->IsShown(), 0);
    Choose(bar, 2, USER_BLOCK_COPY_NAME);
    EXPECT_EQ(clipboard.text, "Short");
}

TEST_F(UserListBlockTest, LookOnPermissionTogglesOnlyWhenTheRequestGoesOut)
{
    app.Seat(1, 12, "Two");
    app.LookerOn(0, 31, "Wat<c=1>", kOwnSeat);
    app.playing_ = 1;
    UserListBar* bar = NewBar();
    UserListBlock* block = bar->GetBlock();
    // Not connected: the request fails, nothing changes.
    Choose(bar, 2, USER_BLOCK_PERMISSION);
    EXPECT_TRUE(block->GetPermitted().empty());
    EXPECT_TRUE(container->notices.empty());

    Connect();
    Choose(bar, 1, USER_BLOCK_PERMISSION);  // not a looker-on
    Choose(bar, 2, USER_BLOCK_PERMISSION);
    // The set holds user ids, not rows: row 2 is the looker-on with id 31. Row 1, a seated player,
    // added nothing.
    EXPECT_EQ(block->GetPermitted(), std::set<int32_t>{31});
    Press(block, USER_BLOCK_RIGHT_PRESS, RowPoint(bar, 2));
    EXPECT_EQ(block->GetMenu()->GetItem(USER_MENU_PERMISSION)->GetText(), "禁止旁观看牌");
    Command(block, USER_BLOCK_PERMISSION);
    EXPECT_TRUE(block->GetPermitted().empty());
    // Waits for the second request before counting. A total of two also shows that the choice on
    // row 1 sent none.
    ASSERT_TRUE(server.WaitForRequest(229560, 5000, 2));
    EXPECT_EQ(Requests(229560), 2u);
    // The other player's name is shown as typed, never as a tag.
    EXPECT_EQ(container->notices,
              (std::vector<std::string>{" <c=2906200>Own允许Wat#<c=1#>看牌 \r\n", " <c=2906200>Own禁止Wat#<c=1#>看牌 \r\n"}));

    // Grants the permission once more so that the reset message has something to clear; the set
    // was empty before.
    Choose(bar, 2, USER_BLOCK_PERMISSION);
    EXPECT_EQ(block->GetPermitted().size(), 1u);
    EngineMessage reset(bar->GetId(), USER_LIST_RESET_PERMISSIONS, 0, 0);
    bar->OnMessage(reset);
    EXPECT_TRUE(block->GetPermitted().empty());
}

TEST_F(UserListBlockTest, CallingAPlayerTellsTheServerAndTheOwnTable)
{
    app.Seat(1, 12, "Two");
    app.LookerOn(0, 31, "Watcher", 1);
    Connect();
    UserListBar* bar = NewBar();
    Choose(bar, 1, USER_BLOCK_CALL);
    ASSERT_TRUE(server.WaitForRequest(201200, 5000));
    EXPECT_EQ(Requests(201200), 1u);
    ASSERT_EQ(container->notices.size(), 1u);
    EXPECT_NE(container->notices[0].find("Two"), std::string::npos) << container->notices[0];
    // A room that hides the players, and a target without a seat, call nobody.
    app.roomRecord_.configs |= kRoomConfigBit3;
    Choose(bar, 1, USER_BLOCK_CALL);
    // Cleared again so that the next refusal can come from the missing seat alone.
    app.roomRecord_.configs &= ~kRoomConfigBit3;
    app.lookerOns_[0].seat = -1;
    // Row 2 was built while the looker-on still watched seat 1, so the rows are rebuilt to take
    // over the seat of -1.
    bar->RebuildRows();
    Choose(bar, 2, USER_BLOCK_CALL);
    EXPECT_EQ(container->notices.size(), 1u);
    EXPECT_EQ(Requests(201200), 1u);
}

}  // namespace
}  // namespace user_list_test

/*
 * A real bar runs against a fake clock, a recording page host and an ini file, and the tests
 * follow its switch between the score tab and the advert tab. The bar opens on the score tab and
 * goes back to the advert tab after a delay, a limited number of times. Other tests check the
 * score table built from the application's deal history, its scrolling, and when the web page may
 * show or navigate. Ini values and room flags are set before NewBar, since the bar takes them up
 * while it is being built.
 */
#include "framework/frame/AdvertBar.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/widgets/ImageButton.h"
#include "framework/frame/GameScrollBar.h"
#include "platform/IniFile.h"
#include "tests/framework/frame/MessageBoxFixture.h"
#include "tests/support/RecordingPageHost.h"

#include <cstring>

namespace message_box_test {
namespace {

class AdvertBarTest : public MessageBoxTest {
protected:
    AdvertBarTest()
    {
        for (const char* tab : {"btnAdvertTab", "btnDepositTab", "btnScoreTab"})
            RegisterButton(tab, 80, 24, 0x546E7A);
        RegisterImage("bitHistoryTitle", 40, 22, {0x607D8B});
        Image("bitHistoryTitle");
        for (const char* part : {"ScrollBar_HorzBack", "ScrollBar_HorzPattern", "ScrollBar_HorzLeftBtn",
                                 "ScrollBar_HorzRightBtn"}) {
            RegisterImage(part, 16, 16, {0x90A4AE});
            Image(part);
        }
        RegisterButton("ScrollBar_HorzBtn", 16, 16, 0x78909C);
        // In key order the values are 24, 20, 20, 40 and 16. The expected sizes in the tests below
        // are sums of these, so a change here must be carried into them.
        for (uint32_t key : {50007u, 50008u, 50009u, 50010u, 50011u})
            actor->SetIntProperty(key, key == 50007 ? 24 : key == 50010 ? 40 : key == 50011 ? 16 : 20);
    }
    AdvertBar* NewBar()
    {
        // The page host writes to the fixture's log, which lets a test see visibility, bounds and
        // addresses after the bar has taken the host over.
        auto* bar = new AdvertBar(app, std::make_unique<testing_support::RecordingPageHost>(page));
        bar->SetSize(260, 180);
        bar->SetPosition(500, 100);
        actor->AddObject(bar);
        // Layout comes last, when size, position and parent are already set.
        bar->Layout();
        return bar;
    }
    static void Send(EngineObject* target, uint32_t code)
    {
        // The message goes straight to the target, so its effect can be checked on the next line
        // without running a frame.
        EngineMessage message(target->GetId(), code, 0, 0);
        target->OnMessage(message);
    }
    // The fake clock runs on by the seconds, a frame each.
    void Seconds(int seconds)
    {
        // Seconds(9) runs 91 frames, or 9.1 s. The extra tenth adds up over several calls, so
        // tests keep a margin around the delay.
        for (int i = 0; i <= seconds * 10; ++i)  // and one frame more for the timer's first run
            Frame(100);
    }
    void Seat(int seat, const char* name)
    {
        // The user id is made non-zero to mark the seat as taken; seats left alone give no row in
        // the score table.
        app.seatPlayers_[seat].userId = 100 + seat;
        // The name must fit the field together with its closing zero, because strcpy does not
        // check the length.
        std::strcpy(app.seatPlayers_[seat].name, name);
    }
    void Deals(int count)
    {
        for (int d = 1; d <= count; ++d) {
            // One value per seat. Seat 0 gets the deal's own number and seat 2 ten times that, so
            // a cell shows at once which deal and seat it came from. Numbering starts again at 1
            // on each call.
            const int32_t values[4] = {d, -d, 10 * d, 0};
            app.AddScoreHistory(values);
        }
    }
    testing_support::RecordingPageHost::Log page;
};

TEST_F(AdvertBarTest, ReturnsToAdvertTabAtMostThreeTimes)
{
    AdvertBar* bar = NewBar();
    EXPECT_EQ(bar->GetSelectedTab(), 1);
    EXPECT_EQ(bar->GetScoreTab()->IsLatched(), 1);
    EXPECT_FALSE(page.visible);
    Seconds(9);
    EXPECT_EQ(bar->GetSelectedTab(), 1);
    // The clock now stands at 9.1 + 1.1 = 10.2 s, just past the ten-second delay.
    Seconds(1);
    EXPECT_EQ(bar->GetSelectedTab(), 0);
    EXPECT_EQ(bar->GetAdvertTab()->IsLatched(), 1);
    EXPECT_TRUE(page.visible);
    for (int opening = 2; opening <= 4; ++opening) {
        SCOPED_TRACE(opening);
        Send(bar, EV_SCORE_TAB);
        EXPECT_EQ(bar->GetSelectedTab(), 1);
        Seconds(11);
        // Building the bar was the first opening, so openings 1 to 3 use up the three returns and
        // the fourth has none left.
        EXPECT_EQ(bar->GetSelectedTab(), opening <= 3 ? 0 : 1);  // the fourth opening stays
    }
}

TEST_F(AdvertBarTest, ReopeningReplacesThePendingReturn)
{
    AdvertBar* bar = NewBar();
    Seconds(5);
    Send(bar, EV_SCORE_TAB);  // 5 s after the first opening
    Seconds(6);
    // By now 11.2 s have passed since the first opening but only 6.1 s since the second, so a
    // timer left over from the first would already have switched the tab.
    EXPECT_EQ(bar->GetSelectedTab(), 1);  // the first delay no longer returns
    Seconds(4);
    EXPECT_EQ(bar->GetSelectedTab(), 0);  // 10 s after the second
}

TEST_F(AdvertBarTest, PressOnTheTableOrTheMouseOverTheBarHoldTheScoreTab)
{
    AdvertBar* bar = NewBar();
    // The point is the bar's top left corner, which counts as inside.
    input->OnMouseMove(500, 100, 0);  // over the bar
    Frame();
    Seconds(10);
    EXPECT_EQ(bar->GetSelectedTab(), 1);
    // A return is counted when the score tab opens, not when it happens: one of the three is
    // already taken while the first is still pending.
    EXPECT_EQ(bar->GetReturnsLeft(), 2);  // waiting used none up
    input->OnMouseMove(5, 5, 0);
    Frame();
    Seconds(10);
    EXPECT_EQ(bar->GetSelectedTab(), 0);

    Send(bar, EV_SCORE_TAB);
    Send(bar, EV_SCORE_TABLE_PRESSED);
    // Three times the delay, to show that the press ended the pending return and did not just put
    // it off.
    Seconds(30);
    EXPECT_EQ(bar->GetSelectedTab(), 1);
    EXPECT_EQ(bar->GetReturnsLeft(), 0);
}

TEST_F(AdvertBarTest, SettingsComeFromTheGameIni)
{
    platform::IniWriteString(app.GetGameIniPath(), "GAMESET", "AdvertACSencond", "4");
    platform::IniWriteString(app.GetGameIniPath(), "GAMESET", "AdvertACMaxCount", "1");
    AdvertBar* bar = NewBar();
    EXPECT_EQ(bar->GetReturnDelay(), 4);
    // The single allowed return was taken by the opening itself, so the count reads 0 although the
    // return is still to come four seconds later.
    EXPECT_EQ(bar->GetReturnsLeft(), 0);
    Seconds(4);
    EXPECT_EQ(bar->GetSelectedTab(), 0);
}

TEST_F(AdvertBarTest, HiddenTableRoomShowsOnlyTheAdvertTab)
{
    // The flag must be set before the bar is built, because it decides whether the score tab and
    // its canvas are created.
    app.roomRecord_.configs |= kRoomConfigBit3;
    AdvertBar* bar = NewBar();
    EXPECT_EQ(bar->GetScoreTab(), nullptr);
    EXPECT_EQ(bar->GetScoreCanvas(), nullptr);
    EXPECT_EQ(bar->GetSelectedTab(), 0);
    // With no score tab to open, the message leaves the selection alone.
    Send(bar, EV_SCORE_TAB);
    EXPECT_EQ(bar->GetSelectedTab(), 0);
    EXPECT_TRUE(bar->IsAdvertShowing());
}

TEST_F(AdvertBarTest, ScoreTableColumnsAndRowsFollowTheHistory)
{
    Seat(0, "East");
    Seat(2, "West");
    AdvertBar* bar = NewBar();
    AdvertBar::ScoreCells cells = bar->BuildScoreCells();
    // Without any deal there are still two columns, though only the total has a title. The name
    // cell is not counted, so later a row holds one cell more than columns says.
    EXPECT_EQ(cells.columns, 2);
    EXPECT_EQ(cells.titles, std::vector<std::string>{"总积分"});
    ASSERT_EQ(cells.rows.size(), 2u);
    // Seats 1 and 3 are empty and skipped, so the second row belongs to seat 2.
    EXPECT_EQ(cells.rows[1], (std::vector<std::string>{"West", "0"}));

    Deals(3);
    cells = bar->BuildScoreCells();
    EXPECT_EQ(cells.columns, 4);
    EXPECT_EQ(cells.titles, (std::vector<std::string>{"总积分", "第3局", "第2局", "第1局"}));
    EXPECT_EQ(cells.rows[0], (std::vector<std::string>{"East", "6", "3", "2", "1"}));
    // The total comes first and then the deals from newest to oldest: 10 + 20 + 30 = 60.
    EXPECT_EQ(cells.rows[1], (std::vector<std::string>{"West", "60", "30", "20", "10"}));
    Send(bar, EV_REFRESH_ADVERT_BAR);
    EXPECT_EQ(bar->GetScoreCanvas()->GetSurfaceWidth(), 110 + 4 * 40);

    Deals(37);  // 40 in all; deal 3 + d holds d for the first seat
    app.roomRecord_.options |= kRoomOptionSilver;
    cells = bar->BuildScoreCells();
    // The history holds 30 deals, so 40 deals give 30 deal columns plus the total.
    EXPECT_EQ(cells.columns, 31);
    ASSERT_EQ(cells.titles.size(), 31u);
    EXPECT_EQ(cells.titles[0], "总银子");
    EXPECT_EQ(cells.titles[1], "第40局");
    EXPECT_EQ(cells.titles[30], "第11局");
    // Deal 40 sits in ring row 39 mod 30 = 9, deal 11 in row 10.
    EXPECT_EQ(cells.rows[0][2], "37");
    EXPECT_EQ(app.GetScoreHistory()[0][9], 37);
    EXPECT_EQ(cells.rows[0][31], "8");
    EXPECT_EQ(app.GetScoreHistory()[0][10], 8);
    Send(bar, EV_REFRESH_ADVERT_BAR);
    EXPECT_EQ(bar->GetScoreCanvas()->GetSurfaceWidth(), 110 + 31 * 40);
    // The height allows for four rows even though two seats are taken.
    EXPECT_EQ(bar->GetScoreCanvas()->GetSurfaceHeight(), 20 + 4 * 20);
}

TEST_F(AdvertBarTest, ScrollMovesTheCanvasAndTheRangeFollowsItsWidth)
{
    Seat(0, "East");
    Deals(20);
    AdvertBar* bar = NewBar();
    CanvasObject* canvas = bar->GetScoreCanvas();
    EXPECT_DOUBLE_EQ(canvas->GetLeft(), bar->GetLeft());
    // Twenty deals and the total make 21 columns: 110 + 840 = 950 for the canvas, and the scroll
    // range adds one more column of 40, giving 990.
    EXPECT_DOUBLE_EQ(bar->GetScrollBar()->GetTotal(), 110 + 21 * 40 + 40);
    EXPECT_DOUBLE_EQ(bar->GetScrollBar()->GetPage(), 260);
    // Position, page and total. The message carries only the address of this array, so it has to
    // stay alive until OnMessage returns.
    const double range[3] = {120, 260, 990};
    EngineMessage scrolled(bar->GetId(), EV_SCROLL_CHANGED, reinterpret_cast<uintptr_t>(range), 0);
    bar->OnMessage(scrolled);
    EXPECT_DOUBLE_EQ(canvas->GetLeft(), bar->GetLeft() - 120);

    bar->SetSize(60, 180);  // a visible width below 100 counts as 100
    bar->OnScrollResize();
    EXPECT_DOUBLE_EQ(bar->GetScrollBar()->GetPage(), 100);
}

TEST_F(AdvertBarTest, PagePlaceShowsOnlyOnTheAdvertTab)
{
    AdvertBar* bar = NewBar();
    ASSERT_FALSE(page.bounds.empty());
    const EngineRect& r = page.bounds.back();
    EXPECT_EQ(r.left, static_cast<int>(bar->GetLeft()));
    EXPECT_EQ(r.top, static_cast<int>(bar->GetTop()) + 24);
    EXPECT_EQ(r.right - r.left, 260);
    // The page covers the table and the scroll bar beneath it: 20 + 80 + 16 = 116, starting below
    // the tabs.
    EXPECT_EQ(r.bottom - r.top, 20 + 4 * 20 + 16);
    EXPECT_FALSE(page.visible);
    Send(bar, EV_ADVERT_TAB);
    EXPECT_TRUE(page.visible);
    EXPECT_TRUE(bar->IsAdvertShowing());
    bar->HideHtmlWindow();  // around the frame's layout
    EXPECT_FALSE(page.visible);
    bar->ShowHtmlWindow();
    EXPECT_TRUE(page.visible);

    // The advert address goes through the host filter: an unlisted host is refused.
    platform::IniWriteString(app.GetGameIniPath(), "ADVERT", "WWW3", "http://ads.example.com/a.htm");
    bar->Navigate();
    bar->NavigateTo("http://elsewhere.example.net/");  // a notice's page: the same filter
    EXPECT_TRUE(page.navigated.empty());
    // With the filter off the same call goes through, which shows that the filter was what stopped
    // it before.
    bar->GetHtmlCtrl().EnableUrlFilter(0);
    bar->Navigate();
    EXPECT_EQ(page.navigated, std::vector<std::string>{"http://ads.example.com/a.htm"});
    EXPECT_TRUE(shell.opened.empty());

    app.offline_ = 1;
    // The log is emptied so that the earlier navigation is not taken for one made offline.
    page.navigated.clear();
    bar->Navigate();  // no offline address set: no page
    EXPECT_TRUE(page.navigated.empty());
    // Offline, the address comes from a different ini file, beside the program, and not from the
    // game's own settings.
    platform::IniWriteString(app.GetExeDir() + "zabrik.ini", "Web", "OfflineAdvertUrl", "http://shop.example.com/");
    bar->Navigate();
    EXPECT_EQ(page.navigated, std::vector<std::string>{"http://shop.example.com/"});
}

}  // namespace
}  // namespace message_box_test

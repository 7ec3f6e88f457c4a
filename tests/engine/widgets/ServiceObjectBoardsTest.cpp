/*
 * Exercises the prompt boxes, the notice board and the stats overlay that a service object puts on
 * screen, by showing them, letting simulated time pass and reading geometry, alpha, pixels and
 * visibility back. A box is looked up by id after each call and the board through the actor. Time
 * moves in the fixture's frames, so fades and hide timers advance when Run or Frame is called, and
 * a check made directly after a Show call sees the state before the first frame. Sizes are
 * compared with exact numbers because the layout works in whole pixels.
 */
#include "engine/objects/ServiceObject.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/PromptBox.h"
#include "engine/widgets/TextButton.h"
#include "tests/engine/objects/ServiceObjectFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace service_test {
namespace {

class ServiceObjectBoardsTest : public ServiceTest {
protected:
    // The prompt box the last ShowPromptBox made (the newest object).
    PromptBox* LastBox()
    {
        // Ids are tried from the highest down, so the newest box wins. The start lies 40 above the
        // object count because removed objects leave the count behind the ids: with 10 objects the
        // search begins at 50.
        for (uint32_t id = objects->GetObjectCount() + 40; id > 0; --id)
            if (auto* box = dynamic_cast<PromptBox*>(objects->FindById(id)))
                return box;
        return nullptr;
    }
    CanvasObject* Board() { return dynamic_cast<CanvasObject*>(actor->GetSystemBoard()); }
    // A span that is no multiple of 50 rounds up to whole frames: 120 runs three frames, 150 ms.
    void Run(int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += 50)
            Frame(50);
    }
    // The panel height ShowPromptBox gives a text at the width of 200.
    int PanelHeight(const char* text)
    {
        actor->ShowPromptBox(text, nullptr, nullptr, 0);
        PromptBox* box = LastBox();
        const int height = static_cast<int>(box->GetPanel()->GetHeight());
        // The box is removed at once, so the next LastBox cannot find this one.
        actor->RemoveObject(box, 0);
        return height;
    }
};

TEST_F(ServiceObjectBoardsTest, PromptWidthGrowsInStepsOf50UpTo500)
{
    actor->ShowPromptBox("short", nullptr, nullptr, 0);
    EXPECT_EQ(LastBox()->GetPanel()->GetWidth(), 200.0) << "one line stays 200 wide";
    actor->RemoveObject(LastBox(), 0);

    std::string longText;
    // 200 repeats of nine characters without a newline, so the extra rows come from wrapping
    // alone.
    for (int i = 0; i < 200; ++i)
        longText += "长长的一段提示文字";
    actor->ShowPromptBox(longText.c_str(), nullptr, nullptr, 0);
    PromptBox* box = LastBox();
    const double width = box->GetPanel()->GetWidth();
    EXPECT_EQ(width, 500.0) << "at most 500, then only taller";
    EXPECT_GT(box->GetPanel()->GetHeight(), 625.0);
}

TEST_F(ServiceObjectBoardsTest, PromptLinesSplitAtEveryNewlineAndEmptyLinesTakeARow)
{
    const int none = PanelHeight("");
    // The row height is measured instead of fixed, which keeps the test independent of the font.
    const int row = PanelHeight("a") - none;
    EXPECT_EQ(none, 70);
    // With a row of 0 the sums below would hold for any number of lines.
    ASSERT_GT(row, 0);
    // Each newline ends a row, and text after the last one adds a row: two newlines plus "b" make
    // 3, while "a\n" makes 1 because nothing follows its newline.
    EXPECT_EQ(PanelHeight("a\n\nb"), none + 3 * row) << "the middle line is empty";
    EXPECT_EQ(PanelHeight("\n"), none + row) << "one empty line";
    EXPECT_EQ(PanelHeight("a\n"), none + row);
    EXPECT_EQ(PanelHeight("\n\n\n"), none + 3 * row);
}

TEST_F(ServiceObjectBoardsTest, PromptButtonsAreLaidOutOnTheRowAboveTheBottom)
{
    EngineMessage ok(actor->GetId(), 80000130, 0, 0);
    EngineMessage cancel(actor->GetId(), 80000131, 0, 0);
    EXPECT_NE(actor->ShowPromptBox("两个按钮", &ok, &cancel, 5), 0u);
    PromptBox* box = LastBox();
    CanvasObject* panel = box->GetPanel();
    const double cx = panel->GetX();
    // A panel's position is its centre, so half the height leads to the bottom edge and the button
    // row lies 20 above it. A panel 100 high has the row 30 below its centre.
    const double row = panel->GetY() + static_cast<int>(panel->GetHeight()) / 2 - 20;
    EXPECT_EQ(panel->GetX(), kScreenWidth / 2);
    EXPECT_EQ(panel->GetY(), kScreenHeight / 2);
    // The two button centres stand 50 to either side of the panel's centre.
    EXPECT_EQ(box->GetOkButton()->GetX(), cx - 40 - 10);
    EXPECT_EQ(box->GetCancelButton()->GetX(), cx + 40 + 10);
    EXPECT_EQ(box->GetOkButton()->GetY(), row);
    EXPECT_EQ(box->GetCancelButton()->GetY(), row);
    CanvasObject* countdown = box->GetCountdownCanvas();
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->GetX(), panel->GetRight() - 10);
    EXPECT_EQ(countdown->GetY(), row - 15 - 10) << "above the buttons at the right";
    EXPECT_EQ(box->GetAlpha(), 0.0) << "fading in from nothing";
    Run(600);
    EXPECT_EQ(box->GetAlpha(), 1.0);

    actor->ShowPromptBox("一个按钮", &ok, nullptr, 5);
    PromptBox* single = LastBox();
    // Both boxes exist now; this makes sure the checks below read the second one.
    ASSERT_NE(single, box);
    EXPECT_EQ(single->GetOkButton()->GetX(), single->GetPanel()->GetX());
    // A single button sits in the middle, which leaves the right end of its own row to the
    // countdown.
    EXPECT_EQ(single->GetCountdownCanvas()->GetY(), single->GetOkButton()->GetY());

    actor->ShowPromptBox("只有取消", nullptr, &cancel, 0);
    EXPECT_EQ(LastBox()->GetCancelButton()->GetX(), LastBox()->GetPanel()->GetX());
}

TEST_F(ServiceObjectBoardsTest, SystemDetailsIsAFixedBoxWithoutButtons)
{
    actor->ShowSystemDetails();
    PromptBox* box = LastBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetPanel()->GetWidth(), 300.0);
    EXPECT_EQ(box->GetPanel()->GetHeight(), 200.0);
    EXPECT_EQ(box->GetOkButton(), nullptr);
    EXPECT_EQ(box->GetCountdownCanvas(), nullptr);
    // The mask drops the top byte. The point is halfway across and 10 above the bottom edge.
    EXPECT_EQ(box->GetPanel()->GetPixel(150, 190) & 0xffffff, 0x8000u);
    Run(3000);
    EXPECT_NE(LastBox(), nullptr) << "it stays";
}

TEST_F(ServiceObjectBoardsTest, TheBoardIsSizedToItsText)
{
    EXPECT_EQ(actor->GetSystemBoard(), nullptr);
    // Ten bytes give 75, cut to 60; six give 45; an empty text gives 0. Each then gets 20 of
    // padding.
    struct Case {
        const char* text;
        double width;
    };
    // Half the screen is 60; the estimate is bytes x 15 / 2.
    for (const Case& c : {Case{"abcdefghij", 60 + 20}, Case{"abcdef", 45 + 20}, Case{"", 20}}) {
        actor->ShowSystemBoard(c.text, 0);
        ASSERT_NE(Board(), nullptr);
        EXPECT_EQ(Board()->GetWidth(), c.width) << c.text;
    }
    // The loop ended with the empty text, so the width kept here is 20.
    actor->ShowSystemBoard(nullptr, 0);
    EXPECT_EQ(Board()->GetWidth(), 20.0) << "no text keeps the last";
    EXPECT_STREQ(Board()->GetName(), "object-systemboard");
}

TEST_F(ServiceObjectBoardsTest, TheBoardHidesAfterItsSeconds)
{
    actor->ShowSystemBoard("stays", 0);
    Run(5000);
    EXPECT_TRUE(Board()->IsShown());
    actor->ShowSystemBoard("goes", 3);
    // The checks at 2800 and 3200 ms bracket the 3 seconds, leaving room for the frame in which
    // the timer fires.
    Run(2800);
    EXPECT_TRUE(Board()->IsShown());
    Run(400);
    EXPECT_FALSE(Board()->IsShown());
}

TEST_F(ServiceObjectBoardsTest, ANewerNoticeIsNotHiddenByAnOlderNoticesTimer)
{
    actor->ShowSystemBoard("first", 3);
    Run(2000);
    actor->ShowSystemBoard("second", 3);
    // The clock reaches 3500 ms: the first timer was due at 3000, the second is due at 5000.
    Run(1500);  // the first notice's time is over
    EXPECT_TRUE(Board()->IsShown());
    Run(1800);
    EXPECT_FALSE(Board()->IsShown());

    actor->ShowSystemBoard("third", 2);
    actor->HideSystemBoard();
    Run(100);
    actor->ShowSystemBoard("fourth", 0);
    // The third notice's 2 seconds run out within this span, and the fourth has no timer of its
    // own.
    Run(3000);
    EXPECT_TRUE(Board()->IsShown()) << "the hide ended the third notice's timer";
}

TEST_F(ServiceObjectBoardsTest, TheOverlayRunsExactlyOneRefresh)
{
    // One frame settles the events of the set-up before they are counted.
    Frame();
    const int before = objects->CountLiveEvents();
    actor->ShowStatsOverlay(1);
    // The repeated call must not start a second refresh, which would show as before + 2 below.
    actor->ShowStatsOverlay(1);
    Run(2500);
    auto* overlay = dynamic_cast<CanvasObject*>(actor->FindObjectByName("object_systemnote"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->IsShown());
    EXPECT_EQ(objects->CountLiveEvents(), before + 1);
    actor->ShowStatsOverlay(0);
    Run(100);
    EXPECT_FALSE(overlay->IsShown());
    EXPECT_EQ(objects->CountLiveEvents(), before);
}

}  // namespace
}  // namespace service_test

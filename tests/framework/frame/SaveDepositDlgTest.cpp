/*
 * Follows a deposit from the typed amount to its traces on the server, in the game ini and in the
 * dialogs. EV_SAVE_OK only checks the amount and asks a question; the transfer request 200042
 * leaves when that question's OK event is delivered, which PressOkOfLastBox does. After a success
 * the amount joins the history under the "DEPOSIT" section and the balance is asked for again with
 * 200040. Two of the tests cover the histories themselves: how they are loaded, how they are
 * bounded and how they fill the drop list.
 */
#include "framework/frame/SaveDepositDlg.h"

#include "framework/frame/GameComboBox.h"
#include "framework/frame/GameComboDropList.h"
#include "framework/frame/TakeDepositDlg.h"
#include "tests/framework/frame/SafeBoxFixture.h"

namespace safe_box_test {
namespace {

class SaveTest : public SafeBoxTest {
protected:
    // Opens the dialog through the safe box's own button message and keeps the box in the member,
    // so a test can check its balance and visibility later. It has to run before anything uses
    // that member.
    SaveDepositDlg* OpenSave()
    {
        box = NewSafeBox(0);
        Send(box, EV_SAFEBOX_SAVE);
        return box->GetSaveDialog();
    }
    // Types the amount and presses "确定".
    void Enter(SaveDepositDlg* save, const char* amount)
    {
        // Clearing first leaves just the given amount, since the dialog and its text are reused
        // from one save to the next.
        save->GetAmountBox()->Clear();
        save->GetAmountBox()->AddText(amount);
        Send(save, EV_SAVE_OK);
    }
    // Enters, confirms and answers the success box's OK is left to the caller.
    void Save(SaveDepositDlg* save, const char* amount)
    {
        Enter(save, amount);
        // The last box is the question at this point. The result box that follows stays
        // unanswered, so the safe box remains open for another save.
        PressOkOfLastBox();
    }
    SafeBoxDlg* box = nullptr;
};

TEST_F(SaveTest, AmountsThatAreNotPositiveSendNothing)
{
    Start(u8"");
    SaveDepositDlg* save = OpenSave();
    // Zero, a negative number, a text without digits and an empty box all end in the same prompt,
    // which carries no OK event, and the dialog stays open for another try.
    for (const char* amount : {"0", "-20", "abc", ""}) {
        SCOPED_TRACE(amount);
        // Without this the boxes of earlier amounts would still be listed and the comparison with
        // a single text would fail.
        frame.boxes.clear();
        Enter(save, amount);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"请输入银子数额。"});
        EXPECT_EQ(frame.boxes.back().okEvent.code, 0u);
        EXPECT_EQ(save->IsShown(), 1);
    }
    EXPECT_TRUE(server.Transcript().empty());
}

TEST_F(SaveTest, ConfirmedSaveRefreshesRecordsAndHidesTheBoxOnOk)
{
    // Only the balance request is scripted. The transfer 200042 has no line of its own, and the
    // test relies on the server accepting it all the same.
    Start(u8"on 200040 reply 10 words 4242 2500 0 0 0 0 0 0\n");
    SaveDepositDlg* save = OpenSave();
    Enter(save, "500");
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"确定要从【Zabrik】划出【500两】银子到保险箱?"});
    EXPECT_EQ(frame.boxes[0].flags, 0x35u);
    EXPECT_EQ(frame.boxes[0].seconds, 10);
    EXPECT_EQ(frame.boxes[0].icon, "zqf打牌");
    EXPECT_EQ(frame.boxes[0].cancelEvent.code, 0u);
    EXPECT_EQ(save->IsShown(), 0);  // closed on the question
    // Nothing may reach the server before the question is answered.
    EXPECT_TRUE(server.Transcript().empty());

    PressOkOfLastBox();
    // The order matters: the balance is asked for after the transfer, so the reply's 2500 is the
    // balance the box ends up with.
    EXPECT_EQ(RequestIds(), (std::vector<int32_t>{200042, 200040}));
    EXPECT_EQ(server.Transcript()[0].body.size(), 112u);
    // The amount travels as a 32-bit integer at byte 20 of the 112-byte body.
    EXPECT_EQ(GetI32(server.Transcript()[0].body.data() + 20), 500);
    EXPECT_EQ(GetI32(server.Transcript()[0].body.data() + 84), 1);
    EXPECT_EQ(box->GetBalance(), 2500);
    EXPECT_EQ(GameIni("Save"), "500|");
    ASSERT_EQ(frame.boxes.size(), 2u);
    EXPECT_EQ(frame.boxes[1].text, "银子已经存入保险箱！");
    EXPECT_EQ(box->IsShown(), 1);
    // The success box has an OK event of its own, and that event is what hides the safe box; up to
    // then it stays open.
    PressOkOfLastBox();
    EXPECT_EQ(box->IsShown(), 0);
}

TEST_F(SaveTest, FailuresShowTheServersTextAndAnAllowedAmountFillsTheBox)
{
    // A refusal with a text: the server's words are shown as they come, no balance is requested
    // and the amount does not enter the history.
    Start(u8"on 200042 reply 60031 text 64 \"银子不足\"\n");
    SaveDepositDlg* save = OpenSave();
    Save(save, "800");
    EXPECT_EQ(frame.boxes.back().text, "银子不足");
    EXPECT_EQ(frame.boxes.back().okEvent.code, 0u);
    EXPECT_EQ(RequestIds(), std::vector<int32_t>{200042});  // no balance refresh
    EXPECT_EQ(GameIni("Save"), "<none>");

    // This refusal carries two numbers instead of a text. 500 less the 200 to be kept gives 300,
    // which is named in the message and replaces the 800 in the amount box.
    Start(u8"on 200042 reply 60092 words 500 200\n");
    Save(save, "800");
    EXPECT_EQ(frame.boxes.back().text,
              "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出300两。(至少保留200两)");
    EXPECT_EQ(std::string(save->GetAmountBox()->GetText().get()), "300");
    EXPECT_EQ(save->GetAmount(), 300);
    EXPECT_EQ(GameIni("Save"), "<none>");
}

TEST_F(SafeBoxTest, SaveHistoryKeepsSixDistinctAmounts)
{
    Start(u8"");
    SafeBoxDlg* box = NewSafeBox(0);
    Send(box, EV_SAFEBOX_SAVE);
    SaveDepositDlg* save = box->GetSaveDialog();
    // The dialog closes when it asks its question, yet each round sends EV_SAVE_OK to the same
    // object again: the message is handed to it directly and does not depend on its being shown.
    auto saveAmount = [&](const char* amount) {
        save->GetAmountBox()->Clear();
        save->GetAmountBox()->AddText(amount);
        Send(save, EV_SAVE_OK);
        PressOkOfLastBox();
    };
    for (const char* amount : {"100", "500", "2000"})
        saveAmount(amount);
    EXPECT_EQ(GameIni("Save"), "100|500|2000|");
    // A repeated amount is neither added twice nor moved to the end: 500 keeps its place between
    // 100 and 2000.
    saveAmount("500");  // listed already: the key stays
    EXPECT_EQ(GameIni("Save"), "100|500|2000|");
    for (const char* amount : {"3000", "4000", "5000"})
        saveAmount(amount);
    EXPECT_EQ(GameIni("Save"), "100|500|2000|3000|4000|5000|");
    saveAmount("6000");  // the seventh drops the oldest
    EXPECT_EQ(GameIni("Save"), "500|2000|3000|4000|5000|6000|");
    EXPECT_EQ(save->GetHistory().Amounts(), (std::vector<int32_t>{500, 2000, 3000, 4000, 5000, 6000}));
    std::vector<std::string> items;
    // The loop ends at the first index without an item, so surplus entries in the drop list would
    // be collected as well and fail the comparison.
    for (int i = 0; MenuItem* item = save->GetAmountBox()->GetDropList()->GetItem(i); ++i)
        items.push_back(item->GetText());
    EXPECT_EQ(items, (std::vector<std::string>{"500", "2000", "3000", "4000", "5000", "6000"}));
}

TEST_F(SafeBoxTest, HistoriesLoadFromTheGameIniInListOrder)
{
    // Entries that do not give a positive amount are skipped on loading: "0" and "abc" go, 300
    // stays. The keys are written before the dialogs are opened, as that is when they are read.
    platform::IniWriteString(app.GetGameIniPath(), "DEPOSIT", "Save", "0|abc|300|");
    platform::IniWriteString(app.GetGameIniPath(), "DEPOSIT", "Take", "700|200|");
    SafeBoxDlg* box = NewSafeBox(0);
    Send(box, EV_SAFEBOX_SAVE);
    Send(box, EV_SAFEBOX_TAKE);
    EXPECT_EQ(box->GetSaveDialog()->GetHistory().Amounts(), std::vector<int32_t>{300});
    EXPECT_EQ(box->GetTakeDialog()->GetHistory().Amounts(), (std::vector<int32_t>{700, 200}));
    // The amounts are not sorted: 700 stays ahead of 200 in the combo box too.
    const std::list<std::string>& drop = box->GetTakeDialog()->GetAmountBox()->GetHistory();
    EXPECT_EQ(std::vector<std::string>(drop.begin(), drop.end()), (std::vector<std::string>{"700", "200"}));
}

TEST_F(SaveTest, ReopenedDialogKeepsItsAmountAndCancelCloses)
{
    Start(u8"");
    SaveDepositDlg* save = OpenSave();
    save->GetAmountBox()->AddText("1234");
    Send(save, EV_SAVE_CANCEL);
    EXPECT_EQ(save->IsShown(), 0);
    // Cancel only hides the dialog. The button shows the same object again, with the typed 1234
    // still in it.
    Send(box, EV_SAFEBOX_SAVE);
    EXPECT_EQ(save->IsShown(), 1);
    EXPECT_EQ(std::string(save->GetAmountBox()->GetText().get()), "1234");
}

}  // namespace
}  // namespace safe_box_test

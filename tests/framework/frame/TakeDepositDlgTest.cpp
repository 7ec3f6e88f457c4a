/*
 * Runs the dialog that takes silver out of the safe box against a scripted server. A test opens it
 * through the safe box, types an amount and sends the OK event, then checks the requests sent, the
 * message boxes shown and whether the dialog is still open. OK first asks about protection with
 * 200043; the reply leads straight to the take, 200041, or to the key pad, whose answer starts the
 * take. A successful take is followed by 200040, which refreshes the balance.
 */
#include "framework/frame/TakeDepositDlg.h"

#include "framework/frame/GameComboBox.h"
#include "framework/frame/SaveDepositDlg.h"
#include "tests/framework/frame/SafeBoxFixture.h"

namespace safe_box_test {
namespace {

class TakeTest : public SafeBoxTest {
protected:
    // Opening sends no request, so the transcript starts with what OK causes. The safe box is kept
    // in box for later checks.
    TakeDepositDlg* OpenTake()
    {
        box = NewSafeBox(0);
        Send(box, EV_SAFEBOX_TAKE);
        return box->GetTakeDialog();
    }
    void Enter(TakeDepositDlg* take, const char* amount)
    {
        // Clearing first keeps the amount of an earlier call out of this one, as the failure test
        // enters amounts repeatedly on one dialog.
        take->GetAmountBox()->Clear();
        take->GetAmountBox()->AddText(amount);
        Send(take, EV_TAKE_OK);
    }
    SafeBoxDlg* box = nullptr;
};

TEST_F(TakeTest, ZeroAsksForAnAmountAndSendsNothing)
{
    Start(u8"");
    TakeDepositDlg* take = OpenTake();
    Enter(take, "0");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"请输入银子数额。"});
    EXPECT_TRUE(server.Transcript().empty());
    EXPECT_EQ(take->IsShown(), 1);
}

TEST_F(TakeTest, WithoutAPasswordTheTakeGoesAheadAtOnce)
{
    // Reply 60000 means there is no password, so the take follows at once. The second word of the
    // 200040 reply, 900, becomes the balance.
    Start(u8"on 200043 reply 60000\non 200041 reply 10\non 200040 reply 10 words 0 900 0 0 0 0 0 0\n");
    TakeDepositDlg* take = OpenTake();
    inputBar->answer = 777;  // not asked: no key pad was shown, but the bar answers what it has
    Enter(take, "300");
    EXPECT_EQ(RequestIds(), (std::vector<int32_t>{200043, 200041, 200040}));
    // Entry 1 is the take, behind the protection query; its amount is at offset 20.
    const gameserver::RequestEntry taken = server.Transcript()[1];
    EXPECT_EQ(GetI32(taken.body.data() + 20), 300);
    EXPECT_EQ(GetI32(taken.body.data() + 84), 2);
    EXPECT_TRUE(inputBar->pads.empty());
    EXPECT_EQ(take->IsShown(), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"银子已经成功划入 Zabrik"});
    EXPECT_EQ(frame.boxes[0].okEvent.code, EV_DEPOSIT_SUCCESS_OK);
    EXPECT_EQ(GameIni("Take"), "300|");
    EXPECT_EQ(box->GetBalance(), 900);
}

TEST_F(TakeTest, AChallengeGoesToTheKeyPadWhoseAnswerTakes)
{
    // The challenge is the second word, 123456789, and is what the key pad receives.
    Start(u8"on 200043 reply 10 words 4242 123456789 0 0 0 0\non 200041 reply 10\n");
    TakeDepositDlg* take = OpenTake();
    Enter(take, "2000");
    EXPECT_EQ(RequestIds(), std::vector<int32_t>{200043});
    ASSERT_EQ(inputBar->pads.size(), 1u);
    EXPECT_EQ(inputBar->pads[0], std::make_pair(123456789, 0));
    EXPECT_EQ(take->IsShown(), 0);
    EXPECT_TRUE(frame.boxes.empty());

    // The event carries no number: the dialog fetches the answer from the input bar, so it must be
    // set before the event is sent. It travels at offset 24.
    inputBar->answer = 26046;
    Send(take, EV_TAKE_ANSWERED);
    // Asserted, since entry 1 is read next.
    ASSERT_EQ(RequestIds(), (std::vector<int32_t>{200043, 200041, 200040}));
    const gameserver::RequestEntry taken = server.Transcript()[1];
    EXPECT_EQ(GetI32(taken.body.data() + 20), 2000);
    EXPECT_EQ(GetI32(taken.body.data() + 24), 26046);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"银子已经成功划入 Zabrik"});
    // The OK of the success box also closes the safe box.
    PressOkOfLastBox();
    EXPECT_EQ(box->IsShown(), 0);
}

TEST_F(TakeTest, FailuresShowTheClientsTextAndTheDialogStaysOpen)
{
    struct Case {
        const char8_t* scenario;
        // A refused protection query ends after one request and shows the server's text; a refused
        // take needs two and shows the client's own text for 1011.
        size_t requests;
        std::string text;
    } cases[] = {
        {u8"on 200043 reply 60031 text 64 \"请先设置\"\n", 1, "请先设置"},
        {u8"on 200043 reply 60000\non 200041 reply 1011\n", 2, "保护密码计算结果错误。"},
    };
    TakeDepositDlg* take = OpenTake();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Start(c.scenario);
        // Drops the previous case's boxes, so the comparison below sees only this case's text.
        frame.boxes.clear();
        take->Open();
        const size_t before = server.Transcript().size();  // the transcript spans restarts
        Enter(take, "100");
        EXPECT_EQ(server.Transcript().size() - before, c.requests);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.text});
        EXPECT_EQ(GameIni("Take"), "<none>");
    }
    // The protection query's failure keeps the dialog; a failed take behind 60000 closes it.
    Start(u8"on 200043 reply 60031 text 64 \"x\"\n");
    take->Open();
    Enter(take, "100");
    EXPECT_EQ(take->IsShown(), 1);
}

}  // namespace
}  // namespace safe_box_test

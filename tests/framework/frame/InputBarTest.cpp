#include "framework/frame/InputBar.h"

#include "engine/widgets/ImageButton.h"
#include "framework/frame/GameInputBox.h"
#include "framework/frame/GamePopupMenu.h"
#include "framework/frame/NumKeyPadDlg.h"
#include "framework/frame/SafeBoxDlg.h"
#include "tests/framework/frame/SafeBoxFixture.h"

namespace safe_box_test {
namespace {

// The safe-box part of the input bar, carrying 800 at the own seat (2).
class InputBarTest : public SafeBoxTest {
protected:
    InputBarTest()
    {
        RegisterImage("快速设银图标", 16, 16, {0xF9A825});
        Image("快速设银图标");
        RegisterImage("保险箱图标", 16, 16, {0x8D6E63});
        Image("保险箱图标");
        actor->RemoveObject(inputBar, 0);  // the recording stand-in steps aside for the real bar
        inputBar = nullptr;
        app.seat_ = 2;
        app.seatPlayers_[2].userId = app.GetUserId();
        app.seatPlayers_[2].silver = 800;
        bar = new InputBar(app);
        bar->SetKeyPadRandom(std::make_unique<platform::RandomSource>(3));
        actor->AddObject(bar);
        bar->CreateSafeBoxMenu(100, 20);
    }
    void Choose(int index)
    {
        Send(bar, EV_INPUTBAR_QUICKSET_ITEM, static_cast<uintptr_t>(index));
    }
    // Types the digits on the bar's key pad and confirms.
    void TypeOnPad(const char* digits)
    {
        NumKeyPadDlg* pad = bar->GetKeyPad();
        for (const char* p = digits; *p; ++p)
            for (int key = 0; key < 10; ++key)
                if (pad->GetDigit(key) == *p - '0') {
                    Send(pad, EV_KEYPAD_DIGIT, static_cast<uintptr_t>(key));
                    break;
                }
        Send(pad, EV_KEYPAD_OK);
    }
    InputBar* bar = nullptr;
};

TEST_F(InputBarTest, MenuListsTheAmountsAndDisablesThemWhenSilverCannotMove)
{
    GamePopupMenu* menu = bar->GetSafeBoxMenu();
    ASSERT_NE(menu, nullptr);
    const char* texts[] = {"100 两", "200 两", "500 两", "1000 两", "10000 两", "30000 两", "快速设银", "保 险 箱"};
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(menu->GetItem(i), nullptr);
        EXPECT_EQ(menu->GetItem(i)->GetText(), texts[i]);
        EXPECT_EQ(menu->GetItem(i)->HasDivider(), i < 7 ? 1 : 0);
    }
    EXPECT_EQ(menu->GetItem(0)->IsBold(), 0);
    app.roomRecord_.configs &= ~kRoomConfigBit24;
    bar->UpdateSafeBoxMenu();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(menu->GetItem(i)->IsBold(), 1);
        EXPECT_EQ(menu->GetItem(i)->IsInputEnabled(), 0);
    }
    EXPECT_EQ(menu->GetItem(6)->IsBold(), 0);
}

TEST_F(InputBarTest, MenuLatchesTheSafeBoxButtonAndReloadsTheAmounts)
{
    ImageFrameInfo image = Image("系统通知框_按钮");
    auto* button = new ImageButton();
    actor->AddObject(button);
    button->Create(image, nullptr, 0, 0);
    button->SetName(InputBar::kSafeBoxButton);
    platform::CreateDirectories(hall / "users");
    for (int i = 0; i < 6; ++i)
        platform::IniWriteString(app.GetUserDataPath(), "FIXDEPOSIT", "Fix" + std::to_string(i), std::to_string(i + 1));

    bar->ShowSafeBoxMenu(1);
    EXPECT_EQ(button->IsLatched(), 1);
    EXPECT_EQ(bar->GetSafeBoxMenu()->IsShown(), 1);
    EXPECT_EQ(bar->GetSafeBoxMenu()->GetItem(5)->GetText(), "6 两");
    bar->ShowSafeBoxMenu(1);  // the button again: closes
    EXPECT_EQ(button->IsLatched(), 0);
    EXPECT_EQ(bar->GetSafeBoxMenu()->IsShown(), 0);

    bar->ShowSafeBoxMenu(1);
    // The focus went elsewhere, not to the button: the button lets go.
    input->SetInputTarget(0);
    Send(bar, EV_INPUTBAR_MENU_FOCUS_LOST);
    EXPECT_EQ(button->IsLatched(), 0);
}

TEST_F(InputBarTest, QuickSetEqualToTheCarriedSilverSendsNothing)
{
    Start(u8"");
    Send(bar, EV_INPUTBAR_QUICKSET, 800);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"当前银子等于设定值。"});
    EXPECT_EQ(frame.boxes[0].flags, 48u);
    EXPECT_TRUE(server.Transcript().empty());
}

TEST_F(InputBarTest, QuickSetBelowTheCarriedSilverSavesTheSurplus)
{
    Start(u8"");
    Choose(2);  // 500
    ASSERT_EQ(RequestIds(), std::vector<int32_t>{200042});
    EXPECT_EQ(LastWord(20), 300);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"设定成功。\r\n\r\n(已经存入保险箱 300 两，Zabrik当前有银子 500 两)"});
    EXPECT_EQ(bar->GetSelectedIndex(), 2);
}

TEST_F(InputBarTest, QuickSetAboveWithoutAPasswordTakesAtOnce)
{
    Start(u8"on 200043 reply 60000\non 200040 reply 10 words 0 5000 0 0 0 0 0 0\n");
    Send(bar, EV_INPUTBAR_OPEN_SAFEBOX);
    ASSERT_NE(bar->GetSafeBox(), nullptr);
    EXPECT_EQ(bar->GetSafeBox()->IsShown(), 1);
    EXPECT_EQ(bar->GetSafeBox()->GetBalance(), 5000);
    EXPECT_EQ(frame.sounds.size(), 0u);  // the sound goes through the engine, not the frame
    Choose(3);  // 1000
    EXPECT_EQ(RequestIds(), (std::vector<int32_t>{200040, 200043, 200041, 200040}));
    const gameserver::RequestEntry take = server.Transcript()[2];
    EXPECT_EQ(GetI32(take.body.data() + 20), 200);
    EXPECT_EQ(GetI32(take.body.data() + 24), 0);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"设定成功。\r\n\r\n(已经从保险箱中取出 200 两，Zabrik当前有银子 1000 两)"});
}

TEST_F(InputBarTest, KeyPadAnswerTakesThePendingTarget)
{
    Start(u8"on 200043 reply 10 words 4242 123456789 0 0 0 0\n");
    Choose(3);  // 1000: the key pad in mode 1
    EXPECT_EQ(RequestIds(), std::vector<int32_t>{200043});
    NumKeyPadDlg* pad = bar->GetKeyPad();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->IsShown(), 1);
    EXPECT_EQ(pad->GetMode(), NumKeyPadDlg::kModeQuickSet);
    EXPECT_EQ(pad->GetChallenge(), 123456789);
    EXPECT_DOUBLE_EQ(pad->EngineObject::GetDepth(), InputBar::kKeyPadDepth);
    // The cursor moves on to another amount before the answer is confirmed.
    Send(bar, EV_INPUTBAR_QUICKSET, 800);  // equal: only a box
    EXPECT_EQ(bar->GetPendingTarget(), 1000);
    const size_t before = server.Transcript().size();
    TypeOnPad("12345678");
    ASSERT_EQ(server.Transcript().size(), before + 1);
    const gameserver::RequestEntry take = server.Transcript().back();
    EXPECT_EQ(take.id, 200041);
    EXPECT_EQ(GetI32(take.body.data() + 20), 200);
    EXPECT_EQ(GetI32(take.body.data() + 24), 26046);
    EXPECT_EQ(pad->IsShown(), 0);
    EXPECT_EQ(pad->GetAnswer(), 0);  // handed over
}

TEST_F(InputBarTest, SafeBoxFailsToOpenWithABox)
{
    Start(u8"on 200040 reply 60019\n");
    Send(bar, EV_INPUTBAR_OPEN_SAFEBOX);
    EXPECT_EQ(bar->GetSafeBox(), nullptr);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"保险箱打开失败。"});
    EXPECT_EQ(frame.boxes[0].flags, 48u);
}

TEST_F(InputBarTest, SetDepositDialogShowsTheAmounts)
{
    Send(bar, EV_INPUTBAR_SET_DEPOSIT);
    ASSERT_NE(bar->GetSetDepositDialog(), nullptr);
    EXPECT_EQ(bar->GetSetDepositDialog()->IsShown(), 1);
    EXPECT_EQ(std::string(bar->GetSetDepositDialog()->GetInput(5)->GetText().get()), "30000");
}

}  // namespace
}  // namespace safe_box_test

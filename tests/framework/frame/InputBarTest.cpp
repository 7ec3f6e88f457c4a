/*
 * Drives a real InputBar in its two roles: moving silver between the seat and the safe box, and
 * taking chat input. The constructor builds a bar for the safe-box tests, with 800 silver carried
 * at seat 2; those that talk to the server call Start with a scenario first, then send the bar
 * events and compare request ids, body words and box texts. The chat tests call MakeChatBar, which
 * replaces that bar with one laid out beside a recording container, and compare positions or the
 * events the container received.
 */
#include "framework/frame/InputBar.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/PopupMenu.h"
#include "framework/frame/GameInputBox.h"
#include "framework/frame/GamePopupMenu.h"
#include "framework/frame/NumKeyPadDlg.h"
#include "framework/frame/SafeBoxDlg.h"
#include "tests/framework/frame/SafeBoxFixture.h"

namespace safe_box_test {
namespace {

// The system-bar container's side: records what the bar's parts send it.
class RecordingContainer : public ServiceObject {
public:
    // Keeps a copy of the event and still passes it on to the base, so recording does not change
    // how the message is handled.
    int OnMessage(EngineMessage& message) override
    {
        // The range test relies on the bar's container events being numbered between these two
        // codes. Within it a nonzero param is read as a text pointer, so an event carrying a plain
        // number must not fall into the range.
        if (message.code >= EV_INPUTBAR_SEND_BUTTON && message.code <= EV_INPUTBAR_QUICK_PHRASE)
            received.emplace_back(message.code, message.param ? reinterpret_cast<const char*>(message.param) : "");
        return ServiceObject::OnMessage(message);
    }
    std::vector<std::pair<uint32_t, std::string>> received;
};

// Narrower than the 300 of the laid-out bar, so the body has to be stretched and the pixel checks
// have something to find.
constexpr int kBarPictureWidth = 120;
constexpr int kBoxHeight = 24;  // "InputBoxBkg" of the fixture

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
        // The carried silver is looked up at the own seat, so seat number, user id and silver are
        // set together. The amounts expected below are differences from this 800.
        app.seat_ = 2;
        app.seatPlayers_[2].userId = app.GetUserId();
        app.seatPlayers_[2].silver = 800;
        bar = new InputBar(app);
        // A fixed seed keeps the key pad's random choices the same from run to run. It is set
        // before any test makes the pad appear.
        bar->SetKeyPadRandom(std::make_unique<platform::RandomSource>(3));
        actor->AddObject(bar);
        bar->CreateSafeBoxMenu(100, 20);
    }
    // Picks a menu entry by its place, not its amount: with the default amounts 0 is 100, 2 is 500
    // and 3 is 1000.
    void Choose(int index)
    {
        Send(bar, EV_INPUTBAR_QUICKSET_ITEM, static_cast<uintptr_t>(index));
    }
    // Types the digits on the bar's key pad and confirms.
    void TypeOnPad(const char* digits)
    {
        // The pad must already exist, so a quick set that asks for the password has to come first;
        // the pointer is not checked here.
        NumKeyPadDlg* pad = bar->GetKeyPad();
        for (const char* p = digits; *p; ++p)
            for (int key = 0; key < 10; ++key)
                if (pad->GetDigit(key) == *p - '0') {
                    // The event carries the key's place, not the digit on it. The digits may lie
                    // anywhere on the pad, so each one is searched among the ten keys; the break
                    // leaves that search and goes on to the next digit.
                    Send(pad, EV_KEYPAD_DIGIT, static_cast<uintptr_t>(key));
                    break;
                }
        Send(pad, EV_KEYPAD_OK);
    }
    // The bar again, made with the chat pictures beside a recording container: 300 x 90
    // with its top-left corner at (100, 200).
    RecordingContainer* MakeChatBar()
    {
        RegisterImage(InputBar::kBarPicture, kBarPictureWidth, 90, {0x204060});
        Image(InputBar::kBarPicture);
        RegisterButton(InputBar::kSendPicture, 40, 20, 0x30A030);
        // The constructor's bar goes first, so a single InputBar is left to answer.
        actor->RemoveObject(bar, 0);
        auto* container = new RecordingContainer();
        actor->AddObject(container);
        // The bar is never handed a pointer to the container, which is known to it by this name.
        container->SetName(InputBar::kContainer);
        bar = new InputBar(app);
        actor->AddObject(bar);
        // The container sizes and places the bar, then lays it out.
        bar->ResizeTo(300, 90);
        // The position is the centre: 250 - 300 / 2 = 100 and 245 - 90 / 2 = 200 give the corner.
        // The size is set before it, and Layout comes last because the parts are placed from both.
        bar->SetPosition(250, 245);
        bar->Layout();
        return container;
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
        // A divider follows each of the first seven entries; the eighth is the last and has none.
        EXPECT_EQ(menu->GetItem(i)->HasDivider(), i < 7 ? 1 : 0);
    }
    EXPECT_EQ(menu->GetItem(0)->IsBold(), 0);
    // Without bit 24 silver cannot be moved. The six amounts turn bold and stop taking input,
    // while entry 6, which opens the amounts for editing, stays as it was.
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
    // The bar finds the button to latch by this name, so it has to be set before the menu is
    // shown.
    button->SetName(InputBar::kSafeBoxButton);
    // The directory has to exist before the amounts can be written into a file below it.
    platform::CreateDirectories(hall / "users");
    for (int i = 0; i < 6; ++i)
        platform::IniWriteString(app.GetUserDataPath(), "FIXDEPOSIT", "Fix" + std::to_string(i), std::to_string(i + 1));

    // Showing the menu reads the amounts again: Fix5 holds 6, so the last amount changes from
    // "30000 两" to "6 两".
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
    // The target equals the 800 carried, so there is no difference to move and the bar answers
    // with a box alone.
    Send(bar, EV_INPUTBAR_QUICKSET, 800);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"当前银子等于设定值。"});
    EXPECT_EQ(frame.boxes[0].flags, 48u);
    EXPECT_TRUE(server.Transcript().empty());
}

TEST_F(InputBarTest, QuickSetBelowTheCarriedSilverSavesTheSurplus)
{
    Start(u8"");
    // 800 carried less the target of 500 leaves 300 to store. That surplus, not the target, is the
    // word at byte 20 of request 200042.
    Choose(2);  // 500
    ASSERT_EQ(RequestIds(), std::vector<int32_t>{200042});
    EXPECT_EQ(LastWord(20), 300);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"设定成功。\r\n\r\n(已经存入保险箱 300 两，Zabrik当前有银子 500 两)"});
    EXPECT_EQ(bar->GetSelectedIndex(), 2);
}

TEST_F(InputBarTest, QuickSetAboveWithoutAPasswordTakesAtOnce)
{
    // Reply 60000 to 200043 is the case without a password, so no key pad is needed. The second
    // word of the 200040 reply is the balance, 5000.
    Start(u8"on 200043 reply 60000\non 200040 reply 10 words 0 5000 0 0 0 0 0 0\n");
    Send(bar, EV_INPUTBAR_OPEN_SAFEBOX);
    ASSERT_NE(bar->GetSafeBox(), nullptr);
    EXPECT_EQ(bar->GetSafeBox()->IsShown(), 1);
    EXPECT_EQ(bar->GetSafeBox()->GetBalance(), 5000);
    EXPECT_EQ(frame.sounds.size(), 0u);  // the sound goes through the engine, not the frame
    Choose(3);  // 1000
    // Opening sends the first 200040, and choosing an amount sends the rest. With the safe box
    // open, 200040 goes out again after the take; in the key-pad test, where it was never opened,
    // the take is the one new request.
    EXPECT_EQ(RequestIds(), (std::vector<int32_t>{200040, 200043, 200041, 200040}));
    // Index 2 is the take in the order checked above. It asks for 1000 - 800 = 200, and the word
    // at byte 24 is 0 because no password was typed.
    const gameserver::RequestEntry take = server.Transcript()[2];
    EXPECT_EQ(GetI32(take.body.data() + 20), 200);
    EXPECT_EQ(GetI32(take.body.data() + 24), 0);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"设定成功。\r\n\r\n(已经从保险箱中取出 200 两，Zabrik当前有银子 1000 两)"});
}

TEST_F(InputBarTest, KeyPadAnswerTakesThePendingTarget)
{
    // Reply 10 to 200043 means a password is needed. The second word, 123456789, is the challenge
    // the pad must hold.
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
    // The equal amount ends with its box and must not overwrite the target the open pad is waiting
    // for. Otherwise the confirmed answer would be used for 800 instead of 1000.
    EXPECT_EQ(bar->GetPendingTarget(), 1000);
    // Taken before typing, so the later count shows exactly one new request for eight digits and
    // the confirmation.
    const size_t before = server.Transcript().size();
    TypeOnPad("12345678");
    ASSERT_EQ(server.Transcript().size(), before + 1);
    const gameserver::RequestEntry take = server.Transcript().back();
    EXPECT_EQ(take.id, 200041);
    // 1000 - 800 = 200: the take follows the pending target. The next word carries the pad's
    // answer, where a take without a password sends 0.
    EXPECT_EQ(GetI32(take.body.data() + 20), 200);
    EXPECT_EQ(GetI32(take.body.data() + 24), 26046);
    EXPECT_EQ(pad->IsShown(), 0);
    EXPECT_EQ(pad->GetAnswer(), 0);  // handed over
}

TEST_F(InputBarTest, SafeBoxFailsToOpenWithABox)
{
    Start(u8"on 200040 reply 60019\n");
    Send(bar, EV_INPUTBAR_OPEN_SAFEBOX);
    // A failed opening leaves no dialog behind, so callers get null and not a hidden one.
    EXPECT_EQ(bar->GetSafeBox(), nullptr);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"保险箱打开失败。"});
    EXPECT_EQ(frame.boxes[0].flags, 48u);
}

TEST_F(InputBarTest, SetDepositDialogShowsTheAmounts)
{
    Send(bar, EV_INPUTBAR_SET_DEPOSIT);
    ASSERT_NE(bar->GetSetDepositDialog(), nullptr);
    EXPECT_EQ(bar->GetSetDepositDialog()->IsShown(), 1);
    // Index 5 is the sixth amount, shown without the unit the menu adds. The text comes in a smart
    // pointer, so it is copied into a string before that temporary is released.
    EXPECT_EQ(std::string(bar->GetSetDepositDialog()->GetInput(5)->GetText().get()), "30000");
}

// ---- the chat part ----

TEST_F(InputBarTest, LayoutPlacesTheToolRowTheInputBoxAndTheButtons)
{
    RecordingContainer* container = MakeChatBar();
    ASSERT_NE(bar->GetEdit(), nullptr);
    EXPECT_TRUE(container->received.empty());
    const double left = bar->GetLeft();
    const double top = bar->GetTop();
    // Tool buttons from L + 20, each width + 10 further, at T + height / 2 + 6.
    for (int i = 0; i < 2; ++i) {
        auto* tool = new ImageButton();
        actor->AddObject(tool);
        // The picture gives the button its width of 40, which the row needs to place the next one,
        // so each button is created before it is added.
        tool->Create(Image(InputBar::kSendPicture), nullptr, 0, 0);
        ASSERT_EQ(bar->AddToolButton(tool), 1);
    }
    // With the corner at (100, 200) the two buttons stand at x 120 and 170, both at y 216.
    EXPECT_DOUBLE_EQ(bar->GetToolButton(0)->GetX(), left + 20);
    EXPECT_DOUBLE_EQ(bar->GetToolButton(1)->GetX(), left + 20 + 40 + 10);
    EXPECT_DOUBLE_EQ(bar->GetToolButton(0)->GetY(), top + 10 + 6);
    // The input box: 300 - 40 - 28 wide at (L + B / 2 + 10, T + 12 + 32).
    const int box = 300 - 40 - 28;
    CanvasObject* inputBox = bar->GetInputBox();
    ASSERT_NE(inputBox, nullptr);
    EXPECT_EQ(inputBox->GetSurfaceWidth(), box);
    // The box is 232 wide, so x is 100 + 116 + 10 = 226 and y is 200 + 12 + 32 = 244. It reaches
    // from 110 to 342, which leaves room for the send button on the right.
    EXPECT_DOUBLE_EQ(inputBox->GetX(), left + box / 2 + 10);
    EXPECT_DOUBLE_EQ(inputBox->GetY(), top + kBoxHeight / 2 + 32);
    // The edit fills the box less the quick-chat button (12 wide of the fixture) and 8.
    EXPECT_DOUBLE_EQ(bar->GetEdit()->GetWidth(), box - 12 - 8);
    // The quick-chat button takes the right end of the box, so the edit is 212 wide and its centre
    // moves left to 223, while the button sits at 342 - 6 + 1 = 337.
    EXPECT_DOUBLE_EQ(bar->GetEdit()->GetX(), inputBox->GetX() - 6 + 3);
    EXPECT_DOUBLE_EQ(bar->GetQuickChatButton()->GetX(), inputBox->GetRight() - 6 + 1);
    EXPECT_DOUBLE_EQ(bar->GetSendButton()->GetX(), bar->GetRight() - 20 - 10);
    EXPECT_DOUBLE_EQ(bar->GetSendButton()->GetY(), inputBox->GetY());
    // The body: the picture three-sliced over the whole width.
    auto* body = dynamic_cast<CanvasObject*>(bar->GetBody());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetSurfaceWidth(), 300);
    // Samples both ends, the two columns at the middle of the 120-wide picture and the stretched
    // part. The pixel holds red and blue the other way round, so the registered 0x204060 reads as
    // 0x604020; the mask drops the top byte.
    for (int x : {0, 59, 60, 150, 299})
        EXPECT_EQ(body->GetPixel(x, 45) & 0xFFFFFF, 0x604020u) << x;
    // A full tool row refuses the 21st button, which stays the caller's.
    for (int i = 2; i < InputBar::kToolPlaces; ++i)
        EXPECT_EQ(bar->AddToolButton(bar->GetToolButton(0)), 1);
    // The loop above filled the row with the first button again and again, so the same button may
    // take several places.
    auto* extra = new ImageButton();
    actor->AddObject(extra);
    EXPECT_EQ(bar->AddToolButton(extra), 0);
    // A refused button is neither removed nor taken over; it stays attached where the caller put
    // it.
    EXPECT_TRUE(extra->IsAttached());
}

TEST_F(InputBarTest, TheEditTakesTextAndHandsItToTheContainerOnEnter)
{
    RecordingContainer* container = MakeChatBar();
    EXPECT_EQ(bar->GetInputLineCount(), 0);
    bar->SetInputText("你好");
    EXPECT_EQ(bar->GetEdit()->HasFocus(), 1);
    EXPECT_NE(bar->GetInputLineCount(), 0);
    // The second call adds to the text instead of replacing it: "你好" and "呀" are submitted as
    // "你好呀".
    bar->SetInputText("呀");
    bar->Submit();
    ASSERT_EQ(container->received.size(), 1u);
    EXPECT_EQ(container->received[0], std::make_pair(EV_INPUTBAR_SUBMIT, std::string("你好呀")));
    bar->ClearInput();
    EXPECT_EQ(bar->GetInputLineCount(), 0);
    // The buttons talk to the container.
    bar->GetSendButton()->Click();
    bar->GetQuickChatButton()->Click();
    ASSERT_EQ(container->received.size(), 3u);
    EXPECT_EQ(container->received[1].first, EV_INPUTBAR_SEND_BUTTON);
    EXPECT_EQ(container->received[2].first, EV_INPUTBAR_QUICK_CHAT);
}

TEST_F(InputBarTest, QuickPhrasesKeepTheirTextsAsMoreAreAdded)
{
    RecordingContainer* container = MakeChatBar();
    // The list is made with the first phrase, so code that uses it must expect null before that.
    EXPECT_EQ(bar->GetQuickChatList(), nullptr);
    std::vector<std::string> phrases;
    for (int i = 0; i < 10; ++i) {
        phrases.push_back("快点吧" + std::to_string(i) + std::string(40, 'x'));  // beyond any short-string buffer
        bar->AddQuickPhrase(phrases.back());
    }
    PopupMenu* list = bar->GetQuickChatList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemHeight(), 20);
    EXPECT_DOUBLE_EQ(list->EngineObject::GetDepth(), 10000);
    for (int i = 0; i < 10; ++i) {
        MenuItem* item = list->GetItem(i);
        ASSERT_NE(item, nullptr);
        // Each click sends a pointer to the phrase's text. The clicks come after all ten
        // additions, so a text that was moved or freed when the store grew would arrive damaged.
        item->OnClick();
    }
    ASSERT_EQ(container->received.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(container->received[i], std::make_pair(EV_INPUTBAR_QUICK_PHRASE, phrases[i])) << i;
}

TEST_F(InputBarTest, TheQuickChatListOpensAboveItsButtonAndHidesOnFocusLoss)
{
    MakeChatBar();
    bar->AddQuickPhrase("好牌");
    PopupMenu* list = bar->GetQuickChatList();
    ImageButton* button = bar->GetQuickChatButton();
    EXPECT_EQ(list->IsShown(), 0);
    bar->ToggleQuickChat();
    EXPECT_EQ(list->IsShown(), 1);
    EXPECT_EQ(list->HasFocus(), 1);
    EXPECT_DOUBLE_EQ(list->GetRight(), button->GetRight());
    // The list ends where the button begins and shares its right edge, so it grows upwards and to
    // the left, away from the bottom of the bar.
    EXPECT_DOUBLE_EQ(list->GetBottom(), button->GetTop());
    bar->ToggleQuickChat();
    EXPECT_EQ(list->IsShown(), 0);
    bar->ToggleQuickChat();
    // The focus goes to the actor itself, neither to the list nor to its button. The list was
    // opened again just before, so there is something to hide, and the result is read after two
    // frames.
    actor->SetFocus(actor->GetId());
    Frame();
    Frame();
    EXPECT_EQ(list->IsShown(), 0);
}

}  // namespace
}  // namespace safe_box_test

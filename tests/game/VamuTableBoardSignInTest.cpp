/*
 * Feeds hand-built byte records to the board and checks what its sign-in panel, exchange button,
 * ticket animations and exchange dialog show afterwards. Most tests call the board's handlers
 * directly, where the effect is checked at once; the last two send the records through the app's
 * notify dispatcher, which ties the message ids to the same effects. A click on a widget is
 * followed by a Frame before its result is checked. The board under test is a subclass that stores
 * outgoing game data, so a claim can be read back from memory. Googletest builds a new fixture for
 * each test, so no board state passes from one to the next.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/NumberText.h"
#include "game/CExchangeDialog.h"
#include "game/CVamuNotify.h"
#include "game/QrCodePanel.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "platform/headless/RecordingShell.h"
#include "tests/support/BoardHarness.h"
#include "tests/support/DomainListRecord.h"
#include "tests/support/SignAnswerer.h"
#include "tests/support/TestHallStart.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testing_support::BoardHarness;

// A board that keeps the game data it would send.
class SendingBoard : public VamuTableBoard {
public:
    bool SendGameData(int32_t code, const void* data, size_t length) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The bytes are copied because the caller's buffer need not outlive the call.
        sent.push_back({code, std::vector<uint8_t>(bytes, bytes + length)});
        // Reports success, so the board carries on as if the data had gone out.
        return true;
    }
    struct Sent {
        int32_t code;
        std::vector<uint8_t> data;
    };
    std::vector<Sent> sent;
};

// Builds a full record of thirteen 32-bit words, 52 bytes. The fourth word is 3 for an open record
// and 4 for a closed one while the fifth stays 4, so the two words differ just when the record is
// open. The number of claimed days is the sixth word.
std::vector<uint8_t> SignIn(int32_t enabled, int32_t claimed, bool open)
{
    int32_t words[13] = {enabled, 20261201, 20261205, open ? 3 : 4, 4, claimed, 120, 10, 20, 30, 40, 50, 0};
    std::vector<uint8_t> bytes(sizeof words);
    std::memcpy(bytes.data(), words, sizeof words);
    return bytes;
}

// Builds the 20-byte record that both the activity and the tickets handlers take: the user id at
// offset 0, the value at offset 16, and zeros between them.
std::vector<uint8_t> Notice(int32_t userId, int32_t value)
{
    std::vector<uint8_t> bytes(20, 0);
    std::memcpy(bytes.data(), &userId, 4);
    std::memcpy(bytes.data() + 16, &value, 4);
    return bytes;
}

// The sign-in panel, the exchange notices and the prize-exchange dialog on the board.
class SignInPanelTest : public BoardHarness {
protected:
    SignInPanelTest()
    {
        // Sound effects are on because two tests tell a claim's answer from a plain record by
        // whether the audio was called.
        app.SoundEffect = 1;
        board = &AddBoard<SendingBoard>();
    }
    // Joins the workers here because this destructor runs before that of BoardHarness, while app
    // still exists for them.
    ~SignInPanelTest() override { app.JoinWebPageWorkers(); }
    // The cast holds because the constructor adds a SendingBoard; a test that replaced board with
    // another type would break it.
    SendingBoard& Board() { return static_cast<SendingBoard&>(*board); }
    void Data(const std::vector<uint8_t>& record) { board->OnSignInPanelData(record.data(), record.size()); }
};

TEST_F(SignInPanelTest, DayStatesFollowTheRecord)
{
    // A claimed day's button is hidden, a claimable one is shown and takes input, and an open one
    // is shown but takes no input.
    enum Day { Claimed, Claimable, Open };
    struct Case {
        int32_t claimed;
        bool open;
        Day days[5];
        bool shine;
    };
    // While open, the claimable day is the one after those claimed, kept within the five: 2
    // claimed makes index 2 claimable, 7 still leaves index 4 claimable, and -3 counts as 0. When
    // closed no day is claimable and the shine stays off, so 2 claimed leaves three buttons that
    // can be seen but not pressed.
    const Case cases[] = {
        {2, true, {Claimed, Claimed, Claimable, Open, Open}, true},
        {7, true, {Claimed, Claimed, Claimed, Claimed, Claimable}, true},
        {0, true, {Claimable, Open, Open, Open, Open}, true},
        {-3, true, {Claimable, Open, Open, Open, Open}, true},
        {2, false, {Claimed, Claimed, Open, Open, Open}, false},
        {5, false, {Claimed, Claimed, Claimed, Claimed, Claimed}, false},
    };
    // The panel shown, so the day buttons show with it.
    Data(SignIn(1, 0, false));
    ASSERT_NE(board->signInPanel, nullptr);
    board->signInPanel->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.claimed) + (c.open ? " open" : " closed"));
        // The cases reuse one board, so each record must also undo what the one before it set.
        Data(SignIn(1, c.claimed, c.open));
        EXPECT_TRUE(board->signInPanel->IsShown());
        ASSERT_NE(board->signInPanel, nullptr);
        EXPECT_TRUE(board->signInButton->IsShown());
        for (int k = 0; k < 5; ++k) {
            ImageButton* day = board->signInDays[static_cast<size_t>(k)];
            ASSERT_NE(day, nullptr);
            EXPECT_EQ(day->IsShown() != 0, c.days[k] != Claimed) << k;
            EXPECT_EQ(day->IsInputEnabled() != 0, c.days[k] == Claimable) << k;
        }
        EXPECT_EQ(board->signInShine->IsShown() != 0, c.shine);
        if (c.shine) {
            EXPECT_DOUBLE_EQ(board->signInShine->GetX(), 40);
            // The shine lies over the sign-in button, 68 above the table's bottom edge.
            EXPECT_DOUBLE_EQ(board->signInShine->GetY(), kTableHeight - 68);
        }
    }
    // Off: button, panel and shine go away.
    board->signInPanel->Show();
    // Two claimed days in an open record lit the shine in the first case above, so its absence
    // here comes from the enabled word being 0.
    Data(SignIn(0, 2, true));
    EXPECT_FALSE(board->signInButton->IsShown());
    EXPECT_FALSE(board->signInPanel->IsShown());
    EXPECT_FALSE(board->signInShine->IsShown());
}

TEST_F(SignInPanelTest, ThePanelKeepsItsVisibilityAndTheButtonsWork)
{
    Data(SignIn(1, 2, true));
    CanvasObject* panel = board->signInPanel;
    ASSERT_NE(panel, nullptr);
    // A record alone does not open the panel; that takes the button.
    EXPECT_FALSE(panel->IsShown());
    EXPECT_DOUBLE_EQ(panel->GetX(), kTableWidth / 2);
    // The days sit on the panel.
    EXPECT_DOUBLE_EQ(board->signInDays[2]->GetX(), panel->GetLeft() + 96 + 210);
    EXPECT_DOUBLE_EQ(board->signInDays[2]->GetY(), panel->GetTop() + 229);
    board->signInButton->Click();
    Frame();
    EXPECT_TRUE(panel->IsShown());
    // Three claimed days make index 3 the claimable day, which the click below needs. The open
    // panel must also survive a new record.
    Data(SignIn(1, 3, true));
    EXPECT_TRUE(panel->IsShown());
    // A day button claims with the own seat.
    board->signInDays[3]->Click();
    Frame();
    ASSERT_EQ(Board().sent.size(), 1u);
    EXPECT_EQ(Board().sent[0].code, 19840342);
    // The payload is the seat as a 32-bit number, and four zero bytes mean seat 0.
    EXPECT_EQ(Board().sent[0].data, std::vector<uint8_t>(4, 0));
    // The answer redraws with its sound.
    audio->ClearCalls();
    const std::vector<uint8_t> answer = SignIn(1, 4, false);
    board->OnSignInAnswer(answer.data(), answer.size());
    // With four days claimed, the day at index 3 has turned from claimable to claimed and its
    // button goes.
    EXPECT_FALSE(board->signInDays[3]->IsShown());
    EXPECT_FALSE(audio->Calls().empty());
    board->signInClose->Click();
    Frame();
    EXPECT_FALSE(panel->IsShown());
}

TEST_F(SignInPanelTest, ThePeriodReadsAsDates)
{
    const std::vector<uint8_t> bytes = SignIn(1, 0, true);
    EXPECT_EQ(SignInPeriodText(ReadSignInRecord(bytes.data(), bytes.size())),
              "2026年12月1日—2026年12月5日");
    // A short record reads as zeros.
    EXPECT_EQ(ReadSignInRecord(bytes.data(), 6).FirstDay(), 20261201 & 0xFFFF);
    EXPECT_EQ(ReadSignInRecord(bytes.data(), 6).LastDay(), 0);
}

TEST_F(SignInPanelTest, ExchangeNoticesShowTheButtonAndTheTickets)
{
    board->exchangeButton->Hide();
    // Values of zero or below mean no activity: they are stored as -1 and do not bring the button
    // back.
    for (int32_t value : {0, -4}) {
        const std::vector<uint8_t> notice = Notice(5001, value);
        board->OnExchangeActivity(notice.data(), notice.size());
        EXPECT_FALSE(board->exchangeButton->IsShown());
        EXPECT_EQ(board->exchangeValue, -1);
    }
    const std::vector<uint8_t> activity = Notice(5001, 7);
    board->OnExchangeActivity(activity.data(), activity.size());
    EXPECT_TRUE(board->exchangeButton->IsShown());
    EXPECT_EQ(board->exchangeValue, 7);

    // Another user's tickets: nothing.
    const std::vector<uint8_t> other = Notice(5002, 3);
    board->OnTicketsWon(other.data(), other.size());
    EXPECT_TRUE(chatLines.empty());
    // Own tickets: the line, then the four steps.
    const std::vector<uint8_t> won = Notice(5001, 3);
    board->OnTicketsWon(won.data(), won.size());
    ASSERT_EQ(chatLines.size(), 1u);
    EXPECT_EQ(chatLines[0], " <z=qv系统通知> 恭喜您获得<c=255> 3 <>张兑换券 \r\n");
    EXPECT_EQ(board->ticketDigits->GetValue(), 3);
    std::vector<std::string> seen;
    // Samples the animation every 30 ms, for at most 12 seconds, so a sequence that stalls ends in
    // a failed comparison and not in an endless loop.
    for (int i = 0; i < 400 && seen.size() < 4; ++i) {
        Frame(30);
        std::string now;
        for (EngineObject* o : {static_cast<EngineObject*>(board->ticketAnimations[0]),
                                static_cast<EngineObject*>(board->ticketAnimations[1]),
                                static_cast<EngineObject*>(board->ticketAnimations[2]),
                                static_cast<EngineObject*>(board->ticketDigits)})
            now += o->IsShown() ? '1' : '0';
        // Keeps a state when it differs from the last one kept, and skips the hidden state before
        // the first picture, so the list does not depend on how many frames a step lasts.
        if (seen.empty() ? now != "0000" : now != seen.back())
            seen.push_back(now);
    }
    // The digits are the fourth mark: they appear together with the second picture and leave with
    // it.
    EXPECT_EQ(seen, (std::vector<std::string>{"1000", "0101", "0010", "0000"}));

    // Without the pictures the line still comes.
    board->ticketAnimations[1] = nullptr;
    board->OnTicketsWon(won.data(), won.size());
    EXPECT_EQ(chatLines.size(), 2u);
}

TEST_F(SignInPanelTest, TheExchangeButtonOpensAndClosesTheDialog)
{
    platform::RecordingShell shell;
    testing_support::TestHallStart hall(app, shell);
    app.AddSignedHost("exchange.test");
    testing_support::SignAnswerer signer(app, *hall.link);
    // Three files must agree for the page to open: this one names the exchange host, the next
    // tells where the hall's program lies, and the domain list is found in the Share folder beside
    // that program.
    ASSERT_TRUE(platform::WriteWholeFile(folder / "zabrik.ini", "[Web]\nExchangeHost=exchange.test\n"));
    // The hall's domain list allows the exchange host.
    ASSERT_TRUE(platform::WriteWholeFile(system / "wnhb.ini", "[SYSTEM]\nExePath=" + folder.Path() + "hall/hall.exe\n"));
    platform::CreateDirectories(folder / "hall/Share/advert");
    ASSERT_TRUE(platform::WriteWholeFile(folder / "hall/Share/advert/domain.dat",
                                         testing_support::DomainListRecord("exchange.test")));

    // No activity: the notice only.
    board->OpenExchange();
    // A new board's exchangeValue is -1, so this press finds no activity and leaves exchangeDialog
    // at 0, the value for no dialog.
    ASSERT_EQ(frame->boxes.size(), 1u);
    EXPECT_EQ(frame->boxes[0].text, "兑换活动已失效！");
    EXPECT_EQ(frame->boxes[0].seconds, 10);
    EXPECT_EQ(frame->boxes[0].flags, 0x34u);
    EXPECT_EQ(frame->boxes[0].icon, "zqf抱歉");
    EXPECT_EQ(board->exchangeDialog, 0u);

    board->exchangeValue = 7;
    board->OpenExchange();
    // The board keeps the dialog's id and not a pointer, so a dialog that has been destroyed is
    // looked up as null.
    auto* dialog = dynamic_cast<CExchangeDialog*>(board->FindObjectById(board->exchangeDialog));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    ASSERT_NE(dialog->GetPageView(), nullptr);
    const std::string page = dialog->GetPageView()->GetCurrentUrl();
    // The address carries the board's time. No Frame has run since the dialog opened, so GetTime
    // still gives the value that was used.
    const std::string want = "http://exchange.test/Activity/Index?activityId=7&_t=" + std::to_string(board->GetTime());
    EXPECT_EQ(page, want + "&uid=7001&sign=S1");

    // A second press closes the visible dialog; the next opens a new one.
    const uint32_t first = board->exchangeDialog;
    board->OpenExchange();
    Frame();
    Frame();
    EXPECT_EQ(board->FindObjectById(first), nullptr);
    EXPECT_EQ(board->exchangeDialog, 0u);
    board->OpenExchange();
    ASSERT_NE(board->exchangeDialog, 0u);
    EXPECT_NE(board->exchangeDialog, first);

    // A dialog that closed itself is found gone: the press opens a new one.
    auto* second = dynamic_cast<CExchangeDialog*>(board->FindObjectById(board->exchangeDialog));
    // The id is saved first, since the dialog pointer must not be used after the frames below have
    // removed the object.
    const uint32_t secondId = board->exchangeDialog;
    second->OnOpenLink(std::make_unique<CHallLinkHandler>(nullptr, "qvaapp://memberclose/"));
    Frame();
    Frame();
    EXPECT_EQ(board->FindObjectById(secondId), nullptr);
    board->OpenExchange();
    EXPECT_NE(board->FindObjectById(board->exchangeDialog), nullptr);
}

TEST_F(SignInPanelTest, TheNotificationsReachTheBoardsPanels)
{
    ASSERT_EQ(app.GetMainGame(), board);
    // The payload is zero-filled, which ends both strings: the copies take 17 and 15 characters
    // without their terminators.
    std::vector<uint8_t> qr(kQrPayloadBytes, 0);
    qr[0] = 1;
    std::memcpy(qr.data() + kQrUrlOffset, "http://a.test/q17", 17);
    qr[kQrLinkFlagOffset] = 1;
    std::memcpy(qr.data() + kQrLinkOffset, "https://m.test/", 15);
    app.GetNotify()->Dispatch(211920, qr.data(), qr.size());
    auto* panel = dynamic_cast<QrCodePanel*>(board->FindQrModule());
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->GetButton(), nullptr);
    EXPECT_EQ(panel->GetLink(), "https://m.test/");

    board->exchangeButton->Hide();
    const std::vector<uint8_t> activity = Notice(5001, 9);
    app.GetNotify()->Dispatch(400001, activity.data(), activity.size());
    EXPECT_EQ(board->exchangeValue, 9);
    EXPECT_TRUE(board->exchangeButton->IsShown());
    const std::vector<uint8_t> won = Notice(5001, 2);
    app.GetNotify()->Dispatch(400002, won.data(), won.size());
    // One line in all: the tickets notice writes to the chat and the activity notice does not.
    ASSERT_EQ(chatLines.size(), 1u);
    EXPECT_EQ(board->ticketDigits->GetValue(), 2);
}

TEST_F(SignInPanelTest, TheServersSignInMessagesReachThePanel)
{
    struct Case {
        uint32_t id;
        std::vector<uint8_t> record;
        bool buttonShown;
        int32_t daysClaimed;
        bool chime;  // the claim's answer sounds
    };
    // The cases run in order on one board. The short record leaves the claimed days at 0 although
    // the record before it had 3, and the last case hides the button but still stores its 4 days.
    const Case cases[] = {
        {GAME_MSG_SIGN_IN_PANEL, SignIn(1, 2, true), true, 2, false},
        {GAME_MSG_SIGN_IN_ANSWER, SignIn(1, 3, false), true, 3, true},
        // A short record reads as zero-filled: signed in, nothing claimed.
        {GAME_MSG_SIGN_IN_PANEL, {1, 0, 0, 0, 5, 0}, true, 0, false},
        // No sign-in: the button goes.
        {GAME_MSG_SIGN_IN_PANEL, SignIn(0, 4, true), false, 4, false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or the answer's sound would count for the cases after it.
        audio->ClearCalls();
        app.GetNotify()->Dispatch(static_cast<int32_t>(c.id), c.record.data(), c.record.size());
        EXPECT_EQ(board->signInButton->IsShown() != 0, c.buttonShown) << c.id << " " << c.daysClaimed;
        EXPECT_EQ(board->signInRecord.DaysClaimed(), c.daysClaimed) << c.id;
        EXPECT_EQ(!audio->Calls().empty(), c.chime) << c.id << " " << c.daysClaimed;
    }
}

}  // namespace

/*
 * Checks that a message box answers once at most, whichever comes first: a button, the close
 * button or the end of the countdown. Show builds a box with the given or the fixture's answer
 * messages, each Frame(1000) brings one countdown tick, and Count and Answers tell what has
 * reached the actor. Since actor->received gathers answers across boxes, it is cleared between
 * rounds. Further tests check the layout, measured in font sizes, and which links the OK button
 * opens, as recorded in shell.opened.
 */
#include "framework/frame/GameMessageBox.h"

#include "engine/objects/PictureObject.h"
#include "framework/app/HallRecords.h"
#include "tests/framework/frame/MessageBoxFixture.h"
#include "tests/support/SignAnswerer.h"

#include <cstring>
#include <thread>

namespace message_box_test {
namespace {

class GameMessageBoxTest : public MessageBoxTest {
protected:
    GameMessageBox* Show(int seconds, uint32_t flags, const EngineMessage& ok, const EngineMessage& cancel)
    {
        auto* box = NewBox<GameMessageBox>();
        // The first null is the place of the icon picture; the layout test needs an icon and so
        // calls Create itself.
        box->Create("系统消息", ok, cancel, seconds, flags, nullptr, nullptr, nullptr);
        box->SetPosition(kViewWidth / 2, kViewHeight / 2);
        return box;
    }
    GameMessageBox* Show(int seconds, uint32_t flags) { return Show(seconds, flags, Ok(), Cancel()); }
};

TEST_F(GameMessageBoxTest, CountdownAnswersByItself)
{
    struct Case {
        int seconds;
        uint32_t flags;
        uint32_t answer;  // 0: none
    };
    // An expiry answers OK unless GAME_BOX_EXPIRY_CANCELS is set, and that flag works in a box
    // without a Cancel button too. With 0 seconds there is no countdown, so the flag has nothing
    // to act on.
    const Case cases[] = {
        {5, 0, kOkCode},
        {5, GAME_BOX_EXPIRY_CANCELS, kCancelCode},
        {5, GAME_BOX_TWO_BUTTONS | GAME_BOX_EXPIRY_CANCELS, kCancelCode},
        {0, GAME_BOX_EXPIRY_CANCELS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, flags " << c.flags);
        actor->received.clear();
        GameMessageBox* box = Show(c.seconds, c.flags);
        Frame();
        EXPECT_EQ(box->GetCountdownCanvas() != nullptr, c.seconds > 0);
        // The starting value is stored before any tick, so 5 seconds give six entries.
        std::vector<int> shown{box->GetCountdown()};
        for (int tick = 1; tick <= c.seconds; ++tick) {
            Frame(1000);
            shown.push_back(box->GetCountdown());
            EXPECT_EQ(Answers(), 0) << "tick " << tick;
        }
        // Nothing ends this box by itself, so it is removed by hand before the next round.
        if (c.answer == 0) {
            for (int i = 0; i < 10; ++i)
                Frame(1000);
            EXPECT_EQ(Answers(), 0);
            EXPECT_FALSE(box->IsAnswered());
            objects->RemoveObject(box->GetId());
            continue;
        }
        EXPECT_EQ(shown, (std::vector<int>{5, 4, 3, 2, 1, 0}));
        // Reaching 0 is not yet the answer: five ticks take the countdown from 5 to 0 and the next
        // one sends it, so a box of n seconds answers on tick n + 1.
        Frame(1000);  // the sixth tick
        EXPECT_EQ(Count(c.answer), 1);
        EXPECT_EQ(Answers(), 1);
        // More ticks after the answer would show a timer that goes on answering.
        for (int i = 0; i < 4; ++i)
            Frame(1000);
        EXPECT_EQ(Answers(), 1);
    }
}

TEST_F(GameMessageBoxTest, AnswersOnceWhenCountdownMeetsClick)
{
    // With 1 second the first tick already brings the countdown to 0, which leaves the answer to
    // the very next tick.
    GameMessageBox* box = Show(1, 0);
    Frame();
    Frame(1000);
    EXPECT_EQ(box->GetCountdown(), 0);
    // The click is handled first in the frame whose timed events bring the last tick.
    actor->PostMessage(EngineMessage(box->GetId(), GAME_BOX_MSG_OK, 0, 0));
    Frame(1000);
    EXPECT_EQ(Count(kOkCode), 1);
    for (int i = 0; i < 5; ++i)
        Frame(1000);
    EXPECT_EQ(Answers(), 1);

    // The same with Cancel against an expiry that cancels, and both buttons at once.
    actor->received.clear();
    box = Show(1, GAME_BOX_TWO_BUTTONS | GAME_BOX_EXPIRY_CANCELS);
    Frame();
    Frame(1000);
    // OK is posted before Cancel, and the expiry would send Cancel as well. One OK and one answer
    // in total therefore mean that the first message handled wins over both others.
    actor->PostMessage(EngineMessage(box->GetId(), GAME_BOX_MSG_OK, 0, 0));
    actor->PostMessage(EngineMessage(box->GetId(), GAME_BOX_MSG_CANCEL, 0, 0));
    Frame(1000);
    for (int i = 0; i < 5; ++i)
        Frame(1000);
    EXPECT_EQ(Count(kOkCode), 1);
    EXPECT_EQ(Answers(), 1);
}

TEST_F(GameMessageBoxTest, CloseButtonAnswersCancelOnlyWithTwoButtons)
{
    GameMessageBox* box = Show(0, GAME_BOX_TWO_BUTTONS);
    ASSERT_NE(box->GetCloseButton(), nullptr);
    box->GetCloseButton()->Click();
    Frame();
    EXPECT_EQ(Count(kCancelCode), 1);
    EXPECT_EQ(Answers(), 1);

    actor->received.clear();
    // Without a Cancel button closing counts as OK, although Show still hands a Cancel message to
    // Create.
    box = Show(0, 0);
    EXPECT_EQ(box->GetCancelButton(), nullptr);
    box->GetCloseButton()->Click();
    Frame();
    EXPECT_EQ(Count(kOkCode), 1);
    EXPECT_EQ(Answers(), 1);
}

TEST_F(GameMessageBoxTest, EmptyOkMessageOnlyRemovesTheBox)
{
    // A default EngineMessage as the OK answer means there is nobody to tell; the click still has
    // to mark the box answered and take it away.
    GameMessageBox* box = Show(0, 0, EngineMessage(), Cancel());
    // Kept for the lookup at the end, when the box pointer is no longer valid.
    const uint32_t id = box->GetId();
    box->GetOkButton()->Click();
    // The box can still be read right after the click; it is the frames below that remove it.
    EXPECT_TRUE(box->IsAnswered());
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(Answers(), 0);
    EXPECT_EQ(actor->FindObjectById(id), nullptr);
}

TEST_F(GameMessageBoxTest, SizesAndButtonPlaces)
{
    GameMessageBox* box = Show(12, GAME_BOX_TWO_BUTTONS);
    const int margin = kFont * 3 / 2;
    // The text column is 17 font sizes wide even for this short text.
    EXPECT_EQ(box->GetTextWidth(), 17 * kFont);
    EXPECT_EQ(box->GetTextHeight(), 4 * kFont);  // one short line: the minimum
    const EngineRect& client = box->GetDestRect(NineGridPanel::kClient);
    EXPECT_EQ(client.right - client.left, margin + 17 * kFont + margin);
    // The 24 is the button row. Its middle lies at 6 * kFont + 12, as centreY says below, which
    // leaves one kFont under the row.
    EXPECT_EQ(client.bottom - client.top, 24 + 2 * kFont + 4 * kFont + kFont);
    // Asked once through the box and once straight through its base class, so a title kept in only
    // one of them would show.
    EXPECT_EQ(box->GetCaption(), "Zabrik");
    EXPECT_EQ(box->NineGridPanel::GetCaption(), "Zabrik");

    const double centreY = box->GetTop() + client.top + 4 * kFont + 2 * kFont + 12;
    // X and Y are centres. The two buttons are not mirrored: OK lies 40 left of the box's middle
    // and Cancel 41 right of it.
    EXPECT_DOUBLE_EQ(box->GetOkButton()->GetX(), box->GetX() - 10 - 30);
    EXPECT_DOUBLE_EQ(box->GetCancelButton()->GetX(), box->GetX() + 10 + 31);
    EXPECT_DOUBLE_EQ(box->GetOkButton()->GetY(), centreY);
    EXPECT_DOUBLE_EQ(box->GetCancelButton()->GetY(), centreY);
    // Close button: right edge 7 inside the box, top 1 below it.
    EXPECT_DOUBLE_EQ(box->GetCloseButton()->GetRight(), box->GetRight() - 7);
    EXPECT_DOUBLE_EQ(box->GetCloseButton()->GetTop(), box->GetTop() + 1);
    // Countdown: two digits wide, its right edge at the text's, level with the buttons.
    CanvasObject* countdown = box->GetCountdownCanvas();
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->GetWidth(), kFont * 2 / 2);
    EXPECT_DOUBLE_EQ(countdown->GetRight(), box->GetTextCanvas()->GetRight());
    EXPECT_DOUBLE_EQ(countdown->GetY(), centreY);

    // One button: centred. An icon: half a margin before it, its width before the text.
    box = NewBox<GameMessageBox>();
    box->Create("x", Ok(), Cancel(), 0, GAME_BOX_ICON, "portrait", nullptr, nullptr);
    EXPECT_DOUBLE_EQ(box->GetOkButton()->GetX(), box->GetX());
    EXPECT_EQ(box->GetIconWidth(), 32);
    const EngineRect& client2 = box->GetDestRect(NineGridPanel::kClient);
    // The text keeps its full 17 font sizes; the icon's 32 pixels are added to the box, and only
    // the left margin is halved.
    EXPECT_EQ(client2.right - client2.left, margin / 2 + 17 * kFont + 32 + margin);
    ASSERT_NE(box->GetIcon(), nullptr);
    EXPECT_DOUBLE_EQ(box->GetIcon()->GetLeft(), box->GetLeft() + client2.left + margin / 2);
    EXPECT_DOUBLE_EQ(box->GetIcon()->GetTop(), box->GetTop() + client2.top + kFont);
    EXPECT_DOUBLE_EQ(box->GetTextCanvas()->GetLeft(), box->GetLeft() + client2.left + margin / 2 + 32);

    // A long text wraps and grows the box.
    box = NewBox<GameMessageBox>();
    // 204 letters. At half a font size each, 34 fit in a line, so they need six lines against the
    // minimum of four.
    const std::string longText(17 * 6 * 2, 'a');
    box->Create(longText.c_str(), Ok(), Cancel(), 0, 0, nullptr, nullptr, nullptr);
    EXPECT_GT(box->GetTextHeight(), 4 * kFont);
}

using testing_support::SignAnswerer;

TEST_F(GameMessageBoxTest, OkOpensOnlyWebLinksAndSignsOnlyListedHosts)
{
    app.AddSignedHost("shop.example.com");
    // Has to exist before the first click, because the signature S1 in the first row comes from
    // its answer.
    SignAnswerer hall(app, *link);
    struct Case {
        std::string link;
        int kind;
        std::vector<std::string> opened;
    };
    // A link is signed only with kind 1 and a listed host. The first row meets both and gets uid
    // and sign appended; the second fails on the host and the third on the kind, so both open
    // unchanged. The last three are neither http nor https and open nothing.
    const Case cases[] = {
        {"http://shop.example.com/match?id=3", 1, {"http://shop.example.com/match?id=3&uid=7001&sign=S1"}},
        {"http://other.example.org/x", 1, {"http://other.example.org/x"}},
        {"https://shop.example.com/p", 0, {"https://shop.example.com/p"}},
        {"file:///etc/passwd", 1, {}},
        {"javascript:alert(1)", 1, {}},
        {"calc.exe", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        shell.opened.clear();
        GameMessageBox* box = Show(0, GAME_BOX_TWO_BUTTONS);
        box->SetLink(c.link.c_str(), c.kind);
        box->GetOkButton()->Click();
        // The second click must not open the page again: the expected lists hold one link at most.
        box->GetOkButton()->Click();
        // Pages are opened from worker threads, so these are joined before shell.opened is read;
        // otherwise the comparison could run too early.
        app.JoinWebPageWorkers();
        EXPECT_EQ(shell.opened, c.opened);
        Frame();
    }
    // Cancel opens nothing.
    shell.opened.clear();
    GameMessageBox* box = Show(0, GAME_BOX_TWO_BUTTONS);
    // With OK this link would be signed and opened, so an empty list is due to Cancel alone.
    box->SetLink("http://shop.example.com/", 1);
    box->GetCancelButton()->Click();
    app.JoinWebPageWorkers();
    EXPECT_TRUE(shell.opened.empty());
}

}  // namespace
}  // namespace message_box_test

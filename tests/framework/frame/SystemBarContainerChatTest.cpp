/*
 * Follows chat text in both directions through the side bar container. Outgoing text runs from the
 * edit, a quick phrase or a routed emote into SendChatText, which cuts it, throttles it, offers it
 * to the application as a command and then sends it to the server. Incoming records are built as
 * raw bytes, passed by address in a message and read back as the lines or text runs the chat box
 * shows. The clock is moved by hand, so the two-second wait is tested exactly and without
 * sleeping.
 */
#include "framework/frame/SystemBarContainer.h"

#include "engine/widgets/EditBox.h"
#include "engine/widgets/PopupMenu.h"
#include "framework/frame/ChatTextView.h"
#include "tests/framework/frame/SystemBarFixture.h"

namespace system_bar_test {
namespace {

constexpr const char* kWide = "中";  // two bytes

// "a" and then two-byte characters, `bytes` long in all (bytes is odd).
std::string MixedText(size_t bytes)
{
    // The single leading byte makes every later character start at an odd offset, so an even limit
    // falls in the middle of one. The length runs 1, 3, 5 and so on, which is why an odd length is
    // met exactly: 299 is 1 + 2 x 149.
    std::string text = "a";
    while (text.size() < bytes)
        text += kWide;
    return text;
}

class ChatSendTest : public SystemBarTest {
protected:
    // The connection comes first, then the container, and the input bar is looked up last because
    // it is found by name inside the container.
    ChatSendTest()
    {
        Connect();
        container = NewContainer();
        container->SetArea(EngineRect{700, 30, 951, 670});
        bar = dynamic_cast<InputBar*>(container->FindObjectByName(InputBar::kName));
    }
    void Type(const char* text)
    {
        bar->GetEdit()->Clear();
        bar->SetInputText(text);
    }
    // Sends through the edit's Enter, as the player does.
    void Enter(const char* text)
    {
        Type(text);
        bar->Submit();
    }
    // Waits until the server has taken that many chat requests before reading them; reading at
    // once could miss a text still on its way.
    std::vector<std::string> WaitForChats(int count)
    {
        EXPECT_TRUE(server.WaitForRequest(201211, 5000, count));
        return ServerChats();
    }
    SystemBarContainer* container = nullptr;
    InputBar* bar = nullptr;
};

TEST_F(ChatSendTest, TextsAreCutToWholeCharactersAndTheServerGetsTheFirst61Bytes)
{
    // 299 bytes: the character at bytes 249 and 250 does not fit a member's 250.
    const std::string text = MixedText(299);
    app.seatPlayers_[0].flags |= kPlayerFlagMember;
    container->SendChatText(text);
    ASSERT_EQ(app.commands.size(), 1u);
    // The application sees the member's text at 249 bytes, while the server's copy of the same
    // text, checked below, stops at 61: one "a" and 30 whole characters.
    EXPECT_EQ(app.commands[0], text.substr(0, 249));
    // Steps past the throttle, which would otherwise drop the second text.
    clock.AdvanceMilliseconds(2000);
    app.seatPlayers_[0].flags &= ~kPlayerFlagMember;
    container->SendChatText(text);
    ASSERT_EQ(app.commands.size(), 2u);
    // Without the member flag the text is cut to 59 bytes, "a" and 29 characters. That is below
    // the server's 61, so both sides get the same text.
    EXPECT_EQ(app.commands[1], text.substr(0, 59));
    EXPECT_EQ(WaitForChats(2), (std::vector<std::string>{text.substr(0, 61), text.substr(0, 59)}));

    // A final lead byte without its trail is not sent either.
    clock.AdvanceMilliseconds(2000);
    container->SendChatText(std::string("ab") + '\xD6');
    EXPECT_EQ(app.commands.back(), "ab");
}

TEST_F(ChatSendTest, TheFirstTextGoesAtOnceAndLaterOnesWaitTwoSeconds)
{
    Enter("one");
    EXPECT_EQ(bar->GetInputLineCount(), 0);
    clock.AdvanceMilliseconds(1999);
    // At 1999 ms the text is dropped, and the drop does not restart the wait: one millisecond
    // later, 2000 ms after "one", the next text passes.
    Enter("two");
    EXPECT_NE(bar->GetInputLineCount(), 0) << "a dropped text stays in the edit";
    clock.AdvanceMilliseconds(1);
    Enter("three");
    EXPECT_EQ(bar->GetInputLineCount(), 0);
    EXPECT_EQ(WaitForChats(2), (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(app.commands, (std::vector<std::string>{"one", "three"}));
}

TEST_F(ChatSendTest, AdministratorsAndOfflineRunsAreNotThrottled)
{
    for (int offline : {0, 1}) {
        SCOPED_TRACE(offline);
        app.offline_ = offline;
        // The flag is cleared for the offline round, so that being offline is the only reason left
        // for "y" to pass.
        app.seatPlayers_[0].flags = offline ? 0 : kPlayerFlagAdmin;
        app.commands.clear();
        container->SendChatText("x");
        // The clock has not moved since "x"; the throttle would drop this text for an ordinary
        // player who is online.
        container->SendChatText("y");
        EXPECT_EQ(app.commands, (std::vector<std::string>{"x", "y"}));
    }
}

TEST_F(ChatSendTest, AChatCommandThatAnswersStopsTheText)
{
    // The command hook now reports the text as handled. The edit is emptied as after a sent text,
    // but nothing goes to the server, as the list holding only "after" shows below.
    app.stopCommands = 1;
    Enter("/cmd");
    EXPECT_EQ(app.commands, (std::vector<std::string>{"/cmd"}));
    EXPECT_EQ(bar->GetInputLineCount(), 0);
    app.stopCommands = 0;
    // Keeps the throttle out of the picture, whether or not the command counted as a sent text.
    clock.AdvanceMilliseconds(2000);
    Enter("after");
    EXPECT_EQ(WaitForChats(1), (std::vector<std::string>{"after"}));
}

TEST_F(ChatSendTest, OfflineTheOwnLineIsShownOnlineNothing)
{
    container->SendChatText("hi");
    // The text has reached the server by the time the chat is checked, so the empty chat means
    // that an online player's line is not echoed locally.
    ASSERT_EQ(WaitForChats(1).size(), 1u);
    EXPECT_EQ(Shown(*container), "");
    app.offline_ = 1;
    container->SendChatText("hello");
    EXPECT_EQ(Shown(*container), " 我说: hello\n");
}

TEST_F(ChatSendTest, QuickPhrasesAreSentAndTheListHides)
{
    bar->AddQuickPhrase("快点");
    PopupMenu* list = bar->GetQuickChatList();
    ASSERT_NE(list, nullptr);
    list->Show();
    // The message carries only the address of the characters, so the string has to live until the
    // handler has returned. The second parameter is the list that is to be hidden.
    std::string phrase = "快点";
    Send(container, EV_INPUTBAR_QUICK_PHRASE, reinterpret_cast<uintptr_t>(phrase.c_str()),
         reinterpret_cast<uintptr_t>(list));
    EXPECT_EQ(list->IsShown(), 0);
    EXPECT_EQ(WaitForChats(1), (std::vector<std::string>{"快点"}));
}

TEST_F(ChatSendTest, RoutedTextsGoIntoTheEditOrOutAsChat)
{
    // Forced, or while the edit holds text: into the edit.
    EXPECT_TRUE(container->RouteText("#微笑", 0, 1));
    EXPECT_TRUE(container->RouteText("#大哭", 0, 0));
    auto text = bar->GetEdit()->GetText();
    EXPECT_STREQ(text.get(), "#微笑#大哭");
    EXPECT_TRUE(app.commands.empty());
    // An empty edit: the text goes out at once.
    bar->GetEdit()->Clear();
    std::string emote = "#呲牙";
    Send(container, EV_BARS_ROUTE_TEXT, reinterpret_cast<uintptr_t>(emote.c_str()));
    EXPECT_EQ(WaitForChats(1), (std::vector<std::string>{"#呲牙"}));
    EXPECT_EQ(bar->GetInputLineCount(), 0);
}

TEST_F(ChatSendTest, AnAvatarPressAsksTheServerForThePlayersDetail)
{
    Send(container, EV_BARS_PLAYER_DETAIL, 8002);
    ASSERT_TRUE(server.WaitForRequest(201230, 5000));
    const std::vector<gameserver::RequestEntry> requests = server.Transcript();
    const gameserver::RequestEntry& last = requests.back();
    // The user id occupies bytes 8 to 11, so the body needs at least 12 bytes before it can be
    // read.
    ASSERT_GE(last.body.size(), 12u);
    int32_t user = 0;
    std::memcpy(&user, last.body.data() + 8, 4);
    EXPECT_EQ(user, 8002);
}

TEST_F(SystemBarTest, PeerTextCannotPlantLinks)
{
    app.seatPlayers_[1].userId = 8002;
    std::strcpy(app.seatPlayers_[1].name, "Bob");
    app.seatPlayers_[2].userId = 8003;
    // The name carries markup as well, since a speaker's name is put in front of the text and goes
    // through the same display.
    std::strcpy(app.seatPlayers_[2].name, "<url=http://x.example>Z<>");
    SystemBarContainer* container = NewContainer();
    container->SetArea(EngineRect{700, 30, 951, 670});
    auto* box = dynamic_cast<ChatBox*>(container->FindObjectByName(ChatBox::kName));
    ASSERT_NE(box, nullptr);
    struct Case {
        int32_t user;
        const char* text;
        const char* shown;
        uint32_t textColour;  // of the text's first character; 0: not checked
    };
    // Link and event tags are shown as plain characters and a closing "<>" vanishes, while a bare
    // colour tag still works and disappears from the text. An emote code is shown in brackets.
    const Case cases[] = {
        {8002, "<url=http://x.example>a<>", " Bob说: <url=http://x.example>a", 0},
        {8002, "<url_text=../a,b>", " Bob说: <url_text=../a,b>", 0},
        {8002, "<c=255,e=l>x<>", " Bob说: <c=255,e=l>x", 0},
        {8002, "<url_btn=http://x.example,go>", " Bob说: <url_btn=http://x.example,go>", 0},
        {8002, "<c=255>red", " Bob说: red", 0x0000FF},
        {8002, "#微笑", " Bob说: (#微笑)", 0},
        {8003, "hi", " <url=http://x.example>Z说: hi", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        container->ClearChat();
        std::vector<uint8_t> body = Body({{0, c.user}}, {{48, c.text}});
        Send(container, EV_BARS_PLAYER_CHAT, reinterpret_cast<uintptr_t>(body.data()));
        std::string shown;
        // The runs are checked one by one, not just the joined text: a link could look right on
        // screen and still be clickable.
        for (const chat_test::TextRun& run : Runs(*box->GetView())) {
            EXPECT_EQ(run.flags & RTN_LINK, 0u) << run;
            EXPECT_EQ(run.link, "") << run;
            shown += run.text;
        }
        EXPECT_EQ(shown, std::string(c.shown) + "\n");
        if (c.textColour != 0) {
            // The colour is taken from the last run, and the mask drops the top byte, leaving the
            // colour alone.
            EXPECT_EQ(Runs(*box->GetView()).back().colour & 0xFFFFFF, c.textColour);
        }
    }
}

TEST_F(SystemBarTest, TableChatLinesNameTheSpeakerOrTheOwnUser)
{
    app.seatPlayers_[1].userId = 8002;
    std::strcpy(app.seatPlayers_[1].name, "Bob");
    SystemBarContainer* container = NewContainer();
    struct Case {
        int32_t user;
        int32_t kind;
        const char* text;
        const char* shown;
    };
    // Kind 8 puts the speaker in front and needs a known user, so 9999 shows nothing. Kind 2 shows
    // the text alone with its colour tag applied, and kind 5 is ignored.
    const Case cases[] = {
        {kOwnUser, 8, "hi", " 我说: hi"},
        {8002, 8, "<url=http://x.example>a<>", " Bob说: <url=http://x.example>a"},
        {8002, 2, "<c=255>server", "server"},
        {9999, 8, "nobody", ""},
        {8002, 5, "other kind", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        container->ClearChat();
        // The user id lies at byte 0, the kind at byte 8 and the text starts at byte 36.
        std::vector<uint8_t> body = Body({{0, c.user}, {8, c.kind}}, {{36, c.text}});
        Send(container, EV_BARS_TABLE_NOTICE, reinterpret_cast<uintptr_t>(body.data()));
        EXPECT_EQ(Shown(*container), c.shown);
    }
}

}  // namespace
}  // namespace system_bar_test

// The frame object's match screens on the real application in a match room, the headless
// engine on a fake clock, the test game server behind the client and the fake hall link.
#include "framework/frame/GameFrameBase.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/BitmapFontText.h"
#include "engine/widgets/EventQueueObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/RichTextBox.h"
#include "framework/app/CGameClient.h"
#include "framework/app/CGameNotify.h"
#include "framework/app/HallCipher.h"
#include "framework/app/HallRecords.h"
#include "framework/frame/CGameFrameWnd.h"
#include "framework/util/GbkText.h"
#include "platform/ByteOrder.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/RecordingShell.h"
#include "platform/headless/ScriptedWindowHost.h"
#include "platform/ThreadQueue.h"
#include "tests/support/HeadlessBackends.h"
#include "tests/support/ScriptedGameServer.h"
#include "tests/support/SkinBuilder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestGameApp.h"
#include "tests/support/TestHallStart.h"
#include "tools/gameserver/GameServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Glyph strips: frame i of a word strip is grey 8 x (11 + i), digit d grey 8 x (1 + d), so
// a drawn text can be read back from its canvas.
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 10;
// Digits take steps 1 to 10 and word glyphs start at step 11, so the two sets never share a grey.
// The longest strip has 18 characters and ends at step 28, well below the 31 that still fit in a
// byte.
constexpr uint32_t kGreyStep = 0x080808;

const char* const kWordStrips[][2] = {
    {"word_waitmatchstart", "比赛倒计时:天时分秒小报名费银两通宝"},
    {"word_washturn", "定局淘汰第轮"},
    {"word_resttable", "还有桌游戏中前名晋级，"},
};

// The characters of a GBK text, one or two bytes each.
std::vector<std::string> Characters(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        // A byte above 0x80 takes the next one with it. A lead byte at the very end has no partner
        // and becomes an entry of one byte, so substr stays inside the text.
        const size_t n = static_cast<unsigned char>(text[i]) > 0x80 && i + 1 < text.size() ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Swaps the picture packages for the test skin and notes each sound by name before passing it on
// to the real implementation. The skin is borrowed, so it has to outlive the frame.
class RecordingFrame : public GameFrameBase {
public:
    explicit RecordingFrame(testing_support::SkinBuilder* skin) : skin_(skin) {}
    void LoadPackages() override { skin_->Register(*this); }
    uint32_t PlaySound(const char* name, int32_t repeat, const EngineMessage* completion) override
    {
        sounds.emplace_back(name ? name : "");
        return GameFrameBase::PlaySound(name, repeat, completion);
    }
    using GameFrameBase::detailCardUserId_;
    std::vector<std::string> sounds;

private:
    testing_support::SkinBuilder* skin_;
};

// Hands the application a recording frame and keeps a borrowed pointer to it. The skin has to be
// set before the main window is created, because the frame receives it in its constructor.
class MatchApp : public testing_support::TestGameApp {
public:
    GameFrameBase* CreateFrameObject() override
    {
        frame = new RecordingFrame(skin);
        return frame;
    }
    testing_support::SkinBuilder* skin = nullptr;
    RecordingFrame* frame = nullptr;
};

// An area that logs the frame's events and keeps the chat notices it is handed.
class LoggingArea : public AreaObject {
public:
    // Notices are kept as text and do not appear among the codes. Other messages are logged when
    // they lie from 80000000 up to, but not including, 90000000, so ordinary engine messages stay
    // out of the expected lists. All of them still reach the base class.
    int OnMessage(EngineMessage& message) override
    {
        if (message.code == EV_CHAT_NOTICE && message.param)
            notices.emplace_back(reinterpret_cast<const char*>(message.param));
        else if (message.code >= 80000000 && message.code < 90000000)
            codes.push_back(message.code);
        return AreaObject::OnMessage(message);
    }
    std::vector<uint32_t> codes;
    std::vector<std::string> notices;
};

// Each test calls Open for a fresh application, window and server, then Connect if requests are to
// be sent. Time moves only through Run, which advances the fake clock and fires the engine's
// timer. Results are read from the drawn canvases, the messages logged by the two areas, the
// recorded sounds and the server's transcript.
class MatchScreensTest : public ::testing::Test {
protected:
    MatchScreensTest()
    {
        // Word strips start at grey step 11, right after the ten steps of the digit strip, so one
        // lookup can hold both.
        for (const auto& strip : kWordStrips)
            AddStrip(strip[0], strip[1], 11);
        AddStrip("digit_waitmatchstart", "0123456789", 1);
        skin.Add("animation_WaitArrangeTable", 120, 60, 2, {0x203040, 0x304050}, 0, {100});
        skin.Add("animation_NoSignUp", 100, 50, 2, {0x405060}, 0, {100});
        for (const char* name : {"bit_Washout", "bit_MatchEnd", "bit_MatchLate", "bit_SystemCancel", "bit_SelfCancel",
                                 "bit_WaitSignUpCheck", "bit_SystemRejected", "bit_MatchStarted"})
            skin.Add(name, 90, 40, 1, {0x506070});
        skin.Add("animation_MatchBegin", 200, 80, 2, {0x607080}, 0, {100});
        skin.Add("animation_MatchEnd", 210, 90, 2, {0x708090}, 0, {100});
        skin.Add("bit_RestPicture", 70, 30, 1, {0x8090A0});
        for (const char* name : {"btn_signup", "btn_giveup", "btn_redcrossEx", "btn_gameset_ok"})
            skin.Add(name, 60, 24, 4, {0x101010, 0x202020, 0x303030, 0x404040});
        skin.Add("btn_ExChange", 80, 26, 4, {0x112233});
        skin.Add("btn_Award", 82, 28, 4, {0x332211});
        skin.Add("MatchResultDlg", 400, 300, 1, {0x223344});
        skin.Add("bit_systemboard", 300, 200, 1, {0x445566});
    }
    ~MatchScreensTest() override
    {
        // The client is declared after the application and is destroyed before it, so the
        // application's pointer is cleared first. The client then disconnects before its server
        // stops.
        if (app)
            app->client = nullptr;
        client.Disconnect();
        server->Stop();
    }

    void AddStrip(const char* name, const std::string& characters, int firstGrey)
    {
        const std::vector<std::string> list = Characters(characters);
        std::vector<uint32_t> colours;
        for (size_t i = 0; i < list.size(); ++i) {
            // With firstGrey 1 the digit 0 becomes 0x080808 and 9 becomes 0x505050; with 11 the
            // first word glyph becomes 0x585858. The same grey goes into the picture and into the
            // map that Shown uses to read it back. A character that stands twice in a strip gets
            // two greys, both leading to the same text.
            const uint32_t grey = kGreyStep * (firstGrey + static_cast<uint32_t>(i));
            colours.push_back(grey);
            glyphs[name][grey] = list[i];
        }
        skin.Add(name, kGlyphWidth, kGlyphHeight, static_cast<int>(list.size()), colours);
    }

    // A main window of a match room that has not started, on a 1024 x 740 work area.
    void Open(int32_t stage = 0, testing_support::SkinBuilder* withSkin = nullptr)
    {
        // Tests open several times in a loop, so the old application lets go of the client and the
        // connection ends before the server and the application are replaced.
        if (app)
            app->client = nullptr;
        client.Disconnect();
        server = std::make_unique<gameserver::GameServer>();  // a transcript of its own
        // Destroys the old application before the next is built; assigning the new one directly
        // would have both alive for a moment.
        app.reset();
        app = std::make_unique<MatchApp>();
        hall = std::make_unique<testing_support::TestHallStart>(*app, shell);
        app->skin = withSkin ? withSkin : &skin;
        // The match flag and the stage have to be in place before the window is created: the frame
        // builds its waiting picture and event queue on a match application and leaves them null
        // without the flag.
        app->match_ = 1;
        app->SetMatchStage(stage);
        host.usableScreen = {0, 0, 1024, 740};
        app->SetWindowHost(&host);
        app->SetEngineBackends(testing_support::HeadlessBackends(&clock));
        ASSERT_TRUE(app->CreateMainWindow());
        frame = app->frame;
        ASSERT_NE(frame, nullptr);
        // New areas for each Open start with empty logs, so a row in a table test sees only its
        // own messages. They are attached before Layout, which places the children.
        board = new LoggingArea();
        bars = new LoggingArea();
        frame->SetMainGame(board);
        frame->SetSubSystem(bars);
        frame->Layout();
    }
    void Connect(const char8_t* scenario)
    {
        // Call this after Open, which replaces both the server and the application. An empty
        // scenario scripts no replies, but the transcript still records what the client sends.
        ASSERT_TRUE(testing_support::ConnectToScenario(*server, client, queue.Id(), scenario));
        app->client = &client;
    }
    // Engine time passes in frames of at most `frame` ms.
    void Run(int milliseconds, int frame = 100)
    {
        for (int left = milliseconds; left > 0; left -= frame) {
            // The last step is cut to what is left: Run(250) advances 100, 100 and 50. Animations
            // and delays are worked out on these timer calls, so a smaller frame samples a fade
            // more finely. Painting happens once, after the last step.
            clock.AdvanceMilliseconds(std::min(left, frame));
            host.FireTimer(app->GetMainWnd()->GetEngineTimerId());
        }
        host.PaintIfNeeded();
    }
    // The text a glyph text shows, read back from its canvas with the glyphs of the word
    // strip and the digits: a gap of half a cell is a character without a glyph (a blank).
    std::string Shown(BitmapFontText* text, const char* strip = "word_waitmatchstart")
    {
        if (!text || !text->GetCanvas())
            return "<none>";
        std::map<uint32_t, std::string> glyphOfGrey = glyphs[strip];
        // insert keeps entries that are already there, so the word strip would win over a digit;
        // with separate grey ranges this does not arise. The map is a copy, which leaves the
        // stored one unchanged.
        glyphOfGrey.insert(glyphs["digit_waitmatchstart"].begin(), glyphs["digit_waitmatchstart"].end());
        CanvasObject* canvas = text->GetCanvas();
        std::string out;
        const int width = static_cast<int>(canvas->GetWidth());
        const int middle = text->GetCellHeight() / 2;
        for (int x = 0; x < width;) {
            // Samples the middle of the next glyph. All glyphs are grey, so the value is the same
            // whichever way round the canvas stores red and blue; the mask removes the top byte.
            const auto glyph = glyphOfGrey.find(canvas->GetPixel(x + kGlyphWidth / 2, middle) & 0xFFFFFF);
            if (glyph != glyphOfGrey.end()) {
                out += glyph->second;
                x += kGlyphWidth;
            } else {
                out += ' ';
                // No glyph here means a blank, which advances by half a cell instead of a glyph's
                // width. Two blanks at the end of a text therefore come back as two spaces.
                x += text->GetCellWidth() / 2;
            }
        }
        return out;
    }
    static bool Shows(EngineObject* object) { return object && object->IsShown(); }
    // The name key of the picture the object shows.
    static uint32_t PictureKey(PictureObject* picture)
    {
        ImageFrameInfo info{};
        if (picture)
            picture->GetFrameInfo(&info);
        // Returns 0 for a null object and for one without a picture, so both compare unequal to
        // the key of a loaded image.
        return info.record ? info.nameKey.a : 0;
    }
    uint32_t ImageKey(const char* name)
    {
        ImageFrameInfo info{};
        frame->GetImage(&info, name, 0);
        return info.nameKey.a;
    }
    std::vector<int32_t> RequestIds()
    {
        std::vector<int32_t> ids;
        for (const gameserver::RequestEntry& e : server->Transcript())
            ids.push_back(e.id);
        return ids;
    }
    // Waits for the request to arrive instead of reading the transcript at once, because sending
    // and recording are separate steps.
    bool ServerTook(int32_t id) { return server->WaitForRequest(id, 3000); }
    // The last page the hall was asked to open.
    std::string LastHallUrl()
    {
        const auto copies = hall->link->Copies();
        // The words in angle brackets cannot be mistaken for an address, so a failed comparison
        // tells whether nothing was sent or the record had another size.
        if (copies.empty())
            return "<none>";
        const std::string plain = DecipherHallRecord(copies.back().bytes);
        HallWebPageRecord record{};
        // The size is compared before the copy, since the bytes are laid straight over the record
        // structure.
        if (plain.size() != sizeof record)
            return "<size>";
        std::memcpy(&record, plain.data(), sizeof record);
        return std::string(record.url);
    }

    // Strip name, then grey, then the character drawn in that grey.
    std::map<std::string, std::map<uint32_t, std::string>> glyphs;
    testing_support::TempFolder home{true};
    platform::ScriptedWindowHost host;
    platform::FakeClock clock{5'000'000};
    platform::RecordingShell shell;
    testing_support::SkinBuilder skin;
    std::unique_ptr<MatchApp> app;
    std::unique_ptr<testing_support::TestHallStart> hall;
    // Borrowed pointers into the current application. Open sets them again, and the old values
    // must not be used after it.
    RecordingFrame* frame = nullptr;
    LoggingArea* board = nullptr;
    LoggingArea* bars = nullptr;
    CGameClient client;
    platform::ThreadQueue queue;
    std::unique_ptr<gameserver::GameServer> server = std::make_unique<gameserver::GameServer>();
};

// TickCountdown takes a second off before it draws, so 90062 shows 90061 = 86400 + 3600 + 60 + 1,
// one of each unit. Leading units that are zero are dropped, while a zero after a shown unit
// stays: 61 becomes 60 and reads one minute, zero seconds. The give-up button is still there at 61
// remaining seconds and gone at 60.
TEST_F(MatchScreensTest, CountdownTextDropsEmptyUnits)
{
    Open();
    struct Row {
        int32_t seconds;
        const char* shown;
        bool giveUpShown;
    } rows[] = {
        {90062, "比赛倒计时:1天1小时1分1秒", true},
        {3600, "比赛倒计时:59分59秒", true},
        {62, "比赛倒计时:1分1秒", true},
        {61, "比赛倒计时:1分0秒", false},
        {60, "比赛倒计时:59秒", false},
        {0, "比赛倒计时:0时0分0秒", true},
    };
    app->MatchState().secondsToStart = 1000;
    frame->OnMatchSeatData(nullptr, 0);
    ImageButton* giveUp = frame->GetGiveUpButton();
    ASSERT_NE(giveUp, nullptr);
    EXPECT_TRUE(Shows(giveUp));
    for (const Row& row : rows) {
        frame->StopCountdown();
        // An earlier row may have hidden the button, so each row begins with it shown.
        giveUp->Show();
        app->MatchState().secondsToStart = row.seconds;
        if (row.seconds > 0)
            frame->TickCountdown();  // the next tick
        else
            frame->StartCountdown();
        EXPECT_TRUE(Shows(frame->GetCountdownText())) << row.seconds;
        EXPECT_EQ(Shown(frame->GetCountdownText()), row.shown) << row.seconds;
        EXPECT_EQ(Shows(giveUp), row.giveUpShown) << row.seconds;
    }
    // Once a second the word in the match state goes down, until the match starts.
    frame->StopCountdown();
    app->MatchState().secondsToStart = 100;
    // The start itself takes the first second, 100 to 99. The 3100 ms that follow hold three more
    // ticks, so 96 remain, which is 1 minute and 36 seconds.
    frame->StartCountdown();
    EXPECT_EQ(app->GetMatchState().secondsToStart, 99);
    Run(3100);
    EXPECT_EQ(app->GetMatchState().secondsToStart, 96);
    EXPECT_EQ(Shown(frame->GetCountdownText()), "比赛倒计时:1分36秒");
    // At stage 500 the match is under way: the next tick hides the text and leaves the stored
    // seconds at 96.
    app->SetMatchStage(500);
    Run(3000);
    EXPECT_EQ(app->GetMatchState().secondsToStart, 96);
    EXPECT_FALSE(Shows(frame->GetCountdownText()));
}

TEST_F(MatchScreensTest, SeatDataTellsTheChildrenAndWelcomes)
{
    Open();
    app->MatchState().seatEventParam = 44;
    app->MatchState().nextLevelPoints = 500;
    app->MatchState().secondsToStart = 600;
    // The own record is recognised by its user id. The notice then follows from it: 500 - 120 =
    // 380 points are still needed, and the level picture is the next one, seat value 3 plus 1.
    MatchPlayerRecord& own = app->GetMatchPlayerRecord(0);
    own.userId = app->GetUserId();
    own.seatValue = 3;
    own.levelPoints = 120;
    frame->OnMatchSeatData(nullptr, 0);
    // Both areas get the same two messages in this order; the second area gets one more, as well
    // as the welcome notice.
    EXPECT_EQ(board->codes, (std::vector<uint32_t>{80000030, 80000028}));
    EXPECT_EQ(bars->codes, (std::vector<uint32_t>{80000030, 80000028, 80000083}));
    ASSERT_EQ(bars->notices.size(), 1u);
    EXPECT_EQ(bars->notices[0], " <z=qv系统通知><c=527845> 欢迎加入比赛,您还需要获得:\r\n<c=16711680>380段位分"
                                "<c=527845>升入<z=bit_Duan,4><m=zqf加油>\r\n");
    // The give-up button sits in the game area's bottom-left corner.
    EngineRect area{};
    GetGameArea(area);
    ImageButton* giveUp = frame->GetGiveUpButton();
    ASSERT_NE(giveUp, nullptr);
    EXPECT_DOUBLE_EQ(giveUp->GetLeft(), area.left);
    EXPECT_DOUBLE_EQ(giveUp->GetBottom(), area.bottom);
}

// Calls the reply handlers directly, each on a freshly opened window, because most of them end
// with that window closing. The two that keep it open are those after which the player can still
// sign up.
TEST_F(MatchScreensTest, ReplyHandlersShowTheirPictureAndSomeClose)
{
    using Handler = void (GameFrameBase::*)(const uint8_t*, size_t);
    struct Row {
        Handler handler;
        const char* picture;
        bool closes;
    } rows[] = {
        {&GameFrameBase::OnMatchWashout, "bit_Washout", true},
        {&GameFrameBase::OnMatchEnd, "bit_MatchEnd", true},
        {&GameFrameBase::OnMatchLate, "bit_MatchLate", true},
        {&GameFrameBase::OnMatchSystemCancel, "bit_SystemCancel", true},
        {&GameFrameBase::OnMatchSelfCancel, "bit_SelfCancel", false},
        {&GameFrameBase::OnMatchSignUpCheck, "bit_WaitSignUpCheck", true},
        {&GameFrameBase::OnMatchRejected, "bit_SystemRejected", true},
        {&GameFrameBase::OnMatchStarted, "bit_MatchStarted", true},
        {&GameFrameBase::OnMatchNoSignUp, "animation_NoSignUp", false},
    };
    for (const Row& row : rows) {
        Open();
        (frame->*row.handler)(nullptr, 0);
        PictureObject* waiting = frame->GetWaitingPicture();
        ASSERT_NE(waiting, nullptr);
        EXPECT_TRUE(Shows(waiting)) << row.picture;
        EXPECT_EQ(PictureKey(waiting), ImageKey(row.picture)) << row.picture;
        // The closing delay is 15 seconds: after 14900 ms the window is still there, after 15100
        // ms it has gone. RunLoop runs before each check so that a pending close takes effect.
        Run(14900);
        host.RunLoop();
        EXPECT_TRUE(host.IsCreated()) << row.picture;
        Run(200);
        host.RunLoop();
        EXPECT_EQ(host.IsCreated(), !row.closes) << row.picture;
    }
    // Without the state pictures nothing shows, yet the window still closes.
    testing_support::SkinBuilder bare;
    bare.Add("unrelated", 4, 4, 1, {0x010203});
    Open(0, &bare);
    // Shown on purpose, so that the check below proves the handler hides it when its picture
    // cannot be found.
    frame->GetWaitingPicture()->Show();
    frame->OnMatchLate(nullptr, 0);
    EXPECT_FALSE(Shows(frame->GetWaitingPicture()));
    Run(15100);
    host.RunLoop();
    EXPECT_FALSE(host.IsCreated());
}

TEST_F(MatchScreensTest, OutsideAMatchTheRepliesDoNothing)
{
    // Builds the application by hand instead of through Open, because Open sets the match flag
    // that has to be absent here.
    app = std::make_unique<MatchApp>();
    app->skin = &skin;
    host.usableScreen = {0, 0, 1024, 740};
    app->SetWindowHost(&host);
    app->SetEngineBackends(testing_support::HeadlessBackends(&clock));
    ASSERT_TRUE(app->CreateMainWindow());
    frame = app->frame;
    EXPECT_EQ(frame->GetWaitingPicture(), nullptr);
    EXPECT_EQ(frame->GetEventQueue(), nullptr);
    // Long enough for the fields these two handlers read, so their silence comes from the missing
    // match and not from a short body.
    const uint8_t rest[32] = {};
    frame->OnMatchSeatData(nullptr, 0);
    frame->OnMatchNoSignUp(nullptr, 0);
    frame->OnMatchWashout(nullptr, 0);
    frame->OnMatchBegins(nullptr, 0);
    frame->OnRestTables(rest, sizeof rest);
    frame->OnMatchFinished(rest, sizeof rest);
    // Runs past the 15 seconds after which a washed-out match would close its window, so a timer
    // started by mistake would show.
    Run(16000);
    host.RunLoop();
    EXPECT_TRUE(host.IsCreated());
    EXPECT_EQ(host.raiseCalls, 0);
}

// The sign-up button comes with both replies, while the fee text depends on the match record:
// kinds 1 and 2 name their currencies, kind 3 shows an empty text, and a fee of 0 hides the text.
// The gap between button and text is 5 after the player's own cancellation and 10 otherwise.
TEST_F(MatchScreensTest, FeeTextFollowsTheSignUpButton)
{
    struct Row {
        int32_t kind;
        int32_t fee;
        bool selfCancel;
        const char* shown;  // null: hidden
    } rows[] = {
        {1, 500, false, "报名费500两  "},
        {2, 30, true, "报名费30通宝  "},
        {3, 500, false, ""},
        {1, 0, false, nullptr},
    };
    for (const Row& row : rows) {
        Open();
        app->matchRecord_.feeKind = row.kind;
        app->matchRecord_.fee = row.fee;
        if (row.selfCancel)
            frame->OnMatchSelfCancel(nullptr, 0);
        else
            frame->OnMatchNoSignUp(nullptr, 0);
        ImageButton* signUp = frame->GetSignUpButton();
        PictureObject* waiting = frame->GetWaitingPicture();
        ASSERT_NE(signUp, nullptr);
        EXPECT_TRUE(Shows(signUp));
        EXPECT_DOUBLE_EQ(signUp->GetX(), waiting->GetX());
        EXPECT_DOUBLE_EQ(signUp->GetY(), waiting->GetBottom() + signUp->GetHeight());
        BitmapFontText* fee = frame->GetFeeText();
        ASSERT_NE(fee, nullptr);
        EXPECT_EQ(Shows(fee), row.shown != nullptr) << row.kind << " " << row.fee;
        if (!row.shown)
            continue;
        EXPECT_EQ(Shown(fee), row.shown) << row.kind;
        EXPECT_DOUBLE_EQ(fee->GetCanvas()->GetLeft(), signUp->GetRight() + (row.selfCancel ? 5 : 10)) << row.kind;
        EXPECT_DOUBLE_EQ(fee->GetCanvas()->GetY(), signUp->GetY());
    }
}

TEST_F(MatchScreensTest, SignUpAndGiveUpLockTheirButtonsAndEnterAgain)
{
    Open();
    // Makes the server answer each entry request with 210521, the reply that brings up the sign-up
    // screen. That is how the last check can see the button return after the match is entered
    // again.
    Connect(u8"on 201220 reply 210521\n");
    app->seatPlayers_[0].userId = app->GetUserId();  // the entry carries the own record
    app->MatchState().secondsToStart = 600;
    // The two calls create the buttons used below: seat data brings the give-up button, the
    // sign-up reply the other one. They have to run before the table takes the pointers.
    frame->OnMatchSeatData(nullptr, 0);
    frame->OnMatchNoSignUp(nullptr, 0);
    struct Row {
        ImageButton* button;
        uint32_t code;
        int32_t request;
    } rows[] = {{frame->GetSignUpButton(), EV_FRAME_SIGN_UP, 201231}, {frame->GetGiveUpButton(), EV_FRAME_GIVE_UP, 201232}};
    for (const Row& row : rows) {
        ASSERT_NE(row.button, nullptr);
        EXPECT_EQ(row.button->GetClickMessage().code, row.code);
        row.button->Click();
        EXPECT_TRUE(ServerTook(row.request)) << row.request;
        EXPECT_EQ(row.button->GetPicture()->IsInputEnabled(), 0) << row.request;
        EXPECT_EQ(row.button->GetPicture()->GetCurrentFrame(), ImageButton::kFrameDisabled);
        // The lock lasts 5 seconds from the click: 4900 ms later the button still refuses input,
        // and at 5100 ms it accepts it again.
        Run(4900);
        EXPECT_EQ(row.button->GetPicture()->IsInputEnabled(), 0) << row.request;
        Run(200);
        EXPECT_EQ(row.button->GetPicture()->IsInputEnabled(), 1) << row.request;
    }

    // The server's answers: the sign-up screen goes, the board tells, the match is entered
    // again (and its reply shows the sign-up screen once more).
    CGameNotify notify;
    struct Answer {
        int32_t id;
    } answers[] = {{211203}, {211204}};
    size_t enters = 0;
    for (const Answer& answer : answers) {
        frame->sounds.clear();
        notify.DispatchNotification(answer.id, nullptr, 0);
        CanvasObject* noticeBoard = frame->GetNoticeBoard();
        ASSERT_NE(noticeBoard, nullptr);
        EXPECT_TRUE(Shows(noticeBoard)) << answer.id;
        EXPECT_EQ(noticeBoard->GetTextColour() & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(noticeBoard->GetFontInfo().size, 16);
        EXPECT_EQ(frame->sounds, (std::vector<std::string>{"snd_dang"}));
        EXPECT_FALSE(Shows(frame->GetGiveUpButton()));
        EXPECT_FALSE(Shows(frame->GetCountdownText()));
        size_t now = 0;
        // The transcript keeps growing, so the entry requests are counted from its beginning: one
        // after the first answer, two after the second. A missing or doubled request shows up in
        // either round.
        for (int32_t id : RequestIds())
            now += id == 201220 ? 1 : 0;
        EXPECT_EQ(now, ++enters) << answer.id;
        EXPECT_TRUE(Shows(frame->GetSignUpButton())) << answer.id;  // the reply 210521 again
    }
}

// The start notice raises the window, tells the second area, plays its sound and clears the
// waiting screen. The match picture then fades out, and the request for a table goes out after the
// fade, followed by the waiting animation. The second half lets the match finish during the fade.
TEST_F(MatchScreensTest, StartSequenceFadesTheMatchPictureThenWaits)
{
    Open();
    Connect(u8"");
    app->MatchState().secondsToStart = 600;
    frame->OnMatchSeatData(nullptr, 0);
    CGameNotify notify;
    notify.DispatchNotification(211199, nullptr, 0);
    EXPECT_EQ(host.raiseCalls, 1);
    EXPECT_EQ(bars->codes.back(), 80000025u);
    EXPECT_EQ(frame->sounds, (std::vector<std::string>{"Snd_GameStart"}));
    EXPECT_FALSE(Shows(frame->GetCountdownText()));
    EXPECT_FALSE(Shows(frame->GetGiveUpButton()));
    EXPECT_FALSE(Shows(frame->GetWaitingPicture()));
    PictureObject* picture = frame->GetMatchPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(PictureKey(picture), ImageKey("animation_MatchBegin"));
    EXPECT_DOUBLE_EQ(picture->GetDepth(), 52000);
    EngineRect area{};
    GetGameArea(area);
    EXPECT_DOUBLE_EQ(picture->GetY(), area.top + (area.bottom - area.top) / 3.0);
    // Short frames of 20 ms catch the fade halfway, with the alpha strictly between 0 and 1 and
    // nothing sent yet.
    Run(600, 20);
    EXPECT_LT(picture->GetAlpha(), 1.0);
    EXPECT_GT(picture->GetAlpha(), 0.0);
    EXPECT_TRUE(server->Transcript().empty());
    Run(2500, 20);
    EXPECT_DOUBLE_EQ(picture->GetAlpha(), 0.0);
    EXPECT_TRUE(ServerTook(201221));
    EXPECT_TRUE(Shows(frame->GetWaitingPicture()));
    EXPECT_EQ(PictureKey(frame->GetWaitingPicture()), ImageKey("animation_WaitArrangeTable"));

    // A match that finishes meanwhile ends the sequence; the end animation follows.
    Open();
    Connect(u8"");
    notify.DispatchNotification(211199, nullptr, 0);
    // The group is nonzero while the start sequence runs and goes back to 0 when the finish
    // cancels it.
    EXPECT_NE(frame->GetStartGroup(), 0u);
    notify.DispatchNotification(211190, nullptr, 0);
    EXPECT_EQ(frame->GetStartGroup(), 0u);
    frame->sounds.clear();
    // Nearly as long as the whole sequence took above, 3100 ms. A fade that was still running
    // would have sent its request and dimmed the picture, which now shows the end animation at
    // full alpha.
    Run(3000);
    EXPECT_TRUE(server->Transcript().empty());
    EXPECT_FALSE(Shows(frame->GetWaitingPicture()));
    EXPECT_EQ(frame->sounds, (std::vector<std::string>{"Snd_GameWin"}));
    EXPECT_EQ(PictureKey(frame->GetMatchPicture()), ImageKey("animation_MatchEnd"));
    EXPECT_DOUBLE_EQ(frame->GetMatchPicture()->GetAlpha(), 1.0);
}

// Sets up a match under way at stage 500. Round 0 has no number to show, so its text stays hidden,
// yet the later request is sent just the same.
TEST_F(MatchScreensTest, EliminationRoundsShowTheRoundAndAskLater)
{
    struct Row {
        int32_t round;
        const char* shown;  // null: no text
    } rows[] = {{0, nullptr}, {3, "定局淘汰第3轮"}};
    for (const Row& row : rows) {
        Open(500);
        Connect(u8"");
        app->playing_ = 1;
        app->MatchTable().round = row.round;
        // Puts up the waiting picture and the sign-up button first, so that the checks below prove
        // the round takes them away.
        frame->OnMatchNoSignUp(nullptr, 0);
        frame->OnEliminationRound(nullptr, 0);
        EXPECT_FALSE(Shows(frame->GetWaitingPicture()));
        EXPECT_FALSE(Shows(frame->GetSignUpButton()));
        EXPECT_EQ(board->codes.back(), 80000002u);
        BitmapFontText* text = frame->GetEliminationText();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(Shows(text), row.shown != nullptr) << row.round;
        if (row.shown) {
            EXPECT_EQ(Shown(text, "word_washturn"), row.shown);
        }
        // The text is gone after 2100 ms. The request follows about 15 seconds after the round:
        // 2100 + 12800 = 14900 ms is still too early, and 200 ms more brings it.
        Run(2100);
        EXPECT_FALSE(Shows(text));
        Run(12800);
        EXPECT_EQ(RequestIds(), std::vector<int32_t>{}) << row.round;
        Run(200);
        EXPECT_TRUE(ServerTook(201161)) << row.round;
    }
}

// The flag says what the text after the fixed part is: with 1 it names a picture to show, with 0
// it is a notice for the chat. A notice has its angle brackets escaped with #, so that server text
// cannot act as markup. With no tables left the count is hidden, and the promotion part appears
// only with a nonzero number.
TEST_F(MatchScreensTest, RestTablesShowTheCountAndThePictureOrTheNotice)
{
    struct Row {
        int32_t flag;
        int32_t tables;
        int32_t promoted;
        const char* text;
        const char* shown;   // null: the count stays hidden
        bool picture;
        const char* notice;  // null: none
    } rows[] = {
        {0, 3, 0, "", "还有3桌游戏中", false, nullptr},
        {0, 3, 2, "", " 还有3桌游戏中，前2名晋级", false, nullptr},
        {1, 0, 0, "bit_RestPicture", nullptr, true, nullptr},
        {0, 0, 0, "等待<b>", nullptr, false, " <z=qv系统通知><c=255> 等待#<b#>"},
    };
    for (const Row& row : rows) {
        Open(500);
        // 28 bytes come before the text, with the flag at 16, the tables at 20 and the promoted
        // places at 24. The text is appended without a closing zero.
        std::vector<uint8_t> record(28, 0);
        PutI32(record.data() + 16, row.flag);
        PutI32(record.data() + 20, row.tables);
        PutI32(record.data() + 24, row.promoted);
        record.insert(record.end(), row.text, row.text + std::strlen(row.text));
        frame->OnRestTables(record.data(), record.size());  // the text runs to the body's end
        BitmapFontText* text = frame->GetRestTablesText();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(Shows(text), row.shown != nullptr) << row.text;
        if (row.shown) {
            EXPECT_EQ(Shown(text, "word_resttable"), row.shown);
            EXPECT_DOUBLE_EQ(text->GetCanvas()->GetBottom(), frame->GetWaitingPicture()->GetTop() - 5);
        }
        EXPECT_EQ(Shows(frame->GetWaitingPicture()), row.picture) << row.text;
        if (row.picture) {
            EXPECT_EQ(PictureKey(frame->GetWaitingPicture()), ImageKey("bit_RestPicture"));
        }
        EXPECT_EQ(bars->notices, row.notice ? std::vector<std::string>{row.notice} : std::vector<std::string>{});
    }
    // After the match's end nothing changes.
    Open(600);
    std::vector<uint8_t> record(28, 0);
    // Three tables would normally show the count; at stage 600 the match is over and the text
    // stays hidden.
    PutI32(record.data() + 20, 3);
    frame->OnRestTables(record.data(), record.size());
    EXPECT_FALSE(Shows(frame->GetRestTablesText()));
}

// A result record of notification 211191.
std::vector<uint8_t> ResultRecord(int32_t userId, int32_t rank, int32_t awardId, const std::string& award)
{
    // The fields the tests rely on are the user id at 12, state at 16, rank at 20, award id at 36,
    // award text from 44, and from 180 the seat value, level points and value264. The rest stays
    // zero.
    std::vector<uint8_t> r(224, 0);
    PutI32(r.data() + 12, userId);
    PutI32(r.data() + 16, 66);
    PutI32(r.data() + 20, rank);
    PutI32(r.data() + 24, 15);
    PutI32(r.data() + 28, 2);
    PutI32(r.data() + 32, 800);
    PutI32(r.data() + 36, awardId);
    // At most 136 bytes are copied, which keeps the level data from 180 on intact. A text of that
    // full length has no closing zero before it.
    std::memcpy(r.data() + 44, award.data(), std::min<size_t>(award.size(), 180 - 44));
    PutI32(r.data() + 180, 5);
    PutI32(r.data() + 184, 340);
    PutI32(r.data() + 188, 900);
    return r;
}

// Sends a result through the notification, lets the queue hand it on, and follows it into the
// ranking, the player's record and the dialog. Award id 0 leads to the exchange button and its
// address; another id leads to the award button, and the id is appended to the address.
TEST_F(MatchScreensTest, ResultShowsTheAwardOrTheExchangeLink)
{
    struct Row {
        int32_t awardId;
        const char* button;
        uint32_t code;
        const char* url;
    } rows[] = {
        {0, "btn_ExChange", EV_FRAME_EXCHANGE, "http://award.example.com/m?x=1&act=dj"},
        {7, "btn_Award", EV_FRAME_AWARD, "http://award.example.com/m?x=1&act=lj&awardid=7"},
    };
    for (const Row& row : rows) {
        Open(600);
        CopyToField(app->matchRecord_.awardUrlBase, "http://award.example.com/m?x=1");
        // The own record sits at index 1 here and the ranking entry at 0; both are matched by the
        // user id 4242 and not by position.
        MatchPlayerRecord& own = app->GetMatchPlayerRecord(1);
        own.userId = 4242;
        app->MatchRanking().count = 1;
        app->MatchRanking().entries[0].userId = 4242;
        CGameNotify notify;
        const std::vector<uint8_t> record = ResultRecord(4242, 3, row.awardId, "一等奖");
        notify.DispatchNotification(211191, record.data(), record.size());
        EXPECT_EQ(frame->GetResultDialog(), nullptr);  // handed on at the queue's next frame
        Run(100);
        CanvasObject* dialog = frame->GetResultDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(Shows(dialog));
        EXPECT_DOUBLE_EQ(dialog->GetDepth(), 60000);
        EXPECT_TRUE(Shows(frame->GetResultBackdrop()));
        EXPECT_DOUBLE_EQ(frame->GetResultBackdrop()->GetDepth(), 50000);
        EXPECT_DOUBLE_EQ(frame->GetResultBackdrop()->GetAlpha(), 0.7);
        // The order counts as well: these three messages reach the game area once the result has
        // been taken over.
        EXPECT_EQ(board->codes, (std::vector<uint32_t>{80000053, 80000022, 80000052}));
        EXPECT_EQ(app->GetMatchRanking().entries[0].rank, 3);
        EXPECT_EQ(app->GetMatchRanking().entries[0].state, 66);
        EXPECT_EQ(own.seatValue, 5);
        EXPECT_EQ(own.levelPoints, 340);
        EXPECT_EQ(own.value264, 900);
        // The lines: a blank one, the award (when there is one), silver, coupons, a blank one
        // and the level points.
        ASSERT_NE(frame->GetResultText(), nullptr);
        EXPECT_EQ(frame->GetResultText()->GetLineCount(), row.awardId ? 6 : 5) << row.awardId;

        ImageButton* link = frame->GetResultLinkButton();
        ASSERT_NE(link, nullptr);
        EXPECT_TRUE(Shows(link));
        EXPECT_EQ(PictureKey(link->GetPicture()), ImageKey(row.button));
        EXPECT_DOUBLE_EQ(link->GetX(), dialog->GetX());
        EXPECT_NEAR(link->GetY(), dialog->GetBottom() - link->GetHeight() / 2 - 10, 1e-6);
        // The click goes through the button's own message, and the address is read back from the
        // record sent to the hall.
        link->Click();
        EXPECT_EQ(LastHallUrl(), row.url);
        ImageButton* close = frame->GetResultCloseButton();
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->GetClickMessage().code, EV_FRAME_CLOSE_WINDOW);
        EXPECT_DOUBLE_EQ(close->GetX(), dialog->GetRight() - 20);

        // A second result while the dialog is shown changes the ranking no more.
        const std::vector<uint8_t> again = ResultRecord(4242, 9, row.awardId, "");
        notify.DispatchNotification(211191, again.data(), again.size());
        Run(100);
        EXPECT_EQ(app->GetMatchRanking().entries[0].rank, 3);
        frame->HideMatchResult();
        EXPECT_FALSE(Shows(dialog));
        EXPECT_FALSE(Shows(frame->GetResultBackdrop()));
    }
}

TEST_F(MatchScreensTest, BusyQueueHoldsTheEndAndTheResult)
{
    Open(600);
    EventQueueObject* queue = frame->GetEventQueue();
    ASSERT_NE(queue, nullptr);
    // While the queue is busy, both events wait in the order they arrived, even for the 500 ms run
    // below. Next releases it, and they come out one at a time: the end animation in the first
    // frame, the result dialog in the second.
    queue->SetBusy();
    const std::vector<uint8_t> finished(8, 0);  // shorter than its 40 bytes
    frame->OnMatchFinished(finished.data(), finished.size());
    const std::vector<uint8_t> full = ResultRecord(4242, 2, 0, "");
    // 100 bytes still include the rank at offset 20, and the stored record gives it back as 2, so
    // a short body is taken as far as it goes.
    const std::vector<uint8_t> result(full.begin(), full.begin() + 100);
    frame->OnNotify211191(result.data(), result.size());  // shorter than its 224 bytes
    Run(500);
    EXPECT_EQ(frame->GetMatchPicture(), nullptr);
    EXPECT_EQ(frame->GetResultDialog(), nullptr);
    queue->Next();
    Run(100);
    ASSERT_NE(frame->GetMatchPicture(), nullptr);
    EXPECT_EQ(PictureKey(frame->GetMatchPicture()), ImageKey("animation_MatchEnd"));
    Run(100);
    ASSERT_NE(frame->GetResultDialog(), nullptr);
    EXPECT_TRUE(Shows(frame->GetResultDialog()));
    EXPECT_EQ(GetI32(frame->GetMatchResultRecord().data() + 20), 2);
}

TEST_F(MatchScreensTest, TextsFromTheServerAreCutAtTheBodyAndAtWholeCharacters)
{
    Open(500);
    // The chat text ends in a lead byte whose second byte is not in the body.
    std::vector<uint8_t> rest(28, 0);
    // The lone 0xC8 announces a second byte that the body does not have. The notice drops it and
    // ends after the whole character before it.
    const std::string text = "桌\xC8";
    rest.insert(rest.end(), text.begin(), text.end());
    frame->OnRestTables(rest.data(), rest.size());
    ASSERT_EQ(bars->notices.size(), 1u);
    EXPECT_EQ(bars->notices[0], " <z=qv系统通知><c=255> 桌");
    // An award text that fills its bytes up to the level data and ends in a lead byte
    // shows as much as the same text without that byte.
    std::string award(180 - 44 - 1, 'a');
    std::vector<uint8_t> whole = ResultRecord(4242, 1, 3, award);
    std::vector<uint8_t> cut = ResultRecord(4242, 1, 3, award + "\xC8");
    // The record is passed as an address, so the vector has to stay alive during the call.
    frame->ShowMatchResult(reinterpret_cast<uintptr_t>(whole.data()));
    ASSERT_NE(frame->GetResultText(), nullptr);
    const int nodes = frame->GetResultText()->GetNodeCount();
    frame->HideMatchResult();
    frame->ShowMatchResult(reinterpret_cast<uintptr_t>(cut.data()));
    // Equal node counts mean that neither the cut lead byte nor the level data behind it reached
    // the dialog's text.
    EXPECT_EQ(frame->GetResultText()->GetNodeCount(), nodes);
}

}  // namespace

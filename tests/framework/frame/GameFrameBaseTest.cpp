/*
 * Drives a frame object through a headless window host, a fake clock and a fake hall link, and
 * checks window geometry, layout, message routing, boxes and the player detail card. The tests go
 * through one fixture: pictures are added to a synthetic skin, Open builds a fresh application and
 * main window around it, and Serve then connects a client to a scripted server where a test needs
 * requests on the wire. Input reaches the frame as engine messages or window events. Results are
 * read back from the frame's getters, the host's rectangles and pixels, the server's transcript
 * and the hall link's posts and copies. Time passes for the engine when a test calls Frame, so
 * animations and fades advance in steps of 20 milliseconds.
 */
#include "framework/frame/GameFrameBase.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/EngineEvents.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/ImageButton.h"
#include "framework/frame/CGameFrameWnd.h"
#include "framework/frame/GameMessageBox.h"
#include "framework/frame/SplitterBar.h"
#include "framework/app/CGameClient.h"
#include "framework/app/HallCipher.h"
#include "framework/app/HallRecords.h"
#include "framework/frame/ExitRequestBox.h"
#include "framework/frame/GameNotifyBox.h"
#include "platform/Files.h"
#include "platform/ThreadQueue.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/FakeHallLink.h"
#include "platform/headless/ScriptedWindowHost.h"
#include "tests/support/HeadlessBackends.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/SkinBuilder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/RecordingFrameObject.h"
#include "tests/support/ScriptedGameServer.h"
#include "tests/support/StubTableState.h"
#include "tests/support/TestGameApp.h"
#include "tools/gameserver/GameServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A frame object whose packages are the test's synthetic skin.
class SkinnedFrame : public GameFrameBase {
public:
    explicit SkinnedFrame(testing_support::SkinBuilder* skin) : skin_(skin) {}
    // Replaces the base's package loading with the builder's pictures. A null skin registers
    // nothing, which leaves the frame on whatever it does without pictures.
    void LoadPackages() override
    {
        if (skin_)
            skin_->Register(*this);
    }
    using GameFrameBase::OpenBox;
    using GameFrameBase::sideBarFullWidth_;
    using GameFrameBase::sizing_;

private:
    testing_support::SkinBuilder* skin_;
};

// Supplies the application hooks with test values. They are plain public fields because the
// fixture fills them in after construction and before the main window is created.
class FrameApp : public testing_support::TestGameApp {
public:
    GameFrameBase* CreateFrameObject() override
    {
        // The pointer is kept here because nothing else tells the fixture which frame the
        // application made. It starts null, so Open's null check after CreateMainWindow also
        // proves that this hook ran.
        frame = new SkinnedFrame(skin);
        return frame;
    }
    std::string GetCharacterImageDir(int characterId) override
    {
        // No separator is put between the folder and the id, so characterFolder has to end in one:
        // a folder "x/" and id 5 give "x/5/".
        return characterFolder + std::to_string(characterId) + "/";
    }
    testing_support::SkinBuilder* skin = nullptr;
    SkinnedFrame* frame = nullptr;
    // Stays null unless a test sets tableState; the forced exit test does so after Open and keeps
    // ownership of the state object.
    CTableStateSink* GetTableState() override { return tableState; }
    std::string characterFolder;
    CTableStateSink* tableState = nullptr;
};

class GameFrameBaseTest : public ::testing::Test {
protected:
    // A new main window on a work area of width x height with the skin.
    void Open(int width, int height = 700)
    {
        // The previous application goes first, while the host, clock and skin it points to are
        // still in their old state. Tests that loop over rows call Open again and get a new
        // application each time, so frame, box and dialog pointers from the earlier round must not
        // be used afterwards.
        app.reset();
        // The work area must be in place before CreateMainWindow, since the window's first size
        // and the side bar widths are derived from it.
        host.usableScreen = {0, 0, width, height};
        app = std::make_unique<FrameApp>();
        app->skin = &skin;
        app->characterFolder = characters.Path();
        app->SetWindowHost(&host);
        app->SetEngineBackends(testing_support::HeadlessBackends(&clock));
        auto link = std::make_unique<platform::FakeHallLink>();
        // The raw pointer is taken before the move, because link is null afterwards. The
        // application owns the object, so hall is good only until the next Open.
        hall = link.get();
        app->SetHallLink(std::move(link));
        app->hallWindow_ = kHallWindow;
        // A fatal assertion in a helper returns from the helper alone; the calling test carries on
        // with its next statement.
        ASSERT_TRUE(app->CreateMainWindow());
        frame = app->frame;
        ASSERT_NE(frame, nullptr);
    }
    // The application's client connected to the test game server playing the scenario.
    void Serve(const char8_t* scenario)
    {
        ASSERT_TRUE(testing_support::ConnectToScenario(server, client, queue.Id(), scenario));
        app->client = &client;
    }
    // The requests of the id the server took, their bodies in order.
    std::vector<std::vector<uint8_t>> Requests(int32_t id) const
    {
        std::vector<std::vector<uint8_t>> bodies;
        for (const gameserver::RequestEntry& entry : server.Transcript())
            if (entry.id == id)
                bodies.push_back(entry.body);
        return bodies;
    }
    size_t HallReports() const
    {
        // Filters by kind because other copies, such as web page records, go through the same hall
        // link and would otherwise be counted.
        size_t n = 0;
        for (const auto& copy : hall->Copies())
            n += copy.kind == HALL_KIND_STATUS ? 1 : 0;
        return n;
    }
    void Frame()
    {
        // The clock moves before the timer fires, so the engine sees 20 milliseconds gone by in
        // this tick. Painting comes last so that the screen shows the state the tick left behind.
        clock.AdvanceMilliseconds(20);
        host.FireTimer(app->GetMainWnd()->GetEngineTimerId());
        host.PaintIfNeeded();
    }
    ObjectModule* Objects()
    {
        // Gives null when the module is absent or of another type; the callers here dereference it
        // without a check, so the main window must exist first.
        return dynamic_cast<ObjectModule*>(app->GetMainWnd()->GetCore().FindModule(CORVANE_MODULE_OBJECT));
    }
    testing_support::Actor* AddActor(const char* name)
    {
        auto* actor = new testing_support::Actor();
        actor->SetName(name);
        Objects()->AddObject(actor, nullptr);
        return actor;
    }
    // Sends the code to the frame with an input state at the point.
    void SendInput(uint32_t code, int32_t x, int32_t y)
    {
        // The state lives on this stack frame and travels as an address in the message. That works
        // because OnMessage is called directly and returns before the state goes away; posting the
        // message instead would leave a dangling pointer.
        InputState state{};
        state.x = x;
        state.y = y;
        EngineMessage message(frame->GetId(), code, 0, reinterpret_cast<uintptr_t>(&state));
        frame->OnMessage(message);
    }
    // The object of the type made last.
    template <class T>
    T* Newest()
    {
        const uint32_t top = AddActor("probe")->GetId();
        // The decrement happens after the comparison, so the probe itself is skipped and id 0 is
        // never tried: a top of 5 visits 4, 3, 2 and 1.
        for (uint32_t id = top; id-- > 1;)
            if (auto* found = dynamic_cast<T*>(Objects()->FindById(id)))
                return found;
        return nullptr;
    }
    // Serves as a fingerprint of the picture a button shows, so two pictures can be told apart by
    // name without comparing pixels. A button whose body is not a picture yields 0, because the
    // info starts zeroed.
    static uint32_t ButtonPictureKey(ImageButton* button)
    {
        auto* picture = dynamic_cast<PictureObject*>(button->GetBody());
        ImageFrameInfo info{};
        if (picture)
            picture->GetFrameInfo(&info);
        return info.nameKey.a;
    }

    // An arbitrary handle with no window behind it; it only has to turn up again as the target of
    // messages posted to the hall.
    static constexpr uint32_t kHallWindow = 1234;

    // Members are destroyed in reverse order of declaration, so the application goes before the
    // skin, clock and host it was given, and the client before the queue and server. Keep that
    // order when adding members.
    gameserver::GameServer server;
    platform::ThreadQueue queue;
    CGameClient client;
    testing_support::TempFolder home{true};
    testing_support::TempFolder characters;
    platform::ScriptedWindowHost host;
    // Starts well above zero, so tick values differ from a zeroed field.
    platform::FakeClock clock{5'000'000};
    testing_support::SkinBuilder skin;
    std::unique_ptr<FrameApp> app;
    SkinnedFrame* frame = nullptr;
    platform::FakeHallLink* hall = nullptr;
};

TEST_F(GameFrameBaseTest, SideBarWidthsFollowWorkArea)
{
    struct Row {
        // The rows at 1280 and 1279 sit on either side of the switch between a normal width of
        // 1050 and one of 800. At 800 the window leaves no room beside the board, so the width
        // drops to 0 and the splitter reports itself collapsed.
        int workWidth;
        int sideBar;
        int normalWidth;
        bool collapsed;
    } rows[] = {{1920, 282, 1050, false}, {1280, 282, 1050, false}, {1279, 284, 800, false},
                {1024, 250, 800, false},  {800, 0, 800, true}};
    for (const Row& row : rows) {
        // A new window per row, because the widths are taken from the work area the window was
        // opened on.
        Open(row.workWidth);
        EXPECT_EQ(frame->GetSideBarWidthValue(), row.sideBar) << row.workWidth;
        EXPECT_EQ(frame->GetNormalWidth(), row.normalWidth) << row.workWidth;
        EXPECT_EQ(frame->GetNormalHeight(), 600);
        ASSERT_NE(frame->GetSplitter(), nullptr);
        EXPECT_EQ(frame->GetSplitter()->IsCollapsed(), row.collapsed ? 1 : 0) << row.workWidth;
    }
}

TEST_F(GameFrameBaseTest, ToggleFitRestoresTheNormalSizeAndBack)
{
    // The two pictures have different names, which is what makes the button's key change below;
    // without them the button would have no picture to compare.
    skin.Add("btnFrameFit", 16, 14, 4, {0x111111});
    skin.Add("btnFrameMax", 16, 14, 4, {0x222222});
    Open(1024, 740);
    ImageButton* fit = frame->GetFrameButton(GameFrameBase::BUTTON_FIT);
    ASSERT_NE(fit, nullptr);
    const uint32_t fitKey = ButtonPictureKey(fit);
    // The window opens filling its work area, so the first toggle goes to the normal size and the
    // second one back.
    EXPECT_TRUE(frame->CheckFitted());
    frame->ToggleFit();
    // The normal size of 800 by 600 placed at (100, 100) gives right 900 and bottom 700.
    EXPECT_EQ(host.rectangle, (platform::WindowRect{100, 100, 900, 700}));
    EXPECT_EQ(frame->GetSplitter()->IsCollapsed(), 1);  // a normal width of 800 folds the side bars
    EXPECT_EQ(frame->GetSideBarWidthValue(), 0);
    EXPECT_FALSE(frame->IsFitted());
    EXPECT_NE(ButtonPictureKey(fit), fitKey);
    frame->ToggleFit();
    EXPECT_EQ(host.rectangle, (platform::WindowRect{0, 0, 1024, 740}));
    EXPECT_TRUE(frame->IsFitted());
    EXPECT_EQ(ButtonPictureKey(fit), fitKey);
}

TEST_F(GameFrameBaseTest, MissingSkinGivesTheFallBackBarAndBorders)
{
    Open(1024, 740);
    ASSERT_NE(frame->GetFrameTop(), nullptr);
    // No pictures were added to the skin, so these are the built-in sizes; the top bar's 25 also
    // appears as the top edge in the layout test.
    EXPECT_EQ(frame->GetFrameTop()->GetHeight(), 25);
    EXPECT_EQ(frame->GetFrameLeft()->GetWidth(), 3);
    EXPECT_EQ(frame->GetFrameRight()->GetWidth(), 3);
    EXPECT_EQ(frame->GetFrameBottom()->GetHeight(), 3);
    Frame();
    // The mask drops the top byte, which is not part of the colour being compared.
    EXPECT_EQ(host.presenter.ScreenPixel(500, 10) & 0xFFFFFF, 0x22B14Cu);  // 0x4CB122 as the screen shows it
    EXPECT_EQ(host.presenter.ScreenPixel(1, 300) & 0xFFFFFF, 0x22B14Cu);
}

TEST_F(GameFrameBaseTest, ButtonsSitFromTheRightEdge)
{
    // In the order of the FrameButton values, since the loops use the same index for both.
    // BUTTON_COUNT must not exceed the length of this array, or the failure messages would read
    // past its end.
    const char* names[] = {"btnFrameClose", "btnFrameFit", "btnFrameMin", "btnHelp2", "btnSet2", "btnShop2"};
    for (const char* name : names)
        skin.Add(name, 20, 16, 4, {0x123456});
    skin.Add("Frame_Top", 64, 30, 1, {0x404040});
    Open(1024, 740);
    // The bar takes its height from the picture, 30 instead of the fallback 25.
    EXPECT_EQ(frame->GetFrameTop()->GetHeight(), 30);
    double right = 1024;
    for (int i = 0; i < GameFrameBase::BUTTON_COUNT; ++i) {
        ImageButton* button = frame->GetFrameButton(static_cast<GameFrameBase::FrameButton>(i));
        ASSERT_NE(button, nullptr) << i;
        // Each button ends 4 to the left of its neighbour: the first at 1020, the next at the
        // first one's left edge minus 4. The running value right carries that edge from one round
        // to the next.
        EXPECT_EQ(button->GetRight(), right - 4) << names[i];
        // Positions are centres, so 15 is the middle of a bar 30 high.
        EXPECT_EQ(button->GetY(), 15) << names[i];
        right = button->GetLeft();
    }
    // The buttons are drawn over the bar.
    Frame();
    const auto* pixels = static_cast<const uint32_t*>(host.presenter.BitmapPixels());
    ASSERT_NE(pixels, nullptr);
    const int width = host.presenter.GetWidth();
    for (int i = 0; i < GameFrameBase::BUTTON_COUNT; ++i) {
        ImageButton* button = frame->GetFrameButton(static_cast<GameFrameBase::FrameButton>(i));
        const int x = static_cast<int>(button->GetX());
        // The bitmap is read row by row with one 32-bit value per pixel, so row 15 starts at 15 *
        // width. Here the colour reads back in the same order as it was given to the skin, unlike
        // the values GetPixel returns.
        EXPECT_EQ(pixels[15 * width + x] & 0xFFFFFF, 0x123456u) << names[i];
    }
    EXPECT_EQ(pixels[15 * width + 100] & 0xFFFFFF, 0x404040u);
    // Where the desktop drags the window: the bar left of the buttons.
    EXPECT_EQ(host.dragArea, (platform::WindowRect{0, 0, static_cast<int32_t>(right), 30}));
}

TEST_F(GameFrameBaseTest, TheTopBarToggleAndDrags)
{
    Open(1024, 740);
    // A double click toggles fit.
    EngineMessage fit(frame->GetId(), EV_FRAME_FIT, 0, 0);
    // A result of 1 marks the message as handled. The second message below undoes the toggle,
    // because the next part needs a fitted window.
    EXPECT_EQ(frame->OnMessage(fit), 1);
    EXPECT_FALSE(frame->IsFitted());
    frame->OnMessage(fit);
    ASSERT_TRUE(frame->IsFitted());

    // A drag on the fitted window restores the normal size at once, x in proportion.
    SendInput(EV_FRAME_BEGIN_DRAG, 512, 10);
    host.cursorX = 512;
    host.cursorY = 10;
    EngineMessage drag(frame->GetId(), EV_FRAME_DRAG, 0, 0);
    frame->OnMessage(drag);
    EXPECT_FALSE(frame->IsFitted());
    // (1024 - 800) * 512 / 1024 is 112. The window then spans 112 to 912 and the cursor at 512 is
    // 400 into it, half way along, just as it was on the fitted window.
    EXPECT_EQ(frame->GetNormalX(), (1024 - 800) * 512 / 1024);
    EXPECT_EQ(host.rectangle.right - host.rectangle.left, 800);

    // A drag on a normal window moves it by the cursor's movement.
    const platform::WindowRect before = host.rectangle;
    // The host has to know the new client origin, because the anchor is in window coordinates
    // while the cursor is in screen coordinates.
    host.clientOriginX = before.left;
    host.clientOriginY = before.top;
    SendInput(EV_FRAME_BEGIN_DRAG, 50, 10);
    host.cursorX = before.left + 80;
    host.cursorY = before.top + 5;
    frame->OnMessage(drag);
    // The anchor is (50, 10) and the cursor is now 80 right and 5 down from the window's corner,
    // so the window moves by 80 - 50 = 30 and 5 - 10 = -5.
    EXPECT_EQ(host.rectangle, (platform::WindowRect{before.left + 30, before.top - 5, before.right + 30,
                                                    before.bottom - 5}));
    EngineMessage end(frame->GetId(), EV_FRAME_END_DRAG, 0, 0);
    frame->OnMessage(end);
    // Moving the cursor first makes the check meaningful: with the anchor still set, the next drag
    // message would shift the window by 100.
    host.cursorX += 100;
    frame->OnMessage(drag);  // no drag without an anchor
    EXPECT_EQ(host.rectangle.left, before.left + 30);

    // A message without its input state is ignored; a minimised window is not moved.
    EngineMessage bare(frame->GetId(), EV_FRAME_BEGIN_DRAG, 0, 0);
    frame->OnMessage(bare);
    SendInput(EV_FRAME_BEGIN_DRAG, 10, 10);
    // An empty rectangle is how this test represents a minimised window; the drag must leave it as
    // it is even though an anchor is set.
    host.rectangle = {0, 0, 0, 0};
    frame->OnMessage(drag);
    EXPECT_EQ(host.rectangle, (platform::WindowRect{0, 0, 0, 0}));
}

TEST_F(GameFrameBaseTest, LayoutWithTheSplitterCollapsedAndExpanded)
{
    skin.Add(SplitterBar::kBackground, 8, 40, 1, {0x333333});
    Open(1024, 740);
    AreaObject* mainGame = new GameFrameBase();
    AreaObject* subSystem = new GameFrameBase();
    frame->SetMainGame(mainGame);
    frame->SetSubSystem(subSystem);
    const int w = frame->GetScreenWidth();
    const int h = frame->GetScreenHeight();
    frame->Layout();
    const int side = frame->GetSideBarWidthValue();
    // The side area keeps its full width whatever part of it is visible: right minus left is
    // always the full width, and any excess runs off the window's edge. With w 1024 and both
    // widths 250 it spans 770 to 1020.
    EXPECT_EQ(subSystem->GetArea(), (EngineRect{w - side - 4, 25, w - 4 + frame->GetSideBarFullWidthValue() - side, h - 4}));
    // The board ends where the splitter begins, and the splitter takes the 8 of its background
    // picture: 1024 - 250 - 4 - 8 gives 762.
    EXPECT_EQ(mainGame->GetArea(), (EngineRect{4, 25, w - side - 4 - 8, h - 4}));
    frame->GetSplitter()->SetCollapsed(1);
    frame->Layout();
    // Collapsed, the side area starts exactly at the window's edge, so none of it is visible, and
    // the board gains the space up to the border and the splitter: 1024 - 4 - 8 gives 1012.
    EXPECT_EQ(subSystem->GetArea().left, w);
    EXPECT_EQ(mainGame->GetArea().right, w - 4 - 8);
}

TEST_F(GameFrameBaseTest, EnginePropertiesHoldTheirValues)
{
    skin.Add("PlayerBoardTall", 10, 37, 1, {0x010101});
    Open(1024, 740);
    // Set before SetDefaultProperties, which reads the picture's size: the 37 expected for key
    // 50011 is the height given to this picture.
    frame->SetStringProperty(27, "PlayerBoardTall");
    frame->SetDefaultProperties();
    struct Row {
        uint32_t key;
        // Key 50012 begins at 1 and is raised by one for each box opened; other tests read it to
        // tell whether a box appeared.
        int32_t value;
    } rows[] = {{50007, 28}, {50008, 22}, {50009, 26}, {50010, 70}, {50011, 37}, {50012, 1}, {50013, 0x147800},
                {50014, 0xE6641E}};
    for (const Row& row : rows)
        EXPECT_EQ(frame->GetIntProperty(row.key), row.value) << row.key;
}

TEST_F(GameFrameBaseTest, CharacterPicturesComeFromTheCharacterFolder)
{
    skin.Add("Character9Type2", 48, 48, 1, {0x0A0A0A});
    platform::CreateDirectories(characters / "5");
    platform::CreateDirectories(characters / "0");
    // The content is not a real picture, so the names returned below depend on the file being
    // there and not on its being readable as an image. Type 1 is looked up as 32x32.png and type 3
    // as 135x270.png.
    ASSERT_TRUE(platform::WriteWholeFile(characters / "5/32x32.png", "x"));
    ASSERT_TRUE(platform::WriteWholeFile(characters / "0/135x270.png", "x"));
    Open(1024, 740);
    EXPECT_EQ(frame->GetCharacterImageName(5, 1), "Character5Type1");
    EXPECT_EQ(frame->GetCharacterImageName(7, 3), "Character0Type3");  // missing: character 0
    EXPECT_EQ(frame->GetCharacterImageName(7, 2), "");                // neither file
    EXPECT_EQ(frame->GetCharacterImageName(9, 2), "Character9Type2");  // loaded already, no file needed
    // The free function must agree with the frame's method of the same name, although it is given
    // no frame.
    EXPECT_EQ(GetCharacterImageName(5, 1), "Character5Type1");
}

TEST_F(GameFrameBaseTest, GameStartCallsTheStartHooksThenEntersTheRoom)
{
    Open(1024, 740);
    // Writes its name when the start hook runs, so the shared log shows both that each hook ran
    // and in which order.
    struct Hooked : GameFrameBase {
        explicit Hooked(std::vector<std::string>& log, const char* name) : log_(log), name_(name) {}
        void OnGameStart() override { log_.push_back(name_); }
        std::vector<std::string>& log_;
        const char* name_;
    };
    std::vector<std::string> log;
    frame->SetMainGame(new Hooked(log, "MainGame"));
    frame->SetSubSystem(new Hooked(log, "SubSystem"));
    // Has to be set before OnGameStart, because no client is connected in this test.
    app->offline_ = 1;  // the room is entered without a server
    frame->OnGameStart();
    EXPECT_EQ(log, (std::vector<std::string>{"MainGame", "SubSystem"}));
}

// Collects the names of the sounds instead of playing them. A null name is stored as an empty
// string, since building a string from null is undefined.
class RecordingSplitter : public SplitterBar {
public:
    uint32_t PlaySound(const char* name, int32_t, const EngineMessage*) override
    {
        sounds.emplace_back(name ? name : "");
        return 0;
    }
    std::vector<std::string> sounds;
};

TEST_F(GameFrameBaseTest, TheSplitterFoldsAndRestoresTheSideBars)
{
    skin.Add(SplitterBar::kArrowShown, 6, 85, 2, {0x101010, 0x202020});
    skin.Add(SplitterBar::kArrowFolded, 6, 85, 2, {0x303030, 0x404040});
    Open(1024, 740);
    // This splitter is separate from the one the frame made for itself, yet its clicks change the
    // frame's side bar width, so it acts on the frame and not merely on its own state.
    auto* splitter = new RecordingSplitter();
    Objects()->AddObject(splitter, nullptr);
    splitter->SetSize(6, 300);
    splitter->SetPosition(500, 300);
    splitter->Layout();
    EngineMessage enter(splitter->GetId(), EV_SPLITTER_ENTER, 0, 0);
    splitter->OnMessage(enter);
    EXPECT_EQ(splitter->GetArrowFrame(), 1);
    EngineMessage leave(splitter->GetId(), EV_SPLITTER_LEAVE, 0, 0);
    splitter->OnMessage(leave);
    EXPECT_EQ(splitter->GetArrowFrame(), 0);
    EngineMessage click(splitter->GetId(), EV_SPLITTER_CLICK, 0, 0);
    splitter->OnMessage(click);
    EXPECT_EQ(splitter->IsCollapsed(), 1);
    EXPECT_EQ(frame->GetSideBarWidthValue(), 0);
    splitter->OnMessage(click);
    EXPECT_EQ(splitter->IsExpanded(), 1);
    EXPECT_EQ(frame->GetSideBarWidthValue(), frame->GetSideBarWidth());
    // Entering gives the touch sound and each of the two clicks the hit sound; leaving is silent,
    // so four messages make three entries.
    EXPECT_EQ(splitter->sounds,
              (std::vector<std::string>{"SndTouchButton", "SndHitButton", "SndHitButton"}));
}

TEST_F(GameFrameBaseTest, BoxOperationsAreVirtualAndEmptyInTheBase)
{
    // This object belongs to no window. The base versions must return without touching one, so
    // getting past these three calls is the whole check.
    GameFrameBase base;
    base.ShowMessageBox("a", EngineMessage(), EngineMessage(), 5, 0, "");
    base.ShowTimedNotice("b", 10, 1, "");
    base.ShowMessageBoxEx("c", "d", 1, 60, 1, "", "", "");

    testing_support::RecordingFrameObject recording;
    // The call goes through a reference to the base type, so an entry in recording.boxes is proof
    // of virtual dispatch.
    GameFrameBase& frame = recording;
    frame.ShowTimedNotice("b", 10, 0x31, "zqf大哭");
    ASSERT_EQ(recording.boxes.size(), 1u);
    EXPECT_EQ(recording.boxes[0].kind, "TimedNotice");
    EXPECT_EQ(recording.boxes[0].flags, 0x31u);
    EXPECT_EQ(recording.boxes[0].icon, "zqf大哭");
}

}  // namespace

namespace {

// An area object that logs the codes it receives under its name.
class LoggingArea : public AreaObject {
public:
    LoggingArea(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    int OnMessage(EngineMessage& message) override
    {
        // Only codes from 80000000 up to 89999999 are logged, so mouse, timer and other engine
        // messages cannot disturb the exact lists compared below. Every message still goes on to
        // AreaObject.
        if (message.code >= 80000000 && message.code < 90000000)
            log_.push_back(name_ + " " + std::to_string(message.code));
        return AreaObject::OnMessage(message);
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST_F(GameFrameBaseTest, BoxesTakeRisingDepthsAndTheCounter)
{
    Open(1024, 740);
    EXPECT_EQ(frame->GetIntProperty(50012), 1);
    std::vector<double> depths;
    for (int i = 0; i < 3; ++i) {
        GameMessageBox* box = frame->OpenBox("b", EngineMessage(), EngineMessage(), 5, 0, "", nullptr, nullptr, "", 0);
        ASSERT_NE(box, nullptr);
        depths.push_back(box->EngineObject::GetDepth());  // the box itself, not its skin
        EXPECT_DOUBLE_EQ(box->GetX(), frame->GetScreenWidth() / 2);
        EXPECT_DOUBLE_EQ(box->GetY(), frame->GetScreenHeight() / 2);
    }
    // The counter starts at 1 and is raised before each box is placed, and the depth is 90000 plus
    // twice its value: 2, 3 and 4 give 90004, 90006 and 90008. Later boxes therefore lie above
    // earlier ones.
    EXPECT_EQ(depths, (std::vector<double>{90004, 90006, 90008}));
    frame->ShowMessageBox("a", EngineMessage(), EngineMessage(), 5, 0, "");
    // Four boxes in all, one of them through ShowMessageBox, take the counter from 1 to 5; both
    // ways of opening share it.
    EXPECT_EQ(frame->GetIntProperty(50012), 5);
}

TEST_F(GameFrameBaseTest, APopUpSlidesIntoTheCornerAndFlashesOnlyBehind)
{
    Open(1024, 740);
    const int w = frame->GetScreenWidth();
    const int h = frame->GetScreenHeight();
    struct Row {
        int boxHeight;
        bool foreground;
        // A pop-up uses the same counter in steps of 10, so the values 2 and 3 give 90020 and
        // 90030.
        double depth;
    } rows[] = {{60, true, 90020}, {2000, false, 90030}};
    for (const Row& row : rows) {
        auto* box = new testing_support::Actor();
        Objects()->AddObject(box, nullptr);
        box->SetSize(100, row.boxHeight);
        // The foreground state must be set before PopUpBox. The flash count is taken as a baseline
        // because the host keeps adding to it over both rows.
        host.foreground = row.foreground;
        const int flashes = host.flashCalls;
        frame->PopUpBox(box);
        EXPECT_DOUBLE_EQ(box->GetDepth(), row.depth);
        // With its centre half its height below h, the box has its top edge on the window's bottom
        // edge and is entirely out of sight.
        EXPECT_DOUBLE_EQ(box->GetY(), h + row.boxHeight / 2.0);  // starts below the corner
        // The limit of 400 frames, or 8 seconds of fake time, ends the test if the slide never
        // arrives. The distance is the box's height plus 4, so the second row travels 2004.
        for (int i = 0; i < 400 && box->GetY() > h - row.boxHeight / 2.0 - 4; ++i)
            Frame();
        EXPECT_DOUBLE_EQ(box->GetX(), w - 50 - 4);
        EXPECT_DOUBLE_EQ(box->GetY(), h - row.boxHeight / 2.0 - 4);
        EXPECT_EQ(host.flashCalls, flashes + (row.foreground ? 0 : 1));
    }
}

TEST_F(GameFrameBaseTest, SeatEventsGoToTheBoardThenTheSideBars)
{
    Open(1024, 740);
    std::vector<std::string> log;
    frame->SetMainGame(new LoggingArea(log, "MainGame"));
    frame->SetSubSystem(new LoggingArea(log, "SubSystem"));
    PlayerRecord record{};
    record.userId = 77;
    // Rows that change who sits at the table send 80000019 to the side bars last, after both areas
    // have received the event itself. The names event reaches the side bars before the board,
    // while the balance and replay events go to one area only. Null data of length 0 must be
    // accepted by the calls that pass it.
    struct Row {
        const char* what;
        std::function<void()> call;
        std::vector<std::string> expected;
    } rows[] = {
        {"seated", [&] { frame->OnPlayerSeated(record); },
         {"MainGame 80000014", "SubSystem 80000014", "SubSystem 80000019"}},
        {"looker-on", [&] { frame->OnLookerOnAdded(record); },
         {"MainGame 80000015", "SubSystem 80000015", "SubSystem 80000019"}},
        {"left", [&] { frame->OnPlayerLeft(record); },
         {"MainGame 80000016", "SubSystem 80000016", "SubSystem 80000019"}},
        {"table players", [&] { frame->OnTablePlayers(nullptr, 0); },
         {"MainGame 80000018", "SubSystem 80000018", "SubSystem 80000019"}},
        {"table data", [&] { frame->OnTableData(nullptr, 0); },
         {"MainGame 80000020", "SubSystem 80000020", "SubSystem 80000019"}},
        {"enter", [&] { frame->OnEnterGameOk(nullptr, 0); }, {"MainGame 80000011", "SubSystem 80000011"}},
        {"look on", [&] { frame->OnEnterLookOnOk(nullptr, 0); }, {"MainGame 80000012", "SubSystem 80000012"}},
        {"running", [&] { frame->OnEnterGameRunning(nullptr, 0); }, {"MainGame 80000013", "SubSystem 80000013"}},
        {"silver", [&] { frame->OnSeatValueChanged(nullptr, 0); }, {"MainGame 80000021", "SubSystem 80000021"}},
        {"balance", [&] { frame->OnSubSystemEvent104(nullptr, 0); }, {"SubSystem 80000104"}},
        {"names", [&] { frame->OnSeatNamesChanged(nullptr, 0); }, {"SubSystem 80000062", "MainGame 80000062"}},
        {"replay", [&] { frame->OnReplayTableRebuilt(); }, {"MainGame 80000003"}},
    };
    for (const Row& row : rows) {
        log.clear();
        row.call();
        EXPECT_EQ(log, row.expected) << row.what;
    }
    log.clear();
    // Kept out of the table because it wipes the caller's record. The rows share that record by
    // reference and need its user id intact.
    frame->OnPlayerRemoved(record);
    EXPECT_EQ(log, (std::vector<std::string>{"MainGame 80000017", "SubSystem 80000017", "SubSystem 80000019"}));
    const PlayerRecord zero{};
    // Every byte is compared, so fields left over from the removed player would show up here.
    EXPECT_EQ(std::memcmp(&record, &zero, sizeof record), 0);
}

TEST_F(GameFrameBaseTest, TimedNoticeOkLeavesAndCancelCloses)
{
    Open(1024, 740);
    auto* window = dynamic_cast<CGameFrameWnd*>(app->GetMainWnd());
    ASSERT_NE(window, nullptr);
    // Cancel: the close is posted, nothing left yet.
    EngineMessage cancel(frame->GetId(), EV_FRAME_CLOSE_WINDOW, 0, 0);
    // No loop runs in this test, so a posted close stays pending and HasLeft must remain false.
    // Quit acts inside OnMessage and is visible at once.
    frame->OnMessage(cancel);
    EXPECT_FALSE(window->HasLeft());
    EngineMessage ok(frame->GetId(), EV_FRAME_QUIT, 0, 0);
    frame->OnMessage(ok);  // leaves (no server here: nothing to refuse)
    EXPECT_TRUE(window->HasLeft());
}

}  // namespace

namespace {

// The image buttons linked to the object, in link order.
std::vector<ImageButton*> ChildButtons(EngineObject& parent)
{
    std::vector<ImageButton*> buttons;
    // Other children, such as plain pictures, are skipped, so the indices used by the tests count
    // buttons alone.
    for (const EngineObject::ChildLink& link : parent.GetChildLinks())
        if (auto* button = dynamic_cast<ImageButton*>(link.child))
            buttons.push_back(button);
    return buttons;
}

TEST_F(GameFrameBaseTest, SureQuitBoardOkLeavesMatch)
{
    skin.Add("bit_systemboard", 300, 220, 1, {0x203040});
    skin.Add("bit_SureQuit", 120, 40, 1, {0xC0C0C0});
    skin.Add("btn_gameset_ok", 40, 20, 4, {0x00A000});
    skin.Add("btn_gameset_cancel", 40, 20, 4, {0xA00000});
    Open(1024, 740);
    Serve(u8"");
    frame->SetMainGame(new AreaObject());
    // Layout comes before the area is read, because the board is centred on the main game's
    // rectangle and not on the window.
    frame->Layout();
    const EngineRect area = frame->GetMainGame()->GetArea();
    app->match_ = 1;
    // Together with match_, the started stage makes the close ask first; the window must still
    // exist after the close event below.
    app->SetMatchStage(kMatchStageStarted);

    host.Send(platform::WindowEventKind::Close);  // the desktop's close during the match
    CanvasObject* board = frame->GetSureQuitBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(host.IsCreated());
    EXPECT_TRUE(board->IsShown());
    EXPECT_DOUBLE_EQ(board->GetDepth(), 90000);
    EXPECT_DOUBLE_EQ(board->GetX(), (area.left + area.right) / 2.0);
    EXPECT_DOUBLE_EQ(board->GetY(), (area.top + area.bottom) / 2.0);
    EXPECT_EQ(board->GetPixel(10, 10) & 0xFFFFFF, 0x403020u);  // 0x00BBGGRR
    // The caption picture is drawn with its corner at (23, 67); the sample is taken 5 inside it to
    // stay off its edge.
    EXPECT_EQ(board->GetPixel(23 + 5, 67 + 5) & 0xFFFFFF, 0xC0C0C0u);
    const std::vector<ImageButton*> buttons = ChildButtons(*board);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_DOUBLE_EQ(buttons[0]->GetX(), board->GetLeft() + 145);
    EXPECT_DOUBLE_EQ(buttons[1]->GetX(), board->GetLeft() + 200);
    EXPECT_DOUBLE_EQ(buttons[0]->GetY(), board->GetTop() + 163);
    // The extra 0.1 puts the buttons just above the board and still below boxes opened at 90004
    // and up. The qualified call reads the button's own depth.
    EXPECT_DOUBLE_EQ(buttons[0]->EngineObject::GetDepth(), 90000.1);
    EXPECT_EQ(buttons[0]->GetLayer(), board->GetLayer());

    // Cancel hides the board; the next close shows the same board again.
    buttons[1]->Click();
    EXPECT_FALSE(board->IsShown());
    host.Send(platform::WindowEventKind::Close);
    EXPECT_EQ(frame->GetSureQuitBoard(), board);
    EXPECT_TRUE(board->IsShown());
    // Neither closing nor cancelling may have told the server anything, so the single request
    // counted later comes from the OK click.
    EXPECT_TRUE(Requests(201125).empty());

    // OK leaves for good: the leave request, the hall's report, the window closed
    // without the board coming back.
    buttons[0]->Click();
    // The loop handles the pending window events, and only after it has run can the window be
    // expected to be gone.
    host.RunLoop();
    EXPECT_EQ(Requests(201125).size(), 1u);
    EXPECT_EQ(HallReports(), 1u);
    EXPECT_FALSE(host.IsCreated());
}

TEST_F(GameFrameBaseTest, ForcedExitOfferNamesTheRoomsCurrencyAndSendsTheReason)
{
    struct Row {
        bool silverRoom;
        const char* currency;
    } rows[] = {{true, "银两"}, {false, "积分"}};
    testing_support::StubTableState state;
    for (const Row& row : rows) {
        // Each row needs a new application, because the silver option is only ever added to
        // roomRecord_; reusing the first one would leave the second row in a silver room.
        Open(1024, 740);
        Serve(u8"");
        app->tableState = &state;
        if (row.silverRoom)
            app->roomRecord_.options |= kRoomOptionSilver;
        frame->OfferForcedExit();
        GameNotifyBox* dialog = frame->GetForcedExitDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_DOUBLE_EQ(dialog->EngineObject::GetDepth(), 90000);
        EXPECT_EQ(dialog->GetLines(), 3);
        EXPECT_EQ(dialog->NineGridPanel::GetCaption(), "请求强退");
        EXPECT_NE(dialog->GetBoxText().find(std::string("扣除大量") + row.currency), std::string::npos)
            << row.currency;
        // A second offer while it is shown opens nothing.
        const int objects = Objects()->GetObjectCount();
        frame->OfferForcedExit();
        EXPECT_EQ(frame->GetForcedExitDialog(), dialog);
        EXPECT_EQ(Objects()->GetObjectCount(), objects);
        ASSERT_NE(dialog->GetEdit(), nullptr);
        EXPECT_EQ(dialog->GetEdit()->GetMaxLength(), 60);
    }
    // OK sends the typed reason and counts the request with its tick; the frame forgets
    // the dialog, and the next offer opens a new one.
    GameNotifyBox* dialog = frame->GetForcedExitDialog();
    dialog->GetEdit()->AddText("有急事");
    // Read before OnOk. No Frame call comes between the two, so the tick stored with the request
    // has to be exactly this one.
    const uint32_t tick = dynamic_cast<CGameFrameWnd*>(app->GetMainWnd())->TickCount();
    dialog->OnOk();
    ASSERT_TRUE(server.WaitForRequest(201212, 5000));
    ASSERT_EQ(Requests(201212).size(), 1u);
    const std::vector<uint8_t> body = Requests(201212)[0];
    // The reason starts at byte 20. In UTF-8 its three characters take nine bytes, and the closing
    // zero makes 30 in total. That zero matters, since the string below is built by reading up to
    // it.
    ASSERT_GE(body.size(), 30u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(body.data()) + 20), "有急事");
    EXPECT_EQ(state.forcedExitRequests, 1);
    EXPECT_EQ(state.pendingRequestTick, tick);
    EXPECT_EQ(frame->GetForcedExitDialog(), nullptr);
    frame->OfferForcedExit();
    ASSERT_NE(frame->GetForcedExitDialog(), nullptr);
    EXPECT_NE(frame->GetForcedExitDialog(), dialog);
    // Cancel forgets it too, and sends nothing.
    frame->GetForcedExitDialog()->OnCancel();
    EXPECT_EQ(frame->GetForcedExitDialog(), nullptr);
    EXPECT_EQ(state.forcedExitRequests, 1);
}

TEST_F(GameFrameBaseTest, AnExitRequestPopsABoxThatAnswersTheServer)
{
    Open(1024, 740);
    Serve(u8"");
    app->seatPlayers_[1].userId = 77;
    std::strcpy(app->seatPlayers_[1].name, "Nord");
    // {user id, 16 bytes, the reason}: the reason ends at the data's end on a whole
    // character even without its zero.
    std::vector<uint8_t> request(20, 0);
    // Only the low byte of the id is set; the rest of its four bytes are zero, so on a
    // little-endian machine it reads as 77.
    request[0] = 77;
    const std::string reason = "家里有事\xB0";  // a lead byte without its second byte
    request.insert(request.end(), reason.begin(), reason.end());

    std::vector<uint8_t> stranger = request;
    stranger[0] = 78;
    frame->ShowExitRequestBox(stranger.data(), stranger.size());  // nobody at the table
    // The counter still stands at 1, which shows that a request from someone not seated opens no
    // box.
    EXPECT_EQ(frame->GetIntProperty(50012), 1);

    struct Row {
        const char* what;
        std::function<void(ExitRequestBox&)> answer;
        int32_t expected;
    } rows[] = {
        {"agree", [](ExitRequestBox& box) { box.OnOk(); }, 1},
        {"refuse", [](ExitRequestBox& box) { box.OnCancel(); }, 0},
        {"countdown", [&](ExitRequestBox& box) {
             // One tick more than the countdown of 30, stopping as soon as the box has answered.
             // Running out of time must count as a refusal, hence the expected 0.
             for (int i = 0; i < 31 && !box.IsAnswered(); ++i)
                 box.OnCountdownTick();
         }, 0},
    };
    int boxes = 1;
    for (const Row& row : rows) {
        const uint32_t before = frame->GetIntProperty(50012);
        frame->ShowExitRequestBox(request.data(), request.size());
        ++boxes;
        EXPECT_EQ(frame->GetIntProperty(50012), static_cast<int>(before) + 1) << row.what;
        auto* box = Newest<ExitRequestBox>();
        ASSERT_NE(box, nullptr) << row.what;
        EXPECT_EQ(box->GetReason(), "家里有事") << row.what;
        EXPECT_EQ(box->GetCountdown(), 30) << row.what;
        // The counter is raised first, so a value of 1 before the call gives 90000 + 10 * 2 =
        // 90020.
        EXPECT_DOUBLE_EQ(box->EngineObject::GetDepth(), 90000 + 10.0 * (before + 1)) << row.what;
        row.answer(*box);
        // The transcript keeps earlier answers, so the wait asks for the first, second and third
        // one in turn. Without the count it could be satisfied by the previous row's answer.
        ASSERT_TRUE(server.WaitForRequest(201213, 5000, boxes - 1)) << row.what;
        const std::vector<uint8_t> body = Requests(201213).back();
        ASSERT_GE(body.size(), 24u);
        int32_t userId = 0;
        // Starts at a value no answer has, so it cannot be mistaken for a refusal. The copies by
        // memcpy avoid reading integers from a byte buffer at an unaligned address.
        int32_t answer = -1;
        std::memcpy(&userId, body.data() + 16, 4);
        std::memcpy(&answer, body.data() + 20, 4);
        EXPECT_EQ(userId, 77) << row.what;
        EXPECT_EQ(answer, row.expected) << row.what;
    }
}

}  // namespace

namespace {

// Adds the pictures and area that the detail card needs. The card's size and margin are constants
// here because the expected positions are computed from the same numbers that go into the skin.
class DetailCardTest : public GameFrameBaseTest {
protected:
    static constexpr int kCardWidth = 200;
    static constexpr int kCardHeight = 300;
    static constexpr int kMargin = 20;  // the height of "PlayerBoardSmall"

    void OpenWithCard(int height = 740)
    {
        skin.Add("bit_playerdetail", kCardWidth, kCardHeight, 1, {0x101820});
        skin.Add("PlayerBoardSmall", 50, kMargin, 1, {0x202020});
        skin.Add("btn_redcrossEx", 16, 16, 4, {0xA00000});
        skin.Add("btn_buycharacter", 60, 20, 4, {0x00A000});
        skin.Add("animation_autoplaying", 80, 40, 3, {0x111111, 0x222222, 0x333333});
        skin.Add("bit_Duan", 30, 30, 20, {0x444444});
        Open(1024, height);
        frame->SetMainGame(new AreaObject());
        frame->Layout();
        // Kept after Layout, since the rectangle is not filled in before it. It belongs to this
        // window and is replaced by the next OpenWithCard.
        area = frame->GetMainGame()->GetArea();
        // Makes user 5 the local player; the tests use 77 for somebody else.
        app->userId_ = 5;
    }
    static PlayerRecord Player(int32_t userId)
    {
        PlayerRecord player{};
        player.userId = userId;
        std::strcpy(player.name, "Nord");
        return player;
    }
    std::vector<int32_t> DetailRequests() const
    {
        std::vector<int32_t> users;
        // A detail request is a message posted to the hall with the user id as its last parameter.
        // Posts pile up, so callers compare against an earlier count.
        for (const auto& post : hall->Posts())
            if (post.message == MSG_HALL_PLAYER_DETAIL)
                users.push_back(post.lParam);
        return users;
    }

    EngineRect area{};
};

TEST_F(DetailCardTest, TheCardStaysBesideThePointInsideTheArea)
{
    OpenWithCard();
    const double w2 = kCardWidth / 2.0;
    const double h2 = kCardHeight / 2.0;
    struct Row {
        const char* what;
        int32_t x, y;
        // The expected values are centres. The card opens to the right of a point in the left half
        // and to the left of one in the right half, then is pushed in to keep 20 from the area's
        // edge. At left + 1 its centre would be at left + 101, so it moves to left + 100 + 20.
        double cx, cy;
    } rows[] = {
        {"left of the centre, high", area.left + 150, area.top + 40, area.left + 150 + w2, area.top + 40 + h2 + 0},
        {"right of the centre, near the bottom", area.right - 10, area.bottom - 5, area.right - 10 - w2,
         area.bottom - h2 - kMargin},
        {"at the left edge", area.left + 1, area.top + 300, area.left + w2 + kMargin, area.top + 300 + h2},
        {"at the top", area.right - 10, area.top + 1, area.right - 10 - w2, area.top + h2 + kMargin},
    };
    for (const Row& row : rows) {
        // The content is drawn first and placed afterwards, both for the same user. The rounds
        // reuse the card, so each one also moves it away from where the last row left it.
        frame->ShowGameDetailCard(Player(77));
        frame->PlacePlayerDetailAt(row.x, row.y, 77);
        CanvasObject* card = frame->GetDetailCard();
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->IsShown()) << row.what;
        EXPECT_DOUBLE_EQ(card->GetX(), row.cx) << row.what;
        EXPECT_DOUBLE_EQ(card->GetY(), row.cy) << row.what;
        EXPECT_DOUBLE_EQ(card->GetDepth(), 70000);
        EXPECT_DOUBLE_EQ(card->GetAlpha(), 1.0);
        ASSERT_NE(frame->GetDetailCardBuyButton(), nullptr);
        EXPECT_TRUE(frame->GetDetailCardBuyButton()->IsShown()) << row.what;
        EXPECT_DOUBLE_EQ(frame->GetDetailCardBuyButton()->GetY(), card->GetTop() + 290);
    }
    EXPECT_EQ(frame->GetDetailCardUserId(), 77);
    // The own card hides the buy button; the card's buttons lie above it.
    frame->ShowGameDetailCard(Player(5));
    frame->PlacePlayerDetailAt(area.left + 10, area.top + 10, 5);
    EXPECT_FALSE(frame->GetDetailCardBuyButton()->IsShown());
    const std::vector<ImageButton*> buttons = ChildButtons(*frame->GetDetailCard());
    ASSERT_EQ(buttons.size(), 2u);
    // The close button's centre is half its width of 16 plus a gap of 10 in from the card's right
    // edge.
    EXPECT_DOUBLE_EQ(buttons[0]->GetX(), frame->GetDetailCard()->GetRight() - 8 - 10);
    EXPECT_DOUBLE_EQ(buttons[0]->EngineObject::GetDepth(), 70000.1);
    // A right click or the close button closes it.
    EngineMessage close(frame->GetId(), EV_FRAME_CARD_CLOSE, 0, 0);
    frame->OnMessage(close);
    EXPECT_FALSE(frame->GetDetailCard()->IsShown());
    // The user id goes back to -1 on closing, so a hidden card no longer counts as showing
    // anybody.
    EXPECT_EQ(frame->GetDetailCardUserId(), -1);
}

TEST_F(DetailCardTest, OnAnAreaTooSmallForTheCardTheTopBoundWins)
{
    OpenWithCard(300);
    frame->ShowGameDetailCard(Player(77));
    frame->PlacePlayerDetailAt(area.left + 10, area.bottom - 1, 77);
    // The card needs 300 plus a margin of 20 on both sides, more than a window 300 high can offer,
    // so the two vertical bounds contradict each other. Keeping the top one leaves the head of the
    // card and its close button in view.
    EXPECT_DOUBLE_EQ(frame->GetDetailCard()->GetY(), area.top + kCardHeight / 2.0 + kMargin);
}

TEST_F(DetailCardTest, ByTheListTheCardSitsUnderTheUserListAndLocks)
{
    OpenWithCard();
    frame->ShowGameDetailCard(Player(77));
    frame->PlacePlayerDetailByList(77, 1);
    EXPECT_DOUBLE_EQ(frame->GetDetailCard()->GetX(), area.right - kCardWidth / 2.0);
    // No object named "UserListBar" exists yet, so the height falls back to a third of the way
    // down the area.
    EXPECT_DOUBLE_EQ(frame->GetDetailCard()->GetY(), area.top + (area.bottom - area.top) / 3.0);
    EXPECT_EQ(frame->GetDetailCardLock(), 1);
    struct Row {
        double listTop;
        // The card's top edge meets the list's top: 200 puts the centre at 350. A list 20 above
        // the area's bottom would push the card out, so it is held at the bottom edge, here
        // without the margin.
        double cy;
    } rows[] = {{200, 200 + kCardHeight / 2.0}, {area.bottom - 20.0, area.bottom - kCardHeight / 2.0}};
    testing_support::Actor* list = AddActor("UserListBar");
    list->SetSize(250, 40);
    for (const Row& row : rows) {
        // Positions are centres and the list is 40 high, so 20 is added to put its top at listTop.
        list->SetPosition(900, row.listTop + 20);
        frame->PlacePlayerDetailByList(77, 0);
        EXPECT_DOUBLE_EQ(frame->GetDetailCard()->GetY(), row.cy) << row.listTop;
    }
    EXPECT_EQ(frame->GetDetailCardLock(), 0);
    // Locked, the cursor leaving the card keeps it; unlocked, it fades out and hides.
    frame->PlacePlayerDetailByList(77, 1);
    // The point (1, 1) lies outside the card, which is what the cursor leaving looks like to the
    // frame.
    frame->OnDetailCardCursor(1, 1);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_TRUE(frame->GetDetailCard()->IsShown());
    frame->PlacePlayerDetailByList(77, 0);
    frame->OnDetailCardCursor(1, 1);
    // Twenty frames are 400 milliseconds, enough for the fade to finish; the card is hidden only
    // at its end.
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_FALSE(frame->GetDetailCard()->IsShown());
}

TEST_F(DetailCardTest, InAHiddenDataRoomOnlyLookersOnOpenOtherCards)
{
    OpenWithCard();
    app->roomRecord_.configs |= kRoomConfigBit3;
    struct Row {
        int lookOn;
        int32_t userId;
        bool asked;
    } rows[] = {{0, 77, false}, {0, 5, true}, {1, 77, true}, {1, 5, true}};
    // User 5 is the local player, whose own card stays available to a player at the table. Only
    // the combination of playing and asking for somebody else is refused, and then nothing is
    // posted.
    for (const Row& row : rows) {
        app->lookOn_ = row.lookOn;
        const size_t before = DetailRequests().size();
        frame->ShowPlayerDetail(row.userId);
        const std::vector<int32_t> asked = DetailRequests();
        EXPECT_EQ(asked.size(), before + (row.asked ? 1 : 0)) << row.lookOn << " " << row.userId;
        if (row.asked) {
            EXPECT_EQ(asked.back(), row.userId);
        }
    }
    const auto posts = hall->Posts();
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(posts.back().target, kHallWindow);
    // The main window's handle travels along, so the hall knows which window asked.
    EXPECT_EQ(static_cast<uint32_t>(posts.back().wParam), app->GetMainWindow());
}

TEST_F(DetailCardTest, OfflineTheCardOpensAtTheCursorAndRefreshes)
{
    OpenWithCard();
    app->offline_ = 1;
    app->seatPlayers_[1] = Player(77);
    host.cursorX = area.left + 150;
    host.cursorY = area.top + 40;
    frame->ShowPlayerDetail(78);  // nobody
    // An unknown user must not even create the card; it is still null because nothing has been
    // shown before.
    EXPECT_EQ(frame->GetDetailCard(), nullptr);
    frame->ShowPlayerDetail(77);
    ASSERT_NE(frame->GetDetailCard(), nullptr);
    EXPECT_TRUE(frame->GetDetailCard()->IsShown());
    EXPECT_DOUBLE_EQ(frame->GetDetailCard()->GetX(), area.left + 150 + kCardWidth / 2.0);
    EXPECT_EQ(frame->GetDetailCardContent().texts[0].text, "Nord");
    // A changed record is drawn again where the card is.
    std::strcpy(app->seatPlayers_[1].name, "Sud");
    host.cursorX = area.right - 5;
    frame->RefreshPlayerDetail();
    EXPECT_EQ(frame->GetDetailCardContent().texts[0].text, "Sud");
    // Offline the card is filled from the seat records, so neither showing nor refreshing may ask
    // the hall.
    EXPECT_TRUE(DetailRequests().empty());
}

TEST_F(DetailCardTest, TheMatchCardComesByTheListAndWithoutARecordHides)
{
    OpenWithCard();
    app->match_ = 1;
    MatchDetailRecord record{};
    record.userId = 77;
    record.level = 3;
    record.matchWins = 2;
    std::strcpy(record.name, "Nord");
    // The record is passed as raw bytes with its exact size, the way it would arrive from the
    // server.
    frame->OnNotify211241(reinterpret_cast<const uint8_t*>(&record), sizeof record);
    ASSERT_NE(frame->GetDetailCard(), nullptr);
    EXPECT_TRUE(frame->GetDetailCard()->IsShown());
    EXPECT_EQ(frame->GetDetailCardLock(), 1);
    EXPECT_EQ(frame->GetDetailCardUserId(), 77);
    // Losses and draws are 0 because the record was zeroed and only the wins were set.
    EXPECT_EQ(frame->GetDetailCardContent().texts.back().text, "<c=255>2胜<c=65280>0负<c=1892862>0平");
    // The match version's card listens for the cursor coming back and leaving.
    EXPECT_NE(frame->GetDetailCard()->FindListener(EV_MOUSE_ENTER), nullptr);
    EXPECT_NE(frame->GetDetailCard()->FindListener(EV_MOUSE_LEAVE), nullptr);
    frame->ShowPlayerDetail(78);  // no match record
    EXPECT_FALSE(frame->GetDetailCard()->IsShown());
    // Both ids are cleared when the card is hidden for lack of a record, so a later refresh or
    // purchase cannot act on the previous player.
    EXPECT_EQ(frame->GetDetailCardUserId(), -1);
    EXPECT_EQ(frame->GetDetailCardCharacterId(), -1);
}

TEST_F(DetailCardTest, TheAutoPlayPictureLoopsInTheCentreUntilSwitchedOff)
{
    OpenWithCard();
    // Taken before the picture exists, so the later counts isolate the animation's own event.
    const int events = Objects()->CountLiveEvents();
    frame->ShowAutoPlay(true);
    EngineObject* picture = frame->GetAutoPlayPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->IsShown());
    EXPECT_DOUBLE_EQ(picture->GetDepth(), 52000);
    EXPECT_DOUBLE_EQ(picture->GetX(), (area.left + area.right) / 2.0);
    for (int i = 0; i < 10; ++i)
        Frame();
    // Still one extra event after 200 milliseconds: an animation that ended by itself would have
    // dropped out of the count.
    EXPECT_EQ(Objects()->CountLiveEvents(), events + 1);  // the endless animation
    frame->ShowAutoPlay(false);
    EXPECT_FALSE(picture->IsShown());
    // The event is removed while the engine runs, so one more frame has to pass before the count
    // returns to its starting value.
    Frame();
    EXPECT_EQ(Objects()->CountLiveEvents(), events);
    frame->ShowAutoPlay(true);
    EXPECT_EQ(frame->GetAutoPlayPicture(), picture);  // made once
}

}  // namespace

namespace {

TEST_F(DetailCardTest, TheBuyButtonOpensTheShopPageOfTheCardsCharacter)
{
    OpenWithCard();
    ASSERT_TRUE(platform::WriteWholeFile(home / "zabrik.ini", "[Web]\nShopHost=https://shop.example\n"));
    const auto pages = [&] {
        std::vector<std::string> urls;
        for (const auto& copy : hall->Copies()) {
            if (copy.kind != HALL_KIND_WEB_PAGE)
                continue;
            const std::string plain = DecipherHallRecord(copy.bytes);
            HallWebPageRecord record{};
            // The length is the smaller of the two sizes, so neither the deciphered text nor the
            // record is overrun. A short text leaves the rest of the record zero, which also ends
            // the url string.
            std::memcpy(&record, plain.data(), std::min(plain.size(), sizeof record));
            EXPECT_EQ(record.pageKind, 1);
            urls.emplace_back(record.url);
        }
        return urls;
    };
    frame->OpenShopLink(-1);  // no character
    EXPECT_TRUE(pages().empty());
    PlayerRecord player = Player(77);
    // The card takes its character from this field; it comes back as the 7 at the end of the
    // expected page address.
    player.status = 7;
    frame->ShowGameDetailCard(player);
    // The message names no character, so the frame has to use the one of the card on show. The
    // card must therefore be drawn before the message is sent.
    EngineMessage buy(frame->GetId(), EV_FRAME_BUY_CHARACTER, 0, 0);
    frame->OnMessage(buy);
    const std::vector<std::string> opened = pages();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://shop.example/?clothesid=7"}));
}

}  // namespace

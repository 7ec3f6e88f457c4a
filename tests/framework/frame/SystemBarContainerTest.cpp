/*
 * Checks how the container places its bars for each kind of room, which columns and tool buttons
 * it creates, and what screenshots, the complaint page and leaving players do. Tests that go
 * through several rooms set the room's flags first and then build a new container, since the flags
 * decide which bars, columns and buttons it gets. Places are compared as centres and sizes,
 * colours through the canvas's pixels, and the screenshot by decoding the saved JPEG against the
 * back buffer.
 */
#include "framework/frame/SystemBarContainer.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/EngineEvents.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/ImageButton.h"
#include "framework/frame/AdvertBar.h"
#include "framework/frame/ChatToolButton.h"
#include "framework/frame/MatchListBar.h"
#include "framework/frame/ScreenCapture.h"
#include "framework/frame/UserListBar.h"
#include "framework/frame/UserListBlock.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "tests/support/HallPageRecord.h"
#include "tests/framework/frame/SystemBarFixture.h"
#include "tests/support/JpegDecode.h"

namespace system_bar_test {
namespace {

// A bar's centre and size. The centres are whole numbers: an advert 171 high from the top at 30
// has its middle at 115.5 and is expected at 115.
struct Placed {
    double x, y, width, height;
    friend bool operator==(const Placed&, const Placed&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Placed& p)
    {
        return out << "(" << p.x << ", " << p.y << ") " << p.width << " x " << p.height;
    }
};

// A picture's 0xRRGGBB as the canvas keeps it.
uint32_t Bgr(uint32_t rgb)
{
    // Swaps the outer two bytes and keeps the middle one: 0x336699 becomes 0x996633.
    return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >> 16;
}

Placed PlaceOf(EngineObject* object)
{
    // A bar that does not exist gives all zeros, which is how the table of cases expresses that a
    // room must not have it.
    return object ? Placed{object->GetX(), object->GetY(), object->GetWidth(), object->GetHeight()} : Placed{};
}

// The side area: left 700, top 30, 251 x 640.
const EngineRect kArea{700, 30, 951, 670};

TEST_F(SystemBarTest, LayoutStacksTheBarsOfEveryKindOfRoom)
{
    // Advert 16 + 26 x 4 + 22 + 28 + 1 = 171; user list 22 + 16 + 21 x rows; input 91.
    struct Case {
        const char* room;
        bool match;
        bool hiddenTable;
        bool lookOn;
        Placed advert, users, backdrop, chat, input, matchList;
    };
    const Placed none{};
    // The chat box takes what is left between the bars. Plain room: five user rows give 143, and
    // 640 - 171 - 143 - 91 - 1 leaves 234. A hidden table has two rows, so 80 and 297, but looking
    // on brings the five rows back. In a match the list of 209 replaces advert and users, and 640
    // - 209 - 91 leaves 340.
    const Case cases[] = {
        {"plain", false, false, false, {825, 115, 249, 171}, {825, 272, 249, 143}, {825, 188, 251, 316},
         {826, 462, 251, 234}, {825, 624, 251, 91}, none},
        {"hidden table", false, true, false, {825, 115, 249, 171}, {825, 241, 249, 80}, {825, 156, 251, 253},
         {826, 430, 251, 297}, {825, 624, 251, 91}, none},
        {"hidden table, looking on", false, true, true, {825, 115, 249, 171}, {825, 272, 249, 143},
         {825, 188, 251, 316}, {826, 462, 251, 234}, {825, 624, 251, 91}, none},
        {"match", true, false, false, none, none, none, {826, 409, 251, 340}, {825, 624, 251, 91},
         {825, 134, 251, 209}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        app.match_ = c.match;
        app.lookOn_ = c.lookOn;
        app.roomRecord_.configs = c.hiddenTable ? kRoomConfigBit3 : 0;
        SystemBarContainer* container = NewContainer();
        container->SetArea(kArea);
        EXPECT_EQ(PlaceOf(container->FindObjectByName(AdvertBar::kName)), c.advert);
        EXPECT_EQ(PlaceOf(container->FindObjectByName(UserListBar::kName)), c.users);
        EXPECT_EQ(PlaceOf(container->GetSystemBarBackdrop()), c.backdrop);
        EXPECT_EQ(PlaceOf(container->FindObjectByName(ChatBox::kName)), c.chat);
        EXPECT_EQ(PlaceOf(container->FindObjectByName(InputBar::kName)), c.input);
        EXPECT_EQ(PlaceOf(container->FindObjectByName(MatchListBar::kName)), c.matchList);
        EXPECT_EQ(container->FindObjectByName(ChatBox::kName)->IsShown(), 1);
        // A match room has no backdrop, so the pixel checks apply to the other rooms only.
        if (CanvasObject* backdrop = container->GetSystemBarBackdrop()) {
            EXPECT_EQ(backdrop->GetDepth(), container->GetDepth());
            const int height = static_cast<int>(c.backdrop.height);
            // Samples the top row, the middle and the bottom row: the picture's three colours must
            // appear in that order at every height the backdrop is stretched to. The mask leaves
            // the top byte out of the comparison.
            EXPECT_EQ(backdrop->GetPixel(10, 0) & 0xFFFFFF, Bgr(kBackdropColours[0]));
            EXPECT_EQ(backdrop->GetPixel(10, height / 2) & 0xFFFFFF, Bgr(kBackdropColours[1]));
            EXPECT_EQ(backdrop->GetPixel(10, height - 1) & 0xFFFFFF, Bgr(kBackdropColours[2]));
        }
        // Takes the container off the actor before the next room builds its own.
        actor->RemoveObject(container, 0);
    }
}

TEST_F(SystemBarTest, ChatBoxHidesWhenTheAreaLeavesItNoHeight)
{
    SystemBarContainer* container = NewContainer();
    // 300 - 171 - 143 - 91 - 1 leaves less than nothing.
    container->SetArea(EngineRect{700, 30, 951, 330});
    EXPECT_LT(container->GetChatBoxHeight(), 1);
    EXPECT_EQ(container->FindObjectByName(ChatBox::kName)->IsShown(), 0);
    container->SetArea(kArea);
    EXPECT_EQ(container->FindObjectByName(ChatBox::kName)->IsShown(), 1);
}

TEST_F(SystemBarTest, CreatesTheUserListColumnsOfTheRoom)
{
    struct Case {
        bool silver;
        std::vector<std::pair<int32_t, std::string>> columns;
    };
    // The number of each pair is the column's id, which stays the same while the order changes: a
    // silver room moves column 2 forward and adds column 4.
    const Case cases[] = {
        {true, {{0, "用户名"}, {2, "银子"}, {1, "积分"}, {4, "财富等级"}, {3, "级别"}, {5, "旁观对象"}}},
        {false, {{0, "用户名"}, {1, "积分"}, {3, "级别"}, {2, "银子"}, {5, "旁观对象"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.silver);
        app.roomRecord_.options = c.silver ? kRoomOptionSilver : 0;
        SystemBarContainer* container = NewContainer();
        auto* bar = dynamic_cast<UserListBar*>(container->FindObjectByName(UserListBar::kName));
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->GetColumnCount(), static_cast<int>(c.columns.size()));
        // The widths are summed in column order: 498 for the six columns of a silver room and 418
        // for the five of the others.
        EXPECT_EQ(bar->GetTotalWidth(), c.silver ? 138 + 60 + 60 + 80 + 80 + 80 : 138 + 60 + 80 + 60 + 80);
        EXPECT_NE(bar->GetBlock(), nullptr);
        actor->RemoveObject(container, 0);
    }
}

TEST_F(SystemBarTest, ToolButtonsSendTheirEventsAndTheSafeBoxOneNeedsMovableSilver)
{
    for (bool movable : {false, true}) {
        SCOPED_TRACE(movable);
        // The silver option and the configuration bit are switched together, so the cases are both
        // set and both clear.
        app.roomRecord_.options = movable ? kRoomOptionSilver : 0;
        app.roomRecord_.configs = movable ? kRoomConfigBit24 : 0;
        SystemBarContainer* container = NewContainer();
        auto* bar = dynamic_cast<InputBar*>(container->FindObjectByName(InputBar::kName));
        ASSERT_NE(bar, nullptr);
        const int count = movable ? 5 : 4;
        for (int place = 0; place < count; ++place) {
            SCOPED_TRACE(place);
            ImageButton* button = bar->GetToolButton(place);
            ASSERT_NE(button, nullptr);
            // The click goes to the container and not to the input bar that holds the button; the
            // event code comes from the shared table, by place.
            EXPECT_EQ(button->GetClickMessage().receiver, container->GetId());
            EXPECT_EQ(button->GetClickMessage().code, kChatToolButtons[place].event);
            EXPECT_EQ(button->GetSound(IMAGE_BUTTON_SOUND_ENTER), "SndTouchButton");
            EXPECT_EQ(button->GetSound(IMAGE_BUTTON_SOUND_PRESS), "SndHitButton");
            EXPECT_EQ(button->IsShown(), 1);
            // Redrawn whenever the bar's body is, so the body never covers it.
            EXPECT_NE(bar->GetBody()->GetChildFlags(button->GetId()) & LINK_INVALIDATE, 0u);
        }
        // The place after the last button gives null, which fixes the count at four or five.
        EXPECT_EQ(bar->GetToolButton(count), nullptr);
        EXPECT_EQ(container->FindObjectByName(ChatBox::kEmoteButton), bar->GetToolButton(0));
        EXPECT_EQ(container->FindObjectByName(InputBar::kSafeBoxButton), movable ? bar->GetToolButton(4) : nullptr);
        EXPECT_EQ(bar->GetSafeBoxMenu() != nullptr, movable);
        actor->RemoveObject(container, 0);
    }
}

TEST_F(SystemBarTest, ScreenshotIsAJpegOfTheBackBufferNamedByTheLocalTime)
{
    app.userId_ = 123;
    SystemBarContainer* container = NewContainer();
    // A fixed time makes the file name predictable: the 3 and 3 after the year give 203 in the
    // name, and 9, 5, 7 give 90507, with the hour unpadded and minutes and seconds in two digits.
    container->SetLocalTimeSource([] { return platform::LocalTime{2016, 3, 3, 9, 5, 7, 0}; });
    const std::string temp = platform::ResolvePath(app.GetExeDir() + "temp");
    // A "temp" that is a file: no folder, no picture, the failure line.
    ASSERT_TRUE(platform::WriteWholeFile(temp, "x"));
    container->SaveScreenshot();
    EXPECT_EQ(Shown(*container), "  游戏截图保存失败。\n");

    ASSERT_TRUE(platform::RemoveFile(temp));
    container->ClearChat();
    // Gives the back buffer a known fill and runs a frame, so the picture is taken of a drawn
    // screen.
    actor->ClearScreen(0x336699);
    Frame();
    container->SaveScreenshot();
    const std::string path = app.GetExeDir() + "temp\\vamu_123_2016203_90507.jpg";
    const testing_support::Decoded jpeg = testing_support::DecodeJpeg(platform::ResolvePath(path));
    EXPECT_EQ(jpeg.width, kWidth);
    EXPECT_EQ(jpeg.height, kHeight);
    ASSERT_EQ(jpeg.rgb.size(), static_cast<size_t>(kWidth) * kHeight * 3);
    // The picture is the back buffer's: a few points, within the JPEG's loss.
    const ScreenPixels screen = BackBufferPixels(*actor);
    ASSERT_NE(screen.pixels, nullptr);
    for (const auto& [x, y] : {std::pair{0, 0}, {500, 350}, {990, 690}}) {
        SCOPED_TRACE(x);
        // The screen has four bytes per pixel in the order blue, green, red; the decoded JPEG has
        // three in the order red, green, blue. Hence the different steps and the crossed indices 0
        // and 2 below.
        const uint8_t* bgr = screen.pixels + (static_cast<size_t>(y) * kWidth + x) * 4;
        const uint8_t* rgb = jpeg.rgb.data() + (static_cast<size_t>(y) * kWidth + x) * 3;
        EXPECT_NEAR(rgb[0], bgr[2], 8);
        EXPECT_NEAR(rgb[1], bgr[1], 8);
        EXPECT_NEAR(rgb[2], bgr[0], 8);
    }
    EXPECT_NE(Shown(*container).find("游戏截图已保存到"), std::string::npos);
    EXPECT_EQ(Shown(*container).find("失败"), std::string::npos);
}

TEST_F(SystemBarTest, ComplaintPageGoesToTheHallWithTheAdviceHost)
{
    SystemBarContainer* container = NewContainer();
    app.AnnounceMainWindow(555);
    container->OpenComplaintPage();
    // The main window is known already, so it is the missing "AdviceHost" key that keeps the page
    // from being sent.
    EXPECT_TRUE(link->Copies().empty());

    platform::IniWriteString("zabrik.ini", "Web", "AdviceHost", "http://advice.example.com");
    // The first attempt called the method directly; this one goes through the button's event, so
    // both ways in are covered.
    Send(container, EV_BARS_COMPLAINT_BUTTON);
    ASSERT_EQ(link->Copies().size(), 1u);
    const std::optional<HallWebPageRecord> record = testing_support::ReadHallWebPage(link->Copies()[0].bytes);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pageKind, 1);
    EXPECT_EQ(std::string(record->url), "http://advice.example.com/advice.aspx?gameid=" + std::to_string(app.GetGameId()));
}

TEST_F(SystemBarTest, LeavingPlayersAreClearedAndLookersLoseThePermission)
{
    app.tableRecord_.tableNo = 4;
    app.seatPlayers_[1].userId = 8002;
    std::strcpy(app.seatPlayers_[1].name, "Bob");
    app.seatPlayers_[1].tableNo = 4;
    app.lookerOns_[0].userId = 8003;
    std::strcpy(app.lookerOns_[0].name, "Eve");
    SystemBarContainer* container = NewContainer();
    // The event points into the application's own seat array. The line still names Bob and his
    // table although the same record is zeroed while the event is handled, so the name has to be
    // used before the clearing.
    Send(container, EV_BARS_PLAYER_LEFT, reinterpret_cast<uintptr_t>(&app.seatPlayers_[1]));
    EXPECT_EQ(Shown(*container), " Bob离开第5桌 \n");
    const PlayerRecord zero{};
    EXPECT_EQ(std::memcmp(&app.seatPlayers_[1], &zero, sizeof zero), 0);

    auto* users = dynamic_cast<UserListBar*>(container->FindObjectByName(UserListBar::kName));
    ASSERT_NE(users, nullptr);
    ASSERT_NE(users->GetBlock(), nullptr);
    // The permission as the row menu's toggle leaves it.
    const_cast<std::set<int32_t>&>(users->GetBlock()->GetPermitted()).insert(8003);
    int32_t looker = 8003;
    container->ClearChat();
    // A looker is given by id, not by record. Besides the chat line, the id must leave the
    // permitted set, or the permission would outlast the visit.
    Send(container, EV_BARS_LOOKER_LEFT, reinterpret_cast<uintptr_t>(&looker));
    EXPECT_EQ(Shown(*container), " Eve退出旁观 \n");
    EXPECT_TRUE(users->GetBlock()->GetPermitted().empty());
}

}  // namespace
}  // namespace system_bar_test

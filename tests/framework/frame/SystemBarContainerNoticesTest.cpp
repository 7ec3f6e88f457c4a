/*
 * Sends the container the events for room, table and server notices and compares the exact chat
 * lines that come out. The constructor fills the application's records with a member at the table
 * and an administrator looking on, because the container turns the ids in the events into names
 * and flags through them. Event data is passed by address, so each record outlives its Send.
 */
#include "framework/frame/SystemBarContainer.h"

#include "tests/framework/frame/SystemBarFixture.h"

namespace system_bar_test {
namespace {

class SystemBarNoticesTest : public SystemBarTest {
protected:
    SystemBarNoticesTest()
    {
        // Table numbers are stored from 0 and shown from 1: this 4 appears as table 5 in the lines
        // below.
        app.tableRecord_.tableNo = 4;
        app.seatPlayers_[1].userId = 8002;
        std::strcpy(app.seatPlayers_[1].name, "Bob");
        app.seatPlayers_[1].flags = kPlayerFlagMember;
        app.seatPlayers_[1].tableNo = 4;
        app.lookerOns_[0].userId = 8009;
        std::strcpy(app.lookerOns_[0].name, "Root");
        app.lookerOns_[0].flags = kPlayerFlagAdmin;
        container = NewContainer();
        // The records are in place before the container is created and laid out; the tests then
        // change only what their case needs.
        container->SetArea(EngineRect{700, 30, 951, 670});
    }
    SystemBarContainer* container = nullptr;
};

TEST_F(SystemBarNoticesTest, TheWelcomeLineNamesTheTableUnlessItIsHidden)
{
    std::strcpy(app.roomRecord_.areaName, "华北区");
    std::strcpy(app.roomRecord_.roomName, "新手房");
    container->OnGameStart();
    EXPECT_EQ(Shown(*container), " 欢迎来到 华北区\n 您的位置：新手房 第5桌\n");
    container->ClearChat();
    // The assignment replaces all the configuration bits, leaving this one alone. It takes the
    // table number off the second line but keeps the room's name.
    app.roomRecord_.configs = kRoomConfigBit3;
    container->OnGameStart();
    EXPECT_EQ(Shown(*container), " 欢迎来到 华北区\n 您的位置：新手房\n");
}

TEST_F(SystemBarNoticesTest, NotificationEventsBecomeChatLines)
{
    struct Case {
        const char* what;
        uint32_t code;
        std::vector<uint8_t> body;
        std::string shown;
    };
    // The bodies hold little more than the fields that matter, each as an offset and a value. In
    // the silver notice, byte 12 gives the 500 taken and byte 16 the 900 left. In the amulet
    // notices a user and his points lie 32 bytes apart: 8002 at 8 with 12 at 40 gives Bob's line,
    // while the own user at 4 with 12 at 36 gives none.
    const Case cases[] = {
        {"silver", EV_BARS_SILVER_NOTICE, Body({{0, 8002}, {8, 1}, {12, 500}, {16, 900}}),
         "  Bob从保险箱中取出500两银子, 现有900两银子 \n"},
        {"top-up", EV_BARS_TOP_UP_NOTICE, Body({{0, kOwnUser}, {4, 0}, {8, 0}, {32, 10}, {40, 1}}),
         "  您充值成功 得到了银子10两, 请到保险箱领取 \n"},
        {"amulet of a member", EV_BARS_AMULET_NOTICE, Body({{0, 1}, {8, 8002}, {40, 12}}),
         " Bob发动会员积分护身符技能，补回12分\n"},
        {"amulet of nobody", EV_BARS_AMULET_NOTICE, Body({{0, 1}, {4, kOwnUser}, {36, 12}}), ""},
        {"server text", EV_BARS_SERVER_TEXT, Body({}, {{16, "维护"}}), "  维护\n"},
        {"lottery state", EV_BARS_LOTTERY_STATE, Body({}, {{40, "抽奖"}}), "抽奖"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is compared with the whole chat, so the line of the one before has to go
        // first.
        container->ClearChat();
        Send(container, c.code, reinterpret_cast<uintptr_t>(c.body.data()));
        EXPECT_EQ(Shown(*container), c.shown);
    }
}

TEST_F(SystemBarNoticesTest, PlayersAndLookersComingAndGoing)
{
    // A player's event points to the whole record, whereas the looker events below point to just a
    // user id that is looked up among the lookers.
    Send(container, EV_BARS_PLAYER_ENTERED, reinterpret_cast<uintptr_t>(&app.seatPlayers_[1]));
    EXPECT_EQ(Shown(*container), " Bob进入第5桌 \n");
    // Administrators come and go unannounced.
    int32_t admin = 8009;
    container->ClearChat();
    Send(container, EV_BARS_LOOKER_ENTERED, reinterpret_cast<uintptr_t>(&admin));
    Send(container, EV_BARS_LOOKER_LEFT, reinterpret_cast<uintptr_t>(&admin));
    EXPECT_EQ(Shown(*container), "");
    app.roomRecord_.configs = kRoomConfigBit3;
    Send(container, EV_BARS_TABLE_PLAYERS);
    EXPECT_EQ(Shown(*container), " 随机分桌成功，游戏开始\n");
    container->ClearChat();
    // The configuration bit that hides the table in the welcome line is still set here, yet this
    // line names table 5.
    Send(container, EV_BARS_TABLE_CHANGED);
    EXPECT_EQ(Shown(*container), " 您已经被换到第5桌\n");
}

}  // namespace
}  // namespace system_bar_test

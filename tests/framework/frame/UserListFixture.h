/*
 * Builds the scene in the UserListTest constructor: view and text services, then pictures, then
 * the own player, the frame object and the container. A test fills in more players through the
 * application and then calls NewBar, which adds a bar and creates it. Press and Command hand
 * messages directly to the block without an event loop, and RowPoint supplies matching scene
 * points. Notices come back through the container, where NoticeRecorder keeps their text.
 */
#pragma once
// The headless engine on a 640 x 480 view with the user list's pictures, an application
// with seats, lookers-on and its own client and notification object, a frame object with
// a container that records the chat notices, and a user list bar of the container's six
// columns.

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/TextFieldServices.h"
#include "framework/app/CGameClient.h"
#include "framework/app/CGameNotify.h"
#include "framework/frame/GamePopupMenu.h"
#include "framework/frame/GameScrollBar.h"
#include "framework/frame/UserListBar.h"
#include "framework/frame/UserListBlock.h"
#include "platform/headless/RecordingClipboard.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/RecordingFrameObject.h"
#include "tests/support/TestGameApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace user_list_test {

// The row picture is registered with this height, and RowPoint and the tests compute with it, so
// the two have to stay equal.
constexpr int kRowHeight = 36;
constexpr int kHeaderHeight = 24;
constexpr int kOwnId = 7001;
constexpr int kOwnSeat = 0;

class UserListApp : public testing_support::TestGameApp {
public:
    // The list reaches client and notification object through the application, so these overrides
    // lead it to the members below, which tests can set up directly.
    CGameClient* GetClient() override { return &client; }
    CGameNotify* GetNotify() override { return &notify; }
    PlayerRecord& Seat(int seat, int32_t userId, const char* name)
    {
        PlayerRecord& p = seatPlayers_[seat];
        // Clears what an earlier player left in the seat. The reference returned points into the
        // seat array, so a test can go on to set fields such as silver or score.
        p = PlayerRecord{};
        p.userId = userId;
        p.seat = seat;
        // strncpy pads a short name with zeros but writes no terminator when the name fills the
        // field, so readers must respect the field's size.
        std::strncpy(p.name, name, sizeof p.name);
        return p;
    }
    PlayerRecord& LookerOn(int index, int32_t userId, const char* name, int watchedSeat)
    {
        PlayerRecord& p = lookerOns_[index];
        p = PlayerRecord{};
        p.userId = userId;
        // For a looker-on the seat field means the seat being watched, and lookOn tells such a
        // record from a seated player's. The index is merely the slot in the array.
        p.seat = watchedSeat;
        p.lookOn = 1;
        std::strncpy(p.name, name, sizeof p.name);
        return p;
    }

    CGameClient client;
    CGameNotify notify;
};

// The container: records the chat notices the application writes.
class NoticeRecorder : public ServiceObject {
public:
    int OnMessage(EngineMessage& message) override
    {
        // The parameter is the address of a zero-terminated text. It is copied into a string
        // because the list is read long after the message was handled. The message still goes on
        // to the base class.
        if (message.code == EV_CHAT_NOTICE)
            notices.emplace_back(reinterpret_cast<const char*>(message.param));
        return ServiceObject::OnMessage(message);
    }
    std::vector<std::string> notices;
};

class UserListTest : public testing_support::HeadlessEngineTest {
protected:
    static constexpr int kViewWidth = 640;
    static constexpr int kViewHeight = 480;

    UserListTest()
    {
        paint->SetSize(kViewWidth, kViewHeight);
        objects->SetViewSize(kViewWidth, kViewHeight);
        objects->SetViewCentre(kViewWidth / 2, kViewHeight / 2);
        // The text services are global and now point at this fixture's clipboard. The destructor
        // resets them, as the member dies with the fixture.
        GetTextFieldServices() = TextFieldServices{&clipboard, nullptr, nullptr};
        Picture(UserListBar::kHeaderPicture, 400, kHeaderHeight, {0x303030});
        // Colours are written 0xRRGGBB, one per frame: frame 0 is the highlight, frames 1 and 2
        // are the two stripes.
        Picture(UserListBlock::kRowPicture, 400, kRowHeight, {0xC0E0FF, 0xF0F0F0, 0xE0E0E0});
        Picture(UserListBar::kDivider, 2, 20, {0x808080});
        Picture(UserListBlock::kLookOnMark, 16, 16, {0x00A000});
        Picture("Character5Type1", 32, 32, {0xA05030});
        const char* bars[] = {"ScrollBar_VertBack",   "ScrollBar_VertBtn",   "ScrollBar_VertPattern",
                              "ScrollBar_VertUpBtn",  "ScrollBar_VertDownBtn", "ScrollBar_HorzBack",
                              "ScrollBar_HorzBtn",    "ScrollBar_HorzPattern", "ScrollBar_HorzLeftBtn",
                              "ScrollBar_HorzRightBtn"};
        // The count matches the ten names above, five for the vertical bar and five for the
        // horizontal one; a name added to the array needs a higher limit.
        for (int i = 0; i < 10; ++i)
            Picture(bars[i], 16, 16, {0x404040, 0x505050, 0x606060, 0x707070});
        app.userId_ = kOwnId;
        app.seat_ = kOwnSeat;
        app.Seat(0, kOwnId, "Own").status = 5;
        frame = new testing_support::RecordingFrameObject();
        actor->AddObject(frame);
        app.SetFrameObject(frame);
        container = new NoticeRecorder();
        actor->AddObject(container);
        container->SetName("SubSystem");
        container->ResizeTo(kViewWidth, kViewHeight);
        // SetPosition takes the centre, so 320, 240 makes the container cover exactly 0, 0 to 640,
        // 480.
        container->SetPosition(kViewWidth / 2, kViewHeight / 2);
    }
    ~UserListTest() override
    {
        // This body runs before the members and the base class are destroyed, so the client
        // disconnects while the application is still whole.
        app.client.Disconnect();
        app.SetFrameObject(nullptr);
        GetTextFieldServices() = TextFieldServices{};
    }

    void Picture(const std::string& name, int w, int h, std::vector<uint32_t> frames)
    {
        RegisterImage(name, w, h, std::move(frames));
        Image(name);
    }
    UserListBar* NewBar(int width = 300, int height = 200)
    {
        auto* bar = new UserListBar(&app);
        actor->AddObject(bar);
        const std::pair<const char*, int> columns[] = {{"用户名", 138}, {"积分", 60},   {"银子", 60},
                                                       {"级别", 80},   {"财富等级", 80}, {"旁观对象", 80}};
        // The six widths add up to 498, more than the default bar width of 300, so the list is
        // wider than its window and needs the horizontal scroll bar.
        for (int kind = 0; kind < 6; ++kind)
            bar->AddColumn(kind, columns[kind].second, columns[kind].first, 0, 0, 0);
        bar->ResizeTo(width, height);
        // Adding half the size to 100 keeps the upper left corner at 100, 100 for whatever size is
        // asked. Create comes last, once columns, size and place are set.
        bar->SetPosition(100 + width / 2.0, 100 + height / 2.0);
        bar->Create();
        return bar;
    }
    // The scene point inside row i of the block, x pixels from its left edge.
    static std::pair<int, int> RowPoint(UserListBar* bar, int row, int x = 60)
    {
        UserListBlock* block = bar->GetBlock();
        // Ten pixels below the row's upper edge, so row 4 gives the block's top plus 154. The
        // default x of 60 lies in the name column, which is 138 wide.
        return {static_cast<int>(block->GetLeft()) + x, static_cast<int>(block->GetTop()) + row * kRowHeight + 10};
    }
    // Sends a block input code with the cursor at the point.
    static void Press(UserListBlock* block, uint32_t code, std::pair<int, int> at)
    {
        // The message carries the address of this local state, which is enough because OnMessage
        // is called directly and returns before the state goes away.
        InputState state{};
        state.x = at.first;
        state.y = at.second;
        EngineMessage message(block->GetId(), code, 0, reinterpret_cast<uintptr_t>(&state));
        block->OnMessage(message);
    }
    static void Command(UserListBlock* block, uint32_t code)
    {
        // Sends no input state, so this suits codes that need no cursor position, such as menu
        // commands and the leave code.
        EngineMessage message(block->GetId(), code, 0, 0);
        block->OnMessage(message);
    }

    platform::RecordingClipboard clipboard;
    UserListApp app;
    testing_support::RecordingFrameObject* frame = nullptr;
    NoticeRecorder* container = nullptr;
};

}  // namespace user_list_test

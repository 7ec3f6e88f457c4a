/*
 * Gives side bar tests a ready screen, a seated player and a server they can talk to. The
 * constructor registers pictures of known size, hangs a recording frame object on the actor, sets
 * the size and colour properties and points the application at the fixture's client. A test then
 * adds a container, calls Connect if it needs the server, drives objects through Send, and reads
 * back the shown chat text or the requests in the server's transcript. The destructor unhooks the
 * application before it closes the connection.
 */
#pragma once
// The side bars on a 1000 x 700 view: the chat fixture's engine and application, the bars'
// synthetic pictures, the frame's size properties, a frame object that finds the container
// by name, and a real client on the test game server.

#include "framework/app/CGameClient.h"
#include "framework/app/CGameNotify.h"
#include "framework/frame/InputBar.h"
#include "framework/frame/SystemBarContainer.h"
#include "platform/ThreadQueue.h"
#include "tests/framework/frame/ChatFixture.h"
#include "tests/support/RecordingFrameObject.h"
#include "tests/support/ScriptedGameServer.h"
#include "tools/gameserver/GameServer.h"

#include <cstring>
#include <string>
#include <vector>

namespace system_bar_test {

// Picture sizes the expected layouts are computed from.
constexpr int kInputBarHeight = 91;
constexpr int kUserHeaderHeight = 22;
constexpr int kUserRowHeight = 21;
constexpr int kMatchListHeight = 209;
constexpr int kScrollHeight = 16;
constexpr uint32_t kBackdropColours[3] = {0x102030, 0x405060, 0x708090};

// The application with its chat command hook recorded.
class ChatApp : public testing_support::TestGameApp {
public:
    // Keeps the text and hands back stopCommands, so a test sets that field to choose the result
    // the caller gets; it stays 0 unless changed.
    int HandleChatCommand(const std::string& text) override
    {
        commands.push_back(text);
        return stopCommands;
    }
    std::vector<std::string> commands;
    int stopCommands = 0;
};

class SystemBarTest : public chat_test::BasicChatTest<ChatApp> {
protected:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 700;
    // Sits in seat 0 from the constructor on, so notices carrying this id concern the own player.
    static constexpr int32_t kOwnUser = 7001;

    SystemBarTest()
    {
        paint->SetSize(kWidth, kHeight);
        objects->SetViewSize(kWidth, kHeight);
        objects->SetViewCentre(kWidth / 2, kHeight / 2);
        RegisterImage(InputBar::kBarPicture, 120, kInputBarHeight, {0x204060});
        Image(InputBar::kBarPicture);
        RegisterImage("InputBoxBkg", 30, 24, {0xE0E0E0});
        Image("InputBoxBkg");
        RegisterButton(InputBar::kSendPicture, 40, 20, 0x30A030);
        RegisterButton(InputBar::kQuickChatPicture, 12, 16, 0x101010);
        RegisterImage(SystemBarContainer::kUserListPicture, 100, kUserHeaderHeight, {0x336699});
        Image(SystemBarContainer::kUserListPicture);
        RegisterImage(SystemBarContainer::kUserRowPicture, 100, kUserRowHeight, {0xEEEEEE, 0xDDDDDD, 0xCCCCCC});
        Image(SystemBarContainer::kUserRowPicture);
        RegisterImage(SystemBarContainer::kMatchListPicture, 240, kMatchListHeight, {0x225522});
        Image(SystemBarContainer::kMatchListPicture);
        RegisterImage(SystemBarContainer::kBackdropPicture, 40, 30,
                      {kBackdropColours[0], kBackdropColours[1], kBackdropColours[2]});
        Image(SystemBarContainer::kBackdropPicture);
        for (const char* tool : {"btnFace", "qv清屏按钮", "qv截屏按钮", "qv投诉按钮", "qv保险箱按钮"})
            RegisterButton(tool, 20, 20, 0x604020);
        frame = new testing_support::RecordingFrameObject();
        actor->AddObject(frame);
        app.SetFrameObject(frame);
        // Over the frame object's own defaults.
        actor->SetIntProperty(50007, 28);
        actor->SetIntProperty(50008, 22);
        actor->SetIntProperty(50009, 26);
        actor->SetIntProperty(50011, kScrollHeight);
        actor->SetIntProperty(50013, 0x408000);
        actor->SetIntProperty(50014, 0xF67130);
        actor->SetIntProperty(50015, 0x404040);
        // The client is a member of this class and is built before the constructor body runs, so
        // its address is already valid here.
        app.client = &client;
        // The seat index, the entry's position and the entry's own seat field must agree; all
        // three are 0.
        app.seat_ = 0;
        app.seatPlayers_[0].userId = kOwnUser;
        std::strcpy(app.seatPlayers_[0].name, "Me");
        app.seatPlayers_[0].seat = 0;
    }
    ~SystemBarTest() override
    {
        // The application belongs to the base fixture and outlives the members declared here, so
        // its pointer to the client is cleared before the client is destroyed. The client
        // disconnects before the server stops.
        app.client = nullptr;
        app.SetFrameObject(nullptr);
        client.Disconnect();
        server.Stop();
    }

    void RegisterButton(const std::string& name, int width, int height, uint32_t colour)
    {
        // The OR sets bits and does not add, so 0x604020 gives 0x604020, 0x705030 and 0x606020,
        // followed by the fixed grey 0x808080.
        RegisterImage(name, width, height, {colour, colour | 0x101010, colour | 0x202020, 0x808080});
        Image(name);
    }
    // The container as the frame object makes it: named before it is created.
    SystemBarContainer* NewContainer()
    {
        auto* container = new SystemBarContainer(app);
        container->SetName(SystemBarContainer::kName);
        actor->AddObject(container);
        return container;
    }
    void Connect(const char8_t* scenario = u8"")
    {
        // ASSERT_TRUE leaves only this function, so a failed connection is reported but the
        // calling test runs on unless it checks for a fatal failure.
        ASSERT_TRUE(testing_support::ConnectToScenario(server, client, queue.Id(), scenario));
    }
    // The chat texts (request 201211) the server took, in order.
    std::vector<std::string> ServerChats()
    {
        // The text starts at byte 48 and is read up to its first zero byte; a body of 48 bytes or
        // fewer holds no text and is skipped.
        std::vector<std::string> texts;
        for (const gameserver::RequestEntry& e : server.Transcript())
            if (e.id == 201211 && e.body.size() > 48)
                texts.emplace_back(reinterpret_cast<const char*>(e.body.data() + 48));
        return texts;
    }
    // A notification body as the dispatcher hands it over: zero-padded.
    static std::vector<uint8_t> Body(std::initializer_list<std::pair<size_t, int32_t>> words,
                                     std::initializer_list<std::pair<size_t, std::string>> texts = {})
    {
        // Neither loop checks bounds, so each word or text must fit within kNotifyPaddedBytes + 4
        // bytes. Texts are copied without a terminator; the zero fill behind them ends them.
        std::vector<uint8_t> body(kNotifyPaddedBytes + 4, 0);
        for (const auto& [offset, value] : words)
            std::memcpy(body.data() + offset, &value, 4);
        for (const auto& [offset, text] : texts)
            std::memcpy(body.data() + offset, text.data(), text.size());
        return body;
    }
    void Send(EngineObject* target, uint32_t code, uintptr_t param = 0, uintptr_t data = 0)
    {
        // Calls the handler directly, so its effects can be checked as soon as Send returns.
        EngineMessage message(target->GetId(), code, param, data);
        target->OnMessage(message);
    }
    // The chat box's text as shown, emotes as "(#code)".
    static std::string Shown(SystemBarContainer& container)
    {
        // A missing box, an object of another type or a box without a view all give an empty
        // string, the same as a box with no text.
        auto* box = dynamic_cast<ChatBox*>(container.FindObjectByName(ChatBox::kName));
        std::string text;
        if (box != nullptr && box->GetView() != nullptr)
            for (const chat_test::TextRun& run : Runs(*box->GetView()))
                text += run.text;
        return text;
    }

    testing_support::RecordingFrameObject* frame = nullptr;
    CGameClient client;
    platform::ThreadQueue queue;
    gameserver::GameServer server;
};

}  // namespace system_bar_test

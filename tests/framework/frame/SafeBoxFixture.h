#pragma once
// The message boxes' engine and application with the safe box's pictures, a real client
// connected to the test game server, a recording frame object for the boxes, an
// "InputBar" that records the key pads it is asked to show, and the game ini in the
// temporary program folder.

#include "framework/app/CGameClient.h"
#include "framework/frame/ProtectionKeyPadHost.h"
#include "framework/frame/SafeBoxDlg.h"
#include "platform/ByteOrder.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/ThreadQueue.h"
#include "tests/framework/frame/MessageBoxFixture.h"
#include "tests/support/RecordingFrameObject.h"
#include "tests/support/ScriptedGameServer.h"
#include "tests/support/TempFolder.h"
#include "tools/gameserver/GameServer.h"

#include <string>
#include <vector>

namespace safe_box_test {

class RecordingInputBar : public ServiceObject, public ProtectionKeyPadHost {
public:
    void ShowProtectionKeyPad(int show, int32_t challenge, int32_t mode) override
    {
        if (show)
            pads.emplace_back(challenge, mode);
    }
    int32_t GetProtectionAnswer() override { return answer; }
    int OnMessage(EngineMessage& message) override
    {
        received.push_back(message.code);
        return ServiceObject::OnMessage(message);
    }
    std::vector<std::pair<int32_t, int32_t>> pads;
    std::vector<uint32_t> received;
    int32_t answer = 0;
};

class SafeBoxTest : public message_box_test::MessageBoxTest {
protected:
    SafeBoxTest()
    {
        RegisterButton("系统通知框_按钮", 60, 24, 0x3070A0);
        RegisterButton("保险箱按钮", 76, 26, 0x406080);
        RegisterImage("保险箱广告", 96, 150, {0xD0A040});
        Image("保险箱广告");
        RegisterImage("保险箱框线", 200, 64, {0x70A090});
        Image("保险箱框线");
        RegisterImage("InputBoxBkg", 30, 24, {0xE0E0E0});
        Image("InputBoxBkg");
        RegisterButton("btnQuickChat", 12, 16, 0x101010);
        app.roomRecord_.options |= kRoomOptionSilver;
        app.roomRecord_.configs |= kRoomConfigBit24;
        app.SetFrameObject(&frame);
        app.client = &client;
        inputBar = new RecordingInputBar();
        actor->AddObject(inputBar);
        inputBar->SetName("InputBar");
        // The hall's folder (the user's data file lives there) named by the hall's channel ini.
        platform::SetSystemFolder(system.Path());
        platform::WriteWholeFile(system / "wnhb.ini", "[SYSTEM]\nExePath=" + hall.Path() + "hall.exe\n");
    }
    ~SafeBoxTest() override
    {
        platform::SetSystemFolder("");
        app.client = nullptr;
        app.SetFrameObject(nullptr);
        client.Disconnect();
        server.Stop();
    }

    void Start(const char8_t* scenario)
    {
        ASSERT_TRUE(testing_support::ConnectToScenario(server, client, queue.Id(), scenario));
    }

    SafeBoxDlg* NewSafeBox(int32_t balance)
    {
        auto* box = new SafeBoxDlg(app);
        actor->AddObject(box);
        box->Create(balance);
        box->CentreOnScreen();
        box->Show();
        return box;
    }
    // The ids of the requests the server took, in order.
    std::vector<int32_t> RequestIds()
    {
        std::vector<int32_t> ids;
        for (const gameserver::RequestEntry& e : server.Transcript())
            ids.push_back(e.id);
        return ids;
    }
    int32_t LastWord(size_t offset)
    {
        std::vector<gameserver::RequestEntry> t = server.Transcript();
        if (t.empty() || t.back().body.size() < offset + 4)
            return -12345;
        return GetI32(t.back().body.data() + offset);
    }
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const testing_support::RecordingFrameObject::Box& b : frame.boxes)
            texts.push_back(b.text);
        return texts;
    }
    // Answers the last box with OK, as its button would.
    void PressOkOfLastBox()
    {
        ASSERT_FALSE(frame.boxes.empty());
        EngineMessage ok = frame.boxes.back().okEvent;
        ASSERT_NE(ok.code, 0u);
        EngineObject* target = actor->FindObjectById(ok.receiver);
        ASSERT_NE(target, nullptr);
        target->OnMessage(ok);
    }
    void Send(EngineObject* target, uint32_t code, uintptr_t param = 0)
    {
        EngineMessage message(target->GetId(), code, param, 0);
        target->OnMessage(message);
    }
    std::string GameIni(const char* key) const { return platform::IniGetString(app.GetGameIniPath(), "DEPOSIT", key, "<none>"); }

    testing_support::TempFolder system;
    testing_support::TempFolder hall;
    testing_support::RecordingFrameObject frame;
    CGameClient client;
    platform::ThreadQueue queue;
    gameserver::GameServer server;
    RecordingInputBar* inputBar = nullptr;
};

}  // namespace safe_box_test

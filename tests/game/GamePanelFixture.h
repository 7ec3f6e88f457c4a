#pragma once
// The headless engine on an 800 x 600 view with a stand-in table board ("MainGame") whose
// area is the whole view, and a game application parsed from a hall command line with a
// recording shell and a fake hall link, for the panels the table board creates.

#include "engine/objects/AreaObject.h"
#include "game/CVamuApp.h"
#include "platform/headless/RecordingShell.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/TestHallStart.h"

#include <memory>
#include <string>
#include <vector>

namespace game_test {

// Records the codes of what it is sent.
class TableStandIn : public AreaObject {
public:
    int OnCreate() override
    {
        SetName("MainGame");
        return 0;
    }
    int OnMessage(EngineMessage& message) override
    {
        received.push_back(message.code);
        return 1;
    }
    std::vector<uint32_t> received;
};

class GamePanelTest : public testing_support::HeadlessEngineTest {
protected:
    static constexpr int kViewWidth = 800;
    static constexpr int kViewHeight = 600;

    GamePanelTest()
    {
        paint->SetSize(kViewWidth, kViewHeight);
        objects->SetViewSize(kViewWidth, kViewHeight);
        objects->SetViewCentre(kViewWidth / 2, kViewHeight / 2);
        table = new TableStandIn();
        actor->AddObject(table);
        table->SetArea(EngineRect{0, 20, kViewWidth, kViewHeight});
    }
    ~GamePanelTest() override { app.JoinWebPageWorkers(); }

    // A button image of four frames.
    void RegisterButton(const std::string& name, int width, int height, uint32_t colour)
    {
        RegisterImage(name, width, height, {colour, colour | 0x101010, colour | 0x202020, 0x808080});
        Image(name);
    }

    platform::RecordingShell shell;
    CVamuApp app;
    testing_support::TestHallStart hall{app, shell};
    platform::FakeHallLink* link = hall.link;
    TableStandIn* table = nullptr;
};

}  // namespace game_test

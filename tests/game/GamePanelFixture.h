#pragma once
// The headless engine on an 800 x 600 view with a stand-in table board ("MainGame") whose
// area is the whole view, and a game application parsed from a hall command line with a
// recording shell and a fake hall link, for the panels the table board creates.

#include "engine/objects/AreaObject.h"
#include "game/CVamuApp.h"
#include "game/SoundSettings.h"
#include "platform/Process.h"
#include "platform/headless/FakeHallLink.h"
#include "platform/headless/RecordingShell.h"
#include "tests/support/HeadlessEngine.h"

#include <memory>
#include <string>
#include <vector>

namespace game_test {

// Records what it is sent; the settings board's "applied" message applies the sounds.
class TableStandIn : public AreaObject {
public:
    explicit TableStandIn(CVamuApp& app) : app_(app) {}
    int OnCreate() override
    {
        SetName("MainGame");
        return 0;
    }
    int OnMessage(EngineMessage& message) override
    {
        received.push_back(message.code);
        if (message.code == 80000085)
            ApplySoundSettings(*this, app_);
        return 1;
    }
    std::vector<uint32_t> received;

private:
    CVamuApp& app_;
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
        platform::SetProgramArguments(std::vector<std::string>{"30|game.example.com|501|4242|0|7001|12|2|0|0|Zabrik"});
        auto fake = std::make_unique<platform::FakeHallLink>();
        link = fake.get();
        app.SetHallLink(std::move(fake));
        app.SetShell(&shell);
        EXPECT_TRUE(app.ParseHallCommandLine());
        table = new TableStandIn(app);
        actor->AddObject(table);
        table->SetArea(EngineRect{0, 20, kViewWidth, kViewHeight});
    }
    ~GamePanelTest() override
    {
        app.JoinWebPageWorkers();
        platform::SetProgramArguments(std::vector<std::string>{});
    }

    // A button image of four frames.
    void RegisterButton(const std::string& name, int width, int height, uint32_t colour)
    {
        RegisterImage(name, width, height, {colour, colour | 0x101010, colour | 0x202020, 0x808080});
        Image(name);
    }

    platform::RecordingShell shell;
    platform::FakeHallLink* link = nullptr;
    CVamuApp app;
    TableStandIn* table = nullptr;
};

}  // namespace game_test

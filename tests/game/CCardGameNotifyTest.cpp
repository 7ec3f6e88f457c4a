/*
 * Sends a fixed set of notification ids through the application's notify object and checks which
 * of them reach the recording hook of a view. The fixture first builds the frame object, puts a
 * view named MainGame in it and hands the frame to the application, so a dispatch has a view to
 * arrive at. The tests then change only the recording flag and the replay file, and read the ids
 * the view kept.
 */
#include "game/CCardGameNotify.h"

#include "framework/frame/GameViewBase.h"
#include "game/CVamuApp.h"
#include "platform/Files.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/RecordingFrameObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace game_test {
namespace {

// The game's application, recording replays when told to.
class RecordingVamuApp : public CVamuApp {
public:
    int IsRecordingReplay() override { return recording; }
    int recording = 1;
};

// A table view that keeps what reaches its recording hook.
class RecordingView : public GameViewBase {
public:
    int OnCreate() override
    {
        SetName("MainGame");
        return 0;
    }
    void RecordForReplay(int32_t id, const uint8_t*, size_t) override { ids.push_back(id); }
    std::vector<int32_t> ids;
};

class CCardGameNotifyTest : public testing_support::HeadlessEngineTest {
protected:
    CCardGameNotifyTest()
    {
        platform::SetSystemFolder(system.Path());
        frame = new testing_support::RecordingFrameObject();
        actor->AddObject(frame);
        view = new RecordingView();
        frame->AddObject(view);
        app.SetFrameObject(frame);
    }
    ~CCardGameNotifyTest() override
    {
        // The members are destroyed before the engine base, so the frame is detached first and app
        // does not hold its pointer during its own destruction.
        app.SetFrameObject(nullptr);
        platform::SetSystemFolder("");
    }
    void DispatchAll()
    {
        const uint8_t data[16] = {};
        // The game's own id, a card table id, a framework id and an id nobody handles.
        for (int32_t id : {211040, 221170, 211400, 999999})
            app.GetNotify()->DispatchNotification(id, data, sizeof data);
    }

    testing_support::TempFolder system;
    RecordingVamuApp app;
    testing_support::RecordingFrameObject* frame = nullptr;
    RecordingView* view = nullptr;
};

TEST_F(CCardGameNotifyTest, EveryDispatchedIdReachesTheRecordingHookOnce)
{
    DispatchAll();
    EXPECT_EQ(view->ids, (std::vector<int32_t>{211040, 221170, 211400, 999999}));
}

TEST_F(CCardGameNotifyTest, NothingIsHandedOnWithoutRecordingOrWhileAFilePlays)
{
    app.recording = 0;
    DispatchAll();
    EXPECT_TRUE(view->ids.empty());
    // Recording is switched on again, so the empty list below can only come from the replay file.
    app.recording = 1;
    app.SetReplayFile(1);
    DispatchAll();
    EXPECT_TRUE(view->ids.empty());
}

}  // namespace
}  // namespace game_test

#pragma once
// One client at the test game server's four-seat table over loopback: the real game
// application with its communication thread and server client, its frame window on the
// scripted window host, the whole engine on the headless platform (memory presenter,
// recording audio, box glyphs), the build's packages in its program folder, and the hall
// stand-in in-process with the hall command line and the start data. The engine's fake
// clock and the server's clock move together in 5 ms steps; a step first waits (on the
// window's queue, never a sleep) until the client has taken every notification the
// server sent.

#include "engine/widgets/ImageButton.h"
#include "game/CVamuApp.h"
#include "game/CVamuNotify.h"
#include "game/VamuCardSprite.h"
#include "game/VamuFrameRoot.h"
#include "game/VamuTableBoard.h"
#include "platform/MediaBackends.h"
#include "platform/Process.h"
#include "platform/headless/BoxGlyphRasterizer.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/RecordingSpawner.h"
#include "platform/headless/ScriptedWindowHost.h"
#include "tests/support/BoardHarness.h"
#include "tests/support/HeadlessBackends.h"
#include "tests/support/TempFolder.h"
#include "tools/gameserver/GameServer.h"
#include "tools/hallstandin/HallStandIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The mark the enter reply leaves among the dispatched notification ids.
constexpr int32_t kEnterReplyMark = 210200;
constexpr int kStepMs = 5;
constexpr int kStepsAnEvent = 8;  // 40 ms: two engine frames

// The client's dispatcher, recording the id of every notification it handled and
// calling the test around each.
class RecordingNotify : public CVamuNotify {
public:
    using Hook = std::function<void(int32_t id, const uint8_t* data, size_t length)>;

    void Dispatch(int32_t id, const uint8_t* data, size_t length) override
    {
        if (before)
            before(id, data, length);
        CVamuNotify::Dispatch(id, data, length);
    }
    void RecordLastNotify(int32_t id, const uint8_t* data, size_t length) override
    {
        handled.push_back(id);
        ++notifications;
        CVamuNotify::RecordLastNotify(id, data, length);
        if (after)
            after(id, data, length);
    }
    std::vector<int32_t> handled;  // with kEnterReplyMark where the enter reply came
    size_t notifications = 0;
    Hook before;
    Hook after;
};

// The game's frame object, recording the timed notices it shows.
class NoticeRecordingRoot : public VamuFrameRoot {
public:
    explicit NoticeRecordingRoot(std::vector<std::string>& notices) : notices_(notices) {}
    void ShowTimedNotice(const std::string& text, int seconds, uint32_t flags, const std::string& icon) override
    {
        notices_.push_back(text);
        VamuFrameRoot::ShowTimedNotice(text, seconds, flags, icon);
    }

private:
    std::vector<std::string>& notices_;
};

// Stands in front of the system-bar container: records the chat notices that go to
// it and hands every message on to the container, when the frame holds one.
class ChatRecorder : public EngineObject {
public:
    explicit ChatRecorder(std::function<EngineObject*()> container) : container_(std::move(container)) {}
    int OnMessage(EngineMessage& message) override
    {
        if (message.code == EV_CHAT_NOTICE && message.param != 0)
            chat.emplace_back(reinterpret_cast<const char*>(message.param));
        EngineObject* container = container_();
        return container != nullptr ? container->OnMessage(message) : 0;
    }
    std::vector<std::string> chat;

private:
    std::function<EngineObject*()> container_;
};

// The game's application with the recording dispatcher, frame object and chat.
class EndToEndApp : public CVamuApp {
public:
    CGameNotify* GetNotify() override { return &recorder; }
    EngineObject* GetSubSystem() override { return &chat; }
    GameFrameBase* CreateFrameObject() override { return new NoticeRecordingRoot(notices); }
    void OnEnterGameOk(const uint8_t* data, size_t length) override
    {
        recorder.handled.push_back(kEnterReplyMark);
        CVamuApp::OnEnterGameOk(data, length);
    }
    RecordingNotify recorder;
    std::vector<std::string> notices;
    ChatRecorder chat{[this] { return CVamuApp::GetSubSystem(); }};
};

// An environment variable set for the object's life.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        platform::SetEnvironmentVariable(name, value);
    }
    ~ScopedVariable()
    {
        if (old_)
            platform::SetEnvironmentVariable(name_, *old_);
        else
            platform::UnsetEnvironmentVariable(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// One client, one server and one hall, from start to exit.
class TableRun {
public:
    static constexpr int kOwnSeat = 0;
    static constexpr int kTableNo = 1;
    static constexpr int kRoomId = 7;

    TableRun() : savedMedia_(platform::InstalledMediaBackends())
    {
        // Text outside the engine (the wait bar's) in box glyphs too.
        platform::MediaBackends media = savedMedia_;
        media.createGlyphRasterizer = []() -> std::unique_ptr<platform::GlyphRasterizer> {
            return std::make_unique<platform::BoxGlyphRasterizer>();
        };
        platform::InstallMediaBackends(media);
        // The build's packages, where the client looks for them.
        std::filesystem::create_directory_symlink(std::filesystem::path(ZABRIK_PROGRAM_DIR) / "skins",
                                                  std::filesystem::path(home.Path()) / "skins");
        host.usableScreen = {0, 0, 1024, 768 + 2 * 24};
        app.SetWindowHost(&host);
        app.SetEngineBackends(testing_support::HeadlessBackends(&clock));
        app.SetSpawner(&spawner);
    }
    ~TableRun()
    {
        app.ExitInstance();
        server.Stop();
        if (hall)
            hall->Stop();
        platform::SetProgramArguments(std::vector<std::string>{});
        platform::InstallMediaBackends(savedMedia_);
    }
    TableRun(const TableRun&) = delete;
    TableRun& operator=(const TableRun&) = delete;

    // The server on a free port with manual time.
    void StartServer(gameserver::GameServerOptions options)
    {
        options.manualClock = true;
        std::string error;
        ASSERT_TRUE(server.Start(std::move(options), error)) << error;
    }

    // The hall stand-in with the start data of the server's table, and the client's
    // command line (game, host, room, the link's name, user, table, seat, not looking
    // on, not relaunched, title, the server's port).
    void StartHall(int32_t ownUserId)
    {
        hallstandin::StandInOptions options;
        options.fields.gameId = 30;
        options.fields.host = "127.0.0.1";
        options.fields.roomId = kRoomId;
        options.fields.userId = ownUserId;
        options.fields.table = kTableNo;
        options.fields.seat = kOwnSeat;
        options.fields.title = "Zabrik";
        options.fields.port = server.Port();
        options.fieldCount = 12;
        options.game = hallstandin::TableStartData(options.fields);
        options.stage.clientHome = home.Path();
        hall = std::make_unique<hallstandin::HallStandIn>(std::move(options));
        hall->SetPrinter([this](const std::string& line) { hallLines.push_back(line); });
        std::string error;
        ASSERT_TRUE(hall->Start(error)) << error;
        platform::SetProgramArguments(std::vector<std::string>{hall->Options().fields.Join(12)});
    }

    // The application's start: the connection, the main window, the hall's start data and
    // the enter reply, up to the board's start button.
    void StartClient()
    {
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(app.GetMainWnd(), nullptr);
        const auto entered = [&] {
            const std::vector<int32_t>& ids = app.recorder.handled;
            return std::find(ids.begin(), ids.end(), kEnterReplyMark) != ids.end();
        };
        ASSERT_TRUE(WaitFor(entered)) << "the hall's start data or the enter reply never came";
        ASSERT_TRUE(RunUntil([&] { return Board() != nullptr && Shown(Board()->startButton); }, 2000))
            << "the board never showed its start button";
    }

    VamuTableBoard* Board() { return dynamic_cast<VamuTableBoard*>(app.GetMainGame()); }
    static bool Shown(ImageButton* button) { return button != nullptr && button->IsShown(); }

    // How many notifications the server sent to the client.
    size_t NotificationsSent() const
    {
        size_t n = 0;
        for (const gameserver::SentEntry& e : server.Sent())
            n += e.kind == 1 ? 1 : 0;
        return n;
    }
    // Delivers what arrived and waits until the client has handled every notification
    // the server sent, or lost its connection; false when neither came within the
    // patience.
    bool Settle(std::chrono::milliseconds patience = std::chrono::seconds(10))
    {
        host.RunLoop();
        const auto until = std::chrono::steady_clock::now() + patience;
        while (app.recorder.notifications < NotificationsSent() && app.Client().IsConnected()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            host.DeliverNextPosted(std::chrono::milliseconds(20));
        }
        return true;
    }
    // Delivers what is posted to the window, without moving the clocks, until done
    // answers true (a wait on the window's queue, at most the patience).
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds patience = std::chrono::seconds(10))
    {
        const auto until = std::chrono::steady_clock::now() + patience;
        host.RunLoop();
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            host.DeliverNextPosted(std::chrono::milliseconds(20));
        }
        return true;
    }
    // One step: what arrived, 5 ms on both clocks, the timers due, the picture.
    void Step()
    {
        Settle();
        clock.AdvanceMilliseconds(kStepMs);
        server.AdvanceTime(kStepMs);
        nowMs_ += kStepMs;
        FireDueTimers();
        host.RunLoop();
        host.PaintIfNeeded();
    }
    // Steps until done answers true; false after maxSteps.
    bool RunUntil(const std::function<bool()>& done, int maxSteps)
    {
        for (int i = 0; i < maxSteps; ++i) {
            Settle();
            if (done())
                return true;
            Step();
        }
        return done();
    }
    // A press of the left button at a point of the window; the pointer rests there first,
    // so the object under it takes the hover, and each event gets engine frames of its own.
    void Click(int32_t x, int32_t y)
    {
        for (int i = 0; i < 2; ++i) {
            host.Send(platform::WindowEventKind::MouseMove, x, y);
            Steps(kStepsAnEvent);
        }
        host.Send(platform::WindowEventKind::LButtonDown, x, y);
        Steps(kStepsAnEvent);
        host.Send(platform::WindowEventKind::LButtonUp, x, y);
        Steps(kStepsAnEvent);
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            Step();
    }
    void Press(ImageButton* button)
    {
        ASSERT_TRUE(Shown(button));
        Click(static_cast<int32_t>(button->GetX()), static_cast<int32_t>(button->GetY()));
    }
    // A click on the visible left strip of an own card.
    void ClickCard(VamuCardSprite* card)
    {
        Click(static_cast<int32_t>(card->GetLeft()) + 4, static_cast<int32_t>(card->GetY()));
    }
    int64_t ElapsedMs() const { return nowMs_; }

    testing_support::TempFolder home{true};
    testing_support::TempFolder system;
    testing_support::TempFolder runtime;
    ScopedVariable runtimeVariable{"XDG_RUNTIME_DIR", runtime.Path()};
    ScopedVariable dataVariable{"XDG_DATA_HOME", home / "data"};
    testing_support::DesktopScreen screen{system};
    platform::ScriptedWindowHost host;
    platform::FakeClock clock{7'000'000};
    platform::RecordingSpawner spawner;
    gameserver::GameServer server;
    std::unique_ptr<hallstandin::HallStandIn> hall;
    std::vector<std::string> hallLines;
    EndToEndApp app;

private:
    // The host's timers by their period on the fake clock (the host keeps no due times).
    void FireDueTimers()
    {
        for (auto it = due_.begin(); it != due_.end();)
            it = host.timers.count(it->first) ? std::next(it) : due_.erase(it);
        std::vector<uint32_t> ids;
        for (const auto& [id, timer] : host.timers) {
            auto [at, added] = due_.try_emplace(id, nowMs_ + std::max<int64_t>(timer.milliseconds, kStepMs));
            if (!added && at->second <= nowMs_)
                ids.push_back(id);
        }
        for (uint32_t id : ids) {
            auto timer = host.timers.find(id);
            if (timer == host.timers.end())
                continue;
            due_[id] = nowMs_ + std::max<int64_t>(timer->second.milliseconds, kStepMs);
            host.FireTimer(id);
        }
    }

    platform::MediaBackends savedMedia_;
    int64_t nowMs_ = 0;
    std::map<uint32_t, int64_t> due_;
};

}  // namespace e2e

// The application's start-up and shut-down: sockets, the communication thread, the
// connection with its version check, entering the room, closing.
#include "framework/app/CGameAppBase.h"

#include "framework/app/CGameClient.h"
#include "framework/app/CGameCommThread.h"
#include "framework/app/CommThreadMessages.h"
#include "framework/frame/CGameFrameWnd.h"
#include "framework/frame/CWaitBarDlg.h"
#include "framework/frame/WaitBarWindow.h"
#include "framework/frame/WaitBarOverlay.h"
#include "engine/text/TextRenderer.h"
#include "framework/frame/GameFrameBase.h"
#include "engine/host/CCorvaneWnd.h"
#include "framework/net/KvlSocket.h"
#include "framework/util/KvlLog.h"
#include "platform/GuiWait.h"
#include "platform/HallLink.h"
#include "platform/MessageBox.h"
#include "platform/Socket.h"
#include "platform/ThreadQueue.h"
#include "platform/WindowHost.h"

#include <chrono>
#include <cstdio>
#include <exception>

namespace {

constexpr uint32_t kLogFlags = 0xA001D;
constexpr int kVersionFailurePauseMs = 3000;
constexpr int kFailurePauseMs = 2000;
constexpr int kCloseTextPauseMs = 5000;

}  // namespace

// Each step leans on the one before. StartCommThread supplies the wait bar that CreateStartWindow
// returns without, and it publishes the queue id that ConnectGameServer hands to the client. The
// connection therefore comes last, and its result is the result of the whole start-up.
bool CGameAppBase::InitInstance()
{
    // Opened before anything else so that the later steps can log, as StartCommThread does when it
    // catches an exception.
    KvlLogOpen("Game", kLogFlags);
    if (!ParseHallCommandLine())
        return false;
    RegisterSocketWindowClass();
    if (!InitSockets()) {
        platform::ShowMessageBox(gameName_, "Windows通信端口初始化失败。", platform::MessageBoxIcon::Error);
        return false;
    }
    if (!StartCommThread()) {
        platform::ShowMessageBox(gameName_, "通讯线程创建失败。", platform::MessageBoxIcon::Error);
        return false;
    }
    CreateStartWindow();
    return ConnectGameServer();
}

bool CGameAppBase::InitSockets()
{
    return platform::StartSocketLayer();
}

int CGameAppBase::ExitInstance()
{
    // The connection first: its worker must not outlive what it posts to.
    CloseConnection();
    UnregisterSocketWindowClass();
    StopCommThread();
    if (hallLink_)
        hallLink_->Close();
    JoinWebPageWorkers();
    KvlLogClose();  // last: the other threads may log until here
    return 0;
}

// May be called again: with a thread already running it returns true and changes nothing.
// commThread_ is filled only after Start succeeded, so a non-null pointer means a started thread,
// which StopCommThread relies on when it posts and joins.
bool CGameAppBase::StartCommThread()
{
    if (commThread_)
        return true;
    // waitBar_ is a borrowed pointer. Only when none has been set is a bar made here;
    // silentWaitBar_ owns it and has to outlive the thread, which is given a reference to it.
    if (!waitBar_) {
        if (!silentWaitBar_) {
            silentWaitBar_ = std::make_unique<CWaitBarDlg>();
            silentWaitBar_->SetSkinIniPath(GetSkinIniPath());
            silentWaitBar_->SetSignRequests(&signRequests_);
        }
        waitBar_ = silentWaitBar_.get();
    }
    // An exception becomes a plain false, so InitInstance can answer both kinds of failure with
    // the same message box.
    try {
        auto thread = std::make_unique<CGameCommThread>(*waitBar_);
        if (!thread->Start())
            return false;
        commThread_ = std::move(thread);
    } catch (const std::exception& e) {
        KvlLogWrite("the communication thread did not start: %s", e.what());
        return false;
    }
    SetCommThreadQueue(commThread_->GetQueueId());
    return true;
}

// The quit message has to be posted before the join, or the join would wait for a thread that
// nobody told to end. The published queue id is zeroed before the object goes, so nothing picks up
// the id of a finished thread.
void CGameAppBase::StopCommThread()
{
    if (!commThread_)
        return;
    platform::PostToQueue(commThread_->GetQueueId(), MSG_COMM_QUIT, 0, 0);
    commThread_->Join();  // it only ever waits on its queue, so it ends at once
    SetCommThreadQueue(0);
    commThread_.reset();
}

// Keeps a text that was just shown on the screen for a while before the caller goes on to fail or
// to close.
void CGameAppBase::Pause(int milliseconds)
{
    platform::GuiSleep(std::chrono::milliseconds(milliseconds));
}

// Offline counts as connected and never touches the client. Both kinds of failure, no connection
// and a refused version, show their text for a pause, report 0 to the hall and return false.
bool CGameAppBase::ConnectGameServer()
{
    if (offline_)
        return true;
    CGameClient* client = GetClient();
    if (!client)
        return false;
    ShowWaitText("正在连接游戏服务器......", true);
    // The settings and the notify queue must be set before Connect, which reads both to choose the
    // route and to attach the socket.
    client->LoadProxySettings(GetHallIniPath());
    client->InitCodec();
    client->SetNotifyThread(GetCommThreadQueue());
    bool proxyFailed = false;
    // A port outside 1 to 65535 falls back to the default: 0 or 70000 gives defaultPort_, 65535 is
    // kept. Without the check the cast below would turn 70000 into 4464.
    const int port = serverPort_ > 0 && serverPort_ <= 0xFFFF ? serverPort_ : defaultPort_;
    if (client->Connect("", serverHost_, static_cast<uint16_t>(port), proxyFailed)) {
        std::string text;
        int major = 0;
        int minor = 0;
        if (client->CheckVersion(text, major, minor)) {
            ShowWaitText("", false);
            return true;
        }
        // CheckVersion writes only the number that is behind. Own version 2.5 against the server's
        // 3.0 leaves 3 and 0 here; when the server gave no version both stay 0.
        requiredMajor_ = major;
        requiredMinor_ = minor;
        ShowWaitText(text, true);
        Pause(kVersionFailurePauseMs);
    } else {
        std::string text = "无法连接游戏服务器，请稍后再试。";
        // Set only when the tunnel itself could not be made, so a direct failure or a greeting
        // that fails behind the proxy keeps the general text.
        if (proxyFailed) {
            char buffer[160];
            std::snprintf(buffer, sizeof buffer, "无法连接代理服务器【%s】，请检查设置是否正确。",
                          client->GetProxyHost().c_str());
            text = buffer;
        }
        ShowWaitText(text, true);
        Pause(kFailurePauseMs);
    }
    ReportToHall(0);
    return false;
}

bool CGameAppBase::EnterGame()
{
    if (offline_)
        return true;
    CGameClient* client = GetClient();
    std::string text;
    if (!client || !client->EnterGame(text)) {
        ShowWaitText(text, true);
        Pause(kFailurePauseMs);
        // The close is posted to the queue instead of being carried out here, so the false return
        // can reach the caller first.
        platform::PostToQueue(mainWindow_, MSG_CLOSE_WINDOW, 0, 0);
        return false;
    }
    ShowWaitText("", false);
    // Started only once the room is entered. EnterMatch follows the same pattern but starts no
    // timer.
    StartNetStatsTimer();
    return true;
}

bool CGameAppBase::EnterMatch()
{
    if (offline_)
        return true;
    CGameClient* client = GetClient();
    std::string text;
    if (!client || !client->EnterMatch(text)) {
        ShowWaitText(text, true);
        Pause(kFailurePauseMs);
        platform::PostToQueue(mainWindow_, MSG_CLOSE_WINDOW, 0, 0);
        return false;
    }
    ShowWaitText("", false);
    return true;
}

// Blocks its caller for the whole pause before the close is posted. CGameClient::EnterMatch also
// ends up here, with the server's text of reply 210530.
void CGameAppBase::ShowTextAndClose(const std::string& text)
{
    ShowWaitText(text, true);
    Pause(kCloseTextPauseMs);
    ShowWaitText("", false);
    platform::PostToQueue(mainWindow_, MSG_CLOSE_WINDOW, 0, 0);
}

void CGameAppBase::CloseConnection()
{
    if (CGameClient* client = GetClient())
        client->Disconnect();
}

void CGameAppBase::LeaveAndClose()
{
    // The leave request must be written while the connection is up, since SendRequestAndWait
    // refuses once it is closed. It waits for no reply, so the disconnect follows at once.
    if (CGameClient* client = GetClient())
        client->SendLeaveTable(userId_, seat_);
    CloseConnection();
}

void CGameAppBase::SetEngineBackends(const EngineBackends& backends)
{
    // Keeps an own copy that CreateMainWindow reads, so a call after the main window exists has no
    // effect on it.
    backends_ = std::make_unique<EngineBackends>(backends);
}

void CGameAppBase::CreateStartWindow()
{
    // Needs a host that has no window yet and a wait bar. A window that cannot be created is
    // dropped without an error, and start-up goes on without it.
    if (!windowHost_ || windowHost_->IsCreated() || !waitBar_ || startWindow_)
        return;
    if (!waitBarText_)
        waitBarText_ = std::make_unique<TextRenderer>();
    auto window = std::make_unique<WaitBarWindow>(*waitBar_, *waitBarText_, *windowHost_);
    if (window->Create(title_.empty() ? gameName_ : title_))
        startWindow_ = std::move(window);
}

void CGameAppBase::StartNetStatsTimer()
{
    if (auto* window = dynamic_cast<CGameFrameWnd*>(mainWnd_.get()))
        window->StartNetStatsTimer();
}

std::unique_ptr<CGameFrameWnd> CGameAppBase::NewMainWindow(platform::WindowHost& host, const EngineBackends& backends)
{
    return std::make_unique<CGameFrameWnd>(host, backends);
}

// The window stays in a local until the engine has started, so a failure on the way destroys it
// and leaves mainWnd_ empty.
bool CGameAppBase::CreateMainWindow()
{
    if (!windowHost_ || mainWnd_)
        return false;
    // The start-up window becomes the main window.
    if (startWindow_)
        startWindow_->HandOver();
    std::unique_ptr<CGameFrameWnd> window = NewMainWindow(*windowHost_, backends_ ? *backends_ : EngineBackends{});
    // The whole screen's width, its height less two caption bars.
    const platform::WindowRect screen = windowHost_->GetUsableScreen();
    // A usable screen of 1920 by 1040 with a caption of 23 gives 1920 by 994, placed at 0, 0.
    const platform::WindowRect rectangle{0, 0, screen.right - screen.left,
                                         screen.bottom - screen.top - 2 * windowHost_->GetCaptionHeight()};
    if (!window->CreateEngineWindow(title_, kMainWindowStyle, 0, rectangle, nullptr))
        return false;
    // SetFrameObject keeps only a plain pointer, while ownership passes to StartEngine. When that
    // returns 0 the pointer is cleared again so that it cannot outlive the object. Without a frame
    // object the engine start is skipped and the window is still kept.
    if (GameFrameBase* frame = CreateFrameObject()) {
        SetFrameObject(frame);
        if (window->StartEngine(std::unique_ptr<AreaObject>(frame), nullptr) == 0) {
            SetFrameObject(nullptr);
            return false;
        }
    }
    mainWnd_ = std::move(window);
    if (waitBar_ && !waitBarOverlay_) {
        if (!waitBarText_)
            waitBarText_ = std::make_unique<TextRenderer>();
        waitBarOverlay_ = std::make_unique<WaitBarOverlay>(*waitBar_, *waitBarText_);
        // The callback holds a plain pointer, so waitBarOverlay_ must live as long as the host may
        // still call it.
        windowHost_->SetOverlaySource([overlay = waitBarOverlay_.get()](platform::Presenter& presenter, int32_t width,
                                                                         int32_t height) {
            overlay->Refresh(presenter, width, height);
        });
    }
    AnnounceMainWindow(windowHost_->GetQueueId());
    return true;
}

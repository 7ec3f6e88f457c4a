// The frame window's set-up, its posted messages, the hall's records and the timers.
#include "framework/frame/CGameFrameWnd.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/app/CGameNotify.h"
#include "framework/app/HallCipher.h"
#include "framework/frame/GameFrameBase.h"
#include "framework/net/KvlMessage.h"
#include "framework/util/KvlLog.h"
#include "platform/ByteOrder.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/ThreadQueue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The button face colour shown until the engine's first frame.
constexpr uint32_t kFrameClearColour = 0xF0F0F0;

// The same three seconds as kCloseDelayMs, so the text stays up until the delayed close.
constexpr int kPlayerQuitSeconds = 3;
constexpr int kLostNoticeSeconds = 30;
constexpr uint32_t kLostNoticeFlags = 0x31;

// Releases the engine lock however the dispatch ends.
class EngineLock {
public:
    // A null object is allowed and means that nothing is locked or unlocked.
    explicit EngineLock(EngineObject* object) : object_(object)
    {
        if (object_)
            object_->LockEngine();
    }
    ~EngineLock()
    {
        if (object_)
            object_->UnlockEngine();
    }
    // A copy would unlock the engine a second time.
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

private:
    EngineObject* object_;
};

// Delivers the text by a direct call. The message carries a bare pointer into the caller's string,
// so a receiver that needs the text after OnMessage returns must copy it.
void SendToObject(EngineObject* object, uint32_t code, const std::string& text)
{
    if (!object)
        return;
    EngineMessage message(0, code, reinterpret_cast<uintptr_t>(text.c_str()), 0);
    object->OnMessage(message);
}

}  // namespace

CGameFrameWnd::CGameFrameWnd(platform::WindowHost& host, EngineBackends backends)
    : CCorvaneWnd(host, std::move(backends))
{
}

CGameFrameWnd::~CGameFrameWnd()
{
    if (attentionRegistered_)
        SetMainWindowAttention(nullptr);
    // All jobs are told to stop before the first join, so the workers wind down side by side. The
    // joins cannot be dropped: destroying a joinable std::thread terminates the program.
    for (Worker& worker : workers_)
        worker.job->cancel.store(true);
    for (Worker& worker : workers_)
        if (worker.thread.joinable())
            worker.thread.join();
}

uint32_t CGameFrameWnd::TickCount() const
{
    return GetClock().TickCount();
}

bool CGameFrameWnd::PreCreateWindow(platform::WindowCreateParams& params)
{
    params.rectangle = GetHost().GetUsableScreen();
    params.borderless = true;
    params.resizable = false;
    params.hidden = false;
    params.clearColour = kFrameClearColour;
    return true;
}

int CGameFrameWnd::CreateEngineWindow(const std::string& title, uint32_t style, uint32_t extendedStyle,
                                      const platform::WindowRect& rectangle, void* parent)
{
    if (!CreateWindowOfClass(ENGINE_CS_DBLCLKS, title, style, extendedStyle, rectangle, parent))
        return 0;
    // OnCreate can veto the window with -1, which the caller sees as 0, the same answer as a
    // failed creation.
    return OnCreate() == -1 ? 0 : 1;
}

int CGameFrameWnd::OnCreate()
{
    SetMainWindowAttention(this);
    // Remembers that this window is the registered one, so that OnDestroy and the destructor
    // between them clear the registration once.
    attentionRegistered_ = true;
    watchdogTimer_ = GetHost().SetTimer(kWatchdogTimer, kWatchdogPeriodMs, GameFrameTimerProc);
    return 0;
}

bool CGameFrameWnd::IsMainWindowForeground()
{
    return GetHost().IsForeground();
}

void CGameFrameWnd::FlashMainWindow()
{
    GetHost().Flash();
}

// Maps a timer constant to the id the host returned for it; 0 means not running or unknown. The
// rejected-close timer has no stored id and so also gives 0.
uint32_t CGameFrameWnd::GetTimerOf(uint32_t timer) const
{
    switch (timer) {
    case kWatchdogTimer:
        return watchdogTimer_;
    case kNoticeTimer:
        return noticeTimer_;
    case kCloseTimer:
        return closeTimer_;
    case kNetStatsTimer:
        return statsTimer_;
    default:
        return 0;
    }
}

void CGameFrameWnd::OnGetMinMaxInfo(int32_t& width, int32_t& height)
{
    const platform::WindowRect work = GetHost().GetUsableScreen();
    width = work.right - work.left;
    height = work.bottom - work.top;
    CGameAppBase* app = GetApp();
    GameFrameBase* frame = app ? app->GetFrameObject() : nullptr;
    // A frame that is not fitted replaces the work area with its own normal size.
    if (frame && !frame->IsFitted()) {
        width = frame->GetNormalWidth();
        height = frame->GetNormalHeight();
    }
}

bool CGameFrameWnd::OnGetMaxSize(int32_t& width, int32_t& height)
{
    OnGetMinMaxInfo(width, height);
    return true;
}

void CGameFrameWnd::OnDestroy()
{
    for (uint32_t* timer : {&watchdogTimer_, &noticeTimer_, &closeTimer_, &statsTimer_}) {
        if (*timer != 0)
            GetHost().KillTimer(*timer);
        *timer = 0;
    }
    // No id is kept for this timer, so it is killed by its constant whether or not it is running.
    GetHost().KillTimer(kRejectedCloseTimer);
    if (attentionRegistered_)
        SetMainWindowAttention(nullptr);
    attentionRegistered_ = false;
    // Only asks the workers to stop. Joining is left to the destructor, or to OnNoticeReady if the
    // answer still arrives, so closing the window does not wait for a download here.
    for (Worker& worker : workers_)
        worker.job->cancel.store(true);
    // The engine and its objects go with the window.
    if (CGameAppBase* app = GetApp(); app && app->GetFrameObject() == GetRootObject())
        app->SetFrameObject(nullptr);
}

void CGameFrameWnd::RestartNetStatsTimer(int seconds)
{
    if (statsTimer_ != 0)
        GetHost().KillTimer(statsTimer_);
    statsTimer_ = 0;
    // Multiplied in 64 bits, since an int would overflow above 2147483 seconds. 60 gives 60000 ms,
    // zero or less becomes 1 ms, and 100000 seconds is cut to the 86400000 ms of one day.
    const int64_t period = std::clamp<int64_t>(static_cast<int64_t>(seconds) * 1000, 1, kMaxNoticePeriodMs);
    statsTimer_ = GetHost().SetTimer(kNetStatsTimer, static_cast<uint32_t>(period), GameFrameTimerProc);
}

void CGameFrameWnd::StartNetStatsTimer()
{
    RestartNetStatsTimer(kNetStatsSeconds);
}

void CGameFrameWnd::PostClose()
{
    // Posted rather than called, so the close rules run from the message loop after the current
    // handler has returned.
    platform::PostToQueue(GetHost().GetQueueId(), MSG_CLOSE_WINDOW, 0, 0);
}

void CGameFrameWnd::CloseNow()
{
    GetHost().Destroy();
}

// ---- events and posts ----

bool CGameFrameWnd::OnWindowEvent(const platform::WindowEvent& event)
{
    using Kind = platform::WindowEventKind;
    switch (event.kind) {
    case Kind::Close:
        // Handled completely unless the rules let the window go.
        return !OnClose();
    case Kind::CopyData:
        if (event.copyData)
            OnCopyData(*event.copyData);
        return CCorvaneWnd::OnWindowEvent(event);
    case Kind::Destroy:
        // Runs before the base class sees the event, because OnDestroy still compares the app's
        // frame object with the root object.
        OnDestroy();
        return CCorvaneWnd::OnWindowEvent(event);
    default:
        return CCorvaneWnd::OnWindowEvent(event);
    }
}

void CGameFrameWnd::OnPostedMessage(platform::QueuedMessage& message)
{
    switch (message.message) {
    case WM_KVL_MESSAGE:
        if (auto* posted = platform::PayloadValue<KvlPostedMessage>(message.payload.get()))
            OnGameMessage(*posted);
        break;
    case MSG_START_ACCEPTED:
        OnStartAccepted();
        break;
    case MSG_NOTICE_READY:
        if (auto* job = platform::PayloadValue<std::shared_ptr<NoticeJob>>(message.payload.get()))
            OnNoticeReady(*job);
        break;
    case MSG_WEB_PAGE_DONE:
        OnConnectDone();
        break;
    case MSG_CHAT_NOTICE:
        // Only the client's own posts carry an owned text.
        if (auto* text = platform::PayloadValue<std::string>(message.payload.get()))
            OnChatNotice(*text);
        break;
    case MSG_CLOSE_WINDOW:
        // Unlike the Close event, where the answer tells the caller whether to go on, a posted
        // close has to destroy the window itself.
        if (OnClose())
            CloseNow();
        break;
    default:
        CCorvaneWnd::OnPostedMessage(message);
        break;
    }
}

// Takes one forwarded server message: drops it if it belongs to another connection, turns the two
// connection states into OnConnectionLost, and passes the rest to the app's notify object under
// the engine lock. The tick is stored first, so dropped messages count as received too.
int CGameFrameWnd::OnGameMessage(KvlPostedMessage& message)
{
    lastMessageTick_ = TickCount();
    CGameAppBase* app = GetApp();
    CGameClient* client = app ? app->GetClient() : nullptr;
    if (!message.origin || !message.record || !client || message.origin->peerId != client->GetPeerId())
        return 0;  // an older connection's message: freed unread
    MessageRecord& record = *message.record;
    const int32_t id = record.header.Id();
    // These ids report the connection's state, so they are neither dispatched nor recorded as the
    // last notification.
    if (id == KVL_STATE_CLOSED || id == KVL_STATE_ERROR) {
        OnConnectionLost();
        return 0;
    }
    const uint8_t* data = record.data.get();
    // Missing data or a negative length becomes length 0, so a handler never gets a null pointer
    // with a positive length, nor a negative value turned into a huge size_t.
    const size_t length = data ? static_cast<size_t>(std::max(record.dataLength, 0)) : 0;
    CGameNotify* notify = app->GetNotify();
    if (!notify)
        return 0;
    try {
        // The lock lives inside the try block, so when a handler throws it is released before the
        // catch block logs and reports.
        EngineLock lock(app->GetFrameObject());
        notify->DispatchNotification(id, data, length);
    } catch (...) {
        KvlLogWrite("notification %d failed in its handler", id);
        client->ReportNotifyError(id, data, length);
    }
    // Reached after a failed handler as well, so the record also covers the notification that
    // threw.
    notify->RecordLastNotify(id, data, length);
    return 0;
}

int CGameFrameWnd::OnStartAccepted()
{
    CGameAppBase* app = GetApp();
    GameFrameBase* frame = app ? app->GetFrameObject() : nullptr;
    if (frame) {
        frame->OnGameStart();
        frame->OpenAdvertPage();
    }
    return 0;
}

int CGameFrameWnd::OnConnectDone()
{
    if (CGameAppBase* app = GetApp())
        app->ShowWaitText("", false);
    return 0;
}

int CGameFrameWnd::OnChatNotice(const std::string& text)
{
    if (CGameAppBase* app = GetApp())
        SendToObject(app->GetSubSystem(), EV_CHAT_NOTICE, text);
    return 0;
}

void CGameFrameWnd::OnConnectionLost()
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    // The playing state is noted before the connection is closed, so the flag describes the moment
    // of the loss.
    app->SetDisconnectedWhilePlaying(app->IsPlaying());
    app->CloseConnection();
    std::string text;
    // A seated player in a running game is told the area and room to return to; onlookers and idle
    // players get the plain text. Long names are cut by snprintf at 255 bytes.
    if (app->IsPlaying() && !app->IsLookOn()) {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【%s_%s】。",
                      app->GetAreaName().c_str(), app->GetRoomName().c_str());
        text = buffer;
    } else {
        text = "与服务器连接断开。";
    }
    if (app->GetMainWnd())
        app->ShowTimedNotice(text, kLostNoticeSeconds, kLostNoticeFlags, "zqf大哭");
}

// Announces who left and starts the delayed close. OnTimer finishes the job, and closes only if
// the main window is still in the table by then.
void CGameFrameWnd::OnPlayerQuit(const HallPlayerLeft& record)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%s已经退出,游戏结束。", app->GetSeatPlayerLabel(record.seat).c_str());
    app->ShowWaitTextFor(buffer, kPlayerQuitSeconds);
    closeTimer_ = GetHost().SetTimer(kCloseTimer, kCloseDelayMs, GameFrameTimerProc);
}

// ---- timers ----

void GameFrameTimerProc(void* window, uint32_t timerId)
{
    // A handle that does not lead to a CGameFrameWnd gives null, and the tick is dropped.
    if (auto* frameWindow = dynamic_cast<CGameFrameWnd*>(CCorvaneWnd::FromHandle(window)))
        frameWindow->OnTimer(timerId);
}

void CGameFrameWnd::OnTimer(uint32_t timerId)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    // Timers are matched by the id the host returned. The test against 0 keeps a timer that was
    // never started, or was cleared, from matching. The watchdog quits the program when it is
    // neither offline nor has a hall window.
    if (timerId == watchdogTimer_ && watchdogTimer_ != 0) {
        if (!app->IsOffline() && !app->IsHallWindow())
            GetHost().Quit(0);
    } else if (timerId == noticeTimer_ && noticeTimer_ != 0) {
        StartNoticeDownload();
    } else if (timerId == closeTimer_ && closeTimer_ != 0) {
        // The timer would fire again, so it is killed at its first tick before the close is
        // posted.
        GetHost().KillTimer(closeTimer_);
        closeTimer_ = 0;
        if (app->IsMainWindowInTable() && app->GetMainWnd())
            PostClose();
    } else if (timerId == kRejectedCloseTimer) {
        GetHost().KillTimer(kRejectedCloseTimer);
        PostClose();
    } else if (timerId == kNetStatsTimer) {
        if (CGameClient* client = app->GetClient())
            client->ReportNetStats();
    }
}

// ---- the notice ----

void CGameFrameWnd::StartNoticeDownload()
{
    CGameAppBase* app = GetApp();
    // One download at a time: every job uses the same local file.
    if (!app || !workers_.empty())
        return;
    auto job = std::make_shared<NoticeJob>();
    // The worker answers through this queue id and needs no pointer to the window.
    job->window = GetHost().GetQueueId();
    job->host = app->GetNoticeHost();
    job->path = "/notify/game/" + std::to_string(app->GetGameId()) + ".txt";
    job->localFile =
        app->GetTempDir() + std::to_string(app->GetAreaId()) + "_" + std::to_string(app->GetGameId()) + ".txt";
    platform::HttpClient& http = http_ ? *http_ : platform::SystemHttpClient();
    Worker worker;
    worker.job = job;
    // The thread holds its own share of the job, so the job survives the removal of the worker
    // entry. The HTTP client is captured by reference and must outlive the thread.
    worker.thread = std::thread([job, &http] { NoticeDownloadThread(job, http); });
    workers_.push_back(std::move(worker));
}

// Ends a download: joins and removes the job's worker, which lets StartNoticeDownload run again,
// then sends the saved text to the system-bar container. The worker is removed even when the
// download failed, since otherwise no later notice could start.
int CGameFrameWnd::OnNoticeReady(const std::shared_ptr<NoticeJob>& job)
{
    if (!job)
        return 0;
    for (auto it = workers_.begin(); it != workers_.end(); ++it) {
        if (it->job != job)
            continue;
        if (it->thread.joinable())
            it->thread.join();  // it has posted: its run is over
        workers_.erase(it);
        break;
    }
    if (job->saved.load() != 1 || job->reserved != 0)
        return 0;
    const std::string path = platform::ResolvePath(job->localFile);
    std::string text;
    const bool read = platform::ReadWholeFile(path, text);
    // Removed whether or not the read succeeded, so no old notice is left for the next download.
    platform::RemoveFile(path);
    if (!read)
        return 0;
    text.resize(std::strlen(text.c_str()));  // the text ends at the first zero
    if (CGameAppBase* app = GetApp())
        SendToObject(app->GetSubSystem(), EV_NOTICE_TEXT, text);
    return 0;
}

#pragma once
// The client's main window on the framework side: the engine host window of the frame
// object, and the GUI thread's post office. It takes the hall's copy-data records, every
// server message the communication thread forwards, its own posts and the notice
// worker's answers; it runs the hall watchdog, the notice download, the delayed close
// and the network statistics timers, and decides what closing the window means.
// GUI thread only, apart from the notice workers, which touch only their own job.

#include "engine/host/CCorvaneWnd.h"
#include "framework/app/HallRecords.h"
#include "framework/frame/DialogBarRecord.h"
#include "framework/frame/NoticeDownload.h"
#include "framework/util/KvlWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class EngineObject;
struct KvlPostedMessage;
namespace platform {
class HttpClient;
}

// Posted by the window itself once the hall's start data was taken.
constexpr uint32_t MSG_START_ACCEPTED = 0x85B1;
// A chat notice text (an owned std::string payload) for the system-bar container.
constexpr uint32_t MSG_CHAT_NOTICE = 0x85B5;
// Engine message to the system-bar container: param is the downloaded notice text.
constexpr uint32_t EV_NOTICE_TEXT = 80000072;

// The window's timers.
constexpr uint32_t kWatchdogTimer = 1;
constexpr uint32_t kNoticeTimer = 2;
constexpr uint32_t kCloseTimer = 3;
constexpr uint32_t kNetStatsTimer = 5;
// The one-shot pause between rejected start data and the close.
constexpr uint32_t kRejectedCloseTimer = 4;
constexpr uint32_t kRejectedCloseDelayMs = 2000;
constexpr uint32_t kWatchdogPeriodMs = 1000;
constexpr uint32_t kCloseDelayMs = 3000;
constexpr int kNetStatsSeconds = 60;
// The longest notice period a match's start data may ask for.
constexpr int64_t kMaxNoticePeriodMs = 24LL * 60 * 60 * 1000;

// The smallest records of the hall's kinds.
constexpr size_t kHallPlayerRecordBytes = 320;
constexpr size_t kNoticePeriodAt = 288;

class CGameFrameWnd : public CCorvaneWnd, private MainWindowAttention {
public:
    explicit CGameFrameWnd(platform::WindowHost& host, EngineBackends backends = {});
    // Cancels and joins every notice worker.
    ~CGameFrameWnd() override;

    // Borderless at the desktop's work area, with double clicks; then OnCreate.
    int CreateEngineWindow(const std::string& title, uint32_t style, uint32_t extendedStyle,
                           const platform::WindowRect& rectangle, void* parent) override;
    // The dialog bar of a derived window; none here.
    virtual const DialogBarRecord* GetDialogBar() { return nullptr; }
    virtual void RestartNetStatsTimer(int seconds);
    virtual void StartNetStatsTimer();
    virtual void OnConnectionLost();
    virtual void OnPlayerQuit(const HallPlayerLeft& record);

    // The close rules; true when the window is to be destroyed.
    bool OnClose();
    // The game's part of the close rules: while playing a running deal, asks first (a
    // notice of the pending request, the forced-exit dialog or a box) and answers true;
    // false when the player may leave at once.
    bool AskBeforeLeavingGame();
    // Leaves for good: the leave request, the hall's report and the end of the
    // communication thread. A refusal shows the server's text and answers false.
    bool LeaveTable();
    // Set once a leave was done: a later close destroys the window at once.
    bool HasLeft() const { return left_; }

    // The maximised size: the work area, or the frame object's normal size unless it is
    // fitted.
    void OnGetMinMaxInfo(int32_t& width, int32_t& height);
    void OnCopyData(const platform::CopyData& record);
    void OnTimer(uint32_t timerId);
    int OnGameMessage(KvlPostedMessage& message);
    int OnStartAccepted();
    int OnNoticeReady(const std::shared_ptr<NoticeJob>& job);
    int OnConnectDone();
    int OnChatNotice(const std::string& text);
    void StartNoticeDownload();

    // The HTTP client of the notice workers (tests: the default is the system's).
    void SetHttpClient(platform::HttpClient* client) { http_ = client; }
    uint32_t GetTimerOf(uint32_t timer) const;
    size_t GetNoticeWorkers() const { return workers_.size(); }
    uint32_t GetLastMessageTick() const { return lastMessageTick_; }
    // The tick count of the window's clock (milliseconds, wrapping).
    uint32_t TickCount() const;

    bool OnWindowEvent(const platform::WindowEvent& event) override;
    void OnPostedMessage(platform::QueuedMessage& message) override;
    bool OnGetMaxSize(int32_t& width, int32_t& height) override;

protected:
    // The creation parameters: borderless, at the work area.
    bool PreCreateWindow(platform::WindowCreateParams& params) override;
    // Starts the hall watchdog; 0. -1 ends the window's creation.
    virtual int OnCreate();

private:
    void OnDestroy();
    // The main window's attention, on the host's window controls.
    bool IsMainWindowForeground() override;
    void FlashMainWindow() override;
    void OnStartData(const uint8_t* record, size_t length);
    void OnLookerOnJoined(const uint8_t* record, size_t length);
    void OnPlayerLeftRecord(const uint8_t* record, size_t length);
    void OnPlayerDetail(const uint8_t* record, size_t length);
    void CloseNow();
    // Posts WM_CLOSE to this window.
    void PostClose();

    struct Worker {
        std::shared_ptr<NoticeJob> job;
        std::thread thread;
    };

    uint32_t watchdogTimer_ = 0;
    uint32_t noticeTimer_ = 0;
    uint32_t closeTimer_ = 0;
    uint32_t statsTimer_ = 0;
    uint32_t lastMessageTick_ = 0;
    bool left_ = false;
    bool attentionRegistered_ = false;
    platform::HttpClient* http_ = nullptr;
    std::vector<Worker> workers_;
};

// The window timers' callback.
void GameFrameTimerProc(void* window, uint32_t timerId);

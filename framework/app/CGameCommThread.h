#pragma once
// The communication thread: the receiver of everything the game connection's worker
// posts (0x7E9), which it forwards unchanged to the main window's queue once that is
// known (0x854D), and the host of the wait bar, which it shows and hides on 0x8550 and
// whose timers it runs. 0x854E ends its loop; whatever is still queued then is freed.
// The queue id is the thread's address for every poster.

#include "framework/app/CommThreadMessages.h"
#include "platform/Clock.h"
#include "platform/ThreadQueue.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <thread>

class CWaitBarDlg;

// Timers that the communication thread runs; to be called on that thread only.
class CommThreadTimers {
public:
    static constexpr uint32_t kMinimumTimerMs = 10;

    virtual ~CommThreadTimers() = default;
    // Starts or restarts a repeating timer (at least 10 ms); a tick that comes late runs once.
    virtual void SetTimer(uint32_t id, uint32_t milliseconds) = 0;
    virtual void KillTimer(uint32_t id) = 0;
};

class CGameCommThread : public CommThreadTimers {
public:
    // The wait bar outlives the thread.
    explicit CGameCommThread(CWaitBarDlg& waitBar, platform::Clock& clock = platform::SystemClock());
    // Ends a loop that still runs and joins it.
    ~CGameCommThread() override;
    CGameCommThread(const CGameCommThread&) = delete;
    CGameCommThread& operator=(const CGameCommThread&) = delete;

    // Opens the queue (posts made from now on wait for the loop) and starts the thread.
    bool Start();
    // The queue's id; 0 before Start.
    uint32_t GetQueueId() const { return queueId_.load(); }
    // Waits for the loop's end (after 0x854E).
    void Join();
    bool IsRunning() const { return running_.load(); }
    // The target of forwarded messages (0: none yet); the thread's own state.
    uint32_t GetTargetWindow() const { return targetWindow_.load(); }

    void SetTimer(uint32_t id, uint32_t milliseconds) override;
    void KillTimer(uint32_t id) override;

protected:
    // On the thread, before the loop: the wait bar is created.
    virtual bool InitInstance();
    // On the thread, after the loop.
    virtual int ExitInstance() { return 0; }

    void OnSetTargetWindow(uint32_t target);
    void OnQuit();
    void OnNetMessage(platform::QueuedMessage& message);
    void OnWaitText(platform::QueuePayload* text, int seconds);
    void OnCopyData(platform::QueuePayload* record);

private:
    struct Timer {
        int64_t dueUs;
        uint32_t periodMs;
    };

    void Run();
    void Dispatch(platform::QueuedMessage& message);
    void RunDueTimers();
    // Milliseconds to the next timer, -1 when none runs.
    int64_t MillisecondsToNextTimer() const;

    CWaitBarDlg& waitBar_;
    platform::Clock& clock_;
    std::unique_ptr<platform::ThreadQueue> queue_;
    std::atomic<uint32_t> queueId_{0};
    std::atomic<uint32_t> targetWindow_{0};
    std::atomic<bool> running_{false};
    std::thread thread_;
    bool quit_ = false;                 // the thread's own
    std::map<uint32_t, Timer> timers_;  // the thread's own
};

/*
 * Runs a message loop on its own thread, with repeating timers for the wait bar between the
 * messages. Start makes the queue before the thread, so posts are possible at once. Run then
 * alternates due timers with a wait on the queue that lasts no longer than the next timer allows.
 * Dispatch gives each known message to a handler, which passes it on to the target window or acts
 * on the wait bar. The quit message sets quit_, and Run then drops the timers and closes the
 * queue.
 */
#include "framework/app/CGameCommThread.h"

#include "framework/frame/CWaitBarDlg.h"
#include "framework/net/KvlMessage.h"
#include "engine/objects/AreaObject.h"
#include "platform/WindowHost.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

CGameCommThread::CGameCommThread(CWaitBarDlg& waitBar, platform::Clock& clock) : waitBar_(waitBar), clock_(clock)
{
}

CGameCommThread::~CGameCommThread()
{
    // A std::thread that is still joinable when destroyed ends the program, so the join is needed
    // even if the loop is already over.
    if (thread_.joinable()) {
        platform::PostToQueue(GetQueueId(), MSG_COMM_QUIT, 0, 0);
        thread_.join();
    }
}

bool CGameCommThread::Start()
{
    // The thread stays joinable after its loop has ended, so a restart needs Join first.
    if (thread_.joinable())
        return false;
    quit_ = false;
    targetWindow_ = 0;
    queue_ = std::make_unique<platform::ThreadQueue>();
    queueId_ = queue_->Id();
    running_ = true;
    thread_ = std::thread(&CGameCommThread::Run, this);
    return true;
}

void CGameCommThread::Join()
{
    if (thread_.joinable())
        thread_.join();
}

bool CGameCommThread::InitInstance()
{
    waitBar_.Create(*this);
    return true;
}

void CGameCommThread::Run()
{
    if (InitInstance()) {
        while (!quit_) {
            RunDueTimers();
            if (quit_)
                break;
            platform::QueuedMessage message;
            // -1 means that no timer runs; the wait then has no time limit and only a message ends
            // it.
            int64_t wait = MillisecondsToNextTimer();
            bool got = wait < 0 ? queue_->WaitTake(message)
                                : queue_->WaitTake(message, std::chrono::milliseconds(wait));
            if (got)
                Dispatch(message);
        }
    }
    ExitInstance();
    timers_.clear();
    // Whatever is still queued is freed with the queue; later posts fail.
    queue_->Close();
    running_ = false;
}

void CGameCommThread::Dispatch(platform::QueuedMessage& message)
{
    switch (message.message) {
    case MSG_COMM_SET_TARGET:
        OnSetTargetWindow(static_cast<uint32_t>(message.param1));
        break;
    case MSG_COMM_QUIT:
        OnQuit();
        break;
    case WM_KVL_MESSAGE:
        OnNetMessage(message);
        break;
    case MSG_COMM_WAIT_TEXT:
        OnWaitText(message.payload.get(), static_cast<int>(message.param1));
        break;
    case MSG_COMM_COPY_DATA:
        OnCopyData(message.payload.get());
        break;
    default:
        break;  // its payload is freed with the message
    }
}

void CGameCommThread::OnSetTargetWindow(uint32_t target)
{
    targetWindow_ = target;
}

void CGameCommThread::OnQuit()
{
    waitBar_.Destroy();
    quit_ = true;
}

void CGameCommThread::OnNetMessage(platform::QueuedMessage& message)
{
    uint32_t target = targetWindow_;
    if (target == 0)
        return;  // before the main window is known: the blocks are freed
    // A forward that fails frees the blocks with the payload.
    platform::PostToQueue(target, std::move(message));
}

void CGameCommThread::OnWaitText(platform::QueuePayload* text, int seconds)
{
    const std::string* shown = platform::PayloadValue<std::string>(text);
    if (shown)
        waitBar_.ShowText(*shown, seconds);
    else
        waitBar_.Hide();
}

static_assert(MSG_COMM_COPY_DATA == platform::kCopyDataMessage);

void CGameCommThread::OnCopyData(platform::QueuePayload* record)
{
    const platform::CopyData* copy = platform::PayloadValue<platform::CopyData>(record);
    if (!copy || copy->number != CWaitBarDlg::kSignAnswerKind)
        return;
    // The view borrows the payload's bytes and is valid only during the call.
    const CopyDataRecord view{copy->number, static_cast<uint32_t>(copy->bytes.size()),
                              copy->bytes.empty() ? nullptr : copy->bytes.data()};
    waitBar_.OnCopyData(view);
}

void CGameCommThread::SetTimer(uint32_t id, uint32_t milliseconds)
{
    milliseconds = std::max(milliseconds, kMinimumTimerMs);
    timers_[id] = Timer{clock_.NowMicroseconds() + static_cast<int64_t>(milliseconds) * 1000, milliseconds};
}

void CGameCommThread::KillTimer(uint32_t id)
{
    timers_.erase(id);
}

void CGameCommThread::RunDueTimers()
{
    const int64_t now = clock_.NowMicroseconds();
    // The due ids are collected first because OnTimer may set or kill timers, which would change
    // the map during the iteration.
    std::vector<uint32_t> due;
    for (const auto& [id, timer] : timers_)
        if (timer.dueUs <= now)
            due.push_back(id);
    for (uint32_t id : due) {
        auto it = timers_.find(id);
        if (it == timers_.end() || it->second.dueUs > now)
            continue;  // killed or set again by an earlier timer
        int64_t next = it->second.dueUs + static_cast<int64_t>(it->second.periodMs) * 1000;
        // With a period of 100 ms, a timer due at 1000 and run at 1030 is next due at 1100. Run at
        // 1250, 1100 has passed, so it becomes 1350 and the missed tick is dropped. This is stored
        // before OnTimer, so a change made there wins.
        it->second.dueUs = next > now ? next : now + static_cast<int64_t>(it->second.periodMs) * 1000;
        waitBar_.OnTimer(id);
    }
}

int64_t CGameCommThread::MillisecondsToNextTimer() const
{
    if (timers_.empty())
        return -1;
    int64_t earliest = timers_.begin()->second.dueUs;
    for (const auto& [id, timer] : timers_)
        earliest = std::min(earliest, timer.dueUs);
    int64_t leftUs = earliest - clock_.NowMicroseconds();
    // Rounded up: 1500 us left gives 2 ms. Rounding down would wake the loop early and make it
    // spin with waits of 0.
    return leftUs <= 0 ? 0 : (leftUs + 999) / 1000;
}

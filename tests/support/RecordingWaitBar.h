#pragma once
// A wait bar for tests: records what the communication thread asks of it, hides itself
// by its hide timer as the real bar does, and lets a test wait for a number of calls.

#include "framework/app/CGameCommThread.h"
#include "engine/objects/AreaObject.h"
#include "framework/frame/CWaitBarDlg.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

class RecordingWaitBar : public CWaitBarDlg {
public:
    struct State {
        bool created = false;
        bool destroyed = false;
        bool visible = false;
        std::string text;
        std::vector<std::string> calls;  // "create", "show <text> <s>", "hide", "timer <id>", "copy <kind> <bytes>", "destroy"
    };

    void Create(CommThreadTimers& timers) override
    {
        CWaitBarDlg::Create(timers);
        Record("create", [](State& s) { s.created = true; });
    }
    void Destroy() override
    {
        CWaitBarDlg::Destroy();
        Record("destroy", [](State& s) { s.destroyed = true; });
    }
    void ShowText(const std::string& text, int seconds) override
    {
        if (seconds > 0 && timers_)
            timers_->SetTimer(kHideTimerId, static_cast<uint32_t>(seconds) * 1000);
        Record("show " + text + " " + std::to_string(seconds), [&](State& s) {
            s.visible = true;
            s.text = text;
        });
    }
    void Hide() override
    {
        Record("hide", [](State& s) { s.visible = false; });
    }
    void OnTimer(uint32_t id) override
    {
        if (id == kHideTimerId && timers_)
            timers_->KillTimer(id);
        Record("timer " + std::to_string(id), [&](State& s) {
            if (id == kHideTimerId)
                s.visible = false;
        });
    }

    void OnCopyData(const CopyDataRecord& record) override
    {
        Record("copy " + std::to_string(record.number) + " " + std::to_string(record.length), [](State&) {});
    }

    State Snapshot() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return state_;
    }
    // Waits until at least count calls were recorded; false after the timeout.
    bool WaitForCalls(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return state_.calls.size() >= count; });
    }

    // Waits until a call was recorded; false after the timeout.
    bool WaitForCall(const std::string& call, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] {
            return std::find(state_.calls.begin(), state_.calls.end(), call) != state_.calls.end();
        });
    }

private:
    template <class F>
    void Record(const std::string& call, F change)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            change(state_);
            state_.calls.push_back(call);
        }
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    State state_;
};

}  // namespace testing_support

#pragma once
// The wait bar: a status text with a strip of rotating bands, shown while the client
// works or waits. It lives on the communication thread, which creates it at its start,
// drives it with the wait-text messages and runs its timers; its drawing belongs to
// the window host. This base does nothing; the real bar and the tests' recording bar
// derive from it.

#include <cstdint>
#include <string>

class CommThreadTimers;
struct CopyDataRecord;

class CWaitBarDlg {
public:
    static constexpr uint32_t kHideTimerId = 100;
    static constexpr uint32_t kStripTimerId = 1;
    static constexpr uintptr_t kSignAnswerKind = 14;

    virtual ~CWaitBarDlg() = default;

    // On the communication thread at its start; the timers are that thread's.
    virtual void Create(CommThreadTimers& timers) { timers_ = &timers; }
    // On the communication thread when it ends.
    virtual void Destroy() { timers_ = nullptr; }
    // Shows the text; with seconds above 0 it hides itself after them.
    virtual void ShowText(const std::string&, int) {}
    virtual void Hide() {}
    // A timer of this bar came due.
    virtual void OnTimer(uint32_t) {}
    // A copy-data record addressed to the bar (the hall's sign answer, kind 14).
    virtual void OnCopyData(const CopyDataRecord&) {}

protected:
    CommThreadTimers* timers_ = nullptr;
};

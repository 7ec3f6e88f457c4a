#pragma once
// The wait bar: a status text with a strip of rotating bands, shown while the client
// works or waits. It lives on the communication thread, which creates it at its start,
// drives it with the wait-text messages and runs its timers, and it takes the hall's
// answers to sign requests (copy-data kind 14). The GUI thread draws it from a
// snapshot of its state (WaitBarOverlay); the snapshot is the only part of it that
// other threads touch.

#include "framework/frame/CColorStripCtrl.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CommThreadTimers;
class HallSignRequests;
struct CopyDataRecord;

namespace platform {
class ImageDecoder;
}

// The background picture of the bar: 32-bit pixels 0xAARRGGBB, rows top to bottom.
struct WaitBarBackground {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// What the bar shows, as the GUI thread draws it.
struct WaitBarState {
    bool shown = false;
    std::string text;  // GBK
    CColorStripCtrl::Bands bands{};
    uint32_t baseColor = CColorStripCtrl::kDefaultBaseColor;
    std::shared_ptr<const WaitBarBackground> background;  // null: the button-face colour
    uint64_t serial = 0;  // changes with every change of the rest
};

class CWaitBarDlg {
public:
    static constexpr uint32_t kHideTimerId = 100;
    static constexpr uint32_t kStripTimerId = CColorStripCtrl::kTimerId;
    static constexpr uint32_t kStripPeriodMs = 200;
    static constexpr uintptr_t kSignAnswerKind = 14;
    // The sign answer's block: user id at 0, sign at 8, request token at 268.
    static constexpr size_t kSignAnswerSize = 272;
    // Skin defaults: the lit and base band colours (COLORREF).
    static constexpr uint32_t kDefaultLitColor = 0x1A462E;
    static constexpr uint32_t kDefaultStripBaseColor = 0x429473;

    CWaitBarDlg();
    virtual ~CWaitBarDlg();
    CWaitBarDlg(const CWaitBarDlg&) = delete;
    CWaitBarDlg& operator=(const CWaitBarDlg&) = delete;

    // Set by the program before the communication thread starts. The skin ini (empty:
    // no skin), the requests that sign answers are matched against, the decoder of the
    // background picture (the system's when null).
    void SetSkinIniPath(std::string path);
    void SetSignRequests(HallSignRequests* requests);
    void SetImageDecoder(platform::ImageDecoder* decoder);

    // On the communication thread at its start: loads the skin; the timers are that
    // thread's.
    virtual void Create(CommThreadTimers& timers);
    // On the communication thread when it ends.
    virtual void Destroy();
    // Shows the text; with seconds above 0 it hides itself after them (a later text with
    // 0 seconds keeps an earlier hide timer running).
    virtual void ShowText(const std::string& text, int seconds);
    virtual void Hide();
    // A timer of this bar came due.
    virtual void OnTimer(uint32_t id);
    // A copy-data record addressed to the bar: the hall's sign answer (kind 14),
    // enciphered; other kinds are left alone.
    virtual void OnCopyData(const CopyDataRecord& record);

    // Reads the skin ini: the background picture and the band colours.
    void LoadSkin();

    // Any thread.
    WaitBarState Snapshot() const;

protected:
    CommThreadTimers* timers_ = nullptr;

private:
    void Changed();  // the lock held

    std::string skinIniPath_;
    HallSignRequests* signRequests_ = nullptr;
    platform::ImageDecoder* decoder_ = nullptr;
    uint32_t hideTimer_ = 0;  // the communication thread's

    mutable std::mutex lock_;  // guards what follows
    CColorStripCtrl strip_;
    bool shown_ = false;
    std::string text_;
    std::shared_ptr<const WaitBarBackground> background_;
    uint64_t serial_ = 0;
};

#pragma once
// The program's one window before the main window exists: a borderless 310 x 68 window
// centred on the work area that is the wait bar itself, shown while the bar shows a
// text and hidden otherwise (the start-up connection and version check wait in it).
// The main window takes the same window over afterwards (WindowHost::Adopt); from then
// on the bar is an overlay centred in the main window. GUI thread only.

#include "framework/frame/WaitBarOverlay.h"
#include "platform/WindowHost.h"

class WaitBarWindow final : public platform::WindowHandler {
public:
    // The bar, the renderer and the host must outlive the window.
    WaitBarWindow(const CWaitBarDlg& bar, TextRenderer& renderer, platform::WindowHost& host);
    ~WaitBarWindow() override;
    WaitBarWindow(const WaitBarWindow&) = delete;
    WaitBarWindow& operator=(const WaitBarWindow&) = delete;

    // Creates the hidden window and makes the bar the host's overlay.
    bool Create(const std::string& gbkTitle);
    // Before the main window takes the window over: the bar stays the host's overlay but
    // no longer shows and hides the window.
    void HandOver();
    bool OwnsWindow() const { return owns_; }

    // The start-up window's rectangle: the bar's size centred on the work area.
    static platform::WindowRect CentredOn(const platform::WindowRect& workArea);

    bool OnWindowEvent(const platform::WindowEvent& event) override;

private:
    void Refresh(platform::Presenter& presenter, int32_t width, int32_t height);

    const CWaitBarDlg& bar_;
    platform::WindowHost& host_;
    WaitBarOverlay overlay_;
    bool owns_ = false;
};

/*
 * Runs the start-up window around the wait bar. Create makes the hidden window and registers
 * Refresh as the host's overlay source, so the window's visibility and the bar's picture both
 * follow the bar's state from that one callback. owns_ decides whether this object may still show,
 * hide or destroy the window.
 */
#include "framework/frame/WaitBarWindow.h"

WaitBarWindow::WaitBarWindow(const CWaitBarDlg& bar, TextRenderer& renderer, platform::WindowHost& host)
    : bar_(bar), host_(host), overlay_(bar, renderer)
{
}

WaitBarWindow::~WaitBarWindow()
{
    // The overlay source captures this object's pointer, so it is cleared even after HandOver,
    // when the window itself is left alone.
    host_.SetOverlaySource({});
    if (owns_)
        host_.Destroy();
}

platform::WindowRect WaitBarWindow::CentredOn(const platform::WindowRect& workArea)
{
    // A work area from 0, 0 to 1920, 1040 gives left 805 and top 486, hence right 1115 and bottom
    // 554.
    const int32_t left = workArea.left + (workArea.right - workArea.left - WaitBarOverlay::kWidth) / 2;
    const int32_t top = workArea.top + (workArea.bottom - workArea.top - WaitBarOverlay::kHeight) / 2;
    return platform::WindowRect{left, top, left + WaitBarOverlay::kWidth, top + WaitBarOverlay::kHeight};
}

bool WaitBarWindow::Create(const std::string& gbkTitle)
{
    if (host_.IsCreated())
        return false;
    platform::WindowCreateParams params;
    params.title = gbkTitle;
    params.rectangle = CentredOn(host_.GetUsableScreen());
    params.resizable = false;
    params.borderless = true;
    params.hidden = true;
    if (!host_.Create(params, *this))
        return false;
    owns_ = true;
    host_.SetOverlaySource(
        [this](platform::Presenter& presenter, int32_t width, int32_t height) { Refresh(presenter, width, height); });
    return true;
}

void WaitBarWindow::HandOver()
{
    owns_ = false;
}

void WaitBarWindow::Refresh(platform::Presenter& presenter, int32_t width, int32_t height)
{
    if (owns_) {
        const bool shown = bar_.Snapshot().shown;
        // Comparing first keeps ShowWindow to real changes instead of one call per refresh.
        if (shown != host_.IsVisible())
            host_.ShowWindow(shown);
    }
    overlay_.Refresh(presenter, width, height);
}

bool WaitBarWindow::OnWindowEvent(const platform::WindowEvent& event)
{
    using Kind = platform::WindowEventKind;
    platform::Presenter* presenter = host_.GetPresenter();
    switch (event.kind) {
    case Kind::Size:
        if (presenter && event.x > 0 && event.y > 0)
            presenter->CreateBitmap(event.x, event.y);
        return false;
    case Kind::Paint:
        if (presenter)
            presenter->Present(nullptr);
        return true;
    case Kind::EraseBackground:
        return true;
    case Kind::Close:
        return true;  // the start-up window closes with the program
    case Kind::Destroy:
        // The window is already going, so the destructor must not destroy it again.
        owns_ = false;
        return true;
    default:
        return true;  // the bar takes no input
    }
}

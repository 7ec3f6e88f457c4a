#pragma once
// The game's main window: the framework's frame window with the game's dialog bar, a
// 100 x 0 strip along the top from template 141 with the one 6 x 6 button "IDC_TOP".

#include "framework/frame/CGameFrameWnd.h"

#include <optional>

class CMainFrame : public CGameFrameWnd {
public:
    static constexpr const char* kClassName = "CMainFrame";
    static constexpr int kDialogBarTemplate = 141;
    // Aligned to the top, bordered below, with fly-by texts and tool tips.
    static constexpr uint32_t kDialogBarStyle = 0x2830;
    static constexpr int kDialogBarId = 141;
    static constexpr int kTopButtonId = 1046;
    static constexpr const char* kTopButtonText = "IDC_TOP";

    using CGameFrameWnd::CGameFrameWnd;
    ~CMainFrame() override = default;

    // The dialog bar once the window is created; null before.
    const DialogBarRecord* GetDialogBar() override { return dialogBar_ ? &*dialogBar_ : nullptr; }

protected:
    // The base's creation, then the dialog bar; -1 when the base fails.
    int OnCreate() override;

private:
    std::optional<DialogBarRecord> dialogBar_;
};

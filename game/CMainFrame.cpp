/*
 * Adds the dialog bar's record to the framework window once that window's creation has succeeded.
 */
#include "game/CMainFrame.h"

int CMainFrame::OnCreate()
{
    if (CGameFrameWnd::OnCreate() == -1)
        return -1;
    dialogBar_ = DialogBarRecord{kDialogBarTemplate, kDialogBarStyle, kDialogBarId, kTopButtonId, kTopButtonText};
    return 0;
}

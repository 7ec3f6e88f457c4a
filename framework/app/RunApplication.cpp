/*
 * Drives the application through start, loop and exit; ExitInstance also runs after a failed
 * start, so it must cope with a partly started application.
 */
#include "framework/app/RunApplication.h"

#include "framework/app/CGameAppBase.h"
#include "platform/WindowHost.h"

int RunApplication(CGameAppBase& app)
{
    bool running = app.InitInstance();
    if (running && !app.GetMainWnd())
        running = app.CreateMainWindow();
    if (running && app.GetWindowHost())
        app.GetWindowHost()->RunLoop();
    return app.ExitInstance();
}

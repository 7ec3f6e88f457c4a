#pragma once
// What runs around the application object: its start, the main window's loop until the
// window is destroyed or a quit is posted, its exit.

class CGameAppBase;

// InitInstance; when it succeeds, the main window (unless the start made one) and the
// window host's loop; then ExitInstance, whose result is the exit code.
int RunApplication(CGameAppBase& app);

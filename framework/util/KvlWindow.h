#pragma once
// Drawing the player's attention to the main window. The window host registers
// itself; without one nothing happens.

class MainWindowAttention {
public:
    virtual ~MainWindowAttention() = default;
    // Whether the main window is the foreground window.
    virtual bool IsMainWindowForeground() = 0;
    // Flashes the main window once.
    virtual void FlashMainWindow() = 0;
};

// The host to use from now on (null: none). Set on the GUI thread before use.
void SetMainWindowAttention(MainWindowAttention* host);
// Flashes the main window once when it is not the foreground window.
void FlashMainWindowIfInactive();

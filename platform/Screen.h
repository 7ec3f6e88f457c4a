#pragma once
// The usable screen area (the desktop's work area) that windows are sized to. The window
// host reports it once its display is up; tests set the size they need.

namespace platform {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The size last reported; 1024 x 768 until one is.
ScreenSize UsableScreenSize();
void SetUsableScreenSize(ScreenSize size);

}  // namespace platform

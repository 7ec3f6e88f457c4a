#pragma once
// The wait bar as the GUI thread draws it: at every present it reads the bar's state and,
// while the bar is shown, hands the presenter a 310 x 68 picture centred in the window:
// the background (the skin's picture stretched, or the button-face colour), the text in
// black 12-pixel "宋体" wrapped into its box (at most two lines), and the band strip.
// Drawn again only when the state or the window's size changed.

#include "framework/frame/CWaitBarDlg.h"
#include "platform/Presenter.h"

#include <cstdint>
#include <memory>
#include <vector>

class TextRenderer;

class WaitBarOverlay {
public:
    static constexpr int kWidth = 310;
    static constexpr int kHeight = 68;
    static constexpr platform::PresentRect kTextBox{26, 18, 26 + 261, 18 + 27};
    static constexpr platform::PresentRect kStripBox{8, 48, 8 + 296, 48 + 14};
    static constexpr uint32_t kButtonFace = 0xFFF0F0F0;  // a pixel
    static constexpr int kFontSize = 12;

    // The bar and the renderer must outlive the overlay.
    WaitBarOverlay(const CWaitBarDlg& bar, TextRenderer& renderer);

    // The window host's overlay source: sets, replaces or clears the presenter's overlay.
    void Refresh(platform::Presenter& presenter, int32_t clientWidth, int32_t clientHeight);

    // Draws the state into kWidth x kHeight pixels.
    static std::vector<uint32_t> Render(const WaitBarState& state, TextRenderer& renderer);

private:
    const CWaitBarDlg& bar_;
    TextRenderer& renderer_;
    bool shown_ = false;
    uint64_t serial_ = 0;
    int32_t width_ = -1;
    int32_t height_ = -1;
};

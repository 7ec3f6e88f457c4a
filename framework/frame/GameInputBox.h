#pragma once
// A one-line frame edit on the skinned background "InputBoxBkg" (nine slices), its inner
// area painted in the edit's background colour.

#include "framework/frame/FrameEditWidget.h"

#include <cstdint>

class GameInputBox : public FrameEditWidget {
public:
    static constexpr const char* kSkin = "InputBoxBkg";

    GameInputBox() = default;
    ~GameInputBox() override = default;

    int OnCreate() override;

    // Sizes below 0 are ignored; 0 means the picture's size.
    virtual void SetSize(int width, int height);
    using Widget::SetSize;
    virtual void SetWidth(int width);
    virtual void SetHeight(int height);
    virtual void Layout();
    // Paints [x0, x1) x [y0, y1) of the background, cut to it; 0xff00ff paints nothing.
    virtual void FillBackground(int x0, int y0, int x1, int y1, uint32_t colour);

    void SetEditFlags(int32_t flags);
    int32_t GetEditFlags() const;

private:
    int width_ = 0;
    int height_ = 0;
};

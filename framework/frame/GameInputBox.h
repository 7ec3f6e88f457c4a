#pragma once
// A one-line frame edit on the skinned background "InputBoxBkg" (nine slices), its inner
// area painted in the edit's background colour.

#include "engine/objects/Widget.h"

#include <cstdint>
#include <memory>

class CanvasObject;
class GameEditBox;

// The edit's look inside the frame's boxes.
constexpr uint32_t kFrameEditBackground = 0xDCF0E6;
constexpr uint32_t kFrameEditStyle = 0x42000;  // one line scrolling sideways, Up/Down walk the history

class GameInputBox : public Widget {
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
    virtual void Activate();
    virtual void Clear();
    // Appends to the edit, then activates it.
    virtual void AddText(const char* text);
    // A copy of the edit's text; null without an edit.
    virtual std::unique_ptr<char[]> GetText();
    // Paints [x0, x1) x [y0, y1) of the background, cut to it; 0xff00ff paints nothing.
    virtual void FillBackground(int x0, int y0, int x1, int y1, uint32_t colour);

    void SetMaxLength(int bytes);
    void SetEditFlags(int32_t flags);
    int32_t GetEditFlags() const;
    GameEditBox* GetEdit() const { return edit_; }
    CanvasObject* GetBackground() const { return background_; }

private:
    int width_ = 0;
    int height_ = 0;
    GameEditBox* edit_ = nullptr;
    CanvasObject* background_ = nullptr;
};

// The frame edit inside a box: created by `creator`, (width x height), on the box's colours,
// `depth` above the body, a child of the body that goes with it. Null when it cannot be made.
GameEditBox* CreateFrameEdit(ServiceObject& creator, EngineObject& body, int width, int height, double depth);
// A canvas of the body's size, `depth` above it, a child that goes with it.
CanvasObject* CreateFrameBackground(ServiceObject& creator, EngineObject& body, int width, int height, double depth);

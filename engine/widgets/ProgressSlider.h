#pragma once
// A horizontal progress bar: a background picture body, a fill canvas that shows the fill
// image squeezed into the filled share of its width, an optional animated thumb the user
// can drag, an optional label with centred text, and a stepwise animation of the value.
//
// Notifications go to the target object at once; param points to data valid only during
// the call: EV_SCROLL_CHANGED three doubles {pointer offset from the fill's left edge,
// 0, fill width}, EV_SLIDER_RELEASED one double (the value).

#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/objects/Widget.h"

#include <cstdint>

class ProgressSlider : public Widget {
public:
    // Private codes the slider sends to itself.
    static constexpr uint32_t kThumbDragged = 80000001;
    static constexpr uint32_t kAnimationStep = 80000002;
    static constexpr uint32_t kThumbClicked = 80000003;
    static constexpr uint32_t kBarPressed = 80000004;
    // The left button came up with the thumb hovered: wherever the pointer is then, as
    // the hover stays on the thumb while the button is held.
    static constexpr uint32_t kThumbReleased = 80000005;

    ProgressSlider() = default;
    ~ProgressSlider() override = default;

    void Show() override;
    void Hide() override;
    int OnMessage(EngineMessage& message) override;

    virtual void Create(const ImageFrameInfo& background, const ImageFrameInfo& fill, double value);
    virtual void SetThumb(const ImageFrameInfo& thumb, uint32_t targetId);
    // Ignored while the thumb is dragged.
    virtual void SetValue(double value);
    virtual void AnimateTo(double target, double step, uint32_t intervalMs, const EngineMessage* completion);
    virtual void Redraw();
    virtual CanvasObject* GetLabel();
    // Size 0 keeps the label's font size; another size is used for this text only.
    virtual void SetLabelText(const char* text, uint32_t colour, int size);
    void SetDraggable(int draggable) override;
    virtual double GetValue() { return value_; }
    virtual void CreateLabel();

    CanvasObject* GetFill() const { return fill_; }
    PictureObject* GetThumb() const { return thumb_; }
    bool IsDragging() const { return dragging_ != 0; }

protected:
    void OnLinkDropped(EngineObject* child) override;

private:
    // The pointer x limited to the fill, as a value.
    double ValueAt(double x) const;
    void StartAnimationWait();
    void NotifyReleased();

    ImageFrameInfo fillImage_{};
    CanvasObject* label_ = nullptr;
    CanvasObject* fill_ = nullptr;
    PictureObject* thumb_ = nullptr;
    EngineMessage completion_{};
    uint64_t animationSerial_ = 0;
    uint32_t target_ = 0;
    uint32_t dragging_ = 0;
    bool upEndedDrag_ = false; // the click that follows such a release reports nothing more
    double value_ = 0;
    double animationTarget_ = 0;
    double animationStep_ = 0.01;
    uint32_t animationInterval_ = 100;
};

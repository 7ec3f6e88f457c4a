#pragma once
// A vertical or horizontal scroll bar: the track canvas is the body, the thumb canvas
// lies on it, optional arrow buttons sit at both ends and an optional grip picture on the
// thumb. It shows a position in a range {position, page, total} in the target's own units
// and tells the target of thumb drags and track presses with EV_SCROLL_CHANGED (sent at
// once; param points to the three doubles, valid only during the call); the arrows send
// EV_SCROLL_UP/DOWN/LEFT/RIGHT to the target. The bar scrolls nothing itself: the target
// moves its content and calls SetRange back.

#include "engine/objects/Widget.h"
#include "engine/resources/ImageRecord.h"

#include <cstdint>

class CanvasObject;
class ImageButton;
class PictureObject;

class ScrollBar : public Widget {
public:
    // Codes the bar's parts send to it.
    static constexpr uint32_t kThumbEntered = 80000002;
    static constexpr uint32_t kThumbLeft = 80000003;
    static constexpr uint32_t kThumbPressed = 80000004;
    static constexpr uint32_t kThumbClicked = 80000005;
    static constexpr uint32_t kThumbDragged = 80000006;
    static constexpr uint32_t kTrackPressed = 80000007;
    static constexpr double kDefaultMinThumbLength = 15.0;

    ScrollBar() = default;
    ~ScrollBar() override = default;

    // The track's length becomes the length along the bar less the arrows'; the range
    // is laid out again. A length that leaves no track changes nothing.
    void ResizeTo(double width, double height) override;
    using ServiceObject::ResizeTo;
    int OnMessage(EngineMessage& message) override;

    virtual void Create(uint32_t targetId, int width, int height, int vertical);
    virtual void SetGripImage(const ImageFrameInfo& image);
    // Each only for its orientation; a second call replaces the stored arrow.
    virtual void AddUpButton(const ImageFrameInfo& image);
    virtual void AddDownButton(const ImageFrameInfo& image);
    virtual void AddLeftButton(const ImageFrameInfo& image);
    virtual void AddRightButton(const ImageFrameInfo& image);
    virtual void SetTrackImage(const ImageFrameInfo& image);
    virtual void SetThumbImage(const ImageFrameInfo& image);
    // The track's length plus the arrows'.
    virtual double GetLength();
    virtual double GetThumbLength();
    // Stores the range and lays the thumb and the arrows out. Total 0 only stores. A page
    // not smaller than the total lets the thumb fill the bar from its start and makes the
    // position 0; the thumb is never longer than the bar.
    virtual void SetRange(double position, double page, double total);
    virtual void NotifyTarget();
    virtual void Redraw();
    virtual void SetMinThumbLength(double length) { minThumbLength_ = length; }

    CanvasObject* GetTrack() const { return track_; }
    CanvasObject* GetThumb() const { return thumb_; }
    ImageButton* GetFirstArrow() const { return firstArrow_; }
    ImageButton* GetSecondArrow() const { return secondArrow_; }
    PictureObject* GetGrip() const { return grip_; }
    uint32_t GetTarget() const { return target_; }
    double GetPosition() const { return position_; }
    double GetPage() const { return page_; }
    double GetTotal() const { return total_; }
    bool IsVertical() const { return orientation_ != 0; }
    // The thumb state: 0 normal, 1 hover, 2 pressed (the thumb image's frame).
    int GetThumbState() const { return thumbImage_.frame; }

protected:
    // Along the bar: the track's length, start and end; across it, its thickness.
    double BarLength();
    double BarStart();
    double BarEnd();
    double Thickness();
    // The pointer's coordinate and movement along the bar from an input event's data.
    bool PointerAlong(const EngineMessage& message, double& at, double& moved) const;

private:
    double LengthOf(EngineObject* object);
    void AddArrow(const ImageFrameInfo& image, bool vertical, uint32_t code, bool first);
    void SetThumbState(int state);

    CanvasObject* thumb_ = nullptr;
    int orientation_ = 1;
    uint32_t target_ = 0;
    double position_ = 0;
    double page_ = 0;
    double total_ = 0;
    double minThumbLength_ = kDefaultMinThumbLength;
    ImageButton* firstArrow_ = nullptr;
    ImageButton* secondArrow_ = nullptr;
    ImageFrameInfo thumbImage_{};
    ImageFrameInfo trackImage_{};
    CanvasObject* track_ = nullptr;
    PictureObject* grip_ = nullptr;
};

#pragma once
// The frame's skinned scroll bar: the engine's scroll bar with a step kept for its owner,
// a second creation value, track presses that jump to the pressed share of the content,
// and notifications that carry the bar's orientation. It keeps {position, page, total} in
// pixels of the scrolled content; the arrows and the wheel never move it by themselves.

#include "engine/widgets/ScrollBar.h"

#include <cstdint>

class GameScrollBar : public ScrollBar {
public:
    GameScrollBar() = default;
    ~GameScrollBar() override = default;

    int OnMessage(EngineMessage& message) override;

    // `value` is stored only.
    virtual void Create(uint32_t targetId, int width, int height, int vertical, int32_t value);
    using ScrollBar::Create;
    virtual double GetTrackLength() { return BarLength(); }
    // Kept when positive.
    virtual void SetStep(double step);
    // A step of -1 (or any step not above 0) keeps the stored one.
    virtual void SetRange(double position, double page, double total, double step);
    using ScrollBar::SetRange;
    // Sends {target, EV_SCROLL_CHANGED, the address of a copy of {position, page, total},
    // the vertical flag} at once; the copy lives for the call.
    void NotifyTarget() override;
    // total - page, and 0 when the page is not smaller than the total.
    virtual double GetMaxPosition();
    virtual int GetPosition() { return static_cast<int>(ScrollBar::GetPosition()); }

    double GetStep() const { return step_; }
    int32_t GetValue() const { return value_; }

private:
    int32_t value_ = 0;
    double step_ = 0;
};

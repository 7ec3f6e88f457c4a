#pragma once
// The narrow vertical bar between the table and the side bars; its arrow folds the side
// bars away and back. The frame object creates, places and lays it out.

#include "engine/objects/Widget.h"

class CanvasObject;

// Messages of the arrow canvas to the bar.
constexpr uint32_t EV_SPLITTER_ENTER = 80000002;
constexpr uint32_t EV_SPLITTER_LEAVE = 80000003;
constexpr uint32_t EV_SPLITTER_CLICK = 80000004;

class SplitterBar : public Widget {
public:
    static constexpr const char* kName = "SplitterBar";
    static constexpr const char* kBackground = "左右分隔条_bg";
    static constexpr const char* kArrowShown = "箭头右";
    static constexpr const char* kArrowFolded = "箭头左";

    SplitterBar() = default;
    ~SplitterBar() override = default;

    int OnCreate() override;
    int OnMessage(EngineMessage& message) override;
    // The body takes the bar's size and centre, the arrow sits just above it; then Redraw.
    virtual void Layout();
    virtual void Redraw();
    // Stores the flag only.
    virtual void SetCollapsed(int collapsed) { collapsed_ = collapsed ? 1 : 0; }
    virtual int IsCollapsed() { return collapsed_; }
    virtual int IsExpanded() { return collapsed_ ? 0 : 1; }

    CanvasObject* GetArrow() const { return arrow_; }
    int GetArrowFrame() const { return arrowFrame_; }

private:
    void DrawArrow(int frame);

    int collapsed_ = 0;
    int arrowFrame_ = 0;
    CanvasObject* body_ = nullptr;
    CanvasObject* arrow_ = nullptr;
};

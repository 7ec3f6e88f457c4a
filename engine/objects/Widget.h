#pragma once
// An object that may carry one attached child, its body, which holds the look. The
// widget becomes transparent to hit tests and passes geometry queries, state queries,
// flag setters and child operations on to the body.

#include "engine/objects/ServiceObject.h"

class Widget : public ServiceObject {
public:
    Widget() = default;
    ~Widget() override = default;

    int GetKind() override { return OBJECT_KIND_WIDGET; }

    // Children of a widget are the body's children.
    int AddChild(EngineObject* child, uint32_t linkFlags) override;
    uint32_t GetChildFlags(uint32_t childId) override;
    void SetChildFlags(uint32_t childId, uint32_t linkFlags) override;
    void RemoveChild(uint32_t childId) override;
    void RemoveAllChildren() override;

    void SetInputEnabled(int enabled) override;
    void SetDraggable(int draggable) override;
    void SetFlags(uint32_t flags) override;
    void AddFlags(uint32_t flags) override;
    void ClearFlags(uint32_t flags) override;
    void SetLayer(uint32_t layer) override;
    void BringToTop() override;
    int IsInputEnabled() override;
    int HasFocus() override;
    uint32_t GetFlags() override;
    uint32_t GetLayer() override;

    int HitTest(int32_t x, int32_t y) override;
    int IsShown() override;
    double GetX() override;
    double GetY() override;
    double GetDepth() override;
    double GetDepthAbove() override;
    double GetWidth() override;
    double GetHeight() override;
    double GetAlpha() override;
    double GetAngle() override;
    EngineRect GetClipRect() override;
    double GetLeft() override;
    double GetTop() override;
    double GetRight() override;
    double GetBottom() override;

    virtual void AttachBody(EngineObject* child, uint32_t linkFlags);
    virtual int SetEnabled(int enabled);
    // Never null: the widget itself when it has no body.
    virtual EngineObject* GetBody() { return body_ ? body_ : this; }
    virtual void ReservedHookA(uint32_t) {}
    virtual void ReservedHookB() {}

protected:
    void OnLinkDropped(EngineObject* child) override;

private:
    // The body, when the widget's link to it holds every flag of `flags`.
    EngineObject* LinkedBody(uint32_t flags);

    EngineObject* body_ = nullptr;
};

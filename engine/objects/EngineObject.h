#pragma once
// The root class of everything the engine shows or that takes part in input: a node of
// the scene tree with a centre, size, depth, layer, angle, alpha, flags, child links, an
// owner, input listeners, a name and a message handler. Objects are owned by the
// ObjectModule once attached and are deleted only through it.

#include "engine/paint/DrawList.h"
#include "engine/core/EngineMessage.h"
#include "engine/objects/EngineEvents.h"
#include "engine/objects/HitGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

class GameCore;
class ImageHandle;
class ObjectModule;

// The leading words of the input module's state record that the engine objects read:
// the cursor in scene coordinates and its movement since the previous position.
struct InputMotion {
    int32_t x;
    int32_t y;
    int32_t dx;
    int32_t dy;
};

// The host window's cursor confinement (screen coordinates).
class CursorConfinement {
public:
    virtual ~CursorConfinement() = default;
    // The clip in force; false when the cursor is free.
    virtual bool GetCursorClip(EngineRect* out) = 0;
    // Null frees the cursor.
    virtual void SetCursorClip(const EngineRect* clip) = 0;
    // The window's client origin in screen coordinates.
    virtual EnginePoint GetClientOrigin() = 0;
};

class EngineObject {
public:
    struct ChildLink {
        EngineObject* child;
        uint32_t flags;
    };
    struct Listener {
        uint32_t code;
        EngineMessage message;
    };

    EngineObject();
    virtual ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    virtual void Init(GameCore* core, uint32_t id);
    virtual int AddObject(EngineObject* object);
    virtual int OnCreate() { return 0; }
    virtual int GetKind() { return OBJECT_KIND_OBJECT; }
    virtual void SetPosition(double x, double y);
    virtual void MoveBy(double dx, double dy);
    virtual void SetSize(double width, double height);
    virtual void SetDepth(double depth);
    virtual void MoveDepth(double delta);
    virtual int BringToFront();
    virtual void Show();
    virtual void Hide();
    virtual void SetAlpha(double alpha);
    virtual void SetAngle(double degrees);
    virtual void RotateBy(double delta);
    virtual void RotateAbout(double cx, double cy, double delta);
    virtual void Scale(double sx, double sy);
    virtual void ResizeTo(double width, double height);
    virtual void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    virtual void SetVisible(int visible);
    virtual void SetGeometry(const GeometryBlock& geometry);
    virtual void SetOwner(EngineObject* owner);
    virtual int AddChild(EngineObject* child, uint32_t linkFlags);
    virtual uint32_t GetChildFlags(uint32_t childId);
    virtual void SetChildFlags(uint32_t childId, uint32_t linkFlags);
    virtual void RemoveChild(uint32_t childId);
    virtual int HasChild(uint32_t id);
    virtual int Contains(uint32_t id);
    virtual void RemoveAllChildren();
    virtual void ClearParent() { parent_ = nullptr; }
    virtual void SetParent(EngineObject* parent);
    virtual void Broadcast(const EngineMessage& message);
    virtual void SetName(const char* name);
    virtual void SetInputEnabled(int enabled);
    virtual void SetDraggable(int draggable);
    virtual void SetFocusable(int focusable);
    virtual void SetFlags(uint32_t flags) { geometry_.flags = flags; }
    virtual void AddFlags(uint32_t flags) { geometry_.flags |= flags; }
    virtual void ClearFlags(uint32_t flags) { geometry_.flags &= ~flags; }
    virtual void SetLayer(uint32_t layer);
    virtual void BringToTop();
    virtual void Invalidate();
    virtual int OnMessage(EngineMessage& message);
    virtual int QueryMessage(const EngineMessage&) { return 1; }
    virtual EngineObject* GetOwner() { return owner_; }
    virtual GeometryBlock GetGeometry() { return geometry_; }
    virtual uint32_t GetId() { return id_; }
    virtual EngineObject* GetParent() { return parent_; }
    virtual int ReservedQuery() { return 0; }
    virtual int HitTest(int32_t x, int32_t y);
    virtual int IsShown() { return geometry_.shown; }
    virtual int IsVisible() { return (geometry_.flags & OBJ_FLAG_HIDDEN) ? 0 : 1; }
    virtual int IsInputEnabled() { return (geometry_.flags & OBJ_FLAG_INPUT) ? 1 : 0; }
    virtual int IsHitTransparent() { return (geometry_.flags & OBJ_FLAG_HIT_TRANSPARENT) ? 1 : 0; }
    virtual int HasFocus();
    virtual int IsFocusable() { return (geometry_.flags & OBJ_FLAG_FOCUSABLE) ? 1 : 0; }
    virtual double GetX() { return geometry_.x; }
    virtual double GetY() { return geometry_.y; }
    virtual double GetDepth() { return geometry_.depth; }
    virtual double GetDepthAbove() { return geometry_.depth + 0.0000001; }
    virtual double GetWidth() { return geometry_.width; }
    virtual double GetHeight() { return geometry_.height; }
    virtual double GetAlpha() { return geometry_.alpha; }
    virtual double GetAngle() { return geometry_.angle; }
    virtual EngineRect GetClipRect() { return geometry_.clip; }
    virtual uint32_t GetFlags() { return geometry_.flags; }
    virtual uint32_t GetLayer() { return geometry_.layer; }
    virtual double GetLeft() { return geometry_.x - geometry_.width / 2; }
    virtual double GetRight() { return geometry_.x + geometry_.width / 2; }
    virtual double GetTop() { return geometry_.y - geometry_.height / 2; }
    virtual double GetBottom() { return geometry_.y + geometry_.height / 2; }
    virtual ImageHandle* GetDrawable() { return nullptr; }
    virtual void OnOwnerSet(EngineObject*) {}

    int SendMessage(EngineMessage& message);
    int SendMessage(EngineMessage&& message) { return SendMessage(message); }
    int PostMessage(const EngineMessage& message);
    void AddListener(uint32_t code, const EngineMessage& message);
    void Listen(uint32_t code, uint32_t receiver, uint32_t messageCode, uintptr_t param, uintptr_t data);
    void ListenSelf(uint32_t code);
    void RemoveListener(uint32_t code);
    // The first stored message for the code, or null (valid until the listeners change).
    const EngineMessage* FindListener(uint32_t code) const;
    // The first entry of the code at a position not below `index`; `index` becomes that
    // position + 1.
    const EngineMessage* FindNextListener(uint32_t code, size_t& index) const;
    const char* GetName() const { return name_.empty() ? nullptr : name_.c_str(); }
    int IsAttached() const { return (objectModule_ != nullptr && id_ != 0) ? 1 : 0; }
    GameCore* GetCore() const { return core_; }
    ObjectModule* GetObjectModuleRef() const { return objectModule_; }
    void LockEngine();
    void UnlockEngine();

    const std::vector<ChildLink>& GetChildLinks() const { return links_; }
    const std::vector<Listener>& GetListeners() const { return listeners_; }
    EngineRect GetSavedCursorClip() const { return savedCursorClip_; }

protected:
    // Called when the link of a child is dropped from this object's own links.
    virtual void OnLinkDropped(EngineObject*) {}
    // Drops the link of the child from this object's own links (no forwarding).
    void DropLink(uint32_t childId);
    GeometryBlock& Geometry() { return geometry_; }

private:
    ChildLink* FindLink(uint32_t childId);
    void ConfineCursor();
    void RestoreCursor();

    GameCore* core_ = nullptr;
    ObjectModule* objectModule_ = nullptr;
    GeometryBlock geometry_{};
    uint32_t id_ = 0;
    EngineObject* parent_ = nullptr;
    EngineObject* owner_ = nullptr;
    std::vector<ChildLink> links_;
    std::vector<Listener> listeners_;
    std::string name_;
    EngineRect savedCursorClip_{};
    bool cursorWasClipped_ = false;
};

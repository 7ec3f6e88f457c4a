#pragma once
// Engine module 1002: owns the scene. It registers every EngineObject under an id, keeps
// the draw order (layer, then depth, then id, back to front), tracks dirty rectangles,
// builds each frame's draw list for the paint module, finds the object under a point,
// delivers object messages and runs the timed events and their groups.

#include "engine/paint/DrawList.h"
#include "engine/core/EngineMessage.h"
#include "engine/core/EngineModule.h"
#include "engine/core/MemoryPool.h"
#include "engine/core/SectionLock.h"
#include "engine/text/TextRenderer.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/objects/TimedEvent.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

constexpr uint32_t OM_REMOVE_OBJECT = 1015; // data: the object id
constexpr uint32_t OM_UPDATE_OBJECT = 1021;
constexpr uint32_t OM_ADD_TIMED_EVENT = 1023;
constexpr uint32_t OM_BEGIN_GROUP = 1024;
constexpr uint32_t OM_NEXT_GROUP = 1025;
constexpr uint32_t OM_END_GROUP = 1026;
constexpr uint32_t OM_CANCEL_EVENT = 1027;
constexpr uint32_t OM_CANCEL_GROUP = 1028; // data: the group's id
constexpr uint32_t OM_CANCEL_OBJECT_EVENTS = 1029;
constexpr uint32_t OM_REDRAW_ALL = 1030;
// The input module's message that frees a delivered event record.
constexpr uint32_t CORVANE_MSG_INPUT_FREE_EVENT = 1044;

// An OM_DELIVER_AND_FREE record whose sender frees it with a function of its own: pass
// OM_FREE_WITH_RELEASER as extra and one of these as data. The function gets
// (0, the record, 0).
constexpr uint32_t OM_FREE_WITH_RELEASER = 1;
struct ReleasableMessage {
    EngineMessage message;
    void (*release)(uintptr_t, ReleasableMessage*, uintptr_t);
};

constexpr double kDefaultHitFloor = -9999999.99999;

class ObjectModule : public EngineModule {
public:
    // With the system's fonts for the shared text renderer.
    ObjectModule();
    // With a text renderer of the caller's making (tests: box glyphs).
    explicit ObjectModule(std::unique_ptr<TextRenderer> textRenderer);
    ~ObjectModule() override;

    int Init() override;
    void Release() override;
    // Each engine tick: the queued module messages, the timed events, the draw list.
    void Update() override { RunObjectModule(); }
    uint32_t GetId() const override { return CORVANE_MODULE_OBJECT; }
    const char* GetName() const override { return "ObjectModule"; }
    int32_t OnMessage(uint32_t type, uintptr_t data, uint32_t extra) override;
    uint32_t GetMaxQueue() const override { return 0x100000; }

    virtual int RunObjectModule();
    // Takes ownership of the object: registers, numbers and places it; answers its
    // OnCreate. Null or an attached object: 0.
    virtual int AddObject(EngineObject* object, EngineObject* creator);
    virtual EngineObject* CreateObject(EngineObject* creator);
    // A picture of the image, sized to it.
    virtual PictureObject* CreatePicture(const ImageFrameInfo& info, EngineObject* creator);
    // A canvas with the module's shared text renderer.
    virtual CanvasObject* CreateCanvas(int width, int height, uint32_t background, EngineObject* creator);
    // Cancels the object's events and deletes it (with its owned children).
    virtual void RemoveObject(uint32_t id);
    // View coordinates in; the front-most input-enabled object hit, or null.
    virtual EngineObject* HitTestObjects(int32_t x, int32_t y);
    virtual uint32_t FindFocusTarget(uint32_t id);
    virtual EngineObject* FindByName(const char* name);
    virtual EngineObject* FindById(uint32_t id);
    virtual void SetViewSize(int32_t width, int32_t height);
    virtual void SetViewCentre(int32_t x, int32_t y);
    virtual void RedrawAll();
    virtual double MaxDepthInLayer(uint32_t layer);
    virtual int IndexInDrawOrder(uint32_t id);
    virtual int CheckDrawOrder();
    virtual void SetHitFloor(double depth) { hitFloor_ = depth; }
    virtual void SetFullRedraw(int on) { fullRedraw_ = on; }
    virtual TimedEvent* NewTimedEvent();
    virtual EventGroup* NewEventGroup();
    virtual void UpdateObject(EngineObject* object);
    virtual int DeliverMessage(EngineMessage& message);
    virtual int PostMessageCopy(const EngineMessage& message);
    virtual int NotifyMessageEnd(const EngineMessage& message);

    EngineRect GetViewRect() const { return viewRect_; }
    EnginePoint GetViewCentre() const { return viewCentre_; }
    int GetObjectCount() const { return static_cast<int>(records_.size()); }
    int CountLiveEvents() const;
    const std::vector<EngineRect>& GetDirtyRects() const { return dirty_; }
    void AddDirtyRect(const EngineRect& rect);
    TextRenderer* GetTextRenderer() { return textRenderer_.get(); }
    SectionLock& GetObjectLock() { return objectLock_; }

    // Timed events and groups (messages 1023 to 1029).
    void AddTimedEvent(TimedEvent* event);
    void BeginGroup(EventGroup* group);
    void NextGroup(EventGroup* step);
    void EndGroup();
    void CancelEvent(uint32_t lowId);
    // By the id of the group (or of one of its steps); an ended group's id is ignored.
    void CancelGroup(uint64_t groupId);
    void CancelObjectEvents(uint32_t objectId);
    void RunTimedEvents();
    EventGroup* GetOpenGroup() const { return openGroup_; }
    // Live group steps (for checks).
    size_t GetLiveGroupCount() const { return liveGroups_.size(); }

    // The host window tells the module whether the main window is minimized; no draw
    // list is sent meanwhile.
    void SetMainWindowMinimized(bool minimized) { minimized_ = minimized; }
    void SetCursorConfinement(CursorConfinement* host) { cursorHost_ = host; }
    CursorConfinement* GetCursorConfinement() const { return cursorHost_; }

private:
    struct Record {
        EngineObject* object;
        GeometryBlock geometry;
        bool inDrawOrder;
        std::list<Record*>::iterator drawPosition;
    };

    Record* FindRecord(uint32_t id);
    EngineRect ScreenRect(const GeometryBlock& g) const;
    bool IsVisible(const GeometryBlock& g) const;
    void InsertInDrawOrder(Record* record);
    void RemoveFromDrawOrder(Record* record);
    void ReEvaluateAll();
    void BuildDrawList();
    void ClearScene();

    void EndEvent(TimedEvent* event, bool done);
    void EndStep(EventGroup* step);
    void ReleaseStep(EventGroup* step);
    void WakeStep(EventGroup* step);
    bool IsWaiting(const EventGroup* step) const;
    static bool IsInside(const EventGroup* group, const EventGroup* ancestor);
    void UnlinkSubGroup(EventGroup* step, EventGroup* replacement);
    void PostNotice(const char* text);
    void DropAllEvents();

    std::map<uint32_t, std::unique_ptr<Record>> records_;  // ids rise: also creation order
    uint32_t idCounter_ = 0;
    std::list<Record*> drawOrder_;
    SectionLock objectLock_;
    MemoryPool messagePool_;
    MemoryPool nodePool_;
    MemoryPool groupPool_;
    MemoryPool eventPool_;
    bool poolsReady_ = false;
    EnginePoint viewCentre_{0, 0};
    EngineRect viewRect_{0, 0, 0, 0};
    std::vector<EngineRect> dirty_;
    std::unique_ptr<TextRenderer> textRenderer_;
    int fullRedraw_ = 0;
    uint64_t timedIdCounter_ = 0;
    EventGroup* openGroup_ = nullptr;
    TimedEvent* firstEvent_ = nullptr;
    TimedEvent* lastEvent_ = nullptr;
    double hitFloor_ = kDefaultHitFloor;
    bool minimized_ = false;
    CursorConfinement* cursorHost_ = nullptr;

    std::set<EventGroup*> liveGroups_;
    std::map<uint64_t, int> chainSteps_;           // live steps per group
    std::map<uint64_t, EventGroup*> chainHandle_;  // the group's first step, its handle
    std::set<EventGroup*> keptHandles_;            // handles kept after their step ended
};

#pragma once
// The class between EngineObject and every object that does real work: the engine's
// services reached through the object's own core. It adds no data: each operation finds
// the module it needs through GameCore::FindModule on every call, so the object must be
// attached before it uses them, and a module that is not loaded (or is not of the
// expected class) yields none.
//
// Groups, cancels and timed actions are posted to the object module and take effect at
// its next frame, in the order they were posted; the resource messages and RemoveObject
// without the later flag are sent at once. GUI thread only (or under the engine lock).

#include "engine/core/EngineMessage.h"
#include "engine/resources/ImageRecord.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/TimedEvent.h"
#include "platform/CursorHost.h"

#include <cstddef>
#include <cstdint>

class CanvasObject;
class EngineModule;
class InputModule;
class MusicModule;
class PaintModule;
class PictureObject;
class ResourceModule;
struct InputState;

// The engine's integer properties that NotifyHost reads: the receiving object's id and
// the code it sends.
constexpr uint32_t PROPERTY_HOST_RECEIVER = 16;
constexpr uint32_t PROPERTY_HOST_CODE = 17;

// What GetIntProperty answers for an object without a core.
constexpr int32_t kNoCoreProperty = -2;

// The shortest interval the timed actions accept, in milliseconds.
constexpr uint32_t kMinTimedInterval = 30;

// A function that ServiceObject::CallLater calls with its copy of the caller's data.
using LaterFunction = void (*)(void* data);
constexpr uint32_t kCallLaterDataLimit = 60;
// Longest sound name (without its kind) that ServiceObject::PlaySoundLater keeps.
constexpr size_t kLaterSoundNameLimit = 31;

class ServiceObject : public EngineObject {
public:
    ServiceObject() = default;
    ~ServiceObject() override = default;

    static constexpr uint32_t kHostObjectProperty = PROPERTY_HOST_RECEIVER;
    static constexpr uint32_t kHostCodeProperty = PROPERTY_HOST_CODE;

    // ---- modules ----
    virtual ObjectModule* GetObjectModule();
    virtual PaintModule* GetPaintModule();
    virtual ResourceModule* GetResourceModule();
    virtual MusicModule* GetMusicModule();
    virtual InputModule* GetInputModule();

    // ---- screen, clock and properties ----
    // The back buffer's size (the host window's client size); 0 without a paint module.
    virtual int GetScreenWidth();
    virtual int GetScreenHeight();
    // The scene rectangle currently shown (all zero without an object module); `out`.
    virtual EngineRect* GetViewRect(EngineRect* out);
    // Engine milliseconds; 0 without a core.
    virtual uint32_t GetTime();
    virtual void SetIntProperty(uint32_t key, int32_t value);
    // -1 when the key is absent, kNoCoreProperty without a core.
    virtual int32_t GetIntProperty(uint32_t key);
    virtual void SetStringProperty(uint32_t key, const char* text);
    // The stored text (valid until the key is set again), or null.
    virtual const char* GetStringProperty(uint32_t key);
    // Sends {property 16, property 17, param, data} at once; nothing while either is 0
    // (or unset).
    // With the default code the receiver's base handler deletes `param`.
    virtual void NotifyHost(uintptr_t param, uintptr_t data);

    // ---- resources and images ----
    // Registers a loose file (GBK path) under `name` or its base name; the first word of
    // its key, or 0 when the file does not open.
    virtual uint32_t AddResourceFile(const char* path, const char* name = nullptr);
    // 1 when the resource module registered at least one file of the folder or entry of
    // the package file or package image of `size` bytes.
    virtual int AddResourceFolder(const char* folder);
    virtual int AddResourcePackage(const char* path);
    virtual int AddResourcePackageMemory(const uint8_t* image, uint32_t size);
    // The info of the cached image (frame `frame`); a missing image is written to the run
    // log and gives an info without a record. `out`.
    virtual ImageFrameInfo* GetImage(ImageFrameInfo* out, const char* name, int frame = 0);
    // Drops the image from the paint module's cache; with freeData also the resource
    // bytes it was decoded from.
    virtual void ReleaseImage(const char* name, int freeData);
    // Writes the image as a .pps file: 1 when written, 0 when the image is missing or the
    // file cannot be written.
    virtual int SaveImage(const char* name, const char* path);
    // The bytes of a resource (name with its kind extension, e.g. "x.imge"), read on
    // first use and owned by the resource module; null when it is not registered.
    virtual const uint8_t* GetResourceData(const char* nameWithKind);

    // ---- painting straight into the back buffer ----
    // Draws into the paint module's base layer with the top-left corner at (x, y); a
    // width or height of 0 or less means the screen's. The base layer is drawn opaque and
    // unturned: `alpha` and `data` are accepted for the callers' sake only.
    virtual void DrawScreenImage(const ImageFrameInfo& info, int x, int y, int width, int height,
                                 double alpha = 1.0, uintptr_t data = 0);
    virtual void ClearScreen(uint32_t colour);
    // The whole view dirty and the draw list built now.
    virtual void RedrawAll();

    // ---- input ----
    // Listeners on the input module's sink object.
    virtual void AddGlobalListener(uint32_t code, const EngineMessage& message);
    virtual void RemoveGlobalListener(uint32_t code);
    // Answers the previous sink (0 without an input module).
    virtual uint32_t SetInputSink(uint32_t id);
    // Only that object's subtree takes mouse input; 0 = none.
    virtual void SetModalObject(uint32_t id);
    virtual void RefreshHover();
    // Keys, characters and the wheel go to the object or its nearest focusable ancestor;
    // the input module's answer (the previous target, or 0).
    virtual uint32_t SetFocus(uint32_t id);
    // A copy of the input module's state (zeroed without one); `out`.
    virtual InputState* GetInputState(InputState* out);
    virtual void SetCursor(platform::CursorHandle cursor);
    // Loads a cursor file (GBK path in the program folder) through the input module's
    // cursor host and sets it; a file that does not load sets none.
    virtual void SetCursorFromFile(const char* path);
    virtual void ShowSystemCursor(int show);

    // ---- objects ----
    // A bare EngineObject created by this object.
    virtual EngineObject* CreateObject();
    // A picture sized to the image.
    virtual PictureObject* CreatePicture(const ImageFrameInfo& info);
    // A canvas; background 0xff00ff is transparent.
    virtual CanvasObject* CreateCanvas(int width, int height, uint32_t background);
    // A soft black silhouette of the object's drawable, two pixels right of and below
    // it, attached to it as a child just under it; null when the drawable is missing or
    // is not drawn.
    virtual CanvasObject* CreateShadow(EngineObject* object);
    virtual EngineObject* FindObjectByName(const char* name);
    virtual EngineObject* FindObjectById(uint32_t id);
    // Later flag clear: removed and deleted before the call returns. Set: hidden and
    // invalidated now, deleted at the second object module frame after the call.
    virtual void RemoveObject(EngineObject* object, int later);

    // ---- sounds (channel 0 is the MIDI player) ----
    // Plays the resource name + ".sound"; the channel, or 0.
    virtual uint32_t PlaySound(const char* name, int32_t repeat, const EngineMessage* completion);
    virtual void StopSound(uint32_t channel);
    virtual void ResumeSound(uint32_t channel, int restart);
    virtual void PauseSound(uint32_t channel);
    virtual void FreeSound(const char* name);
    virtual void StopAllSounds();
    virtual void SetMute(int mute);

    // ---- event groups and cancelling ----
    // A new group (its record, not its id), opened at the object module's next frame;
    // null when the module has no record to give.
    virtual EventGroup* BeginGroup();
    // The next step of the open group.
    virtual EventGroup* NextGroup();
    virtual void EndGroup();
    // Cancels by the id the group's record had when it was begun (EventGroup::id): the
    // record is reused once the group ends, and the id of an ended group is ignored.
    virtual void CancelGroup(uint64_t groupId);
    // Every unfinished timed action on that object ends without its completion message.
    virtual void CancelObjectEvents(uint32_t objectId);
    // Carries the id's low 32 bits; the module matches the event whose id equals them
    // sign-extended.
    virtual void CancelEvent(uint64_t eventId);
    virtual uint32_t GetMinInterval() { return kMinTimedInterval; }

    // ---- timed actions ----
    // Each creator answers the action's id, or 0 when it refuses (a creator that works on
    // a target refuses none) or the object module has no record to give. The action runs
    // first at the object module's next frame (elapsed 0), then whenever its interval has
    // passed; the completion message (optional, copied) is sent when it is done, not when
    // it is cancelled. Intervals below GetMinInterval are raised to it where noted.

    // Alpha moves by `step` between `lower` and `upper`, bouncing; each turn down at the
    // upper bound counts one; done when `count` reaches 0 (a negative count never ends).
    // Interval at least 30.
    virtual uint64_t PulseAlpha(EngineObject* target, double step, int32_t count, uint32_t interval, double upper,
                                double lower, const EngineMessage* completion);
    // Turns by `step` degrees a run until within the (truncated) step of the end angle,
    // then sets it. Angles are not wrapped. Interval at least 30.
    virtual uint64_t RotateTo(EngineObject* target, double step, double endAngle, uint32_t interval,
                              const EngineMessage* completion);
    // Alpha moves by `step` (clamped to 0..1); the run after it reaches or passes the end
    // sets the end exactly. Refused for step 0 or a step pointing away from the end.
    // Interval at least 30.
    virtual uint64_t FadeTo(EngineObject* target, double step, double endAlpha, uint32_t interval,
                            const EngineMessage* completion);
    // Shows or hides the target at the first run.
    virtual uint64_t ShowLater(EngineObject* target, int show, const EngineMessage* completion);
    // Moves the centre toward (x, y) by the speed (whole pixels) a run, the speed growing
    // by the acceleration up to the limit (0: none); done at the end point.
    virtual uint64_t MoveTo(EngineObject* target, int32_t x, int32_t y, double speed, double acceleration,
                            double limit, const EngineMessage* completion);
    // Done `milliseconds` after its first run (at the first run for 0).
    virtual uint64_t Delay(uint32_t milliseconds, const EngineMessage* completion);
    // Runs every frame; done once more than `milliseconds` have passed since its creation.
    virtual uint64_t Wait(uint32_t milliseconds, const EngineMessage* completion);
    // Hands the message straight to its receiver's OnMessage once per interval since the
    // first run (late frames catch up), `count` times (0 or less: until cancelled).
    // Refused without a message, for interval 0, or when no object has the receiver id.
    virtual uint64_t RepeatMessage(uint32_t interval, int32_t count, const EngineMessage* message);
    // Frame animation of the target's image; ends at once when the image was replaced.
    // Mode 0: plays n times through the frame delays from `startFrame` and rests on the
    // frame before it (n = -1 loops); 1: plays the delays of n frames from the current
    // one; 2: plays for n ms, then shows frame n; 3: shows frame n; 4: steps n frames,
    // one a run. Modes 0 to 2 run every 30 ms; the others at `interval`.
    virtual uint64_t Animate(PictureObject* target, int32_t mode, int32_t n, int32_t startFrame, uint32_t interval,
                             const EngineMessage* completion);
    // Plays the sound at the next frame; `completion` goes to the music module, which
    // sends it when the sound ends. Refused for names of 32 bytes or more.
    virtual uint64_t PlaySoundLater(const char* name, int32_t repeat, const EngineMessage* completion);
    // Posts the removal of the target at the action's run (the next object module
    // frame); the module deletes it at the frame after. The completion comes first.
    virtual uint64_t RemoveLater(EngineObject* target, const EngineMessage* completion);
    // Sets the start size at the first run (when the target differs from it), then moves
    // each side one step a run toward the end size without passing it.
    virtual uint64_t ResizeTo(EngineObject* target, int32_t startWidth, int32_t startHeight, int32_t endWidth,
                              int32_t endHeight, int32_t widthStep, int32_t heightStep,
                              const EngineMessage* completion);
    using EngineObject::ResizeTo;
    // A card flip: the picture narrows with the cosine of the angle (0, step, 2 x step
    // ... up to the end angle), showing `back` from 90 degrees on (the images swap each
    // time the cosine changes sign). Interval at least 30.
    virtual uint64_t Flip(PictureObject* target, int32_t step, int32_t endAngle, const ImageFrameInfo& back,
                          uint32_t interval, const EngineMessage* completion);
    // Calls the function with the address of a copy of the data at the next frame.
    // Refused without a function or for more than kCallLaterDataLimit bytes.
    virtual uint64_t CallLater(LaterFunction function, const void* data, uint32_t length);

    // ---- system boards and the prompt facade ----
    // These are built with the widget kit and defined there (engine/widgets): a program
    // that calls them links it. All draw in "宋体" with the core's int properties 8 (text),
    // 9 (fill) and 10 (inner border) for the prompt box.

    // A prompt box sized to the text (lines at "\n"), centred on the screen and fading in;
    // the messages (null: none) are posted on OK and on Cancel or when the countdown runs
    // out. Answers the fade-in's id.
    uint64_t ShowPromptBox(const char* text, const EngineMessage* ok, const EngineMessage* cancel, int countdown);
    // A 300 x 200 box of engine statistics, centred and fading in; its creator removes it.
    void ShowSystemDetails();
    // 1: the live statistics overlay "object_systemnote", refreshed once a second by one
    // action however often it is called; 0: hidden, its refresh stopped.
    void ShowStatsOverlay(int show);
    // The system board "object-systemboard" centred and fading in, with a new text (null
    // keeps the last); with seconds above 0 it hides itself after that time. A later show
    // or hide ends an earlier show's hide timer. Answers the last action started.
    uint64_t ShowSystemBoard(const char* text, int seconds);
    // Ends the board's actions, its hide timer among them, and hides it.
    void HideSystemBoard();
    // The system board, or null before the first ShowSystemBoard.
    EngineObject* GetSystemBoard();

private:
    // Fills a fresh record of the object module and posts it; its id, or 0.
    uint64_t PostTimedEvent(EngineObject* target, uint32_t interval, TimedCallback callback, const void* params,
                            size_t size, const EngineMessage* completion);
    // The module of the id, or null.
    EngineModule* Module(uint32_t id) const;
    // Posts to the object module; false without a core.
    bool PostToObjects(uint32_t type, uintptr_t data);
};

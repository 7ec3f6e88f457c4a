#pragma once
// The window the engine lives in: it embeds a GameCore, builds and loads the five engine
// modules, attaches the game's root scene object, runs one engine frame on every expiry
// of its 5 ms timer and passes the window's paint, size, focus, cursor, mouse, keyboard
// and copy-data events to the engine. Only the paint module draws into it. The desktop
// window itself is the host's (platform::WindowHost); this class is its handler.

#include "engine/core/GameCore.h"
#include "engine/objects/AreaObject.h"
#include "engine/resources/ResourceModule.h"
#include "platform/ImageDecoder.h"
#include "platform/WindowHost.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class InputModule;
class MusicModule;
class ObjectModule;

// The first engine timer id; every started engine window takes the next one.
constexpr uint32_t kFirstEngineTimerId = 19840323;
constexpr uint32_t kEngineTimerInterval = 5;  // milliseconds

// Window style bits of CreateEngineWindow.
constexpr uint32_t ENGINE_WS_THICKFRAME = 0x00040000;  // the user may resize the window
// Window class style: the system reports double clicks of the left button.
constexpr uint32_t ENGINE_CS_DBLCLKS = 0x0008;

// Where the modules' media come from; empty members take the system's.
struct EngineBackends {
    platform::Clock* clock = nullptr;
    platform::ImageDecoder* imageDecoder = nullptr;
    std::function<std::unique_ptr<ObjectModule>()> makeObjectModule;
    std::function<std::unique_ptr<MusicModule>()> makeMusicModule;
};

class CCorvaneWnd : public platform::WindowHandler {
public:
    // The host must outlive the window.
    explicit CCorvaneWnd(platform::WindowHost& host, EngineBackends backends = {});
    ~CCorvaneWnd() override;
    CCorvaneWnd(const CCorvaneWnd&) = delete;
    CCorvaneWnd& operator=(const CCorvaneWnd&) = delete;

    // Creates the host window with the minimal window class (no double clicks); nonzero
    // on success. A window the host already has and no engine window lives in (the
    // start-up wait bar's) is taken over instead. There are no child windows: a parent
    // is refused.
    virtual int CreateEngineWindow(const std::string& title, uint32_t style, uint32_t extendedStyle,
                                   const platform::WindowRect& rectangle, void* parent);
    // Builds the modules (the given resource module instead of a new one), loads them,
    // attaches the root and starts the engine timer. Answers the timer's id, 0 when it did
    // not start (no root, no window).
    virtual uint32_t StartEngine(std::unique_ptr<AreaObject> root, std::unique_ptr<ResourceModule> resources);
    // Passes the stored client size to the paint and object modules and the root.
    virtual void Relayout();
    // One engine frame.
    virtual void Tick();
    virtual int GetClientWidth() const { return clientWidth_; }
    virtual int GetClientHeight() const { return clientHeight_; }

    AreaObject* GetRootObject() const { return root_; }
    GameCore& GetCore() { return core_; }
    uint32_t GetEngineTimerId() const { return timerId_; }
    platform::WindowHost& GetHost() const { return host_; }

    // The window whose host handle this is, or null.
    static CCorvaneWnd* FromHandle(void* handle);
    // The id the next StartEngine takes.
    static uint32_t PeekNextTimerId();

    bool OnWindowEvent(const platform::WindowEvent& event) override;

protected:
    // Adjusts the window's creation parameters before it is made; false refuses it.
    virtual bool PreCreateWindow(platform::WindowCreateParams& params)
    {
        (void)params;
        return true;
    }
    // The clock of the engine's backends (the system's when none was given).
    platform::Clock& GetClock() const;
    // Creates the host window with a window class of its own: ENGINE_CS_DBLCLKS asks for
    // double clicks. What CreateEngineWindow and its overrides call.
    int CreateWindowOfClass(uint32_t classStyle, const std::string& title, uint32_t style,
                            uint32_t extendedStyle, const platform::WindowRect& rectangle, void* parent);

private:
    InputModule* Input() const;
    void OnSize(int32_t width, int32_t height);
    void OnDestroy();
    void OnMouseButton(const platform::WindowEvent& event);
    void OnKey(const platform::WindowEvent& event);

    platform::WindowHost& host_;
    EngineBackends backends_;
    AreaObject* root_ = nullptr;  // owned by the object module once attached
    uint32_t timerId_ = 0;
    int32_t clientWidth_ = 0;
    int32_t clientHeight_ = 0;
    GameCore core_;
};

// The engine timer's callback: one frame of the window of that handle.
void EngineTimerProc(void* window, uint32_t timerId);

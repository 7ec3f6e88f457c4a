/*
 * Ties a host window to an engine core. CreateWindowOfClass creates or adopts the host window and
 * enters it in a handle map; StartEngine, which needs that window, loads the modules, attaches the
 * root and starts a timer whose callback finds the window through the map and updates the core.
 * Host events enter at OnWindowEvent, which hands them to the paint module, the input module, the
 * root or the size and destroy handlers. OnDestroy takes all this down again, map entry first.
 */
#include "engine/host/CCorvaneWnd.h"

#include "engine/objects/AreaObject.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectModule.h"
#include "engine/paint/GdiPaintModule.h"
#include "engine/resources/ResourceModule.h"
#include "engine/sound/MusicModule.h"
#include "engine/widgets/TextFieldServices.h"
#include "platform/Clipboard.h"
#include "platform/Shell.h"
#include "platform/TextInput.h"

#include <map>

namespace {

// GUI thread only, like the windows themselves.
uint32_t g_nextTimerId = kFirstEngineTimerId;
// Maps host handles to the engine windows living in them. It is built on first use, so it does not
// depend on the order of static initialisation.
std::map<void*, CCorvaneWnd*>& Windows()
{
    static std::map<void*, CCorvaneWnd*> windows;
    return windows;
}

}  // namespace

// core_ takes its clock from the member backends_, as the parameter has been moved from by then.
// backends_ must therefore stay declared before core_.
CCorvaneWnd::CCorvaneWnd(platform::WindowHost& host, EngineBackends backends)
    : host_(host),
      backends_(std::move(backends)),
      core_(backends_.clock ? *backends_.clock : platform::SystemClock())
{
}

CCorvaneWnd::~CCorvaneWnd()
{
    if (host_.IsCreated())
        host_.Destroy();
    // Entries are removed by value, not by handle, so none can outlive this window, whether or not
    // a Destroy event came first. erase returns the next iterator, which keeps the loop valid.
    for (auto it = Windows().begin(); it != Windows().end();)
        it = it->second == this ? Windows().erase(it) : std::next(it);
    // The core's destruction unloads whatever is left.
}

CCorvaneWnd* CCorvaneWnd::FromHandle(void* handle)
{
    auto it = Windows().find(handle);
    return it == Windows().end() ? nullptr : it->second;
}

platform::Clock& CCorvaneWnd::GetClock() const
{
    return backends_.clock ? *backends_.clock : platform::SystemClock();
}

uint32_t CCorvaneWnd::PeekNextTimerId()
{
    return g_nextTimerId;
}

int CCorvaneWnd::CreateEngineWindow(const std::string& title, uint32_t style, uint32_t extendedStyle,
                                    const platform::WindowRect& rectangle, void* parent)
{
    return CreateWindowOfClass(0, title, style, extendedStyle, rectangle, parent);
}

int CCorvaneWnd::CreateWindowOfClass(uint32_t classStyle, const std::string& title, uint32_t style,
                                     uint32_t extendedStyle, const platform::WindowRect& rectangle, void* parent)
{
    (void)extendedStyle;
    // A window the host already has is taken over unless an engine window lives in it.
    const bool adopt = host_.IsCreated();
    if (parent != nullptr || (adopt && FromHandle(host_.GetHandle()) != nullptr))
        return 0;
    platform::WindowCreateParams params;
    params.title = title;
    params.rectangle = rectangle;
    params.resizable = (style & ENGINE_WS_THICKFRAME) != 0;
    params.doubleClicks = (classStyle & ENGINE_CS_DBLCLKS) != 0;
    // The hook sees the filled parameters before the host is touched, so a refusal creates nothing
    // and leaves a window up for adoption as it was.
    if (!PreCreateWindow(params))
        return 0;
    if (!(adopt ? host_.Adopt(params, *this) : host_.Create(params, *this)))
        return 0;
    Windows()[host_.GetHandle()] = this;
    return 1;
}

uint32_t CCorvaneWnd::StartEngine(std::unique_ptr<AreaObject> root, std::unique_ptr<ResourceModule> resources)
{
    // A nonzero timer id marks a started engine, so a second start is refused until OnDestroy has
    // set it back to 0. Both arguments are owned here and are destroyed on refusal.
    if (!root || !host_.IsCreated() || timerId_ != 0)
        return 0;
    if (!resources)
        resources = std::make_unique<ResourceModule>();
    std::unique_ptr<ObjectModule> objects =
        backends_.makeObjectModule ? backends_.makeObjectModule() : std::make_unique<ObjectModule>();
    std::unique_ptr<GdiPaintModule> paint;
    if (platform::Presenter* presenter = host_.GetPresenter())
        paint = std::make_unique<GdiPaintModule>(
            *presenter, backends_.imageDecoder ? *backends_.imageDecoder : platform::SystemImageDecoder());
    std::unique_ptr<MusicModule> music =
        backends_.makeMusicModule ? backends_.makeMusicModule() : std::make_unique<MusicModule>();
    auto input = std::make_unique<InputModule>(host_.GetCursorHost());

    core_.Start(host_.GetHandle());
    // The text widgets' desktop services, unless a test installed its own.
    TextFieldServices& services = GetTextFieldServices();
    if (services.clipboard == nullptr)
        services.clipboard = &platform::SystemClipboard();
    if (services.shell == nullptr)
        services.shell = &platform::SystemShell();
    if (services.textInput == nullptr)
        services.textInput = &platform::SystemTextInput();
    // A refused module is destroyed by the core; what matters below is what is loaded.
    core_.LoadModule(std::move(resources), 1, 1);
    core_.LoadModule(std::move(objects), 1, 0);
    core_.LoadModule(std::move(paint), 1, 1);
    core_.LoadModule(std::move(music), 1, 0);
    core_.LoadModule(std::move(input), 1, 1);

    auto* paintModule = dynamic_cast<PaintModule*>(core_.FindModule(CORVANE_MODULE_PAINT));
    auto* objectModule = dynamic_cast<ObjectModule*>(core_.FindModule(CORVANE_MODULE_OBJECT));
    // Without both modules the root is not attached: root_ stays null, the root is destroyed on
    // return, and the timer is still started.
    if (paintModule && objectModule) {
        // The client size goes out before the root lays out. It is still 0 x 0 if no Size event
        // has come; the first real one makes OnSize call Relayout.
        paintModule->SetSize(clientWidth_, clientHeight_);
        objectModule->SetViewCentre(clientWidth_ / 2, clientHeight_ / 2);
        objectModule->SetViewSize(clientWidth_, clientHeight_);
        // The plain pointer is taken before release empties the unique_ptr; from the next call on
        // the object module owns the root.
        root_ = root.get();
        objectModule->AddObject(root.release(), nullptr);
        root_->Layout();
        objectModule->RedrawAll();
    }

    // Each start uses up an id: the first takes 19840323, the next 19840324. What the host answers
    // is stored, since that is the id KillTimer is given later.
    const uint32_t id = g_nextTimerId++;
    timerId_ = host_.SetTimer(id, kEngineTimerInterval, EngineTimerProc);
    return timerId_;
}

// The sizes are passed on before the root lays out, and the redraw comes last so that it shows the
// new layout. The centre is halved in whole pixels: a width of 801 gives 400.
void CCorvaneWnd::Relayout()
{
    if (auto* paint = dynamic_cast<PaintModule*>(core_.FindModule(CORVANE_MODULE_PAINT)))
        paint->SetSize(clientWidth_, clientHeight_);
    auto* objects = dynamic_cast<ObjectModule*>(core_.FindModule(CORVANE_MODULE_OBJECT));
    if (objects == nullptr)
        return;
    objects->SetViewCentre(clientWidth_ / 2, clientHeight_ / 2);
    objects->SetViewSize(clientWidth_, clientHeight_);
    if (root_)
        root_->Layout();
    objects->RedrawAll();
}

void CCorvaneWnd::Tick()
{
    core_.Update();
}

void EngineTimerProc(void* window, uint32_t timerId)
{
    (void)timerId;
    // The lookup by handle makes a timer call that arrives after OnDestroy harmless: the map entry
    // is gone, so nothing runs.
    if (CCorvaneWnd* engineWindow = CCorvaneWnd::FromHandle(window))
        engineWindow->Tick();
}

InputModule* CCorvaneWnd::Input() const
{
    // Looked up on every call instead of being stored, so no pointer is left over once the modules
    // are unloaded. Callers must handle null.
    return dynamic_cast<InputModule*>(core_.FindModule(CORVANE_MODULE_INPUT));
}

void CCorvaneWnd::OnSize(int32_t width, int32_t height)
{
    // A minimised window reports 0 x 0: the object module stops sending draw lists and
    // the stored size, and with it the back buffer, stays.
    if (auto* objects = dynamic_cast<ObjectModule*>(core_.FindModule(CORVANE_MODULE_OBJECT)))
        objects->SetMainWindowMinimized(width == 0 && height == 0);
    // Going from 800 x 600 to 0 x 0 and back only switches the minimised state: the stored size
    // never changed, so there is no new layout.
    if (width == 0 || height == 0 || (width == clientWidth_ && height == clientHeight_))
        return;
    clientWidth_ = width;
    clientHeight_ = height;
    Relayout();
}

void CCorvaneWnd::OnDestroy()
{
    // The entry goes first, so that a timer call during the unloading finds no window. root_ is
    // cleared because its owner, the object module, has been unloaded.
    Windows().erase(host_.GetHandle());
    core_.UnloadAllModules();
    root_ = nullptr;
    if (timerId_ != 0)
        host_.KillTimer(timerId_);
    timerId_ = 0;
}

void CCorvaneWnd::OnMouseButton(const platform::WindowEvent& event)
{
    using Kind = platform::WindowEventKind;
    InputModule* input = Input();
    if (input == nullptr)
        return;
    const int32_t x = event.x;
    const int32_t y = event.y;
    const uint32_t flags = event.flags;
    switch (event.kind) {
    case Kind::LButtonDown:
        host_.SetFocus();
        // Capture is taken before the input module hears of the press, so a drag that leaves the
        // window still reports its moves and its release here. The right button does the same but
        // leaves the focus alone.
        host_.SetCapture();
        input->OnLButtonDown(x, y, flags);
        break;
    case Kind::LButtonUp:
        host_.ReleaseCapture();
        input->OnLButtonUp(x, y, flags);
        break;
    case Kind::LButtonDblClk:
        input->OnLButtonDblClk(x, y, flags);
        break;
    case Kind::RButtonDown:
        host_.SetCapture();
        input->OnRButtonDown(x, y, flags);
        break;
    case Kind::RButtonUp:
        host_.ReleaseCapture();
        input->OnRButtonUp(x, y, flags);
        break;
    case Kind::MButtonDown:
        input->OnMButtonDown(x, y, flags);
        break;
    case Kind::MButtonUp:
        input->OnMButtonUp(x, y, flags);
        break;
    case Kind::MouseMove:
        input->OnMouseMove(x, y, flags);
        break;
    case Kind::MouseWheel: {
        int32_t cx = x;
        int32_t cy = y;
        // The wheel position is in screen coordinates, while the input module is given client
        // coordinates.
        host_.ScreenToClient(cx, cy);
        input->OnMouseWheel(cx, cy, event.wheelDelta, flags);
        break;
    }
    default:
        break;
    }
}

void CCorvaneWnd::OnKey(const platform::WindowEvent& event)
{
    using Kind = platform::WindowEventKind;
    InputModule* input = Input();
    if (input == nullptr)
        return;
    switch (event.kind) {
    case Kind::KeyDown:
        input->OnKeyDown(event.key, event.repeat, event.flags);
        break;
    case Kind::KeyUp:
        input->OnKeyUp(event.key, event.repeat, event.flags);
        break;
    case Kind::Char:
        // Characters are passed on as one byte: a code of 0x141 would arrive as 0x41.
        input->OnChar(static_cast<uint8_t>(event.key), event.repeat, event.flags);
        break;
    default:
        break;
    }
}

bool CCorvaneWnd::OnWindowEvent(const platform::WindowEvent& event)
{
    using Kind = platform::WindowEventKind;
    switch (event.kind) {
    case Kind::Paint:
        core_.SendEngineMessage(CORVANE_MODULE_PAINT, CORVANE_MSG_PAINT_PRESENT, 0, 0);
        return false;
    case Kind::EraseBackground:
        // Claimed without drawing anything, because only the paint module draws into the window.
        return true;
    case Kind::Size:
        OnSize(event.x, event.y);
        return false;
    case Kind::WindowPosChanged:
    case Kind::Close:
        return false;
    case Kind::Destroy:
        OnDestroy();
        return true;
    case Kind::SetCursor:
        if (InputModule* input = Input())
            input->OnSetCursor();
        return true;
    case Kind::MouseMove:
    case Kind::MouseWheel:
    case Kind::LButtonDown:
    case Kind::LButtonUp:
    case Kind::LButtonDblClk:
    case Kind::RButtonDown:
    case Kind::RButtonUp:
    case Kind::MButtonDown:
    case Kind::MButtonUp:
        OnMouseButton(event);
        return true;
    case Kind::KeyDown:
    case Kind::KeyUp:
    case Kind::Char:
        OnKey(event);
        return true;
    case Kind::KillFocus:
        if (InputModule* input = Input())
            input->OnKillFocus();
        return false;
    case Kind::CopyData:
        // Dropped while no root is attached. The record only points at the event's bytes, so a
        // root that needs them after the call must copy them.
        if (root_ && event.copyData) {
            const CopyDataRecord record{event.copyData->number, static_cast<uint32_t>(event.copyData->bytes.size()),
                                        event.copyData->bytes.data()};
            root_->OnCopyData(record);
        }
        return false;
    }
    return false;
}

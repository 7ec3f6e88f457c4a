/*
 * Passes an object's requests on to the engine modules, reached through its core. Image, input and
 * sound requests call the module directly, while groups and cancels go out as messages through
 * PostToObjects. When the core or module is absent, a call does nothing or answers a neutral value
 * such as 0 or null, so callers test the answer instead of the module. The heavier work done here
 * is encoding an image to a file and building a blurred shadow from an object's alpha.
 */
#include "engine/objects/ServiceObject.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameCore.h"
#include "engine/sound/MusicModule.h"
#include "engine/resources/NameKey.h"
#include "engine/paint/PaintModule.h"
#include "engine/resources/PpsCodec.h"
#include "engine/resources/ResourceModule.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/PictureObject.h"

#include <algorithm>
#include <vector>

// ---- modules ----

EngineModule* ServiceObject::Module(uint32_t id) const
{
    GameCore* core = GetCore();
    return core ? core->FindModule(id) : nullptr;
}

// A dynamic_cast of null gives null, so an absent module and one of another class look the same to
// callers; the getters below work likewise. They are virtual, so an override redirects the methods
// here that go through them.
ObjectModule* ServiceObject::GetObjectModule()
{
    return dynamic_cast<ObjectModule*>(Module(CORVANE_MODULE_OBJECT));
}

PaintModule* ServiceObject::GetPaintModule()
{
    return dynamic_cast<PaintModule*>(Module(CORVANE_MODULE_PAINT));
}

ResourceModule* ServiceObject::GetResourceModule()
{
    return dynamic_cast<ResourceModule*>(Module(CORVANE_MODULE_RESOURCE));
}

MusicModule* ServiceObject::GetMusicModule()
{
    return dynamic_cast<MusicModule*>(Module(CORVANE_MODULE_MUSIC));
}

InputModule* ServiceObject::GetInputModule()
{
    return dynamic_cast<InputModule*>(Module(CORVANE_MODULE_INPUT));
}

// True means the core took the message, not that an object module is loaded to handle it. The
// module is addressed by id, so an overridden GetObjectModule has no effect here.
bool ServiceObject::PostToObjects(uint32_t type, uintptr_t data)
{
    GameCore* core = GetCore();
    if (core == nullptr)
        return false;
    core->PostEngineMessage(CORVANE_MODULE_OBJECT, type, data, 0);
    return true;
}

// ---- screen, clock and properties ----

int ServiceObject::GetScreenWidth()
{
    PaintModule* paint = GetPaintModule();
    return paint ? paint->GetWidth() : 0;
}

int ServiceObject::GetScreenHeight()
{
    PaintModule* paint = GetPaintModule();
    return paint ? paint->GetHeight() : 0;
}

EngineRect* ServiceObject::GetViewRect(EngineRect* out)
{
    if (out == nullptr)
        return nullptr;
    // Without the module the caller's rectangle is still overwritten with zeros, so its old
    // contents cannot pass for a view.
    ObjectModule* objects = GetObjectModule();
    *out = objects ? objects->GetViewRect() : EngineRect{};
    return out;
}

uint32_t ServiceObject::GetTime()
{
    GameCore* core = GetCore();
    return core ? core->GetTime() : 0;
}

void ServiceObject::SetIntProperty(uint32_t key, int32_t value)
{
    if (GameCore* core = GetCore())
        core->SetIntProperty(key, value);
}

int32_t ServiceObject::GetIntProperty(uint32_t key)
{
    GameCore* core = GetCore();
    return core ? core->GetIntProperty(key) : kNoCoreProperty;
}

void ServiceObject::SetStringProperty(uint32_t key, const char* text)
{
    GameCore* core = GetCore();
    if (core)
        core->SetStringProperty(key, text ? text : "");
}

const char* ServiceObject::GetStringProperty(uint32_t key)
{
    GameCore* core = GetCore();
    return core ? core->GetStringProperty(key) : nullptr;
}

void ServiceObject::NotifyHost(uintptr_t param, uintptr_t data)
{
    if (GetCore() == nullptr)
        return;
    // GetIntProperty answers -1 for an absent key, so the one test for values above 0 covers unset
    // and zero properties alike. It has to come before the casts below, which would turn -1 into
    // the id 4294967295.
    const int32_t receiver = GetIntProperty(PROPERTY_HOST_RECEIVER);
    const int32_t code = GetIntProperty(PROPERTY_HOST_CODE);
    if (receiver <= 0 || code <= 0)
        return;
    SendMessage(EngineMessage(static_cast<uint32_t>(receiver), static_cast<uint32_t>(code), param, data));
}

// ---- resources and images ----

uint32_t ServiceObject::AddResourceFile(const char* path, const char* name)
{
    ResourceModule* resources = GetResourceModule();
    if (resources == nullptr || path == nullptr)
        return 0;
    NameKey key;
    // The outcome comes back through the key. Its first word is enough to tell success from
    // failure, but it is not the full NameKey that calls such as FreeResource take.
    resources->AddFile(&key, path, name);
    return key.a;
}

// The module's answer to its message is a count, never "handled"; the operations are
// called directly so that the caller learns whether anything was registered.
int ServiceObject::AddResourceFolder(const char* folder)
{
    ResourceModule* resources = GetResourceModule();
    // The conditional applies to the whole && chain, so a count of 12 files becomes 1, and a null
    // folder, an absent module or a count of 0 becomes 0. The two package methods below reduce
    // their counts the same way.
    return resources && folder && resources->AddFolder(folder) > 0 ? 1 : 0;
}

int ServiceObject::AddResourcePackage(const char* path)
{
    ResourceModule* resources = GetResourceModule();
    return resources && path && resources->AddPackageFile(path) > 0 ? 1 : 0;
}

int ServiceObject::AddResourcePackageMemory(const uint8_t* image, uint32_t size)
{
    ResourceModule* resources = GetResourceModule();
    return resources && image && resources->AddPackageMemory(image, size) > 0 ? 1 : 0;
}

ImageFrameInfo* ServiceObject::GetImage(ImageFrameInfo* out, const char* name, int frame)
{
    // The info starts empty, so an absent paint module, a null name and a missing image all end
    // with a null record and the same log line. With a null `out` just the lookup and the log
    // remain.
    ImageFrameInfo info{};
    PaintModule* paint = GetPaintModule();
    if (paint && name)
        paint->GetImageInfo(&info, name, frame);
    if (info.record == nullptr)
        WriteRunLog("res \"%s\" does not exists!", name ? name : "");
    if (out)
        *out = info;
    return out;
}

void ServiceObject::ReleaseImage(const char* name, int freeData)
{
    PaintModule* paint = GetPaintModule();
    if (paint == nullptr || name == nullptr)
        return;
    if (freeData) {
        // The resource key is known only from the image's info, so it is fetched before the unload
        // drops the image. When the key is zero no resource bytes are freed, but the image still
        // leaves the cache.
        ImageFrameInfo info{};
        paint->GetImageInfo(&info, name, 0);
        if (ResourceModule* resources = GetResourceModule(); resources && !info.nameKey.IsZero())
            resources->FreeResource(info.nameKey);
    }
    paint->UnloadImage(name);
}

int ServiceObject::SaveImage(const char* name, const char* path)
{
    if (path == nullptr)
        return 0;
    // Going through GetImage means that a missing image or a null name also leaves a line in the
    // run log before 0 is returned.
    ImageFrameInfo info{};
    GetImage(&info, name, 0);
    if (info.record == nullptr)
        return 0;
    const uint8_t block[32] = {};
    const std::vector<uint8_t> buffer = EncodePps(*info.record, block, 6);
    // Encoding finishes in memory before the path is used, so a failed encode neither creates nor
    // overwrites a file.
    if (buffer.empty())
        return 0;
    return SavePpsFile(buffer, path) ? 1 : 0;
}

const uint8_t* ServiceObject::GetResourceData(const char* nameWithKind)
{
    ResourceModule* resources = GetResourceModule();
    if (resources == nullptr || nameWithKind == nullptr)
        return nullptr;
    // The kind extension is part of the key: "x" and "x.imge" are looked up as different names. An
    // unregistered key ends here, before the module is asked for any bytes.
    const NameKey key(nameWithKind);
    if (!resources->HasResource(key))
        return nullptr;
    return resources->GetResourceData(key);
}

// ---- painting straight into the back buffer ----

void ServiceObject::DrawScreenImage(const ImageFrameInfo& info, int x, int y, int width, int height, double,
                                    uintptr_t)
{
    PaintModule* paint = GetPaintModule();
    if (paint == nullptr)
        return;
    // The default is the full screen size, not what is left beyond x: on an 800 wide screen, x =
    // 100 with width 0 spans 100 to 900.
    if (width <= 0)
        width = paint->GetWidth();
    if (height <= 0)
        height = paint->GetHeight();
    paint->DrawImage(info, x, y, width, height, 0.0);
}

void ServiceObject::ClearScreen(uint32_t colour)
{
    if (PaintModule* paint = GetPaintModule())
        paint->Clear(colour);
}

void ServiceObject::RedrawAll()
{
    if (ObjectModule* objects = GetObjectModule())
        objects->RedrawAll();
}

// ---- input ----

void ServiceObject::AddGlobalListener(uint32_t code, const EngineMessage& message)
{
    if (InputModule* input = GetInputModule())
        input->AddGlobalListener(code, message);
}

void ServiceObject::RemoveGlobalListener(uint32_t code)
{
    if (InputModule* input = GetInputModule())
        input->RemoveGlobalListener(code);
}

uint32_t ServiceObject::SetInputSink(uint32_t id)
{
    // Callers that take the sink for a while can keep the answer and pass it back later to restore
    // the previous one.
    InputModule* input = GetInputModule();
    return input ? input->SetInputSink(id) : 0;
}

void ServiceObject::SetModalObject(uint32_t id)
{
    if (InputModule* input = GetInputModule())
        input->SetModalObject(id);
}

void ServiceObject::RefreshHover()
{
    if (InputModule* input = GetInputModule())
        input->RefreshHover();
}

uint32_t ServiceObject::SetFocus(uint32_t id)
{
    // An answer of 0 does not tell a missing input module from a missing previous target.
    InputModule* input = GetInputModule();
    return input ? input->SetInputTarget(id) : 0;
}

InputState* ServiceObject::GetInputState(InputState* out)
{
    if (out == nullptr)
        return nullptr;
    *out = InputState{};
    if (InputModule* input = GetInputModule())
        input->GetInputState(out);
    return out;
}

void ServiceObject::SetCursor(platform::CursorHandle cursor)
{
    if (InputModule* input = GetInputModule())
        input->SetCursorHandle(cursor);
}

void ServiceObject::SetCursorFromFile(const char* path)
{
    InputModule* input = GetInputModule();
    if (input == nullptr)
        return;
    // The cursor host belongs to the input module, hence the early return above. A null path skips
    // the load and passes handle 0 on, which takes the current cursor away.
    const platform::CursorHandle cursor = path ? input->GetCursorHost().LoadCursorFile(path) : 0;
    input->SetCursorHandle(cursor);
}

void ServiceObject::ShowSystemCursor(int show)
{
    if (InputModule* input = GetInputModule())
        input->ShowSystemCursor(show);
}

// ---- objects ----

EngineObject* ServiceObject::CreateObject()
{
    // `this` goes along as the creator of the new object, as it does for pictures and canvases
    // below.
    ObjectModule* objects = GetObjectModule();
    return objects ? objects->CreateObject(this) : nullptr;
}

PictureObject* ServiceObject::CreatePicture(const ImageFrameInfo& info)
{
    ObjectModule* objects = GetObjectModule();
    return objects ? objects->CreatePicture(info, this) : nullptr;
}

CanvasObject* ServiceObject::CreateCanvas(int width, int height, uint32_t background)
{
    ObjectModule* objects = GetObjectModule();
    return objects ? objects->CreateCanvas(width, height, background, this) : nullptr;
}

namespace {

// Each of the four bytes of every pixel becomes the truncated mean of that byte over the
// 3 x 3 window around it, the window clipped to the grid.
void BoxBlur3(std::vector<uint32_t>& grid, int width, int height)
{
    // The extra row and column hold zeros, so windows touching the top or left edge need no
    // special case in the lookup. They are never written, which lets the four byte passes share
    // one table.
    const size_t stride = static_cast<size_t>(width) + 1;
    std::vector<uint32_t> sums(stride * (static_cast<size_t>(height) + 1));
    const std::vector<uint32_t> source = grid;
    for (int shift = 0; shift < 32; shift += 8) {
        // Summed-area table with a zero first row and column.
        for (int y = 0; y < height; ++y) {
            // `row` is the running sum of this line up to x; adding the entry above gives the sum
            // of the whole rectangle from (0, 0) to (x, y).
            uint32_t row = 0;
            for (int x = 0; x < width; ++x) {
                row += (source[static_cast<size_t>(y) * width + x] >> shift) & 0xff;
                sums[(y + 1) * stride + (x + 1)] = sums[y * stride + (x + 1)] + row;
            }
        }
        for (int y = 0; y < height; ++y) {
            const int top = std::max(y - 1, 0);
            const int bottom = std::min(y + 1, height - 1);
            for (int x = 0; x < width; ++x) {
                const int left = std::max(x - 1, 0);
                const int right = std::min(x + 1, width - 1);
                // The window sum takes four lookups: the large rectangle, less the part above and
                // the part to the left, plus the corner that was subtracted twice. Unsigned
                // wrap-around in between cancels out.
                const uint32_t total = sums[(bottom + 1) * stride + (right + 1)] - sums[top * stride + (right + 1)] -
                                       sums[(bottom + 1) * stride + left] + sums[top * stride + left];
                // Clipped windows divide by the cells they really cover. A lone 255 in the middle
                // of a 3 x 3 grid gives 255 / 9 = 28 there, 255 / 6 = 42 beside it and 255 / 4 =
                // 63 in the corners.
                const uint32_t cells = static_cast<uint32_t>((bottom - top + 1) * (right - left + 1));
                uint32_t& cell = grid[static_cast<size_t>(y) * width + x];
                // Only the byte at `shift` is replaced. A mean of bytes is at most 255, so it
                // cannot spill into the neighbouring byte.
                cell = (cell & ~(0xffu << shift)) | ((total / cells) << shift);
            }
        }
    }
}

}  // namespace

// Copies the drawable's alpha into a grid with a border of one pixel, blurs it and writes it to a
// new canvas. The shadow is a snapshot: later changes to the object's image do not reach it.
CanvasObject* ServiceObject::CreateShadow(EngineObject* object)
{
    if (object == nullptr)
        return nullptr;
    ImageHandle* drawable = object->GetDrawable();
    if (drawable == nullptr || drawable->SkipsDrawing())
        return nullptr;
    const int w = drawable->GetWidth();
    const int h = drawable->GetHeight();
    // The canvas is two pixels larger each way, so the limit is lowered by 2 to keep w + 2 within
    // kMaxSurfaceSide. These checks precede CreateCanvas, so a refusal leaves no canvas to remove.
    if (w < 0 || h < 0 || w > CanvasObject::kMaxSurfaceSide - 2 || h > CanvasObject::kMaxSurfaceSide - 2)
        return nullptr;
    CanvasObject* shadow = CreateCanvas(w + 2, h + 2, kNoColour);
    if (shadow == nullptr)
        return nullptr;
    shadow->SetPosition(object->GetLeft() + w / 2 + 2, object->GetTop() + h / 2 + 2);
    // The tiny step puts the shadow behind its object while leaving hardly any room for another
    // object's depth to fall between them.
    shadow->SetDepth(object->GetDepth() - 0.0000001);
    if (object->IsShown())
        shadow->Show();
    object->AddChild(shadow, LINK_FULL);

    const int gw = w + 2;
    const int gh = h + 2;
    // The zeroed border gives the blur somewhere to spread; without it the silhouette would be cut
    // off hard at its edges.
    std::vector<uint32_t> grid(static_cast<size_t>(gw) * static_cast<size_t>(gh), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (const uint32_t alpha = drawable->GetPixelAlpha(x, y))
                grid[static_cast<size_t>(y + 1) * gw + (x + 1)] = (alpha & 0xff) << 24;
    BoxBlur3(grid, gw, gh);
    // The grid has the canvas's own size, (w + 2) x (h + 2), so it is copied over in one run,
    // replacing the background.
    if (uint32_t* pixels = shadow->GetPixels())
        std::copy(grid.begin(), grid.end(), pixels);
    // The pixels were written directly, past any drawing call, so the canvas has to be marked for
    // repainting here.
    shadow->Invalidate();
    return shadow;
}

EngineObject* ServiceObject::FindObjectByName(const char* name)
{
    ObjectModule* objects = GetObjectModule();
    return objects && name ? objects->FindByName(name) : nullptr;
}

EngineObject* ServiceObject::FindObjectById(uint32_t id)
{
    ObjectModule* objects = GetObjectModule();
    return objects ? objects->FindById(id) : nullptr;
}

void ServiceObject::RemoveObject(EngineObject* object, int later)
{
    GameCore* core = GetCore();
    if (object == nullptr || core == nullptr)
        return;
    // Use this path when the caller may be running inside one of the object's own methods: the
    // object stays alive until the posted removal is carried out, and hiding it now takes it off
    // the screen meanwhile.
    if (later) {
        object->Hide();
        object->Invalidate();
        RemoveLater(object, nullptr);
        return;
    }
    // Sent, not posted, so the object is already deleted when this returns and the caller's
    // pointer must not be used again.
    core->SendEngineMessage(CORVANE_MODULE_OBJECT, OM_REMOVE_OBJECT, object->GetId(), 0);
}

// ---- sounds ----

uint32_t ServiceObject::PlaySound(const char* name, int32_t repeat, const EngineMessage* completion)
{
    // When this answers 0 for an absent module or a null name, the completion is not sent, so a
    // caller waiting for it has to check the channel.
    MusicModule* music = GetMusicModule();
    return music && name ? music->PlaySound(name, repeat, completion) : 0;
}

void ServiceObject::StopSound(uint32_t channel)
{
    if (MusicModule* music = GetMusicModule())
        music->Stop(channel);
}

void ServiceObject::ResumeSound(uint32_t channel, int restart)
{
    if (MusicModule* music = GetMusicModule())
        music->Resume(channel, restart);
}

void ServiceObject::PauseSound(uint32_t channel)
{
    if (MusicModule* music = GetMusicModule())
        music->Pause(channel);
}

void ServiceObject::FreeSound(const char* name)
{
    MusicModule* music = GetMusicModule();
    if (music && name)
        music->FreeSound(name);
}

void ServiceObject::StopAllSounds()
{
    if (MusicModule* music = GetMusicModule())
        music->StopAll();
}

void ServiceObject::SetMute(int mute)
{
    if (MusicModule* music = GetMusicModule())
        music->SetMute(mute);
}

// ---- event groups and cancelling ----

EventGroup* ServiceObject::BeginGroup()
{
    // The record is taken now, but the group opens when its message is handled. Timed actions
    // posted between this call and NextGroup or EndGroup fall into this step, because the messages
    // keep their order.
    ObjectModule* objects = GetObjectModule();
    EventGroup* group = objects ? objects->NewEventGroup() : nullptr;
    if (group)
        PostToObjects(OM_BEGIN_GROUP, MessageData(group));
    return group;
}

EventGroup* ServiceObject::NextGroup()
{
    ObjectModule* objects = GetObjectModule();
    // A step has a record of its own, separate from the one BeginGroup returned. When none is
    // available nothing is posted, so actions that follow stay in the current step.
    EventGroup* step = objects ? objects->NewEventGroup() : nullptr;
    if (step)
        PostToObjects(OM_NEXT_GROUP, MessageData(step));
    return step;
}

void ServiceObject::EndGroup()
{
    PostToObjects(OM_END_GROUP, 0);
}

void ServiceObject::CancelGroup(uint64_t groupId)
{
    // An id of 0 stands for no group and is dropped here.
    if (groupId != 0)
        PostToObjects(OM_CANCEL_GROUP, static_cast<uintptr_t>(groupId));
}

void ServiceObject::CancelObjectEvents(uint32_t objectId)
{
    // The cancel queues behind actions posted earlier in the same frame, so it reaches those too,
    // while actions posted after it go on.
    PostToObjects(OM_CANCEL_OBJECT_EVENTS, objectId);
}

void ServiceObject::CancelEvent(uint64_t eventId)
{
    // An id of 0xffffffff80000001 would travel as 0x80000001, and the sign extension at the
    // receiver restores it.
    PostToObjects(OM_CANCEL_EVENT, static_cast<uint32_t>(eventId));
}

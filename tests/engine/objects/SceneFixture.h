/*
 * Loads the object module and two scripted modules into one core, then adds a root that is never
 * shown. Frame moves the clock and updates the core. When that yields a draw list, the paint
 * handler copies it into lists and frees it, so tests compare plain values afterwards. Add
 * attaches shown objects under the root and notes their handles, which is how a draw node is
 * traced back to an object id.
 */
#pragma once
// A headless engine for object tests: a core on a fake clock with the object module, a
// recording paint module (1003) and a notice catcher (1010).

#include "engine/core/GameCore.h"
#include "engine/resources/ImageHandle.h"
#include "engine/paint/PaintModule.h"
#include "engine/objects/ObjectModule.h"
#include "platform/headless/BoxGlyphRasterizer.h"
#include "platform/headless/FakeClock.h"
#include "tests/support/ScriptedModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace objects_test {

// A copy of one draw list's contents, needed because the paint handler frees the list itself
// before returning.
struct DrawnList {
    std::vector<EngineRect> rectangles;
    std::vector<uint32_t> objectIds;  // from the drawables' tags
    std::vector<GeometryBlock> geometry;
};

// An object drawn with a plain handle; records the messages it handles.
class ProbeObject : public EngineObject {
public:
    int OnMessage(EngineMessage& message) override
    {
        // Recorded before the hook and the base class see it, so changes they make to the message
        // do not show in received.
        received.push_back(message);
        if (onMessage)
            onMessage(message);
        return EngineObject::OnMessage(message) + answerBonus;
    }
    int QueryMessage(const EngineMessage& message) override
    {
        queried.push_back(message);
        return 1;
    }
    ImageHandle* GetDrawable() override { return drawn ? &handle : nullptr; }

    std::vector<EngineMessage> received;
    std::vector<EngineMessage> queried;
    std::function<void(EngineMessage&)> onMessage;
    int answerBonus = 0;
    bool drawn = true;
    ImageHandle handle;
};

class SceneTest : public ::testing::Test {
protected:
    SceneTest() : core(clock)
    {
        auto paintModule = std::make_unique<testing_support::ScriptedModule>(CORVANE_MODULE_PAINT, "PaintModule");
        // The raw pointer is taken before ownership moves to the core, which keeps the module
        // alive. The same holds for the other modules and the rasterizer.
        paint = paintModule.get();
        paint->onMessage = [this](testing_support::ScriptedModule&, uint32_t type, uintptr_t data) {
            if (type == CORVANE_MSG_PAINT_RELEASE) {
                // The release message hands over ownership: first the record's contents are freed,
                // then the record itself.
                ImageRecord* record = MessagePointer<ImageRecord>(data);
                FreeImageRecord(record);
                delete record;
                ++releasedRecords;
                return;
            }
            if (type != CORVANE_MSG_PAINT_DRAW_LIST)
                return;
            DrawList* list = MessagePointer<DrawList>(data);
            DrawnList drawnList;
            for (int32_t i = 0; i < list->rectangleCount; ++i)
                drawnList.rectangles.push_back(list->rectangles[i]);
            for (DrawNode* n = list->firstNode; n; n = n->next) {
                drawnList.objectIds.push_back(Owner(n->drawable));
                drawnList.geometry.push_back(n->geometry);
            }
            lists.push_back(drawnList);
            // The handler owns the list it receives, so it is freed only after everything needed
            // has been copied.
            FreeDrawList(list);
        };
        auto noticeModule = std::make_unique<testing_support::ScriptedModule>(CORVANE_MODULE_NOTICE, "Notices");
        notices = noticeModule.get();
        auto rasterizer = std::make_unique<platform::BoxGlyphRasterizer>();
        glyphs = rasterizer.get();
        auto objectModule = std::make_unique<ObjectModule>(std::make_unique<TextRenderer>(std::move(rasterizer)));
        module = objectModule.get();
        core.LoadModule(std::move(objectModule), 1, 0);
        core.LoadModule(std::move(paintModule), 1, 0);
        core.LoadModule(std::move(noticeModule), 1, 0);
        module->SetViewSize(800, 600);
        // Centre (400, 300) with size 800 x 600 puts the view at {0, 0, 800, 600}, so scene and
        // view coordinates agree by default.
        module->SetViewCentre(400, 300);
        module->SetViewSize(800, 600);
        root = new ProbeObject();
        module->AddObject(root, nullptr);
        // Runs off whatever the set-up made dirty, then forgets it, so that lists starts empty in
        // each test.
        Frame();
        lists.clear();
    }

    // One engine frame, 20 ms after the previous one.
    void Frame(int milliseconds = 20)
    {
        // The clock moves first, so the update already sees the elapsed time.
        clock.AdvanceMilliseconds(milliseconds);
        core.Update();
    }

    // Compares addresses only and never dereferences, so entries of removed objects do no harm.
    // The first match wins; a handle not made by Add gives 0.
    uint32_t Owner(ImageHandle* handle)
    {
        for (auto& drawn : drawables)
            if (drawn.first == handle)
                return drawn.second;
        return 0;
    }

    // A shown object of the given size at (x, y), attached under the root.
    ProbeObject* Add(double x, double y, double width, double height)
    {
        auto* object = new ProbeObject();
        root->AddObject(object);
        drawables.emplace_back(&object->handle, object->GetId());
        object->SetSize(width, height);
        // (x, y) becomes the object's centre, not its corner.
        object->SetPosition(x, y);
        object->Show();
        object->Invalidate();
        return object;
    }

    // Declared before core, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    platform::FakeClock clock{1000000};
    GameCore core;
    ObjectModule* module = nullptr;
    testing_support::ScriptedModule* paint = nullptr;
    testing_support::ScriptedModule* notices = nullptr;
    ProbeObject* root = nullptr;
    // Handles of the objects made by Add, with their ids (the objects may be gone).
    std::vector<std::pair<ImageHandle*, uint32_t>> drawables;
    std::vector<DrawnList> lists;
    int releasedRecords = 0;
    platform::BoxGlyphRasterizer* glyphs = nullptr;  // the shared text renderer's
};

}  // namespace objects_test

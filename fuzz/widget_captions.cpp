// Captions from outside (player and table names, menu entries, hints from the hall) on
// the widgets that take them, in a small engine of their own per input (resources and
// objects with box glyphs): text buttons made and re-captioned, a popup menu's items
// added, found and laid out, a tooltip fitted with and without a width limit, each
// drawn by a frame. The first byte picks sizes; the rest, cut at NULs, are the captions.
#include "engine/core/GameCore.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/ServiceObject.h"
#include "engine/resources/ResourceModule.h"
#include "engine/text/TextRenderer.h"
#include "engine/widgets/PopupMenu.h"
#include "engine/widgets/TextButton.h"
#include "engine/widgets/ToolTip.h"
#include "platform/headless/BoxGlyphRasterizer.h"
#include "platform/headless/FakeClock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Captions(const uint8_t* data, size_t size)
{
    std::vector<std::string> captions(1);
    for (size_t i = 0; i < size && captions.size() <= 6; ++i) {
        if (data[i] == 0)
            captions.emplace_back();
        else
            captions.back() += static_cast<char>(data[i]);
    }
    return captions;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    platform::FakeClock clock(1'000'000);
    GameCore core(clock);
    auto objectModule =
        std::make_unique<ObjectModule>(std::make_unique<TextRenderer>(std::make_unique<platform::BoxGlyphRasterizer>()));
    ObjectModule* objects = objectModule.get();
    if (core.LoadModule(std::make_unique<ResourceModule>(), 1, 0) != CORVANE_RETURN_OK ||
        core.LoadModule(std::move(objectModule), 1, 0) != CORVANE_RETURN_OK)
        __builtin_trap();
    core.SetDefaultProperties();
    objects->SetViewSize(160, 120);
    objects->SetViewCentre(80, 60);
    auto* owner = new ServiceObject();
    objects->AddObject(owner, nullptr);

    const std::vector<std::string> captions = Captions(data + 1, size - 1);
    const int fontSize = data[0] % 24;
    const int width = 4 + data[0] % 90;

    auto* button = new TextButton();
    owner->AddObject(button);
    button->Create(captions[0].c_str(), width, 8 + fontSize, fontSize, 0xffffff, 0x000000, nullptr);
    button->Show();
    for (int state = TextButton::kNormal; state <= TextButton::kDisabled; ++state)
        button->SetState(state);
    button->SetText(captions.back().c_str());

    auto* menu = new PopupMenu();
    owner->AddObject(menu);
    menu->Create(width, 4 + fontSize, fontSize, 0xffffff);
    for (const std::string& caption : captions)
        menu->AddItem(caption.c_str(), EngineMessage(owner->GetId(), 1, 0, 0), 0x000000);
    menu->Layout();
    if (menu->FindItem(captions[0].c_str()) == nullptr)
        __builtin_trap();
    menu->Show();

    auto* tip = new ToolTip();
    owner->AddObject(tip);
    tip->SetText(captions[captions.size() / 2].c_str(), data[0] & 1 ? 0 : width);
    tip->Attach(button, captions[0].c_str(), width);
    tip->PlaceNear(button);

    clock.AdvanceMilliseconds(20);
    core.Update();
    return 0;
}

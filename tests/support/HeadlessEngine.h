#pragma once
// A whole headless engine for tests of engine objects and of the views built on them: the
// five modules the host window loads (resources, objects with box glyphs, the GDI paint module on a memory presenter
// and a fake decoder, music on recording devices, input on a recording cursor host), a
// notice catcher, the program folder in a temporary folder and an attached actor.

#include "engine/core/GameCore.h"
#include "engine/paint/GdiPaintModule.h"
#include "engine/sound/MusicModule.h"
#include "engine/resources/ResourceModule.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/ServiceObject.h"
#include "platform/headless/BoxGlyphRasterizer.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/MemoryPresenter.h"
#include "platform/headless/RecordingAudioBackend.h"
#include "platform/headless/RecordingCursorHost.h"
#include "platform/headless/RecordingMidiDevice.h"
#include "tests/support/FakeImageDecoder.h"
#include "tests/support/ScriptedModule.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A service object that records the messages it handles.
class Actor : public ServiceObject {
public:
    int OnMessage(EngineMessage& message) override
    {
        received.push_back(message);
        if (onMessage)
            onMessage(message);
        return ServiceObject::OnMessage(message);
    }
    std::vector<EngineMessage> received;
    std::function<void(EngineMessage&)> onMessage;
};

class HeadlessEngineTest : public ::testing::Test {
protected:
    static constexpr int kScreenWidth = 120;
    static constexpr int kScreenHeight = 90;

    HeadlessEngineTest() : core(clock)
    {
        auto resourceModule = std::make_unique<ResourceModule>();
        resources = resourceModule.get();
        auto objectModule = std::make_unique<ObjectModule>(
            std::make_unique<TextRenderer>(std::make_unique<platform::BoxGlyphRasterizer>()));
        objects = objectModule.get();
        auto paintModule = std::make_unique<GdiPaintModule>(presenter, decoder);
        paint = paintModule.get();
        auto audioBackend = std::make_unique<platform::RecordingAudioBackend>();
        audio = audioBackend.get();
        auto midiDevice = std::make_unique<platform::RecordingMidiDevice>();
        midi = midiDevice.get();
        auto musicModule = std::make_unique<MusicModule>(std::move(audioBackend), std::move(midiDevice));
        music = musicModule.get();
        auto inputModule = std::make_unique<InputModule>(cursors);
        input = inputModule.get();
        auto noticeModule = std::make_unique<testing_support::ScriptedModule>(CORVANE_MODULE_NOTICE, "Notices");
        EXPECT_EQ(core.LoadModule(std::move(resourceModule), 1, 1), CORVANE_RETURN_OK);
        EXPECT_EQ(core.LoadModule(std::move(objectModule), 1, 0), CORVANE_RETURN_OK);
        EXPECT_EQ(core.LoadModule(std::move(paintModule), 1, 1), CORVANE_RETURN_OK);
        EXPECT_EQ(core.LoadModule(std::move(musicModule), 1, 0), CORVANE_RETURN_OK);
        EXPECT_EQ(core.LoadModule(std::move(inputModule), 1, 1), CORVANE_RETURN_OK);
        core.LoadModule(std::move(noticeModule), 1, 0);
        core.SetDefaultProperties();
        paint->SetSize(kScreenWidth, kScreenHeight);
        objects->SetViewSize(kScreenWidth, kScreenHeight);
        objects->SetViewCentre(kScreenWidth / 2, kScreenHeight / 2);
        actor = new Actor();
        objects->AddObject(actor, nullptr);
        Frame();
    }

    // One engine frame, `milliseconds` after the previous one.
    void Frame(int milliseconds = 20)
    {
        clock.AdvanceMilliseconds(milliseconds);
        core.Update();
    }

    // Registers a w x h image "name" of one colour per frame (0xRRGGBB); the bytes stand
    // for a bitmap file, the fake decoder gives the pixels.
    void RegisterImage(const std::string& name, int w, int h, std::vector<uint32_t> frames = {0xFF0000})
    {
        decoder.image = testing_support::FakeImageDecoder::Solid(w, h, std::move(frames));
        NameKey key;
        resources->AddData(&key, name + ".bmp", std::make_unique<uint8_t[]>(4), 4);
        ASSERT_FALSE(key.IsZero());
    }
    ImageFrameInfo Image(const std::string& name)
    {
        ImageFrameInfo info{};
        actor->GetImage(&info, name.c_str(), 0);
        return info;
    }

    testing_support::TempFolder folder{true};
    platform::FakeClock clock{3'000'000};
    platform::MemoryPresenter presenter;
    testing_support::FakeImageDecoder decoder;
    platform::RecordingCursorHost cursors;
    GameCore core;
    ResourceModule* resources = nullptr;
    ObjectModule* objects = nullptr;
    GdiPaintModule* paint = nullptr;
    MusicModule* music = nullptr;
    platform::RecordingAudioBackend* audio = nullptr;
    platform::RecordingMidiDevice* midi = nullptr;
    InputModule* input = nullptr;
    Actor* actor = nullptr;
};

}  // namespace testing_support

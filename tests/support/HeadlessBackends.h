#pragma once
// The engine host window's backends for tests: a given clock, box glyphs for the object
// module's text renderer and a music module on recording audio and MIDI devices.

#include "engine/host/CCorvaneWnd.h"
#include "engine/objects/ObjectModule.h"
#include "engine/sound/MusicModule.h"
#include "platform/headless/BoxGlyphRasterizer.h"
#include "platform/headless/RecordingAudioBackend.h"
#include "platform/headless/RecordingMidiDevice.h"

#include <memory>

namespace testing_support {

inline EngineBackends HeadlessBackends(platform::Clock* clock)
{
    EngineBackends backends;
    backends.clock = clock;
    backends.makeObjectModule = [] {
        return std::make_unique<ObjectModule>(
            std::make_unique<TextRenderer>(std::make_unique<platform::BoxGlyphRasterizer>()));
    };
    backends.makeMusicModule = [] {
        return std::make_unique<MusicModule>(std::make_unique<platform::RecordingAudioBackend>(),
                                             std::make_unique<platform::RecordingMidiDevice>());
    };
    return backends;
}

}  // namespace testing_support

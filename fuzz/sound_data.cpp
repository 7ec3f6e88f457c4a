// Sound data from packages and the music settings. With the first byte's top bit clear
// the rest is a sound member ("wav", "ogg", "mp3" or "mid" by the next two bits): it is
// registered with the resource module and played, updated and freed by the music
// module on the SDL mixer (dummy audio driver) and a recording MIDI device. With it set
// the rest is the settings file, whose music values must be those the ini text holds.
#include "engine/core/GameCore.h"
#include "engine/resources/ResourceModule.h"
#include "engine/sound/MusicModule.h"
#include "engine/sound/MusicSettings.h"
#include "fuzz/ScratchFolder.h"
#include "platform/Files.h"
#include "platform/IniText.h"
#include "platform/Process.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/RecordingMidiDevice.h"
#include "platform/media/SystemMedia.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct SoundEngine {
    platform::FakeClock clock{1'000'000};
    GameCore core{clock};
    ResourceModule* resources = nullptr;
    MusicModule* music = nullptr;

    SoundEngine()
    {
        // No sound card: the mixer mixes into nothing, on its own thread as it would.
        platform::SetEnvironmentVariable("SDL_AUDIODRIVER", "dummy");
        platform::LimitSdlAllocations();
        auto resourceModule = std::make_unique<ResourceModule>();
        resources = resourceModule.get();
        auto musicModule = std::make_unique<MusicModule>(platform::CreateSdlMixerAudioBackend(),
                                                         std::make_unique<platform::RecordingMidiDevice>());
        music = musicModule.get();
        if (core.LoadModule(std::move(resourceModule), 1, 0) != CORVANE_RETURN_OK ||
            core.LoadModule(std::move(musicModule), 1, 0) != CORVANE_RETURN_OK)
            __builtin_trap();
    }
};

void PlayMember(std::string_view bytes, uint8_t pick)
{
    static SoundEngine engine;
    static const char* const names[] = {"fuzz.wav", "fuzz.ogg", "fuzz.mp3", "fuzz.mid"};
    const char* name = names[(pick >> 5) & 3];
    auto block = std::make_unique<uint8_t[]>(bytes.size());
    if (!bytes.empty())
        std::memcpy(block.get(), bytes.data(), bytes.size());
    NameKey key;
    engine.resources->AddData(&key, name, std::move(block), static_cast<uint32_t>(bytes.size()));
    const uint32_t channel = engine.music->PlaySoundByKey(MusicModule::SoundKeyOfPath(name), pick & 3, nullptr);
    for (int i = 0; i < 3; ++i) {
        engine.clock.AdvanceMilliseconds(150);
        engine.core.Update();
    }
    if (pick & 4)
        engine.music->Pause(channel);
    if (pick & 8)
        engine.music->Resume(channel, pick & 16);
    engine.music->IsPlaying(channel);
    engine.music->StopAll();
    engine.music->FreeSound(name);
    engine.resources->FreeResource(key);
}

void ReadSettings(std::string_view text)
{
    static const fuzz::ScratchFolder folder("music", true);
    if (!platform::WriteWholeFile(folder.Path() + MUSIC_SETTINGS_FILE, text))
        return;
    const MusicSettings settings = ReadMusicSettings();
    const platform::IniText ini(text);
    if (settings.soundFont != ini.Get(MUSIC_SETTINGS_SECTION, MUSIC_SOUNDFONT_KEY).value_or(MUSIC_DEFAULT_SOUNDFONT) ||
        settings.midiDriver != ini.Get(MUSIC_SETTINGS_SECTION, MUSIC_MIDI_DRIVER_KEY).value_or(""))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 0x80)
        ReadSettings(rest);
    else
        PlayMember(rest, data[0]);
    return 0;
}

#pragma once
// Module 1004: the sounds and music of the scene. Sounds are resources of the kind
// ".sound"; wav, ogg and mp3 play as streams of the audio backend, ".mid" and ".midi"
// through the MIDI stream player, which is always channel 0. Every sound started joins
// the playing list with a repeat count and an optional completion message; Update
// replays finished sounds until their count runs out, then posts the completion to the
// object module. Scene objects reach the module through their service operations
// (ServiceObject::PlaySound, ServiceObject::StopSound, ServiceObject::ResumeSound,
// ServiceObject::PauseSound, ServiceObject::FreeSound, ServiceObject::StopAllSounds,
// ServiceObject::SetMute and the timed ServiceObject::PlaySoundLater).
//
// Init fails when there is no ResourceModule or no audio output; the core then keeps no
// music module, and there is no MIDI either. GUI thread only.

#include "engine/core/EngineMessage.h"
#include "engine/core/EngineModule.h"
#include "engine/sound/MidiStreamPlayer.h"
#include "engine/resources/NameKey.h"
#include "platform/AudioBackend.h"
#include "platform/MidiDevice.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class ResourceModule;

// Where the program's settings name the SoundFont and the MIDI audio driver.
constexpr const char* MUSIC_SETTINGS_FILE = "zabrik.ini";
constexpr const char* MUSIC_SETTINGS_SECTION = "Sound";
constexpr const char* MUSIC_SOUNDFONT_KEY = "SoundFont";
constexpr const char* MUSIC_MIDI_DRIVER_KEY = "MidiDriver";
constexpr const char* MUSIC_DEFAULT_SOUNDFONT = "/usr/share/sounds/sf2/default-GM.sf2";

class MusicModule : public EngineModule {
public:
    // The program's module: SDL_mixer output and FluidSynth MIDI with the SoundFont named
    // in the settings.
    MusicModule();
    MusicModule(std::unique_ptr<platform::AudioBackend> audio, std::unique_ptr<platform::MidiDevice> midi);
    ~MusicModule() override;

    int Init() override;
    void Release() override;
    void Update() override;
    uint32_t GetId() const override { return CORVANE_MODULE_MUSIC; }
    const char* GetName() const override { return "MusicModule"; }
    // The ring is not dispatched; callers use the operations.
    int32_t OnMessage(uint32_t, uintptr_t, uint32_t) override { return 1; }
    uint32_t GetMaxQueue() const override { return 8096; }

    // While set, PlaySound and FreeSound do nothing; sounds already playing go on.
    virtual void SetMute(int mute);
    // Plays a sound by key, loading it on first use; the channel, or 0 (a MIDI piece,
    // or nothing played).
    virtual uint32_t PlaySoundByKey(const NameKey& key, int32_t repeat, const EngineMessage* completion);
    // Key = base name of the path + ".sound". 0 without output or while muted.
    virtual uint32_t PlaySound(std::string_view path, int32_t repeat, const EngineMessage* completion);
    virtual void SetVolume(float volume);
    virtual float GetVolume();
    // Frees the sound of the path (a stream, or the MIDI player of that piece); its list
    // entries end with their completions.
    virtual void FreeSound(std::string_view path);
    virtual void Pause(uint32_t channel);
    virtual void Stop(uint32_t channel);
    virtual void Resume(uint32_t channel, int restart);
    virtual void StopAll();
    // 0 stopped, 1 playing, 2 stalled, 3 paused; channel 0: the MIDI player's flag.
    virtual uint32_t IsPlaying(uint32_t channel);
    // Loads a resource into a stream (channel out) or into a new MIDI player (channel 0).
    virtual int LoadSound(const NameKey& key, uint32_t* channel);
    virtual uint32_t PlayChannel(uint32_t channel, int32_t repeat, const EngineMessage* completion);
    virtual int PlayMidi(int32_t repeat, const EngineMessage* completion);
    virtual void PostCompletion(const EngineMessage& message);

    int IsMuted() const { return mute_; }
    size_t GetPlayingCount() const { return playing_.size(); }
    size_t GetLoadedCount() const { return sounds_.size(); }
    MidiStreamPlayer* GetMidiPlayer() const { return midiPlayer_.get(); }
    // The key a path's sound is known by.
    static NameKey SoundKeyOfPath(std::string_view path);

private:
    struct PlayingEntry {
        uint32_t channel; // 0: the MIDI player
        int32_t repeat;   // plays left; 0 or less at the start: without end
        EngineMessage completion;
    };
    struct LoadedSound {
        platform::AudioChannel stream = 0;
        std::unique_ptr<uint8_t[]> bytes; // the stream plays them in place
    };

    void Append(uint32_t channel, int32_t repeat, const EngineMessage* completion);
    // Unlinks every entry of the channel and posts their completions.
    void EndEntries(uint32_t channel);
    void DropMidiPlayer();

    std::unique_ptr<platform::AudioBackend> audio_;
    std::unique_ptr<platform::MidiDevice> midiDevice_;
    bool initialised_ = false;
    int mute_ = 0;
    float volume_ = 1.0f;
    std::list<PlayingEntry> playing_;
    ResourceModule* resources_ = nullptr;
    std::map<NameKey, LoadedSound> sounds_;
    std::unique_ptr<MidiStreamPlayer> midiPlayer_;
    NameKey midiKey_; // the piece the MIDI player holds
};

#pragma once
// The program's numbered sounds: "sound/<id>.wav" in the program folder, played from
// memory one at a time, as a new sound replaces the one playing. The flags are the
// classic ones: asynchronous and loop are honoured (a loop never blocks), the memory and
// no-default flags are implied. GUI thread only.

#include "platform/AudioBackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

constexpr uint32_t SND_ASYNC = 0x0001;
constexpr uint32_t SND_NODEFAULT = 0x0002;
constexpr uint32_t SND_MEMORY = 0x0004;
constexpr uint32_t SND_LOOP = 0x0008;

class ResourceSoundPlayer {
public:
    // Sleeps for the given milliseconds while a synchronous sound plays.
    using Pause = std::function<void(uint32_t milliseconds)>;

    // The backend must be initialised by its owner and outlive the player.
    explicit ResourceSoundPlayer(platform::AudioBackend& audio, Pause pause = {});
    ~ResourceSoundPlayer();
    ResourceSoundPlayer(const ResourceSoundPlayer&) = delete;
    ResourceSoundPlayer& operator=(const ResourceSoundPlayer&) = delete;

    // Plays sound `id`; without SND_ASYNC returns when it has ended. False (and the
    // sound playing goes on) when the file is missing or does not decode.
    bool Play(int id, uint32_t flags);
    void Stop();

    // The program path of sound `id`.
    static std::string SoundPath(int id);

private:
    platform::AudioBackend& audio_;
    Pause pause_;
    platform::AudioChannel stream_ = 0;
    std::unique_ptr<std::string> bytes_;  // the stream plays them in place
};

// The player PlayResourceSound uses (null: none); the owner clears it before it goes.
void SetResourceSoundPlayer(ResourceSoundPlayer* player);
// Plays through that player; false without one.
bool PlayResourceSound(int id, uint32_t flags);

#pragma once
// Audio output for sounds played from memory (wav, ogg, mp3). A stream is one sound;
// its handle is also its channel, so a stream plays on one channel at a time. GUI thread
// only.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

using AudioChannel = uint32_t; // 0: none

// Answers of ChannelIsActive.
constexpr uint32_t AUDIO_CHANNEL_STOPPED = 0; // stopped, ended or unknown
constexpr uint32_t AUDIO_CHANNEL_PLAYING = 1;
constexpr uint32_t AUDIO_CHANNEL_STALLED = 2;
constexpr uint32_t AUDIO_CHANNEL_PAUSED = 3;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Opens the output; false when there is none (no device, no driver).
    virtual bool Init(void* window) = 0;
    virtual bool Start() = 0;
    // Master volume, 0 to 1.
    virtual float GetVolume() = 0;
    virtual bool SetVolume(float volume) = 0;
    // A stream of the sound in the bytes; 0 when they are not a sound it can decode. The
    // bytes stay the caller's and must outlive the stream.
    virtual AudioChannel StreamCreateFromMemory(const uint8_t* data, size_t length) = 0;
    virtual bool StreamFree(AudioChannel stream) = 0;
    // Starts the channel, or resumes it when paused; `restart` starts it from the
    // beginning even when it is playing or paused. A stopped or ended channel starts
    // from the beginning.
    virtual bool ChannelPlay(AudioChannel channel, bool restart) = 0;
    // Starts the channel from the beginning and repeats it until it is stopped.
    virtual bool ChannelPlayLooping(AudioChannel channel) = 0;
    virtual bool ChannelPause(AudioChannel channel) = 0;
    virtual bool ChannelStop(AudioChannel channel) = 0;
    virtual uint32_t ChannelIsActive(AudioChannel channel) = 0;
    // Stops every channel.
    virtual void Stop() = 0;
    // Frees every stream and closes the output.
    virtual void Free() = 0;
};

// A backend of the installed kind (platform/MediaBackends.h; the media one plays
// through SDL_mixer); null when none is installed.
std::unique_ptr<AudioBackend> CreateAudioBackend();

} // namespace platform

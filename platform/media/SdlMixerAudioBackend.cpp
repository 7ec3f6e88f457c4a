// Audio on SDL_mixer: each stream is a decoded chunk played on a mixer channel of its
// own choosing.

#include "platform/AudioBackend.h"
#include "platform/media/SystemMedia.h"

#include <algorithm>
#include <map>

#include <SDL.h>
#include <SDL_mixer.h>

namespace platform {

namespace {

// Decodes audio held in memory into SDL_mixer chunks and plays them by handle.
// StreamCreateFromMemory stores a chunk under a new handle, and the Channel methods look it up and
// start, pause or stop it on whichever mixer channel was free. The mixer reuses channel numbers,
// so a stored number is trusted only after IsOnItsChannel has compared the chunk. Init must
// succeed before streams can be made, and Free drops the streams and the device together.
class SdlMixerAudioBackend : public AudioBackend {
public:
    ~SdlMixerAudioBackend() override { Free(); }

    bool Init(void*) override
    {
        if (open_) {
            return true;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false;
        }
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        // A device that will not open undoes the two steps before it, so Init can be tried again.
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // Up to 32 streams can sound at once; with all channels taken, Mix_PlayChannel returns -1
        // and the play call reports false.
        Mix_AllocateChannels(32);
        open_ = true;
        return true;
    }

    bool Start() override
    {
        if (!open_) {
            return false;
        }
        Mix_Resume(-1);
        return true;
    }

    float GetVolume() override
    {
        if (!open_) {
            return 1.0f;
        }
        // Passing -1 reads the volume without changing it.
        return static_cast<float>(Mix_MasterVolume(-1)) / MIX_MAX_VOLUME;
    }

    bool SetVolume(float volume) override
    {
        if (!open_) {
            return false;
        }
        volume = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f; // NaN too
        // Adding 0.5 rounds to the nearest step: 0.7 of 128 is 89.6, which becomes 90 rather than
        // 89.
        Mix_MasterVolume(static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
        return true;
    }

    AudioChannel StreamCreateFromMemory(const uint8_t* data, size_t length) override
    {
        // SDL takes the length as an int, hence the upper limit.
        if (!open_ || !data || length == 0 || length > 0x7FFFFFFF) {
            return 0;
        }
        SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(length));
        if (!source) {
            return 0;
        }
        // The 1 makes the mixer close the source, on failure too. The chunk holds its own decoded
        // samples, so the caller's data is needed only during this call.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 1);
        if (!chunk) {
            return 0;
        }
        AudioChannel handle = nextHandle_++;
        // 0 means failure to callers, so a counter that wraps skips it.
        if (nextHandle_ == 0) {
            nextHandle_ = 1;
        }
        streams_[handle] = Stream{chunk, -1};
        return handle;
    }

    bool StreamFree(AudioChannel stream) override
    {
        auto found = streams_.find(stream);
        if (found == streams_.end()) {
            return false;
        }
        if (IsOnItsChannel(found->second)) {
            Mix_HaltChannel(found->second.mixChannel);
        }
        Mix_FreeChunk(found->second.chunk);
        streams_.erase(found);
        return true;
    }

    bool ChannelPlay(AudioChannel channel, bool restart) override
    {
        Stream* stream = Find(channel);
        if (!stream) {
            return false;
        }
        // A stream still on its channel is resumed where it stands unless a restart is asked for.
        // One that has ended, or was never played, starts from the beginning on a free channel.
        if (IsOnItsChannel(*stream)) {
            if (!restart) {
                Mix_Resume(stream->mixChannel);
                return true;
            }
            Mix_HaltChannel(stream->mixChannel);
        }
        int mixChannel = Mix_PlayChannel(-1, stream->chunk, 0);
        if (mixChannel < 0) {
            stream->mixChannel = -1;
            return false;
        }
        stream->mixChannel = mixChannel;
        return true;
    }

    bool ChannelPlayLooping(AudioChannel channel) override
    {
        Stream* stream = Find(channel);
        if (!stream) {
            return false;
        }
        if (IsOnItsChannel(*stream)) {
            Mix_HaltChannel(stream->mixChannel);
        }
        // The last -1 loops without end; a failed start stores -1, the same mark as a stream never
        // played.
        stream->mixChannel = Mix_PlayChannel(-1, stream->chunk, -1);
        return stream->mixChannel >= 0;
    }

    bool ChannelPause(AudioChannel channel) override
    {
        Stream* stream = Find(channel);
        if (!stream || !IsOnItsChannel(*stream)) {
            return false;
        }
        Mix_Pause(stream->mixChannel);
        return true;
    }

    bool ChannelStop(AudioChannel channel) override
    {
        Stream* stream = Find(channel);
        if (!stream) {
            return false;
        }
        if (IsOnItsChannel(*stream)) {
            Mix_HaltChannel(stream->mixChannel);
        }
        stream->mixChannel = -1;
        return true;
    }

    uint32_t ChannelIsActive(AudioChannel channel) override
    {
        Stream* stream = Find(channel);
        if (!stream || !IsOnItsChannel(*stream)) {
            return AUDIO_CHANNEL_STOPPED;
        }
        // Mix_Playing also counts paused channels, so the paused state needs its own test.
        return Mix_Paused(stream->mixChannel) ? AUDIO_CHANNEL_PAUSED : AUDIO_CHANNEL_PLAYING;
    }

    void Stop() override
    {
        if (open_) {
            Mix_HaltChannel(-1);
        }
    }

    void Free() override
    {
        if (!open_) {
            return;
        }
        // Sound stops before the chunks go, and the chunks go before the device closes. Clearing
        // open_ lets the destructor run after an explicit Free without closing twice.
        Mix_HaltChannel(-1);
        for (auto& [handle, stream] : streams_) {
            Mix_FreeChunk(stream.chunk);
        }
        streams_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_ = false;
    }

private:
    struct Stream {
        Mix_Chunk* chunk;
        int mixChannel; // -1 until played
    };

    Stream* Find(AudioChannel channel)
    {
        auto found = streams_.find(channel);
        return found == streams_.end() ? nullptr : &found->second;
    }

    // The mixer channel still plays (or holds paused) this stream's chunk.
    static bool IsOnItsChannel(const Stream& stream)
    {
        // Once a sound ends, its number may serve another stream; comparing the chunk keeps this
        // stream from halting or pausing that one.
        return stream.mixChannel >= 0 && Mix_Playing(stream.mixChannel) &&
               Mix_GetChunk(stream.mixChannel) == stream.chunk;
    }

    bool open_ = false;
    AudioChannel nextHandle_ = 1;
    std::map<AudioChannel, Stream> streams_;
};

} // namespace

std::unique_ptr<AudioBackend> CreateSdlMixerAudioBackend()
{
    return std::make_unique<SdlMixerAudioBackend>();
}

} // namespace platform

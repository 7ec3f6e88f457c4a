#pragma once
// An audio backend for tests: streams are records of the bytes they were made from,
// every call is recorded, and a playing channel ends only when the test says so.

#include "platform/AudioBackend.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

class RecordingAudioBackend : public AudioBackend {
public:
    bool Init(void* window) override;
    bool Start() override;
    float GetVolume() override;
    bool SetVolume(float volume) override;
    AudioChannel StreamCreateFromMemory(const uint8_t* data, size_t length) override;
    bool StreamFree(AudioChannel stream) override;
    bool ChannelPlay(AudioChannel channel, bool restart) override;
    bool ChannelPlayLooping(AudioChannel channel) override;
    bool ChannelPause(AudioChannel channel) override;
    bool ChannelStop(AudioChannel channel) override;
    uint32_t ChannelIsActive(AudioChannel channel) override;
    void Stop() override;
    void Free() override;

    // The channel's sound reaches its end (a looping one begins again).
    void FinishChannel(AudioChannel channel);
    // Init answers false (no output).
    void FailInit() { failInit_ = true; }
    // Streams are refused from now on (bytes that do not decode).
    void RefuseStreams() { refuseStreams_ = true; }

    // "Play 3 restart", "Stop 3", ... in order.
    const std::vector<std::string>& Calls() const { return calls_; }
    size_t CountCalls(const std::string& call) const;
    void ClearCalls() { calls_.clear(); }
    bool IsInitialised() const { return initialised_; }
    size_t StreamCount() const { return streams_.size(); }
    // The bytes a live stream was made from (empty when it is not live).
    std::string StreamBytes(AudioChannel stream) const;
    // How often the channel was started from the beginning.
    int StartCount(AudioChannel channel) const;
    // Whether the channel was last started to repeat until stopped.
    bool IsLooping(AudioChannel channel) const;
    void* Window() const { return window_; }

private:
    struct Stream {
        std::string bytes;
        uint32_t state = AUDIO_CHANNEL_STOPPED;
        int starts = 0;
        bool looping = false;
    };

    bool failInit_ = false;
    bool refuseStreams_ = false;
    bool initialised_ = false;
    void* window_ = nullptr;
    float volume_ = 0.8f;
    AudioChannel next_ = 1;
    std::map<AudioChannel, Stream> streams_;
    std::vector<std::string> calls_;
};

} // namespace platform

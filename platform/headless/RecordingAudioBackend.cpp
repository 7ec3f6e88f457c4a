/*
 * Plays no sound: each stream is a map entry whose state, start count and looping flag move as the
 * calls ask. Init has to succeed before streams can be created, and the handle returned is the key
 * for all later channel calls. Calls that act are logged as text before their outcome is known, so
 * refused ones appear too. Time does not pass by itself; FinishChannel stands for a sound reaching
 * its end.
 */
#include "platform/headless/RecordingAudioBackend.h"

#include <algorithm>

namespace platform {

bool RecordingAudioBackend::Init(void* window)
{
    calls_.push_back("Init");
    if (failInit_) {
        return false;
    }
    initialised_ = true;
    window_ = window;
    return true;
}

bool RecordingAudioBackend::Start()
{
    calls_.push_back("Start");
    return initialised_;
}

// Leaves no entry in the call list, and neither does ChannelIsActive.
float RecordingAudioBackend::GetVolume()
{
    return volume_;
}

bool RecordingAudioBackend::SetVolume(float volume)
{
    calls_.push_back("SetVolume");
    volume_ = volume;
    return true;
}

// Copies the bytes, so the caller may release its buffer afterwards. Handles count up from 1 and
// are not reused, even after Free, which leaves 0 to mean failure.
AudioChannel RecordingAudioBackend::StreamCreateFromMemory(const uint8_t* data, size_t length)
{
    calls_.push_back("Create");
    if (!initialised_ || !data || length == 0 || refuseStreams_) {
        return 0;
    }
    AudioChannel handle = next_++;
    streams_[handle].bytes.assign(reinterpret_cast<const char*>(data), length);
    return handle;
}

bool RecordingAudioBackend::StreamFree(AudioChannel stream)
{
    calls_.push_back("Free " + std::to_string(stream));
    return streams_.erase(stream) != 0;
}

bool RecordingAudioBackend::ChannelPlay(AudioChannel channel, bool restart)
{
    calls_.push_back("Play " + std::to_string(channel) + (restart ? " restart" : ""));
    auto found = streams_.find(channel);
    if (found == streams_.end()) {
        return false;
    }
    Stream& stream = found->second;
    // A paused channel played without restart resumes: its start count and looping flag stay.
    // Play, pause, play gives 1 start; a further play with restart makes it 2 and ends looping.
    if (restart || stream.state == AUDIO_CHANNEL_STOPPED) {
        ++stream.starts;
        stream.looping = false;
    }
    stream.state = AUDIO_CHANNEL_PLAYING;
    return true;
}

bool RecordingAudioBackend::ChannelPlayLooping(AudioChannel channel)
{
    calls_.push_back("Loop " + std::to_string(channel));
    auto found = streams_.find(channel);
    if (found == streams_.end()) {
        return false;
    }
    // Counts as a new start whatever the state was, even when the channel was paused.
    ++found->second.starts;
    found->second.looping = true;
    found->second.state = AUDIO_CHANNEL_PLAYING;
    return true;
}

bool RecordingAudioBackend::ChannelPause(AudioChannel channel)
{
    calls_.push_back("Pause " + std::to_string(channel));
    auto found = streams_.find(channel);
    // Only a playing channel can be paused; a second pause in a row returns false.
    if (found == streams_.end() || found->second.state != AUDIO_CHANNEL_PLAYING) {
        return false;
    }
    found->second.state = AUDIO_CHANNEL_PAUSED;
    return true;
}

bool RecordingAudioBackend::ChannelStop(AudioChannel channel)
{
    calls_.push_back("Stop " + std::to_string(channel));
    auto found = streams_.find(channel);
    if (found == streams_.end()) {
        return false;
    }
    found->second.state = AUDIO_CHANNEL_STOPPED;
    return true;
}

uint32_t RecordingAudioBackend::ChannelIsActive(AudioChannel channel)
{
    auto found = streams_.find(channel);
    return found == streams_.end() ? AUDIO_CHANNEL_STOPPED : found->second.state;
}

// Streams stay alive and can be played again, unlike after Free.
void RecordingAudioBackend::Stop()
{
    calls_.push_back("StopAll");
    for (auto& [handle, stream] : streams_) {
        stream.state = AUDIO_CHANNEL_STOPPED;
    }
}

// All handles become unknown, and Start and stream creation fail until Init succeeds again.
void RecordingAudioBackend::Free()
{
    calls_.push_back("FreeAll");
    streams_.clear();
    initialised_ = false;
}

void RecordingAudioBackend::FinishChannel(AudioChannel channel)
{
    auto found = streams_.find(channel);
    if (found == streams_.end()) {
        return;
    }
    // A looping channel that is paused does not begin again; it falls through and becomes stopped.
    if (found->second.looping && found->second.state == AUDIO_CHANNEL_PLAYING) {
        ++found->second.starts; // a looping sound begins again
        return;
    }
    found->second.state = AUDIO_CHANNEL_STOPPED;
}

// Matches the whole text: "Play 3" does not count "Play 3 restart".
size_t RecordingAudioBackend::CountCalls(const std::string& call) const
{
    return static_cast<size_t>(std::count(calls_.begin(), calls_.end(), call));
}

std::string RecordingAudioBackend::StreamBytes(AudioChannel stream) const
{
    auto found = streams_.find(stream);
    return found == streams_.end() ? std::string() : found->second.bytes;
}

int RecordingAudioBackend::StartCount(AudioChannel channel) const
{
    auto found = streams_.find(channel);
    return found == streams_.end() ? 0 : found->second.starts;
}

// Stopping does not clear the flag, so this can be true for a silent channel.
bool RecordingAudioBackend::IsLooping(AudioChannel channel) const
{
    auto found = streams_.find(channel);
    return found != streams_.end() && found->second.looping;
}

} // namespace platform

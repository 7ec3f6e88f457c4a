/*
 * Plays a numbered sound by reading its whole file into memory and opening a backend stream over
 * those bytes. The player owns the current stream and its bytes as a pair, and Stop releases both.
 * PlayResourceSound reaches the registered player through a shared pointer that doesn't own it.
 */
#include "framework/app/ResourceSound.h"

#include "platform/Files.h"
#include "platform/GuiWait.h"

#include <atomic>
#include <chrono>

namespace {

constexpr uint32_t kSyncPollMilliseconds = 20;

std::atomic<ResourceSoundPlayer*> g_player{nullptr};

}  // namespace

ResourceSoundPlayer::ResourceSoundPlayer(platform::AudioBackend& audio, Pause pause)
    : audio_(audio), pause_(std::move(pause))
{
    if (!pause_) {
        pause_ = [](uint32_t milliseconds) { platform::GuiSleep(std::chrono::milliseconds(milliseconds)); };
    }
}

ResourceSoundPlayer::~ResourceSoundPlayer()
{
    Stop();
}

std::string ResourceSoundPlayer::SoundPath(int id)
{
    return "sound/" + std::to_string(id) + ".wav";
}

bool ResourceSoundPlayer::Play(int id, uint32_t flags)
{
    auto bytes = std::make_unique<std::string>();
    // An empty file counts as a missing one.
    if (!platform::ReadWholeFile(platform::ResolvePath(SoundPath(id)), *bytes) || bytes->empty()) {
        return false;
    }
    platform::AudioChannel stream =
        audio_.StreamCreateFromMemory(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    if (stream == 0) {
        return false;
    }
    // The old sound ends here, after the new stream has opened, so the failures above leave it
    // playing.
    Stop();
    stream_ = stream;
    // Moving the pointer leaves the string where it is, so the address given to the stream stays
    // valid.
    bytes_ = std::move(bytes);
    // Returns before the wait below, which a loop would never leave.
    if (flags & SND_LOOP) {
        return audio_.ChannelPlayLooping(stream_);
    }
    if (!audio_.ChannelPlay(stream_, true)) {
        return false;
    }
    if (!(flags & SND_ASYNC)) {
        while (audio_.ChannelIsActive(stream_) == platform::AUDIO_CHANNEL_PLAYING) {
            pause_(kSyncPollMilliseconds);
        }
    }
    return true;
}

void ResourceSoundPlayer::Stop()
{
    // The stream goes before the bytes it reads from.
    if (stream_ != 0) {
        audio_.ChannelStop(stream_);
        audio_.StreamFree(stream_);
        stream_ = 0;
    }
    bytes_.reset();
}

void SetResourceSoundPlayer(ResourceSoundPlayer* player)
{
    g_player.store(player);
}

bool PlayResourceSound(int id, uint32_t flags)
{
    ResourceSoundPlayer* player = g_player.load();
    return player && player->Play(id, flags);
}

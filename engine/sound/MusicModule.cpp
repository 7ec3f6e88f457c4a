/*
 * Plays decoded sounds through an audio backend and MIDI pieces through a single player, with
 * channel 0 standing for that player and other numbers for backend streams. A play request looks
 * for a loaded stream, loads the resource on a miss, starts it and appends an entry to playing_.
 * Update polls those entries: an idle channel is either started again or has its entry removed and
 * its completion posted. Nothing loads until Init has succeeded, because loading and the backend
 * calls are guarded by initialised_.
 */
#include "engine/sound/MusicModule.h"

#include "engine/core/EngineFiles.h"
#include "engine/core/GameCore.h"
#include "engine/resources/ResourceModule.h"
#include "engine/sound/MusicSettings.h"

#include <vector>

namespace {

// Resources carry only a hash of their extension, so the test compares hashes, leading dot
// included. The two constants are computed once, on the first call.
bool IsMidiExtension(uint32_t extensionHash)
{
    static const uint32_t mid = RsHash(".mid");
    static const uint32_t midi = RsHash(".midi");
    return extensionHash == mid || extensionHash == midi;
}

std::unique_ptr<platform::MidiDevice> SettingsMidiDevice()
{
    const MusicSettings settings = ReadMusicSettings();
    return platform::CreateMidiDevice(settings.soundFont, settings.midiDriver);
}

} // namespace

MusicModule::MusicModule() : MusicModule(platform::CreateAudioBackend(), SettingsMidiDevice())
{
}

// Either pointer may be null: Init refuses to start without audio, and LoadSound refuses MIDI
// pieces without a device.
MusicModule::MusicModule(std::unique_ptr<platform::AudioBackend> audio,
                         std::unique_ptr<platform::MidiDevice> midi)
    : audio_(std::move(audio)), midiDevice_(std::move(midi))
{
}

MusicModule::~MusicModule()
{
    // The player holds a reference to midiDevice_, so it has to go while the device still exists.
    midiPlayer_.reset();
    playing_.clear();
    if (initialised_) {
        audio_->Stop();
        audio_->Free();
    }
    // Streams were created over the bytes held in sounds_, so the backend is shut down before
    // those bytes are freed.
    sounds_.clear();
}

// Paths with the same base name give the same key and therefore share one loaded sound.
NameKey MusicModule::SoundKeyOfPath(std::string_view path)
{
    return NameKey(GetFileBaseName(path) + ".sound");
}

int MusicModule::Init()
{
    resources_ = dynamic_cast<ResourceModule*>(FindModule(CORVANE_MODULE_RESOURCE));
    if (!resources_ || !audio_) {
        return 0;
    }
    if (!audio_->Init(GetCore() ? GetCore()->GetHostWindow() : nullptr)) {
        return 0;
    }
    audio_->Start();
    volume_ = audio_->GetVolume();
    initialised_ = true;
    SetTickInterval(100);
    return 1;
}

void MusicModule::Release()
{
    if (!initialised_) {
        return;
    }
    audio_->Stop();
    audio_->Free();
    sounds_.clear();
    // Keeps the destructor from stopping and freeing the backend a second time.
    initialised_ = false;
}

void MusicModule::Update()
{
    if (midiPlayer_) {
        // Runs before the polling below, so a piece that has ended is closed and prepared from its
        // start before Resume plays it again.
        midiPlayer_->Service();
    }
    for (auto it = playing_.begin(); it != playing_.end();) {
        if (IsPlaying(it->channel) != 0) {
            ++it;
            continue;
        }
        // repeat counts the plays still owed, including the one just ended: 3 goes to 2 and 1 with
        // a restart each time, then to 0 and completes. A count of 0 steps to -1 and keeps
        // restarting.
        if (--it->repeat == 0) {
            EngineMessage completion = it->completion;
            it = playing_.erase(it);
            PostCompletion(completion);
            continue;
        }
        Resume(it->channel, 1);
        ++it;
    }
}

void MusicModule::SetMute(int mute)
{
    mute_ = mute;
}

// Returns the stream's channel, or 0 both on failure and for a MIDI piece. MIDI is never entered
// in sounds_, so each play of it goes through LoadSound again and gets a new player.
uint32_t MusicModule::PlaySoundByKey(const NameKey& key, int32_t repeat, const EngineMessage* completion)
{
    auto found = sounds_.find(key);
    if (found != sounds_.end()) {
        return PlayChannel(found->second.stream, repeat, completion);
    }
    uint32_t channel = 0;
    if (!LoadSound(key, &channel)) {
        return 0;
    }
    if (channel != 0) {
        return PlayChannel(channel, repeat, completion);
    }
    PlayMidi(repeat, completion);
    return 0;
}

uint32_t MusicModule::PlaySound(std::string_view path, int32_t repeat, const EngineMessage* completion)
{
    if (!initialised_ || mute_) {
        return 0;
    }
    return PlaySoundByKey(SoundKeyOfPath(path), repeat, completion);
}

void MusicModule::SetVolume(float volume)
{
    volume_ = volume;
    if (initialised_) {
        audio_->SetVolume(volume);
    }
}

float MusicModule::GetVolume()
{
    return initialised_ ? audio_->GetVolume() : volume_;
}

void MusicModule::FreeSound(std::string_view path)
{
    if (!initialised_ || mute_) {
        return;
    }
    NameKey key = SoundKeyOfPath(path);
    auto found = sounds_.find(key);
    if (found != sounds_.end()) {
        platform::AudioChannel stream = found->second.stream;
        // The stream is freed before erase releases the bytes it was created from; the local copy
        // keeps the channel number for EndEntries.
        audio_->StreamFree(stream);
        sounds_.erase(found);
        EndEntries(stream);
        return;
    }
    // Only the piece the player holds; another unknown path frees nothing.
    if (midiPlayer_ && key == midiKey_) {
        DropMidiPlayer();
    }
}

void MusicModule::Pause(uint32_t channel)
{
    if (channel == 0) {
        if (midiPlayer_) {
            midiPlayer_->Pause();
        }
        return;
    }
    if (initialised_) {
        audio_->ChannelPause(channel);
    }
}

void MusicModule::Stop(uint32_t channel)
{
    if (channel == 0) {
        if (midiPlayer_) {
            // Passing true leaves the stream open again at the start of the music, ready for a
            // later Play.
            midiPlayer_->Stop(true);
        }
        return;
    }
    for (auto it = playing_.begin(); it != playing_.end(); ++it) {
        if (it->channel == channel) {
            EngineMessage completion = it->completion;
            playing_.erase(it);
            PostCompletion(completion);
            break;
        }
    }
    if (initialised_) {
        audio_->ChannelStop(channel);
    }
}

void MusicModule::Resume(uint32_t channel, int restart)
{
    if (channel == 0) {
        if (midiPlayer_) {
            // Looping stays off so that the piece ends and Update can count its repeats; restart
            // has no effect on channel 0.
            midiPlayer_->Play(false);
        }
        return;
    }
    if (initialised_) {
        audio_->ChannelPlay(channel, restart != 0);
    }
}

void MusicModule::StopAll()
{
    while (!playing_.empty()) {
        // Copied because pop_front destroys the entry before its completion is posted.
        PlayingEntry entry = playing_.front();
        if (entry.channel == 0) {
            if (midiPlayer_) {
                midiPlayer_->Stop(true);
            }
        } else if (initialised_) {
            audio_->ChannelStop(entry.channel);
        }
        playing_.pop_front();
        PostCompletion(entry.completion);
    }
}

uint32_t MusicModule::IsPlaying(uint32_t channel)
{
    if (channel == 0) {
        return midiPlayer_ ? static_cast<uint32_t>(midiPlayer_->IsPlaying()) : 0;
    }
    return initialised_ ? audio_->ChannelIsActive(channel) : 0;
}

// Returns 1 with a nonzero channel for a stream, 1 with channel 0 for a MIDI piece, and 0 on
// failure.
int MusicModule::LoadSound(const NameKey& key, uint32_t* channel)
{
    if (!initialised_ || !resources_ || !resources_->HasResource(key)) {
        return 0;
    }
    ResourceRecord* record = resources_->LoadResource(key);
    if (!record || !record->data) {
        return 0;
    }
    if (!IsMidiExtension(record->extensionHash)) {
        platform::AudioChannel stream = audio_->StreamCreateFromMemory(record->data.get(), record->length);
        if (stream == 0) {
            // Not a sound the backend decodes: the bytes stay with the resource.
            return 0;
        }
        // The entry is made only once the stream exists, so a failed decode leaves no empty sound
        // behind. Moving the pointer keeps the bytes at the address the stream was given.
        LoadedSound& sound = sounds_[key];
        sound.stream = stream;
        sound.bytes = std::move(record->data);
        if (channel) {
            *channel = stream;
        }
        return 1;
    }
    if (!midiDevice_) {
        return 0;
    }
    // The old player closes its stream before the new one opens on the same device. If Load then
    // fails, no piece is held at all.
    DropMidiPlayer();
    std::vector<uint8_t> bytes(record->data.get(), record->data.get() + record->length);
    record->data.reset();
    auto player = std::make_unique<MidiStreamPlayer>(*midiDevice_);
    if (!player->Load(std::move(bytes))) {
        return 0;
    }
    midiPlayer_ = std::move(player);
    midiKey_ = key;
    if (channel) {
        *channel = 0;
    }
    return 1;
}

// Each call adds its own entry, even for a channel already playing: two plays with repeat 1 give
// two completions when the channel falls idle.
uint32_t MusicModule::PlayChannel(uint32_t channel, int32_t repeat, const EngineMessage* completion)
{
    if (initialised_) {
        audio_->ChannelPlay(channel, false);
    }
    Append(channel, repeat, completion);
    return channel;
}

int MusicModule::PlayMidi(int32_t repeat, const EngineMessage* completion)
{
    if (!midiPlayer_) {
        return 0;
    }
    midiPlayer_->Play(false);
    Append(0, repeat, completion);
    return 1;
}

void MusicModule::PostCompletion(const EngineMessage& message)
{
    if (message.code == 0) {
        return;
    }
    // Without an object module nobody would free the copy.
    if (!GetCore() || !FindModule(CORVANE_MODULE_OBJECT)) {
        return;
    }
    // The message is delivered later, when the caller's entry may be gone, so it travels as a heap
    // copy that the receiver frees.
    auto* copy = new EngineMessage(message);
    PostEngineMessage(CORVANE_MODULE_OBJECT, OM_DELIVER_AND_FREE, MessageData(copy), 0);
}

void MusicModule::Append(uint32_t channel, int32_t repeat, const EngineMessage* completion)
{
    playing_.push_back(PlayingEntry{channel, repeat, completion ? *completion : EngineMessage()});
}

void MusicModule::EndEntries(uint32_t channel)
{
    // Completions are gathered first and posted after the walk, so nothing a post sets off can
    // change playing_ under the iterator.
    std::vector<EngineMessage> completions;
    for (auto it = playing_.begin(); it != playing_.end();) {
        if (it->channel == channel) {
            completions.push_back(it->completion);
            it = playing_.erase(it);
        } else {
            ++it;
        }
    }
    for (const EngineMessage& completion : completions) {
        PostCompletion(completion);
    }
}

void MusicModule::DropMidiPlayer()
{
    if (!midiPlayer_) {
        return;
    }
    // The piece ends here: its entries must not count down on the next player.
    EndEntries(0);
    midiPlayer_.reset();
    // With the key cleared, FreeSound no longer matches the dropped piece.
    midiKey_ = NameKey();
}

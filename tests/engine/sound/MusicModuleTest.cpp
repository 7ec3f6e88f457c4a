#include "engine/sound/MusicModule.h"

#include "engine/core/GameCore.h"
#include "engine/resources/ResourceModule.h"
#include "platform/Files.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/RecordingAudioBackend.h"
#include "platform/headless/RecordingMidiDevice.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::RecordingAudioBackend;
using platform::RecordingMidiDevice;

// Stands in for the object module: the receiver of completion messages.
class CompletionSink : public EngineModule {
public:
    int Init() override { return 1; }
    void Release() override {}
    void Update() override {}
    uint32_t GetId() const override { return CORVANE_MODULE_OBJECT; }
    const char* GetName() const override { return "ObjectModule"; }
    int32_t OnMessage(uint32_t, uintptr_t, uint32_t) override { return CORVANE_RETURN_OK; }
};

// One track of format 0 with 96 ticks per quarter note: the note goes on at once, off after 10
// ticks, then the track ends. These are three events of four bytes, hence the track length 12.
std::string SmallMidiFile(uint8_t note)
{
    const uint8_t bytes[] = {'M',  'T', 'h', 'd',  0,    0,   0, 6,    0,    0,  0, 1,
                             0,    96,  'M', 'T',  'r',  'k', 0, 0,    0,    12, 0, 0x90,
                             note, 100, 10,  0x80, note, 0,   0, 0xFF, 0x2F, 0};
    // The length is passed because the bytes contain zeros, at which a plain C string would end.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

class MusicModuleTest : public ::testing::Test {
protected:
    // The order matters: MusicModule refuses to start without a ResourceModule, and the files must
    // exist and be registered before a test can play them.
    void SetUp() override
    {
        ASSERT_TRUE(platform::CreateDirectories(folder / "sounds"));
        ASSERT_TRUE(platform::WriteWholeFile(folder / "sounds/click.wav", "RIFF-click"));
        ASSERT_TRUE(platform::WriteWholeFile(folder / "sounds/ding.ogg", "OggS-ding"));
        ASSERT_TRUE(platform::WriteWholeFile(folder / "sounds/bg.mid", SmallMidiFile(60)));
        ASSERT_TRUE(platform::WriteWholeFile(folder / "sounds/hall.mid", SmallMidiFile(64)));
        // ".midi" has no kind of its own: such a file is known as hall2.midi.
        ASSERT_TRUE(platform::WriteWholeFile(folder / "sounds/hall2.midi", SmallMidiFile(65)));
        // Begins with the right four letters but has no valid header behind them, so it is found
        // as a resource and fails only when the MIDI player loads it.
        ASSERT_TRUE(platform::WriteWholeFile(folder / "sounds/broken.mid", "MThd-not-really"));

        auto resourceModule = std::make_unique<ResourceModule>();
        resources = resourceModule.get();
        ASSERT_EQ(core.LoadModule(std::move(resourceModule), 1, 0), CORVANE_RETURN_OK);
        ASSERT_EQ(core.LoadModule(std::make_unique<CompletionSink>(), 1, 0), CORVANE_RETURN_OK);
        for (const char* name : {"click.wav", "ding.ogg", "bg.mid", "hall.mid", "hall2.midi", "broken.mid"}) {
            NameKey key;
            resources->AddFile(&key, std::string("sounds\\") + name);
            ASSERT_FALSE(key.IsZero()) << name;
        }

        auto audioBackend = std::make_unique<RecordingAudioBackend>();
        auto midiDevice = std::make_unique<RecordingMidiDevice>();
        // The raw pointers are taken before the move. Afterwards the module owns backend and
        // device, and the core owns the module, so they are valid only as long as the core keeps
        // it.
        audio = audioBackend.get();
        midi = midiDevice.get();
        auto module = std::make_unique<MusicModule>(std::move(audioBackend), std::move(midiDevice));
        music = module.get();
        ASSERT_EQ(core.LoadModule(std::move(module), 1, 0), CORVANE_RETURN_OK);
    }

    void TearDown() override
    {
        // Takes over messages that no test asked for, so that their copies are deleted below as
        // well.
        Completions();
        for (EngineMessage* copy : posted) {
            delete copy;
        }
    }

    // Completion messages posted so far, in order.
    std::vector<EngineMessage> Completions()
    {
        // Messages before index seen were taken by an earlier call and are skipped; otherwise
        // their pointers would enter posted twice and be deleted twice. This relies on the queue
        // only growing between calls, so a test must not update the core between two calls.
        const auto& queued = core.GetQueuedMessages();
        size_t index = 0;
        for (const ModuleMessage& message : queued) {
            if (index++ < seen) {
                continue;
            }
            EXPECT_EQ(message.target, CORVANE_MODULE_OBJECT);
            EXPECT_EQ(message.type, OM_DELIVER_AND_FREE);
            EXPECT_EQ(message.extra, 0u);
            posted.push_back(MessagePointer<EngineMessage>(message.data));
        }
        seen = queued.size();
        // Returns copies of all completions since the start of the test, not just the new ones, so
        // the expected counts in a test add up.
        std::vector<EngineMessage> out;
        for (EngineMessage* copy : posted) {
            out.push_back(*copy);
        }
        return out;
    }

    testing_support::TempFolder folder{true};
    // The core keeps using the clock, so the clock is declared first and outlives it.
    platform::FakeClock clock;
    GameCore core{clock};
    ResourceModule* resources = nullptr;
    RecordingAudioBackend* audio = nullptr;
    RecordingMidiDevice* midi = nullptr;
    MusicModule* music = nullptr;
    std::vector<EngineMessage*> posted;
    size_t seen = 0;
};

// In the first two blocks Init fails, once for want of a ResourceModule and once because of the
// audio backend, and the core must not keep the module. The last part uses a module that was never
// loaded into a core.
TEST(MusicModuleInitTest, RefusedWithoutResourcesOrAudio)
{
    {
        GameCore core;
        auto module = std::make_unique<MusicModule>(std::make_unique<RecordingAudioBackend>(),
                                                    std::make_unique<RecordingMidiDevice>());
        EXPECT_NE(core.LoadModule(std::move(module), 1, 0), CORVANE_RETURN_OK);
        EXPECT_EQ(core.FindModule(CORVANE_MODULE_MUSIC), nullptr);
    }
    {
        GameCore core;
        ASSERT_EQ(core.LoadModule(std::make_unique<ResourceModule>(), 1, 0), CORVANE_RETURN_OK);
        auto audio = std::make_unique<RecordingAudioBackend>();
        audio->FailInit();
        auto module =
            std::make_unique<MusicModule>(std::move(audio), std::make_unique<RecordingMidiDevice>());
        EXPECT_NE(core.LoadModule(std::move(module), 1, 0), CORVANE_RETURN_OK);
        EXPECT_EQ(core.FindModule(CORVANE_MODULE_MUSIC), nullptr);
    }
    MusicModule module(std::make_unique<RecordingAudioBackend>(), std::make_unique<RecordingMidiDevice>());
    EXPECT_EQ(module.GetId(), CORVANE_MODULE_MUSIC);
    EXPECT_STREQ(module.GetName(), "MusicModule");
    EXPECT_EQ(module.GetMaxQueue(), 8096u);
    EXPECT_EQ(module.OnMessage(1234, 0, 0), 1);
    EXPECT_EQ(module.IsMuted(), 0);
    EXPECT_FLOAT_EQ(module.GetVolume(), 1.0f);
    // Without output nothing plays and nothing breaks.
    EXPECT_EQ(module.PlaySound("click.wav", 1, nullptr), 0u);
    module.Pause(0);
    module.Stop(3);
    EXPECT_EQ(module.IsPlaying(3), 0u);
}

TEST_F(MusicModuleTest, InitStartsTheOutput)
{
    EXPECT_TRUE(audio->IsInitialised());
    EXPECT_EQ(music->GetTickInterval(), 100u);
    // Init lowers the volume from the 1.0 of a module that was not started to 0.8.
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.8f);
    music->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.5f);
}

TEST_F(MusicModuleTest, SecondPlayUsesTheLoadedStream)
{
    uint32_t first = music->PlaySound("sounds\\click.wav", 1, nullptr);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(audio->StreamBytes(first), "RIFF-click");
    // Any folder and extension: the key is the base name with ".sound".
    uint32_t second = music->PlaySound("elsewhere/click.mp3", 1, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(audio->CountCalls("Create"), 1u);
    // Each play has its own entry, even when two of them share one stream and one channel handle.
    EXPECT_EQ(music->GetPlayingCount(), 2u);
    EXPECT_EQ(music->GetLoadedCount(), 1u);
    EXPECT_EQ(music->IsPlaying(first), platform::AUDIO_CHANNEL_PLAYING);
    // The module owns the bytes now; the resource reads them again when asked.
    ResourceRecord* record = resources->LoadResource(MusicModule::SoundKeyOfPath("click.wav"));
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->data, nullptr);
}

TEST_F(MusicModuleTest, RepeatCountThreePlaysThreeTimesThenCompletesOnce)
{
    EngineMessage done(7, 80000001, 5, 6);
    uint32_t channel = music->PlaySound("click.wav", 3, &done);
    ASSERT_NE(channel, 0u);
    // The first three rounds use up the repeat count: two restarts, then the end with its
    // completion. The two further rounds show that a finished entry is neither started again nor
    // completed a second time.
    for (int round = 0; round < 5; ++round) {
        music->Update(); // still playing: nothing happens
        audio->FinishChannel(channel);
        music->Update();
    }
    // The start made by PlaySound counts as the first of the three.
    EXPECT_EQ(audio->StartCount(channel), 3);
    EXPECT_EQ(music->GetPlayingCount(), 0u);
    auto completions = Completions();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].receiver, 7u);
    EXPECT_EQ(completions[0].code, 80000001u);
    EXPECT_EQ(completions[0].param, 5u);
    EXPECT_EQ(completions[0].data, 6u);
}

TEST_F(MusicModuleTest, CoreTicksTheModuleEveryHundredMilliseconds)
{
    EngineMessage done(1, 2, 0, 0);
    uint32_t channel = music->PlaySound("click.wav", 1, &done);
    audio->FinishChannel(channel);
    // 50 ms are less than the tick interval of 100 ms; the later 200 ms are more than enough for
    // the core to call Update on the module, which then drops the finished play.
    clock.AdvanceMilliseconds(50);
    core.Update();
    core.Update();
    clock.AdvanceMilliseconds(200);
    core.Update();
    EXPECT_EQ(music->GetPlayingCount(), 0u);
}

TEST_F(MusicModuleTest, EndlessRepeatEndsOnlyThroughStopAll)
{
    EngineMessage done(9, 42, 0, 0);
    uint32_t channel = music->PlaySound("ding.ogg", 0, &done);
    ASSERT_NE(channel, 0u);
    for (int round = 0; round < 10; ++round) {
        audio->FinishChannel(channel);
        music->Update();
    }
    // One start by PlaySound and one restart in each of the ten rounds.
    EXPECT_EQ(audio->StartCount(channel), 11);
    EXPECT_EQ(music->GetPlayingCount(), 1u);
    EXPECT_TRUE(Completions().empty());
    music->StopAll();
    EXPECT_EQ(music->GetPlayingCount(), 0u);
    EXPECT_EQ(music->IsPlaying(channel), platform::AUDIO_CHANNEL_STOPPED);
    ASSERT_EQ(Completions().size(), 1u);
    EXPECT_EQ(Completions()[0].code, 42u);
}

TEST_F(MusicModuleTest, StopPostsTheCompletionOnlyOfAListedChannel)
{
    EngineMessage done(3, 99, 0, 0);
    uint32_t channel = music->PlaySound("click.wav", 1, &done);
    music->Stop(channel);
    EXPECT_EQ(Completions().size(), 1u);
    EXPECT_EQ(music->GetPlayingCount(), 0u);
    audio->ClearCalls();
    music->Stop(channel); // not listed: stopped all the same, no completion
    EXPECT_EQ(audio->CountCalls("Stop " + std::to_string(channel)), 1u);
    EXPECT_EQ(Completions().size(), 1u);
}

TEST_F(MusicModuleTest, CompletionWithCodeZeroIsNotPosted)
{
    // Code zero means that nobody wants to be told, so the entry goes away without a message.
    // PostCompletion applies the same rule when it is called directly.
    EngineMessage none(3, 0, 1, 1);
    uint32_t channel = music->PlaySound("click.wav", 1, &none);
    audio->FinishChannel(channel);
    music->Update();
    EXPECT_EQ(music->GetPlayingCount(), 0u);
    EXPECT_TRUE(Completions().empty());
    music->PostCompletion(EngineMessage(1, 0, 0, 0));
    EXPECT_TRUE(core.GetQueuedMessages().empty());
}

TEST_F(MusicModuleTest, MutedPlaysAndFreesNothing)
{
    uint32_t channel = music->PlaySound("click.wav", 1, nullptr);
    music->SetMute(1);
    EXPECT_EQ(music->IsMuted(), 1);
    EXPECT_EQ(music->PlaySound("ding.ogg", 1, nullptr), 0u);
    // Still the one stream of click.wav: a muted play is turned away before a stream is created.
    EXPECT_EQ(audio->CountCalls("Create"), 1u);
    // While muted, FreeSound does nothing either, so the stream stays loaded and its channel goes
    // on playing.
    music->FreeSound("click.wav");
    EXPECT_EQ(music->GetLoadedCount(), 1u);
    EXPECT_EQ(music->IsPlaying(channel), platform::AUDIO_CHANNEL_PLAYING);
    music->SetMute(0);
    EXPECT_NE(music->PlaySound("ding.ogg", 1, nullptr), 0u);
}

TEST_F(MusicModuleTest, MissingOrUndecodableSoundsPlayNothing)
{
    EXPECT_EQ(music->PlaySound("nothere.wav", 1, nullptr), 0u);
    EXPECT_EQ(music->PlaySoundByKey(NameKey(1, 2, 3), 1, nullptr), 0u);
    // From here on the backend accepts no stream, so the bytes are found but nothing may be left
    // behind in the lists.
    audio->RefuseStreams();
    EXPECT_EQ(music->PlaySound("click.wav", 1, nullptr), 0u);
    EXPECT_EQ(music->GetPlayingCount(), 0u);
    EXPECT_EQ(music->GetLoadedCount(), 0u);
    EXPECT_EQ(music->PlaySound("broken.mid", 1, nullptr), 0u);
    EXPECT_EQ(music->GetMidiPlayer(), nullptr);
    EXPECT_EQ(music->GetPlayingCount(), 0u);
}

TEST_F(MusicModuleTest, MidiPlaysOnChannelZeroAndCompletes)
{
    EngineMessage done(4, 77, 0, 0);
    // The return value is the channel, and for MIDI that is 0, the same as for a failure. Success
    // therefore has to be read from the player and from IsPlaying(0).
    EXPECT_EQ(music->PlaySound("bg.mid", 2, &done), 0u);
    ASSERT_NE(music->GetMidiPlayer(), nullptr);
    EXPECT_EQ(music->IsPlaying(0), 1u);
    EXPECT_EQ(music->GetPlayingCount(), 1u);
    music->Pause(0);
    EXPECT_TRUE(music->GetMidiPlayer()->IsPaused());
    music->Resume(0, 0);
    EXPECT_FALSE(music->GetMidiPlayer()->IsPaused());

    midi->CompleteAll(); // the piece ends
    EXPECT_EQ(music->IsPlaying(0), 0u);
    // Update notices that the piece has ended, takes one off the repeat count of 2 and starts it
    // again; the completion has to wait for the second end.
    music->Update(); // the second play starts from the beginning
    EXPECT_EQ(music->IsPlaying(0), 1u);
    EXPECT_TRUE(Completions().empty());
    midi->CompleteAll();
    music->Update();
    EXPECT_EQ(music->GetPlayingCount(), 0u);
    ASSERT_EQ(Completions().size(), 1u);
    // Both plays sounded the note.
    size_t noteOns = 0;
    for (const auto& event : midi->Played()) {
        // 0x643C90 is note on for key 60 at velocity 100, the note in bg.mid. The mask removes the
        // type and flag byte.
        noteOns += (event.word & 0xFFFFFF) == 0x643C90;
    }
    EXPECT_EQ(noteOns, 2u);
}

TEST_F(MusicModuleTest, StopOfChannelZeroLeavesTheEntryToCountDown)
{
    EngineMessage done(4, 78, 0, 0);
    music->PlaySound("bg.mid", 2, &done);
    // For other channels Stop removes the entry and posts its completion. On channel 0 it only
    // silences the player, and the next Update treats that as the end of one play: of the two, one
    // is left and starts.
    music->Stop(0);
    EXPECT_EQ(music->IsPlaying(0), 0u);
    EXPECT_EQ(music->GetPlayingCount(), 1u);
    music->Update();
    EXPECT_EQ(music->IsPlaying(0), 1u); // one play was left
    music->Stop(0);
    music->Update();
    EXPECT_EQ(music->GetPlayingCount(), 0u);
    EXPECT_EQ(Completions().size(), 1u);
}

TEST_F(MusicModuleTest, NewMidiPieceReplacesThePlayingOne)
{
    EngineMessage first(4, 1, 0, 0);
    EngineMessage second(4, 2, 0, 0);
    // A repeat count of 0 never runs out, so the completion of this piece can come only from its
    // being replaced.
    music->PlaySound("bg.mid", 0, &first);
    MidiStreamPlayer* old = music->GetMidiPlayer();
    ASSERT_NE(old, nullptr);
    music->PlaySound("hall.mid", 1, &second);
    ASSERT_NE(music->GetMidiPlayer(), nullptr);
    EXPECT_EQ(music->IsPlaying(0), 1u);
    // The replaced piece ended: its entry went with its completion.
    EXPECT_EQ(music->GetPlayingCount(), 1u);
    auto completions = Completions();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].code, 1u);
    // A ".midi" resource, by its key.
    EXPECT_EQ(music->PlaySoundByKey(NameKey("hall2.midi"), 1, nullptr), 0u);
    ASSERT_NE(music->GetMidiPlayer(), nullptr);
    EXPECT_EQ(music->IsPlaying(0), 1u);
    // The second completion belongs to hall.mid, which was replaced in its turn.
    EXPECT_EQ(Completions().size(), 2u);
}

TEST_F(MusicModuleTest, ChannelZeroWithoutPlayerIsHarmless)
{
    music->Pause(0);
    music->Resume(0, 1);
    music->Stop(0);
    EXPECT_EQ(music->IsPlaying(0), 0u);
    EngineMessage done(1, 5, 0, 0);
    // Without a loaded piece PlayMidi returns 0 and lists nothing, so the message handed to it is
    // never posted.
    EXPECT_EQ(music->PlayMidi(1, &done), 0);
    EXPECT_EQ(music->GetPlayingCount(), 0u);
    music->Update();
    music->StopAll();
    EXPECT_TRUE(Completions().empty());
}

TEST_F(MusicModuleTest, FreeSoundFreesOnlyWhatThePathNames)
{
    EngineMessage midiDone(4, 10, 0, 0);
    EngineMessage clickDone(4, 11, 0, 0);
    // Both sounds repeat without end, so any entry that disappears below was removed by FreeSound
    // and did not simply finish.
    music->PlaySound("bg.mid", 0, &midiDone);
    uint32_t channel = music->PlaySound("click.wav", 0, &clickDone);

    music->FreeSound("unknown.wav");
    ASSERT_NE(music->GetMidiPlayer(), nullptr);
    EXPECT_EQ(music->GetPlayingCount(), 2u);
    music->Update();

    music->FreeSound("click.wav");
    EXPECT_EQ(music->GetLoadedCount(), 0u);
    EXPECT_EQ(audio->StreamCount(), 0u);
    EXPECT_EQ(music->GetPlayingCount(), 1u);
    // The freed handle is stale now: every use of it is harmless.
    music->Pause(channel);
    music->Resume(channel, 1);
    music->Stop(channel);
    EXPECT_EQ(music->IsPlaying(channel), 0u);

    music->FreeSound("bg.mid");
    EXPECT_EQ(music->GetMidiPlayer(), nullptr);
    EXPECT_EQ(music->GetPlayingCount(), 0u);
    music->Update();
    auto completions = Completions();
    ASSERT_EQ(completions.size(), 2u);
    // Freeing a sound completes its plays, so the messages come in the order of the FreeSound
    // calls: click.wav first, then bg.mid.
    EXPECT_EQ(completions[0].code, 11u);
    EXPECT_EQ(completions[1].code, 10u);
    // Loaded again on the next play.
    EXPECT_NE(music->PlaySound("click.wav", 1, nullptr), 0u);
    // Freeing dropped the stream, so this play had to create a second one, unlike a repeated play
    // of a loaded sound.
    EXPECT_EQ(audio->CountCalls("Create"), 2u);
}

TEST_F(MusicModuleTest, ReleaseFreesEverySound)
{
    music->PlaySound("click.wav", 1, nullptr);
    music->PlaySound("ding.ogg", 1, nullptr);
    music->Release();
    EXPECT_EQ(music->GetLoadedCount(), 0u);
    EXPECT_EQ(audio->CountCalls("StopAll"), 1u);
    EXPECT_EQ(audio->CountCalls("FreeAll"), 1u);
    // After Release the module behaves like one without output: the file still exists, but the
    // play returns 0.
    EXPECT_EQ(music->PlaySound("click.wav", 1, nullptr), 0u);
}

} // namespace

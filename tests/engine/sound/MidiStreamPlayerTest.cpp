/*
 * Drives MidiStreamPlayer against a recording device that stands in for the MIDI output. Load
 * parses a file and queues two buffers on the paused device, Play starts it, and CompleteNext or
 * CompleteAll hands buffers back so that the player can refill them. What the device recorded is
 * then turned into absolute times and words and compared with the events put into the file. When a
 * piece has ended, Service does the closing and re-opening that the device callback leaves undone.
 * The last tests cover buffers that the device still holds after Stop, or after the player is
 * gone.
 */
#include "engine/sound/MidiStreamPlayer.h"

#include "platform/headless/RecordingMidiDevice.h"
#include "tests/engine/sound/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace midi_test;
using platform::RecordingMidiDevice;

// A tempo meta event with three data bytes: 0x07A120 is 500000 microseconds per quarter note.
const Bytes kTempo500000 = {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};

// Collects what the player reports through its two error hooks, so that a test can check both the
// text and the number of reports.
class RecordingPlayer : public MidiStreamPlayer {
public:
    using MidiStreamPlayer::MidiStreamPlayer;
    void OnParseError(int track, const char* text) override
    {
        parseErrors.push_back(std::to_string(track) + ": " + text);
    }
    void OnError(uint32_t result) override { errors.push_back(result); }
    std::vector<std::string> parseErrors;
    std::vector<uint32_t> errors;
};

// Short messages (type 0) of the played events, in order, with absolute tick times.
struct Played {
    uint32_t time;
    uint32_t word;
};
// A delta counts from the event before it, whatever its type, so the deltas of skipped events must
// be added too or all later notes would come out early. The mask drops the top byte with type and
// flags. What remains has the status in the lowest byte: 0x90, 60, 100 gives 0x643C90.
std::vector<Played> ShortMessages(const std::vector<RecordingMidiDevice::Event>& events)
{
    std::vector<Played> out;
    uint32_t time = 0;
    for (const auto& event : events) {
        time += event.delta;
        if (platform::MidiEventType(event.word) == platform::MEVT_SHORTMSG) {
            out.push_back({time, event.word & 0x00FFFFFF});
        }
    }
    return out;
}

// The player holds a reference to the device, so the device is declared first and destroyed last.
class MidiStreamPlayerTest : public ::testing::Test {
protected:
    RecordingMidiDevice device;
    RecordingPlayer player{device};
};

TEST_F(MidiStreamPlayerTest, RefusesBadHeadersAndChunks)
{
    Bytes good = MidiFile({TrackBody({{0, {0x90, 60, 100}}})});
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    Bytes badLength = good;
    // Bytes 4 to 7 hold the header length, high byte first, so this turns the 6 into a 7.
    badLength[7] = 7;
    cases.push_back({"header length 7", badLength});
    Bytes badMagic = good;
    badMagic[0] = 'X';
    cases.push_back({"not MThd", badMagic});
    Bytes otherChunk = good;
    // The first track chunk starts right behind the 14 bytes of the header chunk.
    std::memcpy(otherChunk.data() + 14, "MTxx", 4);
    cases.push_back({"chunk other than MTrk", otherChunk});
    // The top bit of 0xE728 is set, which marks an SMPTE division.
    Bytes smpte = MidiFile({TrackBody({{0, {0x90, 60, 100}}})}, 0xE728);
    cases.push_back({"SMPTE division", smpte});
    Bytes missingTrack = good;
    // Bytes 10 and 11 hold the track count, high byte first.
    missingTrack[11] = 2; // two tracks announced, one present
    cases.push_back({"track count past the end", missingTrack});
    // Twelve bytes end just before the two bytes of the division.
    Bytes shortHeader(good.begin(), good.begin() + 12);
    cases.push_back({"header cut short", shortHeader});

    for (const Case& c : cases) {
        // Each case gets its own device and player, so the call count starts at zero and a file
        // held from an earlier case cannot cause the refusal.
        RecordingMidiDevice localDevice;
        RecordingPlayer local(localDevice);
        EXPECT_EQ(local.Load(c.bytes), 0) << c.name;
        EXPECT_FALSE(local.HasFile()) << c.name;
        EXPECT_EQ(localDevice.CountCalls("Open"), 0u) << c.name;
        // A refused file leaves the player free for another.
        EXPECT_EQ(local.Load(good), 1) << c.name;
    }
}

TEST_F(MidiStreamPlayerTest, LoadQueuesTwoBuffersPausedWithTheDivision)
{
    ASSERT_EQ(player.Load(MidiFile({TrackBody({{0, {0x90, 60, 100}}, {96, {0x80, 60, 0}}})}, 240)), 1);
    EXPECT_TRUE(player.HasFile());
    EXPECT_EQ(player.GetDivision(), 240);
    EXPECT_EQ(device.GetTimeDivision(), 240u);
    EXPECT_EQ(device.QueuedCount(), 2u);
    EXPECT_FALSE(device.IsRunning());
    EXPECT_EQ(player.IsPlaying(), 0);
    // A second file is refused while one is held.
    EXPECT_EQ(player.Load(MidiFile({TrackBody({})})), 0);
}

TEST_F(MidiStreamPlayerTest, EmptyTrackChunkEndsAtOnce)
{
    // The first track has no bytes at all, not even an end-of-track event. It must count as
    // finished without holding back the note of the second track at tick 10.
    ASSERT_EQ(player.Load(MidiFile({Bytes{}, TrackBody({{10, {0x90, 60, 100}}})})), 1);
    ASSERT_EQ(player.Play(false), 1);
    device.CompleteAll();
    player.Service();
    auto played = ShortMessages(device.Played());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].time, 10u);
    EXPECT_EQ(played[0].word, 0x643C90u);
}

TEST_F(MidiStreamPlayerTest, MissingRunningStatusFailsLoadButKeepsTheFile)
{
    Bytes file = MidiFile({TrackBody({{0, {0x3C, 0x64}}})});
    // Unlike a bad header, the fault lies in the track data and is met while Load fills its first
    // buffers. By then the file is accepted and held, so Load returns 0 but HasFile stays true,
    // and the next Load is refused even with a good file.
    EXPECT_EQ(player.Load(file), 0);
    ASSERT_EQ(player.parseErrors.size(), 1u);
    EXPECT_EQ(player.parseErrors[0], "0: Reference to missing running status.");
    EXPECT_TRUE(player.HasFile());
    EXPECT_EQ(player.Load(MidiFile({TrackBody({})})), 0);
}

TEST_F(MidiStreamPlayerTest, TempoSetsTheSixtyMillisecondSpan)
{
    ASSERT_EQ(player.Load(MidiFile({TrackBody({{0, kTempo500000}, {0, {0x90, 60, 100}}})}, 96)), 1);
    EXPECT_EQ(player.GetTempo(), 500000u);
    // One quarter note is 96 ticks and lasts 500 ms, so 60 ms are 96 * 60000 / 500000 = 11.52
    // ticks, cut to 11.
    EXPECT_EQ(player.GetTickSpan(), 11u);
    auto buffers = device.QueuedBuffers();
    ASSERT_FALSE(buffers.empty());
    ASSERT_GE(buffers[0].size(), 2u);
    // A tempo event carries its type, 1, in the top byte and the microseconds per quarter note in
    // the lower three: 0x07A120 is 500000.
    EXPECT_EQ(buffers[0][0].word, 0x0107A120u);
    EXPECT_EQ(buffers[0][1].word, 0x643C90u);
}

TEST_F(MidiStreamPlayerTest, OneByteMessagesWithAndWithoutRunningStatus)
{
    ASSERT_EQ(player.Load(MidiFile({TrackBody({
                  {0, {0xC1, 0x05}},
                  {1, {0x06}},       // running program change
                  {1, {0xD2, 0x40}}, // channel pressure
                  {1, {0x41}},       // running channel pressure
                  {1, {0x93, 60, 90}},
                  {1, {61, 91}}, // running note on
              })})),
              1);
    ASSERT_EQ(player.Play(false), 1);
    device.CompleteAll();
    auto played = ShortMessages(device.Played());
    std::vector<uint32_t> words;
    for (const auto& p : played) {
        words.push_back(p.word);
    }
    // Program change and channel pressure have one data byte, so the third byte of their words
    // stays zero. Taking two would swallow the delta of the next event and shift all that follows.
    EXPECT_EQ(words, (std::vector<uint32_t>{0x05C1, 0x06C1, 0x40D2, 0x41D2, 0x5A3C93, 0x5B3D93}));
    EXPECT_EQ(played.back().time, 5u);
    EXPECT_TRUE(player.parseErrors.empty());
}

// Many events over several buffers, two tracks merged: every event comes out once, at
// its own time, in time order, and no buffer holds more than 1024 bytes.
TEST_F(MidiStreamPlayerTest, MergesTracksAcrossBuffersKeepingEveryTime)
{
    std::vector<std::pair<uint32_t, Bytes>> a = {{0, kTempo500000}};
    std::vector<std::pair<uint32_t, Bytes>> b;
    for (int i = 0; i < 300; ++i) {
        // Channel 0 sounds at 3, 6, 9 and so on up to 900, channel 1 at 1, 4, 7 up to 898, so the
        // merge has to switch tracks at nearly every note.
        a.push_back({3, {0x90, static_cast<uint8_t>(i % 100), 100}});
        b.push_back({i == 0 ? 1u : 3u, {0x91, static_cast<uint8_t>(i % 100), 50}});
    }
    // A system-exclusive and a text event in between write nothing but keep their time.
    b.push_back({2, {0xF0, 0x02, 0x7E, 0xF7}});
    b.push_back({2, {0xFF, 0x01, 0x02, 'h', 'i'}});
    b.push_back({2, {0x91, 1, 1}});
    ASSERT_EQ(player.Load(MidiFile({TrackBody(a), TrackBody(b)})), 1);
    ASSERT_EQ(player.Play(false), 1);
    int buffers = device.CompleteAll();
    // So many events cannot fit into the two buffers queued by Load, so this also proves that
    // returned buffers are refilled and queued again.
    EXPECT_GT(buffers, 4);
    // QueuedBuffers also lists buffers that have already come back, so the loop still checks their
    // sizes after CompleteAll has emptied the queue.
    for (const auto& buffer : device.QueuedBuffers()) {
        EXPECT_LE(buffer.size() * platform::MIDI_STREAM_EVENT_SIZE, MIDI_BUFFER_SIZE);
    }
    auto played = ShortMessages(device.Played());
    // 300 notes on each channel and the single note behind the silent events make 601.
    ASSERT_EQ(played.size(), 601u);
    uint32_t last = 0;
    int channel0 = 0;
    int channel1 = 0;
    for (const auto& p : played) {
        EXPECT_GE(p.time, last);
        last = p.time;
        if ((p.word & 0x0F) == 0) {
            ++channel0;
            EXPECT_EQ(p.time, 3u * channel0);
        } else if (channel1 < 300) {
            EXPECT_EQ(p.time, 1u + 3u * channel1);
            ++channel1;
        }
    }
    // The 300th note of channel 1 is at 1 + 3 * 299 = 898. The two silent events and the last note
    // add 2 ticks each, which gives 904; if the silent events lost their deltas, it would be 900.
    EXPECT_EQ(played.back().time, 1u + 3u * 299 + 6u);
    EXPECT_EQ(player.IsPlaying(), 0);
}

TEST_F(MidiStreamPlayerTest, EndOfMusicPreparesAgainAndReplaysWithTheSameTiming)
{
    ASSERT_EQ(
        player.Load(MidiFile({TrackBody({{0, kTempo500000}, {5, {0x90, 60, 100}}, {7, {0x80, 60, 0}}})})), 1);
    ASSERT_EQ(player.Play(false), 1);
    device.CompleteAll();
    EXPECT_EQ(player.IsPlaying(), 0);
    EXPECT_EQ(player.GetStopState(), MIDI_STATE_STOPPED);
    auto first = ShortMessages(device.Played());
    // The closing and re-opening is left to the GUI thread.
    EXPECT_EQ(device.CountCalls("Close"), 0u);
    player.Service();
    EXPECT_EQ(device.CountCalls("Close"), 1u);
    EXPECT_EQ(device.QueuedCount(), 2u);
    EXPECT_EQ(player.GetStopState(), MIDI_STATE_NORMAL);

    // ShortMessages adds up deltas from the start of the list, so the first run has to go before
    // the second can be timed from zero.
    device.ClearPlayed();
    ASSERT_EQ(player.Play(false), 1);
    device.CompleteAll();
    auto second = ShortMessages(device.Played());
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(second[i].time, first[i].time);
        EXPECT_EQ(second[i].word, first[i].word);
    }
    EXPECT_EQ(first[0].time, 5u);
    EXPECT_EQ(first[1].time, 12u);
}

TEST_F(MidiStreamPlayerTest, PlayAfterTheEndPreparesFirst)
{
    ASSERT_EQ(player.Load(MidiFile({TrackBody({{4, {0x90, 60, 100}}})})), 1);
    ASSERT_EQ(player.Play(false), 1);
    device.CompleteAll();
    ASSERT_EQ(player.IsPlaying(), 0);
    device.ClearPlayed();
    // The music has ended but the stream has not been prepared again. Play must do that itself, or
    // it would start a device with nothing left to play.
    ASSERT_EQ(player.Play(false), 1); // no Service in between
    EXPECT_EQ(player.IsPlaying(), 1);
    device.CompleteAll();
    ASSERT_EQ(ShortMessages(device.Played()).size(), 1u);
}

TEST_F(MidiStreamPlayerTest, LoopingKeepsPlaying)
{
    ASSERT_EQ(player.Load(MidiFile({TrackBody({{2, {0x90, 60, 100}}, {2, {0x80, 60, 0}}})})), 1);
    ASSERT_EQ(player.Play(true), 1);
    EXPECT_TRUE(player.IsLooping());
    // Looped music refills each returned buffer without end, so CompleteAll needs a limit.
    // Reaching all 50 shows that the queue never ran dry.
    EXPECT_EQ(device.CompleteAll(50), 50);
    EXPECT_EQ(player.IsPlaying(), 1);
    EXPECT_GT(ShortMessages(device.Played()).size(), 10u);
    EXPECT_EQ(player.Stop(false), 1);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.QueuedCount(), 0u);
}

// A looped piece that plays nothing (only system-exclusive and text events) would hand
// empty buffers back and forth without end; it ends like music that is not looped.
TEST_F(MidiStreamPlayerTest, LoopedPieceWithoutSoundEnds)
{
    const Bytes sysex = {0xF0, 0x02, 0x7E, 0xF7};
    const Bytes text = {0xFF, 0x01, 0x01, 'x'};
    ASSERT_EQ(player.Load(MidiFile({TrackBody({{3, sysex}}), TrackBody({{5, text}}), TrackBody({})})), 1);
    ASSERT_EQ(player.Play(true), 1);
    // The limit of 50 keeps the test finite even if the player went on looping; staying under 10
    // shows that it stopped queueing by itself.
    EXPECT_LT(device.CompleteAll(50), 10);
    EXPECT_EQ(player.IsPlaying(), 0);
    EXPECT_EQ(device.QueuedCount(), 0u);
    EXPECT_TRUE(ShortMessages(device.Played()).empty());
    player.Service();
    EXPECT_EQ(player.Stop(false), 1);
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(MidiStreamPlayerTest, PauseResumeAndStop)
{
    ASSERT_EQ(player.Load(MidiFile({TrackBody({{2, {0x90, 60, 100}}})})), 1);
    player.Pause(); // not playing: nothing
    EXPECT_EQ(device.CountCalls("Pause"), 0u);
    ASSERT_EQ(player.Play(false), 1);
    player.Pause();
    EXPECT_TRUE(player.IsPaused());
    EXPECT_FALSE(device.IsRunning());
    ASSERT_EQ(player.Play(false), 1); // play while paused resumes
    EXPECT_FALSE(player.IsPaused());
    EXPECT_TRUE(device.IsRunning());
    player.Pause();
    player.Resume();
    EXPECT_TRUE(device.IsRunning());

    // Stop(true) prepares the piece again, with the device open and two buffers queued, so Play
    // can follow at once. Stop(false) closes the device.
    EXPECT_EQ(player.Stop(true), 1);
    EXPECT_EQ(player.IsPlaying(), 0);
    EXPECT_EQ(player.GetStopState(), MIDI_STATE_NORMAL);
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.QueuedCount(), 2u);
    EXPECT_EQ(player.Stop(false), 1);
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(MidiStreamPlayerTest, VolumeControllerMapsToPercent)
{
    std::vector<uint32_t> notices;
    // Controller 7 is the channel volume. Its 0 to 127 is scaled to percent with the fraction cut:
    // 127 gives 100, and 64 * 100 / 127 = 50.39 gives 50. Controller 10 is there to show that
    // other controllers raise no notice.
    ASSERT_EQ(
        player.Load(MidiFile({TrackBody({{0, {0xB3, 7, 127}}, {1, {0xB5, 7, 64}}, {1, {0xB5, 10, 5}}})}),
                    [&](uint32_t message, MidiStreamPlayer& from, uint32_t value) {
                        EXPECT_EQ(message, MIDI_VOLUME_NOTIFY_MESSAGE);
                        EXPECT_EQ(&from, &player);
                        notices.push_back(value);
                    }),
        1);
    auto buffers = device.QueuedBuffers();
    ASSERT_GE(buffers[0].size(), 3u);
    // The callback flag makes the device report back when it reaches this event, so the volume
    // changes in step with the music and not when the buffer is filled.
    EXPECT_EQ(buffers[0][0].word, 0x7F07B3u | platform::MEVT_F_CALLBACK);
    EXPECT_EQ(buffers[0][2].word & platform::MEVT_F_CALLBACK, 0u);
    EXPECT_EQ(player.GetChannelVolume(3), 100);
    ASSERT_EQ(player.Play(false), 1);
    device.CompleteAll();
    EXPECT_EQ(player.GetChannelVolume(3), 100);
    EXPECT_EQ(player.GetChannelVolume(5), 50);
    // A notice packs the channel into the low 16 bits and the percentage above them.
    EXPECT_EQ(notices, (std::vector<uint32_t>{3 | (100u << 16), 5 | (50u << 16)}));
}

TEST_F(MidiStreamPlayerTest, CorruptTrackEndsTheMusic)
{
    Bytes body;
    for (int i = 0; i < 200; ++i) {
        body.insert(body.end(), {0x01, 0x90, 60, 100});
    }
    body.insert(body.end(), {0x01, 0xF4}); // undefined status byte
    // Load succeeds because the 200 notes fill its two buffers before the bad byte is reached. The
    // fault is met later, during a refill, and the notes already read are still played.
    ASSERT_EQ(player.Load(MidiFile({body})), 1);
    ASSERT_EQ(player.Play(false), 1);
    device.CompleteAll();
    EXPECT_EQ(player.IsPlaying(), 0);
    EXPECT_EQ(ShortMessages(device.Played()).size(), 200u);
}

TEST_F(MidiStreamPlayerTest, TruncatedFilesStayInsideTheirBytes)
{
    // The chunk claims far more bytes than the file holds; a meta length runs past the
    // end; a system-exclusive length runs past the end.
    std::vector<Bytes> bodies = {
        {0x00, 0x90, 60, 100, 0x05, 0x80},
        {0x00, 0xFF, 0x01, 0x7F, 'a'},
        {0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F, 1, 2},
        {0x00, 0xFF},
        {0x00, 0x90, 60},
    };
    for (const Bytes& body : bodies) {
        Bytes file = MidiFile({body});
        // Byte 18 is the high byte of the track length, so the reader can rely only on the real
        // end of the file.
        file[18] = 0x7F; // chunk length 0x7Fxxxxxx
        RecordingMidiDevice localDevice;
        RecordingPlayer local(localDevice);
        // The results of Load and Play are not checked, since some of these bodies hold a whole
        // note before the damage and others do not. What counts is that none of them leaves the
        // player playing.
        local.Load(file);
        local.Play(false);
        localDevice.CompleteAll();
        EXPECT_EQ(local.IsPlaying(), 0);
    }
}

TEST_F(MidiStreamPlayerTest, DeviceFailuresAreReported)
{
    // The failing call is made inside Load, which must report it through OnError exactly once and
    // leave nothing for Play to start.
    device.FailCall("Open");
    EXPECT_EQ(player.Load(MidiFile({TrackBody({{0, {0x90, 60, 100}}})})), 0);
    ASSERT_EQ(player.errors.size(), 1u);
    EXPECT_EQ(player.errors[0], platform::MIDI_ERROR);
    EXPECT_EQ(player.Play(false), 0);
    EXPECT_EQ(player.IsPlaying(), 0);
}

// Buffers come back on another thread while the GUI thread plays, pauses and stops.
TEST_F(MidiStreamPlayerTest, BuffersReturnedOnAnotherThread)
{
    std::vector<std::pair<uint32_t, Bytes>> events = {{0, kTempo500000}};
    for (int i = 0; i < 100; ++i) {
        events.push_back({1, {0x90, static_cast<uint8_t>(i), 100}});
        // Volume messages carry the callback flag, so besides returned buffers the device thread
        // also brings volume callbacks.
        events.push_back({0, {0xB0, 7, static_cast<uint8_t>(i)}});
    }
    ASSERT_EQ(player.Load(MidiFile({TrackBody(events)})), 1);
    std::atomic<bool> done{false};
    std::thread deviceThread([&] {
        while (!done.load()) {
            if (!device.CompleteNext()) {
                std::this_thread::yield();
            }
        }
    });
    for (int round = 0; round < 40; ++round) {
        // Only EXPECT may be used while the thread runs: ASSERT would return from the test, and
        // destroying a std::thread that was not joined terminates the program. Even rounds loop
        // and odd ones do not, and every third round also pauses and resumes.
        EXPECT_EQ(player.Play(round % 2 == 0), 1);
        if (round % 3 == 0) {
            player.Pause();
            player.Resume();
        }
        std::this_thread::yield();
        player.Service();
        // Stop(true) must leave the stream ready, since the next round calls Play without another
        // Load.
        EXPECT_EQ(player.Stop(true), 1);
    }
    done.store(true);
    deviceThread.join();
    EXPECT_EQ(player.Stop(false), 1);
    EXPECT_FALSE(device.IsOpen());
}

} // namespace

namespace {

// 400 notes are more than Load can put into two buffers, so there is always a third chunk for a
// refill.
Bytes ManyNotes()
{
    std::vector<std::pair<uint32_t, Bytes>> notes = {{0, kTempo500000}};
    for (int i = 0; i < 400; ++i)
        notes.push_back({3, {0x90, static_cast<uint8_t>(i % 100), 100}});
    return MidiFile({TrackBody(notes)});
}

// Keeps the whole words with type and flags, tempo events included, so that played events can be
// compared with the buffers exactly as they were queued.
std::vector<uint32_t> Words(const std::vector<RecordingMidiDevice::Event>& events)
{
    std::vector<uint32_t> words;
    for (const auto& event : events)
        words.push_back(event.word);
    return words;
}

// A driver that keeps the queued buffers past Stop's wait (the wait set to nothing, so
// it runs out at once): those buffers are set aside whole, the stream stays open and
// gets new ones, and the kept ones are freed only once the device hands them back.
TEST_F(MidiStreamPlayerTest, BuffersTheDeviceKeepsAfterTheStopWaitAreNeverRefilledOrFreed)
{
    ASSERT_EQ(player.Load(ManyNotes()), 1);
    ASSERT_EQ(player.Play(false), 1);
    ASSERT_TRUE(device.CompleteNext());  // buffer 0 comes back and goes out refilled
    device.WithholdOnStop(true);
    player.SetStopWait(std::chrono::milliseconds(0));
    EXPECT_EQ(player.Stop(true), 1);
    EXPECT_EQ(player.WithheldBufferCount(), 2u);
    EXPECT_TRUE(device.IsOpen());
    ASSERT_EQ(device.QueuedCount(), 4u);  // the two kept, then the new stream's two
    const size_t unprepared = device.CountCalls("UnprepareHeader");

    const auto queued = device.QueuedBuffers();  // chunks 1, 2, 3, then 1 and 2 again
    ASSERT_EQ(queued.size(), 5u);
    device.WithholdOnStop(false);
    device.ClearPlayed();
    // The limit is the number of buffers queued now, so none that goes out refilled in the
    // meantime is played.
    EXPECT_EQ(device.CompleteAll(4), 4);
    std::vector<uint32_t> expected;
    // Entry 0 came back before the stop and was played before ClearPlayed, so the comparison
    // starts at entry 1.
    for (size_t i = 1; i < 5; ++i) {
        const auto words = Words(queued[i]);
        expected.insert(expected.end(), words.begin(), words.end());
    }
    EXPECT_EQ(Words(device.Played()), expected);  // the kept blocks played as they were queued
    EXPECT_EQ(player.WithheldBufferCount(), 2u);  // back, but freed on the GUI thread
    player.Service();
    EXPECT_EQ(player.WithheldBufferCount(), 0u);
    // The count was taken after Stop, so the two more are the buffers that were set aside.
    EXPECT_EQ(device.CountCalls("UnprepareHeader"), unprepared + 2);
    // With nothing held any more the stream closes.
    EXPECT_EQ(player.Stop(false), 1);
    EXPECT_FALSE(device.IsOpen());
}

// A player destroyed while the device keeps its buffers leaves them to the device: the
// device may still play them and hand them back, and its callbacks reach nobody.
TEST_F(MidiStreamPlayerTest, DestroyedPlayerLeavesKeptBuffersToTheDevice)
{
    auto owned = std::make_unique<RecordingPlayer>(device);
    ASSERT_EQ(owned->Load(ManyNotes()), 1);
    ASSERT_EQ(owned->Play(false), 1);
    device.WithholdOnStop(true);
    owned->SetStopWait(std::chrono::milliseconds(0));
    // Copied while the player still exists, to compare later with what the device plays from the
    // buffers left to it.
    const auto queued = device.QueuedBuffers();
    owned.reset();
    device.WithholdOnStop(false);
    device.ClearPlayed();
    // Exactly the two buffers from Load come back. A callback that still reached the player would
    // use a destroyed object or queue a refill.
    EXPECT_EQ(device.CompleteAll(), 2);
    std::vector<uint32_t> expected = Words(queued[0]);
    const auto second = Words(queued[1]);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(Words(device.Played()), expected);
}

}  // namespace

/*
 * Builds small MIDI files in memory and checks what MidiFileReader makes of them: header values,
 * merged event order, event payloads and the way reads fail on damaged data. TrackBody turns pairs
 * of delta time and bytes into a track, and MidiFile wraps the tracks into a file for Open.
 * ReadAll alternates EarliestTrack and ReadEvent until no track is left; the tests on single
 * events call ReadEvent with a fixed track instead.
 */
#include "engine/sound/MidiFileReader.h"

#include "tests/engine/sound/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace midi_test;

struct Read {
    int track;
    uint32_t time;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};

// Reads the whole file in time order, as the player merges it.
std::vector<Read> ReadAll(MidiFileReader& reader)
{
    std::vector<Read> out;
    for (int track; (track = reader.EarliestTrack()) >= 0;) {
        MidiTrackEvent event;
        // A failed read ends the loop with the events gathered so far, so a damaged file shows up
        // as a list that is too short.
        if (!reader.ReadEvent(track, event)) {
            break;
        }
        out.push_back({track, event.time, event.status, event.data1, event.data2});
    }
    return out;
}

TEST(MidiFileReader, HeaderAndTracks)
{
    MidiFileReader reader;
    ASSERT_TRUE(reader.Open(MidiFile({TrackBody({}), TrackBody({}), Bytes{}}, 480, 1)));
    EXPECT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.Format(), 1);
    EXPECT_EQ(reader.Division(), 480);
    EXPECT_EQ(reader.TrackCount(), 3);
    // A refused file keeps nothing.
    MidiFileReader refused;
    // The top bit of the division marks SMPTE timing instead of ticks per quarter note, and Open
    // refuses it.
    EXPECT_FALSE(refused.Open(MidiFile({TrackBody({})}, 0x8000 | 25)));
    EXPECT_FALSE(refused.IsOpen());
    EXPECT_EQ(refused.TrackCount(), 0);
    EXPECT_EQ(refused.EarliestTrack(), -1);
}

TEST(MidiFileReader, MergesTracksByTimeWithRunningStatus)
{
    MidiFileReader reader;
    // The deltas of track 0 (0, 20, 20, 1) add up to times 0, 20, 40 and 41, those of track 1 (10,
    // 10) to 10 and 20. Running status is kept per track: 0x91, read at time 10, does not disturb
    // the 0x90 that track 0 reuses for {62, 90} at time 20.
    ASSERT_TRUE(reader.Open(MidiFile({
        TrackBody({{0, {0x90, 60, 100}}, {20, {62, 90}}, {20, {0xC0, 5}}, {1, {6}}}),
        TrackBody({{10, {0x91, 40, 80}}, {10, {0x81, 40, 0}}}),
    })));
    std::vector<Read> read = ReadAll(reader);
    // The first of equal times comes from the lower track; the end-of-track events are read too.
    const std::vector<Read> expected = {
        {0, 0, 0x90, 60, 100},  {1, 10, 0x91, 40, 80}, {0, 20, 0x90, 62, 90}, {1, 20, 0x81, 40, 0},
        {1, 20, 0xFF, 0x2F, 0}, {0, 40, 0xC0, 5, 0},   {0, 41, 0xC0, 6, 0},   {0, 41, 0xFF, 0x2F, 0},
    };
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].track, expected[i].track) << i;
        EXPECT_EQ(read[i].time, expected[i].time) << i;
        EXPECT_EQ(read[i].status, expected[i].status) << i;
        EXPECT_EQ(read[i].data1, expected[i].data1) << i;
        EXPECT_EQ(read[i].data2, expected[i].data2) << i;
    }
    EXPECT_EQ(reader.EarliestTrack(), -1);
    // Rewinding reads the same events again, running status forgotten and found again.
    reader.Rewind();
    EXPECT_EQ(ReadAll(reader).size(), expected.size());
}

TEST(MidiFileReader, MetaAndSystemExclusiveData)
{
    MidiFileReader reader;
    // The length byte 0x03 is not part of event.data, but the closing 0xF7 of the system-exclusive
    // event is counted in its length and stays in the data.
    ASSERT_TRUE(reader.Open(MidiFile(
        {TrackBody({{0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}}, {5, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}}})})));
    MidiTrackEvent event;
    ASSERT_TRUE(reader.ReadEvent(0, event));
    EXPECT_EQ(event.status, 0xFF);
    EXPECT_EQ(event.data1, MIDI_META_TEMPO);
    EXPECT_EQ(event.data, (Bytes{0x07, 0xA1, 0x20}));
    ASSERT_TRUE(reader.ReadEvent(0, event));
    EXPECT_EQ(event.time, 5u);
    EXPECT_EQ(event.status, 0xF0);
    EXPECT_EQ(event.data, (Bytes{0x7E, 0x7F, 0xF7}));
    ASSERT_TRUE(reader.ReadEvent(0, event));
    EXPECT_TRUE(IsEndOfTrack(event));
    EXPECT_FALSE(reader.ReadEvent(0, event));
    EXPECT_EQ(reader.Error(), nullptr);
    // Tracks that do not exist have nothing to read.
    EXPECT_FALSE(reader.ReadEvent(1, event));
    EXPECT_FALSE(reader.ReadEvent(-1, event));
}

// Bytes that lie about their lengths: the read fails inside the file, saying why where
// the cause is known.
TEST(MidiFileReader, WorstInputFailsInsideItsBytes)
{
    // In a length field a set top bit means that another byte follows. So 0x8F 0xFF is unfinished,
    // while 0x8F 0xFF 0xFF 0x7F is complete and gives 33554431, far more than the two bytes behind
    // it.
    struct Case {
        const char* name;
        Bytes body;
        const char* error; // null: the bytes ran out
    } cases[] = {
        {"data byte without a status", {0x00, 0x3C, 0x64}, "Reference to missing running status."},
        {"note cut after its key", {0x00, 0x90, 60}, nullptr},
        {"meta without its type", {0x00, 0xFF}, "Meta event truncated (length)"},
        {"meta length unfinished", {0x00, 0xFF, 0x01, 0x8F}, "Meta event truncated (length)"},
        {"meta longer than the chunk", {0x00, 0xFF, 0x01, 0x7F, 'a'}, "Meta event truncated"},
        {"sysex length unfinished", {0x00, 0xF0, 0x8F, 0xFF}, "SysEx event truncated (length)"},
        {"sysex longer than the chunk", {0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F, 1, 2}, "SysEx event truncated"},
        {"undefined status", {0x00, 0xF4}, nullptr},
    };
    for (const Case& c : cases) {
        for (bool lyingChunk : {false, true}) {
            Bytes file = MidiFile({c.body});
            if (lyingChunk) {
                // Byte 18 is the high byte of the track length: the header chunk takes 14 bytes
                // and "MTrk" the next four.
                file[18] = 0x7F; // the chunk claims 0x7Fxxxxxx bytes; the file ends first
            }
            MidiFileReader reader;
            ASSERT_TRUE(reader.Open(file)) << c.name;
            MidiTrackEvent event;
            EXPECT_FALSE(reader.ReadEvent(0, event)) << c.name;
            // A std::string must not be built from a null pointer, so a null error becomes "-" on
            // both sides.
            EXPECT_EQ(std::string(reader.Error() ? reader.Error() : "-"),
                      std::string(c.error ? c.error : "-"))
                << c.name;
        }
    }
}

} // namespace

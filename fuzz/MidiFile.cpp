// The MIDI file reader on arbitrary bytes, then the stream converter: read every event
// of every track, then load, play through a recording device until the music ends (or
// a bounded number of buffers), stop.

#include "engine/sound/MidiFileReader.h"
#include "engine/sound/MidiStreamPlayer.h"
#include "platform/headless/RecordingMidiDevice.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MidiFileReader reader;
    if (reader.Open(std::vector<uint8_t>(data, data + size))) {
        MidiTrackEvent event;
        for (int track; (track = reader.EarliestTrack()) >= 0 && reader.ReadEvent(track, event);) {
        }
    }

    platform::RecordingMidiDevice device;
    MidiStreamPlayer player(device);
    bool loop = size > 0 && (data[size - 1] & 1) != 0;
    player.Load(std::vector<uint8_t>(data, data + size));
    if (player.Play(loop)) {
        device.CompleteAll(64);
        player.Service();
        player.Play(false);
        device.CompleteAll(64);
    }
    player.Stop(false);
    return 0;
}

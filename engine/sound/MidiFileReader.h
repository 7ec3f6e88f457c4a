#pragma once
// Reads a Standard MIDI File that lies in memory: the header chunk, the track chunks
// and, track by track, the events with their absolute times in ticks. Every read stays
// inside its chunk and inside the file; a chunk that claims more bytes than the file
// has ends with the file.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint8_t MIDI_META_END_OF_TRACK = 0x2F;
constexpr uint8_t MIDI_META_TEMPO = 0x51;

struct MidiTrackEvent {
    uint32_t time = 0;
    uint8_t status = 0; // 0xFF for meta events
    uint8_t data1 = 0;  // meta type for meta events
    uint8_t data2 = 0;
    std::vector<uint8_t> data; // system-exclusive or meta bytes
};

inline bool IsEndOfTrack(const MidiTrackEvent& event)
{
    return event.status == 0xFF && event.data1 == MIDI_META_END_OF_TRACK;
}

class MidiFileReader {
public:
    // Takes the bytes when they hold a header chunk timed in ticks per quarter note and
    // every track chunk it announces, each with a readable first delta time. Else
    // returns false and keeps nothing.
    bool Open(std::vector<uint8_t> bytes);
    bool IsOpen() const { return open_; }

    uint16_t Format() const { return format_; }
    uint16_t Division() const { return division_; }
    int TrackCount() const { return static_cast<int>(tracks_.size()); }

    // The track whose next event comes first (the lowest index among equals); -1 when
    // every track has ended.
    int EarliestTrack() const;
    // Reads the next event of a track. False when the track has ended or its bytes do
    // not hold a whole event; Error() then says why, or is null when the bytes simply
    // ran out.
    bool ReadEvent(int track, MidiTrackEvent& event);
    const char* Error() const { return error_; }
    // Every track back to its first event.
    void Rewind();

private:
    static constexpr uint32_t TRACK_ENDED = 0x1;

    struct Track {
        uint32_t flags = 0;
        uint32_t length = 0; // chunk length as stored
        size_t start = 0;    // first event byte
        size_t end = 0;      // one past the last byte, inside the file
        size_t next = 0;     // next byte to read
        uint32_t nextTime = 0;
        uint8_t runningStatus = 0;
    };

    bool ReadVarLen(Track& track, uint32_t& value);
    bool ReadData(Track& track, uint32_t length, MidiTrackEvent& event);
    bool Fail(const char* error);

    std::vector<uint8_t> bytes_;
    std::vector<Track> tracks_;
    bool open_ = false;
    uint16_t format_ = 0;
    uint16_t division_ = 0;
    const char* error_ = nullptr;
};

/*
 * Parses a MIDI file held in bytes_ and hands out its events one track at a time. Open checks the
 * header, maps each track chunk to a byte range and reads the first delta time of each non-empty
 * track. From then on nextTime is kept one event ahead: ReadEvent stamps the event with it and
 * then reads the following delta. A caller merges the tracks by alternating EarliestTrack and
 * ReadEvent until the former returns -1; Rewind goes back to the state that Open left.
 */
#include "engine/sound/MidiFileReader.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <utility>

bool MidiFileReader::Open(std::vector<uint8_t> bytes)
{
    const size_t size = bytes.size();
    const uint8_t* p = bytes.data();
    // 14 bytes are the 4-byte id, the 4-byte chunk length and the 6 data bytes which that length
    // must announce.
    if (size < 14 || std::memcmp(p, "MThd", 4) != 0 || GetBe32(p + 4) != 6) {
        return false;
    }
    const uint16_t format = static_cast<uint16_t>(GetBe16(p + 8));
    const uint32_t trackCount = GetBe16(p + 10);
    const uint16_t division = static_cast<uint16_t>(GetBe16(p + 12));
    // SMPTE time (high bit set) has no ticks per quarter note to time a stream with.
    if ((division & 0x8000) != 0 || division == 0) {
        return false;
    }

    std::vector<Track> tracks(trackCount);
    size_t at = 14;
    for (Track& track : tracks) {
        // The position never passes size, because each track.end is capped below, so the
        // subtraction cannot wrap.
        if (size - at < 8 || std::memcmp(p + at, "MTrk", 4) != 0) {
            return false;
        }
        track.length = GetBe32(p + at + 4);
        track.start = at + 8;
        // A chunk that claims 1000 bytes with 600 left in the file ends after those 600.
        track.end = track.start + std::min<size_t>(track.length, size - track.start);
        at = track.end;
    }
    // ReadVarLen reads from bytes_, so the bytes are moved in before the first delta times are
    // read.
    bytes_ = std::move(bytes);
    tracks_ = std::move(tracks);
    for (Track& track : tracks_) {
        track.next = track.start;
        if (track.length != 0 && !ReadVarLen(track, track.nextTime)) {
            bytes_.clear();
            tracks_.clear();
            return false;
        }
        if (track.length == 0) {
            track.flags |= TRACK_ENDED;
        }
    }
    format_ = format;
    division_ = division;
    open_ = true;
    return true;
}

int MidiFileReader::EarliestTrack() const
{
    int chosen = -1;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        const Track& track = tracks_[i];
        if (track.flags & TRACK_ENDED) {
            continue;
        }
        // The strict comparison lets the lower index win a tie, so simultaneous events come out in
        // track order.
        if (chosen < 0 || track.nextTime < tracks_[static_cast<size_t>(chosen)].nextTime) {
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

bool MidiFileReader::ReadVarLen(Track& track, uint32_t& value)
{
    value = 0;
    while (track.next < track.end) {
        uint8_t byte = bytes_[track.next++];
        // Seven bits per byte, high group first; a set top bit means another byte follows. 0x81
        // 0x48 gives 1, then 1 * 128 + 72 = 200.
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0) {
            return true;
        }
    }
    return false;
}

bool MidiFileReader::ReadData(Track& track, uint32_t length, MidiTrackEvent& event)
{
    // Compared as bytes left, since next + length could overflow where size_t has 32 bits.
    if (track.end - track.next < length) {
        return false;
    }
    const auto from = bytes_.begin() + static_cast<std::ptrdiff_t>(track.next);
    event.data.assign(from, from + static_cast<std::ptrdiff_t>(length));
    track.next += length;
    return true;
}

bool MidiFileReader::Fail(const char* error)
{
    error_ = error;
    return false;
}

bool MidiFileReader::ReadEvent(int trackIndex, MidiTrackEvent& event)
{
    error_ = nullptr;
    if (trackIndex < 0 || trackIndex >= TrackCount()) {
        return false;
    }
    Track& track = tracks_[static_cast<size_t>(trackIndex)];
    if ((track.flags & TRACK_ENDED) || track.next >= track.end) {
        return false;
    }
    event = MidiTrackEvent{};
    uint8_t byte = bytes_[track.next++];
    // A data byte where a status is expected reuses the track's last channel status: after an
    // event 0x90 60 100, an event with the bytes 62 100 is another note-on.
    if (byte < 0x80) {
        if (track.runningStatus == 0) {
            return Fail("Reference to missing running status.");
        }
        event.status = track.runningStatus;
        event.data1 = byte;
        uint8_t kind = event.status & 0xF0;
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte; the other channel
        // messages carry two.
        if (kind != 0xC0 && kind != 0xD0) {
            if (track.next >= track.end) {
                return false;
            }
            event.data2 = bytes_[track.next++];
        }
    } else if (byte < 0xF0) {
        track.runningStatus = byte;
        event.status = byte;
        uint8_t kind = byte & 0xF0;
        size_t count = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (track.end - track.next < count) {
            return false;
        }
        event.data1 = bytes_[track.next++];
        if (count == 2) {
            event.data2 = bytes_[track.next++];
        }
    } else if (byte == 0xF0 || byte == 0xF7) {
        event.status = byte;
        uint32_t length = 0;
        if (!ReadVarLen(track, length)) {
            return Fail("SysEx event truncated (length)");
        }
        if (!ReadData(track, length, event)) {
            return Fail("SysEx event truncated");
        }
    } else if (byte == 0xFF) {
        event.status = byte;
        if (track.next >= track.end) {
            return Fail("Meta event truncated (length)");
        }
        event.data1 = bytes_[track.next++];
        uint32_t length = 0;
        if (!ReadVarLen(track, length)) {
            return Fail("Meta event truncated (length)");
        }
        if (!ReadData(track, length, event)) {
            return Fail("Meta event truncated");
        }
        // The end event is still handed to the caller, but the delta step below is skipped, as
        // nothing follows it.
        if (event.data1 == MIDI_META_END_OF_TRACK) {
            track.flags |= TRACK_ENDED;
        }
    } else {
        return false;
    }

    event.time = track.nextTime;
    if (!(track.flags & TRACK_ENDED)) {
        if (track.next >= track.end) {
            // The chunk's bytes end right after a whole event: the track ends there.
            track.flags |= TRACK_ENDED;
        } else {
            uint32_t delta = 0;
            if (!ReadVarLen(track, delta)) {
                return false;
            }
            // Times add up from the start of the track: deltas of 96 and 48 give 144.
            track.nextTime += delta;
        }
    }
    return true;
}

void MidiFileReader::Rewind()
{
    for (Track& track : tracks_) {
        track.next = track.start;
        // Cleared so that the first event must bring its own status again, as after Open.
        track.runningStatus = 0;
        track.nextTime = 0;
        track.flags = 0;
        if (track.length == 0 || !ReadVarLen(track, track.nextTime)) {
            track.flags |= TRACK_ENDED;
        }
    }
}
